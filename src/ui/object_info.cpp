/*
 * Runs the object information balloons of the active sketch: it builds their text, chooses where
 * they go, tracks the mouse over their links, and fades and disposes of them. A press in
 * ObjectInfoTool_HandleMouse leads through CreateNewBalloonForGObject and CreateNewBalloon to
 * PlaceBalloon, which tries each form at each anchor and keeps the lowest grade. The sketch holds
 * the shared state: a linked list of balloons and the one balloon whose link is captured. Fading
 * and text resizing advance only in ObjectInfo_IdleTick, which the other functions set going by
 * queuing the sketch's idler and setting deadlines. A balloon can change what the sketch shows, so
 * its capture and its described object are put back before it closes or is freed.
 */
#include "ui/object_info.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dialogs/properties_dialog.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "mfs/mfs_context.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_owner_draw.h"
#include "mfs/mfs_stream.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/modal_states.h"
#include "porvane/os/os_front_end.h"
#include "porvane/os/os_strings.h"
#include "sketch/sketch.h"
#include "sketch/sketch_idle.h"
#include "sketch/sketch_update.h"
#include "ui/object_description.h"

int32_t gPrefNewBalloonType = kBalloon_Parents;

namespace {

constexpr int32_t kCursorDefault = 18;
constexpr int32_t kCursorOverObject = 19;
constexpr int32_t kCursorOverBalloon = 20;
constexpr int32_t kCursorOverLink = 21;

// A fade takes this many steps, each after its own deadline: about 3 seconds at the slow rate and
// half a second at the quick one.
constexpr int32_t kFadeSteps = 10;
constexpr int32_t kSlowFadeMs = 300;
constexpr int32_t kQuickFadeMs = 50;
constexpr int32_t kResizeStepMs = 75;
constexpr int32_t kLargestTextSize = 72;
constexpr int32_t kSmallestTextSize = 9;
constexpr int32_t kMaxAnchors = 5;
// One below INT32_MAX, the starting best in PlaceBalloon, so a rectangle outside the window can
// still be taken when nothing better turns up.
constexpr int32_t kOutsideGrade = 2147483646;

// The text size that the next balloon starts with; 0 until the first balloon supplies its default.
// It outlives the balloons and is shared by all sketches.
int32_t gRememberedTextSize = 0;

Sketch* S() { return gSketch; }
// balloons[0] is the head of the list linked through Balloon::next, newest first. balloons[1] is
// the balloon holding the capture, which is also in that list, so disposing of a balloon has to
// clear it there too.
MemRef Head() { return gSketch ? gSketch->balloons[0] : kNullMemRef; }
MemRef Capturing() { return gSketch ? gSketch->balloons[1] : kNullMemRef; }

// A packed mouse position has x in the low 16 bits and y in the high 16. The point (300, 40) is
// 0x0028012C.
INT_Point PointOf(uint32_t mouse) {
  return INT_Point{static_cast<INT_Coord>(mouse & 0xFFFF), static_cast<INT_Coord>(mouse >> 16)};
}
uint32_t MouseOf(INT_Point p) {
  // The casts through uint16_t stop a negative x from spreading its sign bits into y: (-2, 3)
  // packs to 0x0003FFFE.
  return static_cast<uint32_t>(static_cast<uint16_t>(p.x)) | (static_cast<uint32_t>(static_cast<uint16_t>(p.y)) << 16);
}

// An inverted rectangle counts as empty, so two negative sides cannot multiply into a positive
// area.
int32_t Area(const INT_Rect& r) {
  if (r.right < r.left || r.bottom < r.top) return 0;
  return (r.right - r.left) * (r.bottom - r.top);
}
int32_t Overlap(const INT_Rect& a, const INT_Rect& b) {
  INT_Rect x = b;
  return SectRect_UTIL(&a, &x) ? Area(x) : 0;
}

GObj LinkGObj(const HyperMFSLink* link) { return DescriptionLink_GObj(link); }

void InvalidateBalloon(const Balloon* b) { Sketch_InvalidateRect(&b->rect); }

void SetHighlight(GObj g, bool on) {
  if (on)
    GObj_Deref(g)->appearance |= kGObjAppearance_Targeted;
  else
    GObj_Deref(g)->appearance &= static_cast<uint8_t>(~kGObjAppearance_Targeted);
  Sketch_InvalidateGObj(g);
}

// Stacking follows the order of the drawing effect queue, not the balloon list, so taking the
// effect out and queuing it again raises the balloon while its list position stays the same.
void BringToTop(Balloon* b) {
  DrawingEffect_Dequeue(&b->effect);
  DrawingEffect_Queue(&b->effect, b->effect.render, b->effect.sketch);
  InvalidateBalloon(b);
}

// Moves the balloon's capture to the link and state (a link exactly when the state is not 0).
void ChangeBalloonCaptureState(MemRef balloon, HyperMFSLink* link, int32_t state) {
  Porvane_Assert((link != nullptr) == (state != 0), 2,
                 "ChangeBalloonCaptureState() being passed mixed messages about whether iBalloon''s link is captured "
                 "or not.");
  Balloon* b = Balloon_Deref(balloon);
  if (b->capturedLink == link && b->captureState == state) return;
  // Everything the old link did is undone before the new link takes effect. The order matters when
  // both links name the same object: undoing afterwards would drop the new highlight and hide the
  // object again.
  if (b->capturedLink) {
    Porvane_Assert(b->captureState <= 3, 1,
                   "ChangeBalloonCaptureState() doesn't know how to tear-down the old balloon''s unprecedented state");
    HyperMFSLink* old = b->capturedLink;
    if (old->value >= kDescLink_Object && old->value <= kDescLink_HiddenBox) {
      const GObj g = LinkGObj(old);
      SetHighlight(g, false);
      // Visibility is changed only if it differs from what was saved on capture, so an object that
      // was already visible is left alone.
      if (GObj_Deref(g)->hidden != b->savedHidden) GObj_alterVisibility(g, b->savedHidden, 0);
    }
    for (HyperMFSLink* l = b->links; l; l = l->next) HyperMFS_SetLinkMouseStyle(l, 0, &kDescLinkNormalStyle);
  }
  b->capturedLink = link;
  b->captureState = state;
  // State 3, pressed and moved off, keeps the link recorded but shows nothing for it. The drag can
  // then return to state 2 when the mouse comes back over the link.
  if (link && (state == 1 || state == 2)) {
    if (link->value >= kDescLink_Object && link->value <= kDescLink_HiddenBox) {
      const GObj g = LinkGObj(link);
      SetHighlight(g, true);
      // The hidden state has to be saved before the object is shown, since the tear-down above
      // restores from it.
      b->savedHidden = GObj_Deref(g)->hidden;
      if (b->savedHidden) GObj_alterVisibility(g, 0, 0);
      const MemRef other = GetBalloonFromGObject(g);
      // The linked object's own balloon is raised first and this one after it, so the other comes
      // above the rest but stays below the balloon under the mouse.
      if (other && other != balloon && g != b->gobj) BringToTop(Balloon_Deref(other));
    }
    BringToTop(b);
    HyperMFS_SetLinkMouseStyle(link, 1, state == 2 ? &kDescLinkPressedStyle : &kDescLinkNormalStyle);
  }
  MFS_MarkSubtreeMetricsDirty(b->content);
  InvalidateBalloon(b);
}

void StartFading(Balloon* b, bool quick) {
  // A fade already under way is not restarted. CloseBalloon on a half-faded balloon therefore goes
  // on from the current step, and the idle tick switches to quick steps because the type is now
  // closing.
  if (b->fadeCount > 0) return;
  b->fadeCount = kFadeSteps;
  Sketch_QueueIdler(S());
  OS_Ticks_SetDeadline(&b->fadeDeadline, quick ? kQuickFadeMs : kSlowFadeMs);
}

// Cancels a fade and restores full opacity. A closing balloon is excluded because its links and
// its object have already been given up.
void MakeFresh(Balloon* b) {
  if (b->type == kBalloon_Closing) return;
  b->fadeCount = -1;
  b->opacity = 1.0f;
  InvalidateBalloon(b);
}

// fadeCount is -1 for a fresh balloon, 0 for one that has aged once, and positive for the steps
// left while fading. A fresh balloon thus survives one call and starts its slow fade at the
// second. Callers age the balloons before they create or freshen one; the other order would age
// that one too.
void AgeBalloons() {
  for (MemRef m = Head(); m; m = Balloon_Deref(m)->next) {
    Balloon* b = Balloon_Deref(m);
    if (b->fadeCount == 0)
      StartFading(b, false);
    else if (b->fadeCount == -1)
      b->fadeCount = 0;
  }
}

// Gives back what the balloon's capture and links hold.
void ReleaseCaptureAndLinks(MemRef balloon) {
  // The capture is ended while the links still exist, because the tear-down reads the captured
  // link and restyles the whole list. It also marks the content dirty, so this must run before the
  // content is disposed of.
  Balloon* b = Balloon_Deref(balloon);
  if (Capturing() == balloon) {
    ChangeBalloonCaptureState(balloon, nullptr, 0);
    S()->balloons[1] = kNullMemRef;
  } else if (b->capturedLink) {
    ChangeBalloonCaptureState(balloon, nullptr, 0);
  }
  HyperMFS_DisposeLinkList(&Balloon_Deref(balloon)->links);
}

// A hidden object described by a balloon is shown while the balloon lives.
void RestoreDescribedObject(Balloon* b) {
  if (b->gobj && b->gobjHidden && !b->keptShown && GObj_Deref(b->gobj)->hidden != b->gobjHidden)
    GObj_alterVisibility(b->gobj, b->gobjHidden, 0);
}

// Unlinks the balloon and frees everything it owns. Callers walking the list must read next
// beforehand.
void RemoveAndDisposeBalloonFromActiveSketch(MemRef balloon) {
  Porvane_Assert(Head() != kNullMemRef, 2, "RemoveAndDisposeBalloonFromActiveSketch() called when sketch has no balloons!");
  MemRef* link = &S()->balloons[0];
  while (*link && *link != balloon) link = &Balloon_Deref(*link)->next;
  Porvane_Assert(*link != kNullMemRef, 2, "RemoveAndDisposeBalloonFromActiveSketch() can't find iBalloon in sketch!");
  Balloon* b = Balloon_Deref(balloon);
  *link = b->next;
  if (!S()->balloons[0]) gModalStates &= static_cast<uint16_t>(~ShowingBalloons_Modality);
  // The queue was given a pointer to the effect inside this block, so the effect has to leave it
  // before the memory goes.
  if (DrawingEffect_IsQueued(&b->effect)) DrawingEffect_Dequeue(&b->effect);
  InvalidateBalloon(b);
  ReleaseCaptureAndLinks(balloon);
  b = Balloon_Deref(balloon);
  RestoreDescribedObject(b);
  if (b->content) MFS_DisposeSubexpression(b->content);
  // The lock state is stored inside the block being unlocked, so it is copied out first.
  const int32_t lockState = b->lockState;
  GMem_Unlock(balloon, lockState);
  GMem_DisposeHandle(balloon);
}

// Starts a quick fade instead of freeing at once. The balloon stays in the list and is still
// drawn, but its links are gone and its object is cleared. Searches by object pass over it, and
// ObjectInfo_IdleTick disposes of it after the last step.
void CloseBalloon(MemRef balloon) {
  ReleaseCaptureAndLinks(balloon);
  Balloon* b = Balloon_Deref(balloon);
  RestoreDescribedObject(b);
  b->type = kBalloon_Closing;
  b->gobj = kNullMemRef;
  StartFading(b, true);
}

void RenderBalloon(DrawingEffect* effect, const INT_Rect* rect, OS_DrawingWindow* window) {
  // The cast depends on effect being the first member of Balloon.
  auto* b = reinterpret_cast<Balloon*>(effect);
  if (rect && !RectsIntersect_UTIL(rect, &b->rect)) return;
  Porvane_Assert(MFS_Node(b->content)->metricsState == kMFSMetricsClean, 1,
                 "Balloon metrics not clean at draw-time --- pixelEffectiveAscent possibly out of date, as well as "
                 "overall effectRect.");
  const OS_BalloonRendering rendering = {&b->format, b->origin[0], b->origin[1], b->opacity};
  OS_RenderMFSBalloon(window, b->form, b->content, &rendering, &b->rect, b->anchoredStyle, b->tailShown);
}

// words[1] of the format is the text size. Measuring and link hit testing both build their style
// here, so that the link positions match the layout.
MFS_Style BalloonStyle(const OS_BalloonFormat& format) {
  MFS_Style style;
  MFS_Style_SetAllAttributes(&style, 0);
  style.attr[kMFSStyle_Size] = format.words[1];
  return style;
}

void Measure(MemRef content, const OS_BalloonFormat& format, int32_t* w, int32_t* h) {
  const MFS_Style style = BalloonStyle(format);
  const MFSDrawContext context = MFS_MakeDrawContext(nullptr, &style);
  MFS_EnsureMeasured(content, &context);
  const MFSMetrics& m = MFS_Node(content)->metrics;
  *w = m.width + m.overhang;
  *h = m.ascent + m.descent;
}

// The rectangles of the current sketch's view that other windows cover, the first few.
BalloonCovering CollectCoveringWindows() {
  BalloonCovering covering;
  MemRef search = kNullMemRef;
  while (covering.count < kBalloon_MaxCoveringWindows &&
         OS_FindObscuringWindowRect(S()->book, &search, &covering.rects[covering.count]))
    ++covering.count;
  // A search stopped before its end still holds its record.
  if (search) GMem_DisposeHandle(search);
  return covering;
}

// Chooses the balloon's form, anchor and rectangles by their grades.
void PlaceBalloon(Balloon* b, const uint32_t* anchors, int32_t count, const INT_Rect* avoid) {
  int32_t w = 0, h = 0;
  Measure(b->content, b->format, &w, &h);
  const BalloonCovering covering = CollectCoveringWindows();
  int32_t best = INT32_MAX;
  bool found = false;
  // Forms are tried in index order until the system refuses one, each at every anchor. Replacing
  // the best needs a strictly lower grade, so on a tie the earlier form, and within it the earlier
  // anchor, wins.
  for (int32_t form = 0;; ++form) {
    INT_Rect rect, content;
    INT_Point text;
    if (!OS_GetBalloonDimensions(form, w, h, b->anchoredStyle, &rect, &content, &text)) break;
    for (int32_t k = 0; k < count; ++k) {
      const INT_Point a = PointOf(anchors[k]);
      // The dimensions come back relative to an anchor at (0, 0) and are moved to the real one.
      INT_Rect moved = rect;
      OffsetRect_UTIL(&moved, a.x, a.y);
      const int32_t grade = Balloon_GradeRectangle(&moved, avoid, best, &covering);
      if (found && grade >= best) continue;
      found = true;
      best = grade;
      b->form = form;
      b->anchor = anchors[k];
      b->rect = moved;
      b->contentRect = content;
      OffsetRect_UTIL(&b->contentRect, a.x, a.y);
      b->origin[0] = static_cast<INT_Coord>(text.x + a.x);
      // The origin is the baseline, not the top of the text: with the text top at -60, an anchor y
      // of 200 and an ascent of 12, it is 152.
      b->origin[1] = static_cast<INT_Coord>(text.y + a.y + MFS_Node(b->content)->metrics.ascent);
    }
  }
  Porvane_Assert(found, 2, "OS_GetBalloonDimensions() returned false for index#0: must support at least one balloon!");
}

// Lays the balloon out again at its anchor and form after a text-size change.
void Relayout(Balloon* b) {
  // The old rectangle is invalidated here and the new one at the end, because a shrinking balloon
  // would otherwise leave its old edge on the screen.
  InvalidateBalloon(b);
  MFS_MarkSubtreeMetricsDirty(b->content);
  int32_t w = 0, h = 0;
  Measure(b->content, b->format, &w, &h);
  INT_Rect rect, content;
  INT_Point text;
  if (!OS_GetBalloonDimensions(b->form, w, h, b->anchoredStyle, &rect, &content, &text)) return;
  const INT_Point a = PointOf(b->anchor);
  OffsetRect_UTIL(&rect, a.x, a.y);
  OffsetRect_UTIL(&content, a.x, a.y);
  b->rect = rect;
  b->contentRect = content;
  b->origin[0] = static_cast<INT_Coord>(text.x + a.x);
  b->origin[1] = static_cast<INT_Coord>(text.y + a.y + MFS_Node(b->content)->metrics.ascent);
  InvalidateBalloon(b);
}

// Takes over the content and the links whether it succeeds or fails, and clears *links, so the
// caller must not free either afterwards. Returns a null handle if there is no memory.
MemRef CreateNewBalloon(const uint32_t* anchors, int32_t count, int32_t type, int32_t anchoredStyle, MemRef content,
                        HyperMFSLink** links, const INT_Rect* avoid) {
  const MemRef handle = GMem_NewHandle(sizeof(Balloon), kGMemFlag_Clear, "CreateNewBalloon(Balloon)", 0);
  if (!handle) {
    MFS_DisposeSubexpression(content);
    HyperMFS_DisposeLinkList(links);
    return kNullMemRef;
  }
  int32_t lockState = 0;
  // The block stays locked until disposal, since the effect queue holds a pointer into it.
  GMem_Lock(handle, &lockState);
  Balloon* b = Balloon_Deref(handle);
  b->handle = handle;
  b->lockState = lockState;
  b->content = content;
  b->links = *links;
  *links = nullptr;
  b->type = type;
  b->anchoredStyle = anchoredStyle;
  b->tailShown = anchoredStyle;
  b->fadeCount = -1;
  b->opacity = 1.0f;
  OS_BalloonMenu_Init(&b->format);
  // The first balloon's default size becomes the remembered one; later balloons take the
  // remembered size in place of the default.
  if (gRememberedTextSize)
    b->format.words[1] = static_cast<int16_t>(gRememberedTextSize);
  else
    gRememberedTextSize = b->format.words[1];
  PlaceBalloon(b, anchors, count, avoid);
  b->next = S()->balloons[0];
  S()->balloons[0] = handle;
  DrawingEffect_Queue(&b->effect, RenderBalloon, S());
  InvalidateBalloon(b);
  gModalStates |= ShowingBalloons_Modality;
  Porvane_Assert(gSketch == gFrontmostSketch, 1,
                 "AddBalloonToActiveSketch() adding a balloon to a non-frontmost sketch. Modality will be confused!");
  return handle;
}

// Gives the centres of the window's four quarters, the two on the left first. A frame of 400 by
// 200 at (0, 0) gives (100, 50), (100, 150), (300, 50) and (300, 150).
void WindowAnchors(uint32_t* anchors) {
  const INT_Rect& f = S()->header.windowFrame;
  const int32_t w2 = (f.right - f.left) / 2, w4 = w2 / 2, h2 = (f.bottom - f.top) / 2, h4 = h2 / 2;
  const INT_Point p[4] = {{static_cast<INT_Coord>(f.left + w4), static_cast<INT_Coord>(f.top + h4)},
                          {static_cast<INT_Coord>(f.left + w4), static_cast<INT_Coord>(f.top + h4 + h2)},
                          {static_cast<INT_Coord>(f.left + w4 + w2), static_cast<INT_Coord>(f.top + h4)},
                          {static_cast<INT_Coord>(f.left + w4 + w2), static_cast<INT_Coord>(f.top + h4 + h2)}};
  for (int i = 0; i < 4; ++i) anchors[i] = MouseOf(p[i]);
}

// Only the content area reacts to the mouse; the remainder of the balloon, such as its tail, lets
// a press through to the sketch.
bool InContent(const Balloon* b, INT_Point p) { return PtInRect_UTIL(p, &b->contentRect) != 0; }

// The topmost balloon whose content holds the point, and the link under it there.
MemRef FindBalloonAt(INT_Point p, HyperMFSLink** link) {
  *link = nullptr;
  MemRef found = kNullMemRef;
  for (MemRef m = Head(); m; m = Balloon_Deref(m)->next) {
    Balloon* b = Balloon_Deref(m);
    if (!InContent(b, p)) continue;
    // Overlapping balloons are compared by their drawing effects, because list order says nothing
    // about which is on top.
    if (found && DrawingEffects_WhichEffectIsOnTop(&Balloon_Deref(found)->effect, &b->effect) != &b->effect) continue;
    found = m;
  }
  if (found) {
    Balloon* b = Balloon_Deref(found);
    const MFS_Style style = BalloonStyle(b->format);
    MFSDrawContext context = MFS_MakeDrawContext(nullptr, &style);
    MFS_EnsureMeasured(b->content, &context);
    context.penX = b->origin[0];
    context.penY = b->origin[1];
    *link = FindBalloonUnderMouse(b->content, context, p, b->links);
  }
  return found;
}

// For a point the balloon is anchored at the point's own location; for other objects, where the
// mouse is.
uint32_t ObjectAnchor(GObj gobj, uint32_t mouse) {
  if (!GObj_IsPoint(gobj)) return mouse;
  const DPoint& at = Point_Data(gobj)->location;
  return MouseOf(INT_Point{RoundToCoord_UTIL(at.x), RoundToCoord_UTIL(at.y)});
}

void FollowObjectLink(MemRef balloon, HyperMFSLink* link) {
  // The object, the rectangle and the type are copied out now. The loop below may close this very
  // balloon, which frees the link and changes the type.
  const GObj g = LinkGObj(link);
  const INT_Rect avoid = Balloon_Deref(balloon)->rect;
  const int32_t type = Balloon_Deref(balloon)->type;
  uint32_t anchors[kMaxAnchors];
  int32_t count = 0, anchored = 0;
  const GObjRecord* rec = GObj_Deref(g);
  const GObjBalloonPlacerProc placer = GObjKind_Row(rec->kind).balloonPlacer;
  INT_Rect visible = rec->bounds;
  // An object that is defined, at least partly in the window and of a kind with a placer gets
  // anchors on itself and a tail. Otherwise the balloon goes to one of the quarter centres without
  // a tail.
  if (rec->defined && SectRect_UTIL(&S()->header.windowFrame, &visible) && placer) {
    INT_Point at{};
    while (count < kMaxAnchors) {
      // The placer fills in one anchor for each index and returns 0 with its last one, so at least
      // one is used and at most kMaxAnchors.
      const int more = placer(g, count, &at);
      anchors[count++] = MouseOf(at);
      if (!more) break;
    }
    anchored = 1;
    // Balloons that hide most of the object make way.
    for (MemRef m = Head(); m;) {
      const MemRef next = Balloon_Deref(m)->next;
      Balloon* b = Balloon_Deref(m);
      // The share is taken of the visible part of the object: if 100 by 50 pixels of it show, a
      // balloon covering more than 4000 of those 5000 is closed.
      if (b->type != kBalloon_Closing && Area(visible) > 0 &&
          static_cast<double>(Overlap(b->rect, visible)) / Area(visible) > 0.8)
        CloseBalloon(m);
      m = next;
    }
  } else {
    WindowAnchors(anchors);
    count = 4;
  }
  CreateNewBalloonForGObject(anchors, count, g, anchored, type <= kBalloon_Both ? type : kBalloon_Parents, &avoid);
}

void ShowHint(int32_t entry) {
  char16_t markup[1024];
  if (!OS_GetStringAsUTF16(kBalloonTable, static_cast<uint16_t>(entry), markup, 1024)) return;
  MemRef content = kNullMemRef;
  MFS_StreamInOptions options = {nullptr, nullptr, 8, 0, 0};
  // Warnings are accepted. Anything worse drops the hint without a message, along with whatever
  // part of the tree was built.
  if (MFS_StreamIn(&content, markup, &options) > kMFSStream_Warning) {
    if (content) MFS_DisposeSubexpression(content);
    return;
  }
  uint32_t anchors[4];
  WindowAnchors(anchors);
  HyperMFSLink* links = nullptr;
  // Only the first two anchors are offered, so a hint appears in the left half of the window.
  CreateNewBalloon(anchors, 2, kBalloon_Hint, 0, content, &links, nullptr);
}

// Counts presses that hit neither a balloon nor an object while no balloon is up and the sketch
// has visible objects. The hint comes at exactly the third.
int32_t gEmptyClicks = 0;
bool gHintAfterClicks = true;   // the hint about clicking objects
bool gHintEmptySketch = true;   // the hint about making objects first

bool HasVisibleObjects() {
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
    if (!GObj_Deref(g)->hidden) return true;
  return false;
}

// The size is remembered for later balloons at once, but this balloon grows or shrinks in steps in
// the idle tick, the first of them due immediately.
void ChangeTextSize(Balloon* b, int32_t size) {
  gRememberedTextSize = size;
  if (size == b->format.words[1]) return;
  b->pendingSize = size;
  Sketch_QueueIdler(S());
  OS_Ticks_SetDeadline(&b->resizeDeadline, 0);
}

void DoBalloonMenuCommand(MemRef balloon, int32_t item) {
  Balloon* b = Balloon_Deref(balloon);
  const int32_t size = b->format.words[1];
  switch (item) {
    case kBalloonItem_Properties: {
      AgeBalloons();
      int32_t cancelled = 0;
      Dlg_InvokePropertiesDialog(b->gobj, 0, 0, &cancelled);
      return;
    }
    case kBalloonItem_DescribeParents:
    case kBalloonItem_DescribeChildren:
    case kBalloonItem_DescribeBoth: {
      // The three describe items must stay in the same order as the balloon types, since the type
      // is found by subtraction.
      const int32_t type = item - kBalloonItem_DescribeParents;
      if (type == b->type) return;
      // The anchor is copied because creating the new balloon disposes of this one, and b with it.
      const uint32_t anchor = b->anchor;
      CreateNewBalloonForGObject(&anchor, 1, b->gobj, b->tailShown, type, nullptr);
      return;
    }
    case kBalloonItem_LargerText:
      // Each command scales by 1.2 and rounds: 12 becomes 14, and 14 goes back to 12. The results
      // are held between 9 and 72.
      if (size < kLargestTextSize) ChangeTextSize(b, std::min(kLargestTextSize, static_cast<int32_t>(size * 1.2 + 0.5)));
      return;
    case kBalloonItem_SmallerText:
      if (size >= 10) ChangeTextSize(b, std::max(kSmallestTextSize, static_cast<int32_t>(size / 1.2 + 0.5)));
      return;
    case kBalloonItem_Close:
      CloseBalloon(balloon);
      return;
    default:
      Porvane_Assert(0, 1, "DoBalloonContextMenuCommand() doesn't recognize this item");
  }
}

}  // namespace

// Grades a candidate rectangle; lower is better. Penalties are added roughly from the gravest to
// the slightest, and the function returns as soon as the sum reaches best, so a returned value of
// best or more is a partial sum that only says the candidate lost.
int32_t Balloon_GradeRectangle(const INT_Rect* rect, const INT_Rect* avoid, int32_t best,
                               const BalloonCovering* covering) {
  const INT_Rect& frame = S()->header.windowFrame;
  INT_Rect v = frame;
  InsetRectClamped_UTIL(&v, 10, 10);
  if (!RectsIntersect_UTIL(rect, &v)) return kOutsideGrade;
  const int32_t area = std::max(1, Area(*rect));
  int32_t grade = 0;
  // Up to 10 percent costs 20 a point and above that 100 a point, so the cost jumps: 10 percent
  // gives 200, but 11 percent gives 1100.
  const auto share = [](int32_t p) { return static_cast<int32_t>(p * (p > 10 ? 10 : 2) * 10); };
  const int32_t outside = (area - Overlap(*rect, v)) * 100 / area;
  if (outside > 0) grade += share(outside);
  if (grade >= best) return grade;
  for (int32_t i = 0; covering && i < covering->count; ++i) {
    const INT_Rect& covered = covering->rects[i];
    if (RectsIntersect_UTIL(rect, &covered)) grade += share(Overlap(*rect, covered) * 100 / area);
  }
  if (grade >= best) return grade;
  for (MemRef m = Head(); m; m = Balloon_Deref(m)->next) {
    const INT_Rect& other = Balloon_Deref(m)->rect;
    if (!RectsIntersect_UTIL(rect, &other)) continue;
    // The share is of the other balloon's area, so covering a small balloon completely costs the
    // full 100, and covering half of one costs 53.
    const double s = static_cast<double>(Overlap(*rect, other)) / std::max(1, Area(other));
    grade += s < 0.1 ? 4 : static_cast<int32_t>(93 * s) + 7;
  }
  if (grade >= best) return grade;
  if (avoid && RectsIntersect_UTIL(rect, avoid)) {
    const double s = static_cast<double>(Overlap(*rect, *avoid)) / std::max(1, Area(*avoid));
    grade += s > 0.1 ? 200 : 50;
  }
  if (grade >= best) return grade;
  for (GObj g = gSketch->objectListHead; g && grade < best; g = GObj_Deref(g)->nextInSketch) {
    const GObjRecord* rec = GObj_Deref(g);
    if (rec->hidden || !rec->defined || !RectsIntersect_UTIL(rect, &rec->bounds)) continue;
    const double s = static_cast<double>(Overlap(*rect, rec->bounds)) / std::max(1, Area(rec->bounds));
    grade += s > 0.25 ? 50 : 10;
  }
  if (grade >= best) return grade;
  INT_Point c, m;
  Rect_GetCenter(rect, &c);
  Rect_GetCenter(&frame, &m);
  const int32_t d = static_cast<int32_t>(std::hypot(c.x - m.x, c.y - m.y));
  const int32_t half = static_cast<int32_t>(std::hypot(frame.right - frame.left, frame.bottom - frame.top) / 2);
  // A slight push away from the middle of the window, enough to separate otherwise equal places.
  // In a frame of 800 by 600 the half diagonal is 500: a balloon at the centre costs 10, one 250
  // away costs 5.
  if (half > 0 && d < half) grade += static_cast<int32_t>((1.0 - static_cast<double>(d) / half) * 10);
  return grade;
}

int32_t ObjectInfo_RememberedTextSize() { return gRememberedTextSize; }

void ObjectInfo_Debug_ResetHints() {
  gHintAfterClicks = true;
  gHintEmptySketch = true;
  gEmptyClicks = 0;
}

MemRef GetBalloonFromGObject(GObj gobj) {
  for (MemRef m = Head(); m; m = Balloon_Deref(m)->next)
    if (Balloon_Deref(m)->gobj == gobj && Balloon_Deref(m)->type != kBalloon_Closing) return m;
  return kNullMemRef;
}

// Replaces any open balloon of the object with a new one. The text is built first, so if that
// fails the old balloon stays. The old one is removed before placement, so its rectangle does not
// count against the new one.
MemRef CreateNewBalloonForGObject(const uint32_t* anchors, int32_t count, GObj gobj, int32_t anchoredStyle,
                                  int32_t type, const INT_Rect* avoid) {
  Porvane_Assert(type >= kBalloon_Parents && type <= kBalloon_Both, 2,
                 "CreateNewBalloonForGObject() called with an non-GObj balloonType.");
  const int hidden = GObj_Deref(gobj)->hidden != 0;
  HyperMFSLink* links = nullptr;
  MemRef content = type == kBalloon_Parents   ? GetObjectConstructionDescriptionAsMFS(gobj, &links, 1, hidden)
                   : type == kBalloon_Children ? GetPlainObjectDescriptionAsMFS(gobj, &links, hidden)
                                               : GetObjectParentAndChildDescriptionAsMFS(gobj, &links, hidden);
  if (!content) return kNullMemRef;
  while (const MemRef old = GetBalloonFromGObject(gobj)) RemoveAndDisposeBalloonFromActiveSketch(old);
  const MemRef balloon = CreateNewBalloon(anchors, count, type, anchoredStyle, content, &links, avoid);
  if (!balloon) return kNullMemRef;
  Balloon* b = Balloon_Deref(balloon);
  b->gobj = gobj;
  // Read after the old balloon is gone, because its removal may have hidden the object again.
  b->gobjHidden = GObj_Deref(gobj)->hidden;
  b->keptShown = 0;
  b->gobjChangeCount = GObj_Deref(gobj)->changeCount;
  if (b->gobjHidden) GObj_alterVisibility(gobj, 0, 0);
  return balloon;
}

void ObjectInfo_RemoveAllVisibleBalloonsFromActiveSketch(int32_t immediately) {
  if (gSketch) {
    if (immediately) {
      while (Head()) RemoveAndDisposeBalloonFromActiveSketch(Head());
    } else {
      // The balloons remain in the list while they fade, which is why the modality flag is cleared
      // separately below and not left to the removal of the last one.
      for (MemRef m = Head(); m; m = Balloon_Deref(m)->next)
        if (Balloon_Deref(m)->type != kBalloon_Closing) CloseBalloon(m);
    }
  }
  gModalStates &= static_cast<uint16_t>(~ShowingBalloons_Modality);
}

// Advances each balloon's fade, tail and text size by at most one step. Returns nonzero if there
// was fading or resizing to do in this pass, including the pass that removes the last balloon.
int32_t ObjectInfo_IdleTick() {
  if (!gSketch) return 0;
  int32_t more = 0;
  for (MemRef m = Head(); m;) {
    Balloon* b = Balloon_Deref(m);
    // Read before the balloon can be removed below.
    const MemRef next = b->next;
    if (b->fadeCount > 0) {
      more = 1;
      if (OS_Ticks_DeadlinePassed(b->fadeDeadline)) {
        if (--b->fadeCount == 0) {
          RemoveAndDisposeBalloonFromActiveSketch(m);
          m = next;
          continue;
        }
        OS_Ticks_SetDeadline(&b->fadeDeadline, b->type == kBalloon_Closing ? kQuickFadeMs : kSlowFadeMs);
        b->opacity = static_cast<float>(b->fadeCount) / kFadeSteps;
        InvalidateBalloon(b);
      }
    }
    if (b->type <= kBalloon_Both && b->gobj && b->tailShown) {
      const GObjRecord* rec = GObj_Deref(b->gobj);
      // The hit test is repeated only when the object has changed. If the anchor no longer lies on
      // it, or it is hidden or undefined, the tail is dropped, and since this block requires a
      // tail it is not brought back.
      if (rec->changeCount != b->gobjChangeCount) {
        const INT_Point a = PointOf(b->anchor);
        const GObjIsHitProc isHit = GObjKind_Row(rec->kind).isHit;
        if (rec->defined && !rec->hidden && PtInRect_UTIL(a, &rec->bounds) && isHit && isHit(a, b->gobj)) {
          b->gobjChangeCount = rec->changeCount;
        } else {
          b->tailShown = 0;
          InvalidateBalloon(b);
        }
      }
    }
    if (b->pendingSize && OS_Ticks_DeadlinePassed(b->resizeDeadline)) {
      more = 1;
      const int32_t size = b->format.words[1];
      // Each step covers half the remaining distance, and the target is set directly once the half
      // rounds to 0: from 12 to 20 the sizes are 16, 18, 19 and 20. A pendingSize of 0 means no
      // change is under way.
      const int32_t step = (b->pendingSize - size) / 2;
      b->format.words[1] = static_cast<int16_t>(step ? size + step : b->pendingSize);
      Relayout(b);
      if (b->format.words[1] == b->pendingSize)
        b->pendingSize = 0;
      else
        OS_Ticks_SetDeadline(&b->resizeDeadline, kResizeStepMs);
    } else if (b->pendingSize) {
      more = 1;
    }
    m = next;
  }
  return more;
}

// Takes one mouse event of the tool. Each case works out the wanted capture in local variables,
// and the code after the switch applies it; a release clears the capture itself. The cursor is
// optional.
void ObjectInfoTool_HandleMouse(uint32_t mouse, GObj gobj, int32_t mouseState, int32_t* cursor) {
  if (!gSketch) {
    Porvane_Assert(0, 1, "ObjectInfoTool_HandleMouse() being called when no sketch is active.");
    return;
  }
  const INT_Point p = PointOf(mouse);
  int32_t cur = kCursorDefault;
  HyperMFSLink* link = nullptr;
  const MemRef balloon = FindBalloonAt(p, &link);
  MemRef captureBalloon = Capturing();
  HyperMFSLink* captureLink = captureBalloon ? Balloon_Deref(captureBalloon)->capturedLink : nullptr;
  int32_t captureState = captureBalloon ? Balloon_Deref(captureBalloon)->captureState : 0;
  switch (mouseState) {
    case kInfoMouse_Hover:
      captureBalloon = kNullMemRef;
      captureLink = nullptr;
      captureState = 0;
      if (balloon && link) {
        cur = kCursorOverLink;
        captureBalloon = balloon;
        captureLink = link;
        captureState = 1;
      } else if (balloon) {
        cur = kCursorOverBalloon;
      } else if (gobj) {
        cur = kCursorOverObject;
      }
      break;
    case kInfoMouse_Drag:
      if (captureBalloon && captureLink) {
        // A drag never moves the capture to another link. It only switches between pressed over
        // the captured link and pressed off it, and returning to the link makes the release a
        // click again.
        captureState = balloon == captureBalloon && link == captureLink ? 2 : 3;
        cur = kCursorOverLink;
      }
      break;
    case kInfoMouse_Release: {
      // Decided before the capture is cleared: the release must be on the link that was pressed,
      // in the same balloon.
      const bool clicked = balloon && link && balloon == captureBalloon && link == captureLink && captureState == 2;
      // The capture ends before the link acts, so that what it showed is put back first.
      if (captureBalloon) ChangeBalloonCaptureState(captureBalloon, nullptr, 0);
      S()->balloons[1] = kNullMemRef;
      captureBalloon = kNullMemRef;
      captureLink = nullptr;
      captureState = 0;
      if (clicked) {
        Balloon* b = Balloon_Deref(balloon);
        switch (link->value) {
          case kDescLink_Object:
            FollowObjectLink(balloon, link);
            break;
          case kDescLink_OwnName: {
            AgeBalloons();
            int32_t cancelled = 0;
            Dlg_InvokePropertiesDialog(LinkGObj(link), 0, 0, &cancelled);
            break;
          }
          case kDescLink_HiddenBox:
            b->keptShown = !b->keptShown;
            // The box reads "Hidden", so it is unchecked while the object is being kept shown.
            if (link->widget) HyperUI_SetCheckboxState(link->widget, b->keptShown ? 0 : 1);
            GObj_UndoAddVisibilityStep(b->gobj, b->keptShown);
            MFS_MarkSubtreeMetricsDirty(b->content);
            InvalidateBalloon(b);
            break;
          default:
            Porvane_Assert(0, 1, "ObjectInfoTool_HandleMouse() doesn't know how to handle yet.");
        }
      }
      break;
    }
    case kInfoMouse_Press:
    case kInfoMouse_ExtendPress: {
      const bool extend = mouseState == kInfoMouse_ExtendPress;
      if (balloon && link) {
        // Ageing comes before MakeFresh, so the pressed balloon stays fresh while the others move
        // on. An extending press ages none, which lets several balloons stay up together.
        if (!extend) AgeBalloons();
        captureBalloon = balloon;
        captureLink = link;
        captureState = 2;
        cur = kCursorOverLink;
        MakeFresh(Balloon_Deref(balloon));
      } else if (balloon) {
        BringToTop(Balloon_Deref(balloon));
        cur = kCursorOverBalloon;
        MakeFresh(Balloon_Deref(balloon));
      } else if (gobj) {
        cur = kCursorOverObject;
        if (!extend) AgeBalloons();
        const uint32_t anchor = ObjectAnchor(gobj, mouse);
        int32_t type = gPrefNewBalloonType;
        if (type < kBalloon_Parents || type > kBalloon_Both) {
          Porvane_Assert(0, 1, "Preferenced New Balloon Type unknown in objinfo.c");
          type = kBalloon_Parents;
        }
        CreateNewBalloonForGObject(&anchor, 1, gobj, 1, type, nullptr);
        // A user who has pressed an object no longer needs the hint about doing so.
        gHintAfterClicks = false;
      } else if (Head()) {
        AgeBalloons();
      } else if (HasVisibleObjects()) {
        if (++gEmptyClicks == 3 && gHintAfterClicks) {
          gHintAfterClicks = false;
          ShowHint(1);
        }
      } else if (gHintEmptySketch) {
        gHintEmptySketch = false;
        ShowHint(0);
      }
      break;
    }
    default:
      Porvane_Assert(0, 1, "ObjInfo_HandleMouse() doesn't recognize iMouseState.");
      return;
  }
  if (mouseState != kInfoMouse_Release) {
    const MemRef oldBalloon = Capturing();
    if (oldBalloon != captureBalloon ||
        (oldBalloon && (Balloon_Deref(oldBalloon)->capturedLink != captureLink ||
                        Balloon_Deref(oldBalloon)->captureState != captureState))) {
      // The old balloon gives up its capture before the new one takes it, so an object linked from
      // both ends up highlighted and shown.
      if (oldBalloon && oldBalloon != captureBalloon) ChangeBalloonCaptureState(oldBalloon, nullptr, 0);
      if (captureBalloon) ChangeBalloonCaptureState(captureBalloon, captureLink, captureState);
      S()->balloons[1] = captureBalloon;
    }
  }
  if (cursor) *cursor = cur;
}

// Returns true whenever the press landed on a balloon, even if no menu appears, so the caller can
// tell it from a press on the sketch.
bool ObjectInfo_BalloonContextPress(uint32_t mouse, int32_t showMenu) {
  if (!gSketch) return false;
  HyperMFSLink* link = nullptr;
  const MemRef balloon = FindBalloonAt(PointOf(mouse), &link);
  if (!balloon) return false;
  if (!showMenu || Balloon_Deref(balloon)->type > kBalloon_Both) return true;
  MakeFresh(Balloon_Deref(balloon));
  void* menu = OS_BalloonMenu_Create();
  if (!menu) return true;
  // The position in this table is the menu command and the value is the index of its text; -1
  // marks an entry without text, which is not carried out. The positions must match the
  // kBalloonItem values.
  static const int32_t kEntries[10] = {2, -1, 4, 5, 6, -1, 7, 8, -1, 3};
  const int32_t type = Balloon_Deref(balloon)->type;
  int32_t ids[10] = {};
  bool complete = true;
  for (int32_t i = 0; i < 10 && complete; ++i) {
    char16_t text[128] = {};
    if (kEntries[i] >= 0) OS_GetStringAsUTF16(kBalloonTable, static_cast<uint16_t>(kEntries[i]), text, 128);
    const int checked = i == kBalloonItem_DescribeParents + type;
    // If one entry cannot be added the menu is not shown at all, but it is still disposed of
    // below.
    complete = OS_Menu_Append(menu, kEntries[i] < 0 ? 0 : 3, text, checked, 0, i, &ids[i]) != 0;
  }
  int32_t chosen = 0;
  if (complete &&
      OS_BalloonMenu_Track(menu, 10, PointOf(mouse), kBalloonItem_DescribeParents + type,
                           ids[kBalloonItem_DescribeParents + type], &chosen)) {
    for (int32_t i = 0; i < 10; ++i)
      if (ids[i] == chosen && kEntries[i] >= 0) DoBalloonMenuCommand(balloon, i);
  }
  OS_BalloonMenu_Dispose(menu);
  return true;
}
