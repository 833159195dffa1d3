// The status line's text source. The core does not push texts: it names a manufacturer, a
// procedure with a reference value that makes the text when the status line asks, so any
// number of changes between two requests cost nothing.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

struct StatusManufacturer;
// Stores into *text a new block holding a terminated UTF-16 text, or none.
using StatusManufactureProc = void (*)(MemRef* text, const StatusManufacturer* record);
// Owned by the client, which keeps it valid while it is installed.
struct StatusManufacturer {
  StatusManufactureProc manufacture;
  int32_t parameter;
};

// Marks the status line as needing an update, with no manufacturer installed.
void Status_Initialize();
// Frees the status line's current text block, if any.
void Status_Terminate();
bool Status_IsInitialized();
// Installs the record unless the same procedure with the same parameter is installed; the
// text is made again at the next Status_GetMessage, and the platform is told (at once when
// the platform argument is set).
void Status_SetManufacturer(const StatusManufacturer* record, int32_t platformArgument);
// Drops the manufacturer and tells the platform; the status line becomes empty.
void Status_NotifyChanged(int32_t platformArgument);
// The current text (none without a manufacturer), made first when it changed; returns 1
// when it was made again. The block stays the status line's.
int Status_GetMessage(MemRef* text);
int32_t Status_GetChangeCount();
