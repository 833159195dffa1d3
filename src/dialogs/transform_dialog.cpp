/*
 * Runs the translate, rotate, dilate and reflect commands: it turns the dialog's values and the
 * objects marked in roles into one relation, then builds an image of each selected object.
 * FindConstraint picks the relation, BuildConstructionRequestFromRelation gathers its parents and
 * data, and TransformDlg_ConstructImages consumes that request. While a dialog is open, gSession
 * holds its values, the selection taken at opening and the preview, which is removed before a new
 * one is made and before the undoable construction. The numbers rest in radians and pixels in the
 * sketch and are in the page's units only while the dialog runs. Clicks in the sketch pass through
 * ClickStatus and TransformDlg_Chosen, which mark roles, adjust the controls and refresh the
 * preview.
 */
#include "dialogs/transform_dialog.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "books/prefs.h"
#include "calc/value_kinds.h"
#include "dialogs/dialog_sheets.h"
#include "gobjcons/multi_object_construction.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/point_kind.h"
#include "labels/label_placement.h"
#include "porvane/byte_order.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/os/os_dialogs.h"
#include "porvane/user_errors.h"
#include "select/selection.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"
#include "transfrm/transform_data.h"
#include "ui/back_track.h"

namespace {

constexpr double kRightAngle = 3.1415926535898 / 2;
constexpr int32_t kLargest = 2147483647;
constexpr int32_t kSmallest = -2147483647 - 1;
constexpr uint16_t kShown = kDlgControlFlag_Enabled | kDlgControlFlag_Visible;
// Appearance bit put on new preview images; ClickStatus refuses objects that carry it, so a
// preview image cannot be picked as a centre, vector point or measurement.
constexpr uint8_t kPreviewAppearance = 4;
constexpr int32_t kGeneraFromSelection = -1;
constexpr int32_t kStatusTable = 16;

// The kQuestion codes serve twice: reported as errors when a needed role has no holder, and asked
// as questions when the holder exists but is undefined or unusable.
enum : int32_t {
  kError_NoMirror = 106,
  kError_ZeroRotation = 115,
  kError_ZeroRatio = 116,
  kError_InfiniteRatio = 117,
  kQuestion_UndefinedAngle = 118,
  kQuestion_UndefinedRatio = 119,
  kQuestion_NoCentre = 120,
  kQuestion_UndefinedDistance = 121,
  kQuestion_UndefinedVector = 122,
  kQuestion_NoMirror = 123,
  kError_CentreOnly = 124,
  kError_MirrorOnly = 125,
};

// Entries of status table kStatusTable. ClickStatus uses 0 for "not accepted", so no entry here
// may be 0.
enum : int32_t {
  kStatus_VectorPoint = 53,
  kStatus_PolarAngle = 54,
  kStatus_Distance = 55,
  kStatus_RotationCentre = 56,
  kStatus_RotationAngle = 57,
  kStatus_DilationCentre = 58,
  kStatus_RatioSegment = 59,
  kStatus_RatioMeasure = 60,
};

DialogControl Control(uint32_t type, uint16_t flags, int32_t maximum, int32_t minimum) {
  DialogControl c{};
  c.type = type;
  c.flags = flags;
  c.maximum = maximum;
  c.minimum = minimum;
  return c;
}

DialogControl Number(double value) {
  DialogControl c = Control(kDlgControl_Number, kShown, kLargest, kSmallest);
  c.value.number = value;
  return c;
}

DialogControl Check() { return Control(kDlgControl_Check, kShown, 1, 0); }

// What one dialog session keeps: its values, the selection it transforms (oldest first) and
// the objects its preview made or showed, which are taken back without any undo record.
struct TransformSession {
  // Also marks a running session: null means no dialog is open. InvokeTransformDialog refuses to
  // start while it is set.
  TransformDialogValues* values = nullptr;
  // Taken once at opening, so the previews and the final construction work on the same pre-images.
  std::vector<GObj> selection;
  PotentialObjsSpec preview = kEmptyThread;
  // True only after a complete preview. A partly built one leaves it false with a thread in
  // preview, which is why RemovePreview tests both.
  bool previewExists = false;
};
TransformSession gSession;

// The slot's field is a holder or a count, so it is read as an object only when the state is
// Marked; any other state, or no sketch, gives kNullMemRef.
GObj Holder(int32_t role) {
  if (!gSketch) return kNullMemRef;
  const RoleSlot& slot = gSketch->roles[role];
  return slot.state == kRoleState_Marked ? static_cast<GObj>(slot.holderOrCount) : kNullMemRef;
}

int32_t Index(const TransformDialogValues* v, int32_t control) { return v->control[control].value.index; }
double Value(const TransformDialogValues* v, int32_t control) { return v->control[control].value.number; }

// Pixels, and any unit other than centimeters and inches, give 1.0, so multiplying or dividing by
// the result leaves such values alone.
double PixelsPerUnit(int32_t unit) {
  return unit == kDistanceUnit_Centimeters || unit == kDistanceUnit_Inches ? gPrefs.pixelsPerUnit[unit] : 1.0;
}
int32_t PageAngleUnit() { return gSketch ? gSketch->header.prefs.angleUnit : kAngleUnit_Degrees; }
int32_t PageDistanceUnit() { return gSketch ? gSketch->header.prefs.distanceUnit : kDistanceUnit_Pixels; }

double RadiansToUnit(double radians, int32_t unit) {
  return unit == kAngleUnit_Radians ? radians : radians / kGeomDegreesToRadians;
}

// Between radians and pixels (toUser 0) and the page's units (toUser 1). Degrees are not
// reduced to one turn: a rotation of 720 degrees stays what the user typed.
void ConvertUnits(TransformDialogValues* v, int toUser) {
  // With toUser 1 the default polar angle of pi/2 becomes about 90 on a degrees page. On an inches
  // page a distance equal to pixelsPerUnit becomes 1.0, and toUser 0 multiplies it back. The two
  // directions must alternate: converting twice the same way would scale the stored values again.
  const int32_t angleUnit = PageAngleUnit();
  const double perUnit = PixelsPerUnit(PageDistanceUnit());
  for (const int32_t c : {kTransformCtl_PolarAngle, kTransformCtl_RotationAngle}) {
    double& value = v->control[c].value.number;
    value = toUser ? RadiansToUnit(value, angleUnit) : AngleToRadians_UTIL(&value, angleUnit);
  }
  for (const int32_t c : {kTransformCtl_Distance, kTransformCtl_Vertical}) {
    double& value = v->control[c].value.number;
    value = toUser ? value / perUnit : value * perUnit;
  }
}

// A null object is of no genus, so callers can pass Holder's result untested.
bool IsA(GObj g, int32_t genus) { return g && Genus_IsA(GObj_Deref(g)->genus, genus); }
bool FitsRole(GObj g, int32_t role) { return IsA(g, gRoleTable[role].genus); }

// A marked measurement that has no usable value counts as missing.
bool MeasurementUsable(GObj g) {
  // Tests run from cheap to costly, and the value is checked last: a measurement that yields
  // infinity or NaN is not usable even though its object is defined.
  double value = 0;
  return g && GObj_Deref(g)->defined && Value_GetValue(g, &value) && std::isfinite(value);
}

bool PointsDegenerate(GObj a, GObj b, GObj c) {
  // Point_Data is read only after all three are known to be points; anything else counts as
  // degenerate. After that, a failing ThreePoint_UTIL means the three points give no angle.
  if (!GObj_IsPoint(a) || !GObj_IsPoint(b) || !GObj_IsPoint(c)) return true;
  double angle = 0;
  return !ThreePoint_UTIL(&Point_Data(a)->location, &Point_Data(b)->location, &Point_Data(c)->location, &angle,
                          nullptr, nullptr, nullptr, nullptr);
}

// Gathers the marked parents in descriptor order. A role with no holder at all cannot be a
// parent, so building fails (*missing); a holder that does not exist now only records the
// first problem, which the caller asks about.
struct ParentGatherer {
  // Becomes the request's parent list, in the order of the Add calls; later code relies on the
  // centre, mirror or vector's starting point being at index 0.
  std::vector<GObj> parents;
  int32_t problem = 0;
  int32_t missing = 0;

  void Note(int32_t code) {
    if (!problem) problem = code;
  }
  // Stops at the first role without a holder, leaving parents short. Code that indexes from the
  // end of parents must therefore test missing first. With measured set, a holder without a usable
  // value is noted as well.
  void Add(std::initializer_list<int32_t> roles, int32_t code, bool measured) {
    for (const int32_t role : roles) {
      const GObj g = Holder(role);
      if (!g) {
        if (!missing) missing = code;
        return;
      }
      if (!GObj_Deref(g)->defined || (measured && !MeasurementUsable(g))) Note(code);
      parents.push_back(g);
    }
  }
};

// A double takes two cells, so the offsets of consecutive doubles differ by 2.
void PutDouble(WebCell* cells, int32_t at, double value) { Native_PutDouble(cells + at, value); }
void PutInt(WebCell* cells, int32_t at, int32_t value) { Native_Put32(cells + at, static_cast<uint32_t>(value)); }

// Used on the failure paths after allocation and at the end of TransformDlg_ConstructImages;
// either thread may still be empty.
void FreeRequest(TransformRequest* request) {
  Web_DisposeThread(&request->parents);
  Web_DisposeThread(&request->data);
}

void Report(int32_t code, int quiet) {
  if (!quiet) SoftError_ReportUserError(code, 0);
}

// The image of the pre-image that is the request's centre, mirror or the vector's first
// point is that object itself, or the vector's second point; none when a new one is made.
GObj ReusedImage(const TransformRequest* request, GObj preImage) {
  // A relation without marked parents, such as a translation by typed values, has no fixed object
  // to reuse.
  if (!request->parents) return kNullMemRef;
  const GObj first = static_cast<GObj>(Web_GetCellFromThread(request->parents, 0));
  const int32_t r = request->relation;
  // Cell 0 is where the vector begins and cell 1 where it ends, so translating the beginning lands
  // exactly on the other point.
  if (r == TranslateVector_C && preImage == first)
    return static_cast<GObj>(Web_GetCellFromThread(request->parents, 1));
  // A centre or mirror is its own image. The range tests rely on the numeric order of the relation
  // constants, so a relation inserted between these bounds would be treated as having a fixed
  // first parent.
  const bool aboutFirst = (r >= RotatefA_C && r <= RotateByMarkedAngleMeasure_C) || (r >= DilatefR_C && r <= Reflect_C);
  return aboutFirst && preImage == first ? preImage : kNullMemRef;
}

struct ConstructRun {
  TransformRequest* request;
  std::vector<GObj> preImages;
};

// Makes or finds the image of one pre-image, for both the preview loop and multiObjectConstructor.
// Null means failure; flags tell the caller whether the object already existed and whether it was
// shown.
GObj ConstructImage(int32_t index, void* client, uint16_t* flags) {
  auto* run = static_cast<ConstructRun*>(client);
  const GObj preImage = run->preImages[static_cast<size_t>(index)];
  *flags = 0;
  if (const GObj reused = ReusedImage(run->request, preImage)) {
    *flags = kConstructFlag_Existing;
    // A hidden object that serves as an image is made visible, and the flag records this so that
    // the caller knows its visibility was changed.
    if (GObj_Deref(reused)->hidden) {
      GObj_alterVisibility(reused, 0, 0);
      *flags |= kConstructFlag_Shown;
    }
    return reused;
  }
  // The pre-image is parent 0 and the marked parents follow: with a single centre, count is 2 and
  // the cells are pre-image, centre.
  const auto count = static_cast<WebShortType>(1 + run->request->parentCount);
  WebThread parents = kEmptyThread;
  if (!Web_PreallocateThread(count, count, &parents)) return kNullMemRef;
  WebCell* cells = Web_GetThreadCells(parents);
  cells[0] = preImage;
  for (int32_t i = 0; i < run->request->parentCount; ++i)
    cells[1 + i] = Web_GetCellFromThread(run->request->parents, static_cast<WebShortType>(i));
  // Each image gets its own copy of the data, because one request serves all pre-images and its
  // threads are disposed of afterwards.
  WebThread data = kEmptyThread;
  if (run->request->data && !Web_CopyThread(run->request->data, &data)) {
    Web_DisposeThread(&parents);
    return kNullMemRef;
  }
  const GObj made = GObj_CreateFromRelation(run->request->relation, nullptr, parents, data, 1, 0, flags);
  // An object that already existed is returned untouched: it gets neither the preview bit nor a
  // new label.
  if (!made || (*flags & kConstructFlag_Existing)) return made;
  if (run->request->quiet)
    GObj_Deref(made)->appearance |= kPreviewAppearance;
  else if (GObj_IsPoint(made))
    Label_AutoShowNewPointLabel(made);
  return made;
}

// Does nothing when there is no preview, so it can be called freely. The rollback comes before the
// disposal because it needs the list of objects in the thread.
void RemovePreview() {
  if (!gSession.previewExists && !gSession.preview) return;
  gSession.previewExists = false;
  PotentialObjsSpec_Rollback(&gSession.preview, 0);
  Web_DisposeThread(&gSession.preview);
}

// Clicks can arrive with no dialog open; the sketch's stored values serve then, and null is
// returned only when there is no sketch either.
TransformDialogValues* CurrentValues() { return gSession.values ? gSession.values : gSketch ? &gSketch->transformDialog : nullptr; }

// Keeps the two latest choices: picking A and then B leaves B in first and A in second, and
// picking A again swaps them. The previous holder must be read before first is marked anew.
// Choosing the current first again changes nothing, so one object does not fill both roles.
void MarkPair(int32_t first, int32_t second, GObj gobj) {
  const GObj previous = Holder(first);
  if (previous == gobj) return;
  Role_MarkObject(first, gobj, kNullMemRef, 0);
  if (previous) Role_MarkObject(second, previous, kNullMemRef, 0);
}

}  // namespace

// Sets the resting values, in radians and pixels. The distance is one centimeter or inch in
// pixels, or 100 pixels, so on a page using that same unit the dialog first shows 1 or 100.
void TransformDialogInit(TransformDialogValues* values, int32_t distanceUnit) {
  double distance = 100.0;
  if (distanceUnit == kDistanceUnit_Centimeters || distanceUnit == kDistanceUnit_Inches)
    distance = gPrefs.pixelsPerUnit[distanceUnit];
  else
    Porvane_Assert(distanceUnit == kDistanceUnit_Pixels, 2, "TransformDialogInit found an unknown preferred distance unit.");
  TransformDialogValues& v = *values;
  v.control[kTransformCtl_Transformation] = Control(kDlgControl_Integer, 0, 3, 0);
  // The maximum of 1 leaves out kind 2, the marked vector, until TransformDlg_DefaultToMarkedValue
  // raises it to 2.
  v.control[kTransformCtl_TranslationKind] = Control(kDlgControl_RadioGroup, kShown, 1, 0);
  v.control[kTransformCtl_PolarAngleSource] = Check();
  v.control[kTransformCtl_PolarAngle] = Number(kRightAngle);
  v.control[kTransformCtl_DistanceSource] = Check();
  v.control[kTransformCtl_VerticalSource] = Check();
  v.control[kTransformCtl_Distance] = Number(distance);
  v.control[kTransformCtl_Vertical] = Number(distance);
  v.control[kTransformCtl_RotationSource] = Check();
  v.control[kTransformCtl_RotationAngle] = Number(kRightAngle);
  v.control[kTransformCtl_RatioSource] = Check();
  v.control[kTransformCtl_Numerator] = Number(1.0);
  v.control[kTransformCtl_Denominator] = Number(2.0);
  // Has no flags and so is not shown; it tells TransformDlg_Preview whether to build a preview or
  // only remove the old one.
  v.control[kTransformCtl_DialogOpen] = Control(kDlgControl_Check, 0, 1, 0);
}

// The result depends on the roles held at the time as well as on the controls, so it must be asked
// again after any marking.
int32_t FindConstraint(const TransformDialogValues* v) {
  switch (Index(v, kTransformCtl_Transformation)) {
    case kTransform_Translate: {
      const bool distanceMarked = Index(v, kTransformCtl_DistanceSource) != 0;
      switch (Index(v, kTransformCtl_TranslationKind)) {
        case 2: return TranslateVector_C;
        case 1:
          if (Index(v, kTransformCtl_VerticalSource))
            return distanceMarked ? TranslatemXmY_C : TranslatefXmY_C;
          return distanceMarked ? TranslatemXfY_C : TranslatefXfY_C;
        default:
          // Kind 0, and any kind not handled above, is a distance along an angle. With the angle
          // box off, the typed angle is used even if an angle is marked.
          if (!Index(v, kTransformCtl_PolarAngleSource)) return distanceMarked ? TranslatemDfA_C : TranslatefDfA_C;
          // A marked measurement goes before an angle marker, and three points come last. The
          // three-point relation is also the answer when no angle is held at all; the empty roles
          // are then found while gathering parents.
          if (Holder(kRole_AngleMeasure))
            return distanceMarked ? TranslateMarkedDistanceMarkedAngleMeasure_C : TranslateFixedDistanceMarkedAngleMeasure_C;
          if (Holder(kRole_AngleMarker))
            return distanceMarked ? TranslateMarkedDistanceMarkedAngleMarker_C : TranslateFixedDataMarkedAngleMarker_C;
          return distanceMarked ? TranslatemD3A_C : TranslatefD3A_C;
      }
    }
    case kTransform_Rotate:
      if (!Index(v, kTransformCtl_RotationSource)) return RotatefA_C;
      // For rotations the order is measurement, three points, marker. With both three points and a
      // marker held, the three points win.
      if (Holder(kRole_AngleMeasure)) return RotateByMarkedAngleMeasure_C;
      if (Holder(kRole_Angle3Points)) return Rotate3A_C;
      if (Holder(kRole_AngleMarker)) return RotateByMarkedAngleMarker_C;
      return Rotate3A_C;
    case kTransform_Dilate:
      if (!Index(v, kTransformCtl_RatioSource)) return DilatefR_C;
      // A measured ratio goes before two segments; three points are the fallback, held or not.
      if (Holder(kRole_RatioMeasure)) return DilatemR_C;
      if (Holder(kRole_Ratio2Segments)) return Dilate2R_C;
      return Dilate3R_C;
    default:
      return Reflect_C;
  }
}

// Returns 1 with a filled request that the caller must hand to TransformDlg_ConstructImages, or 0
// with nothing left allocated. The numbers in v must be in the page's units, since they are
// converted here. With quiet set it neither reports nor asks.
int BuildConstructionRequestFromRelation(const TransformDialogValues* v, TransformRequest* request, int quiet) {
  *request = TransformRequest{FindConstraint(v), kEmptyThread, kEmptyThread, 0, 0, quiet};
  const TransformDescriptor& d = gTransformDescriptors[Constraint_Row(request->relation).transformIndex];
  const uint32_t m = d.mask;

  ParentGatherer g;
  // The centre and mirror are gathered before everything else, which puts them at index 0 for the
  // test on a lone selection and for ReusedImage.
  if (m & kTransformParam_Centre) g.Add({kRole_Center}, kQuestion_NoCentre, false);
  if (m & kTransformParam_Mirror) g.Add({kRole_Mirror}, kQuestion_NoMirror, false);
  if (m & kTransformParam_AngleMeasure) g.Add({kRole_AngleMeasure}, kQuestion_UndefinedAngle, true);
  if (m & kTransformParam_AngleMarker) g.Add({kRole_AngleMarker}, kQuestion_UndefinedAngle, false);
  if (m & kTransformParam_Angle3Points) {
    g.Add({kRole_AngleLastPoint, kRole_AngleVertex, kRole_AngleFirstPoint}, kQuestion_UndefinedAngle, false);
    // With nothing missing, the three points were just appended, so n is at least 3 and the last
    // three entries are first point, vertex and last point when read backwards.
    const size_t n = g.parents.size();
    if (!g.missing && PointsDegenerate(g.parents[n - 1], g.parents[n - 2], g.parents[n - 3]))
      g.Note(kQuestion_UndefinedAngle);
  }
  if (m & kTransformParam_RatioValue) g.Add({kRole_RatioMeasure}, kQuestion_UndefinedRatio, true);
  if (m & kTransformParam_Ratio3Points) {
    g.Add({kRole_RatioThirdPoint, kRole_RatioSecondPoint, kRole_RatioFirstPoint}, kQuestion_UndefinedRatio, false);
    const size_t n = g.parents.size();
    if (!g.missing && PointsDegenerate(g.parents[n - 1], g.parents[n - 2], g.parents[n - 3]))
      g.Note(kQuestion_UndefinedRatio);
  }
  if (m & kTransformParam_Ratio2Segments)
    g.Add({kRole_RatioSecondSegment, kRole_RatioFirstSegment}, kQuestion_UndefinedRatio, false);
  if (m & kTransformParam_FirstDistance) g.Add({kRole_FirstDistance}, kQuestion_UndefinedDistance, true);
  if (m & kTransformParam_SecondDistance) g.Add({kRole_SecondDistance}, kQuestion_UndefinedDistance, true);
  // Roles are added oldest choice first. After picking A and then B, MarkPair leaves B in
  // kRole_VectorStart and A in kRole_VectorEnd, so the parents are A, B and the translation
  // carries A to B.
  if (m & kTransformParam_Vector) g.Add({kRole_VectorEnd, kRole_VectorStart}, kQuestion_UndefinedVector, false);

  // A role nobody holds cannot be a parent: nothing can be built, whatever the user says.
  if (g.missing) {
    Report(g.missing, quiet);
    return 0;
  }
  // If the only selected object is the centre or mirror, its image would be itself and nothing new
  // would result. Reading parents[0] is valid here because a missing role has already returned.
  if (!quiet && (m & (kTransformParam_Centre | kTransformParam_Mirror)) && Selection_Count() == 1 &&
      GObj_IsSelected(g.parents[0])) {
    SoftError_ReportUserError(m & kTransformParam_Centre ? kError_CentreOnly : kError_MirrorOnly, 0);
    return 0;
  }
  Porvane_Assert(static_cast<int32_t>(g.parents.size()) == d.parents - 1, 2,
                 "transdlg: BuildConstructionRequestFromRelation parent count is wrong.");
  // Tested again after the assertion, so a mismatch with the descriptor also stops the build if
  // the assertion lets execution go on. The descriptor's count includes the pre-image, hence the
  // minus 1.
  if (static_cast<int32_t>(g.parents.size()) != d.parents - 1) return 0;

  // The data records: an angle (8 cells), the ratio (2), the distances (6 each).
  const bool rotation = Index(v, kTransformCtl_Transformation) == kTransform_Rotate;
  // An angle with one distance takes 8 + 6 = 14 cells. The sum must match the descriptor, and the
  // records are later written in this same order.
  int32_t cells = 0;
  if (m & kTransformParam_DataAngle) cells += 8;
  if (m & kTransformParam_DataRatio) cells += 2;
  if (m & kTransformParam_DataFirstDistance) cells += 6;
  if (m & kTransformParam_DataSecondDistance) cells += 6;
  Porvane_Assert(cells == d.cells, 2, "transdlg: BuildConstructionRequestFromRelation data count is wrong.");
  if (cells != d.cells) return 0;

  const double angle = Value(v, rotation ? kTransformCtl_RotationAngle : kTransformCtl_PolarAngle);
  // Only a typed rotation of exactly 0 is refused; a polar angle of 0 is a valid direction for a
  // translation.
  if ((m & kTransformParam_DataAngle) && rotation && angle == 0) {
    Report(kError_ZeroRotation, quiet);
    return 0;
  }
  const double numerator = Value(v, kTransformCtl_Numerator), denominator = Value(v, kTransformCtl_Denominator);
  if (m & kTransformParam_DataRatio) {
    // Checked before the division below. If both are 0, the zero ratio is the one reported.
    if (numerator == 0 || denominator == 0) {
      Report(numerator == 0 ? kError_ZeroRatio : kError_InfiniteRatio, quiet);
      return 0;
    }
  }

  const auto parentCount = static_cast<WebShortType>(g.parents.size());
  // With no marked parents nothing is allocated and the thread stays empty.
  if (parentCount && !Web_PreallocateThread(parentCount, parentCount, &request->parents)) {
    Report(kUserError_Memory, quiet);
    return 0;
  }
  for (WebShortType i = 0; i < parentCount; ++i) Web_GetThreadCells(request->parents)[i] = g.parents[i];
  if (cells && !Web_PreallocateThread(static_cast<WebShortType>(cells), static_cast<WebShortType>(cells), &request->data)) {
    // The parents are already allocated at this point and must be released along with the request.
    FreeRequest(request);
    Report(kUserError_Memory, quiet);
    return 0;
  }
  if (cells) {
    WebCell* data = Web_GetThreadCells(request->data);
    // The unit fills one cell of a two-cell slot, so without clearing, cell 7 of an angle record
    // or cell 5 of a distance record would be left unset.
    std::memset(data, 0, sizeof(WebCell) * static_cast<size_t>(cells));
    int32_t at = 0;
    if (m & kTransformParam_DataAngle) {
      const int32_t unit = PageAngleUnit();
      const double radians = AngleToRadians_UTIL(&angle, unit);
      // The angle record holds minus the sine, the cosine, the angle as typed and its unit. For 90
      // degrees that is -1.0 in cells 0 and 1, about 0 in 2 and 3, 90.0 in 4 and 5, and the unit
      // in 6.
      PutDouble(data, at, -std::sin(radians));
      PutDouble(data, at + 2, std::cos(radians));
      PutDouble(data, at + 4, angle);
      PutInt(data, at + 6, unit);
      at += 8;
    }
    if (m & kTransformParam_DataRatio) {
      PutDouble(data, at, numerator / denominator);
      at += 2;
    }
    const int32_t distanceUnit = PageDistanceUnit();
    // Each distance record holds pixels, the typed value and the unit. At 50 pixels per unit, a
    // typed 3 gives 150.0, 3.0 and the unit. When both distances are present, the second record
    // starts 6 cells after the first.
    for (const auto& [bit, control] : {std::pair{kTransformParam_DataFirstDistance, kTransformCtl_Distance},
                                       std::pair{kTransformParam_DataSecondDistance, kTransformCtl_Vertical}}) {
      if (!(m & bit)) continue;
      PutDouble(data, at, Value(v, control) * PixelsPerUnit(distanceUnit));
      PutDouble(data, at + 2, Value(v, control));
      PutInt(data, at + 4, distanceUnit);
      at += 6;
    }
  }
  request->parentCount = parentCount;
  request->dataCount = cells;

  // Asked last, so the user is questioned only when everything else is ready. Answering no
  // releases both threads; a quiet build goes on without asking.
  if (g.problem && !quiet && !SoftError_QueryUserError(g.problem, 0, 0)) {
    FreeRequest(request);
    return 0;
  }
  return 1;
}

// Takes over the request and frees its threads whether or not it succeeds, so a request can be
// used only once. With no dialog open, as for a reflection, the live selection supplies the
// pre-images.
int TransformDlg_ConstructImages(TransformRequest* request) {
  ConstructRun run{request, gSession.values ? gSession.selection : SelectedOldestFirst()};
  int ok = 0;
  if (request->quiet) {
    // A preview: objects made or shown without undo records, taken back by RemovePreview.
    gSession.preview = PotentialObjsSpec_Begin();
    ok = 1;
    for (size_t i = 0; i < run.preImages.size() && ok; ++i) {
      uint16_t flags = 0;
      GObj image = ConstructImage(static_cast<int32_t>(i), &run, &flags);
      // Each object is recorded with its flags as soon as it is made, so a failure at a later
      // pre-image can still take back the earlier ones.
      ok = image && PotentialObjsSpec_AddObject(&gSession.preview, &image, flags);
    }
    gSession.previewExists = ok;
    if (!ok) RemovePreview();
  } else if (!run.preImages.empty()) {
    // The real construction; GObj_RevertConstructedObject is passed along as the routine for
    // taking an object back.
    ok = multiObjectConstructor(1, 0, static_cast<uint16_t>(run.preImages.size()), ConstructImage,
                                GObj_RevertConstructedObject, &run, kGeneraFromSelection) != kNullMemRef;
  }
  FreeRequest(request);
  return ok;
}

// Runs at opening, after each change of a control, after a chosen click and once more at closing.
// The old preview goes first, so two never exist together; with DialogOpen at 0 that removal is
// all it does.
int TransformDlg_Preview(void* data) {
  auto* v = static_cast<TransformDialogValues*>(data);
  RemovePreview();
  if (!v || !gSketch || !Index(v, kTransformCtl_DialogOpen)) return 0;
  TransformRequest request{};
  if (BuildConstructionRequestFromRelation(v, &request, 1)) TransformDlg_ConstructImages(&request);
  return 0;
}

void InvokeTransformDialog(int32_t dialog, int32_t transformation) {
  // A second call while a dialog is open returns at once, since there is only one session.
  if (!gSketch || gSession.values) return;
  TransformDialogValues* v = &gSketch->transformDialog;
  gSession.values = v;
  gSession.selection = SelectedOldestFirst();
  gSession.previewExists = false;
  v->control[kTransformCtl_Transformation].value.index = transformation;
  const bool needsCentre = transformation == kTransform_Rotate || transformation == kTransform_Dilate;
  // Leaving here must clear the session, or the guard above would block every later dialog. The
  // unit conversion has not happened yet, so there is nothing to undo.
  if (gSession.selection.empty() ||
      (needsCentre && !Role_AutomarkCenter(transformation == kTransform_Rotate ? 1 : 2))) {
    gSession = TransformSession{};
    return;
  }
  int32_t help = 0;
  if (dialog >= 0 && dialog <= 2)
    help = dialog + 2;
  else
    Porvane_Assert(0, 1, "InvokeTransformDialog called with an unknown dialog.");
  // Must come before the first preview, because the build reads the controls as values in the
  // page's units.
  ConvertUnits(v, 1);
  v->control[kTransformCtl_DialogOpen].value.index = 1;
  TransformDlg_Preview(v);
  // Lets the user click objects in the sketch while the dialog is up; it has to start before the
  // dialog call, which returns only when the dialog is closed.
  BackTrack_Commence(TransformDlg_Eligible, nullptr, TransformDlg_StatusProc, TransformDlg_BackClickChosen, nullptr, 0, v);
  BackTrack_SetGlimTextComponentEnabling(1);
  const int confirmed = OS_InvokeDialog(dialog, v->control, TransformDlg_Preview, help, 1);
  BackTrack_Terminate();
  // Lowering the flag first turns this preview call into a plain removal, so the temporary images
  // are gone before the undoable ones are made.
  v->control[kTransformCtl_DialogOpen].value.index = 0;
  TransformDlg_Preview(v);
  if (confirmed) {
    TransformRequest request{};
    // Built before the values go back to radians and pixels, and before the session is cleared,
    // because it needs both the typed units and the session's selection.
    if (BuildConstructionRequestFromRelation(v, &request, 0)) TransformDlg_ConstructImages(&request);
  }
  ConvertUnits(v, 0);
  gSession = TransformSession{};
}

void TransformCommand(int32_t transformation) {
  if (!gSketch) return;
  // Ornamental markers and texts are not transformed, so they leave the selection before it is
  // counted and captured.
  for (const GObj g : SelectedOldestFirst())
    if (IsA(g, OrnamentalMarker_Genus) || IsA(g, Text_Genus)) Deselect(g);
  Porvane_Assert(Selection_Count() > 0, 2, "Transform-immune-deselection appears to have left us with nothing to transform!");
  if (Selection_Count() == 0) return;
  switch (transformation) {
    case kTransform_Translate:
    case kTransform_Rotate:
    case kTransform_Dilate:
      InvokeTransformDialog(transformation, transformation);
      return;
    case kTransform_Reflect: {
      // A reflection has no dialog and so no session or preview; it needs a mirror, already marked
      // or marked automatically now.
      if (!Role_AutomarkMirror()) {
        SoftError_ReportUserError(kError_NoMirror, 0);
        return;
      }
      TransformDialogValues& v = gSketch->transformDialog;
      // FindConstraint reads the transformation from the controls, so it must be set even though
      // no dialog shows it.
      v.control[kTransformCtl_Transformation].value.index = kTransform_Reflect;
      TransformRequest request{};
      if (BuildConstructionRequestFromRelation(&v, &request, 0)) TransformDlg_ConstructImages(&request);
      return;
    }
    default:
      Porvane_Assert(0, 2, "UIC_Transform_actionProc found an illegal transformation.");
  }
}

// Switches the controls to a newly marked object, or back to typed values when the state is
// anything but Marked. It writes to the sketch's values, which are also the open dialog's.
void TransformDlg_DefaultToMarkedValue(int32_t role, int32_t state) {
  if (!gSketch) return;
  TransformDialogValues& v = gSketch->transformDialog;
  const int32_t marked = state == kRoleState_Marked ? 1 : 0;
  switch (role) {
    case kRole_Vector:
      // The maximum moves together with the value: 2 is selectable only while a vector is marked,
      // and unmarking returns the kind to 0.
      v.control[kTransformCtl_TranslationKind].maximum = marked ? 2 : 1;
      v.control[kTransformCtl_TranslationKind].value.index = marked ? 2 : 0;
      break;
    case kRole_Angle3Points:
    case kRole_AngleMeasure:
    case kRole_AngleMarker:
      // One marked angle serves both rotations and polar translations, so both boxes follow it.
      v.control[kTransformCtl_RotationSource].value.index = marked;
      v.control[kTransformCtl_PolarAngleSource].value.index = marked;
      break;
    case kRole_RatioMeasure:
    case kRole_Ratio2Segments:
    case kRole_Ratio3Points:
      v.control[kTransformCtl_RatioSource].value.index = marked;
      break;
    case kRole_FirstDistance:
      v.control[kTransformCtl_DistanceSource].value.index = marked;
      break;
    case kRole_SecondDistance:
      v.control[kTransformCtl_VerticalSource].value.index = marked;
      break;
    default:
      break;
  }
}

int32_t TransformDlg_GetTranslationKind() {
  if (!gSketch) return 0;
  const int32_t kind = gSketch->transformDialog.control[kTransformCtl_TranslationKind].value.index;
  // Any stored kind other than 1 or 2 reads as 0, matching the default case in FindConstraint.
  return kind == 1 || kind == 2 ? kind : 0;
}

void TransformDlg_SetTranslationKind(int32_t kind) {
  if (gSketch) gSketch->transformDialog.control[kTransformCtl_TranslationKind].value.index = kind;
}

namespace {

// The status entry of a click on the object, 0 when the dialog does not take it now.
int32_t ClickStatus(GObj g) {
  const TransformDialogValues* v = CurrentValues();
  if (!v || !g || (GObj_Deref(g)->appearance & kPreviewAppearance) || Role_IsMarked(kRole_SteppedTool, g)) return 0;
  const bool angle = FitsRole(g, kRole_AngleMeasure) || FitsRole(g, kRole_AngleMarker);
  const bool markedAngle = g == Holder(kRole_AngleMeasure) || g == Holder(kRole_AngleMarker);
  // The current centre would change nothing, and a lone selected object would be refused as its
  // own centre when the request is built.
  const bool asCentre = FitsRole(g, kRole_Center) && g != Holder(kRole_Center) &&
                        !(Selection_Count() == 1 && GObj_IsSelected(g));
  switch (Index(v, kTransformCtl_Transformation)) {
    case kTransform_Translate:
      // Only the latest vector point is refused; clicking the earlier one is accepted and reverses
      // the vector through MarkPair.
      if (FitsRole(g, kRole_VectorStart)) return g == Holder(kRole_VectorStart) ? 0 : kStatus_VectorPoint;
      if (FitsRole(g, kRole_FirstDistance)) return kStatus_Distance;
      if (angle) return markedAngle && Index(v, kTransformCtl_PolarAngleSource) ? 0 : kStatus_PolarAngle;
      return 0;
    case kTransform_Rotate:
      if (FitsRole(g, kRole_Center)) return asCentre ? kStatus_RotationCentre : 0;
      // An angle already marked is still accepted while the box is off, since choosing it turns
      // the box on again.
      if (angle) return markedAngle && Index(v, kTransformCtl_RotationSource) ? 0 : kStatus_RotationAngle;
      return 0;
    case kTransform_Dilate:
      if (FitsRole(g, kRole_Center)) return asCentre ? kStatus_DilationCentre : 0;
      if (FitsRole(g, kRole_RatioMeasure))
        return g == Holder(kRole_RatioMeasure) && Index(v, kTransformCtl_RatioSource) ? 0 : kStatus_RatioMeasure;
      if (FitsRole(g, kRole_RatioFirstSegment)) return kStatus_RatioSegment;
      return 0;
    default:
      return 0;
  }
}

}  // namespace

// Shares ClickStatus with the status message, so an object is clickable exactly when it has a
// message.
int32_t TransformDlg_Eligible(GObj gobj, int32_t, void*) { return ClickStatus(gobj) != 0; }

int32_t TransformDlg_StatusProc(GObj, GObj current, int32_t, void*) {
  if (const int32_t status = ClickStatus(current)) Porvane_ShowGenericStatusMessage(kStatusTable, status);
  return 0;
}

void TransformDlg_BackClickChosen(GObj gobj, GObj, int32_t, void*, int32_t* out) {
  if (out) *out = 0;
  TransformDlg_Chosen(gobj);
}

// Tests the genera in the same order as ClickStatus, so the click does what the status line
// announced. It makes no eligibility test of its own beyond the genus.
void TransformDlg_Chosen(GObj g) {
  TransformDialogValues* v = CurrentValues();
  if (!v) return;
  auto set = [v](int32_t control, int32_t value) { v->control[control].value.index = value; };
  const bool angleMeasure = FitsRole(g, kRole_AngleMeasure), angleMarker = FitsRole(g, kRole_AngleMarker);
  switch (Index(v, kTransformCtl_Transformation)) {
    case kTransform_Translate:
      if (FitsRole(g, kRole_VectorStart)) {
        MarkPair(kRole_VectorStart, kRole_VectorEnd, g);
        // One point alone is not yet a vector; the kind changes only once kRole_Vector is held.
        if (Holder(kRole_Vector)) set(kTransformCtl_TranslationKind, 2);
      } else if (FitsRole(g, kRole_FirstDistance)) {
        // Leaving the vector kind must come before the role is chosen: from kind 2 the distance
        // then goes to kRole_FirstDistance, while in kind 1 it goes to kRole_NextDistance.
        if (Index(v, kTransformCtl_TranslationKind) == 2) set(kTransformCtl_TranslationKind, 0);
        Role_MarkObject(Index(v, kTransformCtl_TranslationKind) == 0 ? kRole_FirstDistance : kRole_NextDistance, g,
                        kNullMemRef, 0);
      } else if (angleMeasure || angleMarker) {
        Role_MarkObject(angleMeasure ? kRole_AngleMeasure : kRole_AngleMarker, g, kNullMemRef, 0);
        set(kTransformCtl_TranslationKind, 0);
      } else {
        Porvane_Assert(0, 2, "transdlg: TransformDlg_Chosen was called with an invalid gobj.");
        return;
      }
      break;
    case kTransform_Rotate:
      if (FitsRole(g, kRole_Center)) {
        Role_MarkObject(kRole_Center, g, kNullMemRef, 0);
      } else if (angleMeasure || angleMarker) {
        Role_MarkObject(angleMeasure ? kRole_AngleMeasure : kRole_AngleMarker, g, kNullMemRef, 0);
        set(kTransformCtl_RotationSource, 1);
      } else {
        Porvane_Assert(0, 2, "transdlg: TransformDlg_Chosen was called with an invalid gobj.");
        return;
      }
      break;
    case kTransform_Dilate:
      if (FitsRole(g, kRole_Center)) {
        Role_MarkObject(kRole_Center, g, kNullMemRef, 0);
      } else if (FitsRole(g, kRole_RatioMeasure)) {
        Role_MarkObject(kRole_RatioMeasure, g, kNullMemRef, 0);
        set(kTransformCtl_RatioSource, 1);
      } else if (FitsRole(g, kRole_RatioFirstSegment)) {
        MarkPair(kRole_RatioFirstSegment, kRole_RatioSecondSegment, g);
        // As with the vector, the box is turned on only when the pair of segments is complete.
        if (Holder(kRole_Ratio2Segments)) set(kTransformCtl_RatioSource, 1);
      } else {
        Porvane_Assert(0, 2, "transdlg: TransformDlg_Chosen was called with an invalid gobj.");
        return;
      }
      break;
    default:
      Porvane_Assert(0, 2, "transdlg: TransformDlg_Chosen was called with an invalid gobj.");
      return;
  }
  // Run after both the roles and the controls are updated, because the relation is chosen from the
  // two together.
  TransformDlg_Preview(v);
}
