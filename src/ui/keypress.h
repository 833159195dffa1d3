// Keys handed to the current sketch: stepping through its objects with Tab.
#pragma once

#include <cstdint>

// 1 when the genus is-a one of the listed genera (local ids ended by 0, at least one),
// tested in list order.
int Genus_IsAnyOf(int32_t genus, const int32_t* genera);

// Moves the selection to the next object in Tab order (select/tab_order.h); with extend
// (Shift held) the selected head stays selected. Ends tool playback and ink collection
// first. With nothing selected it selects the first object of the first group that has one.
// Otherwise the next object of the head's own group, wrapping to its first; a head that is
// no longer eligible (outside the window, say) is left deselected. 1 when another object was
// selected; 0, and nothing done, without a current sketch.
int Keypress_TabToNextObject(int extend);
