// Action buttons, in the least form that object creation, disposal and the sketch's idle
// job need until buttons exist: the hooks through which buttons follow the objects they
// act on. No button keeps targets or queued presses yet, so each hook has nothing to do.
#pragma once

#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"

// Removes the object from every action button that refers to it.
void ActionButton_PrepareForDisposal(GObj gobj);
// Brings the show/hide buttons that target the object up to date after its visibility
// changed; returns the object.
GObj ActionButton_ToggleChildShowHideButtons(GObj gobj);
// Processes the queued action-button presses of the current sketch.
void ActionButton_ProcessPendingPresses();
// Stops every sound played by action buttons.
void Action_StopAllSoundButtons();
// Writes the button's default label (at most capacity - 1 units, terminated) and may change
// the label state (to 4 when the label is made from its targets). Until buttons have
// actions, the default label is the button's genus name and the state stays.
void Action_GetDefaultButtonLabel(GObj button, char16_t* text, int32_t capacity, int32_t* labelState);
// Whether the point lies inside the button.
int ActionButton_PointInButton(GObj button, INT_Point point);
