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

// The special keys of the front end (1 Escape, 2-5 Left, Right, Up and Down, 6 Backspace,
// 7 Delete, 8 Return, 9 Tab, 11 Home, 12 End, 19 Page Up, 20 Page Down; bit 0 of flag is
// Shift) for the frontmost sketch, made current meanwhile; 1 when used. An open notation
// edit session takes every key. Keys that need the user's attention (arrows, Backspace,
// Delete, Shift+Return) do nothing while a mouse action runs.
int Keypress_HandleSpecialKey(int32_t key, int32_t flag);
// A character typed into the frontmost sketch; 1 when used. An open notation edit session
// takes it; "+" and "-" give the selected loci and other samplers more or fewer samples and
// step the selected parameters; any other character presses the shown action button whose
// command key it is.
int Keypress_HandleCharacterKey(char16_t character);

// Nudges the frontmost sketch's selection by one pixel in the arrow's direction (2-5, as
// above) through the user drag, one undo step for the whole nudge. While arrows stay held
// (OS_PollArrowKeys) it moves again after 300 ms, again after another 300 ms, then once per
// frame of the sketch's idle job; held arrows together move diagonally. A frame that does
// not come within 500 ms ends the nudge. 1 when a nudge ran; 0 without a selection, with
// low memory, or when the selection cannot be dragged (reported).
int DragObjectsViaArrowKeys(int32_t code);

// Selects the next (forward) or previous tool of the active group (withinGroup) or of the
// toolbox's top level, wrapping around. The custom-tool entry is passed over unless a
// current custom tool can be made current again. 1 when another tool was selected.
int Keypress_CycleToolInCurrentGroup(bool forward, bool withinGroup);

// Presses the first shown action button of the current sketch whose command key is the
// character; 1 when one was pressed.
int Action_PressButtonForCommandKey(char16_t character);

// Shift+Return: lines the selected text objects (captions, measurements, expressions and
// buttons; not text pegged to a point) up under the earliest selected one, left edges
// together, 2 pixels apart, moving them there over ten steps of 50 ms; a column already
// lined up spreads by one more pixel per gap at once. One undo step. 1 when objects were
// aligned; fewer than two leave everything as it was.
int AlignSelectedText();
