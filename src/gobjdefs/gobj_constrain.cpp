// Recomputation. GObj_constrain runs for every affected object on every drag frame, so it
// reads the relation row once, tests the parents' defined flags in one pass over the parents'
// cells and allocates nothing.
#include "gobjdefs/gobj_constrain.h"

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/kind_table.h"
#include "labels/label.h"
#include "porvane/debug/porv_assert.h"
#include "sketch/sketch_update.h"

void GObj_constrain(GObj gobj, INT_Rect* rect, int updateLabel) {
  GObjRecord* rec = GObj_Deref(gobj);
  if (rec->scriptObjectIndex != kNotAScriptObject) {
    Porvane_Assert(0, 1, "Imagine my surprise to discover a SObj being GObj_constrained! Please report what you just did asap.");
    return;
  }
  ++rec->changeCount;
  const ConstraintRecord& row = Constraint_Row(rec->relation);
  WebShortType count = 0;
  const WebCell* parents = Web_GetThreadCellsAndLength(rec->parents, &count);
  int32_t defined = 1;
  if (row.flags & kConstraintFlag_UndefinedWithParent)
    for (WebShortType i = 0; i < count; ++i)
      if (!GObj_Deref(static_cast<GObj>(parents[i]))->defined) {
        defined = 0;
        break;
      }
  rec->defined = defined;
  if (defined && row.proc) row.proc(gobj, parents);
  if (updateLabel && rec->label.shown) {
    const GObjFlagProc labelAllowed = GObjKind_Row(rec->kind).labelAllowed;
    if (labelAllowed && labelAllowed(gobj)) Label_Constrain(gobj);
  }
  if (rect) GObj_UnionBounds(rect, gobj);
}

void GObj_reconstrainAndRedraw(GObj gobj) {
  Sketch_InvalidateGObj(gobj);
  GObj_constrain(gobj, nullptr, 1);
  Sketch_InvalidateGObj(gobj);
}
