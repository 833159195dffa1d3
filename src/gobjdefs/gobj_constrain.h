// Recomputing objects from their parents.
#pragma once

#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"

// Recomputes one object: counts the change, applies the defined rule (an undefined parent
// under a relation with flag 0x1 leaves the object undefined with its last geometry, and
// its procedure is not called), runs the relation's procedure, places the label again when
// asked, and unites the new bounds into rect when given. Objects of a custom tool's script
// are never computed.
void GObj_constrain(GObj gobj, INT_Rect* rect, int updateLabel);
// The same for a caller that holds the object's record (the walks of a drag frame).
void GObj_constrainRecord(GObj gobj, GObjRecord* rec, INT_Rect* rect, int updateLabel);
// Invalidates the object's area, recomputes it with its label, and invalidates it again.
void GObj_reconstrainAndRedraw(GObj gobj);

// Affected-list entry flags: flag 4 without flag 1 only redraws the object.
constexpr uint16_t kAffected_Recompute = 1;
constexpr uint16_t kAffected_RedrawOnly = 4;

// One entry of an affected list (a block of entries ended by a null object).
struct AffectedEntry {
  GObj gobj;
  uint16_t flags;
  uint16_t unused;
};

// Recomputes and redraws the object and all its descendants, each once, in list order.
void GObj_reconstrainAndRedrawGObjAndDescendents(GObj gobj);
// With chain set, reconstrains and redraws each object of the chain at first (debug lock 0
// held); otherwise each object of the affect list (a null-ended block of objects).
void GObj_ReconstrainAndRedrawList(GObj first, int chain, MemRef affectList);
// With debug lock 0 held: makes the chain at *head (one root, or with singleRoot clear a
// chain of roots) the roots and all their listed descendants, each once, in list order (a
// single root first); returns the number of objects in it.
int32_t GObj_BuildDescendentsArgList(GObj* head, int singleRoot);
// A new null-ended block of the object and its descendants in list order, the caller's; none
// when memory is refused.
MemRef GObj_BuildDescendentsAffectList(GObj gobj);
// After the object got new parents: moves it directly after its last parent when one lies
// after it, and its descendants after their parents.
void GObj_MoveChildAfterAllParents(GObj child);
// Reverses the chain at *head in place (debug lock 0 held).
void GObj_ReverseArgChain(GObj* head);
// Recomputes the entries of an affected list and invalidates what they covered before and
// after; with rect, also the previous call's rectangle, and stores the new one there.
void GObj_RecomputeAffectedList(MemRef list, INT_Rect* rect, int skipOldBounds);

// (object, data) -> non-zero to go on into that object's parents (children).
using TourProc = int (*)(GObj gobj, void* data);
// Depth first: visits the object (with includeSelf) or else each of its parents in parent
// order, and after each visited object, while the callback answers non-zero, its parents,
// last parent first. An object reached along several paths is visited once per path.
void TourAncestors(int includeSelf, GObj gobj, TourProc callback, void* data);
// The same over children: the object's own children in child order, every visited object's
// children last child first.
void TourDescendants(int includeSelf, GObj gobj, TourProc callback, void* data);
