// Keys handed to the current sketch: stepping through its objects with Tab, and the special
// keys of the front end.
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

// Replaces a character that stands for a symbol (p and P for pi, t and T for theta, from
// the pair list of the interface texts) by the symbol; 1 when it did.
int Keypress_SubstituteSymbolForChar(char16_t* character);

// The special keys of the front end (1 Escape, 2-5 the arrows, 6 Backspace, 7 Delete,
// 8 Return, 9 Tab, 11, 12, 19, 20 the page keys; bit 0 of flag the alternative action) for
// the frontmost sketch; 1 when handled. Least form until keyboard commands exist: only a
// running notation edit session takes keys.
int Keypress_HandleSpecialKey(int32_t key, int32_t flag);
// A character typed into the frontmost sketch. Least form until keyboard commands exist:
// only a running notation edit session takes it.
void Keypress_HandleCharacterKey(char16_t character);
