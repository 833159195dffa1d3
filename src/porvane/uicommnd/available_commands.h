// The registry of menu commands.
#pragma once

// Frees the table of registered menu commands, if any, and clears the counts.
void UIC_DisposeAvailableCommands();
