// The status line's text source.
#pragma once

#include "porvane/memory/gmem.h"

// Marks the status line as needing an update, with no manufacturer installed.
void Status_Initialize();
// Frees the status line's current text block, if any.
void Status_Terminate();
bool Status_IsInitialized();
