// What the status line says about the selection, in the least form the sketch's mouse needs
// until the selection-status cache exists.
#pragma once

#include <cstdint>

// Shows the status text describing the selection. Least form: the status line is emptied.
void Status_ShowSelectionStatus();
// The genus the whole selection shares and the number of selected objects; false when
// nothing is selected or the objects differ in genus (a shared parent genus comes with the
// cache).
bool SelectionStatus_GetSharedGenus(int32_t* genus, int32_t* count);
