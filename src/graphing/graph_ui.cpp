/*
 * Runs the Plot Points, Plot Value and Plot Curve dialogs and constructs the objects they ask for.
 * Each action procedure fills a record on its stack, starts back-tracking so that clicks in the
 * sketch can fill the object items, runs the dialog with a change callback, ends back-tracking
 * and, if confirmed, constructs from the record. The callbacks receive that record as an untyped
 * pointer, so it must stay in place until the dialog ends and each cast must match the pointer
 * handed over. Notation trees belong to the record's items and are disposed when replaced and
 * after the dialog.
 */
#include "graphing/graph_ui.h"

#include <cmath>
#include <cstring>
#include <string>

#include "app/status.h"
#include "calc/value_kinds.h"
#include "gobjcons/multi_object_construction.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "graphing/coord_sys.h"
#include "graphing/graph_commands.h"
#include "graphing/graph_undo.h"
#include "labels/label.h"
#include "labels/label_placement.h"
#include "mfs/gobj_mfs.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_number_notation.h"
#include "mfs/mfs_stream.h"
#include "paths/path_api.h"
#include "paths/sampler_samples.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/os/os_app.h"
#include "porvane/os/os_dialogs.h"
#include "porvane/os/os_sketch.h"
#include "porvane/os/os_strings.h"
#include "porvane/os/os_text.h"
#include "porvane/user_errors.h"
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
constexpr double kInf = HUGE_VAL;

GObj ItemObject(const DlgItem& item) { return static_cast<GObj>(item.Word()); }

bool IsMeasurement(GObj gobj) { return gobj && Genus_IsA(GObj_Deref(gobj)->genus, UniMeasure_Genus); }

// A measurement's value when it is defined, has one and it is finite.
bool UsableValue(GObj gobj, double* value) {
  // The null test must come first because the object is dereferenced next. NaN and both infinities
  // are refused.
  return gobj && GObj_Deref(gobj)->defined && Value_GetValue(gobj, value) && std::isfinite(*value);
}

// Appends the double as two cells. 1, or 0 when memory is refused (the caller disposes the
// thread).
int AddDouble(WebThread* thread, double value) {
  // The bytes are copied, not converted, so the reader must join the two cells in the same order.
  // When the second cell is refused the first is already in the thread, which is why the caller
  // disposes the whole thread.
  WebCell cells[2];
  std::memcpy(cells, &value, sizeof value);
  return Web_AddCellToThread(thread, cells[0]) && Web_AddCellToThread(thread, cells[1]);
}

// --- Plot Points -------------------------------------------------------------------------

void SetFieldValue(PlotPointsRecord* record, int32_t numberItem, double value) {
  // Each object item directly follows its number item, so numberItem + 1 finds it. While an object
  // supplies the coordinate, the typed number is left alone.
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
  // The angle is converted in a local, so the step stores radians while the field keeps the user's
  // unit: 90 typed in degrees is stored as about 1.5708.
  if (polar && Sketch_GetAngleUnit() != kAngleUnit_Radians) second *= kDegreesToRadians;
  if (!std::isfinite(first) || !std::isfinite(second)) return kNullMemRef;
  const UndoStepSpec spec{UndoPlotPointEditAtom, kUndoNoGenera, 0, nullptr};
  uint8_t* cursor = nullptr;
  const MemRef step = UndoAllocateStep(&spec, 1, Undo_Checksize(kPlotPointEditAtomBytes), &cursor);
  // Up to here nothing has been altered, so returning null leaves the point as it was.
  if (!step) return kNullMemRef;
  // The header is written through the cursor's address, and the coordinates then go where the
  // cursor stands, so the two writes must keep this order.
  Undo_WriteAtomHeader(&cursor, UndoPlotPointEditAtom, kPlotPointEditAtomBytes);
  PlotPointEditAtom_Write(cursor, point, polar ? PlotFixedRhoFixedTheta_C : PlotFixedXFixedY_C, first, second);
  UndoRegisterAllocatedStep(step, 1);
  return point;
}

int PlotPointsChanged(void* data) { return PlotPointsChangedRectPolarCallback(static_cast<PlotPointsRecord*>(data)); }

// Back-click: the context is the object item that a click fills.
bool IsPlotPointsObjectItem(int32_t context) {
  return context == kPlotPoints_FirstObject || context == kPlotPoints_SecondObject;
}

// A click counts only while one of the two object items is active, and the object already in that
// item is refused, so choosing it again has no effect.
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


// --- Plot Value --------------------------------------------------------------------------

constexpr int32_t kPanelsTable = 17, kUserErrorTable = 9;
constexpr int32_t kDomainText = 124, kOutsideDomainText = 125, kUndefinedValueText = 126;
constexpr int32_t kMinusInfinityText = 127, kInfinityText = 128;
constexpr int32_t kMissingAxisTitle = 182, kMissingAxisMessage = 183;
constexpr int32_t kOutsideDomainQuestion = 152;
constexpr int32_t kPlottedPointNoun = 104;
constexpr uint16_t kPlotEnabled = 3, kPlotDisabled = 2;
constexpr int32_t kYesNo = 12;

bool IsPath(GObj gobj) { return gobj && Genus_IsA(GObj_Deref(gobj)->genus, Path_Genus); }

// The extent class of the path (0 closed, 1 bounded, 2 a ray, 3 unbounded) and, for the
// bounded classes, its range of values.
int32_t PathExtent(GObj path, double range[2]) {
  // The range starts fully open, so a path that reports no limits accepts every finite value.
  range[0] = -kInf;
  range[1] = kInf;
  const PathKindProcs* row = PathAPI_RowOf(path);
  if (!row || !row->getDomainType) return kPathDomain_WholeLine;
  const int32_t extent = row->getDomainType(path);
  // Closed and unbounded paths keep the open range. For the others the procedure is called with no
  // value, and the point it fills in is read as the pair of low and high limits, not as a
  // position.
  if (extent != kPathDomain_ClosedLoop && extent != kPathDomain_WholeLine && row->getPointFromUserValue) {
    int32_t status = 0;
    DPoint bounds{};
    row->getPointFromUserValue(path, nullptr, &status, &bounds);
    range[0] = bounds.x;
    range[1] = bounds.y;
  }
  return extent;
}

// A closed path counts as unbounded because its values are not checked against a range; callers
// use this to skip the comparison.
bool Unbounded(int32_t extent) { return extent == kPathDomain_ClosedLoop || extent == kPathDomain_WholeLine; }

// The measurement's value when it has one that is not infinite.
bool MeasuredValue(GObj measurement, double* value) {
  // A NaN passes here, unlike in UsableValue, but it fails the finite and range tests of the
  // dialog callback.
  return Value_GetValue(measurement, value) && !std::isinf(*value);
}

// The dialog hands back only the item array, so the record is reached through the address stored
// in its Self item. Comparing the arrays catches a record that was copied after
// PlotValue_InitRecord, since the copy would still point at the first one.
PlotValueRecord* RecordOfItems(DlgItem* items) {
  auto* record = static_cast<PlotValueRecord*>(items[kPlotValue_Self].Address());
  Porvane_Assert(record && record->items == items, 2,
                 "PlotValueDialogChangedCallback() not being passed theData from its own state");
  return record;
}

// The explanation, streamed from the panels' table with the record's options; none when it
// cannot be read.
MemRef StreamExplanation(PlotValueRecord* record, int32_t entry) {
  char16_t markup[512] = {};
  OS_GetStringAsUTF16(kPanelsTable, static_cast<uint16_t>(entry), markup, 512);
  // The options are kept inside the record, not in a local, because
  // PlotValueMFSParameterInternalizer gets back from their address to the record and its path.
  record->options = MFS_StreamInOptions{PlotValueMFSParameterInternalizer, nullptr, kTextEncoding_UTF16, 0, 0};
  MemRef tree = kNullMemRef;
  // A failed read can leave a partial tree, which is disposed here; on success the caller owns the
  // tree.
  if (MFS_StreamIn(&tree, markup, &record->options) != kMFSStream_OK) {
    if (tree) MFS_DisposeSubexpression(tree);
    return kNullMemRef;
  }
  return tree;
}

int PlotValueChanged(void* data) { return PlotValueDialogChangedCallback(static_cast<DlgItem*>(data)); }

// A path can only replace the path and a measurement only the measurement, whichever item is
// active. The object already held is refused.
int32_t PlotValue_Eligible(GObj gobj, int32_t, void* data) {
  const auto* record = static_cast<PlotValueRecord*>(data);
  if (IsPath(gobj)) return ItemObject(record->items[kPlotValue_Path]) != gobj;
  return IsMeasurement(gobj) && ItemObject(record->items[kPlotValue_Measurement]) != gobj;
}

void PlotValueDlg_BackTrack_Chosen(GObj gobj, GObj, int32_t, void* data, int32_t* out) {
  auto* record = static_cast<PlotValueRecord*>(data);
  const bool path = IsPath(gobj), measurement = IsMeasurement(gobj);
  Porvane_Assert(!(path && measurement), 2,
                 "PlotValueDlg_BackTrack_Chosen() not expecting both [value, path] at once.");
  if (path) {
    record->items[kPlotValue_Path].SetWord(gobj);
    if (out) *out = 3;
  } else if (measurement) {
    record->items[kPlotValue_Measurement].SetWord(gobj);
    if (out) *out = 2;
  }
  // A click in the sketch changes the record from outside the dialog, so the change callback is
  // run here to bring the explanation and the enabling of the plot up to date.
  PlotValueDialogChangedCallback(record->items);
}

// The first of the system's axes that is horizontal, defined and shown.
GObj HorizontalAxisOf(GObj system) {
  if (!system) return kNullMemRef;
  // The axes are the system's first two parents. The kind is tested before Axis_Data is used,
  // since its result is read as an axis.
  for (int32_t k = 0; k < 2; ++k) {
    const GObj axis = GObj_GetParent(system, k);
    if (axis && GObj_Deref(axis)->kind == AxisKind && Axis_Data(axis)->horizontal && GObj_Deref(axis)->defined &&
        GObj_Deref(axis)->hidden == 0)
      return axis;
  }
  return kNullMemRef;
}

// Tells whether the user has a path to click in the dialog. Bounding rectangles are compared, so a
// path whose bounds meet the window counts even if its drawn part does not.
bool SomePathInWindow() {
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    const GObjRecord* rec = GObj_Deref(g);
    if (rec->defined && rec->hidden == 0 && Genus_IsA(rec->genus, Path_Genus) &&
        RectsIntersect_UTIL(&rec->bounds, &gSketch->header.windowFrame))
      return true;
  }
  return false;
}

// What ConstructPlottedValue needs from the finished dialog. The typed value is used only when the
// measurement is null.
struct PlotValueConstruction {
  GObj measurement, path;
  double value;
};

GObj ConstructPlottedValue(int32_t, void* data, uint16_t* flags) {
  const auto* c = static_cast<PlotValueConstruction*>(data);
  WebThread parents = kEmptyThread, values = kEmptyThread;
  // The measurement, when there is one, must precede the path. A typed value is not a parent: it
  // goes into the values thread, and the relation chosen below has to agree with that layout.
  bool ok = (!c->measurement || Web_AddCellToThread(&parents, c->measurement)) && Web_AddCellToThread(&parents, c->path);
  if (ok && !c->measurement) ok = AddDouble(&values, c->value);
  // Either thread may be partly filled when memory is refused, so both are disposed.
  if (!ok) {
    Web_DisposeThread(&parents);
    Web_DisposeThread(&values);
    return kNullMemRef;
  }
  const GObj point = GObj_CreateFromRelation(c->measurement ? PlotMarkedValueOnPath_C : PlotFixedValueOnPath_C,
                                             nullptr, parents, values, 1, 0, flags);
  if (point) Label_AutoShowNewPointLabel(point);
  return point;
}


// --- Plot Curve --------------------------------------------------------------------------

constexpr int32_t kRectangularCaption = 49, kPolarCaption = 50, kVariableText = 51, kBetweenText = 52;
constexpr int32_t kMissingFunctionError = 155;

// One domain for the whole program, replaced after each plot with unequal bounds.
double gPlotCurveDomain[2] = {0.0, 1.0};

// Decides whether the Plot Curve command has anything to offer: a function that is undefined or
// hidden does not count.
bool IsShownFunction(GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  return rec->defined && rec->hidden == 0 && Genus_IsA(rec->genus, Function_Genus);
}

MemRef StreamCaption(int32_t entry) {
  char16_t markup[256] = {};
  OS_GetStringAsUTF16(kPanelsTable, static_cast<uint16_t>(entry), markup, 256);
  // A local suffices for these options, because the Plot Curve internalizer reads only their
  // encoding and needs no record.
  MFS_StreamInOptions options{PlotCurveDlg_MFSParameterInternalizer, nullptr, kTextEncoding_UTF16, 0, 0};
  MemRef tree = kNullMemRef;
  if (MFS_StreamIn(&tree, markup, &options) != kMFSStream_OK) {
    if (tree) MFS_DisposeSubexpression(tree);
    return kNullMemRef;
  }
  return tree;
}

// The item owns its tree, so the old one is disposed before the handle is overwritten. Passing a
// null tree empties the item, which is how the action procedure cleans up.
void ReplaceNotation(DlgItem* item, MemRef tree) {
  const MemRef old = static_cast<MemRef>(item->Word());
  if (old) MFS_DisposeSubexpression(old);
  item->SetWord(tree);
}

int PlotCurveChanged(void* data) { return PlotCurveDialogChangedCallback(static_cast<PlotCurveRecord*>(data)); }

// Back-tracking passes the active item as the context and the callbacks index the record with it,
// so it must be checked first.
bool IsPlotCurveFunctionItem(int32_t context) {
  return context == kPlotCurve_XFunction || context == kPlotCurve_YFunction;
}

int32_t PlotCurve_Eligible(GObj gobj, int32_t context, void* data) {
  const auto* record = static_cast<PlotCurveRecord*>(data);
  return IsPlotCurveFunctionItem(context) && gobj && Genus_IsA(GObj_Deref(gobj)->genus, Function_Genus) &&
         ItemObject(record->items[context]) != gobj;
}

void PlotCurve_Chosen(GObj gobj, GObj, int32_t context, void* data, int32_t* out) {
  if (IsPlotCurveFunctionItem(context)) static_cast<PlotCurveRecord*>(data)->items[context].SetWord(gobj);
  if (out) *out = -1;
}

}  // namespace

PlotPointsRecord PlotPoints_NewRecord(GObj system) {
  const bool polar = system && CoordSys_Data(system)->gridForm == kGridForm_Polar;
  PlotPointsRecord r{};
  r.items[kPlotPoints_Mode] = DlgItem_Make(kDlgItem_Choice, kEnabledShown, 1);
  // Here 0 is polar and 1 rectangular, the reverse of the Plot Curve dialog's mode item.
  r.items[kPlotPoints_Mode].SetWord(polar ? 0 : 1);
  r.items[kPlotPoints_First] = DlgItem_Make(kDlgItem_Number, kEnabledShown);
  r.items[kPlotPoints_First].SetNumber(1.0);
  r.items[kPlotPoints_FirstObject] = DlgItem_Make(kDlgItem_Object, 0);
  r.items[kPlotPoints_Second] = DlgItem_Make(kDlgItem_Number, kEnabledShown);
  // The shortest decimal of a quarter turn that the field shows in full.
  const double angle = Sketch_GetAngleUnit() == kAngleUnit_Radians ? 0.78539816339745 : 45.0;
  r.items[kPlotPoints_Second].SetNumber(polar ? angle : 1.0);
  r.items[kPlotPoints_SecondObject] = DlgItem_Make(kDlgItem_Object, 0);
  // The last mode starts equal to the mode, so the first change callback does not convert
  // coordinates that were already entered in that mode.
  r.items[kPlotPoints_LastMode] = r.items[kPlotPoints_Mode];
  r.items[kPlotPoints_PlotNow] = DlgItem_Make(kDlgItem_Private, 0);
  r.items[kPlotPoints_Editing] = DlgItem_Make(kDlgItem_Private, 0);
  return r;
}

// Reads a coordinate from its measurement when one is chosen, otherwise from the field. A
// measurement without a finite value counts as 0, which keeps the conversion between modes free of
// NaN.
double PlotPoints_FieldValue(const PlotPointsRecord* record, int32_t numberItem) {
  const GObj object = ItemObject(record->items[numberItem + 1]);
  if (!object) return record->items[numberItem].Number();
  double value = 0;
  return UsableValue(object, &value) ? value : 0;
}

GObj ConstructPlottedPoint(PlotPointsRecord* record) {
  const bool polar = record->items[kPlotPoints_Mode].Word() == 0;
  const GObj editing = ItemObject(record->items[kPlotPoints_Editing]);
  // With a point in the Editing item, that point is altered and nothing new is created, so no
  // coordinate system is needed either.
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
      // A measurement without a usable value gives no size hint, but it still becomes a parent, so
      // the point is plotted all the same.
      if (UsableValue(objects[k], &value)) hints[k] = std::fabs(value), hinted[k] = true;
    } else {
      // A typed coordinate that is not a real number plots nothing: it could neither place a
      // point nor size a new coordinate system.
      if (!std::isfinite(typed[k])) return kNullMemRef;
      hints[k] = std::fabs(record->items[k == 0 ? kPlotPoints_First : kPlotPoints_Second].Number());
      hinted[k] = true;
    }
  }
  // The eight relations are consecutive: 4 is added for polar, 2 for a measured first coordinate
  // and 1 for a measured second. Polar with only the first measured gives an offset of 6.
  // Reordering the relation constants would break this.
  const int32_t relation = PlotFixedXFixedY_C + (polar ? 4 : 0) + (objects[0] ? 2 : 0) + (objects[1] ? 1 : 0);
  int created = 0;
  // A hint is passed as null when its coordinate has no usable value, so an unset 0 is not
  // mistaken for a real size.
  const GObj system = GetMarkedCoordSys(polar ? kGridForm_Polar : kGridForm_Square, 1, &created,
                                        hinted[0] ? &hints[0] : nullptr, hinted[1] ? &hints[1] : nullptr);
  if (!system) return kNullMemRef;
  WebThread parents = kEmptyThread, data = kEmptyThread;
  bool ok = true;
  for (int k = 0; k < 2; ++k) {
    // Measured coordinates go to the parents and typed ones to the data, each in coordinate order,
    // with the system as the last parent. A measured x and a typed y give the parents {x, system}
    // and the data {y}.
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
  // The old selection is cleared only once the point exists, so a failed plot leaves it untouched.
  DeselectAll();
  GObj_constrain(point, nullptr, 0);
  Select(point);
  return point;
}

// Handles two kinds of change: a switch of mode, which converts the coordinates, and a press of
// Plot, which constructs a point while the dialog stays open. It returns 1 only when the fields
// were converted.
int32_t PlotPointsChangedRectPolarCallback(PlotPointsRecord* record) {
  const uint32_t mode = record->items[kPlotPoints_Mode].Word();
  const uint32_t last = record->items[kPlotPoints_LastMode].Word();
  const bool radians = Sketch_GetAngleUnit() == kAngleUnit_Radians;
  int32_t converted = 0;
  // Both values are read before either field is written, because each new coordinate depends on
  // both old ones.
  const double a = PlotPoints_FieldValue(record, kPlotPoints_First);
  const double b = PlotPoints_FieldValue(record, kPlotPoints_Second);
  if (last == 0 && mode == 1) {
    // The field holds the user's unit but the trigonometric functions need radians. A radius of 2
    // at 90 degrees becomes x near 0 and y = 2.
    const double theta = radians ? b : b * kDegreesToRadians;
    SetFieldValue(record, kPlotPoints_First, a * std::cos(theta));
    SetFieldValue(record, kPlotPoints_Second, a * std::sin(theta));
    converted = 1;
  } else if (last == 1 && mode == 0) {
    double theta;
    // A zero x would divide by zero, so the angle is set to a quarter turn directly. The origin
    // therefore becomes radius 0 at 90 degrees.
    if (a == 0) {
      theta = b >= 0 ? kHalfPi : -kHalfPi;
    } else {
      theta = std::atan(b / a);
      // The arctangent covers only the right half-plane, so the other quadrants are shifted: (-1,
      // 1) gives -45 degrees and becomes 135, while (1, -1) gives -45 and becomes 315.
      if (a < 0) theta += kPi;
      else if (b < 0) theta += kTwoPi;
    }
    SetFieldValue(record, kPlotPoints_First, std::sqrt(a * a + b * b));
    SetFieldValue(record, kPlotPoints_Second, radians ? theta : theta * kRadiansToDegrees);
    converted = 1;
  }
  // The mode is remembered after every call; otherwise the next change would convert the same
  // coordinates again.
  record->items[kPlotPoints_LastMode].SetWord(mode);
  if (record->items[kPlotPoints_PlotNow].Word() == 1) {
    Porvane_Assert(!converted, 1,
                   "PlotPointsChangedRectPolarCallback called for both unit change and to plot: should never happen.");
    ConstructPlottedPoint(record);
    // The request is cleared so that the next change does not plot again. The measured items are
    // emptied too, while the typed numbers stay for the next point.
    record->items[kPlotPoints_PlotNow].SetWord(0);
    record->items[kPlotPoints_FirstObject].SetWord(kNullMemRef);
    record->items[kPlotPoints_SecondObject].SetWord(kNullMemRef);
  }
  return converted;
}

void UIC_PlotPoints_actionProc(int32_t) {
  int created = 0;
  // The system found here only selects the starting mode and may be null, in which case the dialog
  // starts out rectangular. ConstructPlottedPoint asks for the system again when a point is really
  // plotted.
  const GObj system = GetMarkedCoordSys(kGridForm_Square, 0, &created, nullptr, nullptr);
  OS_Draw_UpdateDirtyRect(1);
  PlotPointsRecord record = PlotPoints_NewRecord(system);
  BackTrack_Commence(PlotPoints_Eligible, nullptr, RefreshStatusWhenUntracked, PlotPoints_Chosen, nullptr, 0, &record);
  BackTrack_SetGlimTextComponentEnabling(1);
  const int confirmed = OS_InvokeDialog(kPlotPointsDialogType, &record, PlotPointsChanged, kPlotPointsHelp, 1);
  BackTrack_Terminate();
  // Points made with the dialog's Plot button already exist by now. Cancelling skips only this
  // final one.
  if (confirmed) ConstructPlottedPoint(&record);
}

// --- Plot Value --------------------------------------------------------------------------

void PlotValue_InitRecord(PlotValueRecord* record, GObj measurement, GObj path) {
  *record = PlotValueRecord{};
  record->items[kPlotValue_Value] = DlgItem_Make(kDlgItem_Number, 7);
  record->items[kPlotValue_Value].SetNumber(0.5);
  record->items[kPlotValue_Measurement] = DlgItem_Make(kDlgItem_Object, 4);
  record->items[kPlotValue_Measurement].SetWord(measurement);
  record->items[kPlotValue_Path] = DlgItem_Make(kDlgItem_Object, 7);
  record->items[kPlotValue_Path].SetWord(path);
  record->items[kPlotValue_Explanation] = DlgItem_Make(kDlgItem_Notation, kEnabledShown);
  record->items[kPlotValue_Self] = DlgItem_Make(kDlgItem_Private, kPlotDisabled);
  // The record now holds its own address, so it must not be copied or moved after this call.
  record->items[kPlotValue_Self].SetAddress(record);
  record->lastPath = kNullMemRef;
  // No path together with an infinite value marks a record that has not been evaluated, so the
  // first callback with a path always does its work.
  record->lastValue = kInf;
}

int32_t PlotValue_IsValueInPathDomain(GObj path, GObj measurement, double value) {
  // A measurement replaces the value passed in, and one without a usable value lies in no domain.
  if (measurement && !MeasuredValue(measurement, &value)) return 0;
  double range[2];
  const int32_t extent = PathExtent(path, range);
  // The value is not examined for these paths, so callers must rule out a typed value that is not
  // finite themselves.
  if (Unbounded(extent)) return 1;
  return range[0] <= value && value <= range[1] ? 1 : 0;
}

int32_t PlotValue_IsWithinPathDomain(GObj path, GObj measurement, int32_t) {
  double value = 0;
  if (!path || !measurement || !Value_GetValue(measurement, &value) || !std::isfinite(value)) return 0;
  // The value has already been read, so it is passed on with a null measurement and is not fetched
  // a second time.
  return PlotValue_IsValueInPathDomain(path, kNullMemRef, value);
}

// Re-evaluates the path and value, replaces the explanation and enables or disables plotting. It
// returns 0 when neither has changed, which spares the rebuilding of the notation, and 1
// otherwise.
int32_t PlotValueDialogChangedCallback(DlgItem* items) {
  PlotValueRecord* record = RecordOfItems(items);
  if (!record) return 0;
  const GObj measurement = ItemObject(items[kPlotValue_Measurement]);
  const GObj path = ItemObject(items[kPlotValue_Path]);
  double value = items[kPlotValue_Value].Number();
  bool defined = true;
  if (measurement && !MeasuredValue(measurement, &value)) value = kInf, defined = false;
  // Compared bit for bit, so that a typed NaN is not taken for a new value each time.
  if (path == record->lastPath && std::memcmp(&value, &record->lastValue, sizeof value) == 0) return 0;
  record->lastPath = path;
  record->lastValue = value;
  MemRef explanation = kNullMemRef;
  bool acceptable = false;
  if (path) {
    double range[2];
    const int32_t extent = PathExtent(path, range);
    if (!defined) {
      explanation = StreamExplanation(record, kUndefinedValueText);
    } else if (Unbounded(extent)) {
      // A path without limits needs no explanation of its domain, so the explanation stays null
      // and only the finiteness of the value matters.
      acceptable = std::isfinite(value);
    } else {
      acceptable = range[0] <= value && value <= range[1] && std::isfinite(value);
      explanation = StreamExplanation(record, acceptable ? kDomainText : kOutsideDomainText);
    }
  }
  const MemRef old = static_cast<MemRef>(items[kPlotValue_Explanation].Word());
  if (old) MFS_DisposeSubexpression(old);
  items[kPlotValue_Explanation].SetWord(explanation);
  // A typed value must lie in the domain, but a measurement enables plotting even when it is
  // outside or undefined; the action procedure then asks for confirmation before it constructs.
  items[kPlotValue_Self].state = path && (measurement || acceptable) ? kPlotEnabled : kPlotDisabled;
  return 1;
}

// Supplies the nodes for the parameters in the explanation's markup: 0 is the low end of the
// path's range, 1 the high end and 2 the path's name. It is called back while StreamExplanation
// reads the text.
int32_t PlotValueMFSParameterInternalizer(MemRef* node, const void* text, int32_t length, MemRef parent,
                                          MFS_StreamInOptions* options) {
  *node = kNullMemRef;
  // The options' address is taken as the record's, which holds only while options is the first
  // member of PlotValueRecord and the caller passes the options inside the record.
  const auto* record = reinterpret_cast<const PlotValueRecord*>(options);
  const GObj path = ItemObject(record->items[kPlotValue_Path]);
  if (!path) {
    Porvane_Assert(0, 1, "PlotValueMFSParameterInternalizer() contract violation:caller must avoid null paths");
    return kMFSStream_Warning;
  }
  if (length < 1) return kMFSStream_SyntaxError;
  const uint32_t first = options->encoding == kTextEncoding_UTF16 ? static_cast<const char16_t*>(text)[0]
                                                                  : static_cast<const unsigned char*>(text)[0];
  MemRef made = kNullMemRef;
  if (first == '0' || first == '1') {
    const int32_t end = first == '0' ? 0 : 1;
    double range[2];
    int32_t extent = PathExtent(path, range);
    if (extent > kPathDomain_WholeLine) {
      Porvane_Assert(0, 1, "PlotValueMFSParameterInternalizer() doesn't recognize curvature.");
      extent = kPathDomain_UnitInterval;
    }
    // A ray is open only at its high end, so its low end is still written as a number.
    const bool infinite = Unbounded(extent) || (extent == kPathDomain_HalfLine && end == 1);
    if (infinite) {
      made = GObjMFS_StreamInOSString(kPanelsTable, end == 0 ? kMinusInfinityText : kInfinityText);
    } else {
      const double v = range[end];
      // Small limits get more decimals and large ones none. 0.05 has a logarithm near -1.3, so two
      // steps raise the digits from 1 to 3; 5000 has one near 3.7 and gets 0. The count stops at
      // 6.
      int32_t digits = 1;
      if (v != 0 && std::isfinite(v)) {
        double magnitude = std::log10(std::fabs(v));
        if (magnitude > 3) digits = 0;
        while (magnitude < 0 && digits < 6) ++digits, magnitude += 1;
      }
      made = MFSMap_NewScientificNotationMFS(gSketch, v, digits, 0);
    }
    // The number or infinity sign is attached to the parent here, whereas the name below is handed
    // the parent directly.
    if (made && parent) {
      MFS_AddNewChild(parent, made);
      MFS_MarkNeedsReintegration(parent);
    }
  } else if (first == '2') {
    made = GObjMFS_GetNameAsMFS(path, parent, -1, 0);
  } else {
    return kMFSStream_SyntaxError;
  }
  if (!made) return kMFSStream_NoMemory;
  *node = made;
  return kMFSStream_OK;
}

void UIC_PlotValue_actionProc(int32_t) {
  if (!gSketch) return;
  GObj measurement = kNullMemRef, path = kNullMemRef;
  // Newest first: the last match is the one selected earliest.
  for (GObj g = gSketch->selectionHead; g && g != kGObjUnlinked; g = GObj_Deref(g)->nextSelected) {
    if (IsMeasurement(g)) measurement = g;
    if (IsPath(g)) path = g;
  }
  if (!path) {
    int created = 0;
    // With no path selected, the horizontal axis of the marked system is the default. It is null
    // when there is no such system or when the axis is hidden.
    path = HorizontalAxisOf(GetMarkedCoordSys(kGridForm_Square, 0, &created, nullptr, nullptr));
    // If another path is visible, the dialog opens without one so that the user can click it. Only
    // when there is none is the user asked, and agreeing obtains a system and shows it if need be.
    if (!path && !SomePathInWindow()) {
      char16_t message[1024] = {};
      OS_GetStringAsUTF16(kUserErrorTable, kMissingAxisMessage, message, 1024);
      if (!OS_MessageBoxFromStringTable(kUserErrorTable, kMissingAxisTitle, message, kYesNo, 1)) return;
      const GObj system = GetMarkedCoordSys(kGridForm_Square, 1, &created, nullptr, nullptr);
      if (system && !CoordSysVisible(system)) ShowCoordSys(system, 1);
      path = HorizontalAxisOf(system);
      if (!path) return;
    }
  }
  PlotValueRecord record;
  PlotValue_InitRecord(&record, measurement, path);
  // Run by hand once, so that the explanation and the enabled state are right when the dialog
  // first appears.
  PlotValueDialogChangedCallback(record.items);
  BackTrack_Commence(PlotValue_Eligible, nullptr, RefreshStatusWhenUntracked, PlotValueDlg_BackTrack_Chosen, nullptr, 0,
                     &record);
  BackTrack_SetGlimTextComponentEnabling(1);
  // The dialog is given the item array while back-tracking was given the record itself;
  // PlotValueChanged and the back-track callbacks cast accordingly, so the two must not be
  // exchanged.
  const int confirmed = OS_InvokeDialog(kPlotValueDialogType, record.items, PlotValueChanged, kPlotValueHelp, 1);
  BackTrack_Terminate();
  const MemRef explanation = static_cast<MemRef>(record.items[kPlotValue_Explanation].Word());
  // Disposed before the test for confirmation, so that a cancelled dialog does not leak the tree
  // either.
  if (explanation) MFS_DisposeSubexpression(explanation);
  record.items[kPlotValue_Explanation].SetWord(kNullMemRef);
  if (!confirmed) return;
  PlotValueConstruction c{ItemObject(record.items[kPlotValue_Measurement]), ItemObject(record.items[kPlotValue_Path]),
                          record.items[kPlotValue_Value].Number()};
  if (!IsPath(c.path)) return;
  // A typed value that is not a real number could never place the point.
  if (!c.measurement && !std::isfinite(c.value)) return;
  // Mainly reached with a measurement outside the path's limits. A zero answer to the question
  // abandons the plot.
  if (!PlotValue_IsValueInPathDomain(c.path, c.measurement, c.value) &&
      !SoftError_QueryUserError(kOutsideDomainQuestion, 0, 1))
    return;
  multiObjectConstructor(1, 0, 1, ConstructPlottedValue, GObj_RevertConstructedObject, &c, kPlottedPointNoun);
}

// --- Plot Curve --------------------------------------------------------------------------

int32_t PlotCurveDlg_MFSParameterInternalizer(MemRef* node, const void* text, int32_t length, MemRef parent,
                                              MFS_StreamInOptions* options) {
  *node = kNullMemRef;
  if (length < 1) return kMFSStream_SyntaxError;
  const bool wide = options->encoding == kTextEncoding_UTF16;
  const uint32_t first = wide ? static_cast<const char16_t*>(text)[0] : static_cast<const unsigned char*>(text)[0];
  MemRef made = kNullMemRef;
  int32_t result = kMFSStream_OK;
  if (first == 'I' && length > 3) {
    // The markup after the I, read on its own.
    std::u16string markup;
    for (int32_t i = 1; i < length; ++i)
      markup.push_back(wide ? static_cast<const char16_t*>(text)[i] : static_cast<const unsigned char*>(text)[i]);
    // The nested read has no internalizer of its own, so parameters inside this markup are not
    // handled by this procedure.
    MFS_StreamInOptions nested{nullptr, nullptr, kTextEncoding_UTF16, 0, 0};
    result = MFS_StreamIn(&made, markup.c_str(), &nested);
    // A mere warning is accepted: the tree is kept and the warning is returned at the end.
    // Anything more severe disposes whatever was read.
    if (result > kMFSStream_Warning) {
      if (made) MFS_DisposeSubexpression(made);
      return result;
    }
  } else if (first == '1' && length == 1) {
    made = MFS_NewTextNodeFromOSString(kPanelsTable, kVariableText);
    if (!made) return kMFSStream_SyntaxError;
  } else {
    return kMFSStream_SyntaxError;
  }
  if (!made) return kMFSStream_SyntaxError;
  // On success the styled node takes the place of made, so only that one is attached and returned.
  // On failure made is still owned here and has to be disposed.
  const MemRef styled = GObjMFS_ItalicizeIfPreferred(made);
  if (!styled) {
    MFS_DisposeSubexpression(made);
    return kMFSStream_NoMemory;
  }
  if (parent) {
    MFS_AddNewChild(parent, styled);
    MFS_MarkNeedsReintegration(parent);
  }
  *node = styled;
  return result;
}

// The caption depends only on the mode, but it is rebuilt on every change. The new tree is
// streamed first, and ReplaceNotation then disposes the old one.
int32_t PlotCurveDialogChangedCallback(PlotCurveRecord* record) {
  const bool polar = record->items[kPlotCurve_Mode].Word() == 1;
  ReplaceNotation(&record->items[kPlotCurve_Caption], StreamCaption(polar ? kPolarCaption : kRectangularCaption));
  return 1;
}

MemRef PlotCurveDialogUI_GetParametricFunctionAppearance(GObj function) {
  const bool isFunction = function && Genus_IsA(GObj_Deref(function)->genus, Function_Genus);
  Porvane_Assert(isFunction, 2, "PlotCurveDialogUI_GetParametricFunctionAppearance() called on non-function");
  if (!isFunction) return kNullMemRef;
  // The function's name and variable are appended to this horizontal run. The caller owns the
  // returned run; if the notation cannot be built, the run is disposed and null is returned.
  const MemRef run = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0);
  if (!run) return kNullMemRef;
  char16_t name[256] = {};
  Label_GetLabelString(function, 0, name, 256, 1);
  char16_t variable[8] = {};
  OS_GetStringAsUTF16(kPanelsTable, kVariableText, variable, 8);
  const SketchPrefs* prefs = Sketch_GetCurrentPrefs();
  if (!GObj_MFS_ConcatenateFunctionNameAndIndependentVariableNotation(name, variable, 0, prefs && prefs->italicLabels,
                                                                      run)) {
    MFS_DisposeSubexpression(run);
    return kNullMemRef;
  }
  return run;
}

void PlotCurve_GetRememberedDomain(double* low, double* high) {
  *low = gPlotCurveDomain[0];
  *high = gPlotCurveDomain[1];
}

// Stores the bounds as given. The plotting command passes them ordered, finite and unequal, so the
// dialog never reopens with an empty domain.
void PlotCurve_SetRememberedDomain(double low, double high) {
  gPlotCurveDomain[0] = low;
  gPlotCurveDomain[1] = high;
}

void UIC_PlotParametricCurve_actionProc(int32_t) {
  if (!gSketch) return;
  bool anyFunction = false;
  // The search stops at the first shown function. Without one the dialog could not be completed,
  // so an error is reported instead.
  for (GObj g = gSketch->objectListHead; g && !anyFunction; g = GObj_Deref(g)->nextInSketch)
    anyFunction = IsShownFunction(g);
  if (!anyFunction) {
    SoftError_ReportUserError(kMissingFunctionError, 1);
    return;
  }
  // Newest first: with two, the newer gives y, so the one selected first gives x.
  GObj found[2] = {kNullMemRef, kNullMemRef};
  int32_t count = 0;
  for (GObj g = gSketch->selectionHead; g && g != kGObjUnlinked && count < 2; g = GObj_Deref(g)->nextSelected)
    if (Genus_IsA(GObj_Deref(g)->genus, Function_Genus)) found[count++] = g;
  // A single selected function becomes x and leaves y empty for the user to fill.
  const GObj xFunction = count == 2 ? found[1] : found[0];
  const GObj yFunction = count == 2 ? found[0] : kNullMemRef;
  int created = 0;
  const GObj existing = GetMarkedCoordSys(kGridForm_Square, 0, &created, nullptr, nullptr);
  const bool polar = existing && CoordSys_Data(existing)->gridForm == kGridForm_Polar;

  PlotCurveRecord record{};
  record.items[kPlotCurve_Caption] = DlgItem_Make(kDlgItem_Notation, kEnabledShown);
  record.items[kPlotCurve_Caption].SetWord(StreamCaption(polar ? kPolarCaption : kRectangularCaption));
  record.items[kPlotCurve_XFunction] = DlgItem_Make(kDlgItem_Object, 7);
  record.items[kPlotCurve_XFunction].SetWord(xFunction);
  record.items[kPlotCurve_YFunction] = DlgItem_Make(kDlgItem_Object, 7);
  record.items[kPlotCurve_YFunction].SetWord(yFunction);
  record.items[kPlotCurve_Mode] = DlgItem_Make(kDlgItem_Choice, 7, 1);
  // Here 1 is polar and 0 rectangular, the reverse of the Plot Points dialog.
  record.items[kPlotCurve_Mode].SetWord(polar ? 1 : 0);
  record.items[kPlotCurve_Low] = DlgItem_Make(kDlgItem_Number, kEnabledShown);
  record.items[kPlotCurve_Low].SetNumber(gPlotCurveDomain[0]);
  record.items[kPlotCurve_Between] = DlgItem_Make(kDlgItem_Notation, kEnabledShown);
  record.items[kPlotCurve_Between].SetWord(StreamCaption(kBetweenText));
  record.items[kPlotCurve_High] = DlgItem_Make(kDlgItem_Number, kEnabledShown);
  record.items[kPlotCurve_High].SetNumber(gPlotCurveDomain[1]);
  BackTrack_Commence(PlotCurve_Eligible, nullptr, RefreshStatusWhenUntracked, PlotCurve_Chosen, nullptr, 0, &record);
  BackTrack_SetGlimTextComponentEnabling(1);
  const int confirmed = OS_InvokeDialog(kPlotCurveDialogType, &record, PlotCurveChanged, kPlotCurveHelp, 1);
  BackTrack_Terminate();
  // Both notation items are emptied before the test for confirmation, so their trees are released
  // whether or not a curve is plotted.
  ReplaceNotation(&record.items[kPlotCurve_Caption], kNullMemRef);
  ReplaceNotation(&record.items[kPlotCurve_Between], kNullMemRef);
  if (!confirmed) return;
  const GObj x = ItemObject(record.items[kPlotCurve_XFunction]), y = ItemObject(record.items[kPlotCurve_YFunction]);
  const bool plotPolar = record.items[kPlotCurve_Mode].Word() == 1;
  double bounds[2] = {record.items[kPlotCurve_Low].Number(), record.items[kPlotCurve_High].Number()};
  const auto isFunction = [](GObj g) { return g && Genus_IsA(GObj_Deref(g)->genus, Function_Genus); };
  // The dialog can be confirmed with an item still empty, so both functions are checked before
  // they become parents.
  if (!isFunction(x) || !isFunction(y)) return;
  // Bounds that are not real numbers would give a curve with no samples to draw.
  if (!std::isfinite(bounds[0]) || !std::isfinite(bounds[1])) return;
  // Bounds typed in reverse are accepted: 5 and 1 become 1 and 5. Equal bounds span no domain, so
  // nothing is plotted.
  OrderPair_UTIL(bounds);
  if (bounds[0] == bounds[1]) return;
  const GObj system = GetMarkedCoordSys(plotPolar ? kGridForm_Polar : kGridForm_Square, 1, &created, nullptr, nullptr);
  if (!system) return;
  WebThread parents = kEmptyThread;
  // The parents' order is x function, y function, system. A refusal at any of them disposes the
  // partly filled thread.
  if (!Web_AddCellToThread(&parents, x) || !Web_AddCellToThread(&parents, y) ||
      !Web_AddCellToThread(&parents, system)) {
    Web_DisposeThread(&parents);
    return;
  }
  uint16_t flags = 0;
  const GObj plot = GObj_CreateFromRelation(plotPolar ? ParametricPolarCurvePlot_C : ParametricCartesianCurvePlot_C,
                                            nullptr, parents, kEmptyThread, 1, 1, &flags);
  if (plot) {
    SamplerData* s = Sampler_Data(plot);
    // The domain is not part of the relation's data, so it is set on the finished object. The
    // reconstraining below must follow, or the curve would not reflect these bounds.
    s->domainLow = bounds[0];
    s->domainHigh = bounds[1];
    DeselectAll();
    Select(plot);
    GObj_reconstrainAndRedraw(plot);
  }
  PlotCurve_SetRememberedDomain(bounds[0], bounds[1]);
}
