// The dialog controllers of the core.
#pragma once

// Prepares the dialog controllers; 1 on success (0 fails start-up).
int Dlg_Initialize();
