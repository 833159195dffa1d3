// Least form of the action buttons' hooks: there are no targets, presses or sounds yet.
#include "gobjdefs/action_kind.h"

void ActionButton_PrepareForDisposal(GObj) {}

GObj ActionButton_ToggleChildShowHideButtons(GObj gobj) { return gobj; }

void ActionButton_ProcessPendingPresses() {}

void Action_StopAllSoundButtons() {}

// A button has no face to press until buttons are laid out.
int ActionButton_PointInButton(GObj, INT_Point) { return 0; }
