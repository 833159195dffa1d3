// Grid form changes. The atom holds the values to apply; applying it exchanges each with the
// live value, so the same call undoes and redoes, and applying it twice restores the state.
#include "graphing/grid_form.h"

#include <cstring>

#include "app/color_fade.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "graphing/axis_kind.h"
#include "graphing/coord_sys.h"
#include "porvane/byte_order.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/user_errors.h"
#include "porvane/uicommnd/available_commands.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"
#include "undo/undo.h"

namespace {

// The hidden value given to a vertical unit point when a square grid takes over its placement; 0
// shows it again.
constexpr int32_t kHiddenBySystem = 4;
constexpr int32_t kFamilyGraph = 11, kFamilyEdit = 1;

// Offsets of the atom's fields.
constexpr uint32_t kAtSystem = 0, kAtForm = 4, kAtVisibility = 8, kAtUnitPoint = 12, kAtX = 16, kAtY = 24,
                   kAtUnitVisibility = 32, kAtUnitRelation = 36, kAtSelect = 40, kAtHTrig = 44, kAtVTrig = 48;

int32_t Word(const uint8_t* d, uint32_t at) { return static_cast<int32_t>(Undo_GetWord(d + at)); }
void PutWord(uint8_t* d, uint32_t at, int32_t v) { Undo_PutWord(d + at, static_cast<uint32_t>(v)); }
double Real(const uint8_t* d, uint32_t at) { return Native_GetDouble(d + at); }
void PutReal(uint8_t* d, uint32_t at, double v) { Native_PutDouble(d + at, v); }

int32_t RelationOf(GObj g) { return g ? GObj_Deref(g)->relation : -1; }

// A change the system cannot take: 0 when testing; called for real it is a broken contract.
int Refuse(int testOnly, const char* message) {
  if (!testOnly) Porvane_Assert(0, 2, message);
  return 0;
}

// Skips the call when the value already matches, so visibility is altered for real differences
// only.
void SetHidden(GObj g, int32_t hidden) {
  if (GObj_Deref(g)->hidden != hidden) GObj_alterVisibility(g, hidden, 0);
}

}  // namespace

// Works in two phases. The first decides whether the change is possible and what becomes of the
// vertical unit point, touching nothing. The second stores the target values in an atom and
// registers it as a step; no live value is written here, since the exchange belongs to
// UndoGridFormChange.
int CoordSys_ShapeShift(GObj coordSys, int32_t newForm, int32_t horizontalTrig, int32_t verticalTrig, int testOnly) {
  GObjRecord* rec = GObj_Deref(coordSys);
  const int32_t form = CoordSys_RecordData(rec)->gridForm;
  // The form a system already has needs no test of its axes. A call for real goes on, because the
  // trig flags may still differ.
  if (testOnly && newForm == form) return 1;
  GObj h = kNullMemRef, v = kNullMemRef;
  ExtractAxes(rec, &h, &v);
  const bool real = horizontalTrig != Axis_Data(h)->trigUnits || verticalTrig != Axis_Data(v)->trigUnits ||
                    newForm != form;
  const int32_t hr = RelationOf(h), vr = RelationOf(v);
  GObj unitPoint = kNullMemRef;
  int32_t newRelation = -1, newVisibility = 0, select = 0;
  if (newForm != form) {
    switch (newForm) {
      // Turning polar leaves the unit point as it is, so only the form and the trig flags go into
      // the atom.
      case kGridForm_Polar:
        break;
      case kGridForm_Square:
        if (hr == ExternalDistAxis_C) {
          if (vr == ExternalDistAxis_C) {
            // Parent 1 is what scales an axis here. Two distance-based axes make a square grid
            // only if they share that distance, and then no unit point needs converting.
            if (GObj_GetParent(h, 1) != GObj_GetParent(v, 1))
              return Refuse(testOnly, "CoordSys_ShapeShift can't make square a coord sys with both axes based on different distances.");
          } else if (vr == InternalDistAxis_C) {
            // The vertical unit point is to follow the horizontal axis's distance, so it takes the
            // square relation and is hidden.
            unitPoint = GObj_GetParent(v, 1);
            newRelation = ExternalSquareUnitPoint_C;
            newVisibility = kHiddenBySystem;
          } else {
            return Refuse(testOnly, "CoordSys_ShapeShift cannot have a unit circle axis here.");
          }
        } else if (hr == InternalDistAxis_C) {
          if (vr != InternalDistAxis_C)
            return Refuse(testOnly, "CoordSys_ShapeShift found hAxis internalDist, but vAxis is something else.");
          const GObj point = GObj_GetParent(v, 1);
          const int32_t relation = RelationOf(point);
          // A vertical unit point of its own cannot follow the horizontal one: refused, also
          // when testing, rather than broken.
          if (relation == VerticalUnitPoint_C) return 0;
          // A unit point that already has the square relation, as when a square grid went polar
          // and comes back, needs no conversion.
          if (relation != InternalSquareUnitPoint_C) {
            unitPoint = point;
            newRelation = InternalSquareUnitPoint_C;
            newVisibility = kHiddenBySystem;
          }
        }
        break;
      case kGridForm_Rectangular:
        if (hr == UnitCircleAxis_C) return Refuse(testOnly, "CoordSys_ShapeShift can't make a unit circle grid rectangular.");
        // With different distances the axes are already independent, so this case passes without a
        // unit point.
        if (hr == ExternalDistAxis_C && vr == ExternalDistAxis_C) {
          if (GObj_GetParent(h, 1) == GObj_GetParent(v, 1))
            return Refuse(testOnly, "CoordSys_ShapeShift can't make rectangular a coord sys with both axes based on same distance.");
        } else if (vr == InternalDistAxis_C) {
          unitPoint = GObj_GetParent(v, 1);
          // The freed unit point's relation depends on what scales the horizontal axis: a distance
          // gives the external form, otherwise the internal one. It is shown and selected.
          newRelation = hr == ExternalDistAxis_C ? ExternalRectangleUnitPoint_C : InternalRectangleUnitPoint_C;
          newVisibility = 0;
          select = 1;
        } else {
          return Refuse(testOnly, "CoordSys_ShapeShift thinks vertical unit point must be be internal here.");
        }
        break;
      default:
        return Refuse(testOnly, "CoordSys_ShapeShift() passed an unknown grid form.");
    }
  }
  // A test ends here with its answer. So does a real call that would change neither form nor
  // flags, which succeeds without leaving an empty step.
  if (testOnly || !real) return 1;

  const int32_t atom = newForm != form ? kGridFormUndoAtom + newForm : kGridFormUndoTrigOnlyAtom;
  const UndoStepSpec spec{atom, -2, 0, nullptr};
  uint8_t* cursor = nullptr;
  const MemRef step = UndoAllocateStep(&spec, 1, kGridFormUndoBytes, &cursor);
  if (!step) {
    SoftError_ReportUserError(kUserError_Memory, 1);
    return 0;
  }
  Undo_WriteAtomHeader(&cursor, atom, kGridFormUndoBytes);
  uint8_t* d = cursor;
  // Clears the spare word at 52 and, when there is no unit point, the fields from 16 to 43 that
  // are not written below.
  std::memset(d, 0, kGridFormUndoBytes);
  PutWord(d, kAtSystem, static_cast<int32_t>(coordSys));
  PutWord(d, kAtForm, newForm);
  // The current visibility is stored, so applying the new step leaves the system's visibility
  // alone.
  PutWord(d, kAtVisibility, GObj_Deref(coordSys)->hidden);
  PutWord(d, kAtUnitPoint, static_cast<int32_t>(unitPoint));
  if (unitPoint) {
    const DPoint at = Point_Data(unitPoint)->location;
    PutReal(d, kAtX, at.x);
    PutReal(d, kAtY, at.y);
    PutWord(d, kAtUnitVisibility, newVisibility);
    PutWord(d, kAtUnitRelation, newRelation);
    PutWord(d, kAtSelect, select);
  }
  PutWord(d, kAtHTrig, horizontalTrig);
  PutWord(d, kAtVTrig, verticalTrig);
  UndoRegisterAllocatedStep(step, 1);
  return 1;
}

// Exchanges in a fixed order: form, visibility, unit point, then trig flags. The grid geometry is
// reset after these, when it can be worked out from the final state. The direction argument is
// ignored because both directions are the same swap.
int32_t UndoGridFormChange(int32_t, uint8_t* d) {
  const GObj system = static_cast<GObj>(Word(d, kAtSystem));
  GObjRecord* rec = GObj_Deref(system);
  CoordSysData* cs = CoordSys_RecordData(rec);
  const int32_t oldForm = cs->gridForm;
  cs->gridForm = Word(d, kAtForm);
  PutWord(d, kAtForm, oldForm);
  const bool formChanged = oldForm != cs->gridForm;

  Sketch_InvalidateRect(&GObj_Deref(system)->bounds);
  const int32_t visibility = Word(d, kAtVisibility);
  const int32_t oldVisibility = GObj_Deref(system)->hidden;
  const bool visibilityChanged = visibility != oldVisibility;
  if (visibilityChanged) {
    GObj_alterVisibility(system, visibility, 0);
    PutWord(d, kAtVisibility, oldVisibility);
  }
  // Invalidated again after the visibility change, so the bounds are covered both as they were and
  // as they now are.
  Sketch_InvalidateRect(&GObj_Deref(system)->bounds);

  if (const GObj unit = static_cast<GObj>(Word(d, kAtUnitPoint))) {
    PointData* p = Point_Data(unit);
    // The target is read out before the next two lines overwrite those fields with the present
    // location.
    const DPoint to{Real(d, kAtX), Real(d, kAtY)};
    PutReal(d, kAtX, p->location.x);
    PutReal(d, kAtY, p->location.y);
    p->location = to;
    const int32_t hidden = Word(d, kAtUnitVisibility);
    PutWord(d, kAtUnitVisibility, GObj_Deref(unit)->hidden);
    SetHidden(unit, hidden);
    const int32_t relation = Word(d, kAtUnitRelation);
    PutWord(d, kAtUnitRelation, GObj_Deref(unit)->relation);
    GObj_Deref(unit)->relation = relation;
    // A square unit point gets its place from its relation, so it is recomputed and the stored
    // location gives way. Otherwise the point is driven to the stored location.
    if (relation == InternalSquareUnitPoint_C || relation == ExternalSquareUnitPoint_C) {
      GObj_constrain(unit, nullptr, 0);
    } else {
      Point_DriveGeometryTo(unit, to.x, to.y, 1, nullptr, 0);
      if (Word(d, kAtSelect) == 1) {
        DeselectAll();
        Select(unit);
        // Cleared after use, so later undoing and redoing of this step leaves the selection alone.
        PutWord(d, kAtSelect, 0);
      }
    }
    // The recomputation walks the chain link under debug lock 0 itself.
    GObj_Deref(unit)->chainLink = kNullMemRef;
    GObj_reconstrainAndRedrawGObjAndDescendents(unit);
  }

  GObj h = kNullMemRef, v = kNullMemRef;
  ExtractAxes(GObj_Deref(system), &h, &v);
  // The flags go through locals that come back holding the old values: an atom flag of 1 against
  // an axis at 0 leaves the axis at 1 and the atom at 0.
  int32_t ht = Word(d, kAtHTrig), vt = Word(d, kAtVTrig);
  const bool axisChanged = CoordSys_SwapAxesTrigUnits(h, v, &ht, &vt);
  PutWord(d, kAtHTrig, ht);
  PutWord(d, kAtVTrig, vt);

  if (formChanged || axisChanged) {
    UIC_MarkFamilyStale(kFamilyGraph);
    UIC_MarkFamilyStale(kFamilyEdit);
    CoordSys_ResetGridGeometry(GObj_Deref(system));
  }
  if (visibilityChanged) return 0;
  // A hidden grid flashes once in its new form when it changes to or from polar.
  const int32_t newForm = CoordSys_Data(system)->gridForm;
  // Changes between square and rectangular do not flash, nor does a system whose hidden value is
  // other than 1.
  if (GObj_Deref(system)->hidden == 1 && formChanged && ((oldForm == kGridForm_Polar) != (newForm == kGridForm_Polar))) {
    Assert_Lock(0, "UndoGridFormChange()");
    // Cutting the link makes the system a chain of one for the fade. It is shown, faded out and
    // then hidden again, ending with the value 1 it had.
    GObj_Deref(system)->chainLink = kNullMemRef;
    GObj_alterVisibility(system, 0, 0);
    Color_FadeGObjs(system, kFade_Out, 0);
    GObj_alterVisibility(system, 1, 0);
    Assert_Unlock(0);
  }
  return 0;
}

bool AxisKind_SwapTrigUnits(GObj axis, int32_t* trig) {
  // Must be read before the setter overwrites it.
  const int32_t previous = Axis_Data(axis)->trigUnits;
  const bool changed = AxisKind_SetTrigUnits(axis, *trig) != 0;
  *trig = previous;
  return changed;
}

bool CoordSys_SwapAxesTrigUnits(GObj horizontalAxis, GObj verticalAxis, int32_t* horizontalTrig,
                                int32_t* verticalTrig) {
  // Both swaps run before the results are combined. Joined directly with ||, a change on the
  // horizontal axis would skip the vertical swap.
  const bool a = AxisKind_SwapTrigUnits(horizontalAxis, horizontalTrig);
  const bool b = AxisKind_SwapTrigUnits(verticalAxis, verticalTrig);
  return a || b;
}

// Polar makes the vertical flag follow the horizontal one, and leaving polar clears it: flags 1, 0
// become 1, 1 on entering and 1, 0 on leaving. Between square and rectangular they stay.
void CoordSys_TrigFlagsForFormChange(int32_t newForm, int32_t oldForm, int32_t* horizontalTrig, int32_t* verticalTrig) {
  if (newForm == oldForm) return;
  if (newForm == kGridForm_Polar) {
    *verticalTrig = *horizontalTrig;
  } else if (oldForm == kGridForm_Polar) {
    *verticalTrig = 0;
  }
}

// In polar form the flags move together, so 1, 0 becomes 1, 1 and then 0, 0. In other forms the
// horizontal flag decides: when set, both are cleared; when clear, it alone is set and 0, 1
// becomes 1, 1.
void CoordSys_ToggledTrigFlags(int32_t form, int32_t* horizontalTrig, int32_t* verticalTrig) {
  if (form == kGridForm_Polar) {
    const bool both = *horizontalTrig && *verticalTrig;
    *horizontalTrig = *verticalTrig = both ? 0 : 1;
  } else if (*horizontalTrig) {
    *horizontalTrig = *verticalTrig = 0;
  } else {
    *horizontalTrig = 1;
  }
}

int CoordSys_SetAxisTrigUnits(GObj axis, int32_t trig) {
  // Reduced to 0 or 1 so that the comparison with the stored flag holds for other nonzero
  // arguments.
  const int32_t flag = trig ? 1 : 0;
  if (Axis_Data(axis)->trigUnits == flag) return 0;
  if (const GObj system = CoordSys_GetUniqueCoordSysOfGObj(axis)) {
    int32_t ht = 0, vt = 0;
    CoordSys_GetAxesTrigFlags(system, &ht, &vt);
    if (Axis_Data(axis)->horizontal)
      ht = flag;
    else
      vt = flag;
    // Passing the present form makes this a trig-only step, with the other axis's flag handed back
    // unchanged.
    CoordSys_ShapeShift(system, CoordSys_Data(system)->gridForm, ht, vt, 0);
    return 1;
  }
  if (!AxisKind_SetTrigUnits(axis, flag)) return 0;
  // No step runs UndoGridFormChange on this path, so coordinate systems among the axis's children
  // get their grid reset and their bounds invalidated here.
  WebShortType count = 0;
  Web_GetThreadLength(GObj_Deref(axis)->children, &count);
  for (WebShortType i = 0; i < count; ++i) {
    const GObj child = static_cast<GObj>(Web_GetCellFromThread(GObj_Deref(axis)->children, i));
    if (GObj_Deref(child)->relation != CoordSys_C) continue;
    CoordSys_ResetGridGeometry(GObj_Deref(child));
    Sketch_InvalidateRect(&GObj_Deref(child)->bounds);
  }
  return 1;
}
