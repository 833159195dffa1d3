// What the status line says about the selection: "Selected: 3 Points", "Selected: Point A".
// The text is made from the selection cache only when the status line asks for it.
#pragma once

#include <cstdint>

#include "app/status.h"

// Names the selection's status as the status line's text. The manufacturer's reference
// value follows the selection, so the text is made again whenever the selection changed.
void Status_ShowSelectionStatus();
// The selection-status manufacturer: a new block with the text, or none when the cache does
// not describe the current sketch's selection or nothing is selected.
void SelectionStatusManufactureProc(MemRef* text, const StatusManufacturer* record);
// The genus the selected objects share (their common genus) and their number; false when
// nothing is selected.
bool SelectionStatus_GetSharedGenus(int32_t* genus, int32_t* count);
