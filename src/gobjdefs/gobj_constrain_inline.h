// The body of GObj_constrainRecord for the walks that recompute objects by the thousand (a
// drag frame, a locus sample's drive chain): inlined there, so that the record and the
// parents' records stay in registers from the walk into the relation's record form.
#pragma once

#include "gobjcons/circle_constraints.h"
#include "gobjcons/point_constraints.h"
#include "gobjcons/straight_constraints.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj.h"

// The assertion for an object of a custom tool's script, which is never computed.
void GObj_ReportScriptObjectConstrained();
// Places the label again when the kind allows it here.
void GObj_ConstrainShownLabel(GObj gobj, GObjRecord* rec);

// GObj_constrainRecord without the union of the bounds; false for a script's object, which
// is left alone.
[[gnu::always_inline]] inline bool GObj_ConstrainRecordInline(GObj gobj, GObjRecord* rec, int updateLabel) {
  if (rec->SObjIndex != kNotAScriptObject) [[unlikely]] {
    GObj_ReportScriptObjectConstrained();
    return false;
  }
  ++rec->changeCount;
  const ConstraintRecord& row = Constraint_Row(rec->relation);
  WebShortType count = 0;
  const WebCell* parents = Web_GetThreadCellsAndLength(rec->parents, &count);
  int32_t defined = 1;
  // The first parents' records, looked up once for their defined flags and handed on.
  constexpr WebShortType kHeld = 2;
  const GObjRecord* held[kHeld] = {};
  const bool checked = (row.flags & kConstraintFlag_UndefinedWithParent) != 0;
  if (checked)
    for (WebShortType i = 0; i < count; ++i) {
      const GObjRecord* parent = GObj_Deref(static_cast<GObj>(parents[i]));
      if (i < kHeld) held[i] = parent;
      if (!parent->defined) {
        defined = 0;
        break;
      }
    }
  rec->defined = defined;
  // The relations a drag recomputes by the thousand go to the record forms of their
  // procedures, which reuse the record and the parents' records just read instead of looking
  // them up again; a row whose procedure was replaced calls what it names.
  const bool holds = checked && count <= kHeld;
  if (!defined || !row.proc) {
  } else if (holds && row.proc == straightConstraint) {
    Straight_ConstrainRecord(rec, held, count);
  } else if (holds && row.proc == midpointConstraint) {
    Midpoint_ConstrainRecord(rec, held, count);
  } else if (holds && row.proc == circleConstraint) {
    Circle_ConstrainRecord(rec, held, count);
  } else {
    row.proc(gobj, parents);
  }
  if (updateLabel && rec->label.shown) GObj_ConstrainShownLabel(gobj, rec);
  return true;
}
