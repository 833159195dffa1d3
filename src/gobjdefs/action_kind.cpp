// Least form of the action buttons' hooks: there are no targets, presses or sounds yet, and
// command keys are kept beside the buttons until their record holds them.
#include "gobjdefs/action_kind.h"

#include <unordered_map>

#include "gobjdefs/genus_names.h"
#include "porvane/debug/porv_assert.h"
#include "sketch/sketch_update.h"

namespace {
// Running actions by button; a button with none has no entry.
std::unordered_map<GObj, int32_t>& SpawnedActions() {
  static std::unordered_map<GObj, int32_t> counts;
  return counts;
}
// Command keys by button; a button without one has no entry.
std::unordered_map<GObj, char16_t>& CommandKeys() {
  static std::unordered_map<GObj, char16_t> keys;
  return keys;
}
}  // namespace

int Action_HasUserAssignedLabel(GObj button) {
  return GObj_Deref(button)->label.state == kLabelState_UserAssigned ? 1 : 0;
}

int Action_IsEligibleCommandKey(char16_t key) {
  return key != 0 && key != u' ' && key != u'!' && key != u'+' && key != u'-';
}

int Action_SetCommandKey(GObj button, char16_t key) {
  if (!Action_IsEligibleCommandKey(key)) return 0;
  CommandKeys()[button] = key;
  return 1;
}

void Action_ClearCommandKey(GObj button) { CommandKeys().erase(button); }

char16_t Action_GetCommandKey(GObj button) {
  const auto it = CommandKeys().find(button);
  return it == CommandKeys().end() ? 0 : it->second;
}

void ActionButton_PrepareForDisposal(GObj gobj) {
  SpawnedActions().erase(gobj);
  CommandKeys().erase(gobj);
}

GObj ActionButton_ToggleChildShowHideButtons(GObj gobj) { return gobj; }

void ActionButton_ProcessPendingPresses() {}

void Action_StopAllSoundButtons() {}

// A button has no face to press until buttons are laid out.
int ActionButton_PointInButton(GObj, INT_Point) { return 0; }

void Action_GetDefaultButtonLabel(GObj button, char16_t* text, int32_t capacity, int32_t*) {
  if (capacity <= 0) return;
  GetFlavoredGenusUnicode(GObj_Deref(button)->genus, 0, 0, text, capacity);
}

void ActionButton_SpawnedActionStarted(GObj button) {
  if (SpawnedActions()[button]++ == 0) Sketch_InvalidateGObj(button);
}

void ActionButton_SpawnedActionStopped(GObj button) {
  auto& counts = SpawnedActions();
  const auto it = counts.find(button);
  Porvane_Assert(it != counts.end() && it->second > 0, 2,
                 "ActionButton_SpawnedActionStopped() stopped more actions than have been started.");
  if (--it->second == 0) {
    counts.erase(it);
    Sketch_InvalidateGObj(button);
  }
}

int32_t ActionButton_GetSpawnedActionCount(GObj button) {
  const auto it = SpawnedActions().find(button);
  return it == SpawnedActions().end() ? 0 : it->second;
}
