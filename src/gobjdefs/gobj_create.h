// Making and unmaking objects: allocation, the one creation routine GObj_Create and its
// wrappers, attaching an object to its parents, the sketch's object list, disposal,
// visibility and opacity. All of it acts on the current sketch, whose web holds the threads.
//
// Invariants kept here and by recomputation (gobjdefs/gobj_constrain.h):
// - the object list is in dependency order: every object comes after all of its parents;
// - every parent holds the object in its children once per time it names it as a parent;
// - a listed object is in exactly one drawing-layer ring;
// - the sketch's numUserHiddenGObjs counts the listed objects whose hidden is 1.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "gobjdefs/gobj_list.h"

// While above 0, objects are computed for sampling rather than display (locus and
// iteration sampling raise it).
extern int16_t gConstrainingForNonDisplayPurposes;
// Raised by one while an object that is being shown is recomputed.
extern int32_t gGObjsBeingShown;

// The request for an object of the plain style: shown, untraced, opaque, width 1, stroke 2,
// point style 1, no style flags, black, its layer order left for the sketch to assign.
constexpr GObjAllocSpec GObj_PlainAllocSpec(int32_t relation, int32_t kind, int32_t genus) {
  GObjAllocSpec spec{};
  spec.relation = relation;
  spec.kind = kind;
  spec.genus = genus;
  spec.layerOrder = kLayerOrderUnassigned;
  spec.opacity = 1.0f;
  spec.width = 1;
  spec.stroke = 2;
  spec.pointStyle = 1;
  return spec;
}
// The request for an object in the style the preferences give new objects: the plain style
// with their line width, line stroke and point style.
GObjAllocSpec GObj_NewObjectAllocSpec(int32_t relation, int32_t kind, int32_t genus);

// A new block of the kind's record size with the header set from the spec; the genus and
// the kind's data are left for GObj_Create. None when memory is refused.
GObj GObj_allocate(int32_t kind, const GObjAllocSpec* spec);
// Whether an object of the kind may carry the genus. Computations choose what to do with an
// object (its path procedures, the data they read) by its genus as well as by its kind, so
// the two must agree; a document or a clipboard can pair them any way. Unions of genera are
// no object's genus.
bool GObj_KindCarriesGenus(int32_t kind, int32_t genus);

// Whether objects made now come from outside input (a document's page, a pasted script, a
// stored tool being played), which is checked before anything computes from it.
bool GObj_CreatingFromOutsideInput();

// The one creation routine. The threads and the label record are consumed in every outcome.
// *outFlags gets the construction flags (kConstructFlag_*). Returns the new object, an
// existing identical one (with allowPredefined), or none when memory is refused, the kind
// vetoes the object or its undo step cannot be recorded, or when a parent already has as
// many children as it can hold (32,767): that is reported to the user
// (kUserError_TooManyDependents) before anything is made. Made from outside input, an
// object whose kind does not carry its genus, or whose parents do not fit its relation's
// genera template, is refused (none, without a report): its first computation could not
// use it.
GObj GObj_Create(const GObjAllocSpec* spec, void* postAllocData, WebThread parents, WebThread data,
                 LabelData* label, int addToSketch, int registerUndo, uint16_t* outFlags, int allowPredefined);
// GObj_Create with a spec of the sketch's defaults for the relation, no label record and
// predefined objects allowed.
GObj GObj_CreateWithDefaults(int32_t relation, void* postAllocData, WebThread parents, WebThread data,
                             int addToSketch, int registerUndo, int32_t hidden, uint16_t* outFlags);
// GObj_CreateWithDefaults of a shown object: the common way to construct.
GObj GObj_CreateFromRelation(int32_t relation, void* postAllocData, WebThread parents, WebThread data,
                             int addToSketch, int registerUndo, uint16_t* outFlags);
// GObj_Create that adds to the sketch and records no undo (readers of documents and tools).
GObj GObj_CreateWithStyle(const GObjAllocSpec* spec, void* postAllocData, WebThread parents, WebThread data,
                          LabelData* label, uint16_t* outFlags, int allowPredefined);

// Makes the thread the object's parents and the object a child of each parent. 1, or 0
// when memory is refused (the thread is then disposed and the object has no parents).
int GObj_AttachToParents(GObj gobj, WebThread parents);
// Makes the object a child of each parent in its own parents thread again. 1, or 0 when
// memory is refused; then nothing has changed and the thread stays.
int GObj_ReattachToParents(GObj gobj);
// Removes the object from the children of each of its parents; its parents thread stays.
void GObj_DetachFromParents(GObj gobj);

// Disposes the object (first taking it out of the sketch when asked; its threads too when
// asked).
void GObj_dispose(GObj gobj, int removeFromSketch, int disposeThreads);

// Changes the object's hidden value (it must differ); with letUndo records a hide or show
// step. Returns the object.
GObj GObj_alterVisibility(GObj gobj, int32_t hidden, int letUndo);
// GObj_alterVisibility only when the value differs.
GObj GObj_alterVisibilityIfChanged(GObj gobj, int32_t hidden, int letUndo);
// Records a hide (or show) step for the one object.
void GObj_UndoAddVisibilityStep(GObj gobj, int showing);
// Records the construction step of a new or shown object. Returns the object, or none when
// the step could not be recorded (a new object is then disposed).
GObj GObj_UndoAddConstructionStep(GObj gobj, int addedToSketch, uint16_t flags);

// Clamps the value to [minimum, 1.0] and stores it; 1 when the opacity changed.
int GObj_SetOpacity(GObj gobj, float opacity);
float GObj_GetOpacity(GObj gobj);
// 0.0 for a frame-capable interior with styleFlags bit 0, else 0.1.
float GObj_GetMinimumOpacity(GObj gobj);

// Whether a motion may animate the object.
int GObj_isAnimatable_UTIL(GObj gobj);
// Whether the candidate is an ancestor of the object.
int GObj_HasAncestor(GObj gobj, GObj candidate);
// Whether some child shows the object's value.
int GObj_HasValueDisplayingChild(GObj gobj);
// 1 when a value object may defer rebuilding its displayed value (*markStale says whether
// to mark it stale), 0 when it must rebuild it now.
int GObj_ShouldUpdateValueDisplay(GObj gobj, int* markStale);
