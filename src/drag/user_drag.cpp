// The user drag: its start, the recorded mouse, the move of the roots on each tick, magnetic
// snapping, its end, and the undo step of everything in motion.
//
// Invariants:
// - While gDrag.active, gDrag.roots is the control list handed over at the start and
//   gDrag.geometryCache holds the geometry of its drag roots (flag 4) at the press, back to
//   back in list order; every tick reads the cache from its start, so each root is its
//   press geometry transformed by the whole movement since the press.
// - Outside a drag every block of gDrag is none.
// - A frame allocates nothing: the transform parameters live in the control list's entries
//   and the cache is read in place.
#include "drag/user_drag.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "calc/parameter.h"
#include "drag/merge_drag.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/geometry_archive.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/text_baselines.h"
#include "graphing/axis_kind.h"
#include "graphing/coord_sys.h"
#include "porvane/byte_order.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/uicommnd/available_commands.h"
#include "scripts/arrow_tool.h"
#include "select/selection.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"
#include "sketch/sketch_idle.h"
#include "sketch/sketch_update.h"
#include "transfrm/transformers.h"
#include "ui/motion.h"
#include "undo/undo_drag.h"

// Keeps one drag at a time in gDrag and carries it from press to release. The start takes over the
// control list, holds the motions that act on its roots, captures their geometry and records the
// undo step, all before anything moves. Mouse updates only overwrite the recorded point and
// constrain flag, which the next tick turns into transform parameters, passed down the control
// list from controllers to dependants. Snapping then shifts the moved roots as a last correction.
// The end gives the motions back, frees the blocks and leaves a proposed merge for last.
UserDrag gDrag = {};

namespace {

constexpr int16_t kGridSnapTolerance = 100;
constexpr int32_t kSnapReach = 4;    // how far apart two objects still snap, and the largest snap
constexpr int32_t kNoSnapClass = 3;  // placement row of kinds that never snap
constexpr uint32_t kUndoParamRecordEnd = kUndoParamRecordBytes;

// The casts to int16_t keep the sign of each half, so a point left of or above the origin survives
// the packing: 0xFFFB0010 gives x 16 and y -5.
DPoint PressPoint(uint32_t packed) {
  return DPoint{static_cast<double>(static_cast<int16_t>(packed & 0xFFFF)),
                static_cast<double>(static_cast<int16_t>(packed >> 16))};
}

BAP_ControlEntry* Entries(MemRef list) { return GMem_Ptr<BAP_ControlEntry>(list); }

// The reference is cleared as well as freed, so a second call on the same field does nothing.
void FreeIfSet(MemRef* ref) {
  if (*ref) GMem_DisposeHandle(*ref);
  *ref = kNullMemRef;
}

PointMapProc DragTransformer(int32_t mode) {
  switch (mode) {
    case kDragMode_Rotate:
      return Transform_RotatePoints;
    case kDragMode_Dilate:
      return Transform_DilatePoints;
    default:
      return Transform_TranslatePoints;
  }
}

// The drag's own parameters for the recorded mouse.
TransformParams DragParameters() {
  TransformParams p{};
  // Value-initialisation leaves cosine and ratio at 0. Setting both to 1 makes the fields that the
  // current mode does not fill mean no turn and no scaling.
  p.cosine = 1;
  p.ratio = 1;
  if (gDrag.arrowMode == kDragMode_Translate) {
    p.dx = gDrag.mouse.x - gDrag.origin.x;
    p.dy = gDrag.mouse.y - gDrag.origin.y;
    return p;
  }
  const DPoint zero{0, 0};
  // Both vectors are taken from the centre, so the angle or ratio is measured at zero between the
  // press (u) and the mouse (v).
  const DPoint u{gDrag.origin.x - gDrag.centre.x, gDrag.origin.y - gDrag.centre.y};
  const DPoint v{gDrag.mouse.x - gDrag.centre.x, gDrag.mouse.y - gDrag.centre.y};
  if (gDrag.arrowMode == kDragMode_Rotate) {
    double c = 1, s = 0;
    // When no angle can be computed the result is forced back to no rotation, whatever the call
    // left in c and s; the ratio below falls back to 1 in the same way.
    if (!ThreePoint_UTIL(&u, &zero, &v, nullptr, nullptr, &c, &s, nullptr)) {
      c = 1;
      s = 0;
    }
    p.cosine = c;
    p.sine = s;
  } else {
    double ratio = 1;
    if (!ThreePoint_UTIL(&u, &zero, &v, nullptr, &ratio, nullptr, nullptr, nullptr)) ratio = 1;
    p.ratio = ratio;
  }
  p.centreX = gDrag.centre.x;
  p.centreY = gDrag.centre.y;
  return p;
}

// The root is both source and target, so its present geometry is overwritten. A caller that wants
// a transform from the press must restore the press geometry first. A kind without a mapGeometry
// procedure is reported and stays where it is.
void TransformRoot(GObj root, TransformParams* params, PointMapProc map, const char* cannotDrag) {
  const GObjMapGeometryProc transform = GObjKind_Row(GObj_Deref(root)->kind).mapGeometry;
  if (!transform) {
    Porvane_AssertFormatted(0, 1, GObj_Deref(root)->kind, cannotDrag);
    return;
  }
  transform(root, root, params, map);
}

// A free point dragged with the constrain modifier keeps its direction from its anchor at a
// multiple of 15 degrees; an anchor that moves itself gives no fixed direction.
void ConstrainTo15Degrees(GObj root) {
  const GObj anchor = FindShiftConstrainAnchorPoint(root);
  if (!anchor) return;
  const GObjRecord* a = GObj_Deref(anchor);
  if (a->motionState != kMotionStatus_None || !a->defined || !GObj_Deref(root)->defined) return;
  DPoint at = Point_Data(root)->location;
  SnapDirectionTo15Degrees_UTIL(&Point_Data(anchor)->location, &at);
  Point_DriveGeometryTo(root, at.x, at.y, 1, nullptr, 0);
}

int32_t SnapClass(GObj gobj) { return GObjKind_Row(GObj_Deref(gobj)->kind).placementRow; }

// The object's bounds grown by half its class's placement gap (1 pixel for texts, 3 for
// buttons and pictures), rounded toward zero.
INT_Rect SnapBounds(GObj gobj) {
  // The halving is integer division: a gap of 1 gives 0 and leaves a text's bounds as they are, a
  // gap of 3 gives 1, so a picture spanning 10 to 20 becomes 9 to 21.
  const int32_t gap = SnapClass(gobj) == 0 ? 1 : 3;
  INT_Rect r = GObj_Deref(gobj)->bounds;
  InsetRectClamped_UTIL(&r, -(gap / 2), -(gap / 2));
  return r;
}

// Translates every currently magnetic drag root by the snap offset of the dragged object.
void SnapDragRootsToNeighbor() {
  // Rotate and dilate drags stop here too, because CalculateSnapNeighbors builds no neighbour list
  // for them.
  if (!gDrag.snapNeighbors || !gDrag.draggedGObj || !IsCurrentlyMagneticSnapObj(gDrag.draggedGObj)) return;
  int32_t dx = 0, dy = 0;
  // The offset is worked out once, from the object under the press, and applied to all magnetic
  // roots alike, so they keep their places relative to each other.
  if (!CalcSnapToNeighborOffset(gDrag.draggedGObj, &dx, &dy)) return;
  TransformParams t{};
  t.dx = dx;
  t.dy = dy;
  Drag_ForEachRoot([&](GObj root) {
    if (IsCurrentlyMagneticSnapObj(root))
      TransformRoot(root, &t, Transform_TranslatePoints, "Motion: SnapToNeighbor can't drag gobjkind %ld.");
  });
}

void HoldMotionsOfDragRoot(GObj root) {
  for (MotionRef m = gSketch->motion.motionList; m; m = Motion_Deref(m)->next) {
    MotionRecord* rec = Motion_Deref(m);
    // A motion may move several drag roots. Skipping one that is already held means its
    // reconfigure procedure is told of the hold only once.
    if (rec->stopDeferred || rec->heldByDrag) continue;
    bool moves = false;
    // A root that the motion drives only by value does not count, since such a motion does not
    // compete with the drag for the object's position.
    Motion_ForEachRoot(m, [&](GObj r, bool valueRoot) { moves = moves || (r == root && !valueRoot); });
    if (!moves) continue;
    // This flag is the only record of the hold; Motion_ReleaseDragHeldMotions finds the motions to
    // give back by it.
    rec->heldByDrag = 1;
    if (const auto reconfigure = gMotionTypeRows[rec->type].reconfigure) reconfigure(m, 1);
  }
  // A point on a path also moves with its path: what moves the path is held too.
  if (GObj_Deref(root)->relation != OnPath_C) return;
  const GObj path = GObj_GetParent(root, 0);
  if (!path) return;
  MemRef control = kNullMemRef, returned = kNullMemRef;
  // The path's own pool is built as if the path were dragged alone, then sent through the same
  // holding routine, so a path root that itself lies on a path is followed further. If the pool
  // cannot be built, the motions of the path simply stay unheld.
  if (!BuildAffectPool(path, kBAP_SingleRoot, kDragMode_Translate, &control, &returned)) return;
  Motion_HoldMotionsOfDragRoots(control);
  FreeIfSet(&control);
  FreeIfSet(&returned);
}

bool IsSemiFree(GObj gobj) { return (Constraint_Row(GObj_Deref(gobj)->relation).flags & kConstraintFlag_SemiFree) != 0; }

// Statuses whose object handle and geometry go into the undo step. A conflicted root is left out
// because its data thread is saved in an atom of its own.
bool IsRecordedRoot(int32_t status) {
  return status == kMotionStatus_BoxRoot || status == kMotionStatus_PositionRoot || status == kMotionStatus_ValueRoot ||
         status == kMotionStatus_BothRoot;
}

// A kMotionStatus_BothRoot object passes here and in IsRecordedRoot, so it is saved twice: as
// geometry and as a parameter value.
bool IsValueRoot(int32_t status) { return status == kMotionStatus_ValueRoot || status == kMotionStatus_BothRoot; }

bool Reselectable(GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  return rec->defined && !rec->hidden;
}

}  // namespace

int32_t Motion_commenceDrag(GObj dragged, GObj mergeCandidate, uint32_t pressPoint, MemRef controlList,
                            const UndoStepSpec* description, GObj axis) {
  Porvane_Assert(!gDrag.active, 2, "Motion_commenceDrag() called when dragging is already active.");
  Porvane_Assert(gSketchIsFrontmost != 0, 2, "Motion_commenceDrag() called on non-frontmost sketch.");
  Porvane_Assert(gDrag.snapNeighbors == kNullMemRef, 2,
                 "Motion_commenceDrag() started with a non-nill gDrag.snapNeighbors");
  gDrag = UserDrag{};
  // gDrag has just been cleared, so this exit leaves no drag behind and there is nothing to free.
  if (!controlList) return 0;  // the caller could not build the affect pool
  gDrag.draggedGObj = dragged;
  gDrag.axis = axis;
  if (axis) {
    Porvane_Assert(GObj_Deref(axis)->kind == AxisKind, 2, "Motion_commenceDrag() invoked with an illegal iOptionalAxisToRescale");
    const DPoint press = PressPoint(pressPoint);
    double tickValue = 0, tickOffset = 0;
    if (!AxisKind_TickLabelHitMatches(axis, INT_Point{static_cast<INT_Coord>(press.x), static_cast<INT_Coord>(press.y)},
                                      &tickValue, &tickOffset)) {
      Porvane_Assert(0, 1,
                     "Motion_commenceDrag() called on an axis which is claiming it is not hit by dragOrigin---can't "
                     "initialize drag");
      if (controlList) GMem_DisposeHandle(controlList);
      gDrag = UserDrag{};
      return 0;
    }
    gDrag.axisTickValue = tickValue;
    gDrag.axisTickOffset = tickOffset;
    // Rescaling an axis runs as a translate drag whichever arrow tool is chosen;
    // Motion_updateDragMouse turns the mouse travel into the movement needed.
    gDrag.arrowMode = kDragMode_Translate;
  } else {
    gDrag.arrowMode = Tool_GetArrowDragMode();
  }
  if (gDrag.arrowMode == kDragMode_Rotate || gDrag.arrowMode == kDragMode_Dilate) {
    const GObj centre = Role_AutomarkCenter(gDrag.arrowMode);
    if (!centre || !GObj_IsPoint(centre)) {
      if (controlList) GMem_DisposeHandle(controlList);
      gDrag = UserDrag{};
      return 0;
    }
    // The location is copied, so the drag keeps turning or scaling about this spot even if the
    // point moves later.
    gDrag.centre = Point_Data(centre)->location;
  }
  // From here gDrag owns the list. Earlier failures dispose of it on the spot; later ones go
  // through Motion_terminateDrag, which expects active to be set and frees whatever has been built
  // so far.
  gDrag.roots = controlList;
  gDrag.active = 1;
  gDrag.rootsUnrecorded = 1;
  gDrag.constrain = 0;
  // With the mouse equal to the origin, a tick that comes before the first mouse update translates
  // by 0, 0.
  gDrag.origin = gDrag.mouse = PressPoint(pressPoint);

  Motion_MarkAffectListStale();
  Motion_HoldMotionsOfDragRoots(gDrag.roots);
  // The capture must come before the first tick, since each tick starts again from this geometry.
  bool ok = captureDragRootGeometry(gDrag.roots) == 0;
  if (ok) {
    // The lock also covers ChainSelections, because the chain it returns is walked through
    // chainLink inside recordMotionUndoStep.
    Assert_Lock(0, "Motion_commenceDrag()");
    ok = recordMotionUndoStep(description, ChainSelections()) == 0;
    Assert_Unlock(0);
  }
  if (!ok) {
    Motion_terminateDrag();
    return 0;
  }
  CalculateSnapNeighbors();
  gDrag.mergeDrag = MergeDrag_Init(mergeCandidate, &gDrag.origin);
  Sketch_QueueIdler(gSketch);
  return 1;
}

// Measures and then writes, with the same flag test in both walks, so that the block has exactly
// the size needed. Nothing in the block says which root a piece belongs to; only the order of the
// control list does.
int32_t captureDragRootGeometry(MemRef controlList) {
  Porvane_Assert(gSketchIsFrontmost != 0, 2, "captureDragRootGeometry() called on non-frontmost sketch.");
  int32_t total = 0;
  for (const BAP_ControlEntry* e = Entries(controlList); e->object; ++e)
    if (e->flags & kBAP_DragRoot) total += GObj_GetGeometryArchiveSize(e->object);
  Porvane_Assert(total > 0, 2, "captureDragRootGeometry() didn't find any geometry to capture!");
  // A list without drag roots is answered like a failed allocation, which makes the start of the
  // drag fail.
  if (total <= 0) return kMotionErr_Memory;
  const MemRef cache = GMem_NewHandle(static_cast<uint32_t>(total), 0, "captureDragRootGeometry()", 0);
  if (!cache) return kMotionErr_Memory;
  uint8_t* cursor = GMem_Ptr<uint8_t>(cache);
  for (const BAP_ControlEntry* e = Entries(controlList); e->object; ++e)
    if (e->flags & kBAP_DragRoot) GObj_WriteGeometryArchive(e->object, &cursor);
  gDrag.geometryCache = cache;
  return 0;
}

void Motion_updateDragMouse(const uint32_t* mouse, int32_t constrain) {
  Porvane_Assert(gDrag.active && gSketchIsFrontmost, 2, "Motion_updateDragMouse() called when dragging is not active.");
  DPoint at = PressPoint(*mouse);
  if (const GObj axis = gDrag.axis; axis && GObj_Deref(axis)->defined) {
    AxisKind_InvalidateTickLabelCache(axis);
    // The pressed tick label follows the mouse along the axis: the unit point moves by the
    // mouse's travel over the label's value, so that label's value stays under the mouse.
    const AxisData* a = Axis_Data(axis);
    const double scale = a->tickCache.factor;  // 1, or pi with trigonometric units
    // A label of value 0 stays at the axis origin at any scale and would divide by zero, so the
    // mouse point is then used unmapped.
    if (gDrag.axisTickValue != 0 && scale > 0 && std::isfinite(scale)) {
      // With an axis origin at x 100, an axisTickOffset of 80, a label value of 2, a scale of 1
      // and a press at x 180, a mouse at 200 has travelled 20. The stored point is 180 + 20 / 2 =
      // 190, so DragParameters yields a dx of 10.
      if (a->horizontal)
        at.x = gDrag.origin.x + ((at.x - (a->origin.x + gDrag.axisTickOffset)) / gDrag.axisTickValue) / scale;
      else
        at.y = gDrag.origin.y + (((a->origin.y + gDrag.axisTickOffset) - at.y) / gDrag.axisTickValue) / scale;
    }
  }
  gDrag.mouse = at;
  // Constraining gives up a merge that is being proposed. The pointer is cleared so that
  // Motion_terminateDrag does not end the same state twice, and releasing the modifier does not
  // bring the merge back.
  if (constrain && gDrag.mergeDrag && MergeDrag_IsProposing(gDrag.mergeDrag)) {
    MergeDrag_Terminate(gDrag.mergeDrag, 1);
    gDrag.mergeDrag = nullptr;
  }
  gDrag.constrain = constrain;
}

void MoveDragRootsTo() {
  Porvane_Assert(gSketchIsFrontmost != 0, 2, "MoveDragRootsTo() called on non-frontmost sketch.");
  MergeDrag_Update(gDrag.mergeDrag, &gDrag.mouse);
  TransformParams drag = DragParameters();
  const PointMapProc transformer = DragTransformer(gDrag.arrowMode);
  // Grid snapping is off while an axis is rescaled, so the scale can change smoothly.
  const bool snapToGrid = gSketch->header.snapToGrid != 0 && !gDrag.axis;
  uint8_t* cache = gDrag.geometryCache ? GMem_Ptr<uint8_t>(gDrag.geometryCache) : nullptr;
  BAP_ControlEntry* entries = Entries(gDrag.roots);
  for (BAP_ControlEntry* e = entries; e->object; ++e) {
    TransformParams* params = &e->work;
    // Controllers and entries without a controller take the drag's own parameters; the others
    // derive theirs from their controller.
    if (e->flags & kBAP_Controller || e->controllerIndex < 0) {
      *params = drag;
    } else {
      // The controller's parameters are read as left by this same walk, so a controller has to
      // stand before its dependants in the list. Otherwise they would get the values of the
      // previous tick.
      const BAP_ControlEntry& controller = entries[e->controllerIndex];
      // Copied first, so the mapping below changes this entry's parameters and leaves the
      // controller's alone.
      e->work = controller.work;
      if (e->mapped)
        Transform_MapPointForDrag(gDrag.arrowMode, controller.object, GObj_Deref(controller.object)->parents, params);
    }
    // Entries that are not drag roots move nothing, but their parameters had to be set first
    // because a later entry may name them as controller.
    if (!(e->flags & kBAP_DragRoot)) continue;
    const GObj root = e->object;
    Sketch_InvalidateGObj(root);
    // Puts the press geometry back and advances the cursor. It has to run for each drag root, in
    // order: skipping one would hand its geometry to the next.
    GObj_ReadGeometryArchive(root, &cache, "MoveDragRootsTo found an unimplemented geomArchiveUtil.");
    TransformRoot(root, params, transformer, "Motion: MoveDragRoots can't drag gobjkind %ld.");
    GObjRecord* rec = GObj_Deref(root);
    // The grid comes first and the 15 degree rule second, so when both apply the direction wins
    // and the point may end up off the grid.
    if (snapToGrid && GObj_IsPoint(root)) SnapPointToGrid_UTIL(root, kGridSnapTolerance);
    if (gDrag.constrain && GObj_IsPoint(root) && rec->relation == Free_C) ConstrainTo15Degrees(root);
    // The drag motion compares a path's changeCount with the one it noted, to learn that points on
    // that path must be placed again.
    ++GObj_Deref(root)->changeCount;
  }
  // Snapping needs all roots in their new places. Its offset does not build up, because the next
  // tick starts again from the cache.
  SnapDragRootsToNeighbor();
}

void Motion_terminateDrag() {
  Porvane_Assert(gDrag.active != 0, 2, "Motion_terminateDrag() called when dragging is not active.");
  Porvane_Assert(gSketchIsFrontmost != 0, 2, "Motion_terminateDrag() called on non-frontmost sketch.");
  Motion_ReleaseDragHeldMotions();
  gDrag.active = 0;
  Motion_MarkAffectListStale();
  if (gSketchIsFrontmost) UIC_MarkFamiliesStale(kUICFamilies_Motion);
  FreeIfSet(&gDrag.geometryCache);
  FreeIfSet(&gDrag.snapNeighbors);
  FreeIfSet(&gDrag.roots);
  // The merge runs last, with the drag inactive and its blocks freed. The pointer is taken out of
  // gDrag beforehand, so nothing called from the merge finds it there.
  MergeDragState* merge = gDrag.mergeDrag;
  gDrag.mergeDrag = nullptr;
  MergeDrag_Terminate(merge, 0);
}

void Motion_HoldMotionsOfDragRoots(MemRef controlList) {
  if (!controlList) return;
  // The list is read by index: holding a path's roots builds other blocks meanwhile.
  for (int32_t i = 0;; ++i) {
    // The entry is copied out, so no pointer into the block is kept across the call.
    const BAP_ControlEntry e = Entries(controlList)[i];
    if (!e.object) break;
    if (e.flags & kBAP_DragRoot) HoldMotionsOfDragRoot(e.object);
  }
}

void Motion_ReleaseDragHeldMotions() {
  for (MotionRef m = gSketch->motion.motionList; m; m = Motion_Deref(m)->next) {
    MotionRecord* rec = Motion_Deref(m);
    // Motions held only because they move the path of a dragged point carry the same flag and are
    // released here too.
    if (!rec->heldByDrag || rec->stopDeferred) continue;
    rec->heldByDrag = 0;
    if (const auto reconfigure = gMotionTypeRows[rec->type].reconfigure) reconfigure(m, 0);
  }
}

// --- Magnetic snapping.

bool IsEverMagneticSnapObj(GObj gobj) { return SnapClass(gobj) != kNoSnapClass; }

bool IsCurrentlyMagneticSnapObj(GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  return IsEverMagneticSnapObj(gobj) && rec->defined && !rec->hidden;
}

void CalculateSnapNeighbors() {
  if (gDrag.arrowMode != kDragMode_Translate || !gDrag.draggedGObj || !IsCurrentlyMagneticSnapObj(gDrag.draggedGObj))
    return;
  Assert_Lock(0, "CalculateSnapNeighbors()");
  // Candidates are told apart by motionState, so a stale affect list is rebuilt first. Without
  // that, an object travelling with the drag could be taken for a neighbour.
  Motion_RebuildAffectListIfStale();
  Assert_Unlock(0);
  const auto candidate = [](GObj g) {
    const GObjRecord* rec = GObj_Deref(g);
    return rec->motionState == kMotionStatus_None && IsEverMagneticSnapObj(g) && !rec->hidden;
  };
  uint32_t count = 0;
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) count += candidate(g) ? 1 : 0;
  // One slot more than the count holds the ending null. With no candidates the block still exists
  // and holds just that.
  const MemRef block = GMem_NewHandle((count + 1) * sizeof(GObj), 0, "Motion_commenceDrag", 0);
  if (!block) return;  // the drag goes on without snapping
  GObj* out = GMem_Ptr<GObj>(block);
  // Filled from the tail of the sketch's list. The order matters to GetSnapNeighbor, which settles
  // equal scores in favour of the earlier entry.
  for (GObj g = gSketch->objectListTail; g; g = GObj_Deref(g)->prevInSketch)
    if (candidate(g)) *out++ = g;
  *out = kNullMemRef;
  gDrag.snapNeighbors = block;
}

GObj GetSnapNeighbor(GObj gobj) {
  Porvane_Assert(IsCurrentlyMagneticSnapObj(gobj), 2, "GetSnapNeighbor() called without a snappable GObj");
  if (!gDrag.snapNeighbors) return kNullMemRef;
  INT_Rect reach = SnapBounds(gobj);
  // The search area extends a further 4 pixels on each side, so an object that does not touch yet
  // can still be found.
  InsetRectClamped_UTIL(&reach, -kSnapReach, -kSnapReach);
  GObj best = kNullMemRef;
  int32_t bestScore = -1;
  for (const GObj* n = GMem_Ptr<GObj>(gDrag.snapNeighbors); *n; ++n) {
    const GObjRecord* rec = GObj_Deref(*n);
    // Checked again on each call, since an object may become undefined or hidden after the list
    // was built.
    if (!rec->defined || rec->hidden) continue;
    INT_Rect overlap = SnapBounds(*n);
    // On success overlap is reduced to the common part of both rectangles, which is what gets
    // scored below.
    if (!SectRect_UTIL(&reach, &overlap)) continue;
    const int32_t width = overlap.right - overlap.left, height = overlap.bottom - overlap.top;
    // The longer side of the overlap counts, not its area: a strip of 30 by 2 beats a square of 10
    // by 10, which favours the neighbour sharing the longest edge.
    const int32_t score = width > height ? width : height;
    // Starting from -1 lets an overlap of size 0 still win when there is no better one.
    if (score > bestScore) {
      bestScore = score;
      best = *n;
    }
  }
  return best;
}

bool CalcSnapToNeighborOffset(GObj gobj, int32_t* outDx, int32_t* outDy) {
  int32_t dx = 0, dy = 0;
  *outDx = *outDy = 0;
  const GObj neighbor = GetSnapNeighbor(gobj);
  if (!neighbor) return false;
  const INT_Rect b = GObj_Deref(neighbor)->bounds;
  const INT_Rect d = SnapBounds(gobj);
  // How deep the object may overlap an edge and still be pushed out past it. Capping it at half
  // the neighbour's size keeps the zones of opposite edges from running into each other on a small
  // object.
  const int32_t h = std::min((b.bottom - b.top) / 2, kSnapReach);
  const int32_t w = std::min((b.right - b.left) / 2, kSnapReach);
  bool aboveOrBelow = true;
  // With the neighbour's bottom at 50 and h at 4, a top of 47 or more counts as below. A top of 48
  // gives a dy of 51 - 48 = 3, which leaves the object starting just past that edge.
  if (d.top >= b.bottom + 1 - h)
    dy = b.bottom + 1 - d.top;
  else if (d.bottom <= b.top + h)
    dy = b.top - d.bottom - 1;
  else
    aboveOrBelow = false;
  bool beside = true;
  if (d.right + 1 <= b.left + w)
    dx = b.left - d.right - 1;
  else if (d.left + w >= b.right + 1)
    dx = b.right + 1 - d.left;
  else
    beside = false;
  if (beside) {
    // Side by side, the tops or the bottoms are lined up, whichever needs the smaller shift. At a
    // corner, where the object is also above or below, this replaces the dy found earlier.
    dy = b.top - d.top;
    if (std::abs(b.bottom - d.bottom) < std::abs(dy)) dy = b.bottom - d.bottom;
    if (GObj_Deref(gobj)->genus == Text_Genus && GObj_Deref(neighbor)->genus == Text_Genus) {
      INT_Coord neighborBaseline = 0, ownBaseline = 0;
      GetTextGObjBaselines(neighbor, gobj, &neighborBaseline, &ownBaseline);
      const int32_t baseline = neighborBaseline - ownBaseline;
      // For two texts the baselines win only when lining them up takes a smaller shift than the
      // edges do.
      if (std::abs(baseline) < std::abs(dy)) dy = baseline;
    }
  }
  if (aboveOrBelow) {
    // Left edges are tried before right ones. If neither pair is within w, dx keeps the value it
    // already had.
    if (std::abs(b.left - d.left) <= w)
      dx = b.left - d.left;
    else if (std::abs(b.right - d.right) <= w)
      dx = b.right - d.right;
  }
  // Each direction is dropped on its own, so 3, 9 becomes 3, 0. An object lying deep over its
  // neighbour is neither beside nor above or below it, keeps 0, 0 and does not snap.
  if (std::abs(dx) > kSnapReach) dx = 0;
  if (std::abs(dy) > kSnapReach) dy = 0;
  *outDx = dx;
  *outDy = dy;
  return dx != 0 || dy != 0;
}

// --- The undo step of everything in motion.

int32_t recordMotionUndoStep(const UndoStepSpec* description, GObj reselectChain) {
  Assert_Locked(0);
  RecordedRoots marked;
  // Having nothing new to record counts as success, so a drag still starts. The marks are taken
  // back on this exit as on the others.
  if (!Motion_MarkRecordedRoots(&marked)) {
    Motion_UnmarkRecordedRoots(marked);
    return 0;
  }
  uint32_t rootBytes = 0, geometryBytes = 0, conflictedBytes = 0, valueRecords = 0, reselectCount = 0;
  int32_t conflictedAtoms = 0;
  const std::vector<GObj>& roots = marked.roots;
  // The first walk only adds up sizes, as the step is allocated in one piece. The writing walks
  // repeat the same tests on motionState, which therefore must not change in between.
  for (const GObj g : roots) {
    const int32_t status = GObj_Deref(g)->motionState;
    if (status == kMotionStatus_ConflictedRoot) {
      WebShortType cells = 0;
      Web_GetThreadLength(GObj_Deref(g)->data, &cells);
      // One word for the object and one for each cell of its thread: 3 cells take 16 bytes.
      conflictedBytes += 4 + 4u * cells;
      ++conflictedAtoms;
    } else if (IsRecordedRoot(status)) {
      rootBytes += 4;
      geometryBytes += static_cast<uint32_t>(GObj_GetGeometryArchiveSize(g));
      if (IsValueRoot(status)) ++valueRecords;
    }
  }
  for (GObj g = reselectChain; g; g = GObj_Deref(g)->chainLink) reselectCount += Reselectable(g) ? 1 : 0;
  Porvane_Assert(rootBytes + geometryBytes + conflictedBytes > 0, 2,
                 "recordMotionUndoStep() called when no roots are in motion!");
  // The extra record is the all-zero one that ends the atom, so two values take three records.
  const uint32_t valueBytes = valueRecords ? (valueRecords + 1) * kUndoParamRecordBytes : 0;
  // The 2 stands for the roots and geometry atoms, which are written even when empty. One
  // conflicted root together with values and a reselect chain makes 1 + 2 + 1 + 1 = 5.
  const int32_t atomCount = conflictedAtoms + 2 + (valueRecords ? 1 : 0) + (reselectCount ? 1 : 0);
  const uint32_t dataBytes = Undo_Checksize(rootBytes) + Undo_Checksize(geometryBytes) + conflictedBytes +
                             Undo_Checksize(valueBytes) + Undo_Checksize(4 * reselectCount);
  uint8_t* cursor = nullptr;
  const MemRef step = UndoAllocateStep(description, atomCount, dataBytes, &cursor);
  if (!step) {
    Motion_UnmarkRecordedRoots(marked);
    return kMotionErr_Memory;
  }
  // The roots and their geometry are written in one walk, the two atoms side by side.
  Undo_WriteAtomHeader(&cursor, UndoDragRootsAtom, rootBytes);
  // rootCursor stays in the roots atom while cursor jumps past it to the geometry. Each pass of
  // the loop advances both, so the nth object belongs to the nth piece of geometry.
  uint8_t* rootCursor = cursor;
  cursor += rootBytes;
  Undo_WriteAtomHeader(&cursor, UndoDragGeometryCacheAtom, geometryBytes);
  for (const GObj g : roots) {
    if (!IsRecordedRoot(GObj_Deref(g)->motionState)) continue;
    Undo_WriteGObj(&rootCursor, g);
    GObj_WriteGeometryArchive(g, &cursor);
  }
  for (const GObj g : roots) {
    if (!conflictedAtoms) break;
    if (GObj_Deref(g)->motionState != kMotionStatus_ConflictedRoot) continue;
    Porvane_Assert(IsSemiFree(g), 2, "recordMotionUndoStep() sent a non-semiFreePoint as a conflicted root!");
    WebShortType cells = 0;
    const WebCell* data = Web_GetThreadCellsAndLength(GObj_Deref(g)->data, &cells);
    Undo_WriteAtomHeader(&cursor, UndoConflictedRootDataCacheAtom, 4 + 4u * cells);
    Undo_WriteGObj(&cursor, g);
    for (WebShortType i = 0; i < cells; ++i) {
      Undo_PutWord(cursor, data[i]);
      cursor += 4;
    }
  }
  if (valueRecords) {
    Undo_WriteAtomHeader(&cursor, UndoParameterValueMotionsAtom, valueBytes);
    for (const GObj g : roots) {
      if (!IsValueRoot(GObj_Deref(g)->motionState)) continue;
      // Cleared first, because the object and the value at offset 8 do not fill the whole record
      // by themselves.
      std::memset(cursor, 0, kUndoParamRecordBytes);
      Undo_PutWord(cursor, g);
      LE_PutDouble(cursor + 8, Param_GetValue(g));
      cursor += kUndoParamRecordBytes;
    }
    std::memset(cursor, 0, kUndoParamRecordEnd);
    cursor += kUndoParamRecordEnd;
  }
  if (reselectCount) {
    Undo_WriteAtomHeader(&cursor, UndoReselectAtom, 4 * reselectCount);
    for (GObj g = reselectChain; g; g = GObj_Deref(g)->chainLink)
      if (Reselectable(g)) Undo_WriteGObj(&cursor, g);
  }
  // Comes after the last walk, since roots refers to the vector inside marked and the walks depend
  // on the marked states.
  Motion_UnmarkRecordedRoots(marked);
  UndoRegisterAllocatedStep(step, 0);
  Motion_MarkAffectListStale();
  return 0;
}
