// The user drag: selected objects dragged with one of the arrow tools translate with the
// mouse, rotate about the marked centre or dilate about it; text-like objects snap
// magnetically to their neighbours, points snap to the grid when the sketch asks for it, a
// free point dragged with the constrain modifier keeps its direction from an anchor point
// at a multiple of 15 degrees, and dragging a tick label of an axis rescales it. The whole
// drag is one undo step, recorded when it starts.
//
// Mouse updates only record the point. The roots move once per idle tick (MoveDragRootsTo,
// called by Motion_advance), each time from their geometry at the press transformed by the
// whole movement since the press, so rounding never accumulates; the objects they affect
// are recomputed afterwards from the scheduler's affect list.
#pragma once

#include <cstdint>

#include "drag/affect_pool.h"
#include "gobjdefs/gobj.h"
#include "porvane/geometry/geom_types.h"
#include "porvane/memory/gmem.h"
#include "undo/undo.h"

struct MergeDragState;

// The one drag of the process; it belongs to the frontmost sketch.
struct UserDrag {
  int32_t active;
  int32_t rootsUnrecorded;  // cleared once the drag's roots are in the undo step
  MemRef geometryCache;     // the drag roots' geometry at the press, in control-list order
  MemRef roots;             // the control list of the affect pool, owned by the drag
  MemRef snapNeighbors;     // objects the dragged one may snap to, ended by 0
  GObj draggedGObj;         // the object under the press (none for arrow-key nudges)
  DPoint origin;
  DPoint mouse;             // the latest mouse point, after axis mapping
  DPoint centre;            // rotate and dilate: the marked centre at the press
  GObj axis;                // the axis being rescaled, or none
  double axisTickValue;
  double axisTickOffset;
  MergeDragState* mergeDrag;
  int32_t arrowMode;        // 0 translate, 1 rotate, 2 dilate
  int32_t constrain;
};
extern UserDrag gDrag;

// Whether a drag is in progress.
inline bool Drag_IsActive() { return gDrag.active != 0; }
// Calls visit(root) for every drag root of the control list, in order.
template <typename F>
void Drag_ForEachRoot(F&& visit) {
  if (!gDrag.roots) return;
  for (const BAP_ControlEntry* e = GMem_Ptr<BAP_ControlEntry>(gDrag.roots); e->object; ++e)
    if (e->flags & kBAP_DragRoot) visit(e->object);
}

// Starts the drag of the control list's roots from the press point (x in the low, y in the
// high 16 bits); the list's ownership passes, whatever the answer. The description names
// the undo step. Non-zero when the drag started.
int32_t Motion_commenceDrag(GObj dragged, GObj mergeCandidate, uint32_t pressPoint, MemRef controlList,
                            const UndoStepSpec* description, GObj axis);
// Records the mouse point (packed like the press point) and the constrain flag; moves nothing.
void Motion_updateDragMouse(const uint32_t* mouse, int32_t constrain);
// Ends the drag; performs a proposed merge.
void Motion_terminateDrag();
// Moves the drag roots to the recorded mouse.
void MoveDragRootsTo();
// Records one undo step of everything in motion that no step holds yet, then marks the
// affect list stale. Debug lock 0 held (the reselect chain runs through chainLink). 0, or
// 100 when memory fails.
int32_t recordMotionUndoStep(const UndoStepSpec* description, GObj reselectChain);
// Fills gDrag.geometryCache with the drag roots' geometry; 0 or 100.
int32_t captureDragRootGeometry(MemRef controlList);

// Magnetic snapping.
// Builds gDrag.snapNeighbors (translate drags of a magnetic object only).
void CalculateSnapNeighbors();
// The neighbour the magnetic object snaps to, or none.
GObj GetSnapNeighbor(GObj gobj);
// The offset that puts the object flush against its neighbour; whether it is not 0, 0.
bool CalcSnapToNeighborOffset(GObj gobj, int32_t* dx, int32_t* dy);
bool IsEverMagneticSnapObj(GObj gobj);
bool IsCurrentlyMagneticSnapObj(GObj gobj);

// Holds every motion that moves a drag root of the control list (and, for a point on a
// path, the roots of its path's affect pool).
void Motion_HoldMotionsOfDragRoots(MemRef controlList);
// Gives the held motions back; each continues from where its root was dropped.
void Motion_ReleaseDragHeldMotions();
