// Making a coordinate system's family of objects (origin, unit points, two axes and the
// system) as one undoable construction, and showing or hiding the family as one step.
// Flags come from the selection and from version-3 documents, so every object they name is
// looked up with a bound: a flag that names an object the selection lacks refuses the
// construction.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "books/prefs.h"
#include "gobjcons/multi_object_construction.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "graphing/axis_kind.h"
#include "graphing/coord_sys.h"
#include "labels/label.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_draw.h"
#include "select/selection.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"
#include "undo/undo.h"

namespace {

constexpr int32_t kUseSelectedOrigin = 0x01, kUseSelectedDistance = 0x02, kUseSelectedSecondDistance = 0x04,
                  kUseSelectedUnitCircle = 0x08, kUseSelectedUnitPoint = 0x10;
constexpr int32_t kCoordSysNoun = 66;
// Hidden value given to the second unit point of a system that is not rectangular. Collect passes
// over objects with this value, so showing the system never brings that point into view.
constexpr int32_t kHiddenBySystem = 4;
constexpr int32_t kHideAtom = 7, kShowAtom = 8;

// The client record carried from one construction step to the next. A null handle means that
// object still has to be built; handles filled from the selection beforehand make
// construct_coordSysComplex skip their steps. unitPoint holds either a point or a selected
// distance object, and useSelectedDistance tells which.
struct CoordSysComplex {
  GObj unitCircle, origin, unitPoint, xAxis, secondUnit, yAxis, coordSys;
  int32_t notUnitCircle, useSelectedDistance, form, xTrig, yTrig;
  double xScale, yScale;
};

// The n-th (0 the most recent) selected object that is a point, or that is not; none when the
// selection holds fewer.
GObj NthSelected(int32_t n, bool point) {
  // The list runs from the most recent selection to the oldest and may end in null or in
  // kGObjUnlinked, so both are tested before the handle is dereferenced.
  for (GObj g = gSketch->selectionHead; g && g != kGObjUnlinked; g = GObj_Deref(g)->nextSelected) {
    if ((GObj_Deref(g)->kind == PointKind) != point) continue;
    if (n-- == 0) return g;
  }
  return kNullMemRef;
}

// ok is only ever cleared, never set, so one flag can gather the failures of several thread
// builds.
WebThread Thread(std::initializer_list<GObj> parents, bool* ok) {
  WebThread t = kEmptyThread;
  for (GObj p : parents)
    if (!Web_AddCellToThread(&t, p)) *ok = false;
  return t;
}

// Splits the bytes of the double over two thread cells. The copy length is that of the cells, so
// two cells must be exactly as large as a double.
WebThread DoubleThread(double value, bool* ok) {
  WebThread t = kEmptyThread;
  WebCell cells[2];
  std::memcpy(cells, &value, sizeof cells);
  if (!Web_AddCellToThread(&t, cells[0]) || !Web_AddCellToThread(&t, cells[1])) *ok = false;
  return t;
}

// Creates an object only when both threads were filled completely. After a failed cell either
// thread may be partly filled, so both are disposed of before null is returned. A null data
// pointer means the relation takes no number.
GObj Make(int32_t relation, void* init, std::initializer_list<GObj> parents, const double* data, int32_t hidden,
          uint16_t* flags) {
  bool ok = true;
  WebThread p = Thread(parents, &ok);
  WebThread d = data ? DoubleThread(*data, &ok) : kEmptyThread;
  if (!ok) {
    Web_DisposeThread(&p);
    Web_DisposeThread(&d);
    return kNullMemRef;
  }
  return GObj_CreateWithDefaults(relation, init, p, d, 1, 0, hidden, flags);
}

GObj MakeAxis(int32_t relation, int32_t horizontal, std::initializer_list<GObj> parents, uint16_t* flags) {
  AxisInitData init{horizontal, 0};
  return Make(relation, &init, parents, nullptr, 0, flags);
}

GObj MakeSystem(CoordSysComplex* c, uint16_t* flags) {
  Porvane_Assert(c->coordSys == kNullMemRef, 2,
                 "construct_coordSysComplex() continuing to be called after we've constructed everything! calculation "
                 "of numGObjsToConstruct overlarge? ");
  // The horizontal axis must be the first parent, because CoordSys_GetXAxis and ExtractAxes rely
  // on that order.
  CoordSysInitData init{c->form, 0};
  const GObj system = Make(CoordSys_C, &init, {c->xAxis, c->yAxis}, nullptr, 0, flags);
  if (!system) return kNullMemRef;
  c->coordSys = system;
  Role_MarkObject(kRole_CoordSys, system, kNullMemRef, 0);
  Label_PromoteLabelAtLeast(c->xAxis, 3);
  Label_PromoteLabelAtLeast(c->yAxis, 3);
  return system;
}

// Builds one object per call. With a unit circle the index picks the step; otherwise the index is
// ignored and the first handle still null decides: origin, unit point, x axis, second unit, y
// axis, system. Each result must therefore be stored in the record, or the next call would build
// the same object again. The number of calls comes from CreateNewCoordinateSystem and has to match
// the steps left.
GObj construct_coordSysComplex(int32_t index, void* client, uint16_t* flags) {
  auto* c = static_cast<CoordSysComplex*>(client);
  if (!c->notUnitCircle) {
    switch (index) {
      case 0:
        return c->xAxis = MakeAxis(UnitCircleAxis_C, 1, {c->unitCircle}, flags);
      case 1:
        return c->yAxis = MakeAxis(UnitCircleAxis_C, 0, {c->unitCircle}, flags);
      case 2:
        return MakeSystem(c, flags);
      default:
        Porvane_Assert(0, 2,
                       "construct_coordSysComplex() requesting more than three constructions when we're trying to "
                       "build a unit circle!");
        return kNullMemRef;
    }
  }
  if (!c->origin) {
    const GObj origin = Make(Free_C, nullptr, {}, nullptr, 0, flags);
    if (!origin) return kNullMemRef;
    // The window frame is brought up to date before its centre is read. The edges are summed as
    // 32-bit integers and halved with truncation: edges 0 and 801 give 400.
    OS_Draw_SyncSketchWindowRect(gSketch);
    const INT_Rect& w = gSketch->header.windowFrame;
    Point_DriveGeometryTo(origin, (int32_t{w.left} + w.right) / 2, (int32_t{w.top} + w.bottom) / 2, 1, nullptr, 0);
    GObj_Deref(origin)->genus = OriginPoint_Genus;
    return c->origin = origin;
  }
  if (!c->unitPoint) return c->unitPoint = Make(HorizontalUnitPoint_C, nullptr, {c->origin}, &c->xScale, 0, flags);
  if (!c->xAxis) {
    c->xAxis = MakeAxis(c->useSelectedDistance ? ExternalDistAxis_C : InternalDistAxis_C, 1, {c->origin, c->unitPoint},
                        flags);
    if (c->xAxis) AxisKind_SetTrigUnits(c->xAxis, c->xTrig);
    return c->xAxis;
  }
  // Tested before the y axis step, since both steps need secondUnit; a filled yAxis means that
  // only the system is left.
  if (c->secondUnit && c->yAxis) return MakeSystem(c, flags);
  if (c->secondUnit) {
    // The kind of the object decides here, not useSelectedDistance. A selected second distance is
    // never a point, because NthSelected was asked for a non-point, so it leads to
    // ExternalDistAxis_C.
    const bool point = GObj_Deref(c->secondUnit)->kind == PointKind;
    c->yAxis = MakeAxis(point ? InternalDistAxis_C : ExternalDistAxis_C, 0, {c->origin, c->secondUnit}, flags);
    if (c->yAxis) AxisKind_SetTrigUnits(c->yAxis, c->yTrig);
    return c->yAxis;
  }
  // Polar and square systems both take the square relations and hide the point; only a rectangular
  // one shows it. The parent differs too: the x axis when the unit is a selected distance,
  // otherwise the first unit point.
  const bool rectangular = c->form == kGridForm_Rectangular;
  const int32_t hidden = rectangular ? 0 : kHiddenBySystem;
  if (c->useSelectedDistance)
    c->secondUnit = Make(rectangular ? ExternalRectangleUnitPoint_C : ExternalSquareUnitPoint_C, nullptr, {c->xAxis},
                         &c->yScale, hidden, flags);
  else
    c->secondUnit = Make(rectangular ? InternalRectangleUnitPoint_C : InternalSquareUnitPoint_C, nullptr,
                         {c->unitPoint}, &c->yScale, hidden, flags);
  return c->secondUnit;
}

// The grid unit: one unit of the sketch's distance unit on screen, times 10 until at least 10
// pixels. A table entry that is not a positive finite number counts as the pixel unit.
double GridUnit() {
  const int32_t unit = Sketch_GetDistanceUnit();
  double scale = unit >= 0 && unit < 3 ? gPrefs.pixelsPerUnit[unit] : 1.0;
  // Written as a negated comparison so that NaN is caught as well. Zero or a negative scale would
  // never reach 10 and the loop below would not end. An entry of 2.5 becomes 25, and 0.5 becomes 5
  // and then 50.
  if (!(scale > 0) || !std::isfinite(scale)) scale = 1.0;
  while (scale < 10) scale *= 10;
  return scale;
}

// Shrinks the units until the hinted coordinates fit between the window's centre and its edges. f
// and h count the units that fit across and down. With half sizes 400 and 300 and a scale of 50,
// they are 8 and 6; hints 20 and 3 raise f to 22, giving an x scale of about 18.2.
void FitToHints(CoordSysComplex* c, const double* hint1, const double* hint2) {
  Porvane_Assert(*hint1 >= 0, 1, "CreateNewCoordinateSystem(): passed negative *iOptionalHintPlotCoord1Extreme---faulty caller!");
  Porvane_Assert(*hint2 >= 0, 1, "CreateNewCoordinateSystem(): passed negative *iOptionalHintPlotCoord2Extreme---faulty caller!");
  if (!std::isfinite(*hint1) || !std::isfinite(*hint2)) return;  // a hint that says nothing
  if (!OS_Draw_SyncSketchWindowRect(gSketch)) return;
  const INT_Rect& w = gSketch->header.windowFrame;
  const double cx = (int32_t{w.right} - w.left) / 2, dy = (int32_t{w.bottom} - w.top) / 2;
  double f = cx / c->xScale, h = dy / c->yScale;
  // A polar grid has one unit for both directions, so only the first hint and the half width are
  // used.
  if (c->form == kGridForm_Polar) {
    if (*hint1 > f) {
      f = std::max(f, 1.1 * *hint1);
      c->xScale = c->yScale = cx / f;
    }
    return;
  }
  if (*hint1 > f || *hint2 > h) {
    // The factor 1.1 leaves a tenth of room beyond the hinted coordinate. The maximum keeps a
    // direction that already fits at its old scale.
    f = std::max(f, 1.1 * *hint1);
    h = std::max(h, 1.1 * *hint2);
    c->xScale = cx / f;
    c->yScale = dy / h;
  }
  // Ranges that differ more than tenfold get separate units: f = 8 and h = 110 give 13.75, hence a
  // rectangular grid. Otherwise both axes take the smaller scale, which still shows both ranges.
  if (f / h > 10 || h / f > 10) {
    c->form = kGridForm_Rectangular;
  } else {
    c->xScale = c->yScale = std::min(c->xScale, c->yScale);
  }
}

}  // namespace

GObj CreateNewCoordinateSystem(int32_t flags, int32_t xTrig, int32_t yTrig, int32_t selectAfter, int32_t withUndo,
                               int32_t form, const double* hint1, const double* hint2) {
  CoordSysComplex c{};
  c.form = form;
  c.xTrig = xTrig;
  c.yTrig = yTrig;
  c.xScale = c.yScale = GridUnit();
  c.notUnitCircle = (flags & kUseSelectedUnitCircle) ? 0 : 1;
  if (flags == 0 && hint1 && hint2) FitToHints(&c, hint1, hint2);
  // Two axes and the system are always built; each object not taken from the selection adds a
  // step. No flags give 6, both selected distances without an origin give 4, and a unit circle
  // stays at 3. A new step in construct_coordSysComplex needs a matching change here.
  int32_t count = 3;
  if (c.notUnitCircle) {
    if (!(flags & kUseSelectedOrigin)) ++count;
    if (!(flags & (kUseSelectedDistance | kUseSelectedUnitPoint))) ++count;
    if (!(flags & kUseSelectedSecondDistance)) ++count;
    if (flags & kUseSelectedOrigin) {
      c.origin = NthSelected(0, true);
      if (!c.origin) return kNullMemRef;
    }
    if (flags & kUseSelectedUnitPoint) {
      // Counts points only: the most recent one is the origin, the one before it the unit point.
      c.unitPoint = NthSelected(1, true);
      if (!c.unitPoint) return kNullMemRef;
      c.useSelectedDistance = 0;
    } else {
      c.useSelectedDistance = (flags & kUseSelectedDistance) ? 1 : 0;
      if (c.useSelectedDistance) {
        // With two distances selected, the most recent is the second one, so the first is found at
        // position 1.
        c.unitPoint = NthSelected((flags & kUseSelectedSecondDistance) ? 1 : 0, false);
        if (!c.unitPoint) return kNullMemRef;
      }
    }
    if (flags & kUseSelectedSecondDistance) {
      Porvane_Assert(c.useSelectedDistance, 2,
                     "Logic to determine selection order is corrupt: UseSelectedSecondDistance should be most recent; "
                     "UseSelectedDistance should be 2nd most recent");
      c.secondUnit = NthSelected(0, false);
      if (!c.secondUnit) return kNullMemRef;
      // Two independently selected distances give the axes separate units, which only the
      // rectangular form allows.
      if (flags & kUseSelectedDistance) c.form = kGridForm_Rectangular;
    }
  } else {
    const GObj head = gSketch->selectionHead;
    // An empty selection may be marked by kGObjUnlinked; it is turned into null so that the test
    // below covers both cases.
    c.unitCircle = head != kGObjUnlinked ? head : kNullMemRef;
    if (!c.unitCircle || !Genus_IsA(GObj_Deref(c.unitCircle)->genus, Circle_Genus)) return kNullMemRef;
  }
  const GObj last = multiObjectConstructor(selectAfter, 0, static_cast<uint16_t>(count), construct_coordSysComplex,
                                           GObj_RevertConstructedObject, &c,
                                           withUndo ? kCoordSysNoun : kMultiObject_NoUndo);
  // Only a finished system is accepted, because the last object of an incomplete run could be a
  // point or an axis.
  if (!last || GObj_Deref(last)->kind != CoordSysKind) return kNullMemRef;
  GObj_Deref(last)->stroke = 2;
  GObj_Deref(last)->width = 0;
  Role_MarkObject(kRole_CoordSys, last, kNullMemRef, 0);
  return last;
}

int GraphUI_PointServesOnlyGrid(GObj point) {
  WebShortType count = 0;
  Web_GetThreadLength(GObj_Deref(point)->children, &count);
  for (WebShortType i = 0; i < count; ++i) {
    const GObjRecord* child = GObj_Deref(static_cast<GObj>(Web_GetCellFromThread(GObj_Deref(point)->children, i)));
    // Recognises unit points by a range of relation numbers, so the relations from
    // HorizontalUnitPoint_C to ExternalRectangleUnitPoint_C must stay contiguous. Without this
    // test an origin would count as used elsewhere merely because its own unit point hangs on it.
    const bool unitPoint = child->relation >= HorizontalUnitPoint_C && child->relation <= ExternalRectangleUnitPoint_C;
    if (child->kind != AxisKind && !child->hidden && !unitPoint) return 0;
  }
  return 1;
}

namespace {

void CheckSystem(GObj coordSys, const char* notASystem, const char* notTwoParents) {
  Porvane_Assert(coordSys && Genus_IsA(GObj_Deref(coordSys)->genus, CoordSys_Genus), 2, notASystem);
  WebShortType count = 0;
  Web_GetThreadLength(GObj_Deref(coordSys)->parents, &count);
  Porvane_Assert(count == 2, 2, notTwoParents);
}

// Adds the object to the chain when its hidden state says it would change (hidden when
// showing, shown when hiding); a second unit point hidden by the system never changes.
void Collect(GObj g, int32_t show, GObj* head, GObj* tail, int32_t* count) {
  if (!g) return;
  const int32_t hidden = GObj_Deref(g)->hidden;
  if (hidden == kHiddenBySystem) return;
  // Keeps only objects whose state would change: a shown object is passed over when showing, a
  // hidden one when hiding.
  if ((hidden != 0) != (show != 0)) return;
  // The axes can share a unit point, and an object must enter the chain only once.
  for (GObj c = *head; c; c = GObj_Deref(c)->chainLink)
    if (c == g) return;
  GObj_AppendToChain(g, head, tail);
  ++*count;
}

}  // namespace

// Gathers the members whose state would change into one chain and hands it to the undo system as a
// single step. The lock taken here is released at the end, so a return added in between must
// release it too.
void ShowCoordSys(GObj coordSys, int32_t show) {
  CheckSystem(coordSys, "graph_ui: ShowCoordSys passed a gobj which isn't a coord sys.",
              "graph_ui: ShowCoordSys found a coord sys without 2 parents.");
  Assert_Lock(0, "ShowCoordSys()");
  GObj head = kNullMemRef, tail = kNullMemRef;
  int32_t count = 0;
  const GObj axes[2] = {GObj_GetParent(coordSys, 0), GObj_GetParent(coordSys, 1)};
  Collect(coordSys, show, &head, &tail, &count);
  const int32_t firstRelation = GObj_Deref(axes[0])->relation;
  // Only the distance axes have the origin as first parent; the first parent of a unit circle axis
  // is the circle, which is left alone.
  if (firstRelation == InternalDistAxis_C || firstRelation == ExternalDistAxis_C) {
    const GObj origin = GObj_GetParent(axes[0], 0);
    // Hiding spares an origin with other visible dependents, while showing restores it regardless.
    if (show || GraphUI_PointServesOnlyGrid(origin)) Collect(origin, show, &head, &tail, &count);
  }
  for (GObj axis : axes) {
    Collect(axis, show, &head, &tail, &count);
    // The second parent of an ExternalDistAxis_C is an outside distance object, not a unit point
    // of the grid, so it is neither hidden nor shown.
    if (GObj_Deref(axis)->relation == InternalDistAxis_C) {
      const GObj unit = GObj_GetParent(axis, 1);
      if (show || GraphUI_PointServesOnlyGrid(unit)) Collect(unit, show, &head, &tail, &count);
    }
  }
  if (count) {
    // Members leave the selection before it is saved below, so they are not selected again
    // afterwards.
    for (GObj g = head; g; g = GObj_Deref(g)->chainLink)
      if (GObj_IsSelected(g)) Deselect(g);
    // The selection is put back oldest first, so that its order is what it was.
    std::vector<GObj> selection;
    for (GObj g = gSketch->selectionHead; g && g != kGObjUnlinked; g = GObj_Deref(g)->nextSelected) selection.push_back(g);
    UndoStepSpec spec{show ? kShowAtom : kHideAtom, kCoordSysNoun, 0, nullptr};
    UndoAddStepFromArgList(&spec, head, 1);
    DeselectAll();
    for (auto it = selection.rbegin(); it != selection.rend(); ++it) Select(*it);
  }
  Assert_Unlock(0);
}

int CoordSysVisible(GObj coordSys) {
  CheckSystem(coordSys, "graph_ui: CoordSysVisible passed a gobj which isn't a coord sys.",
              "graph_ui: CoordSysVisible found a coord sys without 2 parents.");
  if (!GObj_Deref(coordSys)->hidden) return 1;
  return !GObj_Deref(GObj_GetParent(coordSys, 0))->hidden && !GObj_Deref(GObj_GetParent(coordSys, 1))->hidden ? 1 : 0;
}

// Looks at the axes alone: the system's own hidden state plays no part, and one shown axis is
// enough, whereas CoordSysVisible needs both when the grid is hidden.
int CoordSysHasVisibleAxis(GObj coordSys) {
  CheckSystem(coordSys, "graph_ui: CoordSysHasVisibleAxis passed a gobj which isn't a coord sys.",
              "graph_ui: CoordSysHasVisibleAxis found a coord sys without 2 parents.");
  return GObj_Deref(GObj_GetParent(coordSys, 0))->hidden && GObj_Deref(GObj_GetParent(coordSys, 1))->hidden ? 0 : 1;
}
