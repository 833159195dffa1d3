#include "graphing/graph_ui.h"

#include <cmath>
#include <cstring>

#include "app/status.h"
#include "calc/value_kinds.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "graphing/coord_sys.h"
#include "graphing/graph_commands.h"
#include "graphing/graph_undo.h"
#include "labels/label_placement.h"
#include "paths/path_api.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/os/os_dialogs.h"
#include "porvane/os/os_sketch.h"
#include "porvane/web.h"
#include "select/selection.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"
#include "ui/back_track.h"
#include "undo/undo.h"

namespace {

constexpr double kDegreesToRadians = 0.017453292519943334;
constexpr double kRadiansToDegrees = 57.295779513082195;
constexpr double kHalfPi = 1.5707963267949, kPi = 3.1415926535898, kTwoPi = 6.2831853071796;
constexpr uint16_t kEnabledShown = 3;

GObj ItemObject(const DlgItem& item) { return static_cast<GObj>(item.Word()); }

bool IsMeasurement(GObj gobj) { return gobj && Genus_IsA(GObj_Deref(gobj)->genus, UniMeasure_Genus); }

// A measurement's value when it is defined, has one and it is finite.
bool UsableValue(GObj gobj, double* value) {
  return gobj && GObj_Deref(gobj)->defined && Value_GetValue(gobj, value) && std::isfinite(*value);
}

// A thread of doubles, two cells each. 1, or 0 with nothing left allocated.
int AddDouble(WebThread* thread, double value) {
  WebCell cells[2];
  std::memcpy(cells, &value, sizeof value);
  return Web_AddCellToThread(thread, cells[0]) && Web_AddCellToThread(thread, cells[1]);
}

// --- Plot Points -------------------------------------------------------------------------

void SetFieldValue(PlotPointsRecord* record, int32_t numberItem, double value) {
  if (!ItemObject(record->items[numberItem + 1])) record->items[numberItem].SetNumber(value);
}

// Edits item 7's point: one step that, performed at once, writes the new coordinates.
GObj EditPlottedPoint(PlotPointsRecord* record, GObj point, bool polar) {
  if (ItemObject(record->items[kPlotPoints_FirstObject]) || ItemObject(record->items[kPlotPoints_SecondObject])) {
    Porvane_Assert(0, 1, "EditPlotPoints still assumes everything is (fixed, fixed).");
    return kNullMemRef;
  }
  const double first = record->items[kPlotPoints_First].Number();
  double second = record->items[kPlotPoints_Second].Number();
  if (polar && Sketch_GetAngleUnit() != kAngleUnit_Radians) second *= kDegreesToRadians;
  if (!std::isfinite(first) || !std::isfinite(second)) return kNullMemRef;
  const UndoStepSpec spec{UndoPlotPointEditAtom, kUndoNoGenera, 0, nullptr};
  uint8_t* cursor = nullptr;
  const MemRef step = UndoAllocateStep(&spec, 1, Undo_Checksize(kPlotPointEditAtomBytes), &cursor);
  if (!step) return kNullMemRef;
  Undo_WriteAtomHeader(&cursor, UndoPlotPointEditAtom, kPlotPointEditAtomBytes);
  PlotPointEditAtom_Write(cursor, point, polar ? PlotFixedRhoFixedTheta_C : PlotFixedXFixedY_C, first, second);
  UndoRegisterAllocatedStep(step, 1);
  return point;
}

void PlotPointsChanged(void* data) { PlotPointsChangedRectPolarCallback(static_cast<PlotPointsRecord*>(data)); }

// Back-click: the context is the object item that a click fills.
bool IsPlotPointsObjectItem(int32_t context) {
  return context == kPlotPoints_FirstObject || context == kPlotPoints_SecondObject;
}

int32_t PlotPoints_Eligible(GObj gobj, int32_t context, void* data) {
  const auto* record = static_cast<PlotPointsRecord*>(data);
  return IsPlotPointsObjectItem(context) && IsMeasurement(gobj) && ItemObject(record->items[context]) != gobj;
}

void PlotPoints_Chosen(GObj gobj, GObj, int32_t context, void* data, int32_t* out) {
  if (IsPlotPointsObjectItem(context)) static_cast<PlotPointsRecord*>(data)->items[context].SetWord(gobj);
  if (out) *out = -1;
}

int32_t RefreshStatusWhenUntracked(GObj, GObj current, int32_t, void*) {
  if (!current) Status_NotifyChanged(0);
  return 0;
}

}  // namespace

PlotPointsRecord PlotPoints_NewRecord(GObj system) {
  const bool polar = system && CoordSys_Data(system)->gridForm == kGridForm_Polar;
  PlotPointsRecord r{};
  r.items[kPlotPoints_Mode] = DlgItem_Make(kDlgItem_Choice, kEnabledShown, 1);
  r.items[kPlotPoints_Mode].SetWord(polar ? 0 : 1);
  r.items[kPlotPoints_First] = DlgItem_Make(kDlgItem_Number, kEnabledShown);
  r.items[kPlotPoints_First].SetNumber(1.0);
  r.items[kPlotPoints_FirstObject] = DlgItem_Make(kDlgItem_Object, 0);
  r.items[kPlotPoints_Second] = DlgItem_Make(kDlgItem_Number, kEnabledShown);
  // The shortest decimal of a quarter turn that the field shows in full.
  const double angle = Sketch_GetAngleUnit() == kAngleUnit_Radians ? 0.78539816339745 : 45.0;
  r.items[kPlotPoints_Second].SetNumber(polar ? angle : 1.0);
  r.items[kPlotPoints_SecondObject] = DlgItem_Make(kDlgItem_Object, 0);
  r.items[kPlotPoints_LastMode] = r.items[kPlotPoints_Mode];
  r.items[kPlotPoints_PlotNow] = DlgItem_Make(kDlgItem_Private, 0);
  r.items[kPlotPoints_Editing] = DlgItem_Make(kDlgItem_Private, 0);
  return r;
}

double PlotPoints_FieldValue(const PlotPointsRecord* record, int32_t numberItem) {
  const GObj object = ItemObject(record->items[numberItem + 1]);
  if (!object) return record->items[numberItem].Number();
  double value = 0;
  return UsableValue(object, &value) ? value : 0;
}

GObj ConstructPlottedPoint(PlotPointsRecord* record) {
  const bool polar = record->items[kPlotPoints_Mode].Word() == 0;
  const GObj editing = ItemObject(record->items[kPlotPoints_Editing]);
  if (editing) return EditPlottedPoint(record, editing, polar);
  const GObj objects[2] = {ItemObject(record->items[kPlotPoints_FirstObject]),
                           ItemObject(record->items[kPlotPoints_SecondObject])};
  double typed[2] = {record->items[kPlotPoints_First].Number(), record->items[kPlotPoints_Second].Number()};
  // Converted into a local: the field keeps the user's unit, so pressing Plot again (or OK
  // after Plot) plots the same angle.
  if (polar && Sketch_GetAngleUnit() != kAngleUnit_Radians) typed[1] *= kDegreesToRadians;
  double hints[2] = {0, 0};
  bool hinted[2] = {false, false};
  for (int k = 0; k < 2; ++k) {
    double value = 0;
    if (objects[k]) {
      if (UsableValue(objects[k], &value)) hints[k] = std::fabs(value), hinted[k] = true;
    } else {
      // A typed coordinate that is not a real number plots nothing: it could neither place a
      // point nor size a new coordinate system.
      if (!std::isfinite(typed[k])) return kNullMemRef;
      hints[k] = std::fabs(record->items[k == 0 ? kPlotPoints_First : kPlotPoints_Second].Number());
      hinted[k] = true;
    }
  }
  const int32_t relation = PlotFixedXFixedY_C + (polar ? 4 : 0) + (objects[0] ? 2 : 0) + (objects[1] ? 1 : 0);
  int created = 0;
  const GObj system = GetMarkedCoordSys(polar ? kGridForm_Polar : kGridForm_Square, 1, &created,
                                        hinted[0] ? &hints[0] : nullptr, hinted[1] ? &hints[1] : nullptr);
  if (!system) return kNullMemRef;
  WebThread parents = kEmptyThread, data = kEmptyThread;
  bool ok = true;
  for (int k = 0; k < 2; ++k) {
    if (objects[k]) ok = ok && Web_AddCellToThread(&parents, objects[k]);
    else ok = ok && AddDouble(&data, typed[k]);
  }
  ok = ok && Web_AddCellToThread(&parents, system);
  if (!ok) {
    Web_DisposeThread(&parents);
    Web_DisposeThread(&data);
    return kNullMemRef;
  }
  uint16_t flags = 0;
  const GObj point = GObj_CreateFromRelation(relation, nullptr, parents, data, 1, 1, &flags);
  if (!point) return kNullMemRef;
  Label_AutoShowNewPointLabel(point);
  DeselectAll();
  GObj_constrain(point, nullptr, 0);
  Select(point);
  return point;
}

int32_t PlotPointsChangedRectPolarCallback(PlotPointsRecord* record) {
  const uint32_t mode = record->items[kPlotPoints_Mode].Word();
  const uint32_t last = record->items[kPlotPoints_LastMode].Word();
  const bool radians = Sketch_GetAngleUnit() == kAngleUnit_Radians;
  int32_t converted = 0;
  const double a = PlotPoints_FieldValue(record, kPlotPoints_First);
  const double b = PlotPoints_FieldValue(record, kPlotPoints_Second);
  if (last == 0 && mode == 1) {
    const double theta = radians ? b : b * kDegreesToRadians;
    SetFieldValue(record, kPlotPoints_First, a * std::cos(theta));
    SetFieldValue(record, kPlotPoints_Second, a * std::sin(theta));
    converted = 1;
  } else if (last == 1 && mode == 0) {
    double theta;
    if (a == 0) {
      theta = b >= 0 ? kHalfPi : -kHalfPi;
    } else {
      theta = std::atan(b / a);
      if (a < 0) theta += kPi;
      else if (b < 0) theta += kTwoPi;
    }
    SetFieldValue(record, kPlotPoints_First, std::sqrt(a * a + b * b));
    SetFieldValue(record, kPlotPoints_Second, radians ? theta : theta * kRadiansToDegrees);
    converted = 1;
  }
  record->items[kPlotPoints_LastMode].SetWord(mode);
  if (record->items[kPlotPoints_PlotNow].Word() == 1) {
    Porvane_Assert(!converted, 1,
                   "PlotPointsChangedRectPolarCallback called for both unit change and to plot: should never happen.");
    ConstructPlottedPoint(record);
    record->items[kPlotPoints_PlotNow].SetWord(0);
    record->items[kPlotPoints_FirstObject].SetWord(kNullMemRef);
    record->items[kPlotPoints_SecondObject].SetWord(kNullMemRef);
  }
  return converted;
}

void UIC_PlotPoints_actionProc(int32_t) {
  int created = 0;
  const GObj system = GetMarkedCoordSys(kGridForm_Square, 0, &created, nullptr, nullptr);
  OS_Draw_UpdateDirtyRect(1);
  PlotPointsRecord record = PlotPoints_NewRecord(system);
  BackTrack_Commence(PlotPoints_Eligible, nullptr, RefreshStatusWhenUntracked, PlotPoints_Chosen, nullptr, 0, &record);
  BackTrack_SetGlimTextComponentEnabling(1);
  const int confirmed = OS_InvokeDialog(kPlotPointsDialogType, &record, PlotPointsChanged, kPlotPointsHelp, 1);
  BackTrack_Terminate();
  if (confirmed) ConstructPlottedPoint(&record);
}
