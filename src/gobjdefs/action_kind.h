// Action buttons, in the least form that object creation, disposal, the sketch's idle job,
// labels and descriptions need until buttons exist: the button's record, the hooks through
// which buttons follow the objects they act on, the count of the actions a button has
// running (the motions it started) and its command key. No button keeps targets or queued
// presses yet, so the other hooks have nothing to do.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"

struct Book;
struct Sketch;

// Button types.
constexpr int32_t kButton_Hide = 0;
constexpr int32_t kButton_Show = 1;
constexpr int32_t kButton_Animate = 2;
constexpr int32_t kButton_Move = 3;
constexpr int32_t kButton_Scroll = 4;
constexpr int32_t kButton_LinkToPage = 5;
constexpr int32_t kButton_LinkToURL = 6;
constexpr int32_t kButton_Presentation = 7;
constexpr int32_t kButton_HearOne = 8;
constexpr int32_t kButton_HearTwo = 9;
// Flags of hide and show buttons.
constexpr uint16_t kButtonFlag_SelectAfterShowing = 0x1;
constexpr uint16_t kButtonFlag_Fade = 0x2;
constexpr uint16_t kButtonFlag_Toggle = 0x4;

// The kind data after the object header.
struct ActionKindData {
  int32_t buttonType;
  int32_t linkId;
  uint16_t flags;  // options of the button type
  int16_t param;
  MemRef url;
  int32_t x;
  int32_t y;
  int32_t spawnedActions;
  INT_Rect faceRect;
  int32_t target;
  char16_t commandKey;
  uint16_t reserved;
  GObj parentPresentation;
  GObj nextPending;
  int32_t reserved2;
  uint64_t deadline;
};

constexpr uint32_t kActionRecordBytes = kGObjHeaderBytes + sizeof(ActionKindData);

inline ActionKindData* Action_Data(GObj button) { return GObj_KindData<ActionKindData>(button); }

// Removes the object from every action button that refers to it.
void ActionButton_PrepareForDisposal(GObj gobj);
// Brings the show/hide buttons that target the object up to date after its visibility
// changed; returns the object.
GObj ActionButton_ToggleChildShowHideButtons(GObj gobj);
// Processes the queued action-button presses of the current sketch.
void ActionButton_ProcessPendingPresses();
// Performs the actions of the current sketch's selected action buttons (a page saved with
// only buttons selected starts them when it is first shown). Until buttons have actions
// there is nothing to perform.
void ActionButtonPerformSelectedActions();
// Presses the button (stops it when it runs). Until buttons have actions there is nothing to
// perform.
void ActionButtonPerformAction(GObj button);
// The page references of the page's link-to-page buttons: direction 1 stores the target page's
// index of the book in the flags word (its 16-bit id, negative, when no page has it) before
// the page is written; direction 0 turns that stored form back into the page id after the
// book was read (an index past the pages links to no page).
void Action_ConvertPageLinksForArchive(Book* book, Sketch* page, int32_t direction);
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
// Presses the button as a click on it would, with the pressed look shown when asked. Until
// buttons act, the press is only counted.
void ActionButton_PressWithFeedback(GObj button, int32_t feedback);
// Tests only: the presses so far and the last button pressed; taking them forgets them.
int32_t ActionButton_Debug_TakePresses(GObj* last);
// One more action of the button runs (a motion it started); it redraws when the count
// leaves 0.
void ActionButton_SpawnedActionStarted(GObj button);
// One running action of the button ended. Fatal when more stop than were started.
void ActionButton_SpawnedActionStopped(GObj button);
// The number of the button's actions running now.
int32_t ActionButton_GetSpawnedActionCount(GObj button);
