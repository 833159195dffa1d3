// The selection cache, its predicates and the grammar interpreter.
//
// A rebuild walks the selection once; every grammar condition is then a lookup or a small
// sum. The geometric predicates that need coordinates (collinearity, stitched meetings, the
// path markers' common style) are computed on first use and kept until the next rebuild.
// Counters are 32-bit: a selection of more than 65,535 objects must not wrap a pool into a
// wrong answer.
#include "porvane/uicommnd/selection_cache.h"

#include <cmath>
#include <cstring>

#include "app/colorize.h"
#include "calc/parameter.h"
#include "calc/value_kinds.h"
#include "dialogs/properties_dialog.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "graphing/coord_sys.h"
#include "graphing/tables.h"
#include "iterate/iterate_queries.h"
#include "labels/label_placement.h"
#include "paths/locus_disabler.h"
#include "paths/path_marker.h"
#include "paths/path_pair.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/geometry/intersections.h"
#include "porvane/modal_states.h"
#include "porvane/os/os_bars.h"
#include "porvane/os/os_colors.h"
#include "porvane/uicommnd/appearance_procs.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/uicommnd/command_table.h"
#include "porvane/uicommnd/grammar_programs.h"
#include "porvane/uicommnd/selection_grammar.h"
#include "scripts/script_view.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mfs_session.h"
#include "ui/motion.h"
#include "ui/motion_actions.h"
#include "ui/motion_controller.h"

namespace {

constexpr double kCollinearTolerance = 0.0004;
constexpr int32_t kMotionControllerCommand = 106;
constexpr int32_t kLocusCommand = 22;
constexpr int32_t kCustomTransformCommand = 137;
constexpr int32_t kIncreaseIterationsCommand = 135;
constexpr int32_t kFirstStyleCommand = 88;
constexpr int32_t kLastStyleCommand = 98;
constexpr int32_t kSetRenderStyleAction = 39;
constexpr int32_t kEmbellishment_Checked = 10;
constexpr int32_t kEmbellishment_Mixed = 11;
// Lies above the class bits 0x80 and 0xC0, so it can be combined with them in one action argument.
constexpr int32_t kStyleShiftBit = 0x100;

constexpr int32_t kPatternCount = 3;
constexpr int32_t kWeightCount = 4;
constexpr int32_t kPointSizeCount = 4;

// Both markers are negative to stay clear of real counts, which start at 0. A pair that cannot be
// stitched therefore fails the "exactly one" and the "more than one" predicate alike.
constexpr int32_t kStitchNotComputed = -2;
constexpr int32_t kStitchImpossible = -1;

// What the last rebuild learned about the selection. ObjSelection_appProc_initialize fills it and
// the grammar conditions read it. Fields computed on first use hold a "not computed" value that
// the rebuild puts back, so a new field of that sort needs its reset there too.
struct SelectionCache {
  bool noSketch = true;
  // Selected objects by genus. After the rebuild's roll-up each entry also includes the genera
  // below it.
  int32_t pools[kSelectionPoolCount] = {};
  int32_t selectedCount = 0;
  int32_t commonGenus = 0;
  int32_t animatableCount = 0;
  int32_t animatableGenus = 0;
  // Indexed by the number that follows kIf or kIfNot in the grammar table, so the indices cannot
  // be renumbered here alone. Entry 0 holds the menu context, not a plain flag; the grammar tests
  // it for being nonzero.
  int32_t conditions[kSelectionConditionCount] = {};
  bool patterns[kPatternCount] = {};
  bool weights[kWeightCount] = {};
  bool pointSizes[kPointSizeCount] = {};
  MFS_Style commonTextStyle = {};
  int32_t markerCap = 4;        // 4 not computed, 5 mixed
  int32_t markerDirection = 3;  // 3 not computed, 4 mixed
  bool markerDirectional = false;
  bool collinearityComputed = false;
  bool collinear = false;
  bool middleBetween = false;
  int32_t stitchCount = kStitchNotComputed;
  const Sketch* sketch = nullptr;
  int32_t selectionCounter = -1;
  int32_t fingerprint = 0;
  int32_t menuContext = 0;
  // The range last written to pane 5. It is kept across rebuilds, so an unchanged range is not
  // formatted again.
  double shownSpeedRange[2] = {-1.0, -1.0};
};

SelectionCache gCache;

GObj Head() { return gSketch ? gSketch->selectionHead : kNullMemRef; }
GObj Next(GObj g) { return GObj_Deref(g)->nextSelected; }

// The selected objects in list order (newest first), up to max of them; their number.
int32_t FirstSelected(GObj* out, int32_t max) {
  // Entries beyond the returned number stay unset. Callers with an uninitialised array therefore
  // compare the result with 2, or assert the selection count beforehand.
  int32_t n = 0;
  for (GObj g = Head(); g && n < max; g = Next(g)) out[n++] = g;
  return n;
}

bool IsGenus(GObj g, int32_t genus) { return Genus_IsA(GObj_Deref(g)->genus, genus); }
bool IsPoint(GObj g) { return IsGenus(g, Point_Genus); }
const DPoint& Location(GObj g) { return Point_Data(g)->location; }

// The marked coordinate system, or none.
GObj MarkedCoordSys() {
  if (!gSketch) return kNullMemRef;
  const RoleSlot& slot = gSketch->roles[kRole_CoordSys];
  const GObj holder = static_cast<GObj>(slot.holderOrCount);
  // The order of the tests matters: the holder is dereferenced only once the slot is known to be
  // marked and the reference is not null.
  return slot.state == kRoleState_Marked && holder && GObj_Deref(holder)->defined ? holder : kNullMemRef;
}

// Rejects a value that cannot be obtained as well as an infinite or NaN one.
bool ValueIsUsable(GObj g) {
  double value = 0.0;
  return Value_GetValue(g, &value) && std::isfinite(value);
}

// The style set of a style command: its presence table, its own value, its argument class.
struct StyleFamily {
  const bool* present;
  int32_t count;
  int32_t value;
  int32_t argumentClass;
  uint16_t text;
};

// Splits the style commands into 88 to 90 for patterns, 91 to 94 for weights and 95 to 98 for
// point sizes. Command 93, for example, gives the weights table, value 2, class 0xC0 and text 185.
// The command must already be known to lie in 88 to 98, since the value is used as an index.
StyleFamily StyleFamilyOf(int32_t command) {
  if (command <= 90) return {gCache.patterns, kPatternCount, command - 88, 0x80, static_cast<uint16_t>(180 + command - 88)};
  if (command <= 94) return {gCache.weights, kWeightCount, command - 91, 0xC0, static_cast<uint16_t>(183 + command - 91)};
  return {gCache.pointSizes, kPointSizeCount, command - 95, 0, static_cast<uint16_t>(187 + command - 95)};
}

template <int32_t N>
void NoteStyle(bool (&table)[N], int32_t value) {
  // A value outside the table (a damaged document) takes part in no style set.
  if (value >= 0 && value < N) table[value] = true;
}

// --- Geometric predicates.

void ComputeCollinearity() {
  if (gCache.collinearityComputed) return;
  gCache.collinearityComputed = true;
  gCache.collinear = gCache.middleBetween = false;
  GObj points[3];
  int32_t n = 0;
  for (GObj g = Head(); g && n < 3; g = Next(g))
    if (IsPoint(g)) points[n++] = g;
  if (n < 3) return;
  const DPoint p1 = Location(points[0]), p2 = Location(points[1]), p3 = Location(points[2]);
  // Starts at 1 so that only a 0 written by the call below counts as collinear.
  int32_t orientation = 1;
  double ratio = 0.0;
  const int nondegenerate = ThreePoint_UTIL(&p1, &p2, &p3, nullptr, &ratio, nullptr, nullptr, &orientation);
  gCache.collinear = orientation == 0;
  gCache.middleBetween = gCache.collinear && nondegenerate && ratio < 0.0;
}

// Compares squares to avoid a square root. Near the circle d*d - r*r is about 2r(d - r), so the
// test means |d - r| < 0.0004. With radius 2 the bound is 0.0016: a distance of 2.0003 differs by
// about 0.0012 and passes, 2.0005 by about 0.002 and fails. With radius 0 nothing passes, as the
// comparison is strict.
bool NearCircle(const DPoint& p, const DPoint& center, double radius) {
  const double dx = p.x - center.x, dy = p.y - center.y;
  return std::fabs(dx * dx + dy * dy - radius * radius) < 2.0 * radius * kCollinearTolerance;
}

bool PointsLieOnCircle() {
  GObj circle = kNullMemRef;
  // The loop does not stop at a match, so of several circles the one furthest down the list is
  // used.
  for (GObj g = Head(); g; g = Next(g))
    if (IsGenus(g, Circle_Genus)) circle = g;
  if (circle) {
    const CircleGeom& geom = *GObj_KindData<CircleGeom>(circle);
    for (GObj g = Head(); g; g = Next(g))
      if (IsPoint(g) && !NearCircle(Location(g), geom.center, geom.radius)) return false;
    // Also reached when a circle is selected without any point.
    return true;
  }
  // Without a circle: the last selected point is the centre, the one before it lies on
  // the circle, and every other point must lie on it too.
  GObj last = kNullMemRef, beforeLast = kNullMemRef;
  int32_t points = 0;
  for (GObj g = Head(); g; g = Next(g))
    if (IsPoint(g)) {
      // After the loop last is the tail of the list. With points A, B, C counted from the head, C
      // is the centre, B sets the radius and A is tested.
      beforeLast = last;
      last = g;
      ++points;
    }
  if (points < 2) return false;
  const DPoint center = Location(last), through = Location(beforeLast);
  const double radius = std::hypot(through.x - center.x, through.y - center.y);
  for (GObj g = Head(); g; g = Next(g))
    if (IsPoint(g) && g != last && g != beforeLast && !NearCircle(Location(g), center, radius)) return false;
  // With exactly two points none is left to test, and the answer is true.
  return true;
}

// Fills geom and the genus the object acts as, and answers false if it has no straight geometry.
// The fromArc flag matters to CrossingCount; other callers leave it out and it goes to a local.
bool StraightGeomOf(GObj g, StraightGeom* geom, int32_t* functionalGenus, int* fromArc = nullptr) {
  int ignored = 0;
  return GetStraightGeomStruct_UTIL(g, geom, functionalGenus, fromArc ? fromArc : &ignored) != 0;
}

// Looks at the first two objects of the list. Any without straight geometry gives false rather
// than an assert, so no genus test need come before it.
bool SelectedStraightsIntersect() {
  GObj s[2];
  if (FirstSelected(s, 2) != 2) return false;
  StraightGeom a{}, b{};
  int32_t ga = 0, gb = 0;
  if (!StraightGeomOf(s[0], &a, &ga) || !StraightGeomOf(s[1], &b, &gb)) return false;
  DPoint at{};
  double params[2];
  return Geom_IntersectStraights_UTIL(&a, ga, &b, gb, &at, params) != 0;
}

// The asserts make the selection count a precondition: a grammar variant has to test for a single
// object before it names this predicate.
bool PlottedPointIsFixed() {
  Porvane_Assert(gCache.selectedCount > 0, 2, "uic_appr CheckPlottedPointIsFixed called with no selection.");
  Porvane_Assert(gCache.selectedCount == 1, 2, "uic_appr CheckPlottedPointIsFixed called with multiple selections.");
  const int32_t relation = GObj_Deref(Head())->relation;
  return relation == PlotFixedXFixedY_C || relation == PlotFixedRhoFixedTheta_C;
}

bool EvenNumberSelected() {
  Porvane_Assert(gCache.selectedCount > 0, 2, "uic_appr CheckEvenNumberOfSelections called with no selection.");
  return gCache.selectedCount % 2 == 0;
}

bool RayMeetsPolygon() {
  Porvane_Assert(gCache.selectedCount != 0, 2,
                 "CheckRayPolygonIntersection() should only be called with 2 selections; called with none.");
  Porvane_Assert(gCache.selectedCount != 1, 2,
                 "CheckRayPolygonIntersection() should only be called with 2 selections; called with one.");
  GObj s[2];
  FirstSelected(s, 2);
  // The two may be selected in either order. If the first is not a ray the second is taken for
  // one, and the asserts below confirm both guesses.
  const GObj ray = IsGenus(s[0], Ray_Genus) ? s[0] : s[1];
  const GObj polygon = ray == s[0] ? s[1] : s[0];
  Porvane_Assert(IsGenus(ray, Ray_Genus), 2, "CheckRayPolygonIntersection() found a non-ray.");
  Porvane_Assert(IsGenus(polygon, Polygon_Genus), 2, "CheckRayPolygonIntersection() found a non-polygon.");
  // Tested before any geometry is read: an undefined object meets nothing.
  if (!GObj_Deref(ray)->defined || !GObj_Deref(polygon)->defined) return false;
  StraightGeom geom{};
  int32_t genus = 0;
  if (!StraightGeomOf(ray, &geom, &genus)) return false;
  DPoint at{};
  return Geom_IntersectRayPolygon_UTIL(&geom, polygon, &at) != 0;
}

int32_t StitchIntersectionCount() {
  Porvane_Assert(gCache.selectedCount != 0, 2,
                 "currentValidStitchIntersectionCount() should only be called with 2 selections; called with none.");
  Porvane_Assert(gCache.selectedCount != 1, 2,
                 "currentValidStitchIntersectionCount() should only be called with 2 selections; called with one.");
  // Computed once per rebuild, since predicates 20 and 21 both ask for it.
  if (gCache.stitchCount == kStitchNotComputed) {
    GObj s[2];
    FirstSelected(s, 2);
    // The check receives the pair by address and may reorder it, so the count must be taken with
    // s[0] and s[1] as the check left them, not with a fresh reading of the list.
    gCache.stitchCount = PathPair_OrderAndCheckIntersectable(&s[0], &s[1])
                             ? Path_GetNumCurrentStitchIntersections(s[0], s[1])
                             : kStitchImpossible;
  }
  return gCache.stitchCount;
}

// Accepts two straights that define an angle, with or without a selected point. A variant must
// have limited the selection to at most two straights and otherwise points, because anything else
// fails an assert.
bool StraightsShareEndpoint() {
  Porvane_Assert(gCache.selectedCount > 0, 2, "StraightsAreTwoEndpointSharingRaysOrSegments called without any selection.");
  GObj straights[2] = {};
  GObj point = kNullMemRef;
  int32_t n = 0;
  for (GObj g = Head(); g; g = Next(g)) {
    if (IsGenus(g, Straight_Genus)) {
      Porvane_Assert(n < 2, 2, "StraightsAreTwoEndpointSharingRaysOrSegments passed too many straights.");
      straights[n++] = g;
    } else {
      Porvane_Assert(IsPoint(g), 2, "StraightsAreTwoEndpointSharingRaysOrSegments passed a non-straight non-point.");
      point = g;
    }
  }
  if (n != 2) return false;
  StraightGeom a{}, b{};
  int32_t ga = 0, gb = 0;
  if (!StraightGeomOf(straights[0], &a, &ga) || !StraightGeomOf(straights[1], &b, &gb)) return false;
  const DPoint* vertex = nullptr;
  if (!Geom_StraightsDefine3PointAngle_UTIL(&a, ga, &b, gb, nullptr, &vertex, nullptr)) return false;
  // Without a point the shared vertex is enough. With one, the point must coincide with that
  // vertex; of several points the last in the list is compared.
  return !point || (vertex && EqualPoints_UTIL(vertex, &Location(point)));
}

// Each pair is either two points, or a measure followed in the list by a parameter. As the list
// runs from newest to oldest, the user selects the parameter first and then the measure.
bool MovablePairs() {
  Porvane_Assert(gCache.selectedCount > 0, 2, "uic_appr CheckMovableGObjectPairs called with no selection.");
  if (gCache.selectedCount % 2 != 0) return false;
  // Steps over two objects at a time and dereferences the second of each pair, so the test for an
  // even count has to come first.
  for (GObj first = Head(); first; first = Next(Next(first))) {
    const GObj second = Next(first);
    const bool points = IsPoint(first) && IsPoint(second);
    const bool measureToParameter = IsGenus(first, Measure_Genus) && IsActualParameter(second);
    if (!points && !measureToParameter) return false;
  }
  return true;
}

// The newest object must be a measure of UniMeasure_Genus, and every other one a point or an
// expression of type 4 whose relation is Free_C or OnPath_C. A measure selected alone passes, as
// there is nothing further to reject.
bool DepthAndPreImages() {
  const GObj first = Head();
  if (!first || !IsGenus(first, UniMeasure_Genus)) return false;
  for (GObj g = Next(first); g; g = Next(g)) {
    const GObjRecord* rec = GObj_Deref(g);
    if (rec->relation != Free_C && rec->relation != OnPath_C) return false;
    const bool calculation = rec->kind == ExpressionKind && Expression_Data(g)->exprType == 4;
    if (!IsPoint(g) && !calculation) return false;
  }
  return true;
}

// Examines the first object only. The command decides which source fits: 22 wants the uncolorized
// source on a path, 137 wants it free.
bool ColorizedSourceFits(int32_t command) {
  const GObj first = Head();
  if (command != kLocusCommand && command != kCustomTransformCommand) {
    Porvane_Assert(0, 1, "CheckSingleColorizedPoint() is having a conniption!");
    return false;
  }
  if (!first || GObj_Deref(first)->relation != Colorization_C) return false;
  const GObj source = Colorize_GetUncolorizedSource(first);
  if (!source) return false;
  return GObj_Deref(source)->relation == (command == kLocusCommand ? OnPath_C : Free_C);
}

// The newest object decides. A hide or show button is accepted whatever else is selected, a
// presentation button only if every selected object is a button, and any other type not at all.
bool ActionButtonRedefinable() {
  const GObj first = Head();
  if (!first || GObj_Deref(first)->kind != ActionKind) return false;
  const int32_t type = GObj_KindData<ActionKindData>(first)->buttonType;
  if (type == kButton_Hide || type == kButton_Show) return true;
  if (type != kButton_Presentation) return false;
  for (GObj g = Head(); g; g = Next(g))
    if (GObj_Deref(g)->kind != ActionKind) return false;
  return true;
}

bool EveryPointIterateImage() {
  // An empty selection would otherwise pass the loop and count as true.
  if (!Head()) return false;
  for (GObj g = Head(); g; g = Next(g))
    if (!IterateUI_IsPointIterateImage(g)) return false;
  return true;
}

// --- The motion controller's panes.

static_assert(kMotionControllerPaneCount == kMotionPaneCount, "the controller's panes");

void SetPane(int32_t (&panes)[kMotionControllerPaneCount], int32_t pane, int32_t state) { panes[pane] = state; }

// Returns whether some selected object has a motionState above 1 and sets *all when every one has.
// States 2 and 1 together return true with *all false; an empty selection gives false for both.
bool SomeSelectedMoves(bool* all) {
  bool some = false;
  *all = gCache.selectedCount > 0;
  for (GObj g = Head(); g; g = Next(g)) {
    if (GObj_Deref(g)->motionState > 1)
      some = true;
    else
      *all = false;
  }
  return some;
}

// Works out the state of every pane, stores the changed ones and redraws them. It is reached as
// predicate 7 for this effect, so it returns true whatever it found.
bool RefreshMotionControllerPanes() {
  // A pane keeps state 2 unless a rule below changes it, so without a sketch all eight stay at 2.
  int32_t panes[kMotionControllerPaneCount] = {2, 2, 2, 2, 2, 2, 2, 2};
  if (gSketch) {
    const bool running = (gModalStates & MotionsRunning_Modality) != 0;
    const bool animatable = gCache.animatableCount > 0;
    if (running) {
      bool all = false;
      const bool some = SomeSelectedMoves(&all);
      // While motions run, the panes respond to a moving selected object or to an empty selection.
      // Two moving objects give pane 0 state 2 and panes 1, 5 and 6 state 0; with nothing selected
      // pane 0 gets 0 and pane 6 gets 1. Selected objects that stand still fall through to the
      // animatable case.
      if (some || gCache.selectedCount == 0) {
        SetPane(panes, 6, gCache.selectedCount == 0 ? 1 : 0);
        SetPane(panes, 5, 0);
        SetPane(panes, 1, 0);
        SetPane(panes, 0, all ? 2 : 0);
      } else if (animatable) {
        SetPane(panes, 0, 0);
        SetPane(panes, 6, 0);
      }
    } else if (animatable) {
      SetPane(panes, 0, 0);
      SetPane(panes, 6, 0);
    }
    const bool paused = (gModalStates & MotionsPaused_Modality) != 0;
    // Has to follow the branch for running motions: pausing takes pane 5 back to 2, which also
    // skips the speed query below and leaves pane 7 at 2.
    if (paused) {
      SetPane(panes, 2, 1);
      SetPane(panes, 5, 2);
    } else {
      SetPane(panes, 2, 0);
    }
    if (panes[5] == 0) {
      double range[2] = {0.0, 0.0};
      int32_t target = 0;
      if (Motion_GetObjectsMotionRootSpeedRange(gCache.selectedCount > 0 ? 1 : 0, range, &target)) {
        // Pane 5 is redrawn here when its range changes, because the loop at the end redraws a
        // pane only for a change of state.
        if (range[0] != gCache.shownSpeedRange[0] || range[1] != gCache.shownSpeedRange[1]) {
          gCache.shownSpeedRange[0] = range[0];
          gCache.shownSpeedRange[1] = range[1];
          MotionBar_FormatSpeedRange(range);
          MotionBar_ShowPane(5);
        }
      } else {
        // No speed range to show, so the pane that was opened above closes again. This is why
        // panes 3 and 4 are set after this block.
        SetPane(panes, 5, 2);
      }
      // target stays 0 unless the query sets it, and then pane 7 keeps state 2.
      SetPane(panes, 7, target ? 0 : 2);
    }
    if (panes[6] == 0) MotionBar_ShowPane(6);
    // Panes 3 and 4 follow pane 5, whose state is final only now.
    SetPane(panes, 3, panes[5]);
    SetPane(panes, 4, panes[5]);
  }
  for (int32_t pane = 0; pane < kMotionControllerPaneCount; ++pane) {
    if (panes[pane] == gMotionControllerPanes[pane].state) continue;
    // Stored before the call, which is given just the pane number and not the new state.
    gMotionControllerPanes[pane].state = panes[pane];
    MotionBar_ShowPane(pane);
  }
  return true;
}

// The case numbers are operands in the grammar table and must stay in step with it. Cases 0 and 7
// act rather than test and answer true, so their place in a variant decides whether they run: an
// earlier condition that fails prevents it.
bool Predicate(int32_t p, uint16_t slot, int32_t command) {
  switch (p) {
    case 0:
      LocusDisablingIdleJobControl(slot, 1);
      return true;
    case 1:
      ComputeCollinearity();
      return gCache.collinear;
    case 2:
      return PointsLieOnCircle();
    case 3:
      ComputeCollinearity();
      return gCache.middleBetween;
    case 4:
      return SelectedStraightsIntersect();
    case 5:
      return PlottedPointIsFixed();
    case 6:
      return EvenNumberSelected();
    case 7:
      return RefreshMotionControllerPanes();
    case 8:
      return gFrontmostSketch && gFrontmostSketch->editSession != kNullMemRef;
    case 9:
      return Sketch_MFS_IsSessionActive() != 0;
    case 10:
      return gFrontmostSketch && gFrontmostSketch->editSession != kNullMemRef &&
             SketchMFS_SessionHasSelectedRange(gFrontmostSketch->editSession) != 0;
    case 11:
      return MarkedCoordSys() != kNullMemRef;
    case 12:
      return Head() && CoordSys_GetUniqueCoordSysOfGObj(Head()) != kNullMemRef;
    case 13:
      return EveryPointIterateImage();
    case 14:
      return SelectionsContainIncrementableIterations(command == kIncreaseIterationsCommand ? 1 : 0) != 0;
    case 15:
      return DepthAndPreImages();
    case 16:
      return Head() && Table_ContainsRemovableData(Head()) != 0;
    case 17:
    case 18:
      // Both numbers share one test, as the command itself tells which relation is wanted.
      return ColorizedSourceFits(command);
    case 19:
      return RayMeetsPolygon();
    case 20:
      return StitchIntersectionCount() == 1;
    case 21:
      return StitchIntersectionCount() > 1;
    case 22:
      return StraightsShareEndpoint();
    case 23:
      return MovablePairs();
    case 24:
      return ActionButtonRedefinable();
    default:
      Porvane_AssertFormatted(0, 2, p, "UIC_ObjSelection_appProc: unknown selection predicate (%ld)");
      return false;
  }
}

// --- Conditions of the grammar.

bool CountHolds(int32_t value, uint8_t count) {
  if (count >= grammar::kAtMost) return value <= count - grammar::kAtMost;
  if (count >= grammar::kAtLeast) return value >= count - grammar::kAtLeast;
  return value == count;
}

// The message names the grammar entry that asked. The genus comes straight from the table, so it
// is checked before it serves as an index.
int32_t Pool(uint8_t genus, const char* message) {
  Porvane_Assert(genus < kSelectionPoolCount, 2, message);
  return gCache.pools[genus];
}

// The number of meeting points of the first two selected objects, as the intersection
// commands count them.
int32_t CrossingCount() {
  GObj s[2];
  if (FirstSelected(s, 2) != 2) return 0;
  StraightGeom lines[2]{};
  int32_t genera[2] = {};
  int fromArc[2] = {};
  bool straight[2];
  for (int32_t i = 0; i < 2; ++i) straight[i] = StraightGeomOf(s[i], &lines[i], &genera[i], &fromArc[i]);
  // An undefined object has no meeting points, whatever geometry was filled in above.
  if (!GObj_Deref(s[0])->defined || !GObj_Deref(s[1])->defined) return 0;
  int32_t count = 0;
  DPoint at{};
  double params[2];
  if (straight[0] && straight[1]) {
    count = Geom_IntersectStraights_UTIL(&lines[0], genera[0], &lines[1], genera[1], &at, params) ? 1 : 0;
  } else if (straight[0] || straight[1]) {
    // One of the two is straight; the other must have circle geometry, or the count stays 0. Each
    // side, -1 and 1, is asked separately, so a line through a circle can give 2.
    const int32_t line = straight[0] ? 0 : 1;
    const GObj circle = s[1 - line];
    if (GObj_HasCircleGeom(circle))
      for (int32_t side : {-1, 1})
        count += Geom_IntersectStraightCircle_UTIL(&lines[line], genera[line], circle, side, &at, params) ? 1 : 0;
  } else if (GObj_HasCircleGeom(s[0]) && GObj_HasCircleGeom(s[1])) {
    for (int32_t side : {-1, 1}) count += Geom_IntersectCircleCircle_UTIL(s[0], s[1], side, &at) ? 1 : 0;
  }
  // A single meeting counts as two when fromArc is set for either object. A condition that asks
  // for one crossing then rejects the pair and one that asks for two accepts it.
  if (count == 1 && (fromArc[0] || fromArc[1])) count = 2;
  return count;
}

// Whether the conditions from at up to the terminal all hold; *terminal receives its offset.
bool ConditionsHold(const uint8_t* table, int32_t at, int32_t end, uint16_t slot, int32_t command,
                    int32_t* terminal) {
  // Every case must move at past exactly its own bytes, or an operand would be read as the next
  // code. A kPools entry with two pairs, for example, takes 2 + 2 * 2 = 6 bytes: the code, the
  // number of pairs, and a genus and a count for each.
  while (at < end) {
    const uint8_t code = table[at];
    switch (code) {
      case grammar::kEnd:
      case grammar::kStyleSet:
        *terminal = at;
        return true;
      case grammar::kPools: {
        const int32_t n = table[at + 1];
        for (int32_t i = 0; i < n; ++i) {
          const int32_t value =
              Pool(table[at + 2 + 2 * i], "UIC_ObjSelGrammar_absoluteGeneraPoolCheck_ID given an unsupported genus");
          if (!CountHolds(value, table[at + 3 + 2 * i])) return false;
        }
        at += 2 + 2 * n;
        break;
      }
      case grammar::kRelative: {
        const int32_t a = Pool(table[at + 1], "UIC_ObjSelGrammar_relativeGeneraPoolCheck_ID given an unsupported genus1");
        const int32_t b = Pool(table[at + 2], "UIC_ObjSelGrammar_relativeGeneraPoolCheck_ID given an unsupported genus2");
        // Holds when the first pool exceeds the second by exactly the third operand, so an operand
        // of 0 asks for equal numbers.
        if (a != b + table[at + 3]) return false;
        at += 4;
        break;
      }
      case grammar::kIf:
      case grammar::kIfNot: {
        const uint8_t k = table[at + 1];
        Porvane_AssertFormatted(k < kSelectionConditionCount, 2, k,
                                "UIC_ObjSelection_appProc: Syntax error, unrecognized condition (%ld)");
        // One comparison serves both codes: kIf fails on a zero condition and kIfNot on a nonzero
        // one.
        if ((gCache.conditions[k] != 0) != (code == grammar::kIf)) return false;
        at += 2;
        break;
      }
      case grammar::kCrossings:
        if (CrossingCount() != table[at + 1]) return false;
        at += 2;
        break;
      case grammar::kPredicate:
      case grammar::kNotPredicate:
        // Conditions run in table order and stop at the first failure. Count conditions placed
        // ahead of a predicate therefore keep its asserts about the number of selected objects
        // from firing, and spare its geometry.
        if (Predicate(table[at + 1], slot, command) != (code == grammar::kPredicate)) return false;
        at += 2;
        break;
      case grammar::kSum:
      case grammar::kSumCount: {
        // The byte after the code is a genus for kSum and an encoded count for kSumCount; the
        // genera to add follow n. Pools include the genera below them, so listing a genus together
        // with its ancestor would count the same objects twice.
        const int32_t n = table[at + 2];
        int32_t sum = 0;
        for (int32_t i = 0; i < n; ++i)
          sum += Pool(table[at + 3 + i], "UIC_ObjSelGrammar_combinedGeneraPoolCheck_ID given an unsupported genus1");
        const bool holds =
            code == grammar::kSum
                ? Pool(table[at + 1], "UIC_ObjSelGrammar_combinedGeneraPoolCheck_ID given an unsupported genus1") == sum
                : CountHolds(sum, table[at + 1]);
        if (!holds) return false;
        at += 3 + n;
        break;
      }
      default:
        Porvane_AssertFormatted(0, 2, code, "UIC_ObjSelection_appProc: Syntax error, unrecognized condition (%ld)");
        return false;
    }
  }
  *terminal = at;
  return true;
}

// Ends a style command's variant. Text, mark and argument are derived from the command number and
// the styles present in the selection, so the table need not spell them out.
int32_t StyleSetTerminal(int32_t command, uint8_t shift, uint16_t* textID, uint16_t* embellishment,
                         uint16_t* actionIndex, int32_t* actionArgument) {
  // StyleFamilyOf relies on this range. Any other command gets its ordinary text, no mark and no
  // action, and is disabled.
  if (command < kFirstStyleCommand || command > kLastStyleCommand) {
    Porvane_Assert(0, 1, "UIC_ObjSelection_appProc/UIC_ObjSelGrammar_endRenderStyleSet_ID: unrecognized style set.");
    *textID = UIC_GetCommandRow(command).text;
    *embellishment = 0;
    *actionIndex = 0;
    *actionArgument = 0;
    return 0;
  }
  const StyleFamily family = StyleFamilyOf(command);
  int32_t present = 0;
  for (int32_t i = 0; i < family.count; ++i) present += family.present[i] ? 1 : 0;
  // Whether some selected object has this command's own style. If patterns 0 and 2 are present,
  // command 88 is marked as mixed and command 89 is unmarked; if only pattern 0 is present,
  // command 88 is checked.
  const bool own = family.present[family.value];
  *textID = family.text;
  *embellishment = own ? (present == 1 ? kEmbellishment_Checked : kEmbellishment_Mixed) : 0;
  *actionIndex = kSetRenderStyleAction;
  *actionArgument = family.value | family.argumentClass | (shift ? kStyleShiftBit : 0);
  // Zero present means that no selected object takes a style of this family, so the whole set is
  // disabled. An unmarked style stays enabled as long as another one of its family is present.
  return present >= 1 && !gCache.noSketch ? 1 : 0;
}

}  // namespace

// Rebuilds the cache: one pass over the selection, then the genus roll-up, then the conditions
// that need the rolled-up pools. It must run after a selection change and before the grammar is
// evaluated, because UIC_ObjSelection_appProc does not itself check that the cache is current.
void ObjSelection_appProc_initialize() {
  Porvane_Assert(gSketch == gFrontmostSketch, 2,
                 "ObjSelection_appProc_initialize called when the global sketch is not frontmost.");
  SelectionCache& c = gCache;
  // Set ahead of the early return, since the motion controller's command evaluates its conditions
  // even without a sketch.
  c.conditions[24] = OS_IsMotionControllerVisible();
  ScriptView_FrontmostSketchSelectionChanged();
  if (!gSketch) {
    c.noSketch = true;
    c.sketch = nullptr;
    OS_UpdateColorMenu(0, nullptr);
    return;
  }
  std::memset(c.pools, 0, sizeof c.pools);
  std::memset(c.patterns, 0, sizeof c.patterns);
  std::memset(c.weights, 0, sizeof c.weights);
  std::memset(c.pointSizes, 0, sizeof c.pointSizes);
  c.selectedCount = c.animatableCount = 0;
  c.commonGenus = c.animatableGenus = 0;
  int32_t* k = c.conditions;
  const GObj head = gSketch->selectionHead;
  // Conditions about all objects start at 1 and are cleared by the first that fails; conditions
  // about some object start at 0 and are set by the first that fits. Entries 6 and 14 start at 1
  // only if something is selected, while 10 and 21 remain 1 for an empty selection.
  k[14] = head ? 1 : 0;
  k[15] = k[20] = k[22] = k[18] = 0;
  k[21] = 1;
  k[10] = 1;
  k[6] = head ? 1 : 0;
  Motion_RebuildAffectListIfStale();

  bool allTraced = true, someTraced = false, someTraceable = false, someUntraceable = false;
  bool someColorable = false, oneColor = true, allLabelsShown = true, someLabelAllowed = false;
  bool parents = false, children = false, sampler = false, preImage = false;
  OS_Color color = 0;
  bool textStyleStarted = false;
  for (GObj g = head; g; g = GObj_Deref(g)->nextSelected) {
    const GObjRecord* rec = GObj_Deref(g);
    const GObjKindRecord& kind = GObjKind_Row(rec->kind);
    ++c.selectedCount;
    // Selections without any such measure keep entry 10 at 1; a single unusable value clears it.
    if (Genus_IsA(rec->genus, UniMeasure_Genus) && !ValueIsUsable(g)) k[10] = 0;
    // Counts the object's own genus alone; its ancestors are added after the loop.
    if (rec->genus >= 0 && rec->genus < kSelectionPoolCount) ++c.pools[rec->genus];
    if (Iterate_IsEligiblePreImage(g)) preImage = true;
    if (rec->relation == Colorization_C) k[18] = 1;
    c.commonGenus = commonGenus_UTIL(rec->genus, c.commonGenus);

    // A kind without this function has no abilities, so its objects count as untraceable and
    // uncolorable.
    const int32_t abilities = kind.GetFormattingAbilities ? kind.GetFormattingAbilities(g) : 0;
    if (abilities & isTraceable_FormatAbility) {
      someTraceable = true;
      if (rec->traced)
        someTraced = true;
      else
        allTraced = false;
    } else {
      someUntraceable = true;
    }
    if (abilities & isColorable_FormatAbility) {
      // The first colorable object supplies the color that later ones are compared with, so
      // someColorable may be set only after this test.
      if (!someColorable)
        color = rec->color;
      else if (!OS_ColorsEqual(color, rec->color))
        oneColor = false;
      someColorable = true;
    }
    if (abilities & isStrokeAdjustable_FormatAbility) NoteStyle(c.patterns, rec->stroke);
    if (abilities & isWidthAdjustable_FormatAbility) NoteStyle(c.weights, rec->width);
    if (abilities & isPointStyleAdjustable_FormatAbility) NoteStyle(c.pointSizes, rec->pointStyle);

    if (rec->motionState > 1) k[20] = 1;
    if (rec->motionState < 3) k[21] = 0;
    // Once cleared, the entry stays cleared and the remaining objects are not asked.
    if (k[6] && !DlgProp_SheetIsShown(g, kPropertySheet_Label)) k[6] = 0;

    // An object that may carry a label counts as text while the label is shown or if it is an
    // axis; any other goes by its kind's text type. Entry 15 then means "some text" and entry 14
    // "nothing but text".
    bool text;
    if (kind.labelAllowed && kind.labelAllowed(g)) {
      someLabelAllowed = true;
      const bool shown = Label_IsLabelShown(g) != 0;
      text = shown || kind.textType == kTextType_Axis;
      if (!shown) allLabelsShown = false;
    } else {
      text = kind.textType >= kTextType_Caption && kind.textType <= kTextType_Axis;
    }
    if (text) {
      // The last argument is 1 for the first text object, to start the common style anew, since
      // the rebuild does not clear it. Later objects pass 0 and narrow it.
      MFS_Style_Intersect(&c.commonTextStyle, &rec->textStyle, textStyleStarted ? 0 : 1);
      textStyleStarted = true;
      k[15] = 1;
    } else {
      k[14] = 0;
    }
    if (rec->parents != kEmptyThread) parents = true;
    if (rec->children != kEmptyThread) children = true;
    if (rec->kind == SamplerKind) sampler = true;
    if (GObj_isAnimatable_UTIL(g)) {
      c.animatableGenus = commonGenus_UTIL(rec->genus, c.animatableGenus);
      ++c.animatableCount;
    }
  }
  // The count is compared first, so head is known not to be null when it is dereferenced.
  k[13] = c.selectedCount == 1 && GObj_Deref(head)->kind == ExpressionKind ? 1 : 0;
  // An eligible pre-image does not count when the selected objects have no genus in common.
  if (c.commonGenus == No_Genus) preImage = false;
  k[22] = c.animatableCount > 0 ? 1 : 0;
  // Runs from the highest genus down so that a genus is complete before it is added to its parent.
  // If 9 lies under 7 and 7 under 3, with counts 1, 2 and 0, then 7 becomes 3 and 3 becomes 3.
  // Counting upwards would leave 3 at 2. This relies on a parent having a lower number than its
  // children.
  for (int32_t genus = kSelectionPoolCount - 1; genus >= 1; --genus) {
    const int32_t parent = gGenusTable[genus].parent;
    if (parent >= 0 && parent < genus) c.pools[parent] += c.pools[genus];
  }

  const int32_t* pools = c.pools;
  // Also 1 when nothing selected can be traced; entry 26 tells the two cases apart.
  k[1] = allTraced ? 1 : 0;
  k[2] = someColorable ? 1 : 0;
  k[3] = someTraced ? 1 : 0;
  k[4] = allLabelsShown ? 1 : 0;
  k[5] = someLabelAllowed ? 1 : 0;
  k[11] = parents ? 1 : 0;
  k[12] = children ? 1 : 0;
  k[25] = preImage ? 1 : 0;
  k[26] = someTraceable ? 1 : 0;
  k[27] = someUntraceable ? 1 : 0;
  k[28] = sampler ? 1 : 0;
  const GObj marked = MarkedCoordSys();
  // Having no marked system counts as rectangular.
  k[29] = !marked || CoordSys_IsRectangular(marked) ? 1 : 0;
  const int32_t transformable = pools[TransformablePath_Genus] + pools[ImportedPicture_Genus] +
                                pools[TransformableNonPath_Genus];
  k[19] = pools[TransformablePath_Genus] + pools[TransformableNonPath_Genus] > 0 ? 1 : 0;
  // Equal totals mean that no selected object falls outside the listed genera. Three objects of
  // which two are paths and the third none of these give 3 against 2, and the condition fails.
  k[17] = c.selectedCount > 0 &&
                  pools[Object_Genus] == pools[Path_Genus] + pools[ImportedPicture_Genus] + pools[TransformableNonPath_Genus]
              ? 1
              : 0;
  // Ornamental markers and text may accompany transformable objects but do not suffice alone. One
  // path with one text gives 2 == 1 + 0 + 1 and holds; the text by itself fails the first test.
  k[16] = transformable > 0 &&
                  pools[Object_Genus] == transformable + pools[OrnamentalMarker_Genus] + pools[Text_Genus]
              ? 1
              : 0;
  k[7] = 0;
  // Both pools being 2 guarantees that the head and its successor exist and are points, which
  // Location needs. The coordinates are compared exactly, without a tolerance.
  if (pools[Object_Genus] == 2 && pools[Point_Genus] == 2) {
    const DPoint a = Location(head), b = Location(GObj_Deref(head)->nextSelected);
    k[7] = a.x != b.x || a.y != b.y ? 1 : 0;
  }
  k[8] = (gModalStates & MotionsRunning_Modality) ? 1 : 0;
  k[9] = (gModalStates & MotionsPaused_Modality) ? 1 : 0;
  c.menuContext = k[0] = UIC_GetMenuContext();
  k[23] = gNonDragMotionCount != 0 ? 1 : 0;

  c.noSketch = false;
  // Without this reset the collinearity predicates would go on answering for the previous
  // selection.
  c.collinearityComputed = false;
  // Left alone during an edit session. A color is passed only when all colorable objects share it;
  // otherwise the pointer is null.
  if (!gSketch->editSession) OS_UpdateColorMenu(someColorable ? 1 : 0, someColorable && oneColor ? &color : nullptr);
  // The sketch and its counter are what UIC_SelectionCacheIsCurrent compares later.
  c.sketch = gSketch;
  c.selectionCounter = gSketch->selectionCounter;
  // Packs the genus above the count, so genus 5 with 3 objects gives 0x00050003, and mixes in the
  // sketch's address. It tells kinds and numbers apart, not members: two different pairs of points
  // in one sketch have the same fingerprint, and a count of 65538 looks like 2.
  c.fingerprint = static_cast<int32_t>(
      (static_cast<uint32_t>(c.commonGenus) << 16 | static_cast<uint32_t>(c.selectedCount & 0xFFFF)) ^
      static_cast<uint32_t>(reinterpret_cast<uintptr_t>(gSketch)));
  // Puts the values computed on demand back to "not computed". The two marker fields go together,
  // because UIC_SelectionPathMarkerStyle tests the cap alone before it walks the selection again.
  c.stitchCount = kStitchNotComputed;
  c.markerCap = 4;
  c.markerDirection = 3;
}

// Tries the command's variants in order, from the table offset in param, and the first whose
// conditions hold supplies text, mark, action and argument. The result says whether the command is
// enabled. A command's last variant has to be one that cannot fail, or the search runs on into the
// bytes that follow.
int32_t UIC_ObjSelection_appProc(uint16_t slot, int16_t param, uint16_t* textID, uint16_t* embellishment,
                                 uint16_t* actionIndex, int32_t* actionArgument) {
  const int32_t command = UIC_GetAvailableCommandID(slot);
  const uint8_t* table = UIC_GrammarTable();
  const int32_t size = UIC_GrammarTableSize();
  const bool motionController = command == kMotionControllerCommand;
  // The offset is unsigned although param is not: -25536 stands for 40000.
  int32_t at = static_cast<uint16_t>(param);
  while (true) {
    Porvane_AssertFormatted(at < size, 2, command, "UIC_ObjSelection_appProc() ran past the grammar table for commandID#%ld.");
    const int32_t variantSize = table[at];
    // A size of zero would leave at where it is and repeat the loop forever.
    Porvane_AssertFormatted(variantSize != 0, 2, command,
                            "UIC_ObjSelection_appProc() encountered a zero-variant size for commandID#%ld.");
    const int32_t end = at + variantSize;
    Porvane_AssertFormatted(end <= size, 2, command, "UIC_ObjSelection_appProc() ran past the grammar table for commandID#%ld.");
    const uint8_t first = table[at + 1];
    // Without a sketch the conditions describe nothing, so only a variant that opens with its
    // terminal is accepted. The motion controller's command is exempt.
    const bool unconditional = first == grammar::kEnd || first == grammar::kStyleSet;
    int32_t terminal = 0;
    if ((gCache.noSketch && !motionController && !unconditional) ||
        !ConditionsHold(table, at + 1, end, slot, command, &terminal)) {
      at = end;
      continue;
    }
    if (table[terminal] == grammar::kStyleSet)
      return StyleSetTerminal(command, table[terminal + 1], textID, embellishment, actionIndex, actionArgument);
    // The terminal's code is followed by the low byte of the text, the mark, the enabled flag, the
    // action and a two-byte argument. A text byte of 40 with kHighText set in the mark gives text
    // 296; the bit is removed before the mark is handed out.
    const uint8_t emb = table[terminal + 2];
    *textID = static_cast<uint16_t>(table[terminal + 1] + ((emb & grammar::kHighText) ? 256 : 0));
    *embellishment = static_cast<uint16_t>(emb & ~grammar::kHighText);
    *actionIndex = table[terminal + 4];
    // The high byte comes first, so 0x12 and 0x34 give 0x1234.
    uint32_t argument = static_cast<uint32_t>(table[terminal + 5]) << 8 | table[terminal + 6];
    // For commands with this flag the top two bits of the 16-bit argument move to the top of the
    // 32-bit one: 0xC005 becomes 0xC0000005. The lower 14 bits stay in place.
    if (UIC_GetCommandRow(command).flags & kUICFlag_ContextFromArgument)
      argument = (argument & 0x3FFFu) | (argument & 0xC000u) << 16;
    *actionArgument = static_cast<int32_t>(argument);
    // Text and mark have been written by now, so a disabled command still shows them.
    const bool enabled = table[terminal + 3] != 0;
    return enabled && (motionController || !gCache.noSketch) ? 1 : 0;
  }
}

// Either pointer may be null. The numbers are those of the last rebuild;
// UIC_GetCachedSelectionGenus is the one that first checks that they are current.
void UIC_GetSelectionCount(int32_t* commonGenus, int32_t* selectedCount) {
  if (commonGenus) *commonGenus = gCache.commonGenus;
  if (selectedCount) *selectedCount = gCache.selectedCount;
}

void UIC_GetSelectionPoolCounts(int32_t* animatableGenus, int32_t* animatableCount) {
  if (animatableGenus) *animatableGenus = gCache.animatableGenus;
  if (animatableCount) *animatableCount = gCache.animatableCount;
}

// The menu context as the rebuild saw it, the same number as condition 0.
int32_t UIC_GetCurrentStyleCommandBase() { return gCache.menuContext; }

bool UIC_GetSelectionCommonTextStyle(MFS_Style* style) {
  // Condition 15 says that at least one text object supplied a style. On false, *style is left
  // untouched.
  if (!gCache.conditions[15] || gCache.noSketch) return false;
  *style = gCache.commonTextStyle;
  return true;
}

bool UIC_SelectionCacheIsCurrent() {
  // The pointer catches a change of sketch and the counter a change within one, so whatever alters
  // a selection must also change selectionCounter.
  return gSketch && !gCache.noSketch && gCache.sketch == gSketch && gCache.selectionCounter == gSketch->selectionCounter;
}

bool UIC_GetCachedSelectionGenus(int32_t* commonGenus, int32_t* plural) {
  // An empty selection is refused too, so a caller that gets true has at least one object.
  if (!UIC_SelectionCacheIsCurrent() || gCache.selectedCount == 0) return false;
  if (commonGenus) *commonGenus = gCache.commonGenus;
  if (plural) *plural = gCache.selectedCount >= 2 ? 1 : 0;
  return true;
}

int32_t UIC_GetSelectionFingerprint() { return gCache.fingerprint; }

int32_t UIC_GetMotionControllerPaneState(int32_t pane) {
  // Reads the controller's stored states, which RefreshMotionControllerPanes updates, and not the
  // cache. A pane number out of range reads as disabled.
  return pane >= 0 && pane < kMotionControllerPaneCount ? gMotionControllerPanes[pane].state : kMotionPane_Disabled;
}

int32_t UIC_GetSelectionCondition(int32_t k) {
  // An index outside the table reads as a condition that does not hold.
  return k >= 0 && k < kSelectionConditionCount ? gCache.conditions[k] : 0;
}
int32_t UIC_Debug_SelectionPool(int32_t genus) {
  return genus >= 0 && genus < kSelectionPoolCount ? gCache.pools[genus] : 0;
}

// The path markers' common style, for the path-marker style commands.
void UIC_SelectionPathMarkerStyle(int32_t* cap, int32_t* direction, bool* anyDirectional) {
  SelectionCache& c = gCache;
  // With no path marker selected the cap is still 4 after the walk. The caller then receives 4 and
  // 3, and the next call walks the list again.
  if (c.markerCap == 4) {
    c.markerDirectional = false;
    // Stops early once both are mixed, as no further marker can change the result. The direction
    // becomes mixed through directional markers only, so markerDirectional is already set by then.
    for (GObj g = Head(); g && (c.markerCap != 5 || c.markerDirection != 4); g = Next(g)) {
      if (!IsGenus(g, PathMarker_Genus)) continue;
      const PathMarkerStyle style = PathMarker_GetStyle(g);
      // Caps 1, 1, 2 take the field from 4 to 1, keep it at 1 and then make it 5, where it stays.
      // This needs real caps to differ from 4 and 5, just as real directions must differ from 3
      // and 4.
      c.markerCap = c.markerCap == 4 || c.markerCap == style.cap ? style.cap : 5;
      // A marker without a direction has no say in the common one.
      if (PathMarker_IsDirectional(style.cap)) {
        c.markerDirectional = true;
        c.markerDirection = c.markerDirection == 3 || c.markerDirection == style.direction ? style.direction : 4;
      }
    }
  }
  *cap = c.markerCap;
  *direction = c.markerDirection;
  *anyDirectional = c.markerDirectional;
}
