// Editing an expression as one undoable step: parameters made during the calculator session
// become a step of their own, derivatives below an edited function are differentiated again
// in order, changed units travel to dependent calculations with one warning, and an object
// given a parent further down the list moves after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "algebra/symbolic_algebra.h"
#include "calc/calc_compile.h"
#include "dialogs/calculator_undo.h"
#include "expression_fixture.h"
#include "porvane/debug/debug_locks.h"
#include "sketch/roles.h"
#include "support/test_reports.h"
#include "undo/undo_atoms.h"

namespace {

using namespace expression_fixture;

class ExpressionEditTest : public ExpressionFixture {
 protected:
  // Compiles the tokens over the parents and applies them to the object as an edit step.
  int32_t Edit(GObj g, int32_t type, const std::vector<CalcToken>& tokens, std::initializer_list<GObj> parents) {
    CalcInfixExpr infix{type, static_cast<int32_t>(tokens.size()),
                        GMem_NewHandle(static_cast<uint32_t>(2 * tokens.size()), 0, "test infix", 0)};
    std::copy(tokens.begin(), tokens.end(), GMem_Ptr<CalcToken>(infix.infixTokens));
    CompiledExpr compiled{};
    WebThread compiledParents = kEmptyThread;
    int32_t at = 0;
    WebThread typed = TestThread(parents);
    const int32_t compiledResult =
        CalcExpr_CompileInfixTokens(&infix, typed, kNullMemRef, &compiled, &compiledParents, &at);
    Web_DisposeThread(&typed);
    EXPECT_EQ(compiledResult, 0);
    if (compiledResult != 0) return compiledResult;
    return CalcOrFunction_EditExpressionAllowingUndo(g, compiledParents, &infix, &compiled,
                                                     Expression_Data(g)->functionNotation);
  }
  // An exact derivative of the function, as the derivative command makes it.
  GObj Derivative(GObj f, const char16_t* label) {
    CalcInfixExpr infix{};
    WebThread parents = kEmptyThread;
    EXPECT_EQ(SymbolicAlgebra_DifferentiateToInfix(&infix, &parents, f, 0, kNullMemRef), 0);
    ExpressionAllocData data = Record(infix.exprType, {});
    data.numInfixTokens = infix.numInfixTokens;
    data.infixTokens = infix.infixTokens;
    GObjAllocSpec spec{};
    spec.relation = Derivative_C;
    spec.kind = ExpressionKind;
    spec.genus = ApproximateDerivative_Genus;
    spec.layerOrder = kLayerOrderUnassigned;
    spec.opacity = 1.0f;
    spec.width = 1;
    spec.stroke = 2;
    uint16_t flags = 0;
    const GObj d = GObj_CreateWithStyle(&spec, &data, parents, kEmptyThread, nullptr, &flags, 0);
    EXPECT_NE(d, kNullMemRef);
    if (!d) return d;
    GObj_constrain(d, nullptr, 0);
    Label_SetUserLabelString(d, label, 0);
    EXPECT_EQ(SymbolicAlgebra_DifferentiateInPlace(d, 1, kNullMemRef), 0);
    return d;
  }
  static double At(GObj f, double x) {
    double y = 0;
    EXPECT_TRUE(Function_EvaluateAt(f, x, &y));
    return y;
  }
  static uint32_t Order(GObj g) { return GObj_Deref(g)->listOrder; }
};

TEST_F(ExpressionEditTest, ParametersMadeDuringTheSessionAreUndoneJustAfterTheEdit) {
  const GObj calc = Calculation({length}, {P(0), times_Token, 2});
  const double before = ValueOf(calc);
  Assert_Lock(kTempRole_Lock + 3, "test calculator session");
  const GObj first = Calculation({}, {3});
  const GObj second = Calculation({}, {4});
  Role_MarkObject(kRole_Calculate, first, kNullMemRef, 0);
  Role_MarkObject(kRole_Calculate, second, kNullMemRef, 0);
  ASSERT_EQ(Edit(calc, UniMeasure_ExprType, {P(0), times_Token, P(1), plus_Token, P(2)}, {length, first, second}), 0);
  EXPECT_EQ(Role_GetCount(kRole_Calculate), 0);
  Assert_Unlock(kTempRole_Lock + 3);
  EXPECT_DOUBLE_EQ(ValueOf(calc), ValueOf(length) * 3 + 4);

  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_DOUBLE_EQ(ValueOf(calc), before);
  EXPECT_TRUE(GObj_IsListed(GObj_Deref(first))) << "the parameters outlive the edit's undo";
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_FALSE(GObj_IsListed(GObj_Deref(first)));
  EXPECT_FALSE(GObj_IsListed(GObj_Deref(second)));
  ASSERT_EQ(UndoRedoStep(0), 0);
  ASSERT_EQ(UndoRedoStep(0), 0);
  EXPECT_DOUBLE_EQ(ValueOf(calc), ValueOf(length) * 3 + 4);
}

TEST_F(ExpressionEditTest, EditingAFunctionDifferentiatesItsDerivativesAgainInOrder) {
  const GObj f = Function({}, {X, power_Token, 3}, u"f");
  const GObj first = Derivative(f, u"g");
  const GObj second = Derivative(first, u"h");
  ASSERT_EQ(GObj_Deref(second)->genus, ExactDerivative_Genus);
  ASSERT_DOUBLE_EQ(At(second, 2), 12);

  // x^4: f' = 4x^3 and f'' = 12x^2. Had f'' been done before f', it would still read 6x.
  ASSERT_EQ(Edit(f, YofX_FunctionExprType, {X, power_Token, 4}, {}), 0);
  EXPECT_DOUBLE_EQ(At(f, 2), 16);
  EXPECT_DOUBLE_EQ(At(first, 2), 32);
  EXPECT_DOUBLE_EQ(At(second, 2), 48);
  EXPECT_EQ(GObj_Deref(first)->genus, ExactDerivative_Genus);
  EXPECT_EQ(GObj_Deref(second)->genus, ExactDerivative_Genus);
  EXPECT_EQ(GObj_GetParent(second, 0), first);

  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_DOUBLE_EQ(At(f, 2), 8);
  EXPECT_DOUBLE_EQ(At(first, 2), 12);
  EXPECT_DOUBLE_EQ(At(second, 2), 12);
  EXPECT_EQ(GObj_Deref(second)->genus, ExactDerivative_Genus);
  ASSERT_EQ(UndoRedoStep(0), 0);
  EXPECT_DOUBLE_EQ(At(first, 2), 32);
  EXPECT_DOUBLE_EQ(At(second, 2), 48);

  // Found through a function that calls f, a derivative is still that function's.
  const GObj caller = Function({f}, {F(0), X, Close, plus_Token, 1}, u"k");
  const GObj callerSlope = Derivative(caller, u"m");
  WebThread found = kEmptyThread;
  EXPECT_EQ(SearchForDerivativeChildren(f, YofX_FunctionExprType, &found, nullptr), 3);
  EXPECT_GE(Web_FindCellInThread(found, callerSlope), 0) << "found through k";
  EXPECT_LT(Web_FindCellInThread(found, first), Web_FindCellInThread(found, second)) << "f' before f''";
  Web_DisposeThread(&found);
  TestReports_TakeAssertions();
}

TEST_F(ExpressionEditTest, ChangedUnitsReachDependentsAndWarnOnceWhenARelationDependsOnThem) {
  const GObj calc = Calculation({length}, {P(0), times_Token, 2});
  const GObj child = Calculation({calc}, {P(0), times_Token, 3});
  ASSERT_EQ(GObj_Deref(child)->genus, DistanceMeasure_Genus);
  // Only calculations below: the dimension travels, nobody is warned.
  ASSERT_EQ(Edit(calc, UniMeasure_ExprType, {P(0), times_Token, P(0)}, {length}), 0);
  EXPECT_EQ(GObj_Deref(child)->genus, AreaMeasure_Genus);
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());

  // A point translated by the child's value depends on its dimension.
  const GObj moved = Build(TranslatemXmY_C, {a, child, child});
  ASSERT_NE(moved, kNullMemRef);
  ASSERT_EQ(Edit(calc, UniMeasure_ExprType, {P(0), times_Token, 2}, {length}), 0);
  EXPECT_EQ(GObj_Deref(child)->genus, DistanceMeasure_Genus);
  const auto boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, u"Units Warning");
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_EQ(GObj_Deref(child)->genus, AreaMeasure_Genus);
  ASSERT_EQ(UndoRedoStep(0), 0);
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty()) << "undo and redo do not warn again";
  // Units that stay the same move nothing.
  ASSERT_EQ(Edit(calc, UniMeasure_ExprType, {P(0), times_Token, 5}, {length}), 0);
  EXPECT_EQ(GObj_Deref(child)->genus, DistanceMeasure_Genus);
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());
}

TEST_F(ExpressionEditTest, AnObjectGivenAParentFurtherDownTheListMovesAfterIt) {
  const GObj calc = Calculation({length}, {P(0), times_Token, 2});
  const GObj child = Calculation({calc}, {P(0), plus_Token, 1});
  const GObj later = Build(LengthM_C, {Build(Segment_C, {a, PointAt(0, 50)})});
  ASSERT_LT(Order(calc), Order(later));
  ASSERT_EQ(Edit(calc, UniMeasure_ExprType, {P(0), plus_Token, P(1)}, {length, later}), 0);
  EXPECT_GT(Order(calc), Order(later));
  EXPECT_GT(Order(child), Order(calc)) << "its dependents follow it";
  EXPECT_DOUBLE_EQ(ValueOf(child), ValueOf(length) + ValueOf(later) + 1);
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_DOUBLE_EQ(ValueOf(child), 2 * ValueOf(length) + 1);
  ASSERT_EQ(UndoRedoStep(0), 0);
  EXPECT_DOUBLE_EQ(ValueOf(child), ValueOf(length) + ValueOf(later) + 1);
}

TEST_F(ExpressionEditTest, AnUndoThatRunsOutOfMemoryLeavesEveryObjectAsItWas) {
  const GObj f = Function({}, {X, power_Token, 3}, u"f");
  const GObj slope = Derivative(f, u"g");
  ASSERT_EQ(Edit(f, YofX_FunctionExprType, {X, power_Token, 4}, {}), 0);
  ASSERT_DOUBLE_EQ(At(slope, 2), 32);
  // Each request in turn is refused until the undo gets through: a refused one leaves f and
  // its derivative with the edited expressions, their tokens naming their own parents.
  bool undone = false;
  for (int32_t n = 1; n < 400 && !undone; ++n) {
    gMemStressCountdown = n;
    const int32_t result = UndoRedoStep(1);
    const bool refused = gMemStressCountdown == 0;
    gMemStressCountdown = 0;
    TestReports_TakeMessageBoxes();
    TestReports_TakeAssertions();
    if (result == 0) {
      undone = true;
      EXPECT_DOUBLE_EQ(At(f, 2), 8) << n;
      EXPECT_DOUBLE_EQ(At(slope, 2), 12) << n;
      break;
    }
    ASSERT_TRUE(refused) << n;
    EXPECT_DOUBLE_EQ(At(f, 2), 16) << n;
    EXPECT_DOUBLE_EQ(At(slope, 2), 32) << n;
    EXPECT_EQ(GObj_GetParent(slope, 0), f) << n;
  }
  EXPECT_TRUE(undone);
  ASSERT_EQ(UndoRedoStep(0), 0);
  EXPECT_DOUBLE_EQ(At(slope, 2), 32);
}

}  // namespace
