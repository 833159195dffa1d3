// The calculator editor's token editing: parentheses that pair and step over, deletion of an
// emptied group, selection replacement, the enabling words of each state and handing the
// tokens back with open groups closed.
#include <gtest/gtest.h>

#include <vector>

#include "calc/calc_compile.h"
#include "calc/calc_edit.h"
#include "expression_fixture.h"
#include "porvane/debug/debug_locks.h"
#include "sketch/roles.h"
#include "support/scripted_dialogs.h"
#include "support/test_reports.h"

namespace {

using namespace expression_fixture;
using Tokens = std::vector<CalcToken>;

constexpr CalcToken Open = leftParen_Token;
constexpr CalcToken Plus = plus_Token;
constexpr CalcToken Minus = infixMinus_Token;
constexpr CalcToken Times = times_Token;
constexpr CalcToken Sin = function_Token | kCalcFunc_Sin;

// The session under test is the global gCalcEditSession, not a member, so a test that starts a
// second session ends the first one beforehand. The fixture itself owns only the list of possible
// parents.
class CalcEditTest : public ExpressionFixture {
 protected:
  // Passing null for both outputs drops the edited tokens. This also runs after tests that have
  // already ended their session, so ending an inactive one has to be harmless. The parents go
  // before the base fixture is torn down.
  void TearDown() override {
    CalcEdit_TerminateSession(nullptr, nullptr);
    if (parents.parents) Web_DisposeThread(&parents.parents);
    ExpressionFixture::TearDown();
  }
  // Loads the tokens through the same call the dialog would use. The ASSERT inside returns from
  // this helper only, so a test carries on after a failed start.
  void Start(const Tokens& tokens, int32_t type = UniMeasure_ExprType) {
    CalcInfixExpr expr{type, static_cast<int32_t>(tokens.size()), kNullMemRef};
    if (!tokens.empty()) {
      // Each token takes two bytes. An empty list keeps the null reference instead of asking for a
      // block of zero bytes.
      expr.infixTokens = GMem_NewHandle(static_cast<uint32_t>(2 * tokens.size()), 0, "test infix", 0);
      std::copy(tokens.begin(), tokens.end(), GMem_Ptr<CalcToken>(expr.infixTokens));
    }
    ASSERT_EQ(CalcEdit_CommenceSession(&expr, &parents, u"f", nullptr, 1), 1);
    // Disposing the caller's handle straight away also shows that the session edits a copy of its
    // own, since Edited() reads the tokens after this point.
    if (expr.infixTokens) GMem_DisposeHandle(expr.infixTokens);
  }
  static Tokens Edited() {
    Tokens out;
    for (int32_t i = 0; i < gCalcEditSession.tokenCount; i++) out.push_back(CalcEdit_TokenAt(i));
    return out;
  }
  // Moves the caret by collapsing the selection. It does not recompute the enabling flags, so a
  // test that reads them afterwards must call CalcEdit_RefreshEnabling first.
  static void Caret(int32_t at) { gCalcEditSession.selStart = gCalcEditSession.selEnd = at; }
  static int32_t CaretAt() {
    EXPECT_EQ(gCalcEditSession.selStart, gCalcEditSession.selEnd);
    return gCalcEditSession.selStart;
  }
  CalcPossibleParents parents{kEmptyThread};
};

TEST_F(CalcEditTest, OpenParenPairsAndCloseStepsOver) {
  Start({});
  // On an empty array "(" brings its ")" with it, giving two tokens, and the caret stops between
  // them at 1.
  ASSERT_EQ(CalcEdit_InsertToken(Open), 1);
  EXPECT_EQ(Edited(), (Tokens{Open, Close}));
  EXPECT_EQ(CaretAt(), 1);
  // Every group is already closed here, so typing ")" only moves the caret from 1 to 2 and the
  // array keeps its two tokens.
  ASSERT_EQ(CalcEdit_InsertToken(Close), 1);
  EXPECT_EQ(Edited(), (Tokens{Open, Close}));
  EXPECT_EQ(CaretAt(), 2);
  // With a group still open, ")" is a token of its own.
  CalcEdit_TerminateSession(nullptr, nullptr);
  // Two groups are opened and one is closed. At caret 3, just before the existing ")", the typed
  // one is therefore inserted, which makes five tokens and moves the caret to 4.
  Start({Open, Open, 1, Close});
  Caret(3);
  CalcEdit_InsertToken(Close);
  EXPECT_EQ(Edited(), (Tokens{Open, Open, 1, Close, Close}));
  EXPECT_EQ(CaretAt(), 4);
}

TEST_F(CalcEditTest, FunctionBeforeClosingParensGetsItsOwn) {
  // A function token opens a group by itself, with no separate "(" after it. At caret 3 the next
  // token is ")", so Sin arrives with a close of its own and the caret lands at 4, inside the new
  // group.
  Start({Open, 2, Plus, Close});
  Caret(3);
  CalcEdit_InsertToken(Sin);
  EXPECT_EQ(Edited(), (Tokens{Open, 2, Plus, Sin, Close, Close}));
  EXPECT_EQ(CaretAt(), 4);
  // Before an operand the user closes the group himself.
  CalcEdit_TerminateSession(nullptr, nullptr);
  Start({3});
  Caret(0);
  CalcEdit_InsertToken(Sin);
  EXPECT_EQ(Edited(), (Tokens{Sin, 3}));
  EXPECT_EQ(CaretAt(), 1);
}

TEST_F(CalcEditTest, DeletionTakesTheCloseOfAnEmptiedGroupOnly) {
  struct Case {
    Tokens tokens;
    int32_t caret;
    int forward;
    Tokens after;
    int32_t caretAfter;
  };
  // Backspace at caret 1 in "( )" removes the "(" and, because the ")" follows directly, that one
  // too. In "( 5 )" the 5 stands between them, so only the "(" goes and "5 )" remains. Deleting
  // forward over Sin treats its close the same way.
  const Case cases[] = {
      {{Open, Close}, 1, 0, {}, 0},
      {{Open, 5, Close}, 1, 0, {5, Close}, 0},
      {{Sin, Close}, 0, 1, {}, 0},
      {{2, Plus, 3}, 0, 0, {2, Plus, 3}, 0},  // backspace at the start
      {{2, Plus, 3}, 3, 1, {2, Plus, 3}, 3},  // delete at the end
      {{2, Plus, 3}, 2, 1, {2, Plus}, 2},
  };
  for (const Case& c : cases) {
    Start(c.tokens);
    Caret(c.caret);
    CalcEdit_DeleteTokens(c.forward);
    EXPECT_EQ(Edited(), c.after) << "caret " << c.caret;
    EXPECT_EQ(CaretAt(), c.caretAfter);
    CalcEdit_TerminateSession(nullptr, nullptr);
  }
}

TEST_F(CalcEditTest, ReplacingASelectionShortensTheArray) {
  // The selection is half open: 0 to 3 covers 1, Plus and 2. The 7 takes their place, five tokens
  // become three, and the caret stands after the new one.
  Start({1, Plus, 2, Times, 3});
  gCalcEditSession.selStart = 0;
  gCalcEditSession.selEnd = 3;
  CalcEdit_InsertToken(7);
  EXPECT_EQ(Edited(), (Tokens{7, Times, 3}));
  EXPECT_EQ(CaretAt(), 1);
  // With a range selected, deletion takes the whole range, whichever direction is asked for. The
  // array now holds three tokens, so 0 to 3 is all of it.
  gCalcEditSession.selStart = 0;
  gCalcEditSession.selEnd = 3;
  CalcEdit_DeleteTokens(0);
  EXPECT_TRUE(Edited().empty());
}

TEST_F(CalcEditTest, TheArrayGrowsAndAFailedGrowthDisablesTheKeys) {
  Start({});
  for (int i = 0; i < 45; i++) ASSERT_EQ(CalcEdit_InsertToken(1), 1);
  EXPECT_EQ(gCalcEditSession.tokenCount, 45);
  while (gCalcEditSession.tokenCount < gCalcEditSession.tokenCapacity) CalcEdit_InsertToken(1);
  // The loop above has filled the array to its capacity, so the next insertion cannot succeed
  // without growing it. With allocations failing it must return 0 and leave the tokens as they
  // were.
  const Tokens before = Edited();
  GMem_Debug_FailSystemAllocations(1000);
  EXPECT_EQ(CalcEdit_InsertToken(2), 0);
  // Allocation is restored before Edited() and the queries below run.
  GMem_Debug_FailSystemAllocations(0);
  EXPECT_EQ(Edited(), before);
  int32_t flags[9] = {};
  int32_t pick = 0;
  EXPECT_EQ(CalcEdit_GetEnablingState(flags, &pick), 1);
  for (int32_t f : flags) EXPECT_EQ(f, 0);
}

TEST_F(CalcEditTest, EnablingFollowsWhatMayComeNext) {
  // digits, point, operators, minus, ")", operand, unit, backspace, valid
  struct Case {
    Tokens tokens;
    int32_t type;
    int32_t caret;  // -1 the end
    int32_t expect[9];
  };
  // Digits and units are refused after a unit or a ")", while operators are allowed. "( 2" counts
  // as valid although its group is open, because accepting the expression closes it. Inside the
  // empty "( )" the ")" flag is 0, since a group needs an operand first.
  const Case cases[] = {
      {{}, UniMeasure_ExprType, -1, {1, 1, 0, 1, 0, 1, 0, 0, 0}},
      {{2}, UniMeasure_ExprType, -1, {1, 1, 1, 1, 0, 1, 1, 1, 1}},
      {{2, Plus}, UniMeasure_ExprType, -1, {1, 1, 0, 1, 0, 1, 0, 1, 0}},
      {{Open, Close}, UniMeasure_ExprType, 1, {1, 1, 0, 1, 0, 1, 0, 1, 0}},
      {{Open, 2}, UniMeasure_ExprType, -1, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {{2, distanceUnit_Token + 1}, UniMeasure_ExprType, -1, {0, 0, 1, 1, 0, 1, 0, 1, 1}},
      {{Open, 2, Close}, UniMeasure_ExprType, -1, {0, 0, 1, 1, 0, 0, 0, 1, 1}},
      {{X, Plus}, YofX_FunctionExprType, -1, {1, 1, 0, 1, 0, 1, 0, 1, 0}},
      // An error before the caret: nothing typed after it could mend it, so nothing is refused.
      {{Close, 2}, UniMeasure_ExprType, -1, {1, 1, 1, 1, 1, 1, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    Start(c.tokens, c.type);
    // Rows with -1 use the caret as the session start leaves it. The others move it by hand, so
    // the flags have to be recomputed before they are read.
    if (c.caret >= 0) {
      Caret(c.caret);
      CalcEdit_RefreshEnabling();
    }
    int32_t flags[9] = {};
    // Starts at a value that is neither 0 nor 1, so a call that leaves it unwritten fails the
    // comparison with the operand flag.
    int32_t pick = -1;
    CalcEdit_GetEnablingState(flags, &pick);
    for (int i = 0; i < 9; i++) EXPECT_EQ(flags[i], c.expect[i]) << "flag " << i << " of case " << (&c - cases);
    EXPECT_EQ(pick, flags[kCalcEnable_Operand]);
    CalcEdit_TerminateSession(nullptr, nullptr);
  }
  // No row may raise an assertion, not even the one that begins with a stray ")".
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
}

TEST_F(CalcEditTest, StateQueriesReportAndClearTheirFlags) {
  Start({2, Plus});
  int32_t flags[9];
  int32_t pick = 0;
  // The first query reports a change and clears the mark, so the second one, with no edit in
  // between, returns 0.
  EXPECT_EQ(CalcEdit_GetEnablingState(flags, &pick), 1);
  EXPECT_EQ(CalcEdit_GetEnablingState(flags, &pick), 0);
  int32_t state = -1;
  EXPECT_EQ(CalcEdit_GetPreviewState(&state), 1);
  EXPECT_EQ(state, kCalcCompile_MissingOperand);
  EXPECT_EQ(CalcEdit_GetExpressionType(), UniMeasure_ExprType);
  // Pending typeahead takes precedence: the state becomes 8 although the tokens still lack an
  // operand after the plus.
  gCalcEditSession.typeaheadLength = 1;
  CalcEdit_GetPreviewState(&state);
  EXPECT_EQ(state, 8);
  EXPECT_EQ(gCalcEditSession.validTokenCount, 2);
  CalcEdit_TerminateSession(nullptr, nullptr);
  Start({2, Close, 3});
  // The count stops at the first token that cannot stand where it is. Here the ")" at index 1
  // closes nothing, so only the 2 counts, whereas the unfinished "2 +" above counts both of its
  // tokens.
  EXPECT_EQ(gCalcEditSession.validTokenCount, 1);
}

TEST_F(CalcEditTest, OkClosesOpenGroupsAndHandsTheNotationBack) {
  Start({Open, 1, Plus, 2}, YofX_FunctionExprType);
  gCalcEditSession.useFunctionNotation = 0;
  // The type and the notation start with values other than the expected ones, so the checks prove
  // that both were written.
  CalcInfixExpr out{UniMeasure_ExprType, 0, kNullMemRef};
  int32_t notation = -1;
  EXPECT_EQ(CalcEdit_TerminateSession(&out, &notation), 0);
  EXPECT_EQ(notation, 0);
  EXPECT_EQ(out.exprType, YofX_FunctionExprType);
  // Four tokens went in. The one open group adds a ")", which makes five.
  ASSERT_EQ(out.numInfixTokens, 5);
  const CalcToken* t = GMem_Ptr<CalcToken>(out.infixTokens);
  EXPECT_EQ(Tokens(t, t + 5), (Tokens{Open, 1, Plus, 2, Close}));
  // The returned handle belongs to the caller once the session has ended.
  GMem_DisposeHandle(out.infixTokens);
  EXPECT_EQ(gCalcEditSession.active, 0);
}

TEST_F(CalcEditTest, MemoryLostAtOkIsReportedNotAccepted) {
  // The copy of the tokens fails, and separately the growth by a closing parenthesis.
  Start({Open, 1});
  CalcInfixExpr out{UniMeasure_ExprType, 0, kNullMemRef};
  // Set only after the session has started, so that the failure falls on the hand-over and not on
  // the setup.
  GMem_Debug_FailSystemAllocations(1000);
  EXPECT_EQ(CalcEdit_TerminateSession(&out, nullptr), 100);
  GMem_Debug_FailSystemAllocations(0);
  // On failure the caller gets an empty expression, never a count without tokens behind it.
  EXPECT_EQ(out.numInfixTokens, 0);
  EXPECT_EQ(out.infixTokens, kNullMemRef);
  TestReports_TakeMessageBoxes();
  TestReports_TakeAssertions();

  // Four bytes hold exactly these two tokens, so the closing parenthesis cannot be added without
  // growing the block.
  CalcInfixExpr open{UniMeasure_ExprType, 2, GMem_NewHandle(4, 0, "test infix", 0)};
  GMem_Ptr<CalcToken>(open.infixTokens)[0] = Open;
  GMem_Ptr<CalcToken>(open.infixTokens)[1] = 1;
  GMem_Debug_FailSystemAllocations(1000);
  EXPECT_EQ(AddClosingParensIfNeeded(&open), 100);
  GMem_Debug_FailSystemAllocations(0);
  EXPECT_EQ(open.numInfixTokens, 0);
  EXPECT_EQ(open.infixTokens, kNullMemRef);
}

TEST_F(CalcEditTest, NewParameterIsMadeOnlyWhereAnOperandMayStand) {
  // The parameter's own dialog is confirmed as it proposes; the calculator command holds
  // the locks of the roles its new parameters take.
  ScriptedDialogs dialogs;
  dialogs.Answer(11, 6, [](ScriptedDialogCall&) { return 1; });
  Assert_Lock(kTempRole_Lock + 1, "test calculator");
  Assert_Lock(kTempRole_Lock + 3, "test calculator");
  Start({2, Plus});
  int32_t ran = -1;
  EXPECT_EQ(CalcEdit_CreatePendingParameter(&ran), 1);
  EXPECT_EQ(ran, 1);
  // The parent list was empty, so the new parameter becomes entry 0 and its token is P(0), placed
  // after the plus.
  EXPECT_EQ(Edited(), (Tokens{2, Plus, P(0)}));
  WebShortType count = 0;
  Web_GetThreadLength(parents.parents, &count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(GObj_Deref(Web_GetCellFromThread(parents.parents, 0))->genus, ScalarParameter_Genus);
  EXPECT_EQ(gCalcEditSession.enabling[kCalcEnable_Valid], 1);
  // The marks left on both roles are cleared while their locks are still held. The locks are then
  // released in the same test that took them.
  Role_UnmarkAll(kRole_PossibleParents);
  Role_UnmarkAll(kRole_Calculate);
  Assert_Unlock(kTempRole_Lock + 1);
  Assert_Unlock(kTempRole_Lock + 3);

  CalcEdit_TerminateSession(nullptr, nullptr);
  // After a ")" no operand may stand, so the request is refused and the dialog is reported as not
  // run.
  Start({Open, 2, Close});
  EXPECT_EQ(CalcEdit_CreatePendingParameter(&ran), 0);
  EXPECT_EQ(ran, 0);
}

}  // namespace
