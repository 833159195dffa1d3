// The construction commands, run as their menu items would run them: the selection grammar
// chooses the action and argument for a real selection, and the action builds the objects
// as one undo step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "app/construct_commands.h"
#include "app/construct_programs.h"
#include "calc/calc_tokens.h"
#include "calc/value_kinds.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/text_styles.h"
#include "graphing/coord_sys.h"
#include "iterate/iterate_queries.h"
#include "iterate/iterate_ui.h"
#include "labels/label_placement.h"
#include "porvane/effcon.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/point_kind.h"
#include "porvane/os/os_front_end.h"
#include "porvane/uicommnd/appearance_procs.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/uicommnd/command_procs.h"
#include "porvane/uicommnd/command_table.h"
#include "porvane/uicommnd/selection_cache.h"
#include "port/system/port_seams.h"
#include "select/selection.h"
#include "support/scripted_iterate_dialog.h"
#include "sketch/roles.h"
#include "support/picture_double.h"
#include "support/sketch_fixture.h"
#include "support/test_reports.h"
#include "undo/undo_atoms.h"

namespace {

// The outputs of a command's appearance procedure. Of fills it, and Run then uses action as an
// index into the action procedure table and hands that procedure argument.
struct Look {
  uint16_t text = 0;
  uint16_t embellishment = 0;
  uint16_t action = 0;
  int32_t argument = 0;
  int32_t enabled = 0;
};

std::string LogText() { return Test_ReadFile(std::string(Test_PrivateFolder()) + "/Documents/FGX_LOG.TXT"); }

// Walks the list from its head, so the result keeps the sketch's own order. Tests that cut off the
// first before.size() entries to find new objects depend on new objects joining at the end.
std::vector<GObj> SketchObjects() {
  std::vector<GObj> list;
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) list.push_back(g);
  return list;
}

// Compares references without dereferencing g, so it can be asked about an object that an undo has
// taken out of the sketch.
bool InSketch(GObj g) {
  const std::vector<GObj> list = SketchObjects();
  return std::find(list.begin(), list.end(), g) != list.end();
}

std::vector<int32_t> RelationsOf(const std::vector<GObj>& objects) {
  std::vector<int32_t> relations;
  for (GObj g : objects) relations.push_back(GObj_Deref(g)->relation);
  return relations;
}

// A null parent marks the end of the list. The parents come back in definition order, which the
// tests compare exactly.
std::vector<GObj> ParentsOf(GObj g) {
  std::vector<GObj> parents;
  for (int32_t i = 0; GObj_GetParent(g, i); ++i) parents.push_back(GObj_GetParent(g, i));
  return parents;
}

class ConstructCommandsTest : public SketchTest {
 protected:
  // The action procedures receive an argument but no sketch or book, so the fixture's own are made
  // the frontmost ones before any command runs.
  void SetUp() override {
    SketchTest::SetUp();
    Sketch_RegisterFrontmost();
    gFrontmostBook = book;
  }
  void TearDown() override {
    // The menu context outlives a test. RunRows puts it back itself, but an ASSERT that fails
    // there returns before that line, so it is reset here as well.
    UIC_SetMenuContext(0);
    SketchTest::TearDown();
  }

  // Each call makes a new point, even at coordinates used before: two segments built from separate
  // Pt(0, 0) calls touch there but share no parent.
  GObj Pt(double x, double y) {
    const GObj p = FreePoint();
    Point_DriveGeometryTo(p, x, y, 1, nullptr, 0);
    return p;
  }
  // Makes the object and constrains it at once, so its geometry follows from its parents before a
  // command or a check reads it. The order of the parents matters: for a circle, the centre comes
  // first.
  GObj Built(int32_t relation, std::initializer_list<GObj> parents) {
    const GObj g = Make(relation, parents);
    GObj_constrain(g, nullptr, 1);
    return g;
  }
  static void SelectOnly(const std::vector<GObj>& objects) {
    DeselectAll();
    for (GObj g : objects) Select(g);
  }
  // Asks the command's appearance procedure what its menu item would do with the current
  // selection. A menu slot is added the first time a command is asked about and reused from slots_
  // afterwards.
  Look Of(int32_t command) {
    auto found = slots_.find(command);
    if (found == slots_.end()) {
      EXPECT_EQ(UIC_PreallocNewAvailableCommands(1), 1);
      const uint8_t data[kUICMenuItemDataSize] = {};
      found = slots_.emplace(command, UIC_AddAvailableCommand(data, command)).first;
    }
    // The selection has usually changed since the last call, so the cached view of it is started
    // afresh before the appearance procedure reads it.
    ObjSelection_appProc_initialize();
    const UIC_CommandRow& row = UIC_GetCommandRow(command);
    Look look;
    look.enabled = UIC_AppearanceProcTable()[row.appearance](found->second, static_cast<int16_t>(row.param), &look.text,
                                                              &look.embellishment, &look.action, &look.argument);
    return look;
  }
  // Runs the command on the selection as its menu item would; the objects it made, in the
  // sketch's order.
  std::vector<GObj> Run(int32_t command, const std::vector<GObj>& selection) {
    SelectOnly(selection);
    // Must come after SelectOnly: both the action and its argument are chosen from the selection
    // as it stands.
    const Look look = Of(command);
    // A gtest ASSERT cannot be used in a function that returns a value, so the failure is recorded
    // here and the next line leaves with an empty list.
    EXPECT_EQ(look.enabled, 1) << "command " << command;
    if (!look.enabled) return {};
    // New objects are found by difference from this snapshot, so anything the action creates
    // counts, helper points included, and not just the object the command is named for.
    const std::vector<GObj> before = SketchObjects();
    UIC_ActionProcTable()[look.action](look.argument);
    std::vector<GObj> made;
    for (GObj g : SketchObjects())
      if (std::find(before.begin(), before.end(), g) == before.end()) made.push_back(g);
    return made;
  }

  // Puts each object at the front while walking from the selection head, which reverses the list.
  // The walk ends at null or at the kGObjUnlinked marker.
  static std::vector<GObj> SelectionOldest() {
    std::vector<GObj> list;
    for (GObj g = gSketch->selectionHead; g && g != kGObjUnlinked; g = GObj_Deref(g)->nextSelected)
      list.insert(list.begin(), g);
    return list;
  }
  // A function of the tokens, in y = f(x) form.
  static GObj Function(const std::vector<CalcToken>& tokens) {
    ExpressionAllocData data{};
    MFS_Style style{};
    TextType_GetStyle(&style, 2, gSketch);
    EXPECT_EQ(TextKind_InitEmptyIntrinsic(&data.measure.text, &style, 10, 10), 1);
    data.measure.nameOrigin = kNameOrigin_Label;
    data.exprType = YofX_FunctionExprType;
    data.numInfixTokens = static_cast<int32_t>(tokens.size());
    // The handle is sized in bytes, two for each token, while numInfixTokens counts tokens: the
    // list {independent_Token} gives a count of 1 and a block of 2 bytes.
    data.infixTokens = GMem_NewHandle(static_cast<uint32_t>(2 * tokens.size()), 0, "test infix", 0);
    std::memcpy(GMem_Ptr<CalcToken>(data.infixTokens), tokens.data(), 2 * tokens.size());
    GObjAllocSpec spec{};
    spec.relation = Free_C;
    spec.kind = ExpressionKind;
    spec.genus = Function_Genus;
    spec.layerOrder = kLayerOrderUnassigned;
    spec.opacity = 1.0f;
    spec.width = 1;
    uint16_t flags = 0;
    const GObj f = GObj_CreateWithStyle(&spec, &data, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
    EXPECT_NE(f, kNullMemRef);
    GObj_constrain(f, nullptr, 0);
    return f;
  }

  // One command run and what it should build. The relations are listed in the sketch's order,
  // repeated for repeated objects, and shift is the menu context the command runs under, 0 unless
  // the row says otherwise.
  struct Row {
    const char* what;
    int32_t command;
    std::vector<GObj> selection;
    std::vector<int32_t> relations;
    int32_t shift = 0;
  };
  // Each row's command builds its objects, one undo takes them all back, one redo brings
  // them back; the row ends undone.
  void RunRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.what);
      // Set before Run because the appearance procedure and the action both run under it. Command
      // 47 on one point gives a single coordinate measurement under 0 but two separate ones under
      // 1.
      UIC_SetMenuContext(row.shift);
      const std::vector<GObj> before = SketchObjects();
      const std::vector<GObj> made = Run(row.command, row.selection);
      EXPECT_EQ(RelationsOf(made), row.relations);
      // With nothing made there may be no step of this row's own, and an undo could take back
      // something from earlier.
      if (made.empty()) continue;
      // An argument of 1 undoes and 0 redoes.
      ASSERT_EQ(UndoRedoStep(1), kUndoResult_OK);
      // Compares the whole list, so the undo must leave the same objects in the same order, not
      // merely the same number.
      EXPECT_EQ(SketchObjects(), before);
      ASSERT_EQ(UndoRedoStep(0), kUndoResult_OK);
      EXPECT_EQ(SketchObjects().size(), before.size() + made.size());
      // The row is left undone so that its objects do not pile up: each later row starts from the
      // same sketch and can use the same selections.
      ASSERT_EQ(UndoRedoStep(1), kUndoResult_OK);
    }
    UIC_SetMenuContext(0);
  }

  // The menu slot added for each command number, kept for the length of one test.
  std::map<int32_t, uint16_t> slots_;
  // The point that the scripted Iterate dialog picks. It is a member because the dialog handler
  // reaches it through the fixture.
  GObj midpoint_ = kNullMemRef;
};

// Every program whose relations exist, from the argument its grammar chose: the objects of
// the expected relations, all taken back by one undo and brought back by one redo.
TEST_F(ConstructCommandsTest, EveryProgramBuildsItsObjectsAsOneUndoableStep) {
  int created = 0;
  // Obtained before the first row so that the system already stands in each row's snapshot. A
  // system created while a row ran would be counted among the objects its command made.
  ASSERT_NE(GetMarkedCoordSys(1, 1, &created, nullptr, nullptr), kNullMemRef);
  // B and H both lie 100 from A, so they sit on the circle about A through B and can end an arc on
  // that circle as well as an arc around the point A.
  const GObj A = Pt(0, 0), B = Pt(100, 0), C = Pt(40, 80), D = Pt(160, 60), E = Pt(-50, 120), H = Pt(0, 100);
  // The two segments share the end A, which lets a pair of segments stand for an angle with its
  // vertex at A in the angle and bisector rows.
  const GObj ab = Built(Segment_C, {A, B}), ac = Built(Segment_C, {A, C});
  const GObj lineBE = Built(Line_C, {B, E}), lineCD = Built(Line_C, {C, D}), rayAE = Built(Ray_C, {A, E});
  // The circle has radius 100, and C is about 89.4 from its centre. A line through a point inside
  // a circle crosses it twice, so lineCD gives both intersection relations.
  const GObj circle = Built(Circle_C, {A, B});
  const GObj triangle = Built(Polygon_C, {A, B, C});
  const GObj arc = Built(Arc3Points_C, {Pt(200, 0), Pt(250, 50), Pt(300, 0)});
  const GObj length = Built(LengthM_C, {ab}), other = Built(LengthM_C, {ac});
  // At y = 20 the triangle spans x = 10 to x = 85. The ray starts inside it at x = 40 and runs
  // right, so it crosses the boundary once, at x = 85.
  const GObj inside = Pt(40, 20), ray = Built(Ray_C, {inside, Pt(200, 20)});
  const GObj marker = Built(AngleMarker_Simple_C, {B, A, C}), otherMarker = Built(AngleMarker_Simple_C, {C, A, E});
  // This point is left in place, unlike those the rows make. Each row undoes only its own step, so
  // the point is still there for the row that measures its value on the path.
  const std::vector<GObj> onPath = Run(0, {ac});
  ASSERT_EQ(onPath.size(), 1u);

  // Where a selection holds several matches, the command builds one object for each: D with three
  // straights gives three parallels. Separate coordinates of two points come out point by point,
  // abscissa before ordinate. The arc interior row takes its relation from gArcInteriorIsSector as
  // it stands when this table is built.
  const std::vector<Row> rows = {
      {"midpoint", 1, {ab}, {Midpoint_C}},
      {"midpoints", 1, {ab, ac}, {Midpoint_C, Midpoint_C}},
      {"perpendicular", 5, {D, ab}, {Perpend_C}},
      {"parallels through a point", 4, {D, ab, ac, rayAE}, {Parallel_C, Parallel_C, Parallel_C}},
      {"perpendiculars through points", 5, {ab, C, D, E}, {Perpend_C, Perpend_C, Perpend_C}},
      {"circle", 7, {A, D}, {Circle_C}},
      {"bisector", 6, {B, A, C}, {Bisector_C}},
      {"polygon", 9, {A, B, D}, {Polygon_C}},
      {"circle interior", 9, {circle}, {CircleInterior_C}},
      {"intersection of straights", 2, {ac, lineBE}, {InterLL_C}},
      {"intersections of line and circle", 2, {lineCD, circle}, {InterLCA_C, InterLCB_C}},
      {"intersection of ray and polygon", 2, {ray, triangle}, {InterRayPolgon_C}},
      {"segment", 3, {C, D}, {Segment_C}},
      {"segments", 3, {B, D, E}, {Segment_C, Segment_C, Segment_C}},
      {"line", 70, {D, E}, {Line_C}},
      {"ray", 71, {C, D}, {Ray_C}},
      {"length", 35, {ab}, {LengthM_C}},
      {"distance", 36, {A, D}, {DistanceM_C}},
      {"distance to a line", 36, {D, lineBE}, {gLineDistanceM_C}},
      {"perimeter", 37, {triangle}, {PerimeterM_C}},
      {"circumference", 38, {circle}, {CircumferenceM_C}},
      {"angle", 39, {B, A, C}, {Angle3PointsMeasure_C}},
      {"angle of two segments", 39, {ab, ac}, {Angle3PointsMeasure_C}},
      {"area", 40, {triangle}, {AreaM_C}},
      {"arc angle", 41, {arc}, {ArcAngle3PointsMeasure_C}},
      {"arc length", 42, {arc}, {ArcLengthM_C}},
      {"slope", 43, {lineBE}, {GeometricSlopeM_C}},
      {"radius", 44, {circle}, {RadiusM_C}},
      {"ratio", 45, {ab, ac}, {RatioM_C}},
      {"coordinates", 47, {D}, {RectCoordinateM_C}},
      {"coordinates apart", 47, {D, E}, {AbscissaM_C, OrdinateM_C, AbscissaM_C, OrdinateM_C}, 1},
      {"abscissa", 84, {D}, {AbscissaM_C}},
      {"ordinate", 85, {D}, {OrdinateM_C}},
      {"equation of a line", 48, {lineBE}, {LinearEquationM_C}},
      {"equation of a circle", 48, {circle}, {QuadraticEquationM_C}},
      {"plot as (x, y)", 62, {length, other}, {PlotMarkedXMarkedY_C}},
      {"arc on a circle", 116, {circle, B, H}, {ArcOnCircle_C}},
      {"arc around a point", 116, {A, B, H}, {ArcAroundPoint_C}},
      {"arc through three points", 117, {C, D, E}, {Arc3Points_C}},
      {"coordinate distance", 121, {A, D}, {CoordinateDistanceM_C}},
      {"analytic slope", 122, {lineBE}, {AnalyticSlopeM_C}},
      {"table", 125, {length}, {UserTabulation_C}},
      {"point on an object", 0, {ab}, {OnPath_C}},
      {"bisector of two segments", 6, {ab, ac}, {Bisector_C}},
      {"circle by centre and radius", 8, {D, ab}, {CircleRadius_C}},
      {"circles by centre and radius", 8, {ab, D, E}, {CircleRadius_C, CircleRadius_C}},
      {"value of a point on its path", 128, {onPath[0]}, {ValueOfPointOnPathM_C}},
      {"value of a point on a path", 128, {D, ab}, {ValueOfPointOnPathM_C}, 1},
      {"arc interior", 9, {arc}, {gArcInteriorIsSector ? ArcSector_C : ArcSegment_C}},
      {"parallels through points", 4, {C, ab, D}, {Parallel_C, Parallel_C}},
      {"distances to lines", 36, {ab, D, lineBE}, {gLineDistanceM_C, gLineDistanceM_C}},
      {"distances to a line", 36, {D, lineBE, E}, {gLineDistanceM_C, gLineDistanceM_C}},
      {"arc angle on a circle", 41, {circle, B, H}, {ArcAngle3PointsMeasure_C}},
      {"arc length on a circle", 42, {B, circle, H}, {ArcLengthM_C}},
      {"analytic slopes", 122, {lineBE, ab}, {AnalyticSlopeM_C, AnalyticSlopeM_C}},
      {"angle of a marker", 39, {marker}, {AngleMarkerMeasure_C}},
      {"angles of markers", 39, {marker, otherMarker}, {AngleMarkerMeasure_C, AngleMarkerMeasure_C}},
  };
  RunRows(rows);
}

TEST_F(ConstructCommandsTest, ProgramsOfAPolarSystem) {
  int created = 0;
  // With a polar system marked, the same command numbers as in the rectangular test (47, 84, 85
  // and 62) must choose the polar relations.
  ASSERT_NE(GetMarkedCoordSys(kGridForm_Polar, 1, &created, nullptr, nullptr), kNullMemRef);
  const GObj D = Pt(160, 60), ab = Built(Segment_C, {Pt(0, 0), Pt(100, 0)});
  // The second parent of the angle is its vertex. Command 62 needs this angle beside a length to
  // plot (r, theta), where two lengths plot as (x, y).
  const GObj length = Built(LengthM_C, {ab}), angle = Built(Angle3PointsMeasure_C, {Pt(100, 0), Pt(0, 0), Pt(40, 80)});
  RunRows({
      {"polar coordinates", 47, {D}, {PolarCoordinateM_C}},
      {"polar coordinates apart", 47, {D}, {PolarDistanceM_C, PolarDirectionM_C}, 1},
      {"polar distance", 84, {D}, {PolarDistanceM_C}},
      {"polar direction", 85, {D}, {PolarDirectionM_C}},
      {"plot as (r, theta)", 62, {length, angle}, {PlotMarkedRhoMarkedTheta_C}},
  });
}

// A measurement shows its parents' labels only under the sketch's preference; a new point
// shows its label when the sketch labels new points.
TEST_F(ConstructCommandsTest, NewObjectsShowTheLabelsThePreferencesAsk) {
  SketchPrefs* prefs = Sketch_GetCurrentPrefs();
  for (const int32_t on : {0, 1}) {
    SCOPED_TRACE(on);
    prefs->labelMeasuredObjects = on;
    prefs->labelNewPoints = on;
    // The second pass moves its points down the y axis by 10, so they do not land on those of the
    // first pass.
    const GObj a = Pt(0, 10.0 * on), b = Pt(100, 10.0 * on);
    ASSERT_EQ(Run(36, {a, b}).size(), 1u);
    EXPECT_EQ(Label_IsLabelShown(a), on);
    EXPECT_EQ(Label_IsLabelShown(b), on);
    // The midpoint is the new point here. The segment is built directly, so the command creates
    // nothing else.
    const std::vector<GObj> midpoint = Run(1, {Built(Segment_C, {a, b})});
    ASSERT_EQ(midpoint.size(), 1u);
    EXPECT_EQ(Label_IsLabelShown(midpoint[0]), on);
  }
}

TEST_F(ConstructCommandsTest, StraightsJoinTwoPointsOnceAndMorePointsInAClosedChain) {
  const GObj a = Pt(0, 0), b = Pt(100, 0), c = Pt(50, 80);
  // The parents follow the order of selection: a is selected second and becomes parent 1.
  const std::vector<GObj> one = Run(3, {Pt(0, 200), a});
  ASSERT_EQ(RelationsOf(one), (std::vector<int32_t>{Segment_C}));
  EXPECT_EQ(GObj_GetParent(one[0], 1), a);
  const std::vector<GObj> triangle = Run(3, {a, b, c});
  ASSERT_EQ(triangle.size(), 3u);
  std::vector<std::vector<GObj>> sides;
  for (GObj s : triangle) sides.push_back(ParentsOf(s));
  std::sort(sides.begin(), sides.end());
  // The third side runs from the last point back to the first. Only the list of sides is sorted,
  // so the order of the two ends within each side is still checked.
  std::vector<std::vector<GObj>> expected = {{a, b}, {b, c}, {c, a}};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sides, expected);
}

TEST_F(ConstructCommandsTest, OneObjectPerMatchReplacesTheMatchInTheParentList) {
  const GObj p = Pt(10, 90);
  const GObj s1 = Built(Segment_C, {Pt(0, 0), Pt(100, 0)}), s2 = Built(Segment_C, {Pt(0, 20), Pt(100, 50)});
  const GObj s3 = Built(Line_C, {Pt(0, 40), Pt(30, 100)});
  // The point is promoted to the front wherever it was selected.
  const std::vector<GObj> parallels = Run(4, {s1, p, s2, s3});
  ASSERT_EQ(parallels.size(), 3u);
  std::vector<std::vector<GObj>> parents;
  for (GObj g : parallels) parents.push_back(ParentsOf(g));
  std::sort(parents.begin(), parents.end());
  // Sorting the outer lists makes the order of creation irrelevant, while each pair must still
  // hold the point as parent 0 and its own straight as parent 1.
  std::vector<std::vector<GObj>> expected = {{p, s1}, {p, s2}, {p, s3}};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(parents, expected);

  const GObj q1 = Pt(20, -40), q2 = Pt(50, 60), q3 = Pt(90, 30);
  // Now the points are the repeated match and s1 the fixed one. It is selected among them, yet
  // each perpendicular has its point as parent 0.
  const std::vector<GObj> perpendiculars = Run(5, {q1, s1, q2, q3});
  ASSERT_EQ(RelationsOf(perpendiculars), (std::vector<int32_t>{Perpend_C, Perpend_C, Perpend_C}));
  std::vector<GObj> through;
  for (GObj g : perpendiculars) through.push_back(GObj_GetParent(g, 0));
  std::sort(through.begin(), through.end());
  std::vector<GObj> points = {q1, q2, q3};
  std::sort(points.begin(), points.end());
  EXPECT_EQ(through, points);
}

TEST_F(ConstructCommandsTest, QuadIntersectionsMakeOnlyTheSideThatExistsUnlessNeitherDoes) {
  const GObj circle = Built(Circle_C, {Pt(0, 0), Pt(100, 0)});
  // From the centre outward: the segment leaves the circle once.
  const GObj leaving = Built(Segment_C, {Pt(0, 0), Pt(200, 0)});
  const std::vector<GObj> one = Run(2, {leaving, circle});
  ASSERT_EQ(one.size(), 1u);
  // At y = 10 the crossings are near x = 99.5 and x = -99.5. The segment stops at x = 0, so it has
  // the first but not the second.
  const GObj reversed = Built(Segment_C, {Pt(200, 10), Pt(0, 10)});
  const std::vector<GObj> other = Run(2, {circle, reversed});
  ASSERT_EQ(other.size(), 1u);
  // The two segments run opposite ways through the circle, so they meet it on opposite sides.
  EXPECT_NE(GObj_Deref(one[0])->relation, GObj_Deref(other[0])->relation);
  for (GObj g : {one[0], other[0]}) {
    // The circle is parent 1 in both cases, though the second selection named it first.
    EXPECT_EQ(GObj_GetParent(g, 1), circle);
    EXPECT_EQ(GObj_Deref(g)->defined, 1);
  }

  // The segment lies at y = 300, well beyond the radius of 100, so neither crossing exists.
  const GObj far = Built(Segment_C, {Pt(300, 300), Pt(400, 300)});
  DeselectAll();
  Select(far);
  Select(circle);
  const std::vector<GObj> before = SketchObjects();
  // Called directly rather than through Run, so the case does not depend on whether the menu item
  // would be enabled for this selection.
  UIC_ConstructQuadIntersections(0);
  std::vector<GObj> both = SketchObjects();
  both.erase(both.begin(), both.begin() + static_cast<std::ptrdiff_t>(before.size()));
  ASSERT_EQ(RelationsOf(both), (std::vector<int32_t>{InterLCA_C, InterLCB_C}));
  for (GObj g : both) {
    EXPECT_EQ(GObj_GetParent(g, 0), far);
    // Both intersections are in the sketch but undefined.
    EXPECT_EQ(GObj_Deref(g)->defined, 0);
  }
}

TEST_F(ConstructCommandsTest, AngleOfTwoSegmentsMeasuresTheirThreePoints) {
  const GObj vertex = Pt(0, 0), a = Pt(100, 0), b = Pt(0, -100);
  // One segment starts at the shared point and the other ends there, so the vertex has to be
  // recognised at either end.
  const GObj s1 = Built(Segment_C, {vertex, a}), s2 = Built(Segment_C, {b, vertex});
  const std::vector<GObj> made = Run(39, {s1, s2});
  ASSERT_EQ(RelationsOf(made), (std::vector<int32_t>{Angle3PointsMeasure_C}));
  const std::vector<GObj> parents = ParentsOf(made[0]);
  ASSERT_EQ(parents.size(), 3u);
  EXPECT_EQ(parents[1], vertex);
  double value = 0;
  ASSERT_EQ(GetMeasureValue(made[0], &value), 1);
  // The arms run along the x axis and the y axis, a right angle. Taking the magnitude keeps the
  // check clear of the direction in which the angle is measured.
  EXPECT_NEAR(std::fabs(value), 90.0, 1e-9);
}

TEST_F(ConstructCommandsTest, AnAngleWithASegmentEndingAtNoPointMakesTheMissingPoint) {
  // The mirror image of a segment in a line through its end ends at no point of its own: the
  // angle takes the image's meeting with the segment as its vertex and a new point on the
  // image as its last point, made in one undoable step before the measurement.
  const GObj vertex = Pt(0, 0), a = Pt(100, 0);
  const GObj s1 = Built(Segment_C, {vertex, a});
  // The mirror is the line y = x, so the image of s1 runs from (0, 0) to (0, 100), and the angle
  // between the two is 90 degrees.
  const GObj mirror = Built(Line_C, {vertex, Pt(100, 100)});
  const GObj image = Built(Reflect_C, {s1, mirror});
  const std::vector<GObj> made = Run(39, {s1, image});
  std::vector<GObj> measures, points;
  // Run returns the helper points along with the measurement, so the objects are sorted by
  // relation before they are checked.
  for (GObj g : made) (GObj_Deref(g)->relation == Angle3PointsMeasure_C ? measures : points).push_back(g);
  ASSERT_EQ(measures.size(), 1u);
  ASSERT_EQ(points.size(), 2u);
  const std::vector<GObj> parents = ParentsOf(measures[0]);
  ASSERT_EQ(parents.size(), 3u);
  // The end of s1 is a real point and is used as it is. Only the vertex and the last point have to
  // be made.
  EXPECT_EQ(parents[0], a);
  EXPECT_EQ(GObj_Deref(parents[1])->relation, InterLL_C);
  EXPECT_EQ(GObj_Deref(parents[2])->relation, OnPath_C);
  EXPECT_EQ(GObj_GetParent(parents[2], 0), image);
  double value = 0;
  ASSERT_EQ(GetMeasureValue(measures[0], &value), 1);
  EXPECT_NEAR(std::fabs(value), 90.0, 1e-9);
  // Undoing the measurement leaves the made points; a second undo takes them too.
  ASSERT_EQ(UndoRedoStep(1), kUndoResult_OK);
  EXPECT_FALSE(InSketch(measures[0]));
  EXPECT_TRUE(InSketch(points[0]) && InSketch(points[1]));
  ASSERT_EQ(UndoRedoStep(1), kUndoResult_OK);
  EXPECT_FALSE(InSketch(points[0]) || InSketch(points[1]));
}

TEST_F(ConstructCommandsTest, ValuesOutsideAPathsDomainAskFirstUnlessOneFits) {
  const GObj ab = Built(Segment_C, {Pt(0, 0), Pt(100, 0)}), ac = Built(Segment_C, {Pt(0, 0), Pt(40, 80)});
  // The segments are 100 and about 89.44 long. A segment takes values up to 1, so the first ratio
  // falls outside it and the second inside.
  const GObj over = Built(RatioM_C, {ab, ac}), under = Built(RatioM_C, {ac, ab});  // about 1.12 and 0.89
  // One value fits, so no question is asked and both are plotted, the one outside the domain
  // included.
  const std::vector<GObj> both = Run(64, {over, under, ab});
  EXPECT_EQ(RelationsOf(both), (std::vector<int32_t>{PlotMarkedValueOnPath_C, PlotMarkedValueOnPath_C}));
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());

  EXPECT_TRUE(Run(64, {over, ac}).empty());  // the question is answered no
  const std::vector<Port_MessageBoxRequest> asked = TestReports_TakeMessageBoxes();
  // Taking the message boxes also empties the list, which is why the later count is again 1 and
  // not 2.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].message.find(u"outside the plottable domain"), std::u16string::npos);
  TestReports_SetMessageBoxAnswer(1);
  EXPECT_EQ(Run(64, {over, ac}).size(), 1u);
  EXPECT_EQ(TestReports_TakeMessageBoxes().size(), 1u);
}

TEST_F(ConstructCommandsTest, ARelationWithoutItsProcedureConstructsNothingAndSaysSo) {
  const GObj ab = Built(Segment_C, {Pt(0, 0), Pt(100, 0)});
  ProcOverrides overrides;
  // The menu item must still be enabled, as Run checks. It is the action that finds no procedure
  // and gives up.
  overrides.Relation(Midpoint_C).proc = nullptr;
  const int32_t steps = gSketch->undoHead ? 1 : 0;
  EXPECT_TRUE(Run(1, {ab}).empty());
  // Compares whether any undo step exists before and after, so a refused construction must not
  // leave an empty step in a sketch that had none.
  EXPECT_EQ(gSketch->undoHead ? 1 : 0, steps);
  EXPECT_NE(LogText().find("UIC\t Midpoint_C\t not available\t"), std::string::npos);
}

TEST_F(ConstructCommandsTest, TheStartUpCheckRefusesAMalformedProgramTable) {
  UIC_CheckConstructionTable();  // the built-in table passes
  struct Case {
    std::vector<uint8_t> table;
    const char* message;
  };
  // Each table breaks one rule and is paired with the message expected for it. The count constants
  // lie one past the last valid index, the smallest value the check has to refuse. Brace
  // initialization into uint8_t also means that a count above 255 would not compile.
  const std::vector<Case> cases = {
      {{12, 1}, "an unknown operation"},
      {{0, kConstraintCount}, "a relation outside the relation table"},
      {{2, kGObjKindCount, Midpoint_C}, "a per-object end of an unknown kind"},
      {{3, kGenusCount, Midpoint_C}, "a per-object end of an unknown genus"},
      {{1, 1}, "a program that runs off the end of the table"},
      {{7, Point_Genus, 8, 5, 0, 1}, "a continuation into no program"},
      {{8, 0}, "a continuation into no program or into one that continues again"},
      {{2, 1}, "an operation that runs past the table"},
  };
  for (const Case& c : cases) {
    // A death test runs its statement in a child process, so the malformed table installed there
    // does not replace the one this process uses.
    EXPECT_DEATH(
        {
          UIC_Debug_UseConstructionTable(c.table.data(), static_cast<int32_t>(c.table.size()));
          UIC_CheckConstructionTable();
        },
        c.message);
  }
}

// A picture cropped by a polygon it meets hides the source picture in the same step; one it
// misses asks first and, when told to go on, leaves the source shown.
TEST_F(ConstructCommandsTest, CroppingHidesTheSourceOrAsksWhenTheyDoNotMeet) {
  int64_t now = 1000000000;
  // The clock moves on by 50000 at every reading, so anything timed by it finishes after a number
  // of readings and not after real time.
  Port_SetTickSource([&now] { return now += 50000; });
  QImage image(40, 40, QImage::Format_ARGB32);
  image.fill(0xFF2060A0u);
  // The transform neither scales nor shifts, so the picture covers 0 to 40 on both axes. The near
  // triangle lies within that square, and the far one starts at 300.
  const GObj picture = TestPicture(image, AffineTransform{1, 0, 0, 0, 1, 0});
  const GObj near = Built(Polygon_C, {Pt(10, 10), Pt(30, 10), Pt(20, 30)});
  const GObj far = Built(Polygon_C, {Pt(300, 300), Pt(330, 300), Pt(320, 330)});

  std::vector<GObj> made = Run(140, {picture, near});
  ASSERT_EQ(RelationsOf(made), (std::vector<int32_t>{PictureCroppedByInterior_C}));
  EXPECT_NE(GObj_Deref(picture)->hidden, 0);
  // The crop alone ends up selected, in place of the picture and polygon it was made from.
  EXPECT_EQ(SelectionOldest(), (std::vector<GObj>{made[0]}));
  ASSERT_EQ(UndoRedoStep(1), kUndoResult_OK);
  // A single undo both shows the picture again and removes the crop, so the two changes belong to
  // one step.
  EXPECT_EQ(GObj_Deref(picture)->hidden, 0);
  EXPECT_FALSE(InSketch(made[0]));

  EXPECT_TRUE(Run(140, {picture, far}).empty());  // answered no
  ASSERT_EQ(TestReports_TakeMessageBoxes().size(), 1u);
  TestReports_SetMessageBoxAnswer(1);
  made = Run(140, {picture, far});
  ASSERT_EQ(TestReports_TakeMessageBoxes().size(), 1u);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(GObj_Deref(picture)->hidden, 0);
  ASSERT_EQ(UndoRedoStep(1), kUndoResult_OK);
  EXPECT_FALSE(InSketch(made[0]));
  // The tick source refers to the local variable now, so it is removed before that variable goes
  // out of scope.
  Port_SetTickSource(nullptr);
  TestReleasePictureImage(picture);
}

// A picture with a transparent outline defines a function at once; one that fills its
// rectangle asks first.
TEST_F(ConstructCommandsTest, AFunctionFromAPictureAsksOnlyWhenThePictureIsARectangle) {
  int created = 0;
  ASSERT_NE(GetMarkedCoordSys(1, 1, &created, nullptr, nullptr), kNullMemRef);
  QImage solid(20, 20, QImage::Format_ARGB32);
  solid.fill(0xFF000000u);
  QImage hill = solid;
  // Clears a triangular notch in the top edge: 10 rows deep at x = 10, 5 rows at x = 5 and none at
  // x = 0. The opaque part then has a sloping outline instead of a straight top.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x)
      if (y < 10 - std::abs(x - 10)) hill.setPixel(x, y, 0x00000000u);
  const GObj rectangle = TestPicture(solid, AffineTransform{1, 0, 0, 0, 1, 0});
  // Shifted right by 100, so the two pictures, each 20 wide, do not overlap.
  const GObj shaped = TestPicture(hill, AffineTransform{1, 0, 100, 0, 1, 0});

  std::vector<GObj> made = Run(147, {shaped});
  ASSERT_EQ(RelationsOf(made), (std::vector<int32_t>{PictureFunction_C}));
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());
  EXPECT_TRUE(Genus_IsA(GObj_Deref(made[0])->genus, DataFunction_Genus));
  EXPECT_EQ(GObj_GetParent(made[0], 0), shaped);
  EXPECT_EQ(SelectionOldest(), made);
  ASSERT_EQ(UndoRedoStep(1), kUndoResult_OK);
  EXPECT_FALSE(InSketch(made[0]));

  EXPECT_TRUE(Run(147, {rectangle}).empty());  // answered no
  ASSERT_EQ(TestReports_TakeMessageBoxes().size(), 1u);
  TestReports_SetMessageBoxAnswer(1);
  EXPECT_EQ(Run(147, {rectangle}).size(), 1u);
  EXPECT_EQ(TestReports_TakeMessageBoxes().size(), 1u);
  TestReleasePictureImage(rectangle);
  TestReleasePictureImage(shaped);
}

// The plots of functions in a coordinate system of the form asked, and a point at each
// crossing of a plot with a circle.
TEST_F(ConstructCommandsTest, FunctionPlotsAndTheCrossingsOfAPlotWithACircle) {
  EffCon_SetDebugMode(2);
  int created = 0;
  const GObj system = GetMarkedCoordSys(1, 1, &created, nullptr, nullptr);
  ASSERT_NE(system, kNullMemRef);
  // The single token is the independent variable, so this is the function y = x.
  const GObj f = Function({independent_Token});
  SelectOnly({f});
  const std::vector<GObj> before = SketchObjects();
  UIC_ConstructFunctionPlots(1, 0, 0);
  std::vector<GObj> plots = SketchObjects();
  plots.erase(plots.begin(), plots.begin() + static_cast<std::ptrdiff_t>(before.size()));
  ASSERT_EQ(RelationsOf(plots), (std::vector<int32_t>{FunctionPlot_C}));
  // The plot takes the system that is already marked as its second parent, and no other object was
  // added to the sketch.
  EXPECT_EQ(ParentsOf(plots[0]), (std::vector<GObj>{f, system}));

  // A circle about the origin crosses y = x twice.
  const CoordSysData* cs = CoordSys_Data(system);
  // The centre is the origin of the coordinate system, through which y = x passes, so the plot
  // leaves the circle on two opposite sides.
  const GObj circle = Built(Circle_C, {Pt(cs->origin.x, cs->origin.y), Pt(cs->origin.x + 60, cs->origin.y)});
  const std::vector<GObj> crossings = Run(2, {plots[0], circle});
  ASSERT_EQ(RelationsOf(crossings),
            (std::vector<int32_t>{InterApproxPathStitchedPath_C, InterApproxPathStitchedPath_C}));
  std::vector<WebCell> indexes;
  for (GObj g : crossings) {
    // Both points have the same relation and the same parents. The number in the first cell of
    // their data tells them apart, and it must be 0 for one and 1 for the other.
    indexes.push_back(Web_GetCellFromThread(GObj_Deref(g)->data, 0));
    EXPECT_EQ(GObj_Deref(g)->defined, 1);
  }
  std::sort(indexes.begin(), indexes.end());
  EXPECT_EQ(indexes, (std::vector<WebCell>{0, 1}));
  EffCon_SetDebugMode(0);
}

// The last point of an iteration: built from the point image the Iterate command left.
TEST_F(ConstructCommandsTest, TerminalPointsOfAnIteration) {
  // Stands in for the user: it picks midpoint_ as the image of the selected point and then
  // confirms. The previous handler is put back as soon as the command returns.
  const Port_DialogHandler previous = Port_SetDialogHandler([this](int32_t, void* data, int32_t) -> int {
    ScriptedIterateDlg dialog(static_cast<IterateSheet*>(data));
    return dialog.Run({IterateDlgStep{IterateDlgStep::kPick, 0, midpoint_}, IterateDlgStep{IterateDlgStep::kConfirm, 0, 0}});
  });
  const GObj p = Pt(0, 0);
  // Each pass takes the point halfway to (80, 0), so from x = 0 its images fall at 40, 60, 70 and
  // so on.
  midpoint_ = Built(Midpoint_C, {Built(Segment_C, {p, Pt(80, 0)})});
  SelectOnly({p});
  UIC_Iterate_actionProc(0);
  Port_SetDialogHandler(previous);
  GObj image = kNullMemRef;
  // The command leaves its images selected, so the point image is looked for there. The terminal
  // point can only be built from that object, not from p.
  for (GObj g = gSketch->selectionHead; g && g != kGObjUnlinked; g = GObj_Deref(g)->nextSelected)
    if (IterateUI_IsPointIterateImage(g)) image = g;
  ASSERT_NE(image, kNullMemRef);
  RunRows({{"terminal point", 119, {image}, {TerminalIterationPoint_C}}});
}

TEST_F(ConstructCommandsTest, AMeasuredValueCountsOnlyWhenDefinedAndFinite) {
  const GObj a = Pt(0, 0), b = Pt(30, 40);
  const GObj distance = Built(DistanceM_C, {a, b});
  double value = 0;
  EXPECT_EQ(GetMeasureValue(distance, &value), 1);
  // The points are 50 apart in sketch coordinates, but the value depends on the unit of distance,
  // so only its sign is checked.
  EXPECT_GT(value, 0);
  GObj_Deref(distance)->defined = 0;
  EXPECT_EQ(GetMeasureValue(distance, &value), 0);
  // Defined again before the value is made infinite, so that the refusal below can come only from
  // the value.
  GObj_Deref(distance)->defined = 1;
  Value_Data(distance)->value = std::numeric_limits<double>::infinity();
  EXPECT_EQ(GetMeasureValue(distance, &value), 0);
}

}  // namespace
