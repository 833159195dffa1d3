// Least form of the action buttons' hooks: there are no targets, presses or sounds yet.
#include "gobjdefs/action_kind.h"

#include "gobjdefs/genus_names.h"

void ActionButton_PrepareForDisposal(GObj) {}

GObj ActionButton_ToggleChildShowHideButtons(GObj gobj) { return gobj; }

void ActionButton_ProcessPendingPresses() {}

void Action_StopAllSoundButtons() {}

// A button has no face to press until buttons are laid out.
int ActionButton_PointInButton(GObj, INT_Point) { return 0; }

void Action_GetDefaultButtonLabel(GObj button, char16_t* text, int32_t capacity, int32_t*) {
  if (capacity <= 0) return;
  GetFlavoredGenusUnicode(GObj_Deref(button)->genus, 0, 0, text, capacity);
}
