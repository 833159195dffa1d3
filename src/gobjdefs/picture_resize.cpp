/*
 * Lets a selected picture be resized, turned or dilated by dragging its corner handles.
 * PictureKind_NeedsGestureTracking allocates a state for the handle under the mouse and hands it
 * with resizeTracker to the gesture system, which then sends hover, down, drag and up or cancel.
 * Mouse down records the undo data and the dependent objects; drags change the frame or transform,
 * reconstrain the dependents and write one undo step at the first real change. The state lives
 * until the tracker returns 0 and EndGesture frees it.
 */
#include "gobjdefs/picture_resize.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/status.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/picture_kind.h"
#include "gobjdefs/picture_undo.h"
#include "gobjdefs/point_kind.h"
#include "paths/path_api.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/affine.h"
#include "porvane/geometry/geom_primitives.h"
#include "scripts/arrow_tool.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"
#include "undo/undo.h"

namespace {

constexpr int32_t kCursor_ResizeReady = 16;
constexpr int32_t kCursor_Resizing = 17;
constexpr int32_t kSituation_NoResize = 1;
// resizeTracker treats the first three exactly like mouse down, drag and up; the last leaves the
// gesture as it is.
constexpr int kVerb_Down2 = 5, kVerb_Drag2 = 6, kVerb_Up2 = 7, kVerb_Keep = 4;
constexpr int32_t kHoverReach = 5;
// The job rests at this long period and is called early, after kBlendPassDelay, when a blend needs
// another pass.
constexpr int32_t kJobPeriod = 60000;
constexpr int32_t kBlendPassDelay = 40;
// The change to the image's own proportions is spread over this many passes, with weights 1/3, 2/3
// and 1.
constexpr int32_t kMaxBlendSteps = 3;
constexpr double kDegree = M_PI / 180;
constexpr int32_t kArrowMode_Translate = 0, kArrowMode_Rotate = 1, kArrowMode_Dilate = 2;

// The payload is copied whole into the undo atom, so both sizes must agree.
static_assert(sizeof(PictureResizeMouseTrackingState::payload) == kPictureResizeAtomBytes);

int32_t ResizeJobProc(Job*, int32_t) {
  SketchInvalidateMouseAt();  // the rest of the mouse is a drag evaluation too
  return 1;
}

INT_Point RoundedCorner(GObj picture, int32_t handle) {
  const DPoint c = Picture_Data(picture)->corners[handle];
  return INT_Point{static_cast<INT_Coord>(std::floor(c.x + 0.5)), static_cast<INT_Coord>(std::floor(c.y + 0.5))};
}

bool AnchorPoint(GObj picture, DPoint* at) {
  const GObj parent = GObj_RecordParent(GObj_Deref(picture), 0);
  // Rounded below as the hung picture's constraint does it, so that sizes are measured from the
  // top-left the picture really has.
  if (!parent || GObj_Deref(parent)->kind != PointKind) return false;
  const DPoint p = GObj_RecordData<PointData>(GObj_Deref(parent))->location;
  *at = DPoint{std::floor(p.x + 0.5), std::floor(p.y + 0.5)};
  return true;
}

// The transform that applies first a scale about the pixel point p, then t.
AffineTransform ScaledAbout(const AffineTransform& t, DPoint p, double sx, double sy) {
  AffineTransform out = t;
  // Each call adds a step that applies before the ones already there, so a pixel is moved by -p,
  // scaled, moved back by p and then sent through t. The point p keeps its place in the sketch.
  Affine_PreTranslate(&out, p.x, p.y, &out);
  Affine_Scale(&out, sx, sy, &out);
  Affine_PreTranslate(&out, -p.x, -p.y, &out);
  return out;
}

// The transform that applies t, then a turn by angle about the sketch point a.
AffineTransform TurnedAbout(const AffineTransform& t, DPoint a, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  // The translation is a minus the turned a, which leaves a where it is.
  const AffineTransform turn{c, -s, a.x - c * a.x + s * a.y, s, c, a.y - s * a.x - c * a.y};
  AffineTransform out{};
  Affine_Concatenate(&t, &turn, &out);
  return out;
}

void CornersOf(const AffineTransform& t, const PictureKindData* pic, DPoint out[4]) {
  // Works on a trial transform, leaving the record as it is until the change is accepted.
  const double w = pic->pixelWidth, h = pic->pixelHeight;
  const DPoint grid[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  Affine_Transform(grid, out, 4, &t);
}

double Length(DPoint a, DPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }
double LengthSquared(DPoint a, DPoint b) { return (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y); }

bool NaNWarned(double a, double b, const char* message) {
  // Infinite values count as well, as a division by zero gives them. The caller drops the change
  // when this returns true.
  if (!std::isnan(a) && !std::isnan(b) && std::isfinite(a) && std::isfinite(b)) return false;
  Porvane_Assert(0, 1, message);
  return true;
}

// Whether a changed transform counts: both edges at the dragged corner stay long enough.
bool EdgesLongEnough(const AffineTransform& t, const PictureKindData* pic, int32_t handle) {
  DPoint c[4];
  CornersOf(t, pic, c);
  const double minimum = kPictureMinimumEdge * kPictureMinimumEdge;
  // The neighbours of corner 0 are 3 and 1. Opposite edges of a parallelogram are equal, so these
  // two stand for all four.
  return LengthSquared(c[handle], c[(handle + 3) % 4]) >= minimum &&
         LengthSquared(c[handle], c[(handle + 1) % 4]) >= minimum;
}

bool ResizeHungPicture(GObj picture, DPoint mouse, const PictureResizeMouseTrackingState* state, bool blending,
                       double blend, double aspect) {
  if (!GObj_Deref(picture)->defined) return false;
  DPoint point{};
  if (!AnchorPoint(picture, &point)) return false;
  // The grab offset keeps the corner from jumping to the mouse. With the point at 10, a 200 wide
  // frame and the mouse pressed at 213 the offset is 3; moving to 253 gives a width of 240.
  double w = mouse.x - point.x - state->grab.x;
  double h = mouse.y - point.y - state->grab.y;
  if (blending) {
    // The side that is too short for the proportions is lengthened. With aspect 2, a frame of 100
    // by 80 aims at 160 by 80, and a first pass at weight 1/3 gives 120 by 80.
    const bool tall = w != 0 && h * aspect / w > 1;
    const double tw = tall ? h * aspect : w, th = tall ? h : w / aspect;
    w = std::trunc(blend * tw + 0.5 + (1 - blend) * w);
    h = std::trunc(blend * th + 0.5 + (1 - blend) * h);
  }
  if (!std::isfinite(w) || !std::isfinite(h)) return false;
  // Dragging beyond the point ends at the minimum edge instead of turning the picture over, and
  // the upper limit keeps the value within 16 bits.
  const auto side = [](double v) { return static_cast<int16_t>(std::clamp(v, kPictureMinimumEdge, 30000.0)); };
  PictureKindData* pic = Picture_Data(picture);
  const int16_t fw = side(w), fh = side(h);
  // No change in whole units, so the caller neither reconstrains nor writes an undo step.
  if (fw == pic->frameWidth && fh == pic->frameHeight) return false;
  // Just the frame is set; the transform follows when the constraint runs on the affected list.
  pic->frameWidth = fw;
  pic->frameHeight = fh;
  return true;
}

bool ResizeTransformedPicture(GObj picture, DPoint mouse, uint16_t modifiers, const PictureResizeMouseTrackingState* state,
                              bool blending, double blend, double aspect) {
  const AffineTransform* inverse = PictureGObj_EnsureInverseTransform(picture);
  if (!inverse) return false;
  const AffineTransform inv = *inverse;
  PictureKindData* pic = Picture_Data(picture);
  const int32_t handle = state->handle;
  const bool centred = GObj_Deref(picture)->relation == PictureCenteredOnOnePoint_C;
  const DPoint h = pic->corners[handle];
  const DPoint opposite = pic->corners[(handle + 2) % 4];
  // The point that stays put: the opposite corner of a free picture, or the middle of the diagonal
  // for a centred one, which is its centre.
  const DPoint a = centred ? DPoint{(opposite.x + h.x) / 2, (opposite.y + h.y) / 2} : opposite;
  const AffineTransform current = pic->transform;
  AffineTransform next = current;
  double turn = 0, scaleX = 1, scaleY = 1;

  if (state->arrowMode == kArrowMode_Rotate) {
    double angle = 0;
    if (!ThreePoint_UTIL(&h, &a, &mouse, &angle, nullptr, nullptr, nullptr, nullptr)) return false;
    if (modifiers & kMouseMod_Constrain) {
      const double top = std::atan2(pic->corners[1].y - pic->corners[0].y, pic->corners[1].x - pic->corners[0].x);
      // The direction of the top edge is snapped to steps of 15 degrees, not the turn itself. An
      // edge at 10 degrees turned by 12 would reach 22, which snaps to 15, so the turn becomes 5.
      const double snapped = std::round((top + angle) / (15 * kDegree)) * (15 * kDegree);
      angle = snapped - top;
    }
    if (angle == 0 || !std::isfinite(angle)) return false;
    turn = angle;
    next = TurnedAbout(current, a, angle);
  } else {
    DPoint p[3] = {a, h, mouse};
    // In pixel coordinates the picture is upright however it is turned in the sketch, so each axis
    // gets its factor from a simple quotient. Anchor (0, 0), corner (100, 50) and mouse (150, 50)
    // give 1.5 and 1.
    Affine_Transform(p, p, 3, &inv);
    scaleX = (p[2].x - p[0].x) / (p[1].x - p[0].x);
    scaleY = (p[2].y - p[0].y) / (p[1].y - p[0].y);
    // Dilating takes the mean of both factors, 1.25 in that example, so the shape is kept.
    if (state->arrowMode == kArrowMode_Dilate) scaleX = scaleY = (scaleX + scaleY) / 2;
    if (NaNWarned(scaleX, scaleY,
                  "resizePictureByVertexDragging#1(): caught a NAN. Can you do this in the debugger?"))
      return false;
    next = ScaledAbout(current, p[0], scaleX, scaleY);
    if (blending) {
      DPoint c[4];
      CornersOf(next, pic, c);
      const double l1 = Length(c[0], c[1]), l3 = Length(c[0], c[3]);
      if (l1 != 0 && l3 != 0) {
        // Compares the trial edges with the image's proportions. Edges of 100 and 80 with aspect 2
        // give k = 1.6, so the width is enlarged to 160; below 1 the height is enlarged instead.
        const double k = aspect * l3 / l1;
        const double tx = k > 1 ? scaleX * k : scaleX, ty = k > 1 ? scaleY : scaleY * l1 / (aspect * l3);
        if (NaNWarned(tx, ty, "resizePictureByVertexDragging#2(): caught a NAN. Can you do this in the debugger?"))
          return false;
        scaleX = blend * tx + (1 - blend) * scaleX;
        scaleY = blend * ty + (1 - blend) * scaleY;
        if (NaNWarned(scaleX, scaleY,
                      "resizePictureByVertexDragging#3(): caught a NAN. Can you do this in the debugger?"))
          return false;
        // Built from the current transform again, since the blended factors replace the earlier
        // ones and do not come on top of them.
        next = ScaledAbout(current, p[0], scaleX, scaleY);
      }
    }
  }
  if (Affine_Equal(&next, &current) || !EdgesLongEnough(next, pic, handle)) return false;
  if (centred) {
    // A centred picture is rebuilt from these values by its constraint, so the drag must reach
    // them too or the next constraint would bring back the old shape. A turn adds to the angle,
    // while scaling multiplies the two scales.
    WebCell* cells = PathData_CellsOf(picture, 6);
    if (cells) {
      if (turn != 0) {
        PathData_Put(cells, 2, PathData_Get(cells, 2) + turn);
      } else {
        PathData_Put(cells, 0, PathData_Get(cells, 0) * scaleX);
        PathData_Put(cells, 1, PathData_Get(cells, 1) * scaleY);
      }
    }
  }
  // Called while the bounds are still the old ones, so the area the picture leaves is redrawn.
  Sketch_InvalidateGObj(picture);
  pic->transform = next;
  PictureGObj_UpdateCornersAndBounds(picture);
  if (!GObj_Deref(picture)->defined) {
    Picture_Data(picture)->transform = current;  // outside the sketch: the drag goes no further
    PictureGObj_UpdateCornersAndBounds(picture);
    return false;
  }
  return true;
}

void EndGesture(PictureResizeMouseTrackingState* state) {
  if (state->affected) GMem_DisposeHandle(state->affected);
  // The job is part of the state, so it must leave the queue before the state is freed.
  if (state->job.queued) Job_Dequeue(&state->job);
  const GObj picture = state->picture;
  // Releases the corner, so a new gesture can start on it.
  Picture_Data(picture)->trackedHandles &= ~(1u << state->handle);
  Sketch_InvalidateGObj(picture);
  Porv_free(state);
}

bool BeginDrag(DPoint mouse, PictureResizeMouseTrackingState* state) {
  Porvane_Assert(!state->dragging, 1, "resizeTracker(MOUSE_DOWN) called when we believe we're already dragging!");
  const GObj picture = state->picture;
  if (state->affected) GMem_DisposeHandle(state->affected);
  state->affected = GObj_BuildDescendentsAffectList(picture);
  // Without the list the drag does not start, and the tracker ends the gesture.
  if (!state->affected) return false;
  state->dragging = 1;
  state->stamp = gSketch->topologyCounter;
  state->undoWritten = 0;
  state->steps = 0;
  if (!state->job.queued) Job_QueueFixedPeriod(&state->job, ResizeJobProc, 0, kJobPeriod, "PictureResizingJob");
  state->arrowMode = Tool_GetArrowDragMode();
  // Taken before anything changes; it goes into the undo step once the drag has changed the
  // picture.
  PictureUndo_WriteResizeAtom(state->payload, picture);
  if (GObj_Deref(picture)->relation == PictureHungOnOnePoint_C) {
    // The grab offset is the distance of the mouse from the frame's bottom-right corner, which is
    // where ResizeHungPicture expects it.
    DPoint point{};
    const PictureKindData* pic = Picture_Data(picture);
    if (AnchorPoint(picture, &point))
      state->grab = DPoint{mouse.x - (point.x + pic->frameWidth), mouse.y - (point.y + pic->frameHeight)};
  }
  Status_NotifyChanged(0);
  return true;
}

}  // namespace

int PictureKind_NeedsGestureTracking(GObj picture, int situation, uint32_t* mouse, uint16_t, int, int* oCursor,
                                     Gesture* oGesture) {
  if (situation == kSituation_NoResize) return 0;
  int32_t handle = 0;
  if (!FindMouseHitVertex(picture, MousePoint_Point(*mouse), &handle)) return 0;
  PictureKindData* pic = Picture_Data(picture);
  // A corner already tracked by a gesture gets no second one; trackedHandles has one bit per
  // corner.
  if (pic->trackedHandles & (1u << handle)) return 0;
  auto* state = static_cast<PictureResizeMouseTrackingState*>(
      Porv_malloc(sizeof(PictureResizeMouseTrackingState), "PictureResizeMouseTrackingState"));
  if (!state) return 0;
  // EndGesture relies on the zeros: a gesture that ends while hovering has no list and no queued
  // job.
  std::memset(static_cast<void*>(state), 0, sizeof *state);
  state->picture = picture;
  state->handle = handle;
  *oGesture = Gesture{resizeTracker, state};
  *oCursor = kCursor_ResizeReady;
  Picture_Data(picture)->trackedHandles |= 1u << handle;
  Sketch_InvalidateGObj(picture);
  return 1;
}

// Returns 1 to go on. After 0 the state has been freed and must not be passed in again.
int resizeTracker(uint32_t* mouse, uint16_t modifiers, int verb, void* data, int* oCursor) {
  auto* state = static_cast<PictureResizeMouseTrackingState*>(data);
  const INT_Point point = MousePoint_Point(*mouse);
  const DPoint at{static_cast<double>(point.x), static_cast<double>(point.y)};
  bool keep = true;
  switch (verb) {
    case HOVER_verb: {
      const INT_Point corner = RoundedCorner(state->picture, state->handle);
      keep = std::abs(point.x - corner.x) <= kHoverReach && std::abs(point.y - corner.y) <= kHoverReach;
      break;
    }
    case MOUSE_DOWN_verb:
    case kVerb_Down2:
      keep = BeginDrag(at, state);
      if (keep && oCursor) *oCursor = kCursor_Resizing;
      break;
    case MOUSE_DRAG_verb:
    case kVerb_Drag2:
      // A drag without a successful mouse down has no undo data or list, so it is ignored.
      if (state->dragging) resizePictureByVertexDragging(state->picture, at, modifiers, state);
      break;
    case MOUSE_UP_verb:
    case kVerb_Up2:
      Porvane_Assert(state->dragging != 0, 1, "resizeTracker(MOUSE_UP) called when we believe we're already dragging!");
      [[fallthrough]];
    case CANCEL_verb:
      state->dragging = 0;
      keep = false;
      break;
    case kVerb_Keep:
      break;
    default:
      Porvane_Assert(0, 1, "resizeTracker(): doesn't recognize this verb");
      break;
  }
  // Must stay the last use of the state, as it frees it.
  if (!keep) EndGesture(state);
  return keep ? 1 : 0;
}

void resizePictureByVertexDragging(GObj picture, DPoint mouse, uint16_t modifiers,
                                   PictureResizeMouseTrackingState* state) {
  const PictureKindData* pic = Picture_Data(picture);
  // Width over height of the image itself, so the proportions aimed at do not depend on earlier
  // stretching. Without a height it is 1.
  const double aspect = pic->pixelHeight ? static_cast<double>(pic->pixelWidth) / pic->pixelHeight : 1.0;
  bool anotherPass = false;
  const bool keepAspect = (modifiers & kMouseMod_KeepAspect) != 0;
  if (state->arrowMode == kArrowMode_Translate) {
    // One step per call: up to 3 while the modifier is held, back to 0 after it is let go, so the
    // shape glides between free and proportional.
    if (keepAspect && state->steps < kMaxBlendSteps) {
      ++state->steps;
      anotherPass = state->steps < kMaxBlendSteps;
    } else if (!keepAspect && state->steps > 0) {
      --state->steps;
      anotherPass = state->steps > 0;
    }
  }
  const double blend = static_cast<double>(state->steps) / kMaxBlendSteps;
  const bool blending = state->arrowMode == kArrowMode_Translate && (keepAspect || state->steps > 0);

  bool changed = false;
  switch (GObj_Deref(picture)->relation) {
    case PictureHungOnOnePoint_C:
      changed = ResizeHungPicture(picture, mouse, state, blending, blend, aspect);
      break;
    case Free_C:
    case PictureCenteredOnOnePoint_C:
      changed = ResizeTransformedPicture(picture, mouse, modifiers, state, blending, blend, aspect);
      break;
    default:
      break;
  }
  if (changed) {
    // A new topology count means the list may no longer match the objects, so it is built again.
    if (state->stamp != gSketch->topologyCounter || !state->affected) {
      if (state->affected) GMem_DisposeHandle(state->affected);
      state->affected = GObj_BuildDescendentsAffectList(picture);
      state->stamp = gSketch->topologyCounter;
    }
    if (state->affected)
      GObj_ReconstrainAndRedrawList(kNullMemRef, 0, state->affected);
    else
      GObj_reconstrainAndRedrawGObjAndDescendents(picture);
    // One step for the whole gesture, at its first real change, so a click without movement leaves
    // nothing to undo. If no step can be allocated, the flag stays 0 and the next change tries
    // again.
    if (!state->undoWritten) {
      const UndoStepSpec spec{UndoPictureResizeAtom, kUndoNoGenera, 0, nullptr};
      uint8_t* cursor = nullptr;
      const MemRef step = UndoAllocateStep(&spec, 1, Undo_Checksize(kPictureResizeAtomBytes), &cursor);
      if (step) {
        Undo_WriteAtomHeader(&cursor, UndoPictureResizeAtom, kPictureResizeAtomBytes);
        std::memcpy(cursor, state->payload, kPictureResizeAtomBytes);
        // Registered after the atom is complete.
        UndoRegisterAllocatedStep(step, 0);
        state->undoWritten = 1;
      }
    }
  }
  // The mouse may be resting, so the job is brought forward to deliver the next pass of the blend.
  if (anotherPass && state->job.queued) Job_SetFixedPeriod(&state->job, kBlendPassDelay, kJobPeriod);
}
