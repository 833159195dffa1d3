// Action buttons, in the least form that object creation, disposal and the sketch's idle
// job need until buttons exist: the hooks through which buttons follow the objects they
// act on, and the count of the actions a button has running (the motions it started), kept
// beside the buttons until their record holds it. No button keeps targets or queued presses
// yet, so the other hooks have nothing to do.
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
// Command keys: a button whose label the user typed may name a key after "&" in it, which
// presses the button. 1 when the user typed the button's label.
int Action_HasUserAssignedLabel(GObj button);
// Whether the character may be a command key: any unit but 0, space, "!", "+" and "-",
// which are keys of the sketch's own.
int Action_IsEligibleCommandKey(char16_t key);
// Gives the button the key; 0 when the key cannot be used.
int Action_SetCommandKey(GObj button, char16_t key);
void Action_ClearCommandKey(GObj button);
// The button's command key, 0 for none.
char16_t Action_GetCommandKey(GObj button);
// Whether the point lies inside the button.
int ActionButton_PointInButton(GObj button, INT_Point point);
// One more action of the button runs (a motion it started); it redraws when the count
// leaves 0.
void ActionButton_SpawnedActionStarted(GObj button);
// One running action of the button ended. Fatal when more stop than were started.
void ActionButton_SpawnedActionStopped(GObj button);
// The number of the button's actions running now.
int32_t ActionButton_GetSpawnedActionCount(GObj button);
