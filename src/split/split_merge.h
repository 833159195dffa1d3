// Merging points: a free point into another point (its dependents then hang on the other),
// a free point onto a path, a free picture onto a point, and the merge that ends a
// merge-drag. A merge finds the objects it makes identical, degenerate or reversed, merges or
// deletes them in turn, keeps the object list in dependency order and records one undo step.
//
// Merges from the menu first slide the moving object onto its destination in 25 frames,
// run by a job of their own rather than a blocking loop; the merge itself is performed when
// the slide ends. A key press, a click or a command ends the slide at once.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/geom_types.h"

// Merges the point into the destination point. From the menu (fromDrag 0) the point first
// slides onto the destination and the merge runs when the slide ends (1 means it started);
// from a drag it runs at once. The created intersection (with whether it already existed
// hidden and was only shown) is recorded in the step. 1 on success; on failure nothing has
// changed.
int MergeTwoPoints(GObj point, GObj destination, int fromDrag, GObj createdIntersection = kNullMemRef,
                   int intersectionWasShown = 0);
// Merges a free point onto a path (OnPath_C) or a free picture onto a point
// (PictureCenteredOnOnePoint_C). A location is given by a drag (where it began; no slide);
// none from the menu (which slides first). 1 on success.
int MergePointToPathOrPictureToPoint(GObj moved, GObj destination, int32_t relation, const DPoint* location);
// The merge at the end of a merge-drag: into a point (relation 0), onto a path (OnPath_C),
// or into the intersection of the two destinations made by the relation, created or shown
// when needed. The point is first driven to where the drag began.
int MergeDrag_DoMerge(GObj point, const DPoint* location, GObj destination, GObj secondDestination,
                      int32_t relation);

// Restores dependency order after a re-parenting: with moveSelf the object goes directly
// after its latest parent when one stands at or after it; every descendant that then stands
// before one of its parents follows it. The third argument is not used (the list's order
// keys are always current).
void SplitMerge_MoveChildrenAfterParents(GObj gobj, int32_t moveSelf, int32_t alreadyNumbered);
// Whether the object descends from the possible ancestor (the object itself excluded).
int isDescendant(GObj gobj, GObj possibleAncestor);

// The slide of a menu merge. Whether one is running; ends a running one at once (showing
// its last frame and performing its merge); its frames so far (tests).
int MergeAnimation_IsRunning();
void MergeAnimation_Finish();
int32_t MergeAnimation_FramesShown();
