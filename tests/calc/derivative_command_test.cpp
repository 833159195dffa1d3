// The Derivative command and derivatives kept exact: one undoable step of approximate
// derivatives made exact afterwards, a cancelled differentiation that leaves them
// approximate with one report, and the offer of radians before trigonometric functions.
#include <gtest/gtest.h>

#include <vector>

#include "algebra/derivative_command.h"
#include "algebra/symbolic_algebra.h"
#include "dialogs/trig_angle_check.h"
#include "expression_fixture.h"
#include "graphing/graph_commands.h"
#include "port/system/port_seams.h"
#include "porvane/geometry/geom_primitives.h"
#include "select/selection.h"
#include "support/test_reports.h"
#include "undo/undo_atoms.h"

namespace {

using namespace expression_fixture;

// Drives the command as a user would, through the selection, and finds its results by looking at
// what was added to the sketch.
class DerivativeCommandTest : public ExpressionFixture {
 protected:
  void TearDown() override {
    // A refusal of radians is remembered beyond one call, so it is cleared here; otherwise the
    // question could stay silent in a later test.
    PlotFunction_ResetRadiansDeclined();
    ExpressionFixture::TearDown();
  }
  // Runs the command on the objects as the selection; the derivatives it made, newest last.
  std::vector<GObj> Differentiate(std::initializer_list<GObj> functions) {
    DeselectAll();
    for (GObj f : functions) Select(f);
    // New objects are appended to the sketch's list, so those after the old tail are the ones the
    // command made. The tail must be read before the command runs.
    const GObj last = gSketch->objectListTail;
    UIC_Derivative_actionProc(0);
    std::vector<GObj> made;
    for (GObj g = GObj_Deref(last)->nextInSketch; g; g = GObj_Deref(g)->nextInSketch) made.push_back(g);
    return made;
  }
  // An undefined value is recorded as a failure, but the test goes on with whatever y holds.
  static double At(GObj f, double x) {
    double y = 0;
    EXPECT_TRUE(Function_EvaluateAt(f, x, &y));
    return y;
  }
};

TEST_F(DerivativeCommandTest, DerivativesOfTheSelectionAreOneStepAndBecomeExact) {
  // The derivative of x^3 is 3x^2, which is 12 at x = 2. That of length times x is the length
  // itself at any x, so the check at 5 compares with the parent's value.
  const GObj f = Function({}, {X, power_Token, 3}, u"f");
  const GObj g = Function({length}, {P(0), times_Token, X}, u"g");
  const std::vector<GObj> made = Differentiate({f, g});
  ASSERT_EQ(made.size(), 2u);
  for (GObj d : made) {
    EXPECT_EQ(GObj_Deref(d)->relation, Derivative_C);
    EXPECT_EQ(GObj_Deref(d)->genus, ExactDerivative_Genus);
    EXPECT_TRUE(GObj_IsSelected(d));
  }
  EXPECT_EQ(GObj_GetParent(made[0], 0), f);
  EXPECT_DOUBLE_EQ(At(made[0], 2), 12);
  EXPECT_DOUBLE_EQ(At(made[1], 5), ValueOf(length));
  EXPECT_EQ(Expression_Data(made[0])->functionNotation, Expression_Data(f)->functionNotation);
  // An argument of 1 undoes and 0 redoes. A single step removes both derivatives, and their
  // handles can still be read while they are off the list.
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_FALSE(GObj_IsListed(GObj_Deref(made[0])));
  EXPECT_FALSE(GObj_IsListed(GObj_Deref(made[1])));
  ASSERT_EQ(UndoRedoStep(0), 0);
  EXPECT_TRUE(GObj_IsListed(GObj_Deref(made[1])));

  // An empty selection changes nothing.
  DeselectAll();
  // An unchanged tail shows that no object was appended.
  const GObj tail = gSketch->objectListTail;
  UIC_Derivative_actionProc(0);
  EXPECT_EQ(gSketch->objectListTail, tail);
}

TEST_F(DerivativeCommandTest, ACancelledDifferentiationLeavesTheRestApproximateWithOneReport) {
  // The first derivative is 4x^3, 32 at x = 2, and the second 12x^2, 48 there. The second is made
  // from the first, so the two form a chain.
  const GObj f = Function({}, {X, power_Token, 4}, u"f");
  const std::vector<GObj> first = Differentiate({f});
  ASSERT_EQ(first.size(), 1u);
  const std::vector<GObj> second = Differentiate({first[0]});
  ASSERT_EQ(second.size(), 1u);
  ASSERT_EQ(GObj_Deref(second[0])->genus, ExactDerivative_Genus);

  // Both made approximate again, then the user cancels at the first.
  for (GObj d : {first[0], second[0]}) ASSERT_EQ(SymbolicAlgebra_DifferentiateInPlace(d, 0, kNullMemRef), 0);
  WebThread thread = TestThread({first[0], second[0]});
  // A sink that returns 0 acts as the user's cancel. The earlier sink is put back right after the
  // call, before the remaining checks.
  const Port_DelayTrackingSink previous = Port_SetDelayTrackingSink([](int32_t, int32_t) { return 0; });
  EXPECT_EQ(SymbolicAlgebra_RedifferentiateDerivativesInPlace(&thread, 1), kSymbolic_Interrupted);
  Port_SetDelayTrackingSink(previous);
  WebShortType left = 0;
  Web_GetThreadLength(thread, &left);
  EXPECT_EQ(left, 2) << "the thread keeps the ones not done";
  Web_DisposeThread(&thread);
  const auto boxes = TestReports_TakeMessageBoxes();
  // Two derivatives were left undone, yet the user sees one message.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, u"Derivatives");
  EXPECT_NE(boxes[0].message.find(u"interrupted"), std::u16string::npos);
  EXPECT_EQ(GObj_Deref(first[0])->genus, ApproximateDerivative_Genus);
  EXPECT_EQ(GObj_Deref(second[0])->genus, ApproximateDerivative_Genus);
  EXPECT_NEAR(At(first[0], 2), 32, 1e-3);
  // The tolerance is ten times wider than for the first derivative, because this one approximates
  // the slope of a function that is itself approximate.
  EXPECT_NEAR(At(second[0], 2), 48, 1e-2);
}

TEST_F(DerivativeCommandTest, TrigonometricFunctionsMarkTheAnglesOfTheirAxesByForm) {
  Sketch_SetAngleUnit(kAngleUnit_Radians);
  // The numbers x and y say which axes carry angles. A sine takes an angle, so for y = f(x) it
  // marks x, while an arcsine yields one and marks y; for x = f(y) the two swap. In polar forms
  // theta is an angle already, so an axis is marked only when r is one, and then both are: arccos
  // for r = f(theta), sine for theta = f(r). The absolute value involves no angle.
  struct Case {
    int32_t type;
    int32_t function;
    int32_t x, y;
  } cases[] = {
      {YofX_FunctionExprType, kCalcFunc_Sin, 1, 0},   {YofX_FunctionExprType, kCalcFunc_Arcsin, 0, 1},
      {XofY_FunctionExprType, kCalcFunc_Cos, 0, 1},   {XofY_FunctionExprType, kCalcFunc_Arctan, 1, 0},
      {RofT_FunctionExprType, kCalcFunc_Tan, 0, 0},   {RofT_FunctionExprType, kCalcFunc_Arccos, 1, 1},
      {TofR_FunctionExprType, kCalcFunc_Sin, 1, 1},   {TofR_FunctionExprType, kCalcFunc_Abs, 0, 0},
  };
  for (const Case& c : cases) {
    const CalcToken tokens[] = {Fn(c.function), X, Close};
    // Three tokens make a whole call, since the function token includes the opening parenthesis.
    // The test owns this handle and frees it at the end of each round.
    CalcInfixExpr infix{c.type, 3, GMem_NewHandle(sizeof tokens, 0, "test infix", 0)};
    std::copy(std::begin(tokens), std::end(tokens), GMem_Ptr<CalcToken>(infix.infixTokens));
    // Starting at -1 shows that the call sets both results, also when the answer is 0.
    int32_t x = -1, y = -1;
    PlotFunction_VerifyUserAngleUnitsForTrigFunctions(&infix, &x, &y, kTrigQuestion_Plot);
    EXPECT_EQ(x, c.x) << c.type << " " << c.function;
    EXPECT_EQ(y, c.y) << c.type << " " << c.function;
    GMem_DisposeHandle(infix.infixTokens);
  }
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty()) << "nothing to ask in radians";
}

TEST_F(DerivativeCommandTest, UnderDegreesRadiansAreOfferedUntilTheUserDeclines) {
  const CalcToken tokens[] = {Fn(kCalcFunc_Sin), X, Close};
  CalcInfixExpr infix{YofX_FunctionExprType, 3, GMem_NewHandle(sizeof tokens, 0, "test infix", 0)};
  std::copy(std::begin(tokens), std::end(tokens), GMem_Ptr<CalcToken>(infix.infixTokens));
  int32_t x = -1, y = -1;
  // No: the axes are not angular, and the question is not asked again.
  TestReports_SetMessageBoxAnswer(0);
  PlotFunction_VerifyUserAngleUnitsForTrigFunctions(&infix, &x, &y, kTrigQuestion_Plot);
  EXPECT_EQ(x, 0);
  auto boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, u"Trigonometric Functions");
  // The same call again shows no box, because the refusal is remembered, and the angle unit stays
  // as it was.
  PlotFunction_VerifyUserAngleUnitsForTrigFunctions(&infix, &x, &y, kTrigQuestion_Plot);
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());
  EXPECT_EQ(Sketch_GetAngleUnit(), 1);
  // Yes (in a fresh run): the page turns to radians and the x axis carries angles.
  PlotFunction_ResetRadiansDeclined();
  TestReports_SetMessageBoxAnswer(1);
  PlotFunction_VerifyUserAngleUnitsForTrigFunctions(&infix, &x, &y, kTrigQuestion_Derivative);
  EXPECT_EQ(TestReports_TakeMessageBoxes().size(), 1u);
  // Accepting changes the sketch's own angle unit, not just the two results, so the sine's
  // variable now makes x an angular axis.
  EXPECT_EQ(Sketch_GetAngleUnit(), kAngleUnit_Radians);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 0);
  GMem_DisposeHandle(infix.infixTokens);
}

}  // namespace
