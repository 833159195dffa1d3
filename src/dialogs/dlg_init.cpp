/*
 * Reports success at start-up; nothing is set up here.
 */
#include "dialogs/dlg_init.h"

int Dlg_Initialize() { return 1; }
