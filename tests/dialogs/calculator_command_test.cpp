// The calculator command end to end through the scripted dialogs: new and edited
// calculations and functions with their undo and redo, the objects offered as parents, the
// parameters made from inside the calculator, cancelled sessions that change nothing, refused
// edits, and a constant with a unit that becomes a parameter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/calc_edit.h"
#include "calc/calc_tokens.h"
#include "calc/value_kinds.h"
#include "dialogs/calculator_controller.h"
#include "dialogs/dialog_commands.h"
#include "dialogs/dialog_sheets.h"
#include "dialogs/trig_angle_check.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "graphing/graph_commands.h"
#include "labels/label.h"
#include "porvane/os/os_sketch.h"
#include "porvane/debug/debug_locks.h"
#include "select/selection.h"
#include "sketch/roles.h"
#include "support/kinds_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/test_reports.h"
#include "ui/back_track.h"
#include "undo/undo_atoms.h"

namespace {

// Builds the token for entry n of the expression's parent list, so P(0) stands for what
// GObj_GetParent(calc, 0) returns. The index is OR-ed in, which only works while n stays within
// the low bits that the base token leaves clear.
constexpr CalcToken P(int n) { return static_cast<CalcToken>(parentValue_Token | n); }
constexpr CalcToken F(int n) { return static_cast<CalcToken>(parentFunction_Token | n); }
constexpr CalcToken X = independent_Token;
constexpr CalcToken Close = rightParen_Token;
constexpr CalcToken Centimetres = distanceUnit_Token + 1;

class CalculatorCommandTest : public KindsTest {
 protected:
  // The base set-up goes first, since the points, the segment and its length are built on it.
  // Tests compare results with ValueOf(length) rather than with 100, so they do not depend on the
  // unit in which the length is measured.
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    a = PointAt(0, 0);
    b = PointAt(100, 0);
    length = Build(LengthM_C, {Build(Segment_C, {a, b})});
  }
  // Inserts tokens one by one into the open session. A bare digit is its own token, so {7}
  // evaluates to 7. ASSERT_EQ needs a void function and leaves only Type when it fails; the
  // calling lambda runs on.
  static void Type(std::initializer_list<CalcToken> tokens) {
    for (const CalcToken t : tokens) ASSERT_EQ(CalcEdit_InsertToken(t), 1);
  }
  // Selects the whole expression and deletes the selection. An edit session opens with the old
  // expression loaded, so without this call the typed tokens would be added to it instead of
  // replacing it.
  static void Clear() {
    gCalcEditSession.selStart = 0;
    gCalcEditSession.selEnd = gCalcEditSession.tokenCount;
    if (gCalcEditSession.tokenCount > 0) CalcEdit_DeleteTokens(0);
  }
  static std::vector<CalcToken> Edited() {
    std::vector<CalcToken> out;
    for (int32_t i = 0; i < gCalcEditSession.tokenCount; ++i) out.push_back(CalcEdit_TokenAt(i));
    return out;
  }
  // A click on the object while the calculator is up; whether it was taken.
  static bool Click(GObj g) {
    int32_t out = 0;
    return BackTrack_ClickObject(g, &out) != 0;
  }
  // The expressions of the sketch, in list order.
  std::vector<GObj> Expressions() const {
    // Walks the sketch's linked list and keeps its order. Tests rely on later objects coming later
    // in that list, both in Newest and when they index the result by an earlier count.
    std::vector<GObj> found;
    for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
      if (GObj_Deref(g)->kind == ExpressionKind) found.push_back(g);
    return found;
  }
  // The empty case is tested first because back() on an empty vector is undefined.
  GObj Newest() const { return Expressions().empty() ? kNullMemRef : Expressions().back(); }
  // A failed read is reported without ending the test, and v starts at 0 so that the returned
  // number is never uninitialised.
  static double ValueOf(GObj g) {
    double v = 0;
    EXPECT_TRUE(Value_GetValue(g, &v));
    return v;
  }
  static std::u16string LabelOf(GObj g) {
    char16_t text[64] = {};
    Label_GetLabelString(g, 0, text, 64, 1);
    return text;
  }
  void SelectOnly(std::initializer_list<GObj> objects) {
    DeselectAll();
    for (const GObj g : objects) Select(g);
  }
  // Makes an expression through the command: the argument, then the tokens typed after
  // clicking the objects given (each click inserts its token).
  GObj MakeWith(int32_t argument, std::initializer_list<GObj> clicks, std::initializer_list<CalcToken> tokens) {
    // Starts from an empty selection, because a selected value would be offered first. Clicks go
    // in before the tokens: {length} with {times_Token, 2} gives P(0) times 2. The lambda may
    // capture the arguments by reference since the command runs it before MakeWith returns.
    DeselectAll();
    const size_t before = Expressions().size();
    dialogs.AnswerCalculator([&](int32_t, int32_t) {
      for (const GObj g : clicks) EXPECT_TRUE(Click(g));
      Type(tokens);
      return 1;
    });
    UIC_Calculate_actionProc(argument);
    // Exactly one new expression must appear; otherwise Newest could hand back an object that was
    // there before.
    EXPECT_EQ(Expressions().size(), before + 1);
    return Newest();
  }

  GObj a = 0, b = 0, length = 0;
  // Answers must be queued here before the command that opens the dialog is called, as the command
  // runs them while it is executing.
  ScriptedDialogs dialogs;
};

TEST_F(CalculatorCommandTest, NewCalculationIsMadeAndUndoneAsOneStep) {
  Select(length);  // a selected value is offered first
  dialogs.AnswerCalculator([&](int32_t title, int32_t help) {
    // The command argument picks the title: 0 gives 40 for a new calculation, 1 gives 41 for a new
    // function, 2 gives 42 and 3 gives 43 for editing either one.
    EXPECT_EQ(title, 40);
    EXPECT_EQ(help, 39);
    // The selected length is only offered as a possible parent; nothing is entered until it is
    // clicked.
    EXPECT_EQ(gCalcEditSession.tokenCount, 0);
    EXPECT_TRUE(Role_IsMarked(kRole_PossibleParents, length));
    // Being first in the list of possible parents, the length gets index 0, which is why the click
    // below yields P(0).
    EXPECT_EQ(Web_FindCellInThread(gCalcEditSession.possibleParents->parents, length), 0);
    EXPECT_FALSE(Click(a)) << "a point is no value";
    EXPECT_TRUE(Click(length));
    Type({times_Token, 2});
    EXPECT_EQ(Edited(), (std::vector<CalcToken>{P(0), times_Token, 2}));
    // Returning 1 confirms the session, 0 cancels it.
    return 1;
  });
  UIC_Calculate_actionProc(0);
  const GObj calc = Newest();
  ASSERT_NE(calc, length);
  EXPECT_EQ(GObj_Deref(calc)->relation, CalculationM_C);
  EXPECT_EQ(GObj_GetParent(calc, 0), length);
  EXPECT_DOUBLE_EQ(ValueOf(calc), 2 * ValueOf(length));
  // The new calculation replaces the length as the selection, so the count stays at one.
  EXPECT_TRUE(GObj_IsSelected(calc));
  EXPECT_EQ(Selection_Count(), 1);
  EXPECT_EQ(Role_GetCount(kRole_PossibleParents), 0);
  EXPECT_FALSE(BackTrack_IsActive());

  // Argument 1 undoes and 0 redoes; a result of 0 means success. Undo takes the object off the
  // sketch's list, but its handle can still be dereferenced, and redo lists the same handle again.
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_FALSE(GObj_IsListed(GObj_Deref(calc)));
  ASSERT_EQ(UndoRedoStep(0), 0);
  EXPECT_TRUE(GObj_IsListed(GObj_Deref(calc)));
  EXPECT_DOUBLE_EQ(ValueOf(calc), 2 * ValueOf(length));
}

TEST_F(CalculatorCommandTest, EditCalculationChangesTheExpressionWithUndoAndRedo) {
  const GObj calc = MakeWith(0, {length}, {times_Token, 2});
  const GObj other = MakeWith(0, {}, {7});
  SelectOnly({calc});
  dialogs.AnswerCalculator([&](int32_t title, int32_t help) {
    EXPECT_EQ(title, 42);
    EXPECT_EQ(help, 40);
    // The edited tokens name the chain: the calculation's own parent first.
    EXPECT_EQ(Edited(), (std::vector<CalcToken>{P(0), times_Token, 2}));
    EXPECT_FALSE(Role_IsMarked(kRole_PossibleParents, calc)) << "not its own parent";
    Clear();
    EXPECT_TRUE(Click(other));
    Type({plus_Token});
    EXPECT_TRUE(Click(length));
    return 1;
  });
  UIC_Calculate_actionProc(2);
  EXPECT_DOUBLE_EQ(ValueOf(calc), 7 + ValueOf(length));
  // Parents follow the new expression: other was clicked first and takes index 0, which length
  // held before the edit.
  EXPECT_EQ(GObj_GetParent(calc, 0), other);

  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_DOUBLE_EQ(ValueOf(calc), 2 * ValueOf(length));
  ASSERT_EQ(UndoRedoStep(0), 0);
  EXPECT_DOUBLE_EQ(ValueOf(calc), 7 + ValueOf(length));

  // Cancelled, or confirmed with an expression that does not compile, nothing changes.
  SelectOnly({calc});
  dialogs.AnswerCalculator([](int32_t, int32_t) {
    Clear();
    Type({5});
    return 0;
  });
  UIC_Calculate_actionProc(2);
  SelectOnly({calc});
  dialogs.AnswerCalculator([](int32_t, int32_t) {
    Clear();
    // Each token is accepted as it is typed; the missing right operand only matters when the
    // confirmed expression is compiled.
    Type({5, times_Token});
    return 1;
  });
  UIC_Calculate_actionProc(2);
  EXPECT_DOUBLE_EQ(ValueOf(calc), 7 + ValueOf(length));
  const auto warnings = TestReports_TakeAssertions();
  // A single report covers both sessions, so the cancelled one must have been silent.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].message,
            "OS_Calculator() returned an illegal expression according to CalcExpr_CompileInfixTokens; we ignore with "
            "no user feedback");
}

TEST_F(CalculatorCommandTest, ACancelledNewFunctionKeepsTheNextFunctionLabel) {
  std::u16string offered;
  dialogs.AnswerCalculator([&](int32_t title, int32_t) {
    EXPECT_EQ(title, 41);
    offered = gCalcEditSession.functionName;
    Type({X});
    return 0;
  });
  UIC_Calculate_actionProc(1);
  EXPECT_FALSE(offered.empty());
  dialogs.AnswerCalculator([&](int32_t, int32_t) {
    // The cancelled session did not use up the name, so the next one proposes it again.
    EXPECT_EQ(std::u16string(gCalcEditSession.functionName), offered);
    Type({X, times_Token, 3});
    return 1;
  });
  UIC_Calculate_actionProc(1);
  const GObj f = Newest();
  EXPECT_EQ(GObj_Deref(f)->relation, Free_C) << "no parents";
  EXPECT_TRUE(Genus_IsA(GObj_Deref(f)->genus, Function_Genus));
  EXPECT_EQ(LabelOf(f), offered);
}

TEST_F(CalculatorCommandTest, AFunctionIsNeverOfferedToWhatItDependsOn) {
  const GObj f = MakeWith(1, {}, {X, plus_Token, 1});
  // The click on f inserts F(0), which already includes the opening parenthesis; X and Close
  // complete the call.
  const GObj g = MakeWith(1, {f}, {X, Close});  // g(x) = f(x)
  ASSERT_EQ(GObj_GetParent(g, 0), f);
  SelectOnly({f});
  dialogs.AnswerCalculator([&](int32_t title, int32_t) {
    EXPECT_EQ(title, 43);
    // Offering g here would allow a cycle, with f and g each defined through the other.
    EXPECT_FALSE(Role_IsMarked(kRole_PossibleParents, g)) << "g depends on f";
    EXPECT_TRUE(Role_IsMarked(kRole_PossibleParents, length));
    return 0;
  });
  UIC_Calculate_actionProc(3);
  SelectOnly({g});
  dialogs.AnswerCalculator([&](int32_t, int32_t) {
    EXPECT_TRUE(Role_IsMarked(kRole_PossibleParents, f));
    EXPECT_EQ(Edited(), (std::vector<CalcToken>{F(0), X, Close}));
    return 0;
  });
  UIC_Calculate_actionProc(3);
}

TEST_F(CalculatorCommandTest, AParameterMadeInsideTheCalculatorFollowsTheSession) {
  // Cancelled: the parameter made meanwhile vanishes.
  const size_t before = Expressions().size();
  dialogs.Answer(kDialogKind_Parameters, 6, [](ScriptedDialogCall&) { return 1; });
  dialogs.AnswerCalculator([&](int32_t, int32_t) {
    int32_t ran = 0;
    EXPECT_EQ(CalcEdit_CreatePendingParameter(&ran), 1);
    // The parameter is in the sketch as soon as it is made, before the calculator closes, and
    // carries kRole_Calculate until the session ends.
    EXPECT_EQ(Expressions().size(), before + 1);
    EXPECT_EQ(Role_GetCount(kRole_Calculate), 1);
    return 0;
  });
  UIC_Calculate_actionProc(0);
  EXPECT_EQ(Expressions().size(), before);

  // Confirmed: it is made with the calculation and undone with it.
  dialogs.Answer(kDialogKind_Parameters, 6, [](ScriptedDialogCall& call) {
    call.Change(0, 0, [](DialogControl& c) { c.value.number = 4; });
    return 1;
  });
  dialogs.AnswerCalculator([&](int32_t, int32_t) {
    int32_t ran = 0;
    EXPECT_EQ(CalcEdit_CreatePendingParameter(&ran), 1);
    // Creating the parameter also enters its token, so only the rest is typed: 4 times 3 gives 12.
    Type({times_Token, 3});
    return 1;
  });
  UIC_Calculate_actionProc(0);
  ASSERT_EQ(Expressions().size(), before + 2);
  // The parameter was made while the calculator was still open, so it precedes the calculation in
  // the list.
  const GObj parameter = Expressions()[before], calc = Expressions()[before + 1];
  EXPECT_TRUE(Genus_IsA(GObj_Deref(parameter)->genus, ScalarParameter_Genus));
  EXPECT_DOUBLE_EQ(ValueOf(calc), 12);
  EXPECT_EQ(Role_GetCount(kRole_Calculate), 0);
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_FALSE(GObj_IsListed(GObj_Deref(parameter)));
  EXPECT_FALSE(GObj_IsListed(GObj_Deref(calc)));
  ASSERT_EQ(UndoRedoStep(0), 0);
  EXPECT_DOUBLE_EQ(ValueOf(calc), 12);
}

TEST_F(CalculatorCommandTest, AParameterMadeWhileEditingIsUndoneJustAfterTheEdit) {
  const GObj calc = MakeWith(0, {length}, {times_Token, 2});
  const double before = ValueOf(calc);
  SelectOnly({calc});
  dialogs.Answer(kDialogKind_Parameters, 6, [](ScriptedDialogCall& call) {
    call.Change(0, 0, [](DialogControl& c) { c.value.number = 5; });
    return 1;
  });
  dialogs.AnswerCalculator([](int32_t, int32_t) {
    // No Clear here: typing continues at the end of the loaded expression. P(0) times 2 becomes
    // P(0) times 2 plus the parameter, which is then parent 1.
    Type({plus_Token});
    int32_t ran = 0;
    EXPECT_EQ(CalcEdit_CreatePendingParameter(&ran), 1);
    return 1;
  });
  UIC_Calculate_actionProc(2);
  EXPECT_DOUBLE_EQ(ValueOf(calc), before + 5);
  const GObj parameter = GObj_GetParent(calc, 1);
  ASSERT_TRUE(Genus_IsA(GObj_Deref(parameter)->genus, ScalarParameter_Genus));
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_DOUBLE_EQ(ValueOf(calc), before);
  EXPECT_TRUE(GObj_IsListed(GObj_Deref(parameter))) << "its own step comes before the edit";
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_FALSE(GObj_IsListed(GObj_Deref(parameter)));
  // Redo runs in the opposite order: the parameter comes back first, then the edit that uses it.
  ASSERT_EQ(UndoRedoStep(0), 0);
  ASSERT_EQ(UndoRedoStep(0), 0);
  EXPECT_DOUBLE_EQ(ValueOf(calc), before + 5);
}

TEST_F(CalculatorCommandTest, AConstantWithAUnitBecomesAParameter) {
  const GObj made = MakeWith(0, {}, {3, Centimetres});
  EXPECT_TRUE(Genus_IsA(GObj_Deref(made)->genus, DistanceParameter_Genus));
  // An edit into a plain number with a unit does the same, and its undo gives it back.
  const GObj calc = MakeWith(0, {length}, {times_Token, 2});
  SelectOnly({calc});
  dialogs.AnswerCalculator([](int32_t, int32_t) {
    Clear();
    Type({5});
    return 1;
  });
  UIC_Calculate_actionProc(2);
  // The handle stays the same; the edit changes the object's genus in place. With no unit token
  // the result is scalar, whereas 3 with Centimetres gave a distance.
  EXPECT_TRUE(Genus_IsA(GObj_Deref(calc)->genus, ScalarParameter_Genus));
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_FALSE(Genus_IsA(GObj_Deref(calc)->genus, ScalarParameter_Genus));
}

TEST_F(CalculatorCommandTest, DerivativesAndDataFunctionsAreNotEditedDirectly) {
  const GObj f = MakeWith(1, {}, {X, power_Token, 2});
  SelectOnly({f});
  UIC_Derivative_actionProc(0);
  const GObj derivative = Newest();
  ASSERT_TRUE(Genus_IsA(GObj_Deref(derivative)->genus, MetaDerivative_Genus));
  SelectOnly({derivative});
  // Counted only now, because making f has already shown a calculator.
  const size_t shown = dialogs.calculators.size();
  UIC_Calculate_actionProc(3);  // no calculator is shown
  const auto boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, u"Derivatives");
  EXPECT_EQ(dialogs.calculators.size(), shown);
}

TEST_F(CalculatorCommandTest, PlotNewFunctionMakesItsPlotInTheSameStep) {
  dialogs.AnswerCalculator([](int32_t title, int32_t) {
    EXPECT_EQ(title, 41);
    Type({X, times_Token, 2});
    return 1;
  });
  UIC_Calculate_actionProc(kCalculate_Function | kCalculate_Plot);
  GObj plot = kNullMemRef;
  // The plot is found by its relation, and its parent 0 leads back to the new function.
  for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
    if (GObj_Deref(g)->relation == FunctionPlot_C) plot = g;
  ASSERT_NE(plot, kNullMemRef);
  const GObj f = GObj_GetParent(plot, 0);
  EXPECT_TRUE(Genus_IsA(GObj_Deref(f)->genus, Function_Genus));
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_FALSE(GObj_IsListed(GObj_Deref(plot)));
  EXPECT_FALSE(GObj_IsListed(GObj_Deref(f)));
}

TEST_F(CalculatorCommandTest, PlotFunctionPlotsEverySelectedFunctionAndAsksAboutRadiansOnce) {
  Sketch_SetAngleUnit(1);  // degrees
  const GObj line = MakeWith(1, {}, {X, times_Token, 2});
  // The sine token brings its own opening parenthesis, so the tokens read sin(x). Only this
  // function raises the question about radians; line has no trigonometric part.
  const GObj wave = MakeWith(1, {}, {static_cast<CalcToken>(function_Token | kCalcFunc_Sin), X, Close});
  SelectOnly({line, wave});
  TestReports_SetMessageBoxAnswer(0);  // keep degrees
  UIC_PlotExistingFunctions_actionProc(0);
  std::vector<GObj> plotted;
  for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
    if (GObj_Deref(g)->relation == FunctionPlot_C) plotted.push_back(GObj_GetParent(g, 0));
  // The plots appear in the order of the functions, line before wave.
  EXPECT_EQ(plotted, (std::vector<GObj>{line, wave}));
  auto boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, u"Trigonometric Functions");
  EXPECT_EQ(Sketch_GetAngleUnit(), 1);
  // Declined once, not asked again in this run.
  SelectOnly({wave});
  UIC_PlotExistingFunctions_actionProc(0);
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());
  // The refusal is remembered beyond a single command, so it is cleared here to keep it from
  // silencing the question in later tests.
  PlotFunction_ResetRadiansDeclined();
}

}  // namespace
