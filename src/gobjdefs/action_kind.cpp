// Least form of the action buttons' hooks: there are no targets, presses or sounds yet.
#include "gobjdefs/action_kind.h"

#include "books/book.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/genus_names.h"
#include "sketch/sketch.h"
#include "porvane/debug/porv_assert.h"
#include "sketch/sketch_update.h"



int Action_HasUserAssignedLabel(GObj button) {
  return GObj_Deref(button)->label.state == kLabelState_UserAssigned ? 1 : 0;
}

int Action_IsEligibleCommandKey(char16_t key) {
  return key != 0 && key != u' ' && key != u'!' && key != u'+' && key != u'-';
}

int Action_SetCommandKey(GObj button, char16_t key) {
  if (!Action_IsEligibleCommandKey(key)) return 0;
  Action_Data(button)->commandKey = key;
  return 1;
}

void Action_ClearCommandKey(GObj button) { Action_Data(button)->commandKey = 0; }

char16_t Action_GetCommandKey(GObj button) { return Action_Data(button)->commandKey; }

void ActionButton_PrepareForDisposal(GObj) {}

GObj ActionButton_ToggleChildShowHideButtons(GObj gobj) { return gobj; }

void ActionButton_ProcessPendingPresses() {}

void ActionButtonPerformSelectedActions() {}

void Action_StopAllSoundButtons() {}

void ActionButtonPerformAction(GObj) {}

void Action_ConvertPageLinksForArchive(Book* book, Sketch* page, int32_t direction) {
  for (GObj g = page->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    if (GObj_Deref(g)->kind != ActionKind) continue;
    ActionKindData* button = Action_Data(g);
    if (button->buttonType != kButton_LinkToPage) continue;
    if (direction) {
      int32_t index = -1;
      Book_GetSketchByPageID(book, static_cast<int16_t>(button->target), &index);
      button->flags = static_cast<uint16_t>(index >= 0 ? index : button->target);
    } else {
      const auto stored = static_cast<int16_t>(button->flags);
      if (stored < 0) {
        button->target = static_cast<uint16_t>(stored);
      } else {
        Sketch* target = stored < Book_NumSketches(book) ? Book_Sketch(book, stored) : nullptr;
        button->target = target ? static_cast<uint16_t>(target->header.pageID) : 0;
      }
    }
  }
}

// A button has no face to press until buttons are laid out.
int ActionButton_PointInButton(GObj, INT_Point) { return 0; }

namespace {
int32_t gPresses = 0;
GObj gLastPressed = kNullMemRef;
}  // namespace

void ActionButton_PressWithFeedback(GObj button, int32_t) {
  ++gPresses;
  gLastPressed = button;
}

int32_t ActionButton_Debug_TakePresses(GObj* last) {
  const int32_t presses = gPresses;
  if (last) *last = gLastPressed;
  gPresses = 0;
  gLastPressed = kNullMemRef;
  return presses;
}

void Action_GetDefaultButtonLabel(GObj button, char16_t* text, int32_t capacity, int32_t*) {
  if (capacity <= 0) return;
  GetFlavoredGenusUnicode(GObj_Deref(button)->genus, 0, 0, text, capacity);
}

void ActionButton_SpawnedActionStarted(GObj button) {
  if (Action_Data(button)->spawnedActions++ == 0) Sketch_InvalidateGObj(button);
}

void ActionButton_SpawnedActionStopped(GObj button) {
  int32_t& count = Action_Data(button)->spawnedActions;
  Porvane_Assert(count > 0, 2, "ActionButton_SpawnedActionStopped() stopped more actions than have been started.");
  if (count > 0 && --count == 0) Sketch_InvalidateGObj(button);
}

int32_t ActionButton_GetSpawnedActionCount(GObj button) { return Action_Data(button)->spawnedActions; }
