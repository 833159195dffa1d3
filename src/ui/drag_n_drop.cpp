/*
 * Tracks a drag over one sketch page and highlights the object that would receive the drop. The
 * session counts as running while the sketch mouse action is drag and drop; gDrag only holds its
 * data. DragNDrop_Commence claims that action, DragNDrop_TrackAt moves the highlight and queues
 * the idler, the idle tick repeats the last position, and DragNDrop_Terminate gives the action
 * back.
 */
#include "ui/drag_n_drop.h"

#include "books/book.h"
#include "books/prefs.h"
#include "gobjdefs/picture_import.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/modal_states.h"
#include "select/gobj_hit.h"
#include "sketch/sketch.h"
#include "sketch/sketch_idle.h"
#include "sketch/sketch_mouse.h"
#include "sketch/sketch_update.h"

namespace {

constexpr uint8_t kAppearance_DropTarget = 0x01;

// One session for the process.
struct DragSession {
  Sketch* target;
  GObj highlighted;
  INT_Point point;
  int wantsTarget;
};
DragSession gDrag{};

bool Dragging() { return SketchGetMouseAction(nullptr, false) == kMouseAction_DragAndDrop; }

// The page its book shows; the sketch itself when it has no book.
Sketch* FrontPageOf(Sketch* sketch) {
  Book* book = sketch ? sketch->book : nullptr;
  return book && book->activePage ? book->activePage : sketch;
}

// The right and bottom edges are outside: with left 0 and right 100, x 0 is in and x 100 is not.
bool Contains(const INT_Rect& r, INT_Point p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The topmost object exactly under the point: the magnetism is set aside for the hit.
GObj ExactHit(INT_Point point) {
  const int32_t magnetism = gPrefs.selectionMagnetism;
  // This is a global preference, so it must be put back right after the hit or the setting stays
  // at zero.
  gPrefs.selectionMagnetism = 0;
  const GObj hit = GObjectHit(point, nullptr, 0, nullptr, nullptr);
  gPrefs.selectionMagnetism = magnetism;
  return hit;
}

}  // namespace

int DragNDrop_Commence(Sketch* sketch) {
  if (!sketch) return 0;
  Porvane_Assert(FrontPageOf(sketch) == sketch, 1, "DragNDrop_Commence() called on a page that is not frontmost.");
  if (FrontPageOf(sketch) != sketch) return 0;
  // Ended before the mouse action is read, so the test below sees the state after playback.
  if (gModalStates & PlayingTool_Modality) Modal_TerminateState(PlayingTool_Modality);
  const int action = SketchGetMouseAction(nullptr, true);
  if (action == kMouseAction_DragAndDrop) {
    Porvane_Assert(0, 1,
                   "DragNDrop_Commence() called twice with no DnD_Terminate()...not good, but assuming dragging is "
                   "still legal");
    DragNDrop_Terminate();
  } else if (action != kMouseAction_None) {
    return 0;
  }
  SketchCurrentSketchMouseAction(kMouseAction_DragAndDrop);
  gDrag = DragSession{sketch, kNullMemRef, INT_Point{0, 0}, 0};
  return 1;
}

int DragNDrop_TrackAt(INT_Point point, int wantsTarget, GObj* outTarget) {
  if (outTarget) *outTarget = kNullMemRef;
  if (!Dragging() || !gDrag.target) return 0;
  Sketch* front = FrontPageOf(gDrag.target);
  if (front != gDrag.target) {
    // The page changed under the drag: it goes on over the page shown now.
    DragNDrop_SetHighlightedGObj(kNullMemRef);
    // Switched only after the highlight is off, because a highlight is cleared in whichever page
    // is the target.
    gDrag.target = front;
  }
  int inPage = 0;
  if (Contains(gDrag.target->header.windowFrame, point)) {
    inPage = 1;
    DragNDrop_SetHighlightedGObj(kNullMemRef);
    if (wantsTarget) {
      GObj found = kNullMemRef;
      {
        ActiveSketch current(gDrag.target);
        GObj object = kNullMemRef, picture = kNullMemRef;
        if (PictureUI_FindPasteTargetPicture(&point, &object, &picture)) {
          // The highlighted object and the returned picture are separate results and may differ.
          DragNDrop_SetHighlightedGObj(object);
          found = picture;
        } else {
          found = ExactHit(point);
          DragNDrop_SetHighlightedGObj(found);
        }
        Sketch_QueueIdler(gDrag.target);
      }
      if (outTarget) *outTarget = found;
    }
  }
  // Stored even for a point outside the page, so the idle tick replays the true last position.
  gDrag.point = point;
  gDrag.wantsTarget = wantsTarget;
  return inPage;
}

int32_t DragNDrop_IdleTick() {
  if (!Dragging()) return 0;
  DragNDrop_TrackAt(gDrag.point, gDrag.wantsTarget, nullptr);
  return gDrag.wantsTarget;
}

void DragNDrop_Terminate() {
  if (!Dragging()) return;
  // Needs the target, so it comes before gDrag is cleared.
  DragNDrop_SetHighlightedGObj(kNullMemRef);
  SketchCurrentSketchMouseAction(kMouseAction_None);
  gDrag = DragSession{};
  SketchMouse_SetCursor(0);
}

Sketch* DragNDrop_GetTargetSketch() { return Dragging() ? gDrag.target : nullptr; }

void DragNDrop_SetHighlightedGObj(GObj gobj) {
  if (gobj == gDrag.highlighted || !gDrag.target) return;
  ActiveSketch current(gDrag.target);
  if (gDrag.highlighted) {
    // Clears just the drop-target bit; the other appearance bits stay.
    GObj_Deref(gDrag.highlighted)->appearance &= static_cast<uint8_t>(~kAppearance_DropTarget);
    Sketch_InvalidateGObj(gDrag.highlighted);
  }
  if (gobj) {
    GObj_Deref(gobj)->appearance |= kAppearance_DropTarget;
    Sketch_InvalidateGObj(gobj);
  }
  gDrag.highlighted = gobj;
  Sketch_QueueIdler(gDrag.target);
}
