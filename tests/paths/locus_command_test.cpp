// The Locus command: the idle analysis that finds driver, traced object and path in the
// selection and names the command, the command itself, the continuity toggle, and dragging
// the arrowheads of a locus's domain.
#include "paths/locus_disabler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "books/prefs.h"
#include "calc/parameter.h"
#include "calc/value_kinds.h"
#include "porvane/memory/gmem.h"
#include "gobjdefs/text_styles.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/gobj_create.h"
#include "calc/expression_kind.h"
#include "calc/calc_tokens.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/basic_samples.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/kind_table.h"
#include "graphing/coord_sys.h"
#include "paths/drive_chain.h"
#include "paths/locus_domain_drag.h"
#include "paths/path_api.h"
#include "paths/path_commands.h"
#include "paths/sampler_samples.h"
#include "porvane/jobs.h"
#include "porvane/uicommnd/available_commands.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mouse.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"
#include "undo/undo_atoms.h"

namespace {

// The parts of a command's appearance that the tests compare. Current() also has to read the
// embellishment, but drops it.
struct Look {
  uint16_t text;
  int32_t enabled;
  int32_t argument;
};

// Gives the tests one available command, a circle with p on it, and q, which depends on p. So p
// can drive q along the circle without any further setup.
class LocusCommandTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    gSketch->header.windowFrame = INT_Rect{0, 0, 400, 300};
    // The sample count is a global preference, so the old value is kept here and put back in
    // TearDown; otherwise the 100 would reach later tests.
    saved_ = gPrefs.locusSamples;
    gPrefs.locusSamples = 100;
    Sketch_RegisterFrontmost();
    // Room for one command is reserved before the command is added. The slot that comes back is
    // how the analysis and Current() find the appearance.
    ASSERT_EQ(UIC_PreallocNewAvailableCommands(1), 1);
    const uint8_t item[kUICMenuItemDataSize] = {};
    slot = UIC_AddAvailableCommand(item, kLocusCommandID);
    circle = CircleAt(200, 150, 40);
    // The path data of a point on a circle is a unit vector, so (1, 0) puts p level with the
    // centre, 40 pixels to one side.
    p = Build(OnPath_C, {circle}, {1, 0});
    q = Midpoint(p, PointAt(300, 200));
  }
  void TearDown() override {
    // Slot 0 with 0 stops the idle job. This comes before the base TearDown, so that no queued
    // analysis outlives the objects it refers to.
    LocusDisablingIdleJobControl(0, 0);
    gPrefs.locusSamples = saved_;
    KindsTest::TearDown();
  }
  // Builds a segment as well as the midpoint, so a call adds more than one object to the sketch.
  // Take an Objects() count after such calls, not before.
  GObj Midpoint(GObj a, GObj b) { return Build(Midpoint_C, {Build(Segment_C, {a, b})}); }
  void SelectOnly(std::initializer_list<GObj> objects) {
    DeselectAll();
    for (GObj g : objects) Select(g);
  }
  // Selects the objects, lets the command's selection check start the analysis with the
  // command enabled as the check leaves it, and runs the analysis to its end.
  Look Analyse(std::initializer_list<GObj> objects, int32_t checkArgument = 0) {
    SelectOnly(objects);
    // Sets the starting point against which a result is judged. Text 54 is what the tests still
    // expect when no locus can be made, and checkArgument shows whether the analysis keeps or
    // replaces the argument.
    UIC_SetAvailableCommandAppearance(slot, 1, 54, 0, 10, checkArgument);
    LocusDisablingIdleJobControl(slot, 1);
    LocusDisabler_RunToCompletion();
    return Current();
  }
  Look Current() const {
    Look look{};
    int16_t embellishment = 0;
    UIC_GetAvailableCommandCurrentAppearance(slot, &look.text, &embellishment, &look.enabled, &look.argument);
    return look;
  }
  // Walks the sketch's own list, so an object that undo has taken out of the sketch is not counted
  // even if its handle still exists.
  int32_t Objects() const {
    int32_t n = 0;
    for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) ++n;
    return n;
  }
  // Mind the order: the traced object comes first, then the driver, then the path. In the finished
  // locus the traced object is parent 0 and the path is parent 1.
  GObj Locus(GObj traced, GObj driver, GObj path) { return ConstructLocusFromVitals(0, traced, driver, path, nullptr); }

  uint16_t slot = 0;
  GObj circle = kNullMemRef, p = kNullMemRef, q = kNullMemRef;
  int32_t saved_ = 0;
};

// Only p and q are selected. The circle is not, so the analysis has to find the path through p,
// which was built on it.
TEST_F(LocusCommandTest, APointOnACircleAndItsDescendantMakeTheLocusOfTheDescendant) {
  const Look look = Analyse({p, q});
  const LocusDisablerState& d = LocusDisabler_State();
  ASSERT_EQ(d.found, 1);
  EXPECT_EQ(d.chosenDriver, p);
  EXPECT_EQ(d.chosenTarget, q);
  EXPECT_EQ(d.chosenPath, circle);
  EXPECT_EQ(look.enabled, 1) << "a point target keeps what the selection check gave";

  // Counted after the analysis, so the difference of one below belongs to the command alone.
  const int32_t objects = Objects();
  UIC_Locus_actionProc(0);
  ASSERT_EQ(Objects(), objects + 1);
  // The command leaves its new object selected, and the selection head is therefore the way to
  // reach it.
  const GObj locus = sketch->selectionHead;
  ASSERT_NE(locus, kNullMemRef);
  EXPECT_EQ(GObj_Deref(locus)->relation, GeomLocus_C);
  EXPECT_EQ(GObj_GetParent(locus, 0), q);
  EXPECT_EQ(GObj_GetParent(locus, 1), circle);
  EXPECT_EQ(Selection_Count(), 1) << "the new locus alone is selected";
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_EQ(Objects(), objects) << "one undo takes the locus away";
}

// The driver sits on no path here, so the path has to come from the selection. The two runs differ
// only in which circle is offered.
TEST_F(LocusCommandTest, AFreeDriverTakesTheSelectedPathThatDoesNotMoveWithIt) {
  const GObj free = PointAt(50, 50);
  const GObj traced = Midpoint(free, PointAt(90, 50));
  // This circle is built from the driver itself and so shifts whenever the driver does.
  const GObj moving = Build(Circle_C, {free, PointAt(60, 50)});
  Analyse({free, moving, traced});
  EXPECT_EQ(LocusDisabler_State().found, 0) << "a path that moves with the driver carries nothing";
  Analyse({free, circle, traced});
  const LocusDisablerState& d = LocusDisabler_State();
  ASSERT_EQ(d.found, 1);
  EXPECT_EQ(d.chosenDriver, free);
  EXPECT_EQ(d.chosenPath, circle);
  EXPECT_EQ(d.chosenTarget, traced);
}

TEST_F(LocusCommandTest, ASelectionWithoutALocusDisablesTheCommandAndReportsError113) {
  // The second point is new and does not depend on p, so there is a possible driver but no object
  // for it to move.
  const Look look = Analyse({p, PointAt(10, 10)});
  EXPECT_EQ(LocusDisabler_State().found, 0);
  EXPECT_EQ(look.enabled, 0);
  EXPECT_EQ(look.text, 54);
  const int32_t objects = Objects();
  // The action is called although the command is disabled. It must refuse by itself: one message
  // box and no new object.
  UIC_Locus_actionProc(0);
  EXPECT_EQ(Objects(), objects);
  // Taking the boxes also empties the list, so the count at the end of the test covers the second
  // refusal only.
  const std::vector<Port_MessageBoxRequest> boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);

  // A found configuration speaks for its own selection only.
  Analyse({p, q});
  ASSERT_EQ(LocusDisabler_State().found, 1);
  // Changes the selection without a new analysis. The state still says found for p and q, so the
  // action has to compare the current selection with the analysed one before it builds.
  SelectOnly({q});
  UIC_Locus_actionProc(0);
  EXPECT_EQ(Objects(), objects);
  EXPECT_EQ(TestReports_TakeMessageBoxes().size(), 1u);
}

TEST_F(LocusCommandTest, AParameterDrivesWithoutAPathAndAsksForTheLocussProperties) {
  const GObj t = TestParameter(ScalarParameter_Genus, 2);
  // The point (t, 0) of a system whose origin is (100, 100) and unit 20 pixels.
  const GObj cs = FreeObject(CoordSysKind, CoordSys_Genus);
  // The frame is written straight into the object's data, so this system needs no axes as parents.
  // With unit 20, a change of 1 in t moves the image 20 pixels sideways.
  CoordSysData frame{};
  frame.origin = DPoint{100, 100};
  frame.horizontalUnit = frame.verticalUnit = 20;
  *CoordSys_Data(cs) = frame;
  const GObj image = Build(PlotMarkedXFixedY_C, {t, cs}, {0});
  // The argument starts as 2 and must still be 2 after the analysis; it is then handed to the
  // action as the command would do.
  Analyse({t, image}, 2);
  const LocusDisablerState& d = LocusDisabler_State();
  ASSERT_EQ(d.found, 1);
  EXPECT_EQ(d.chosenDriver, t);
  // A null path is a valid result for a parameter. Whether a locus was found must be read from
  // found, never from chosenPath.
  EXPECT_EQ(d.chosenPath, kNullMemRef);
  EXPECT_EQ(Current().argument, 2);
  UIC_Locus_actionProc(2);
  const GObj locus = sketch->selectionHead;
  ASSERT_NE(locus, kNullMemRef);
  EXPECT_EQ(GObj_Deref(locus)->relation, ParametricLocus_C);
  // The properties sheet cannot be shown in this build; not shown is not cancelled.
  EXPECT_EQ(GObj_GetParent(locus, 0), image);
  TestReports_TakeAssertions();
}

TEST_F(LocusCommandTest, ALocusTargetNamesTheFamilyTheCommandWouldMake) {
  // R on a segment moves the other end of q's segment, so the locus of q is a target of R.
  const GObj segment = Build(Segment_C, {PointAt(250, 250), PointAt(350, 250)});
  // Parameter 0.5 is the middle of the segment, (300, 250).
  const GObj r = Build(OnPath_C, {segment}, {0.5});
  // Depends on both p and r: p sweeps it along one locus, while r moves that locus as a whole.
  // That makes r the driver of a family.
  const GObj traced = Midpoint(p, r);
  const GObj locus = Locus(traced, p, circle);
  ASSERT_NE(locus, kNullMemRef);
  struct Case {
    int32_t discrete;
    uint16_t text;
  };
  // One locus serves both cases, since only the discrete flag is rewritten between them: 1 must
  // give text 58 and 0 must give text 60.
  for (const Case c : {Case{1, 58}, Case{0, 60}}) {
    Sampler_Data(locus)->discrete = c.discrete;
    const Look look = Analyse({r, locus});
    EXPECT_EQ(look.text, c.text) << c.discrete;
    EXPECT_EQ(look.enabled, 1);
    EXPECT_EQ(look.argument, 0);
  }
  // The very locus the selection describes is not made twice.
  const Look same = Analyse({p, locus});
  // p already drives this locus, so p and the locus together describe what exists. The command
  // falls back to text 54 and is disabled.
  EXPECT_EQ(same.text, 54);
  EXPECT_EQ(same.enabled, 0);
}

// A plot of a function that a parameter changes: a family of functions, whose locus the
// parameter's properties then shape (the ellipsis and argument 2).
TEST_F(LocusCommandTest, APlotOfAFunctionOfAParameterNamesAFamilyOfFunctions) {
  // The function is assembled by hand from tokens, with the parameter as its only parent, then
  // plotted in a hand-filled coordinate system.
  const GObj a = TestParameter(ScalarParameter_Genus, 2);
  ExpressionAllocData data{};
  MFS_Style style{};
  TextType_GetStyle(&style, 2, gSketch);
  ASSERT_EQ(TextKind_InitEmptyIntrinsic(&data.measure.text, &style, 10, 10), 1);
  data.measure.nameOrigin = kNameOrigin_Label;
  data.exprType = YofX_FunctionExprType;
  // Reads as parent 0 times the independent variable. The index 0 points into the parent thread
  // given at creation, which holds only a, so the order of that thread matters.
  const CalcToken tokens[] = {CalcToken(parentValue_Token | 0), times_Token, independent_Token};
  // Must equal the length of the token array, because the handle below carries bare tokens without
  // a count.
  data.numInfixTokens = 3;
  data.infixTokens = GMem_NewHandle(sizeof tokens, 0, "test infix", 0);
  std::memcpy(GMem_Ptr<CalcToken>(data.infixTokens), tokens, sizeof tokens);
  GObjAllocSpec spec{};
  spec.relation = Free_C;
  spec.kind = ExpressionKind;
  spec.genus = Function_Genus;
  spec.layerOrder = kLayerOrderUnassigned;
  spec.opacity = 1.0f;
  spec.width = 1;
  uint16_t flags = 0;
  const GObj f = GObj_CreateWithStyle(&spec, &data, TestThread({a}), kEmptyThread, nullptr, &flags, 0);
  ASSERT_NE(f, kNullMemRef);
  // The function is constrained before the plot is built on it, so the plot starts from an
  // evaluated parent.
  GObj_constrain(f, nullptr, 0);
  const GObj x = FreeObject(AxisKind, Axis_Genus), y = FreeObject(AxisKind, Axis_Genus);
  const GObj system = Build(CoordSys_C, {x, y});
  // The bare axes give the system no usable frame, so it is marked as defined by hand and its
  // origin and units are filled in below.
  GObj_Deref(system)->defined = 1;
  CoordSysData* axes = CoordSys_Data(system);
  *axes = CoordSysData{};
  axes->origin = DPoint{200, 150};
  axes->horizontalUnit = axes->verticalUnit = 20;
  const GObj plot = Build(FunctionPlot_C, {f, system});
  TestReports_TakeAssertions();  // the parent rules of the least-form axes and system
  ASSERT_NE(plot, kNullMemRef);
  GObj_constrain(plot, nullptr, 0);
  const Look look = Analyse({a, plot});
  EXPECT_EQ(look.text, 57) << "Family of F&unctions…";
  EXPECT_EQ(look.enabled, 1);
  // Analyse started the command with argument 0, so this 2 was set by the analysis.
  EXPECT_EQ(look.argument, 2);
}

TEST_F(LocusCommandTest, TheAnalysisRestartsForANewSelectionAndStopsForAnotherSketch) {
  SelectOnly({p, q});
  UIC_SetAvailableCommandAppearance(slot, 1, 54, 0, 10, 0);
  LocusDisablingIdleJobControl(slot, 1);
  ASSERT_TRUE(LocusDisabler_State().job.queued);
  // The selection changes while the job is still queued, which leaves it working for a selection
  // that is gone.
  SelectOnly({p, PointAt(5, 5)});
  // The state is handed out as const, but a tick takes a job it may change. Calling the tick
  // directly lets the test see its return value without an idle loop.
  Job* job = const_cast<Job*>(&LocusDisabler_State().job);
  EXPECT_EQ(LocusDisabler_JobTick(job, 0), 0) << "a selection change ends the analysis";
  EXPECT_EQ(Current().enabled, 0);
  EXPECT_EQ(LocusDisabler_State().found, 0);
  // The queue is looked at only after this explicit stop, so the test makes no statement about
  // whether a returned 0 alone takes the job out.
  LocusDisablingIdleJobControl(0, 0);
  EXPECT_FALSE(LocusDisabler_State().job.queued);

  // Starting again for the same selection only records the slot; another sketch stops it.
  SelectOnly({p, q});
  LocusDisablingIdleJobControl(slot, 1);
  const int32_t phase = LocusDisabler_State().phase;
  LocusDisablingIdleJobControl(slot, 1);
  EXPECT_EQ(LocusDisabler_State().phase, phase);
  // Registering the frontmost sketch again counts as a change of sketch and stops the job, even
  // though the selection is the same.
  Sketch_RegisterFrontmost();
  EXPECT_FALSE(LocusDisabler_State().job.queued);
}

TEST_F(LocusCommandTest, ContinuityTogglesOnlyPointLoci) {
  const GObj locus = Locus(q, p, circle);
  ASSERT_NE(locus, kNullMemRef);
  // q is selected too and has no sampler data of its own, so the action must pass over it and
  // still reach the locus.
  SelectOnly({locus, q});
  UIC_ToggleLocusContinuity_actionProc(0);
  EXPECT_EQ(Sampler_Data(locus)->discrete, 1);
  UIC_ToggleLocusContinuity_actionProc(0);
  EXPECT_EQ(Sampler_Data(locus)->discrete, 0);
}

// Dragging the arrowheads of a locus over a line: both ends carry one. The driver is a free
// point, so the domain is the drag's alone (a driver on the line would widen it to itself).
class LocusDomainDragTest : public LocusCommandTest {
 protected:
  void SetUp() override {
    LocusCommandTest::SetUp();
    line = Build(Line_C, {PointAt(100, 100), PointAt(200, 100)});
    // Has the coordinates of a point on the line but is not attached to it.
    driver = PointAt(150, 100);
    traced = Midpoint(driver, PointAt(150, 200));
    locus = Locus(traced, driver, line);
    ASSERT_NE(locus, kNullMemRef);
    const SamplerData* s = Sampler_Data(locus);
    ASSERT_EQ(s->domainCurvature, kPathDomain_WholeLine);
    ASSERT_EQ(s->endEndState, 2);
    // The untouched domain, kept as the yardstick for each drag and each undo below.
    low = s->domainLow;
    high = s->domainHigh;
  }
  // Refers into the sample block, which a drag may rebuild. The tests therefore copy the sample
  // before they move anything.
  const PointLocusSample& End() const {
    const SamplerData* s = Sampler_Data(locus);
    return GMem_Ptr<PointLocusSample>(s->samples)[s->sampleCount - 1];
  }
  // Mouse points hold whole pixels. Press and move are rounded alike, so an offset of 20 stays 20.
  static uint32_t Mouse(double x, double y) {
    return MousePoint_Make(static_cast<INT_Coord>(std::lround(x)), static_cast<INT_Coord>(std::lround(y)));
  }
  GObj line = kNullMemRef, driver = kNullMemRef, traced = kNullMemRef, locus = kNullMemRef;
  double low = 0, high = 0;
};

TEST_F(LocusDomainDragTest, DraggingTheEndStretchesShrinksAndSwapsTheDomainInOneUndoStep) {
  const PointLocusSample end = End();
  INT_Coord at[2] = {0, 0};
  // The result tells which arrowhead was hit: 2 is the one at the last sample, 0 is none. An
  // offset of 4 in both directions is still a hit, 6 sideways is not.
  EXPECT_EQ(isLocusDomainArrowHeadHit(locus, Mouse(end.x + 4, end.y - 4), at), 2);
  EXPECT_EQ(isLocusDomainArrowHeadHit(locus, Mouse(end.x + 6, end.y), at), 0);

  LocusDomainDragState* state = startLocusDomainDragging(locus, 0);
  ASSERT_NE(state, nullptr);
  ASSERT_EQ(BeginLocusDomainDrag(state, Mouse(end.x, end.y)), 1);
  // The traced midpoint moves half as fast as the driver, rightwards as t grows.
  ASSERT_EQ(dragLocusDomain(state, Mouse(end.x + 20, end.y)), 1);
  // 20 pixels of the trace are 40 of the driver. The line's defining points are 100 apart and span
  // one unit of t, so the high end grows by about 0.4.
  const double longer = Sampler_Data(locus)->domainHigh;
  EXPECT_GT(longer, high);
  EXPECT_DOUBLE_EQ(Sampler_Data(locus)->domainLow, low);
  ASSERT_EQ(dragLocusDomain(state, Mouse(end.x - 20, end.y)), 1);
  EXPECT_LT(Sampler_Data(locus)->domainHigh, high);
  EXPECT_NEAR(Sampler_Data(locus)->domainHigh - high, high - longer, 1e-9) << "measured from the press";
  // Far past the other end: the ends change places.
  ASSERT_EQ(dragLocusDomain(state, Mouse(end.x - 4000, end.y)), 1);
  const SamplerData* s = Sampler_Data(locus);
  // 4000 pixels back are about 80 units of t, far below low. The dragged value becomes the new low
  // end and the old low end becomes the high one, so low stays below high.
  EXPECT_DOUBLE_EQ(s->domainHigh, low);
  EXPECT_LT(s->domainLow, low);
  EXPECT_EQ(GObj_Deref(locus)->defined, 1);
  EndLocusDomainDrag(state);

  // Three moves were made, yet a single undo must bring back both ends.
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_DOUBLE_EQ(Sampler_Data(locus)->domainLow, low);
  EXPECT_DOUBLE_EQ(Sampler_Data(locus)->domainHigh, high);
}

TEST_F(LocusDomainDragTest, TheMouseArmsTheDragOverAnArrowheadAndFollowsItToTheRelease) {
  const PointLocusSample end = End();
  const uint32_t press = Mouse(end.x, end.y);
  // The hover comes before the press because it is what arms the gesture; the press then takes up
  // the armed arrowhead.
  SketchMouseAt(0, press);
  ASSERT_EQ(SketchGetMouseAction(nullptr, false), kMouseAction_HoverGesture);
  SketchMouseDown(0, press);
  SketchMouseAt(0, Mouse(end.x + 30, end.y));
  SketchMouseUp(0, Mouse(end.x + 30, end.y));
  EXPECT_GT(Sampler_Data(locus)->domainHigh, high);
  EXPECT_NE(SketchGetMouseAction(nullptr, false), kMouseAction_Gesture);
  SketchMouseAt(0, Mouse(10, 290));
  EXPECT_EQ(SketchGetMouseAction(nullptr, false), kMouseAction_None) << "away from the arrowhead";
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_DOUBLE_EQ(Sampler_Data(locus)->domainHigh, high);
}

TEST_F(LocusDomainDragTest, ADragEndsWhenSomeoneElseChangesTheLocusAndIsDeclinedWithoutADirection) {
  const PointLocusSample end = End();
  LocusDomainDragState* state = startLocusDomainDragging(locus, 0);
  ASSERT_EQ(BeginLocusDomainDrag(state, Mouse(end.x, end.y)), 1);
  // Stands for a change from outside the drag. It releases the drag state, so the next move must
  // return 0 and leave the domain alone.
  GObj_reconstrainAndRedrawGObjAndDescendents(locus);
  EXPECT_EQ(dragLocusDomain(state, Mouse(end.x + 20, end.y)), 0) << "the state is released";
  EXPECT_DOUBLE_EQ(Sampler_Data(locus)->domainHigh, high);

  // Samples left from a wider domain than the one now stored: the neighbours of the end
  // coincide, and every pixel would be an infinite change. The press is declined.
  SamplerData* s = Sampler_Data(locus);
  // Written straight into the data without a reconstrain, so the old samples stay while the domain
  // shrinks to zero width.
  s->domainLow = s->domainHigh = high;
  state = startLocusDomainDragging(locus, 0);
  EXPECT_EQ(BeginLocusDomainDrag(state, Mouse(end.x, end.y)), 0);
  EXPECT_EQ(Sampler_Data(locus)->domainHigh, high);
  EXPECT_EQ(Sampler_Data(locus)->domainLow, high);
}

}  // namespace
