// Tool play under the mouse, driven through the sketch's own mouse entries: the point tool
// on empty space, a path and an intersection; segments by press, drag and release with the
// 15-degree snap; the compass; the dead zone after a click; grid snapping; ending a use from
// outside; endpoints that are not distinct; polygons closed on a vertex; custom tools hovered
// over a given and off again; assumed givens the user supplies; the status texts; and a
// segment drawn into a picture.
#include <QImage>

#include <string>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/straight_kind.h"
#include "graphing/coord_sys.h"
#include "labels/label.h"
#include "labels/label_placement.h"
#include "port/render/drawing_window.h"
#include "port/render/geometry_renderers.h"
#include "porvane/kind_renderers.h"
#include "porvane/memory/gmem.h"
#include "porvane/modal_states.h"
#include "porvane/os/os_strings.h"
#include "scripts/play.h"
#include "scripts/tools.h"
#include "sketch/roles.h"
#include "sketch/sketch_mouse.h"
#include "support/script_fixture.h"
#include "support/test_reports.h"
#include "support/undo_steps.h"
#include "undo/undo.h"
#include "porvane/os/os_front_end.h"
#include "porvane/uicommnd/available_commands.h"
#include "select/selection.h"

namespace {

// The command the menu test registers; a selected object enables it there.
constexpr int32_t kHideObjectsCommand = 23;

// Both coordinates are narrowed to INT_Coord before packing, so test positions have to fit that
// type.
uint32_t P(int x, int y) { return MousePoint_Make(static_cast<INT_Coord>(x), static_cast<INT_Coord>(y)); }

// The text is copied out of its memory block, so a test can compare it after the status changes. A
// null handle reads as an empty string.
std::u16string StatusText() {
  MemRef text = kNullMemRef;
  Status_GetMessage(&text);
  return text ? std::u16string(GMem_Ptr<char16_t>(text)) : std::u16string();
}

// Builds the text the way the menu needs it: the template string is loaded first, then its
// parameters are filled in within the same buffer. With no step to undo the result is empty.
std::u16string UndoText() {
  if (!gSketch->undoHead) return u"";
  char16_t text[kUndoMenuTextCapacity] = {0};
  OS_GetStringAsUTF16(1, kUndoText_UndoStep, text, kUndoMenuTextCapacity);
  Undo_SubstituteMenuParams(text, kUndoMenuTextCapacity, kUndoText_UndoStep);
  return text;
}

// The label text comes with a length, and the copy goes by that length instead of looking for a
// terminator.
std::u16string RawLabel(GObj g) {
  int32_t n = 0;
  const char16_t* text = LabelData_Text(&GObj_Deref(g)->label, &n);
  return std::u16string(text, static_cast<size_t>(n));
}

class ToolPlayTest : public PlaybackTest {
 protected:
  // A test that stops at a failed assertion can leave a use running, so it is ended before the
  // base fixture tears down. The tool kind is a global and would otherwise carry over into the
  // next test.
  void TearDown() override {
    if (gModalStates & PlayingTool_Modality) Play_TerminatePlayback(1, 1, 0);
    gCurrentToolKind = kTool_ArrowTranslate;
    PlaybackTest::TearDown();
  }
  // The tool kind is set before the use starts, and a return of 0 means it did start.
  void Use(int32_t tool) {
    gCurrentToolKind = tool;
    ASSERT_EQ(Play_CommenceFundamentalTool(tool), 0);
  }
  static void Move(int x, int y, uint16_t modifiers = 0) { SketchMouseAt(modifiers, P(x, y)); }
  // The position is reported before the button goes down, so a press meets the same hover state as
  // with a real mouse.
  static void Press(int x, int y, uint16_t modifiers = 0) {
    SketchMouseAt(modifiers, P(x, y));
    SketchMouseDown(modifiers, P(x, y));
  }
  static void Release(int x, int y, uint16_t modifiers = 0) {
    SketchMouseAt(modifiers, P(x, y));
    SketchMouseUp(modifiers, P(x, y));
  }
  static void Click(int x, int y, uint16_t modifiers = 0) {
    Press(x, y, modifiers);
    Release(x, y, modifiers);
  }
  static bool Playing() { return (gModalStates & PlayingTool_Modality) != 0; }
  // The objects of the sketch, in list order.
  static std::vector<GObj> Objects() {
    std::vector<GObj> out;
    for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) out.push_back(g);
    return out;
  }
  // New objects join the list at its tail and parents come before what is built on them. After a
  // use this is therefore the finished segment, circle or polygon, not one of its points.
  static GObj Last() { return gSketch->objectListTail; }
  static int Count(int32_t kind) {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (GObj g : Objects()) n += GObj_Deref(g)->kind == kind;
    return n;
  }
};

TEST_F(ToolPlayTest, ThePointToolMakesAFreePointAPointOnAPathAndAnIntersection) {
  // Two segments that cross at (100, 100). The horizontal one is kept because it must turn out to
  // be the parent of the point at (50, 100).
  const GObj across = Build(Segment_C, {PointAt(0, 100), PointAt(200, 100)});
  Build(Segment_C, {PointAt(100, 0), PointAt(100, 200)});
  struct Case {
    int x, y;
    int32_t relation;
  };
  // (50, 50) is 50 units from both segments, (50, 100) lies on the horizontal one only, and (100,
  // 100) is where they cross. The points stay in the sketch between passes, 50 units or more
  // apart, so no pass lands on an earlier one.
  for (const Case& c : {Case{50, 50, Free_C}, Case{50, 100, OnPath_C}, Case{100, 100, InterLL_C}}) {
    const size_t before = Objects().size();
    Use(kTool_Point);
    Move(c.x + 20, c.y + 20);
    Move(c.x, c.y);
    Click(c.x, c.y);
    EXPECT_FALSE(Playing());
    // Exactly one object more: the floating point leaves no extra behind.
    ASSERT_EQ(Objects().size(), before + 1) << c.relation;
    const GObj made = Last();
    EXPECT_EQ(GObj_Deref(made)->relation, c.relation);
    // Pending objects carry a nonzero hitExcluded; zero shows that the point has become an
    // ordinary object of the sketch.
    EXPECT_EQ(GObj_Deref(made)->hitExcluded, 0);
    EXPECT_NEAR(At(made).x, c.x, 1e-9);
    EXPECT_NEAR(At(made).y, c.y, 1e-9);
    if (c.relation == OnPath_C) {
      EXPECT_EQ(GObj_GetParent(made, 0), across);
    }
    EXPECT_EQ(UndoText(), u"&Undo Construct Point");
  }
}

TEST_F(ToolPlayTest, PressDragAndReleaseDrawASegment) {
  for (uint16_t shift : {uint16_t{0}, kMouseMod_Extend}) {
    Use(kTool_Segment);
    Move(100, 100);
    Press(100, 100);
    for (int x = 120; x <= 200; x += 20) Move(x, 110, shift);
    Release(200, 110, shift);
    EXPECT_FALSE(Playing());
    const GObj segment = Last();
    ASSERT_EQ(GObj_Deref(segment)->relation, Segment_C);
    const GObj a = GObj_GetParent(segment, 0), b = GObj_GetParent(segment, 1);
    EXPECT_EQ(At(a).x, 100);
    EXPECT_EQ(At(a).y, 100);
    // The mouse ends 100 across and 10 down from the start, an angle of about 5.7 degrees. The
    // nearest multiple of 15 is 0, so y returns to 100. The tolerance of 1 on x allows for either
    // a projected end (200) or one that keeps the drag length (about 200.5).
    if (shift) {
      EXPECT_NEAR(At(b).y, 100, 1e-9) << "snapped to the horizontal";
      EXPECT_NEAR(At(b).x, 200, 1);
    } else {
      EXPECT_EQ(At(b).x, 200);
      EXPECT_EQ(At(b).y, 110);
    }
    EXPECT_EQ(UndoText(), u"&Undo Construct Segment");
    EXPECT_EQ(GObj_Deref(segment)->hitExcluded, 0);
  }
}

TEST_F(ToolPlayTest, TheCompassTakesACentreThenAPointOfTheCircle) {
  Use(kTool_Compass);
  Click(100, 100);
  Move(140, 130);
  // The tentative circle follows the mouse through the floating point.
  const GObj tentative = Last();
  ASSERT_EQ(GObj_Deref(tentative)->kind, CircleKind);
  EXPECT_NE(GObj_Deref(tentative)->hitExcluded, 0);
  Click(160, 100);
  EXPECT_FALSE(Playing());
  const GObj circle = Last();
  ASSERT_EQ(GObj_Deref(circle)->relation, Circle_C);
  EXPECT_EQ(At(GObj_GetParent(circle, 0)).x, 100);
  // The radius point is where the second click fell, not the (140, 130) that was only hovered.
  EXPECT_EQ(At(GObj_GetParent(circle, 1)).x, 160);
  EXPECT_EQ(Count(PointKind), 2);
  EXPECT_EQ(Count(CircleKind), 1);
}

// The floating point follows the mouse without asking the memory manager for anything: the
// countdown armed here would refuse the first request.
TEST_F(ToolPlayTest, TheFloatingPointFollowsTheMouseWithoutAllocating) {
  Build(Segment_C, {PointAt(0, 100), PointAt(200, 100)});
  Use(kTool_Point);
  // This first move comes before the countdown is armed, so setting up the floating point is not
  // measured.
  Move(10, 10);
  const int32_t blocks = GMem_GetBlockCount();
  gMemStressCountdown = 1;
  for (int i = 0; i < 20; ++i) Move(20 + 5 * i, i % 2 ? 100 : 40);  // over the segment and off it
  const int32_t left = gMemStressCountdown;
  // Disarmed before the checks, so that later requests, including those of the teardown, are
  // served normally.
  gMemStressCountdown = 0;
  EXPECT_EQ(left, 1) << "a move asked for memory";
  EXPECT_EQ(GMem_GetBlockCount(), blocks);
  // The last pass has i = 19, which is odd: x = 20 + 5 * 19 = 115 and y = 100.
  EXPECT_NEAR(At(gToolPlay.target.object).x, 115, 1e-9);
  EXPECT_EQ(At(gToolPlay.target.object).y, 100);  // on the segment
}

TEST_F(ToolPlayTest, AClickWithinSixUnitsOfTheLastDoesNothing) {
  Use(kTool_Segment);
  Click(100, 100);
  // Six units on each axis is about 8.5 in a straight line, so the dead zone is measured per axis
  // and includes its limit.
  Click(106, 94);  // the mouse never left the dead zone
  EXPECT_TRUE(Playing());
  EXPECT_EQ(Count(StraightKind), 1);  // the tentative segment only
  Move(140, 100);
  Click(140, 100);
  EXPECT_FALSE(Playing());
  EXPECT_EQ(GObj_Deref(Last())->relation, Segment_C);
}

TEST_F(ToolPlayTest, AGridPointWithinFourteenUnitsCatchesThePoint) {
  const GObj system = FreeObject(CoordSysKind, CoordSys_Genus);
  *CoordSys_Data(system) = CoordSysData{DPoint{0, 0}, 100, 100, 100, 100, kGridForm_Square, 0, 0, 1};
  // Snapping needs a coordinate system in this role as well as the sketch's snapToGrid flag.
  ASSERT_EQ(Role_MarkObject(kRole_CoordSys, system, kNullMemRef, 0), 1);
  sketch->header.snapToGrid = 1;
  // The nearest grid point is (100, 200). From (114, 190) it is 14 across and 10 down, and the
  // point is caught. From (115, 190) it is 15 across, and the point stays where it was clicked.
  // The limit applies per axis, since even the first distance is about 17 in a straight line.
  for (int dx : {14, 15}) {
    Use(kTool_Point);
    Move(100 + dx, 190);
    Click(100 + dx, 190);
    EXPECT_EQ(At(Last()).x, dx == 14 ? 100 : 115) << dx;
    EXPECT_EQ(At(Last()).y, dx == 14 ? 200 : 190) << dx;
  }
}

TEST_F(ToolPlayTest, EndingAUseFromOutsideTakesItBack) {
  const size_t before = Objects().size();
  Use(kTool_Segment);
  Click(100, 100);
  Move(150, 150);
  EXPECT_GT(Objects().size(), before);
  Modal_TerminateState(PlayingTool_Modality);  // Escape, another tool or a command
  EXPECT_FALSE(Playing());
  EXPECT_EQ(Objects().size(), before);
  EXPECT_EQ(gSketch->undoHead, kNullMemRef);
  // The use has also let go of the mouse, so later mouse events no longer reach it.
  EXPECT_EQ(SketchGetMouseAction(nullptr, false), kMouseAction_None);
}

// A menu command is checked again after it ends the states it does not keep: one that only
// the tool's pending objects enabled does not run.
TEST_F(ToolPlayTest, ACommandThatEndingTheToolDisablesDoesNotRun) {
  ASSERT_EQ(UIC_PreallocNewAvailableCommands(1), 1);
  const uint8_t item[kUICMenuItemDataSize] = {};
  const uint16_t hide = UIC_AddAvailableCommand(item, kHideObjectsCommand);
  Use(kTool_Segment);
  Click(100, 100);
  Move(150, 150);
  ASSERT_TRUE(Playing());
  Select(Objects().front());  // the tool's first point, still pending
  UIC_UpdateStaleCommands();
  int32_t enabled = 0;
  UIC_GetAvailableCommandCurrentAppearance(hide, nullptr, nullptr, &enabled, nullptr);
  // The command must be enabled at this stage; otherwise its not running below would prove nothing
  // about the second check.
  ASSERT_EQ(enabled, 1);
  OS_ExecuteMenuCommand(hide);
  EXPECT_FALSE(Playing());
  EXPECT_TRUE(Objects().empty()) << "the pending objects went with the tool";
  EXPECT_EQ(gSketch->undoHead, kNullMemRef) << "and Hide Objects did not run";
  UIC_RemoveAvailableCommand(hide);
}

TEST_F(ToolPlayTest, ClickingTheFirstEndpointAgainBuildsNothing) {
  Use(kTool_Segment);
  Click(100, 100);
  // Leaving the dead zone first matters: without this move the second click would be ignored and
  // the use would still be running.
  Move(150, 150);
  Move(100, 100);
  Click(100, 100);
  EXPECT_FALSE(Playing());
  // Both ends fall on one point, so no segment is possible and even the first endpoint is taken
  // back.
  EXPECT_TRUE(Objects().empty());
  EXPECT_EQ(gSketch->undoHead, kNullMemRef);
  EXPECT_EQ(gCurrentToolKind, kTool_Segment);  // the tool stays
}

TEST_F(ToolPlayTest, APolygonClosesOnAClickedVertex) {
  for (int32_t tool : {kTool_PolygonWithEdges, PolygonEdges_Tool}) {
    Use(tool);
    // The two figures are set 300 units apart so that the second tool cannot pick up vertices of
    // the first.
    const int base = tool == PolygonEdges_Tool ? 0 : 300;
    Click(base + 100, 100);
    Move(base + 200, 100);
    Click(base + 200, 100);
    Move(base + 150, 200);
    Click(base + 150, 200);
    Move(base + 120, 150);
    // Three clicked vertices and the floating one make four corners. The edges-only tool has no
    // interior to preview.
    if (tool == kTool_PolygonWithEdges) {
      EXPECT_EQ(Count(PolygonKind), 1) << "a tentative quadrilateral follows the mouse";
      EXPECT_EQ(GObj_Deref(Last())->genus, Quadrilateral_Genus);
    }
    Move(base + 100, 100);
    Click(base + 100, 100);
    EXPECT_FALSE(Playing());
  }
  // Tool 10 made a triangle with its three edges, tool 9 three edges and no interior.
  EXPECT_EQ(Count(PointKind), 6);
  EXPECT_EQ(Count(StraightKind), 6);
  EXPECT_EQ(Count(PolygonKind), 1);
  for (GObj g : Objects()) EXPECT_EQ(GObj_Deref(g)->hitExcluded, 0);
}

TEST_F(ToolPlayTest, ADoubleClickClosesThePolygonOnItsFirstVertex) {
  Use(kTool_PolygonWithEdges);
  Click(100, 100);
  Move(200, 100);
  Click(200, 100);
  Move(150, 200);
  Click(150, 200);
  Move(160, 150);
  // The floating vertex at (160, 150) is dropped, so the three clicked vertices close into a
  // triangle and not a quadrilateral.
  EXPECT_EQ(Play_HandleDoubleClick(), 1);
  EXPECT_FALSE(Playing());
  const GObj polygon = Last();
  ASSERT_EQ(GObj_Deref(polygon)->kind, PolygonKind);
  EXPECT_EQ(GObj_Deref(polygon)->genus, Triangle_Genus);
  EXPECT_EQ(Count(StraightKind), 3);
  // With fewer than two vertices a double click ends the use and takes it back.
  Use(kTool_PolygonWithEdges);
  Click(300, 100);
  EXPECT_EQ(Play_HandleDoubleClick(), 1);
  EXPECT_FALSE(Playing());
  // Only the triangle's vertices remain; the single point at (300, 100) went with its use.
  EXPECT_EQ(Count(PointKind), 3);
}

class CustomToolPlayTest : public ToolPlayTest {
 protected:
  void TearDown() override {
    // The base class makes the same check, but too late for this fixture: the use has to end
    // before the builder that holds its script is released.
    if (gModalStates & PlayingTool_Modality) Play_TerminatePlayback(1, 1, 0);
    tool_.reset();
    ToolPlayTest::TearDown();
  }
  // The builder is kept in the fixture so that it outlives the use. A second call in the same test
  // would replace it.
  Sketch* MidpointTool() {
    tool_ = std::make_unique<ScriptBuilder>(u"Middle");
    const GObj s = tool_->Given(Segment_Genus);
    tool_->Production(Midpoint_C, {s});
    return tool_->Finish();
  }
  std::unique_ptr<ScriptBuilder> tool_;
};

TEST_F(CustomToolPlayTest, HoveringOverASegmentAndOffAgainLeavesNothing) {
  // Turned on so that the tentative midpoint receives a label, which the end of the test needs for
  // its comparison.
  sketch->header.prefs.labelNewPoints = 1;
  Build(Segment_C, {PointAt(0, 100), PointAt(200, 100)});
  const size_t before = Objects().size();
  gCurrentToolKind = Script_Tool;
  ASSERT_EQ(Play_CommenceScriptTool(MidpointTool()), 0);
  Move(50, 150);
  const size_t floating = Objects().size();  // with the floating point that follows the mouse
  Move(50, 100);
  ASSERT_EQ(Objects().size(), floating + 1) << "the tentative midpoint";
  const GObj tentative = Last();
  EXPECT_EQ(GObj_Deref(tentative)->relation, Midpoint_C);
  EXPECT_NE(GObj_Deref(tentative)->hitExcluded, 0);
  // Remembered to compare with the next point's label: if the preview had used one up, that point
  // would get a different one.
  const std::u16string label = RawLabel(tentative);
  EXPECT_FALSE(label.empty());
  Move(50, 160);
  EXPECT_EQ(Objects().size(), floating);
  Play_TerminatePlayback(1, 1, 0);
  EXPECT_EQ(Objects().size(), before);
  EXPECT_EQ(gSketch->undoHead, kNullMemRef);
  // The preview took no label from the pool.
  const GObj next = PointAt(10, 10);
  Label_ShowLabel(next, 1, nullptr, 0);
  EXPECT_EQ(RawLabel(next), label);
}

TEST_F(CustomToolPlayTest, AHiddenObjectThePreviewShowedIsHiddenAgain) {
  const GObj segment = Build(Segment_C, {PointAt(0, 100), PointAt(200, 100)});
  // This is the very midpoint the tool would construct, so the preview finds it instead of making
  // a second one.
  const GObj hidden = Build(Midpoint_C, {segment});
  GObj_alterVisibility(hidden, 1, 0);
  gCurrentToolKind = Script_Tool;
  ASSERT_EQ(Play_CommenceScriptTool(MidpointTool()), 0);
  Move(50, 100);
  EXPECT_EQ(GObj_Deref(hidden)->hidden, 0) << "the preview found and showed it";
  Move(50, 160);
  EXPECT_EQ(GObj_Deref(hidden)->hidden, 1);
  Move(50, 100);
  Click(50, 100);
  EXPECT_EQ(GObj_Deref(hidden)->hidden, 0);
  EXPECT_EQ(UndoText(), u"&Undo Middle ");
  const std::vector<TestAtom> atoms = StepAtoms(gSketch->undoHead);
  // Nothing was created, so the step holds only the change of visibility.
  ASSERT_EQ(atoms.size(), 1u);
  EXPECT_EQ(atoms[0].type, UndoShownGObjsAtom);
  EXPECT_EQ(atoms[0].objects, std::vector<GObj>{hidden});
}

TEST_F(CustomToolPlayTest, ClickingTheSegmentBuildsTheProductionInOneStep) {
  const GObj segment = Build(Segment_C, {PointAt(0, 100), PointAt(200, 100)});
  gCurrentToolKind = Script_Tool;
  ASSERT_EQ(Play_CommenceScriptTool(MidpointTool()), 0);
  Move(50, 100);
  Click(50, 100);
  EXPECT_FALSE(Playing());
  const GObj mid = Last();
  EXPECT_EQ(GObj_Deref(mid)->relation, Midpoint_C);
  // The production hangs on the clicked segment itself, not on a copy.
  EXPECT_EQ(GObj_GetParent(mid, 0), segment);
  EXPECT_EQ(GObj_Deref(mid)->hitExcluded, 0);
  EXPECT_EQ(UndoText(), u"&Undo Middle ");  // a named step leaves the template's blank
  EXPECT_TRUE(GObj_Deref(mid)->nextSelected != kGObjUnlinked) << "the production is selected";
}

TEST_F(CustomToolPlayTest, StatusTextsNameTheGivenOrTheConstruction) {
  ScriptBuilder tool(u"Join");
  const GObj p = tool.Given(Point_Genus, u"P");
  const GObj q = tool.Given(Point_Genus, u"Q");
  tool.Production(Segment_C, {p, q});
  gCurrentToolKind = Script_Tool;
  ASSERT_EQ(Play_CommenceScriptTool(tool.Finish()), 0);
  Move(50, 50);
  EXPECT_EQ(StatusText(), u"1. Match Point P…");
  Click(50, 50);
  Move(90, 90);
  EXPECT_EQ(StatusText(), u"2. Match Point Q…");
  // The builder is local to this test, so the use is ended while it still exists, and before
  // another tool starts.
  Play_TerminatePlayback(1, 1, 0);
  Use(kTool_Segment);
  Move(150, 150);
  EXPECT_EQ(StatusText(), u"Construct Segment…");
}

TEST_F(CustomToolPlayTest, AMissingAssumedGivenIsAskedOfTheUserAndTakesItsLabel) {
  ScriptBuilder tool(u"From O");
  // The last argument marks the given as assumed. The sketch is empty and has no point O to fill
  // it, so the first click has to supply one.
  const GObj o = tool.Given(Point_Genus, u"O", 1);
  const GObj a = tool.Given(Point_Genus);
  tool.Production(Segment_C, {o, a});
  gCurrentToolKind = Script_Tool;
  ASSERT_EQ(Play_CommenceScriptTool(tool.Finish()), 0);
  EXPECT_TRUE(Playing());
  Move(40, 40);
  Click(40, 40);
  Move(120, 40);
  Click(120, 40);
  EXPECT_FALSE(Playing());
  const GObj segment = Last();
  ASSERT_EQ(GObj_Deref(segment)->relation, Segment_C);
  const GObj supplied = GObj_GetParent(segment, 0);
  EXPECT_EQ(At(supplied).x, 40);
  EXPECT_EQ(RawLabel(supplied), u"O");
  // The label counts as one the user assigned, not as one drawn automatically.
  EXPECT_EQ(GObj_Deref(supplied)->label.state, kLabelState_UserAssigned);
}

// The segment tool draws through the sketch's mouse entries, and the segment is in the picture.
class ToolPlayPictureTest : public ToolPlayTest {
 protected:
  void SetUp() override {
    ToolPlayTest::SetUp();
    // The renderers are global, so the current set is saved before the real ones are installed and
    // put back in the teardown.
    previous_ = OS_GetKindRenderers();
    OS_InstallGeometryRenderers();
    sketch->header.prefs.colors[kSketchColorSlot_Background] = 0xFFFFFF;
    // Colours other than white become black, which leaves the background alone and lets darkness
    // stand for ink.
    for (OS_Color& color : sketch->header.prefs.colors) color = color == 0xFFFFFF ? color : 0x000000;
  }
  void TearDown() override {
    OS_InstallKindRenderers(&previous_);
    ToolPlayTest::TearDown();
  }
  QImage Picture() {
    OS_DrawingWindow window;
    OS_ComputeViewColors(sketch, &window);
    Win_Draw_RebuildOffscreenBuffers(&window, 200, 120);
    // The rectangle includes its far edges: 0 to 199 and 0 to 119 cover the 200 by 120 buffer. A
    // fatal assertion is not possible here because the function returns a value.
    EXPECT_TRUE(Win_Draw_RenderRect(&window, sketch, INT_Rect{0, 0, 199, 119}));
    return window.offWorld.convertToFormat(QImage::Format_RGB32);
  }
  // Gives the darkest of the nine pixels around a position, from 0 for white to 255 for black, so
  // a line one pixel off still counts. The position must lie at least one pixel inside the image.
  static int InkAround(const QImage& image, int x, int y) {
    int most = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) most = std::max(most, 255 - qGray(image.pixel(x + dx, y + dy)));
    return most;
  }

 private:
  OS_KindRenderers previous_{};
};

TEST_F(ToolPlayPictureTest, ASegmentDrawnWithTheToolIsInThePicture) {
  // The spot is blank beforehand, so ink found there later comes from the segment.
  EXPECT_EQ(InkAround(Picture(), 100, 60), 0);
  Use(kTool_Segment);
  Move(30, 60);
  Press(30, 60);
  for (int x = 50; x <= 170; x += 30) Move(x, 60);
  Release(170, 60);
  ASSERT_FALSE(Playing());
  const QImage after = Picture();
  EXPECT_GT(InkAround(after, 100, 60), 128) << "the segment's middle";
  EXPECT_GT(InkAround(after, 30, 60), 128) << "its first endpoint";
  EXPECT_GT(InkAround(after, 170, 60), 128) << "its second endpoint";
  // A spot 40 units below the segment stays white, which rules out a picture that is simply dark
  // everywhere.
  EXPECT_EQ(InkAround(after, 100, 100), 0);
}

}  // namespace
