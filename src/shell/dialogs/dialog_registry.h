// Gives the core's dialog openers the shell's dialog classes, once at start-up.
#pragma once

void Shell_RegisterDialogs();
