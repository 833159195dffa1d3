// Action buttons: the kind's procedures, pressing, the pending-action queue, presentations,
// toggling show/hide buttons, default labels, command keys, construction and page links.
#include "gobjdefs/action_kind.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/color_fade.h"
#include "books/book.h"
#include "books/print_scale.h"
#include "books/prefs.h"
#include "dialogs/properties_dialog.h"
#include "gobjdefs/anim_button.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/function_sound.h"
#include "gobjdefs/genus_names.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/text_styles.h"
#include "labels/label.h"
#include "labels/label_notation.h"
#include "mfs/mfs_template_params.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/os/os_draw.h"
#include "porvane/os/os_links.h"
#include "porvane/os/os_mouse.h"
#include "porvane/os/os_sketch.h"
#include "porvane/os/os_strings.h"
#include "porvane/text/utf16char.h"
#include "porvane/ui_metrics.h"
#include "porvane/uicommnd/selection_cache.h"
#include "porvane/user_errors.h"
#include "select/selection.h"
#include "sketch/drawing_layers.h"
#include "sketch/sketch.h"
#include "sketch/sketch_idle.h"
#include "sketch/sketch_mouse.h"
#include "sketch/sketch_update.h"
#include "ui/motion.h"
#include "ui/motion_actions.h"
#include "undo/undo.h"


namespace {

// One unit more than the longest label that can be built, so that a full label still has room for
// its terminating zero.
constexpr int32_t kLabelCapacity = kLabelMaxBuiltUnits + 1;
constexpr int32_t kCursor_Press = 3;
constexpr int32_t kStatusTable = 16;
constexpr int32_t kStatus_StopAction = 47;
constexpr int32_t kUndoName_Hidden = 7, kUndoName_Shown = 8;
// A move presented at the instant speed is run to its end before the next target; the
// wait is bounded so that a move that never ends cannot hang the press.
constexpr int32_t kInstantMoveTicks = 1000;

// Counts presses made without an agent, so a presentation that presses ten targets adds one.
// ActionButton_Debug_TakePresses reads and clears it together with gLastPressed.
int32_t gPresses = 0;
GObj gLastPressed = kNullMemRef;
// Borrowed, not owned: whoever passes a vector to ActionButton_Debug_RecordScrollSteps must keep
// it alive until null is passed. While this is null, PressScroll records nothing.
std::vector<INT_Point>* gScrollSteps = nullptr;

// A null handle answers false, so callers may pass a missing parent or presentation without a test
// of their own.
bool IsButton(GObj g) { return g && GObj_Deref(g)->kind == ActionKind; }
int32_t TypeOf(GObj b) { return Action_Data(b)->buttonType; }
bool IsHear(int32_t type) { return type == kButton_HearOne || type == kButton_HearTwo; }
bool IsPresentation(GObj b) { return IsButton(b) && TypeOf(b) == kButton_Presentation; }
// Ask this only of a presentation. The flags word changes its meaning with the button type: for a
// move it is a speed, for a scroll it asks for centring, and a pasted page link briefly keeps a
// page index in it.
bool IsSequential(GObj b) { return (Action_Data(b)->flags & kPresentFlag_Sequential) != 0; }

// The targets are the button's parents in the web. An object named twice counts twice.
int32_t TargetCount(GObj b) {
  WebShortType n = 0;
  Web_GetThreadLength(GObj_Deref(b)->parents, &n);
  return n;
}

// Copies the handles, so a loop over the result is not upset when pressing or stopping one target
// changes other things on the way.
std::vector<GObj> Targets(GObj b) {
  std::vector<GObj> out;
  const int32_t n = TargetCount(b);
  out.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) out.push_back(GObj_GetParent(b, i));
  return out;
}

// Rounds to the nearest whole number, halves away from zero, and limits the result to 30000 either
// way: 2.5 gives 3, -2.5 gives -3 and 40000 gives 30000. The limit comes first, so a huge value
// never reaches the integer conversion.
INT_Coord ScreenCoord(double v) {
  if (v >= 30000) return 30000;
  if (v <= -30000) return -30000;
  return static_cast<INT_Coord>(v < 0 ? -static_cast<int32_t>(-v + 0.5) : static_cast<int32_t>(v + 0.5));
}

// The scheme of an address, lower case; empty when it has none.
std::u16string SchemeOf(const char16_t* url) {
  std::u16string scheme;
  const char16_t* p = url;
  while (*p == u' ' || *p == u'\t') ++p;
  for (; *p; ++p) {
    const char16_t c = *p;
    if (c == u':') return scheme;
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    const bool other = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
    // Digits and the signs + - . count only after a first letter. Any other character, such as the
    // slash of a path, means that there is no scheme.
    if (!letter && !(other && !scheme.empty())) return {};
    scheme.push_back(c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c);
  }
  return {};
}

// A button's address goes to the system only for the web, mail and the program's own help
// pages: a document must never make the program open a local file or run a program.
bool IsOpenableButtonAddress(const char16_t* url) {
  // The scheme arrives in lower case, so plain comparison is enough. An address without a scheme
  // yields an empty string and is refused with the rest.
  const std::u16string scheme = SchemeOf(url);
  return scheme == u"http" || scheme == u"https" || scheme == u"mailto" || scheme == u"help";
}

// Does nothing without a current sketch or with an empty selection.
void Deselect_All() {
  if (gSketch && gSketch->selectionHead) DeselectAll();
}

// ---------------------------------------------------------------------------------------
// Hide and show.

// Links the objects through chainLink in reverse order; debug lock 0 must be held.
GObj ChainReversed(const std::vector<GObj>& objects) {
  // The link is a field of the object itself, so an object may occur once only: a repeated one
  // would close the chain into a loop. The objects a, b, c come back as c, b, a, and an empty list
  // gives null.
  GObj first = kNullMemRef;
  for (GObj g : objects) {
    GObj_Deref(g)->chainLink = first;
    first = g;
  }
  return first;
}

// Finds the targets whose visibility has to change, fades them if asked, records the change as one
// undo step, then sets the selection. Pressing a show button whose targets are all visible changes
// no object but still updates the selection.
int32_t PressShowHide(GObj button, GObj agent) {
  const ActionKindData* d = Action_Data(button);
  const bool show = d->buttonType == kButton_Show;
  bool fade = (d->flags & kButtonFlag_Fade) != 0;
  // A fade runs for a press by the user or by a sequential presentation. A presentation that
  // starts its targets together gets the change without it.
  if (agent && !IsSequential(agent)) fade = false;
  const std::vector<GObj> targets = Targets(button);
  // The targets whose state changes, each once even when the button names it twice.
  std::vector<GObj> changing;
  for (GObj t : targets) {
    const bool hidden = GObj_Deref(t)->hidden != 0;
    // A show button wants the hidden objects and a hide button the visible ones, which is the
    // single test hidden == show. The search for repeats also keeps ChainReversed from linking an
    // object to itself.
    if (hidden == show && std::find(changing.begin(), changing.end(), t) == changing.end()) changing.push_back(t);
  }
  int32_t result = 0;
  if (fade) Deselect_All();
  if (fade && !changing.empty()) {
    // A fade in needs its objects visible beforehand. The undo call further down takes this into
    // account: it passes 0 for a fading show and 1 in the other cases.
    if (show)
      for (GObj g : changing) GObj_alterVisibilityIfChanged(g, 0, 0);
    // The fade takes its copy of the chain at once and then runs idle time, during which no
    // chain may be held.
    Assert_Lock(0, "ActionButtonPerformActionByAgent");
    const GObj first = ChainReversed(changing);
    Assert_Unlock(0);
    Color_FadeGObjs(first, show ? kFade_In : kFade_Out, agent ? 1 : 0);
  }
  if (!changing.empty()) {
    Assert_Lock(0, "ActionButtonPerformActionByAgent");
    UndoStepSpec spec{show ? kUndoName_Shown : kUndoName_Hidden, kUndoGeneraFromSelection, 0, nullptr};
    // The chain is built anew, because lock 0 was released for the fade and idle time may have
    // used the chain links since.
    result = UndoAddStepFromArgList(&spec, ChainReversed(changing), show && fade ? 0 : 1);
    Assert_Unlock(0);
  }
  // The data is fetched again instead of going through d, since the fade and the undo step have
  // run in between. With this flag a show button selects all its defined targets, also those that
  // were visible before; a hide button ignores the flag and deselects.
  if ((Action_Data(button)->flags & kButtonFlag_SelectAfterShowing) && show) {
    for (GObj t : targets)
      if (GObj_Deref(t)->defined && !GObj_IsSelected(t)) Select(t);
  } else {
    Deselect_All();
  }
  return result;
}

// ---------------------------------------------------------------------------------------
// Scrolling.

int32_t PressScroll(GObj button) {
  // Glides the window from its present corner to the target point in eight steps, with idle time
  // and a redraw after each. A missing or undefined point, or an object that is no point, leaves
  // the window where it is, and the press still returns 0.
  const GObj point = GObj_GetParent(button, 0);
  if (!point || !Genus_IsA(GObj_Deref(point)->genus, Point_Genus) || !GObj_Deref(point)->defined) return 0;
  const INT_Rect& frame = gSketch->header.windowFrame;
  const INT_Point start{frame.left, frame.top};
  const DPoint* at = GObj_KindData<DPoint>(point);
  INT_Point target{ScreenCoord(at->x), ScreenCoord(at->y)};
  // Any nonzero flags put the point in the middle of the window instead of its top left corner.
  // For a point at (1000, 500) in a window of 800 by 600 the target becomes (600, 200). The frame
  // is synchronised first so that the halves are those of the real window.
  if (Action_Data(button)->flags != 0) {
    OS_Draw_SyncSketchWindowRect(gSketch);
    const INT_Rect& w = gSketch->header.windowFrame;
    target.x = static_cast<INT_Coord>(target.x - (w.right - w.left) / 2);
    target.y = static_cast<INT_Coord>(target.y - (w.bottom - w.top) / 2);
  }
  for (int32_t m = 1; m <= 8; ++m) {
    // The idle time of the step before may have changed the sketch, so the glide ends early once
    // the point is no longer defined. The target itself is computed once and does not follow a
    // point that moves.
    if (!GObj_Deref(point)->defined) break;
    // A weighted mean in whole numbers: from 0 to 80 the steps are 10, 20 and so on up to 80. At m
    // = 8 the start has no weight, so the last step lands exactly on the target in spite of
    // rounding in the earlier ones.
    const INT_Point origin{static_cast<INT_Coord>((target.x * m + start.x * (8 - m)) / 8),
                           static_cast<INT_Coord>((target.y * m + start.y * (8 - m)) / 8)};
    OS_SetSketchScrollPosition(&origin);
    if (gScrollSteps) gScrollSteps->push_back(origin);
    Sketch_FlushIdleJob(0);
    OS_Draw_UpdateDirtyRect(gSketchIsFrontmost ? 0 : 1);
  }
  return 0;
}

// ---------------------------------------------------------------------------------------
// Links.

bool LabelIsBack(GObj button) {
  // Compares the button's whole label with the Back entry of the label table. If the table yields
  // no text the answer is false, so a button without a label is not mistaken for a Back button.
  char16_t label[kLabelCapacity] = {};
  char16_t back[kLabelCapacity] = {};
  Label_GetLabelString(button, kLabelState_Unassigned, label, kLabelCapacity, 1);
  OS_GetStringAsUTF16(kButtonLabelTable, kButtonLabel_Back, back, kLabelCapacity);
  return back[0] && UTF16char_strcmp(label, back) == 0;
}

// Position decides, not identity alone: the button must stand in the last place of a sequential
// presentation's targets.
bool IsLastTargetOfSequence(GObj button, GObj agent) {
  if (!IsSequential(agent)) return false;
  const int32_t n = TargetCount(agent);
  return n > 0 && GObj_GetParent(agent, n - 1) == button;
}

int32_t PressLinkToPage(GObj button, GObj agent) {
  // Following the link leaves the page, so within a presentation it is accepted only as the
  // closing step of a sequence. Other presentations get an error and the page stays.
  if (agent && !IsLastTargetOfSequence(button, agent)) return kButtonErr_LinkNotLast;
  Book* book = gSketch ? gSketch->book : nullptr;
  const ActionKindData* d = Action_Data(button);
  int32_t index = -1;
  // Page IDs are 16-bit signed numbers stored unsigned in the wider target word. The cast restores
  // them: an ID of -2 is kept as 65534 and comes back as -2.
  Sketch* page = book ? Book_GetSketchByPageID(book, static_cast<int16_t>(d->target), &index) : nullptr;
  // A Back label matters only when the stored target leads to no page. If the page is found, the
  // button follows it whatever its label says.
  if (!page && book && LabelIsBack(button)) {
    Book_Back();
    return 0;
  }
  if (!page) return kButtonErr_BrokenLink;
  const int32_t result = Book_Link(index, d->param);
  // Book_Link's result 402 is reported to the caller as success; other results pass through
  // unchanged.
  return result == 402 ? 0 : result;
}

int32_t PressLinkToURL(GObj button, GObj agent) {
  // An address cannot be opened from a presentation, whatever the button's place in it.
  if (agent) return kButtonErr_URLPresented;
  const MemRef url = Action_Data(button)->url;
  if (!url) return kButtonErr_LinkFailed;
  const char16_t* address = GMem_Ptr<char16_t>(url);
  if (!address[0] || !IsOpenableButtonAddress(address)) return kButtonErr_LinkFailed;
  // The address lies in a handle's block, so the call gets a copy that stays valid whatever
  // happens to that block meanwhile.
  const std::u16string copy(address);
  return OS_OpenLink(copy.c_str(), nullptr, 0);
}

// ---------------------------------------------------------------------------------------
// Presentations.

int32_t PressPresentation(GObj button) {
  // Pressing a running presentation stops it. Nested presentations rely on this too, since
  // StopPresenting stops its targets by pressing them again.
  if (ActionButton_IsActive(button)) {
    StopPresenting(button);
    return 0;
  }
  const uint16_t flags = Action_Data(button)->flags;
  if (flags & kPresentFlag_DeselectAll) Deselect_All();
  if (flags & kPresentFlag_StopMotions) UIC_StopGlobalSketchMotions_actionProc(0);
  if ((flags & kPresentFlag_EraseTraces) && !EmptyRect_UTIL(&gSketch->header.windowFrame)) OS_ActionButtonRefresh(0);
  if (flags & kPresentFlag_Sequential) {
    // For a sequential presentation the target word is the index of the next target to press, so a
    // new run starts at 0.
    Action_Data(button)->target = 0;
    const int32_t result = AdvanceSequentialPresentation(button);
    // While the sequence goes on, errors of targets pressed so far are dropped. The result counts
    // only if the whole sequence has already ended within this call.
    return ActionButton_IsActive(button) ? 0 : result;
  }
  for (GObj t : Targets(button)) {
    if (!IsButton(t)) continue;
    // A running target would be stopped by a press, not started. It is therefore pressed twice:
    // the first press stops it, the second starts it under this presentation.
    if (ActionButton_IsActive(t)) {
      ActionButtonPerformActionByAgent(t, button);
      Porvane_Assert(!ActionButton_IsActive(t), 1, "ActionButtonPerformActionByAgent() could not stop a target.");
    }
    ActionButtonPerformActionByAgent(t, button);
    // For a move button the flags word is its speed. Idle time is run here until the move ends, so
    // that the next target starts from the final positions.
    if (ActionButton_IsActive(t) && TypeOf(t) == kButton_Move && Action_Data(t)->flags == kMoveSpeed_Instant) {
      for (int32_t tick = 0; tick < kInstantMoveTicks && ActionButton_IsActive(t); ++tick) Sketch_FlushIdleJob(1);
    }
  }
  // The presentation queues itself as its own timer: when the deadline passes,
  // Action_ProcessPendingActions stops it. If the targets all finished at once, it is no longer
  // active and no timer is set.
  if (ActionButton_IsActive(button) && (Action_Data(button)->flags & kPresentStopMask) == kPresentStop_ElapsedTime &&
      !ActionButton_IsQueued(button))
    QueueButtonForIdleProcessing(button, Action_Data(button)->param);
  return 0;
}

// ---------------------------------------------------------------------------------------
// Hearing.

// The sounds of the playing hear buttons, found by their button.
std::vector<std::pair<GObj, SoundState*>>& Sounds() {
  static std::vector<std::pair<GObj, SoundState*>> sounds;
  return sounds;
}
// Removes the entry and hands the sound to the caller, who must then stop it if it still plays.
// Gives null if the button has none.
SoundState* TakeSound(GObj button) {
  auto& sounds = Sounds();
  for (auto it = sounds.begin(); it != sounds.end(); ++it) {
    if (it->first == button) {
      SoundState* s = it->second;
      sounds.erase(it);
      return s;
    }
  }
  return nullptr;
}
// Looks the sound up but leaves it in the table, for servicing a sound that goes on playing.
SoundState* FindSound(GObj button) {
  for (auto& [b, s] : Sounds())
    if (b == button) return s;
  return nullptr;
}

int32_t PressHear(GObj button) {
  // A second press while the sound plays stops it.
  if (ActionButton_IsActive(button)) {
    Action_Sound_StopPlayingButton(button, 1);
    return 0;
  }
  const GObj first = GObj_GetParent(button, 0);
  const GObj second = TypeOf(button) == kButton_HearTwo ? GObj_GetParent(button, 1) : kNullMemRef;
  SoundState* sound = nullptr;
  // On failure nothing has been registered yet: the button stays inactive and unqueued, and the
  // error goes back to the caller.
  if (const int32_t result = Sound_StartPlayingFunction(first, second, &sound)) return result;
  // The sound itself is kept in the table of playing sounds; the target word only says
  // that one plays.
  Sounds().emplace_back(button, sound);
  Action_Data(button)->target = 1;
  // The count makes the button active, and the queue entry gets its sound serviced on each pass of
  // Action_ProcessPendingActions. Both are needed, as Action_StopAllSoundButtons finds playing
  // buttons through the queue alone.
  ActionButton_SpawnedActionStarted(button);
  QueueButtonForIdleProcessing(button, 0);
  return 0;
}

// ---------------------------------------------------------------------------------------
// Gesture tracking.

struct TrackState {
  int32_t situation;
  GObj button;
  // Whether the latest down or drag was on the face. The release goes by this value, not by the
  // position of the release itself.
  int32_t inside;
  // Above zero while a press started by this tracker is still running. A press can run idle time
  // and so lead back here with the same state; a nested call must then not free what the outer
  // call still uses.
  int32_t nesting;
};

constexpr int kVerb_Up2 = 7, kVerb_Hover2 = 8, kVerb_Down2 = 9, kVerb_Drag2 = 10, kVerb_Up3 = 11;

// Follows one gesture on a button. The result 1 keeps the gesture alive and 0 ends it, and the
// state allocated in ActionKind_NeedsGestureTracking is freed together with the 0.
int ActionButton_GestureTracker(uint32_t* mouse, uint16_t, int verb, void* data, int* oCursor) {
  auto* s = static_cast<TrackState*>(data);
  const bool in = ActionButton_PointInButton(s->button, MousePoint_Point(*mouse)) != 0;
  int keep = 1;
  switch (verb) {
    case HOVER_verb:
    case kVerb_Hover2:
      // A hover that leaves the face ends the gesture, and an ended tracker owns nothing:
      // the dispatcher forgets the state, so it goes now or never.
      if (in) return 1;
      if (s->nesting == 0) Porv_free(s);
      return 0;
    case MOUSE_UP_verb:
    case kVerb_Up2:
    case kVerb_Up3:
      // The press happens on release, so a user who drags off the face before letting go presses
      // nothing.
      if (s->inside) {
        ++s->nesting;
        ActionButton_PressWithFeedback(s->button, 1);
        --s->nesting;
      }
      s->inside = 0;
      keep = 0;
      break;
    case CANCEL_verb:
      s->inside = 0;
      keep = 0;
      break;
    case MOUSE_DOWN_verb:
    case MOUSE_DRAG_verb:
    case kVerb_Down2:
    case kVerb_Drag2:
      s->inside = in ? 1 : 0;
      if (oCursor) *oCursor = kCursor_Press;
      // With kVerb_Drag2, leaving the face ends the gesture. The other down and drag verbs keep it
      // going, so the pointer may leave and come back.
      keep = verb == kVerb_Drag2 ? s->inside : 1;
      break;
    default:  // 4-6
      break;
  }
  // Shows the button as pressed exactly while the pointer is held on the face. After a release or
  // a cancel, inside is 0 and the pressed look goes away.
  ActionButton_SetPressedRenderState(s->button, s->inside);
  if (!keep && s->nesting == 0) Porv_free(s);
  return keep;
}

// Brings the label in line with a type that has just changed. Default labels are rebuilt from the
// new type, labels written by the user get their first word exchanged, and other states stay as
// they are.
void SetLabelOfToggledButton(GObj button, int32_t mode) {
  LabelData& label = GObj_Deref(button)->label;
  if (label.state <= kLabelState_DefaultFixed) {
    const int32_t rebuilt = std::min(label.state, kLabelState_DefaultParental);
    // The state is reset first so that Label_GetName builds the text again instead of keeping the
    // old one. A label that had not been assigned at all is left without one.
    label.state = kLabelState_Unassigned;
    if (rebuilt > kLabelState_Unassigned) Label_GetName(button, 0, rebuilt, nullptr, 0, 0);
    return;
  }
  if (label.state != kLabelState_UserAssigned) return;
  char16_t text[kLabelCapacity] = {}, changed[kLabelCapacity] = {};
  Label_GetLabelString(button, kLabelState_Unassigned, text, kLabelCapacity, 1);
  // If the user's text starts with none of the known words, it is left untouched.
  if (Action_ToggledLabelText(text, mode, changed, kLabelCapacity)) Label_SetUserLabelString(button, changed, 1);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Kind procedures.

int ActionKind_postAllocInit(GObj gobj, void* data) {
  // Fills a new button from its intrinsic data and returns 1, or 0 if the button cannot be used.
  // The address handle in the intrinsic belongs to this call from the start: it is either disposed
  // or handed to the button.
  auto* in = static_cast<ActionIntrinsic*>(data);
  if (!gobj) {
    // There is no button to take the address over, so its handle is released here.
    if (in && in->url) GMem_DisposeHandle(in->url);
    if (in) in->url = kNullMemRef;
    return 0;
  }
  ActionKindData* d = Action_Data(gobj);
  std::memset(d, 0, sizeof *d);
  if (in) {
    d->buttonType = in->buttonType;
    d->linkId = in->linkId;
    d->flags = in->flags;
    d->param = in->param;
    d->url = in->url;
    // The button owns the handle now. Clearing the intrinsic's copy keeps the same block from
    // being disposed twice.
    in->url = kNullMemRef;
    d->x = in->x;
    d->y = in->y;
  }
  // Zeroed memory would be wrong here: a null nextPending means queued and last in line, while
  // kNotPending means not queued.
  d->nextPending = kNotPending;
  // For a move button the flags are a speed, and values beyond instant are brought down to
  // instant.
  if (d->buttonType == kButton_Move) d->flags = std::min<uint16_t>(d->flags, kMoveSpeed_Instant);
  // An animate button keeps eight option cells per root: an old thread of one cell per root
  // is converted, and a missing or mismatched one gets the defaults.
  if (d->buttonType == kButton_Animate && !AnimButton_PrepareRootOptions(gobj)) return 0;
  // Preparing the options can allocate, so the data is fetched again rather than trusting the
  // earlier pointer.
  d = Action_Data(gobj);
  // A pasted page link carries the index of its page in flags. It is exchanged for that page's ID
  // in this book, and flags are cleared. If links are not to be pasted or the index is out of
  // range, the target becomes 0; a stored 65535 reads as -1 and is out of range too.
  if (d->buttonType == kButton_LinkToPage && gSketch && gSketch->newGObjSource == kGObjSource_Pasting) {
    Book* book = gSketch->book;
    const int32_t index = static_cast<int16_t>(d->flags);
    Sketch* page = book && book->pasteLinks && index >= 0 && index < Book_NumSketches(book)
                       ? Book_Sketch(book, index)
                       : nullptr;
    d->target = page ? static_cast<uint16_t>(page->header.pageID) : 0;
    d->flags = 0;
  }
  // While a tool plays, the button takes the next free default position in place of the one in the
  // intrinsic data.
  if (gSketch && gSketch->newGObjSource == kGObjSource_PlayingTool) {
    INT_Point at{};
    GObject_GetNextDefaultPosition(&at, ActionKind);
    d->x = at.x;
    d->y = at.y;
  }
  GObjRecord* rec = GObj_Deref(gobj);
  // The bounds start as an empty rectangle at the button's position;
  // ActionButton_UpdateTextDimensions gives them their size. Only the bounds are clamped, x and y
  // keep their full values.
  rec->bounds.left = static_cast<INT_Coord>(std::clamp(d->x, -30000, 30000));
  rec->bounds.top = static_cast<INT_Coord>(std::clamp(d->y, -30000, 30000));
  rec->bounds.right = rec->bounds.left;
  rec->bounds.bottom = rec->bounds.top;
  rec->defined = 1;
  return 1;
}

// The queue is linked through the buttons themselves, so a button must have left it before this
// point; ActionButton_PrepareForDisposal sees to that. The address handle goes with the button.
void ActionKind_preDispose(GObj gobj) {
  ActionKindData* d = Action_Data(gobj);
  Porvane_Assert(d->nextPending == kNotPending, 2, "ActionKind_preDispose() found the button still queued.");
  if (d->url) GMem_DisposeHandle(d->url);
  d->url = kNullMemRef;
}

int32_t ActionKind_GetFormattingAbilities_UTIL(GObj) { return 2; }

int32_t ActionKind_DefaultColorIndex(GObj) { return 10; }

// Hits are tested against the whole bounds, which include the spacing to the right of and below
// the face. Pressing is stricter and needs the face itself.
int ActionKind_isHit(INT_Point point, GObj gobj) { return PtInRect_UTIL(point, &GObj_Deref(gobj)->bounds) ? 1 : 0; }

// Offers to track the pointer when it is on the face, except in situation 2. On success the new
// state belongs to the tracker, which frees it when the gesture ends; with a result of 0 the
// gesture is left untouched.
int ActionKind_NeedsGestureTracking(GObj gobj, int situation, uint32_t* mouse, uint16_t, int, int* oCursor,
                                    Gesture* oGesture) {
  if (situation == 2 || !ActionButton_PointInButton(gobj, MousePoint_Point(*mouse))) return 0;
  auto* s = static_cast<TrackState*>(Porv_malloc(sizeof(TrackState), "actionButtonGestureTrackState"));
  if (!s) return 0;
  *s = TrackState{situation, gobj, 0, 0};
  oGesture->tracker = ActionButton_GestureTracker;
  oGesture->state = s;
  *oCursor = kCursor_Press;
  // A press on a running button stops it, and the status line says so in advance.
  if (ActionButton_IsActive(gobj)) Porvane_ShowGenericStatusMessage(kStatusTable, kStatus_StopAction);
  return 1;
}

// Draws the button at its page position by moving it there for the time of the drawing. Bounds,
// face and position are saved first, because measuring overwrites the first two and the mapping
// replaces the third; all are put back before returning.
void ActionKind_CoreRender(OS_DrawingWindow* window, GObj button, OutputContext*) {
  GObjRecord* rec = GObj_Deref(button);
  ActionKindData* d = Action_Data(button);
  const INT_Rect bounds = rec->bounds;
  const INT_Rect face = d->faceRect;
  const int32_t x = d->x, y = d->y;
  // The button lands on the page where the rest of the sketch does: through the page's
  // origin, then the scale.
  rec->bounds = Print_MapRectToPage(bounds);
  d->x = rec->bounds.left;
  d->y = rec->bounds.top;
  ActionButton_UpdateTextDimensions(button);
  GObjKind_Row(ActionKind).render(window, button);
  // Drawing may have moved the records, so the pointers are taken again before the saved values
  // are written back.
  rec = GObj_Deref(button);
  d = Action_Data(button);
  rec->bounds = bounds;
  d->faceRect = face;
  d->x = x;
  d->y = y;
}

// Measures the label and derives both rectangles from it. faceRect is relative to the button's
// position, while bounds are in sketch coordinates. Call it after a change of label, position or
// drawing metrics, since hit testing uses the stored rectangles.
void ActionButton_UpdateTextDimensions(GObj button) {
  GObjRecord* rec = GObj_Deref(button);
  int32_t w = 0, h = 0;
  // A label below this state counts as 0 by 0, which still leaves a small face made of insets and
  // border.
  if (rec->label.state >= kLabelState_DefaultPermanent) {
    // Building the label's notation allocates; the record must not move meanwhile.
    GMem_LockScope lock(button);
    DrawOrMeasureGObjLabel(button, 1);
    rec = GObj_Deref(button);
    w = std::max<int32_t>(0, rec->labelSize[0]);
    h = std::max<int32_t>(0, rec->labelSize[1]);
  }
  // The face is sized with the drawing metrics that draw it (face insets 5 and 1, padding 3
  // and 0, frame 1, shadow 1 on the screen): a page printed at another scale rescales them
  // with the label, which then still fits its face.
  const int32_t left = gDrawMetricButtonLabelOffsetX, top = gDrawMetricButtonLabelOffsetY;
  ActionKindData* d = Action_Data(button);
  // With an offset of 0, an inset of 8, a border of 1 and a label 60 wide, the right edge is 0 +
  // 16 + 60 + 1 = 77. At x = 100 with a spacing of 2 the bounds below then end at 179.
  d->faceRect = INT_Rect{static_cast<INT_Coord>(left), static_cast<INT_Coord>(top),
                         static_cast<INT_Coord>(left + 2 * gDrawMetricButtonHInset + w + gDrawMetricButtonBorder),
                         static_cast<INT_Coord>(top + 2 * gDrawMetricButtonVInset + h + gDrawMetricButtonBorder)};
  rec->bounds.left = static_cast<INT_Coord>(std::clamp(d->x, -30000, 30000));
  rec->bounds.top = static_cast<INT_Coord>(std::clamp(d->y, -30000, 30000));
  rec->bounds.right =
      static_cast<INT_Coord>(std::clamp(d->x + d->faceRect.right + gDrawMetricButtonHSpacing, -30000, 30000));
  rec->bounds.bottom =
      static_cast<INT_Coord>(std::clamp(d->y + d->faceRect.bottom + gDrawMetricButtonVSpacing, -30000, 30000));
}

// ---------------------------------------------------------------------------------------
// Pressing.

int32_t ActionButtonPerformAction(GObj button) { return ActionButtonPerformActionByAgent(button, kNullMemRef); }

// All presses pass through here. The agent is null for a press by the user and otherwise the
// presentation that does the pressing. Animate, move, hear and presentation buttons act as
// switches, so pressing an active one stops it. The result is 0 or an error code.
int32_t ActionButtonPerformActionByAgent(GObj button, GObj agent) {
  if (!IsButton(button)) return 0;
  if (!agent) {
    ++gPresses;
    gLastPressed = button;
  }
  if (agent) {
    // An agent must be a presentation that has this button among its targets. Otherwise its count
    // of running actions would include a button that it cannot find again to stop.
    const bool child = IsPresentation(agent) && Web_FindCellInThread(GObj_Deref(agent)->parents, button) >= 0;
    Porvane_Assert(child, 2, "ActionButtonPerformActionByAgent() pressed by an agent that does not present it.");
    if (!child) return 0;
  }
  const int32_t type = TypeOf(button);
  // Only the two link types can work without targets, because they keep their destination in the
  // button's own data.
  if (TargetCount(button) == 0 && type != kButton_LinkToPage && type != kButton_LinkToURL) {
    Porvane_Assert(0, 0, "ActionButtonPerformActionByAgent() found a button without targets.");
    return 0;
  }
  int32_t result = 0;
  switch (type) {
    case kButton_Hide:
    case kButton_Show:
      result = PressShowHide(button, agent);
      break;
    case kButton_Animate:
      if (ActionButton_IsActive(button))
        Motion_StopMotionsControlledByAction(button);
      else
        result = AnimButton_StartMotions(button);
      break;
    case kButton_Move:
      if (ActionButton_IsActive(button)) {
        Motion_StopMotionsControlledByAction(button);
      } else {
        const ActionKindData* d = Action_Data(button);
        result = Motion_CommenceMovementAction(GObj_Deref(button)->parents, d->flags, button, (d->param & 1) ? 0 : 1);
      }
      break;
    case kButton_Scroll:
      result = PressScroll(button);
      break;
    case kButton_LinkToPage:
      result = PressLinkToPage(button, agent);
      break;
    case kButton_LinkToURL:
      result = PressLinkToURL(button, agent);
      break;
    case kButton_Presentation:
      result = PressPresentation(button);
      break;
    case kButton_HearOne:
    case kButton_HearTwo:
      result = PressHear(button);
      break;
    default:
      Porvane_Assert(0, 2, "ActionButtonPerformActionByAgent() found an unknown button type.");
      return 0;
  }
  // If the button is still running after the press, it remembers its agent and adds one to the
  // agent's count. ActionButton_SpawnedActionStopped takes that one back. The comparison with
  // parentPresentation keeps a button from being counted twice for the same agent.
  if (IsButton(button) && ActionButton_IsActive(button) && agent && Action_Data(button)->parentPresentation != agent) {
    Action_Data(button)->parentPresentation = agent;
    ActionButton_SpawnedActionStarted(agent);
  }
  return result;
}

void ActionButton_SetPressedRenderState(GObj button, int pressed) {
  GObjRecord* rec = GObj_Deref(button);
  const uint8_t before = rec->appearance;
  if (pressed)
    rec->appearance |= kGObjAppearance_Pressed;
  else
    rec->appearance &= static_cast<uint8_t>(~kGObjAppearance_Pressed);
  // Redraws only on a real change, so the many drag events of one gesture cost nothing while the
  // state stays the same.
  if (rec->appearance != before) Sketch_InvalidateGObj(button);
}

int32_t ActionButton_PressWithFeedback(GObj button, int32_t report) {
  Sketch* before = gSketch;
  ActionButton_SetPressedRenderState(button, 1);
  const int32_t result = ActionButtonPerformAction(button);
  // The press may have changed the current sketch, as a page link does. The button's own sketch is
  // made current again before its look is changed back.
  Sketch_activate(before, nullptr);
  ActionButton_SetPressedRenderState(button, 0);
  // Skipped when another page is now in front, since this sketch is then not the one on screen.
  if (before && before->book && before->book->activePage == before) OS_Draw_UpdateDirtyRect(gSketchIsFrontmost ? 0 : 1);
  // A press that the user cancelled is passed on to the caller but not shown as an error.
  if (report && result != 0 && result != kUserError_Cancelled) SoftError_ReportUserError(result, 0);
  return result;
}

int32_t ActionButton_Debug_TakePresses(GObj* last) {
  const int32_t presses = gPresses;
  if (last) *last = gLastPressed;
  gPresses = 0;
  gLastPressed = kNullMemRef;
  return presses;
}

void ActionButton_Debug_RecordScrollSteps(std::vector<INT_Point>* steps) { gScrollSteps = steps; }

// Each call must be matched by one ActionButton_SpawnedActionStopped. The button is active while
// the count is above zero, and it is redrawn only on the step from 0 to 1.
void ActionButton_SpawnedActionStarted(GObj button) {
  if (Action_Data(button)->spawnedActions++ == 0) Sketch_InvalidateGObj(button);
}

// Takes one running action off the count. The last one also tells the presentation that started
// the button, so the news climbs through nested presentations. A presentation then decides whether
// to go on, wait or stop.
void ActionButton_SpawnedActionStopped(GObj button) {
  ActionKindData* d = Action_Data(button);
  Porvane_Assert(d->spawnedActions > 0, 2,
                 "ActionButton_SpawnedActionStopped() stopped more actions than have been started.");
  if (d->spawnedActions <= 0) return;
  if (d->spawnedActions-- == 1) {
    const GObj parent = d->parentPresentation;
    // Cleared before the parent is told. If the parent now stops its targets, it looks for those
    // that still name it as parent and so does not press this button a second time.
    d->parentPresentation = kNullMemRef;
    if (IsButton(parent)) ActionButton_SpawnedActionStopped(parent);
    Sketch_InvalidateGObj(button);
  }
  d = Action_Data(button);
  if (d->buttonType != kButton_Presentation) return;
  // A sequence holds one count for itself and one more for a running target: the count is 2 while
  // a target runs and 1 between targets.
  if (d->flags & kPresentFlag_Sequential) {
    if (d->target < TargetCount(button)) {
      // The next target is not pressed from here but queued, even with a delay of 0. It starts
      // when the pending actions are next processed.
      if (!ActionButton_IsQueued(button)) QueueButtonForIdleProcessing(button, d->param);
      return;
    }
    Porvane_Assert(d->spawnedActions <= 1, 1, "ActionButton_SpawnedActionStopped() found a finished sequence running.");
    if (ActionButton_IsQueued(button)) RemoveFromPendingActionQueue_UTIL(button);
    // What is left is the sequence's own count. Once the last target has stopped, that count is
    // released as well and the parent presentation is told.
    if (d->spawnedActions == 1) {
      d->spawnedActions = 0;
      Sketch_InvalidateGObj(button);
      const GObj parent = d->parentPresentation;
      d->parentPresentation = kNullMemRef;
      if (IsButton(parent)) ActionButton_SpawnedActionStopped(parent);
    }
    return;
  }
  // In this mode the first target to finish ends the whole presentation. StopPresenting clears the
  // mode while it stops the others, so their calls to this method do not start it again.
  if ((d->flags & kPresentStopMask) == kPresentStop_FirstAction) StopPresenting(button);
  d = Action_Data(button);
  // Nothing runs any more, so a waiting time limit has no purpose and is taken from the queue.
  if (d->spawnedActions == 0 && ActionButton_IsQueued(button)) RemoveFromPendingActionQueue_UTIL(button);
}

int32_t ActionButton_GetSpawnedActionCount(GObj button) { return Action_Data(button)->spawnedActions; }

int ActionButton_IsActive(GObj button) { return IsButton(button) && Action_Data(button)->spawnedActions > 0; }

// The face is stored relative to the button and moved to its position for the test. A face that
// has not been measured yet is empty and is not hit.
int ActionButton_PointInButton(GObj button, INT_Point point) {
  const ActionKindData* d = Action_Data(button);
  INT_Rect face = d->faceRect;
  if (EmptyRect_UTIL(&face)) return 0;
  OffsetRect_UTIL(&face, static_cast<int16_t>(d->x), static_cast<int16_t>(d->y));
  return PtInRect_UTIL(point, &face) ? 1 : 0;
}

// Presses the selected buttons in the order in which they were selected, provided that the
// selection holds nothing but buttons. Returns 1 if at least one press succeeded. The list is
// copied first because presses can change the selection.
int Action_PressSelectedButtonsOnOpen() {
  if (!gSketch || !gSketch->selectionHead) return 0;
  std::vector<GObj> buttons;
  for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) {
    if (g == kGObjUnlinked) break;
    if (!IsButton(g)) return 0;
    buttons.push_back(g);
  }
  std::reverse(buttons.begin(), buttons.end());  // the order of selection
  bool pressed = false;
  for (GObj b : buttons) {
    // Address buttons are skipped, so opening a document does not open links. A press that fails
    // ends the run, and later buttons are not pressed.
    if (TypeOf(b) == kButton_LinkToURL) continue;
    if (ActionButtonPerformAction(b) != 0) break;
    pressed = true;
  }
  return pressed ? 1 : 0;
}

void ActionButtonPerformSelectedActions() { Action_PressSelectedButtonsOnOpen(); }

// ---------------------------------------------------------------------------------------
// The pending-action queue.

bool ActionButton_IsQueued(GObj button) { return Action_Data(button)->nextPending != kNotPending; }

// Appends the button to the sketch's queue, so waiting buttons keep their order. The delay is in
// tenths of a second and a negative one counts as 0: 25 gives a deadline 2500 milliseconds ahead.
// A button can be in the queue once only, as it carries its own link.
void QueueButtonForIdleProcessing(GObj button, int32_t tenths) {
  ActionKindData* d = Action_Data(button);
  Porvane_Assert(d->nextPending == kNotPending, 2, "QueueButtonForIdleProcessing() found the button already queued.");
  if (d->nextPending != kNotPending || !gSketch) return;
  d->nextPending = kNullMemRef;
  OS_Ticks_SetDeadline(&d->deadline, std::max(0, tenths) * 100);
  if (!gSketch->pendingActions) {
    gSketch->pendingActions = button;
  } else {
    GObj last = gSketch->pendingActions;
    while (Action_Data(last)->nextPending) last = Action_Data(last)->nextPending;
    Action_Data(last)->nextPending = button;
  }
  Sketch_QueueIdler(gSketch);
}

// Unlinks the button, whether it is at the head or further down. Writing kNotPending back is what
// allows it to be queued again.
void RemoveFromPendingActionQueue_UTIL(GObj button) {
  ActionKindData* d = Action_Data(button);
  Porvane_Assert(d->nextPending != kNotPending, 2, "RemoveFromPendingActionQueue_UTIL() found the button not queued.");
  if (d->nextPending == kNotPending || !gSketch) return;
  if (gSketch->pendingActions == button) {
    gSketch->pendingActions = d->nextPending;
  } else {
    for (GObj g = gSketch->pendingActions; g; g = Action_Data(g)->nextPending) {
      if (Action_Data(g)->nextPending == button) {
        Action_Data(g)->nextPending = d->nextPending;
        break;
      }
    }
  }
  d->nextPending = kNotPending;
  d->deadline = 0;
}

// Services playing sounds and carries out presentation steps that are due.
// Action_ProcessPendingActions may run many times without effect; it ends after a full pass in
// which nothing was due.
void Action_ProcessPendingActions() {
  if (!gSketch) return;
  // After each action the walk starts again at the head. Acting takes the button out of the queue
  // and may add or remove others, so its old link no longer leads to the next entry.
  for (bool acted = true; acted;) {
    acted = false;
    for (GObj b = gSketch->pendingActions; b; b = Action_Data(b)->nextPending) {
      const int32_t type = TypeOf(b);
      if (IsHear(type)) {
        SoundState* sound = FindSound(b);
        // A result of 0 means that the sound goes on, and the button stays queued for the next
        // pass.
        if (sound && Sound_ServicePlayback(sound) == 0) continue;
        // The output failed: the sound has ended already.
        if (sound) TakeSound(b);
        Action_Sound_StopPlayingButton(b, 0);
        acted = true;
        break;
      }
      if (type == kButton_Presentation && OS_Ticks_DeadlinePassed(Action_Data(b)->deadline)) {
        // Removed before acting, because a sequence may queue itself again for its next delay. The
        // deadline has two meanings: for a sequence the next target is due, for other
        // presentations the time is up.
        RemoveFromPendingActionQueue_UTIL(b);
        if (IsSequential(b))
          AdvanceSequentialPresentation(b);
        else
          StopPresenting(b);
        acted = true;
        break;
      }
    }
  }
}

void ActionButton_ProcessPendingPresses() { Action_ProcessPendingActions(); }

// ---------------------------------------------------------------------------------------
// Presentations.

int32_t AdvanceSequentialPresentation(GObj button) {
  // Presses targets one after another until one keeps running, a delay is due or none are left. It
  // is called for the first step by PressPresentation and for later ones from the pending queue.
  Porvane_Assert(IsPresentation(button) && IsSequential(button) && Action_Data(button)->spawnedActions <= 1, 2,
                 "AdvanceSequentialPresentation() needs a sequential presentation with at most one running action.");
  // The sequence's own count. It is held to the end, so the presentation stays active during the
  // pauses between targets.
  if (Action_Data(button)->spawnedActions == 0) ActionButton_SpawnedActionStarted(button);
  int32_t result = 0;
  while (Action_Data(button)->target < TargetCount(button)) {
    // The index moves on before the press. The target may finish within it and call back into
    // ActionButton_SpawnedActionStopped, which reads the index to see whether anything is left.
    const int32_t index = Action_Data(button)->target++;
    const GObj t = GObj_GetParent(button, index);
    if (IsButton(t)) {
      // An error does not end the sequence; the last one that occurred is returned at the end.
      if (const int32_t r = ActionButtonPerformActionByAgent(t, button)) result = r;
    }
    // The target is still running. When it stops, ActionButton_SpawnedActionStopped queues the
    // next step.
    if (Action_Data(button)->spawnedActions > 1) break;
    // Three show buttons with param 20: the first is pressed at once, the second two seconds later
    // and the third after two more. No pause follows the last. With param 0 all three are pressed
    // in one call.
    if (Action_Data(button)->param > 0 && Action_Data(button)->target < TargetCount(button)) {
      if (!ActionButton_IsQueued(button)) QueueButtonForIdleProcessing(button, Action_Data(button)->param);
      break;
    }
  }
  if (Action_Data(button)->target >= TargetCount(button) && Action_Data(button)->spawnedActions == 1)
    StopPresenting(button);
  return result;
}

// Stops the targets that this presentation started, then clears its own state so that it can be
// pressed again. Targets that were started in some other way keep running.
void StopPresenting(GObj button) {
  Porvane_Assert(IsPresentation(button), 2, "StopPresenting() needs a presentation.");
  ActionKindData* d = Action_Data(button);
  const bool sequential = (d->flags & kPresentFlag_Sequential) != 0;
  const uint16_t stopMode = d->flags & kPresentStopMask;
  // Each target that stops reports back to ActionButton_SpawnedActionStopped, which in this mode
  // would call StopPresenting again. The mode is taken out for the time of the loop and put back
  // after it.
  if (!sequential && stopMode == kPresentStop_FirstAction) d->flags &= static_cast<uint16_t>(~kPresentStopMask);
  // An index beyond the end, 4 for three targets, tells ActionButton_SpawnedActionStopped that the
  // sequence is over. Otherwise the first stopped target would cause the next one to be queued.
  if (sequential) d->target = TargetCount(button) + 1;
  // Pressing a running target stops it. The parent is checked at each turn, since stopping one
  // target may already have ended another.
  for (GObj t : Targets(button))
    if (IsButton(t) && Action_Data(t)->parentPresentation == button) ActionButtonPerformActionByAgent(t, button);
  d = Action_Data(button);
  if (!sequential && stopMode == kPresentStop_FirstAction) d->flags |= kPresentStop_FirstAction;
  if (sequential) {
    // If a target was running, its stop has already released the sequence's own count and the
    // count is 0 here. It is still 1 when the sequence was pausing or had pressed its last target.
    if (d->spawnedActions == 1) {
      // The sequence's own count: it is told as if a target stopped, with nothing left.
      ActionButton_SpawnedActionStopped(button);
    }
    Action_Data(button)->target = 0;
  }
  if (ActionButton_IsQueued(button)) RemoveFromPendingActionQueue_UTIL(button);
}

// ---------------------------------------------------------------------------------------
// Sound buttons.

void Action_Sound_StopPlayingButton(GObj button, int stopSound) {
  Porvane_Assert(IsButton(button) && IsHear(TypeOf(button)) && Action_Data(button)->spawnedActions == 1, 2,
                 "Action_Sound_StopPlayingButton() needs a playing sound button.");
  // The entry leaves the table first, so nothing finds the sound once it is being stopped.
  // stopSound is 0 when the playback has already ended by itself.
  SoundState* sound = TakeSound(button);
  if (stopSound && sound) Sound_Stop(sound);
  Action_Data(button)->target = 0;
  if (Action_Data(button)->spawnedActions > 0) ActionButton_SpawnedActionStopped(button);
  // ActionButton_SpawnedActionStopped clears the queue for presentations only, so a sound button
  // has to be removed here.
  if (ActionButton_IsQueued(button)) RemoveFromPendingActionQueue_UTIL(button);
}

void Action_StopAllSoundButtons() {
  if (!gSketch) return;
  // The search starts again at the head after each stop, since stopping changes the queue. It
  // comes to an end because a presentation told of the stop queues its next target but does not
  // press it here.
  for (;;) {
    GObj found = kNullMemRef;
    for (GObj b = gSketch->pendingActions; b && !found; b = Action_Data(b)->nextPending)
      if (IsHear(TypeOf(b))) found = b;
    if (!found) return;
    Action_Sound_StopPlayingButton(found, 1);
  }
}

// ---------------------------------------------------------------------------------------
// Toggling show/hide buttons.

int Action_IsShowHideButton(GObj gobj, int needToggle) {
  // Accepts objects of other kinds and answers 0 for them, as the type is read only after kind and
  // relation match. A nonzero needToggle also asks for the toggle flag.
  const GObjRecord* rec = GObj_Deref(gobj);
  if (rec->relation != ActionButton_C || rec->kind != ActionKind) return 0;
  const ActionKindData* d = Action_Data(gobj);
  if (d->buttonType != kButton_Hide && d->buttonType != kButton_Show) return 0;
  return !needToggle || (d->flags & kButtonFlag_Toggle) ? 1 : 0;
}

// Sets the button to what its next press should do: hide as long as one target is visible, show
// when none is. With three targets of which one is visible, a show button turns into a hide
// button.
void Action_ShowHide_PotentiallyToggleButton(GObj button) {
  Porvane_Assert(Action_IsShowHideButton(button, 1), 2, "Action_ShowHide_PotentiallyToggleButton() needs a toggling button.");
  int32_t visible = 0;
  for (GObj t : Targets(button))
    if (GObj_Deref(t)->hidden == 0) ++visible;
  const bool shows = TypeOf(button) == kButton_Show;
  if ((visible == 0) != shows) Action_ShowHide_SetToggleMode(button, shows ? kButton_Hide : kButton_Show);
}

// Exchanges the word at the start of a label and keeps the rest. If a pair reads "Hide" and
// "Show", then "Hide Circle" becomes "Show Circle". Returns 0 and leaves the output alone when no
// word fits.
int Action_ToggledLabelText(const char16_t* text, int32_t mode, char16_t* out, int32_t capacity) {
  const int32_t length = UTF16char_strlen(text);
  // Five pairs of table entries are tried, 18 and 19 up to 26 and 27, with the hide word on the
  // even number. The first pair that fits wins, and a missing entry ends the search.
  for (int32_t pair = 18; pair < 28; pair += 2) {
    char16_t hideWord[kLabelCapacity] = {}, showWord[kLabelCapacity] = {};
    OS_GetStringAsUTF16(kButtonLabelTable, static_cast<uint16_t>(pair), hideWord, kLabelCapacity);
    OS_GetStringAsUTF16(kButtonLabelTable, static_cast<uint16_t>(pair + 1), showWord, kLabelCapacity);
    if (!hideWord[0] || !showWord[0]) return 0;
    // When the button becomes a show button, its label still begins with the hide word, and the
    // other way round.
    const char16_t* oldWord = mode == kButton_Show ? hideWord : showWord;
    const char16_t* newWord = mode == kButton_Show ? showWord : hideWord;
    const int32_t oldLength = UTF16char_strlen(oldWord);
    if (length < oldLength || std::memcmp(text, oldWord, sizeof(char16_t) * static_cast<size_t>(oldLength)) != 0)
      continue;
    std::u16string changed(newWord);
    changed.append(text + oldLength, text + length);
    if (changed.size() > 255) changed.resize(255);
    UTF16char_strlcpy(out, changed.c_str(), capacity);
    return 1;
  }
  return 0;
}

// Tells which label the button would have in the given mode, without changing the button. A
// userText that is not null is used in place of the button's own label.
void Action_ShowHide_LabelForMode(GObj button, int32_t mode, const char16_t* userText, char16_t* text,
                                  int32_t capacity) {
  if (capacity <= 0) return;
  text[0] = 0;
  const int32_t state = GObj_Deref(button)->label.state;
  if (state == kLabelState_UserAssigned || userText) {
    char16_t own[kLabelCapacity] = {};
    if (!userText) {
      Label_GetLabelString(button, kLabelState_Unassigned, own, kLabelCapacity, 1);
      userText = own;
    }
    // The text stays as it is when the mode is already the button's own or when it starts with
    // none of the known words.
    if (TypeOf(button) == mode || !Action_ToggledLabelText(userText, mode, text, capacity))
      UTF16char_strlcpy(text, userText, capacity);
    return;
  }
  if (TypeOf(button) == mode) {
    Label_GetLabelString(button, kLabelState_ParentalTemp, text, capacity, 1);
    return;
  }
  Action_GetDefaultButtonLabelForType(button, mode, text, capacity, nullptr);
}

void Action_ShowHide_SetToggleMode(GObj button, int32_t mode) {
  if (TypeOf(button) == mode) return;
  // The order matters: default labels are built from the type, so the type changes first, then the
  // label, and the face is measured last from the new text.
  Action_Data(button)->buttonType = mode;
  SetLabelOfToggledButton(button, mode);
  GObj_UpdateTextDimensions(button, 1);
}

GObj ActionButton_ToggleChildShowHideButtons(GObj gobj) {
  WebShortType n = 0;
  Web_GetThreadLength(GObj_Deref(gobj)->children, &n);
  // The children that depend on this object include the buttons that show or hide it. Each
  // toggling one is checked against the visibility of all its targets, not of this object alone.
  for (int32_t i = n - 1; i >= 0; --i) {
    const GObj child = static_cast<GObj>(Web_GetCellFromThread(GObj_Deref(gobj)->children, static_cast<WebShortType>(i)));
    if (child && Action_IsShowHideButton(child, 1)) Action_ShowHide_PotentiallyToggleButton(child);
  }
  return gobj;
}

// ---------------------------------------------------------------------------------------
// Labels.

void Action_GetDefaultButtonLabel(GObj button, char16_t* text, int32_t capacity, int32_t* labelState) {
  Action_GetDefaultButtonLabelForType(button, Action_Data(button)->buttonType, text, capacity, labelState);
}

// Builds the text from a numbered entry of the label table, filled with names, a count or a genus.
// The type is passed separately so that a show/hide button can be asked for the label of its other
// mode.
void Action_GetDefaultButtonLabelForType(GObj button, int32_t type, char16_t* text, int32_t capacity,
                                         int32_t* labelState) {
  if (capacity <= 0) return;
  text[0] = 0;
  // The fixed state is the starting answer. It becomes kLabelState_DefaultParental further down,
  // where the text depends on one target, or on both targets of a move or two-function sound
  // button.
  if (labelState) *labelState = kLabelState_DefaultFixed;
  const ActionKindData* d = Action_Data(button);
  char16_t templ[kLabelCapacity] = {};
  auto entry = [&](int32_t e) { OS_GetStringAsUTF16(kButtonLabelTable, static_cast<uint16_t>(e), templ, kLabelCapacity); };
  auto plain = [&](int32_t e) {
    entry(e);
    UTF16char_strlcpy(text, templ, capacity);
  };
  std::vector<TemplateParameter> params;
  auto fill = [&](int32_t e) {
    entry(e);
    // A template that already fills the buffer is copied without substitution.
    if (UTF16char_strlen(templ) >= capacity - 1) {
      UTF16char_strlcpy(text, templ, capacity);
      return;
    }
    UTF16_SubstituteParametersByArray(templ, text, params.data(), static_cast<int32_t>(params.size()), capacity);
  };
  switch (type) {
    case kButton_Animate:
      plain(2);
      return;
    case kButton_Scroll:
      plain(6);
      return;
    case kButton_LinkToPage: {
      Book* book = gSketch ? gSketch->book : nullptr;
      // A page name is looked up only for a button outside a script object. Without a page or a
      // name, the plain entry 7 is used.
      Sketch* page = book && GObj_Deref(button)->SObjIndex == kNotAScriptObject
                         ? Book_GetSketchByPageID(book, static_cast<int16_t>(d->target), nullptr)
                         : nullptr;
      const char16_t* name = page ? Sketch_GetName(page) : nullptr;
      if (name && name[0]) {
        char16_t shortName[kLabelCapacity] = {};
        UTF16char_strlcpy(shortName, name, kLabelCapacity);
        params.push_back(TemplateParameter{kParam_UTF16String, 0, 0, shortName});
        fill(8);
      } else {
        plain(7);
      }
      return;
    }
    case kButton_LinkToURL: {
      const char16_t* url = d->url ? GMem_Ptr<char16_t>(d->url) : nullptr;
      // The address must fit both the caller's buffer and the limit for one parameter; a longer
      // one gives the plain entry 7 instead of a cut address.
      if (url && url[0] && UTF16char_strlen(url) < capacity - 1 && UTF16char_strlen(url) < kTemplateParamTextLimit) {
        params.push_back(TemplateParameter{kParam_UTF16String, 0, 0, url});
        fill(9);
      } else {
        plain(7);
      }
      return;
    }
    case kButton_Presentation: {
      const int32_t n = TargetCount(button);
      params.push_back(TemplateParameter{kParam_Integer, n, 0, nullptr});
      // Entry 13 serves sequences, 12 a single target and 11 any other number, zero included.
      fill(d->flags & kPresentFlag_Sequential ? 13 : n == 1 ? 12 : 11);
      return;
    }
    default:
      break;
  }
  const int32_t e = type == kButton_Hide ? 0 : type == kButton_Show ? 1 : type == kButton_Move ? 4
                    : type == kButton_HearOne ? 15 : type == kButton_HearTwo ? 16 : -1;
  if (e < 0) {
    GetFlavoredGenusUnicode(GObj_Deref(button)->genus, 0, 0, text, capacity);
    return;
  }
  const std::vector<GObj> targets = Targets(button);
  const int32_t n = static_cast<int32_t>(targets.size());
  static const char16_t kEmpty[] = u"";
  // Two empty names are supplied because some of these entries ask for two parameters.
  if (n == 0) {
    params.push_back(TemplateParameter{kParam_UTF16String, 0, 0, kEmpty});
    params.push_back(TemplateParameter{kParam_UTF16String, 0, 0, kEmpty});
    fill(e);
    return;
  }
  char16_t a[kLabelCapacity] = {}, b[kLabelCapacity] = {};
  if ((type == kButton_Move || type == kButton_HearTwo) && n == 2) {
    if (labelState) *labelState = kLabelState_DefaultParental;
    // A move label names both objects only if both have lasting labels. Otherwise it falls back to
    // entry 4 with the genus of the first.
    if (type == kButton_Move && (GObj_Deref(targets[0])->label.state < kLabelState_DefaultPermanent ||
                                 GObj_Deref(targets[1])->label.state < kLabelState_DefaultPermanent)) {
      params.push_back(TemplateParameter{kParam_GenusName, GObj_Deref(targets[0])->genus, 0, nullptr});
      fill(4);
      return;
    }
    Label_GetLabelString(targets[0], kLabelState_Unassigned, a, kLabelCapacity, 1);
    Label_GetLabelString(targets[1], kLabelState_Unassigned, b, kLabelCapacity, 1);
    params.push_back(TemplateParameter{kParam_UTF16String, 0, 0, a});
    params.push_back(TemplateParameter{kParam_UTF16String, 0, 0, b});
    fill(type == kButton_Move ? 5 : 16);
    return;
  }
  if (n == 1) {
    if (labelState) *labelState = kLabelState_DefaultParental;
    // An object without a lasting name of its own is described by its genus.
    if (GObj_Deref(targets[0])->label.state <= kLabelState_ParentalTemp) {
      params.push_back(TemplateParameter{kParam_GenusName, GObj_Deref(targets[0])->genus, 0, nullptr});
    } else {
      Label_GetName(targets[0], 3, kLabelState_Unassigned, a, kLabelCapacity, 1);
      params.push_back(TemplateParameter{kParam_UTF16String, 0, 0, a});
    }
    params.push_back(TemplateParameter{kParam_UTF16String, 0, 0, kEmpty});  // a second name asked for
    fill(e);
    return;
  }
  int32_t genus = No_Genus;
  // Folds the targets into the genus they have in common, beginning with No_Genus. The 1 in the
  // parameter goes with several objects, as in the animate label of Action_ConstructButton.
  for (GObj t : targets) genus = commonGenus_UTIL(GObj_Deref(t)->genus, genus);
  params.push_back(TemplateParameter{kParam_GenusName, genus, 1, nullptr});
  params.push_back(TemplateParameter{kParam_UTF16String, 0, 0, kEmpty});
  fill(e);
}

int Action_HasUserAssignedLabel(GObj button) {
  return GObj_Deref(button)->label.state == kLabelState_UserAssigned ? 1 : 0;
}

// ---------------------------------------------------------------------------------------
// Command keys.

int Action_IsEligibleCommandKey(char16_t key) {
  // Zero is excluded because it is the stored value for a button without a key.
  return key != 0 && key != u' ' && key != u'!' && key != u'+' && key != u'-';
}

int Action_SetCommandKey(GObj button, char16_t key) {
  // A refused key leaves the button's present key in place.
  if (!Action_IsEligibleCommandKey(key)) return 0;
  Action_Data(button)->commandKey = key;
  return 1;
}

void Action_ClearCommandKey(GObj button) { Action_Data(button)->commandKey = 0; }

char16_t Action_GetCommandKey(GObj button) { return Action_Data(button)->commandKey; }

// ---------------------------------------------------------------------------------------
// Construction.

int32_t Action_GetTargetsCommonGenus(GObj chain) {
  int32_t genus = No_Genus;
  int32_t count = 0;
  for (GObj g = chain; g; g = GObj_Deref(g)->chainLink) {
    genus = commonGenus_UTIL(GObj_Deref(g)->genus, genus);
    ++count;
  }
  // Two numbers per genus, one for a single object and the next for several. Genus 5 gives 8 for
  // one object and 9 for three. An empty chain takes the form for several.
  return 2 * genus - 2 + (count == 1 ? 0 : 1);
}

// Creates a button over the targets, sets its mode, label and size, shows the properties dialog if
// interactive and records the undo step last. Returns null if creation fails, the dialog is
// cancelled or the undo step cannot be added.
GObj Action_ConstructButton(int32_t buttonType, WebThread targets, WebThread data, int interactive, int recordUndo) {
  ActionIntrinsic in{};
  in.buttonType = buttonType;
  INT_Point at{};
  GObject_GetNextDefaultPosition(&at, ActionKind);
  in.x = at.x;
  in.y = at.y;
  WebShortType n = 0;
  Web_GetThreadLength(targets, &n);
  int32_t target = 0;
  switch (buttonType) {
    case kButton_Hide:
    case kButton_Show:
      // Preferences supply the select and fade flags; the toggle flag is set on each new show/hide
      // button.
      in.flags = static_cast<uint16_t>((static_cast<uint16_t>(gPrefs.buttonFlags) & (kButtonFlag_SelectAfterShowing | kButtonFlag_Fade)) |
                                       kButtonFlag_Toggle);
      break;
    case kButton_Move:
      in.flags = 1;
      break;
    case kButton_Presentation: {
      const GObj last = n ? static_cast<GObj>(Web_GetCellFromThread(targets, static_cast<WebShortType>(n - 1))) : 0;
      // A page link is accepted only as the last target of a sequence, so a presentation that ends
      // in one is made sequential. Otherwise param gets 600 tenths of a second, one minute.
      if (IsButton(last) && TypeOf(last) == kButton_LinkToPage) {
        in.flags = kPresentFlag_Sequential;
        in.param = 0;
      } else {
        in.param = 600;
      }
      break;
    }
    case kButton_LinkToPage: {
      Book* book = gSketch ? gSketch->book : nullptr;
      // With no second page there is nothing to link to, so the button becomes an address link
      // instead.
      if (!book || Book_NumSketches(book) <= 1) {
        in.buttonType = kButton_LinkToURL;
      } else {
        // Suggests the first page, or the second if the first is the active one, so the link does
        // not point to its own page.
        Sketch* page = Book_Sketch(book, Book_Sketch(book, 0) == book->activePage ? 1 : 0);
        target = page ? static_cast<uint16_t>(page->header.pageID) : 0;
      }
      break;
    }
    default:
      break;
  }
  uint16_t outFlags = 0;
  const GObj button = GObj_CreateFromRelation(ActionButton_C, &in, targets, data, 1, 0, &outFlags);
  if (!button) return kNullMemRef;
  // The intrinsic data has no place for the target, and a new button starts with 0, so it is
  // written after creation.
  Action_Data(button)->target = target;
  if (Action_IsShowHideButton(button, 1)) Action_ShowHide_PotentiallyToggleButton(button);
  Label_PromoteLabelAtLeast(button, kLabelState_DefaultPermanent);
  if (buttonType == kButton_Animate) {
    int32_t genus = 0, count = 0;
    UIC_GetSelectionPoolCounts(&genus, &count);
    // Names the genus of the current selection, in the form for several objects from two on.
    // Outside this range the default label stays.
    if (genus >= 1 && genus <= 76 && count >= 1) {
      char16_t templ[kLabelCapacity] = {}, label[kLabelCapacity] = {};
      OS_GetStringAsUTF16(kButtonLabelTable, 3, templ, kLabelCapacity);
      const TemplateParameter p{kParam_GenusName, genus, count >= 2 ? 1 : 0, nullptr};
      UTF16_SubstituteParametersByArray(templ, label, &p, 1, kLabelCapacity);
      Label_SetUserLabelString(button, label, 0);
    }
  }
  GObj_UpdateTextDimensions(button, 0);
  if (interactive) {
    // The properties dialog may change the selection; it is put back afterwards.
    std::vector<GObj> kept;
    for (GObj g = gSketch->selectionHead; g && g != kGObjUnlinked; g = GObj_Deref(g)->nextSelected) kept.push_back(g);
    const int32_t confirmed = Dlg_InvokePropertiesDialog(button, Dlg_PropertySheetFromActionButton(button), 1, nullptr);
    Deselect_All();
    // The selection list runs from the newest to the oldest, so selecting from the back restores
    // the old order. Objects no longer listed are left out.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
      if (GObj_IsListed(GObj_Deref(*it))) Select(*it);
    if (!confirmed) {
      GObj_dispose(button, 1, 1);
      return kNullMemRef;
    }
  }
  // Recorded only now, so that a cancelled dialog leaves no step behind and the button is disposed
  // without a trace in the undo list.
  if (recordUndo && !GObj_UndoAddConstructionStep(button, 1, outFlags)) return kNullMemRef;
  if (interactive) {
    Deselect_All();
    Select(button);
  }
  return button;
}

// ---------------------------------------------------------------------------------------
// Page links.

void Action_ConvertPageLinksForArchive(Book* book, Sketch* page, int32_t toArchive) {
  // Page links are stored by position, since flags carry the page's index in an archive. A target
  // on the third page is written as 2, and reading turns 2 into the ID of whatever page is third
  // then.
  for (GObj g = page->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    if (GObj_Deref(g)->kind != ActionKind) continue;
    ActionKindData* button = Action_Data(g);
    if (button->buttonType != kButton_LinkToPage) continue;
    if (toArchive) {
      int32_t index = -1;
      Book_GetSketchByPageID(book, static_cast<int16_t>(button->target), &index);
      // A target that is not found goes out as it is: -2 is stored as 65534 and reads back as -2.
      button->flags = static_cast<uint16_t>(index >= 0 ? index : button->target);
    } else {
      const auto stored = static_cast<int16_t>(button->flags);
      button->target = stored;
      Sketch* target = stored >= 0 && stored < Book_NumSketches(book) ? Book_Sketch(book, stored) : nullptr;
      // A negative value is kept from the line above, and an index past the last page becomes 0.
      if (target) button->target = static_cast<uint16_t>(target->header.pageID);
      else if (stored >= 0) button->target = 0;
    }
  }
}

// ---------------------------------------------------------------------------------------
// Disposal.

void ActionButton_PrepareForDisposal(GObj gobj) {
  // Detaches the button from whatever still refers to it: the queue, the sound table and the
  // targets it started. It must run before ActionKind_preDispose, which expects the button to be
  // out of the queue.
  if (!IsButton(gobj)) return;
  const int32_t type = TypeOf(gobj);
  if (type == kButton_Presentation) {
    if (ActionButton_IsQueued(gobj)) RemoveFromPendingActionQueue_UTIL(gobj);
    // The targets go on running but forget this presentation, so their later stop is not reported
    // to a button that is gone.
    for (GObj t : Targets(gobj))
      if (IsButton(t) && Action_Data(t)->parentPresentation == gobj) Action_Data(t)->parentPresentation = kNullMemRef;
  }
  if (IsHear(type) && ActionButton_IsQueued(gobj)) {
    // The usual stop requires a count of exactly one. With another count, the sound and the queue
    // entry are released directly.
    if (Action_Data(gobj)->spawnedActions == 1) {
      Action_Sound_StopPlayingButton(gobj, 1);
    } else {
      if (SoundState* s = TakeSound(gobj)) Sound_Stop(s);
      RemoveFromPendingActionQueue_UTIL(gobj);
    }
  }
  if (ActionButton_IsQueued(gobj)) RemoveFromPendingActionQueue_UTIL(gobj);
  Action_Data(gobj)->spawnedActions = 0;
}
