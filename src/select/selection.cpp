// The selection list. The head is the newest selected object; each object's nextSelected
// names the next older one, 0 ends the list and -1 marks an object that is not selected, so
// selecting and testing cost nothing and the order of selection survives.
#include "select/selection.h"

#include "porvane/debug/porv_assert.h"
#include "porvane/uicommnd/available_commands.h"
#include "sketch/drawing_layers.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"

namespace {

void SelectionChanged() {
  if (gSketchIsFrontmost) UIC_MarkFamiliesStale(kSelectionFamilies);
}

}  // namespace

void Select(GObj gobj) {
  GObjRecord* rec = GObj_Deref(gobj);
  if (rec->nextSelected != kGObjUnlinked) return;
  Sketch* sketch = gSketch;
  rec->nextSelected = sketch->selectionHead;
  sketch->selectionHead = gobj;
  SelectionChanged();
  Sketch_InvalidateGObj(gobj);
  ++sketch->selectionCounter;
  sketch->lastSelectedInLayer[GObjDrawingLayer_UTIL(gobj)] = gobj;
}

void Deselect_WithPrev(GObj gobj, GObj previous) {
  GObjRecord* rec = GObj_Deref(gobj);
  Porvane_Assert(rec->nextSelected != kGObjUnlinked, 2, "Deselect_WithPrev() called on an unselected object");
  Sketch* sketch = gSketch;
  if (previous) {
    GObjRecord* prev = GObj_Deref(previous);
    Porvane_Assert(prev->nextSelected == gobj, 2, "Deselect_WithPrev not called with a correct iPrevSelGObj");
    prev->nextSelected = rec->nextSelected;
  } else {
    Porvane_Assert(sketch->selectionHead == gobj, 2,
                   "Deselect_WithPrev not called with a correct iPrevSelGObj - MemNil can't be right here.");
    sketch->selectionHead = rec->nextSelected;
  }
  rec->nextSelected = kGObjUnlinked;
  Sketch_InvalidateGObj(gobj);
  SelectionChanged();
  ++sketch->selectionCounter;
}

void Deselect(GObj gobj) {
  Porvane_Assert(GObj_Deref(gobj)->nextSelected != kGObjUnlinked, 2, "Deselect() called on an unselected object");
  GObj previous = kNullMemRef;
  for (GObj g = gSketch->selectionHead; g != gobj; g = GObj_Deref(g)->nextSelected) {
    Porvane_Assert(g != kNullMemRef, 2, "Deselect() called on an unselected object.");
    previous = g;
  }
  Deselect_WithPrev(gobj, previous);
}

void DeselectAll() {
  Sketch* sketch = gSketch;
  if (!sketch || !sketch->selectionHead) return;
  SelectionChanged();
  ++sketch->selectionCounter;
  for (GObj g = sketch->selectionHead; g;) {
    GObjRecord* rec = GObj_Deref(g);
    const GObj next = rec->nextSelected;
    rec->nextSelected = kGObjUnlinked;
    Sketch_InvalidateGObj(g);
    g = next;
  }
  sketch->selectionHead = kNullMemRef;
  for (GObj& last : sketch->lastSelectedInLayer) last = kNullMemRef;
}

int32_t Selection_Count() {
  int32_t count = 0;
  if (gSketch)
    for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) ++count;
  return count;
}
