// What every fuzz target does first: a private home, an offscreen Qt application, the C
// numeric locale, the platform's blocking seams answered, and the core started.
#pragma once

#include "port/port_seams.h"

// Starts the core for the target; the handler answers assertion reports. gui makes the
// application one that fonts and painters work with. Aborts when the core cannot start.
void Fuzz_StartCore(int* argc, char*** argv, Port_AssertionHandler assertions, bool gui = false);
