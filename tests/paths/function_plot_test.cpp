// Function plots sampled on the worker pool, and the joining of point samples into runs.
#include "paths/function_plot.h"

#include <string>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "books/prefs.h"
#include "dialogs/calculator_undo.h"
#include "calc/calc_compile.h"
#include "calc/calc_tokens.h"
#include "calc/value_kinds.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/text_styles.h"
#include "graphing/axis_metrics.h"
#include "graphing/coord_sys.h"
#include "labels/label.h"
#include "paths/function_plot_name.h"
#include "paths/locus_domain_undo.h"
#include "graphing/style_metrics.h"
#include "paths/point_locus.h"
#include "gobjdefs/point_kind.h"
#include "paths/path_pair.h"
#include "paths/sampler_samples.h"
#include "porvane/effcon.h"
#include "sketch/sketch.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"
#include "support/undo_steps.h"
#include "undo/undo.h"
#include "undo/undo_atoms.h"

namespace {

// The token stands for the independent variable in every form, so one token list serves y = f(x),
// x = f(y) and r = f(theta); the exprType given to Function decides which it is.
constexpr CalcToken X = independent_Token;

// Builds plots from their parts: Function makes the expression, System the axes and scale, and
// Plot joins the two, sets the domain and samples it. The tests then read the samples straight out
// of the plot's sample handle. Sample count, angle unit and thread mode are global, so SetUp sets
// the values the tests rely on and a test that changes the angle unit need not set it back.
class FunctionPlotTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_SetAngleUnit(0);
    // Plot overwrites plotSamples for each plot it makes, so the user-level value is kept here and
    // put back in TearDown.
    savedSamples_ = gPrefs.plotSamples;
    savedMaximum_ = gPrefs.maxSamples;
    // Above the largest plot in these tests, 15000 samples; Plot checks that the sampler really
    // got the count it asked for.
    gPrefs.maxSamples = 20000;
    EffCon_SetDebugMode(2);  // every chunk asked for is granted, run on this thread
  }
  void TearDown() override {
    EffCon_SetDebugMode(0);
    gPrefs.plotSamples = savedSamples_;
    gPrefs.maxSamples = savedMaximum_;
    KindsTest::TearDown();
  }
  // Makes a free function object from infix tokens and computes it, so that a plot built on it has
  // something to evaluate. Digits are tokens of their own: {X, divide_Token, 9, 0} reads as x /
  // 90. Failures are reported with EXPECT, since ASSERT can only be used in functions that return
  // void.
  GObj Function(const std::vector<CalcToken>& tokens, int32_t exprType = YofX_FunctionExprType) {
    ExpressionAllocData data{};
    MFS_Style style{};
    TextType_GetStyle(&style, 2, gSketch);
    EXPECT_EQ(TextKind_InitEmptyIntrinsic(&data.measure.text, &style, 10, 10), 1);
    data.measure.nameOrigin = kNameOrigin_Label;
    data.exprType = exprType;
    data.numInfixTokens = static_cast<int32_t>(tokens.size());
    // The handle and the copy below both count two bytes per token, so CalcToken has to stay 16
    // bits wide.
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
  // Makes a coordinate system with its origin at screen point (ox, oy) and sx by sy pixels to the
  // unit. Screen y runs downward: in System(300, 200, 20, 10) the point (1, 1) lies at (320, 190).
  // The axes are bare objects with no geometry behind them, so the system is marked defined and
  // its data filled in by hand rather than computed.
  GObj System(double ox, double oy, double sx, double sy) {
    const GObj x = FreeObject(AxisKind, Axis_Genus), y = FreeObject(AxisKind, Axis_Genus);
    const GObj cs = Build(CoordSys_C, {x, y});
    GObj_Deref(cs)->defined = 1;
    CoordSysData* data = CoordSys_Data(cs);
    *data = CoordSysData{};
    data->origin = DPoint{ox, oy};
    data->horizontalUnit = sx;
    data->verticalUnit = sy;
    return cs;
  }
  // A plot of n samples over [low, high], computed.
  GObj Plot(int32_t relation, std::initializer_list<GObj> parents, int32_t n, double low, double high) {
    // The sampler takes its sample count from the preference when it is built, so this has to come
    // before Build; the check on sampleCount below confirms it.
    gPrefs.plotSamples = n;
    const GObj plot = Build(relation, parents);
    TestReports_TakeAssertions();  // the parent rules of the least-form axes and system
    EXPECT_NE(plot, kNullMemRef);
    SamplerData* s = Sampler_Data(plot);
    EXPECT_EQ(s->sampleCount, n);
    // The domain is written after the build and before the constrain call, which is what samples
    // the function over it. Changing the domain later needs another constrain call before the
    // samples follow.
    s->domainLow = low;
    s->domainHigh = high;
    GObj_constrain(plot, nullptr, 0);
    return plot;
  }
  // Steps by the sampler's own sampleSize rather than by sizeof(PointLocusSample), so the samples
  // are found whatever their stride. The index is not checked: it must lie in 0 to sampleCount -
  // 1.
  static PointLocusSample* Sample(GObj plot, int32_t i) {
    const SamplerData* s = Sampler_Data(plot);
    return reinterpret_cast<PointLocusSample*>(GMem_Ptr<unsigned char>(s->samples) + static_cast<size_t>(i) * s->sampleSize);
  }
  // The status of each sample in order. 0 is an undefined sample, 1 starts a run, 2 is joined to
  // the sample before it, and 3 is joined too but lies on the line between its neighbours, so
  // drawing can skip it.
  static std::vector<int32_t> States(GObj plot) {
    std::vector<int32_t> states;
    for (int32_t i = 0; i < Sampler_Data(plot)->sampleCount; i++) states.push_back(Sample(plot, i)->status);
    return states;
  }
  static int32_t Count(const std::vector<int32_t>& states, int32_t state) {
    return static_cast<int32_t>(std::count(states.begin(), states.end(), state));
  }

  int32_t savedSamples_ = 0;
  int32_t savedMaximum_ = 0;
};

// Repeats the sampler's own arithmetic in the same order, which is why the t values can be
// compared exactly. Adding up t0 chunk by chunk rounds differently from low + first * step, so
// rewriting either side in a form that is equal on paper can break the test.
TEST_F(FunctionPlotTest, ChunksStartWhereTheirShareBeginsAndEndExactlyAtTheirEnd) {
  const GObj cs = System(300, 200, 20, 10);
  for (const int32_t n : {1000, 4000, 15000}) {
    const GObj f = Function({X});  // a plot of the same function would be the one that exists
    const double low = -3.3, high = 5.1;
    const GObj plot = Plot(FunctionPlot_C, {f, cs}, n, low, high);
    ASSERT_EQ(GObj_Deref(plot)->defined, 1) << n;
    // One chunk, plus one for each full 1024 samples: 1000 gives 1 chunk, 4000 gives 4 and 15000
    // gives 15, each of 1000 samples. If the division left a remainder, the last chunk would take
    // it.
    const int32_t k = (n >> 10) + 1;
    const int32_t m = n / k;
    const double step = (high - low) / (n - 1);
    double t0 = low;
    for (int32_t i = 0; i < k; i++) {
      const int32_t first = i * m;
      const int32_t last = i == k - 1 ? n - 1 : first + m - 1;
      EXPECT_EQ(PointSample_GetT(Sample(plot, first)), t0) << n << " chunk " << i;
      // The last chunk must end on high itself, not on a sum that has gathered rounding error; the
      // others end one step before the next chunk starts.
      const double tEnd = i == k - 1 ? high : t0 + m * step - step;
      EXPECT_EQ(PointSample_GetT(Sample(plot, last)), tEnd) << n << " chunk " << i;
      t0 += m * step;
    }
    EXPECT_EQ(PointSample_GetT(Sample(plot, n - 1)), high);
    // y = x: each sample lies where its t says.
    const PointLocusSample* mid = Sample(plot, n / 2);
    EXPECT_NEAR(mid->x, 300 + 20 * PointSample_GetT(mid), 1e-9);
    EXPECT_NEAR(mid->y, 200 - 10 * PointSample_GetT(mid), 1e-9);
  }
}

TEST_F(FunctionPlotTest, EvenlySpacedCollinearSamplesAreSkippable) {
  // Arrowheads at both ends of the line-like domain, within the bounds with the margin: the
  // heaviest weight's arrowhead at the drawing scale.
  for (const auto& [scale, radius] : {std::pair{1.0f, 12}, std::pair{2.0f, 24}}) {
    SCOPED_TRACE(scale);
    // Has to be set before the plot is made, because Plot also computes the bounds that are
    // checked below.
    Axis_ScaleTickMetrics(scale);
    const GObj plot = Plot(FunctionPlot_C, {Function({X}), System(100, 300, 20, 20)}, 11, 0, 10);
    const std::vector<int32_t> states = States(plot);
    // The samples lie 20 pixels apart in both directions on one straight line, so only the two
    // ends are needed to draw it and the nine between them are skippable.
    EXPECT_EQ(states, (std::vector<int32_t>{1, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2}));
    EXPECT_EQ(Sampler_Data(plot)->startEndState, 2);
    EXPECT_EQ(Sampler_Data(plot)->endEndState, 2);
    // At scale 1 the left edge is 100 - 12 - 5 = 83 and the bottom 300 + 12 + 1 + 5 = 318; at
    // scale 2 they are 71 and 330.
    EXPECT_EQ(GObj_Deref(plot)->bounds.left, 100 - radius - 5);
    EXPECT_EQ(GObj_Deref(plot)->bounds.bottom, 300 + radius + 1 + 5);
  }
  // The tick metrics are global and TearDown does not reset them, so the normal scale is put back
  // here.
  Axis_ScaleTickMetrics(1.0f);
}

TEST_F(FunctionPlotTest, ASampleOutsideTheDomainIsReportedBeforeAndAfterJoining) {
  const GObj plot = Plot(FunctionPlot_C, {Function({X}), System(100, 300, 20, 20)}, 40, 0, 10);
  // Only the recorded t leaves the domain [0, 10]; the position stays on the line, so the reports
  // come from the check on t and not from the geometry.
  PointSample_SetT(Sample(plot, 7), 11);
  // The rectangle starts inside out, with its low edges at the 16-bit maximum and its high edges
  // at the minimum, so that the first point added sets all four.
  INT_Rect bounds{32767, 32767, -32768, -32768};
  postProcessPointSamples(plot, GMem_Ptr<unsigned char>(Sampler_Data(plot)->samples), &bounds);
  EXPECT_EQ(TestReports_TakeAssertions().size(), 2u);
}

TEST_F(FunctionPlotTest, OneOverXBreaksIntoTwoRunsAtZero) {
  // 101 samples over [-5, 5] are 0.1 apart, which puts sample 50 exactly on 0, where the division
  // fails. The neighbours start at -0.1 and 0.1 before refinement.
  const GObj plot = Plot(FunctionPlot_C, {Function({1, divide_Token, X}), System(300, 300, 20, 10)}, 101, -5, 5);
  ASSERT_EQ(GObj_Deref(plot)->defined, 1);
  const std::vector<int32_t> states = States(plot);
  EXPECT_EQ(states[50], 0);
  EXPECT_EQ(Count(states, 0), 1);
  EXPECT_EQ(Count(states, 1), 2) << "one run on each side of 0";
  EXPECT_EQ(states[0], 1);
  EXPECT_EQ(states[51], 1);
  // Refinement moved the samples next to 0 toward it, never into it.
  EXPECT_GT(PointSample_GetT(Sample(plot, 49)), -0.1 - 1e-12);
  EXPECT_LT(PointSample_GetT(Sample(plot, 49)), 0);
  EXPECT_LT(PointSample_GetT(Sample(plot, 51)), 0.1 + 1e-12);
  EXPECT_GT(PointSample_GetT(Sample(plot, 51)), 0);
}

TEST_F(FunctionPlotTest, AGapNeverGrowsUnderRefinement) {
  const CalcToken sqrt = function_Token | kCalcFunc_Sqrt;
  // No opening parenthesis is written after the function token, only the closing one.
  const GObj plot = Plot(FunctionPlot_C, {Function({sqrt, X, rightParen_Token}), System(300, 300, 20, 20)}, 21, -5, 5);
  const std::vector<int32_t> states = States(plot);
  // x = -5, -4.5, ..., 5: the samples below 0 are undefined.
  for (int32_t i = 0; i < 21; i++) EXPECT_EQ(states[i] != 0, i >= 10) << i;
  // Sample 10 falls on x = 0, where the square root is defined, so the run already reaches the
  // edge of the gap. Refinement may shift it by rounding at most, and never below 0, where it
  // would become undefined.
  const double t = PointSample_GetT(Sample(plot, 10));
  EXPECT_GE(t, 0);
  EXPECT_LE(t, 1e-12);
}

TEST_F(FunctionPlotTest, PolarPlotsEvaluateInTheSketchsUnitAndRecordRadians) {
  Sketch_SetAngleUnit(1);  // degrees
  const GObj f = Function({X, divide_Token, 9, 0}, RofT_FunctionExprType);  // r = theta / 90 in degrees
  const double pi = 3.141592653589793;
  const GObj plot = Plot(FunctionPlot_C, {f, System(0, 0, 100, 100)}, 200, 0, pi);
  ASSERT_EQ(GObj_Deref(plot)->defined, 1);
  EXPECT_EQ(Sampler_Data(plot)->projection, 2);
  for (const int32_t i : {0, 37, 100, 199}) {
    const PointLocusSample* s = Sample(plot, i);
    const double t = PointSample_GetT(s);
    EXPECT_NEAR(t, i * pi / 199, 1e-9) << "t is recorded in radians";
    // The domain and the recorded t are in radians while the function sees degrees, so t is
    // converted before the division: at t = pi, r = 180 / 90 = 2 and the point lies 200 pixels
    // left of the origin.
    const double r = t * 57.295779513082195 / 90;
    EXPECT_NEAR(s->x, 100 * r * std::cos(t), 1e-6) << i;
    EXPECT_NEAR(s->y, -100 * r * std::sin(t), 1e-6) << i;
  }
  // Evaluating the plot at one driver value takes radians too.
  double point[2] = {0, 0};
  int exists = 0;
  const double quarter = pi / 2;
  // A quarter turn is 90 degrees to the function, so r = 1 and the point is 100 pixels straight
  // above the origin, at (0, -100).
  pointByDriverParameter(plot, &quarter, point, &exists);
  EXPECT_EQ(exists, 1);
  EXPECT_NEAR(point[0], 0, 1e-9);
  EXPECT_NEAR(point[1], -100, 1e-9);
}

TEST_F(FunctionPlotTest, APlotWithoutAProgramIsUndefined) {
  const GObj placeholder = FreeObject(ExpressionKind, Function_Genus);
  // The domain is passed high end first on purpose, to show that it is put in order even when
  // there is nothing to evaluate.
  const GObj plot = Plot(FunctionPlot_C, {placeholder, System(0, 0, 1, 1)}, 50, 5, -5);
  EXPECT_EQ(GObj_Deref(plot)->defined, 0);
  EXPECT_EQ(Sampler_Data(plot)->domainLow, -5) << "the domain is put in ascending order first";
  EXPECT_EQ(Sampler_Data(plot)->domainHigh, 5);
  // Values beyond the 16-bit range are undefined samples.
  const GObj steep = Plot(FunctionPlot_C, {Function({X, power_Token, 9}), System(0, 0, 10, 10)}, 11, -5, 5);
  const std::vector<int32_t> states = States(steep);
  EXPECT_EQ(states[0], 0);
  EXPECT_EQ(states[10], 0);
  EXPECT_NE(states[5], 0);
}

TEST_F(FunctionPlotTest, AReversingJumpStartsARunThatTheNextMatchingStepJoinsAgain) {
  const GObj plot = Plot(FunctionPlot_C, {Function({X}), System(0, 0, 1, 1)}, 6, 0, 5);
  INT_Rect bounds{32767, 32767, -32768, -32768};
  // Lays the six samples out by hand and runs only the joining step, so the plotted function plays
  // no part. Every status is set to 1 first, meaning defined and not yet joined; without this the
  // second call would start from the results of the first.
  const auto place = [&](std::vector<std::pair<double, double>> points) {
    for (int32_t i = 0; i < 6; i++) {
      Sample(plot, i)->x = points[i].first;
      Sample(plot, i)->y = points[i].second;
      Sample(plot, i)->status = 1;
    }
    postProcessPointSamples(plot, GMem_Ptr<unsigned char>(Sampler_Data(plot)->samples), &bounds);
    return States(plot);
  };
  // Right by 10s, then a jump of (-30, 30): reversed and turned by 135 degrees.
  EXPECT_EQ(place({{0, 0}, {10, 0}, {20, 0}, {-10, 30}, {-38, 61}, {-66, 92}}),
            (std::vector<int32_t>{1, 3, 2, 2, 3, 2}))
      << "the break is joined again by the matching step";
  // Here the step after the jump is (30, 0), another sharp turn, so nothing confirms the jump and
  // sample 3 keeps its 1. The turn at sample 4 is followed by an equal step of (30, 0), so that
  // one is joined again.
  EXPECT_EQ(place({{0, 0}, {10, 0}, {20, 0}, {-10, 30}, {20, 30}, {50, 30}}),
            (std::vector<int32_t>{1, 3, 2, 1, 3, 2}))
      << "the first break stays; the second is joined again by the step after it";
  // A short reversal is no jump.
  EXPECT_EQ(place({{0, 0}, {10, 0}, {20, 0}, {0, 10}, {-20, 20}, {-40, 30}}),
            (std::vector<int32_t>{1, 3, 2, 3, 3, 2}));

  // Each row is one step (a, b), the next step (c, d) and the expected answer. The rows fix the
  // limits: a step more than ten times as long is a jump, so 101 after 10 is one and 100 is not; a
  // step after one of zero length counts as sharp, as does a reversal; and a turn of 59 degrees,
  // (3, 0) to (3, 5), passes while one of 63 degrees, (3, 0) to (3, 6), does not.
  struct Turn {
    int32_t a, b, c, d, sharp;
  } turns[] = {{10, 0, 101, 0, 1}, {10, 0, 100, 0, 0}, {0, 0, 1, 1, 1}, {10, 0, -1, 0, 1},
               {3, 0, 3, 5, 0},    {3, 0, 3, 6, 1},    {0, 4, 0, 41, 1}};
  for (const Turn& t : turns) EXPECT_EQ(IsSharpTurnOrJump(t.a, t.b, t.c, t.d), t.sharp) << t.a << t.b << t.c << t.d;
}

}  // namespace

namespace {

TEST_F(FunctionPlotTest, DomainChangesAreUndoneByOneAtomPerPlot) {
  const GObj f = Function({X});
  const GObj plot = Plot(FunctionPlot_C, {f, System(300, 200, 20, 10)}, 50, -2, 2);
  // Registered before the domain is written, because the step has to hold the old values, -2 and
  // 2, for the undo to bring back.
  LocusDomain_RegisterUndo(plot);
  Sampler_Data(plot)->domainLow = 1;
  Sampler_Data(plot)->domainHigh = 3;
  GObj_constrain(plot, nullptr, 0);
  // An argument of 1 undoes and 0 redoes. The test makes no constrain call afterwards, so the new
  // first sample shows that the step itself computes the plot again.
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_EQ(Sampler_Data(plot)->domainLow, -2);
  EXPECT_EQ(Sampler_Data(plot)->domainHigh, 2);
  EXPECT_EQ(PointSample_GetT(Sample(plot, 0)), -2) << "the plot was sampled again";
  ASSERT_EQ(UndoRedoStep(0), 0);
  EXPECT_EQ(Sampler_Data(plot)->domainLow, 1);

  // Editing the function to r = f(theta): one atom per plot of the function, holding the
  // domain of the new form; performing installs it and undoing restores the old one.
  const GObj second = Plot(FunctionPlot_C, {f, System(100, 100, 5, 5)}, 50, -7, 7);
  uint32_t bytes = 0;
  // With no cursor the call writes nothing: it counts the plots of the function and adds up the
  // bytes their atoms need. The step is then allocated at that size, and the second call, given
  // the cursor, fills it. Both calls must see the same plots and the same new form, or the atoms
  // would not fit the space set aside.
  ASSERT_EQ(FunctionPlot_prepareFunctionChildrenForEditedFunction(f, nullptr, RofT_FunctionExprType, &bytes), 2);
  EXPECT_EQ(bytes, 2 * kPlotDomainAtomBytes);
  const UndoStepSpec spec{9, kUndoNoGenera, 0, nullptr};
  uint8_t* cursor = nullptr;
  const MemRef step = UndoAllocateStep(&spec, 2, bytes, &cursor);
  ASSERT_NE(step, kNullMemRef);
  EXPECT_EQ(FunctionPlot_prepareFunctionChildrenForEditedFunction(f, &cursor, RofT_FunctionExprType, nullptr), 2);
  EXPECT_EQ(Sampler_Data(second)->domainLow, -7) << "the plots are left alone while the step is written";
  const std::vector<TestAtom> atoms = StepAtoms(step);
  ASSERT_EQ(atoms.size(), 2u);
  EXPECT_EQ(atoms[0].type, UndoPlotDomainAtom);
  EXPECT_EQ(atoms[1].type, UndoPlotDomainAtom);
  // Registering performs the step, so this is where both plots get the domain of the polar form, 0
  // to 2 pi.
  UndoRegisterAllocatedStep(step, 1);
  EXPECT_EQ(Sampler_Data(second)->domainLow, 0);
  EXPECT_DOUBLE_EQ(Sampler_Data(second)->domainHigh, 6.2831853071796);
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_EQ(Sampler_Data(second)->domainLow, -7);
  EXPECT_EQ(Sampler_Data(second)->domainHigh, 7);
  // The first plot returns to 1 and 3, the domain the redo above left it with, not to the -2 and 2
  // it was built with.
  EXPECT_EQ(Sampler_Data(plot)->domainLow, 1);
  EXPECT_EQ(Sampler_Data(plot)->domainHigh, 3);
  TestReports_TakeAssertions();
}

TEST_F(FunctionPlotTest, EditingAFunctionIntoAnotherFormGivesItsPlotTheNewDomainWithinTheStep) {
  const GObj f = Function({X});
  const GObj plot = Plot(FunctionPlot_C, {f, System(300, 200, 20, 10)}, 50, -2, 2);
  // The expression is still the single token X; only the form changes, from y = f(x) to r =
  // f(theta). One token takes a handle of two bytes.
  CalcInfixExpr infix{RofT_FunctionExprType, 1, GMem_NewHandle(2, 0, "test infix", 0)};
  *GMem_Ptr<CalcToken>(infix.infixTokens) = X;
  CompiledExpr compiled{};
  WebThread parents = kEmptyThread;
  int32_t at = 0;
  ASSERT_EQ(CalcExpr_CompileInfixTokens(&infix, kEmptyThread, kNullMemRef, &compiled, &parents, &at), 0);
  // The edit changes the function's form and the domain of its plot together, so the single undo
  // below has to bring back both. Were they two steps, the plot or the function would be left in
  // the other's form.
  ASSERT_EQ(CalcOrFunction_EditExpressionAllowingUndo(f, parents, &infix, &compiled, 1), 0);
  EXPECT_EQ(Expression_Data(f)->exprType, RofT_FunctionExprType);
  EXPECT_EQ(Sampler_Data(plot)->domainLow, 0);
  EXPECT_DOUBLE_EQ(Sampler_Data(plot)->domainHigh, 6.2831853071796);
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_EQ(Expression_Data(f)->exprType, YofX_FunctionExprType);
  EXPECT_EQ(Sampler_Data(plot)->domainLow, -2);
  EXPECT_EQ(Sampler_Data(plot)->domainHigh, 2);
  ASSERT_EQ(UndoRedoStep(0), 0);
  EXPECT_EQ(Sampler_Data(plot)->domainLow, 0);
  TestReports_TakeAssertions();
}

TEST_F(FunctionPlotTest, TheDefaultNameReadsTheAxesAndTheFunction) {
  const GObj f = Function({X});
  Label_SetUserLabelString(f, u"f", 0);
  const GObj cs = System(300, 200, 20, 10);
  const GObj plot = Plot(FunctionPlot_C, {f, cs}, 20, -2, 2);
  const auto name = [&](GObj p) {
    char16_t buffer[64] = {0};
    // The returned length counts the characters before the terminating null, which the comparison
    // with the string's own size confirms.
    const int32_t n = FunctionPlot_ConcatDefaultNameToFixedString(buffer, 64, p);
    EXPECT_EQ(n, static_cast<int32_t>(std::u16string(buffer).size()));
    return std::u16string(buffer);
  };
  Label_SetUserLabelString(GObj_GetParent(cs, 0), u"x", 0);
  Label_SetUserLabelString(GObj_GetParent(cs, 1), u"y", 0);
  EXPECT_EQ(name(plot), u"y = f(x)");
  Label_SetUserLabelString(GObj_GetParent(cs, 1), u"height", 0);
  Label_SetUserLabelString(GObj_GetParent(cs, 0), u"time", 0);
  EXPECT_EQ(name(plot), u"height = f(time)");
  // The projection is set by hand, which is enough to change the form of the name without another
  // function. 1 swaps the roles of the axes, and 2 uses the fixed letters r and theta whatever the
  // axes are called.
  Sampler_Data(plot)->projection = 1;
  EXPECT_EQ(name(plot), u"time = f(height)");
  Sampler_Data(plot)->projection = 2;
  EXPECT_EQ(name(plot), u"r = f(\u03B8)");
  // The axes of a custom tool's system are not read.
  Sampler_Data(plot)->projection = 1;
  // Any index other than kNotAScriptObject makes the system count as part of a custom tool, so the
  // name falls back to plain x and y although the axes are still labelled time and height.
  GObj_Deref(cs)->SObjIndex = 0;
  EXPECT_EQ(name(plot), u"x = f(y)");
  GObj_Deref(cs)->SObjIndex = kNotAScriptObject;
  // A long axis label is cut, never overflowing the name.
  Sampler_Data(plot)->projection = 0;
  Label_SetUserLabelString(GObj_GetParent(cs, 0), std::u16string(256, u'a').c_str(), 0);
  char16_t small[40] = {0};
  // The label alone is longer than the buffer, so the name fills it: 39 characters and the
  // terminating null.
  FunctionPlot_ConcatDefaultNameToFixedString(small, 40, plot);
  EXPECT_EQ(std::u16string(small).size(), 39u);
  TestReports_TakeAssertions();
}

}  // namespace

namespace {

TEST_F(FunctionPlotTest, ThePoolAndTheCallingThreadSampleAlike) {
  // 1/sin(x): gaps refined in three chunks at once, from two sampling chunks. Debug mode 2
  // grants the same chunks but runs them on this thread.
  allocateProcessorThreads();
  // The gaps are refined in three chunks, so with fewer threads the run would not test what it is
  // meant to.
  if (gProcessingResourceCount < 3) GTEST_SKIP() << "the pool has fewer than three threads";
  const GObj cs = System(300, 300, 20, 10);
  std::vector<std::vector<double>> runs;
  // The first round runs every chunk on this thread and the second on the pool. Each round makes
  // its own function, since a second plot of the same function and system would be the existing
  // one and nothing would be sampled again.
  for (const int32_t mode : {2, 0}) {
    EffCon_SetDebugMode(mode);
    const GObj plot =
        Plot(FunctionPlot_C, {Function({1, divide_Token, function_Token | kCalcFunc_Sin, X, rightParen_Token}), cs},
             1500, -20, 20);
    std::vector<double> flat;
    for (int32_t i = 0; i < 1500; i++) {
      const PointLocusSample* s = Sample(plot, i);
      flat.insert(flat.end(), {s->x, s->y, PointSample_GetT(s), static_cast<double>(s->status)});
    }
    runs.push_back(flat);
  }
  EffCon_SetDebugMode(2);
  ASSERT_EQ(runs[0].size(), runs[1].size());
  // Compared without tolerance: the result must not depend on which thread ran a chunk or on the
  // order in which the chunks finished.
  EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace

namespace {

TEST_F(FunctionPlotTest, TwoPlotsOfOneFormMeetOnceAtASharedSample) {
  // y = x and y = 2 - x over [-5, 5] in steps of 0.5 cross at the sample x = 1.
  const GObj cs = System(300, 200, 20, 20);
  const GObj rising = Plot(FunctionPlot_C, {Function({X}), cs}, 21, -5, 5);
  const GObj falling = Plot(FunctionPlot_C, {Function({2, infixMinus_Token, X}), cs}, 21, -5, 5);
  // Copies are passed by address because the check may exchange the two to put them in order;
  // rising and falling keep their meaning for the calls below.
  GObj a = rising, b = falling;
  EXPECT_EQ(PathPair_OrderAndCheckIntersectable(&a, &b), 1);
  // The crossing is sample 12 of both plots, since -5 + 12 * 0.5 = 1. It ends one stretch and
  // begins the next, so a search that took each stretch with both its ends would count it twice.
  EXPECT_EQ(Path_GetNumCurrentStitchIntersections(rising, falling), 1) << "added once";
  WebThread cell = kEmptyThread;
  ASSERT_EQ(Web_AddCellToThread(&cell, 0), 1);
  uint16_t flags = 0;
  const GObj x =
      GObj_CreateFromRelation(InterApproxPathStitchedPath_C, nullptr, TestThread({rising, falling}), cell, 1, 0, &flags);
  ASSERT_NE(x, kNullMemRef);
  GObj_constrain(x, nullptr, 0);
  ASSERT_EQ(GObj_Deref(x)->defined, 1);
  // The point (1, 1) on the screen: 300 + 20 = 320 and 200 - 20 = 180.
  EXPECT_NEAR(Point_Data(x)->location.x, 320, 1e-6);
  EXPECT_NEAR(Point_Data(x)->location.y, 180, 1e-6);

  // x = f(y) with y = f(x) shares no parameter: not recommended.
  const GObj sideways = Plot(FunctionPlot_C, {Function({X}, XofY_FunctionExprType), cs}, 21, -5, 5);
  // Both are set afresh, since the earlier check may have exchanged them.
  a = rising;
  b = sideways;
  EXPECT_EQ(PathPair_OrderAndCheckIntersectable(&a, &b), 0);
  TestReports_TakeAssertions();
}

}  // namespace
