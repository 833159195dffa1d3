// Action buttons (kind 10): objects that act on their targets (their parents), on the page
// or on the document when pressed: hide or show objects, animate or move them, scroll the
// window, switch pages, open a web address, present other buttons one after another or all
// at once, or play functions as sound. A button with lasting work (motions, sound, the
// targets of a presentation) is active while that work runs; pressing it again stops it.
// Presentations and hear buttons that wait (for a pause, an elapsed time, the end of a sound)
// sit in the current sketch's pending-action queue, which the sketch's idle job works off.
#pragma once

#include <cstdint>
#include <vector>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/os/os_ticks.h"

struct Book;
struct Sketch;
struct ArchiveRequest;
struct GObjArchiveInfo;
struct Gesture;
struct OS_DrawingWindow;
struct OutputContext;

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
constexpr int32_t kButtonTypeCount = 10;
// Flags of hide and show buttons.
constexpr uint16_t kButtonFlag_SelectAfterShowing = 0x1;
constexpr uint16_t kButtonFlag_Fade = 0x2;
constexpr uint16_t kButtonFlag_Toggle = 0x4;
// Flags of presentations.
constexpr uint16_t kPresentFlag_Sequential = 0x1;
constexpr uint16_t kPresentFlag_DeselectAll = 0x2;
constexpr uint16_t kPresentFlag_StopMotions = 0x4;
constexpr uint16_t kPresentFlag_EraseTraces = 0x8;
constexpr uint16_t kPresentStopMask = 0x30;
constexpr uint16_t kPresentStop_LastAction = 0x00;
constexpr uint16_t kPresentStop_FirstAction = 0x10;
constexpr uint16_t kPresentStop_ElapsedTime = 0x20;
// Move speed indices (flags of move buttons).
constexpr uint16_t kMoveSpeed_Instant = 3;

// Results of a press (soft errors of table 9).
constexpr int32_t kButtonErr_LinkNotLast = 149;
constexpr int32_t kButtonErr_URLPresented = 150;
constexpr int32_t kButtonErr_BrokenLink = 400;
constexpr int32_t kButtonErr_LinkFailed = 403;
constexpr int32_t kButtonErr_CircularRetarget = 437;

// The string table of default labels.
constexpr int32_t kButtonLabelTable = 18;
constexpr int32_t kButtonLabel_Back = 17;

// What a new button is made from (the intrinsic archive): 24 bytes.
struct ActionIntrinsic {
  int32_t buttonType;
  int32_t linkId;
  uint16_t flags;
  int16_t param;
  MemRef url;  // UTF-16 with its zero (tag "URLButton:URL"), or none
  int32_t x;
  int32_t y;
};
static_assert(sizeof(ActionIntrinsic) == 24, "the intrinsic archive of a button takes 24 bytes");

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
  INT_Rect faceRect;  // relative to (x, y)
  int32_t target;     // page id, next presentation index, or the sound's handle
  char16_t commandKey;
  uint16_t reserved;
  GObj parentPresentation;
  GObj nextPending;  // -1 not queued, 0 last in the queue, else the next queued button
  int32_t reserved2;
  OS_Tick deadline;
};

constexpr uint32_t kActionRecordBytes = kGObjHeaderBytes + sizeof(ActionKindData);
constexpr GObj kNotPending = kGObjUnlinked;

inline ActionKindData* Action_Data(GObj button) { return GObj_KindData<ActionKindData>(button); }

// Kind procedures.
int ActionKind_postAllocInit(GObj gobj, void* intrinsic);
void ActionKind_preDispose(GObj gobj);
int32_t ActionKind_NGArchive(ArchiveRequest* request, GObj gobj);
int32_t ActionKind_streamOutFilter(GObj gobj, uint16_t stream, GObjArchiveInfo* info, int stage, void* saved);
// Draws the button at the print scale: its bounds scaled, its face laid out again.
void ActionKind_CoreRender(OS_DrawingWindow* window, GObj gobj, OutputContext* context);
int32_t ActionKind_GetFormattingAbilities_UTIL(GObj gobj);
int32_t ActionKind_DefaultColorIndex(GObj gobj);
int ActionKind_isHit(INT_Point point, GObj gobj);
int ActionKind_NeedsGestureTracking(GObj gobj, int situation, uint32_t* mouse, uint16_t modifiers, int context,
                                    int* oCursor, Gesture* oGesture);
// The relation's data-thread archiver.
int32_t ActionButtonArchiveDataThreadProc(ArchiveRequest* request, GObj gobj);
// Measures the label and lays out the face (text type 3).
void ActionButton_UpdateTextDimensions(GObj button);

// Pressing.
int32_t ActionButtonPerformAction(GObj button);
// agent: the presentation pressing the button (one of its children), or none.
int32_t ActionButtonPerformActionByAgent(GObj button, GObj agent);
// Pressed look, press, the previous sketch made current again, look released, dirty region
// flushed; with report, a result other than 0 and 105 is reported.
int32_t ActionButton_PressWithFeedback(GObj button, int32_t report);
// Sets or clears the pressed look, redrawing the button when it changes.
void ActionButton_SetPressedRenderState(GObj button, int pressed);
void ActionButton_SpawnedActionStarted(GObj button);
void ActionButton_SpawnedActionStopped(GObj button);
int32_t ActionButton_GetSpawnedActionCount(GObj button);
int ActionButton_IsActive(GObj button);
int ActionButton_PointInButton(GObj button, INT_Point point);
// Presses the current sketch's selected buttons when its selection is made only of buttons
// (links to URLs skipped); the first failing press ends it. Whether a press succeeded.
int Action_PressSelectedButtonsOnOpen();
// The older name the view calls when it first shows a page.
void ActionButtonPerformSelectedActions();

// The pending-action queue of the current sketch.
void QueueButtonForIdleProcessing(GObj button, int32_t tenths);
void RemoveFromPendingActionQueue_UTIL(GObj button);
bool ActionButton_IsQueued(GObj button);
void Action_ProcessPendingActions();
// The sketch idle job's name for it.
void ActionButton_ProcessPendingPresses();

// Presentations.
int32_t AdvanceSequentialPresentation(GObj button);
void StopPresenting(GObj button);

// Sound buttons.
void Action_Sound_StopPlayingButton(GObj button, int stopSound);
void Action_StopAllSoundButtons();

// Show/hide buttons that toggle.
int Action_IsShowHideButton(GObj gobj, int needToggle);
void Action_ShowHide_PotentiallyToggleButton(GObj button);
void Action_ShowHide_SetToggleMode(GObj button, int32_t mode);
GObj ActionButton_ToggleChildShowHideButtons(GObj gobj);

// Labels. Writes the default label (at most capacity - 1 units and a zero) and its label
// state (6, or 4 when made from the targets).
void Action_GetDefaultButtonLabel(GObj button, char16_t* text, int32_t capacity, int32_t* labelState);
// The same as the button would have it with the type given.
void Action_GetDefaultButtonLabelForType(GObj button, int32_t type, char16_t* text, int32_t capacity,
                                         int32_t* labelState);
// The user label of a hide/show button changed for the mode (kButton_Hide or kButton_Show):
// its leading hide word becomes the show word or back. 1 with *out written, 0 when the text
// begins with no such word.
int Action_ToggledLabelText(const char16_t* text, int32_t mode, char16_t* out, int32_t capacity);
// The label text the hide/show button would carry in the mode, computed without changing
// it: a default label is the mode's default, a user label (or the text given in its place)
// has its hide or show word changed.
void Action_ShowHide_LabelForMode(GObj button, int32_t mode, const char16_t* userText, char16_t* text,
                                  int32_t capacity);
int Action_HasUserAssignedLabel(GObj button);

// Command keys: a user label may name a key after a single "&".
int Action_IsEligibleCommandKey(char16_t key);
int Action_SetCommandKey(GObj button, char16_t key);
void Action_ClearCommandKey(GObj button);
char16_t Action_GetCommandKey(GObj button);

// Construction: a new button of the type over the targets (both threads consumed), or none.
GObj Action_ConstructButton(int32_t buttonType, WebThread targets, WebThread data, int interactive, int recordUndo);
// 2 x (common genus) - 2, plus 1 unless the chain (through chainLink) holds exactly one object.
int32_t Action_GetTargetsCommonGenus(GObj chain);

// Page links: toArchive stores each link's target page index in its flags; from the archive
// the stored index becomes the page's id again.
void Action_ConvertPageLinksForArchive(Book* book, Sketch* page, int32_t toArchive);

// Called for every object being disposed or removed; acts on buttons only.
void ActionButton_PrepareForDisposal(GObj gobj);

// Tests only: the presses so far and the last button pressed; taking them forgets them.
int32_t ActionButton_Debug_TakePresses(GObj* last);
// Tests only: the scroll origins of each step are appended to the vector (none: not kept).
void ActionButton_Debug_RecordScrollSteps(std::vector<INT_Point>* steps);
