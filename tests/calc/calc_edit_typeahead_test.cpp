// Typing into the calculator and its pop-up menus: unique prefixes insert at once, ambiguous
// ones wait with their choices, Tab takes an exact name, a character that matches nothing
// beeps; the four menus list their items in order and run their commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/calc_edit.h"
#include "expression_fixture.h"
#include "mfs/mfs_node.h"
#include "port/system/port_seams.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/os/os_balloons.h"
#include "sketch/roles.h"
#include "support/fake_clock.h"
#include "support/mfs_describe.h"
#include "support/scripted_dialogs.h"
#include "support/test_reports.h"

namespace {

using namespace expression_fixture;
using Tokens = std::vector<CalcToken>;

constexpr CalcToken Sin = function_Token | kCalcFunc_Sin;

// Starts sessions and menus that live in global state and counts beeps through a replaced handler.
// Both the parent list and the beep count carry over from one Start to the next within a test, so
// expected beeps are running totals.
class CalcTypeaheadTest : public ExpressionFixture {
 protected:
  void SetUp() override {
    ExpressionFixture::SetUp();
    // The handler captures this, so the previous one is kept and put back in TearDown before the
    // fixture goes away.
    previousBeep = Port_SetBeepHandler([this] { beeps++; });
  }
  void TearDown() override {
    CalcEdit_TerminateSession(nullptr, nullptr);
    Port_SetBeepHandler(previousBeep);
    if (parents.parents) Web_DisposeThread(&parents.parents);
    ExpressionFixture::TearDown();
  }
  void Start(int32_t type, const Tokens& tokens = {}) {
    // Ending any earlier session here lets a test call Start repeatedly.
    CalcEdit_TerminateSession(nullptr, nullptr);
    CalcInfixExpr expr{type, static_cast<int32_t>(tokens.size()), kNullMemRef};
    if (!tokens.empty()) {
      expr.infixTokens = GMem_NewHandle(static_cast<uint32_t>(2 * tokens.size()), 0, "test infix", 0);
      std::copy(tokens.begin(), tokens.end(), GMem_Ptr<CalcToken>(expr.infixTokens));
    }
    ASSERT_EQ(CalcEdit_CommenceSession(&expr, &parents, u"f", nullptr, 1), 1);
    if (expr.infixTokens) GMem_DisposeHandle(expr.infixTokens);
  }
  // A value named by its label.
  GObj LabelledValue(const char16_t* label) {
    const GObj g = Calculation({}, {5});
    Label_SetUserLabelString(g, label, 0);
    // The position in the list decides the token: the first object added is entry 0, or P(0). The
    // session was given the address of parents, so a value added after Start is found by the next
    // typed character.
    Web_AddCellToThread(&parents.parents, g);
    return g;
  }
  // The flags differ while a prefix is ambiguous: the character is handled but nothing is
  // inserted. A character that matches nothing has handled 0.
  struct Typed {
    int handled;
    int inserted;
    CalcToken token;
  };
  static Typed Type(char16_t ch) {
    // Clearing the result first gives a token of 0 when the call does not write one.
    Typed t{};
    CalcEdit_HandleTypedChar(ch, nullptr, &t.handled, &t.inserted, &t.token);
    return t;
  }
  static std::vector<std::u16string> Choices() {
    std::vector<std::u16string> out;
    for (int32_t i = 0; i < gCalcEditSession.choiceCount; i++) out.emplace_back(gCalcEditSession.choices[i]);
    return out;
  }
  static Tokens Edited() {
    Tokens out;
    for (int32_t i = 0; i < gCalcEditSession.tokenCount; i++) out.push_back(CalcEdit_TokenAt(i));
    return out;
  }
  // Builds a menu, reads its commands in order and disposes of it again. The items are reached
  // through global calls, so all reading has to happen between the build and the disposal.
  static std::vector<uint16_t> MenuCommands(int32_t kind, std::vector<int32_t>* checked = nullptr) {
    void* menu = OS_BalloonMenu_Create();
    EXPECT_EQ(CalcEdit_BuildCalculatorMenu(menu, kind, nullptr), 1);
    std::vector<uint16_t> out;
    for (int32_t i = 0; i < CalcEdit_GetMenuItemCount(); i++) {
      uint16_t command = 0;
      int32_t check = 0;
      CalcEdit_GetMenuItemData(i, &command, &check);
      // The node is looked up by the item's data, which CalcEdit_GetMenuItemData returns, and not
      // by the index i. Each item must have something to show.
      EXPECT_NE(CalcEdit_GetMenuItemNode(CalcEdit_GetMenuItemData(i, nullptr, nullptr)), kNullMemRef);
      out.push_back(command);
      if (checked) checked->push_back(check);
    }
    CalcEdit_DisposeCalculatorMenu();
    OS_BalloonMenu_Dispose(menu);
    return out;
  }
  // The item data of the menu's item with the command (the menu stays built).
  static int32_t ItemWith(int32_t kind, uint16_t command) {
    // The previous menu is released here and not at the end of the call, because the returned data
    // is used only afterwards. A test that uses this helper disposes of the last menu itself.
    CalcEdit_DisposeCalculatorMenu();
    static void* menu = nullptr;
    if (menu) OS_BalloonMenu_Dispose(menu);
    menu = OS_BalloonMenu_Create();
    CalcEdit_BuildCalculatorMenu(menu, kind, nullptr);
    for (int32_t i = 0; i < CalcEdit_GetMenuItemCount(); i++) {
      uint16_t c = 0;
      const int32_t data = CalcEdit_GetMenuItemData(i, &c, nullptr);
      if (c == command) return data;
    }
    // No item of this menu carries the command.
    return -1;
  }

  CalcPossibleParents parents{kEmptyThread};
  Port_BeepHandler previousBeep;
  int beeps = 0;
};

TEST_F(CalcTypeaheadTest, UniquePrefixesInsertAndAmbiguousOnesWait) {
  Start(YofX_FunctionExprType);
  Typed t = Type(u'x');
  EXPECT_EQ((Tokens{t.token}), (Tokens{X}));
  EXPECT_EQ(t.inserted, 1);

  // With r as a function of theta, "t" fits two functions and the variable. Adding "h" leaves only
  // theta, which inserts the same X token that x gave above: the token does not depend on the
  // variable's name.
  Start(RofT_FunctionExprType);
  t = Type(u't');
  EXPECT_EQ(t.handled, 1);
  EXPECT_EQ(t.inserted, 0);
  EXPECT_EQ(Choices(), (std::vector<std::u16string>{u"tan", u"trunc", u"theta"}));
  EXPECT_EQ(gCalcEditSession.typeaheadLength, 1);
  int32_t state = 0;
  // While typeahead is waiting, the preview state is 8.
  CalcEdit_GetPreviewState(&state);
  EXPECT_EQ(state, 8);
  t = Type(u'h');
  EXPECT_EQ(t.token, X);
  EXPECT_EQ(gCalcEditSession.typeaheadLength, 0);

  Start(UniMeasure_ExprType);
  Type(u's');
  EXPECT_EQ(Choices(), (std::vector<std::u16string>{u"sin", u"sqrt", u"sgn"}));
  // "si" rules out sqrt and sgn, so sin goes in without the "n" being typed, together with its
  // closing parenthesis.
  t = Type(u'i');
  EXPECT_EQ(t.token, Sin);
  EXPECT_EQ(Edited(), (Tokens{Sin, Close}));
  EXPECT_EQ(beeps, 0);
}

TEST_F(CalcTypeaheadTest, WhatMatchesNothingBeepsAndIsNotUsed) {
  Start(UniMeasure_ExprType);
  Typed t = Type(u'x');  // a calculation has no variable
  EXPECT_EQ(t.handled, 0);
  EXPECT_EQ(beeps, 1);
  // With a value labelled "xa" in the list, the same x that just beeped is now a unique prefix and
  // inserts that value.
  LabelledValue(u"xa");
  t = Type(u'x');
  EXPECT_EQ(t.token, P(0));
  // p is pi only by its other names; pixels is only on the Units menu.
  Start(UniMeasure_ExprType);
  EXPECT_EQ(Type(u'p').token, pi_Token);
  Start(UniMeasure_ExprType, {2});
  EXPECT_EQ(Type(u'-').token, infixMinus_Token);
  // The same minus token is inserted with nothing before it as after the 2, so typing does not
  // distinguish negation from subtraction.
  Start(UniMeasure_ExprType);
  EXPECT_EQ(Type(u'-').token, infixMinus_Token);
  Type(u'q');
  // One beep for the x and one for the q; the count is not reset by Start.
  EXPECT_EQ(beeps, 2);
}

TEST_F(CalcTypeaheadTest, TabTakesTheExactNameAndAnotherCharacterStartsAfresh) {
  // The label makes "sin" both a complete name and a prefix of "sin2", so even the full word stays
  // ambiguous and has to wait.
  LabelledValue(u"sin2");
  Start(UniMeasure_ExprType);
  Type(u's');
  Type(u'i');
  Typed t = Type(u'n');
  EXPECT_EQ(t.handled, 1);
  EXPECT_EQ(Choices(), (std::vector<std::u16string>{u"sin", u"sin2"}));
  const MemRef display = CalcEdit_GetChoicesNode();
  ASSERT_NE(display, kNullMemRef);
  EXPECT_EQ(MFS_PlainText(display), "Type {sin tab \r\nsin2} to choose.");
  // The caller owns the node it receives and must dispose of it.
  MFS_DisposeSubexpression(display);
  t = Type(u'\t');
  EXPECT_EQ(t.inserted, 1);
  EXPECT_EQ(t.token, Sin);
  EXPECT_EQ(Edited(), (Tokens{Sin, Close}));

  Start(UniMeasure_ExprType);
  for (char16_t c : std::u16string(u"sin")) Type(c);
  // No name continues with "(", so the waiting exact name is inserted first and the character is
  // then handled by itself. That is why the reported token is the parenthesis, and why the result
  // has two closes, one for sin and one for the "(".
  t = Type(u'(');
  EXPECT_EQ(t.inserted, 1);
  EXPECT_EQ(t.token, leftParen_Token);
  EXPECT_EQ(Edited(), (Tokens{Sin, leftParen_Token, Close, Close}));
  EXPECT_EQ(beeps, 0);
}

TEST_F(CalcTypeaheadTest, TheChoicesShowAQuarterSecondAfterTheLastKey) {
  // Time moves only when the test advances it, so the delay does not depend on how fast the test
  // runs.
  FakeClock clock;
  Start(UniMeasure_ExprType);
  Type(u's');
  if (const MemRef shown = CalcEdit_GetPreviewNode()) MFS_DisposeSubexpression(shown);  // the dialog's rebuild
  EXPECT_EQ(CalcEdit_TimerTick(nullptr), 0);
  // Exactly 250 milliseconds is already enough; the tick before it, with no time passed, reported
  // nothing.
  clock.AdvanceMilliseconds(250);
  EXPECT_EQ(CalcEdit_TimerTick(nullptr), 1);
  const MemRef preview = CalcEdit_GetPreviewNode();
  ASSERT_NE(preview, kNullMemRef);
  // A match at position 0 means that the preview starts with the list of choices.
  EXPECT_EQ(MFS_PlainText(preview).rfind("Type {", 0), 0u);
  MFS_DisposeSubexpression(preview);
  CalcEdit_HandleSpecialKey(11, 0, nullptr);  // a special key ends it
  EXPECT_EQ(gCalcEditSession.typeaheadLength, 0);
}

// The two labels differ only in their last character, so every letter typed here stays ambiguous.
TEST_F(CalcTypeaheadTest, ATwentiethAmbiguousCharacterDropsTheTypeahead) {
  LabelledValue(u"abcdefghijklmnopqrstuvwxyz1");
  LabelledValue(u"abcdefghijklmnopqrstuvwxyz2");
  Start(UniMeasure_ExprType);
  const std::u16string typed = u"abcdefghijklmnopqrs";
  for (char16_t c : typed) EXPECT_EQ(Type(c).handled, 1);
  EXPECT_EQ(gCalcEditSession.typeaheadLength, 19);
  // The nineteen letters a to s are held. The t still fits both labels, yet it is refused and the
  // waiting letters are dropped with it, leaving no tokens.
  const Typed t = Type(u't');
  EXPECT_EQ(t.handled, 0);
  EXPECT_EQ(gCalcEditSession.typeaheadLength, 0);
  EXPECT_TRUE(Edited().empty());
}

TEST_F(CalcTypeaheadTest, MenusListTheirItemsInOrder) {
  // Values and functions share one parent list, so v is entry 0 and g is entry 1. Their tokens are
  // P(0) and F(1), although they appear in different menus.
  const GObj value = LabelledValue(u"v");
  const GObj f = Function({}, {X}, u"g");
  Web_AddCellToThread(&parents.parents, f);
  Start(YofX_FunctionExprType);
  EXPECT_EQ(MenuCommands(kCalcMenu_Values), (std::vector<uint16_t>{X, P(0), 0x8000, pi_Token, e_Token}));
  // Parent functions come before the built-in ones, which run from 0 up to and including
  // kCalcLastFunction.
  std::vector<uint16_t> functions{F(1)};
  for (int k = 0; k <= kCalcLastFunction; k++) functions.push_back(static_cast<uint16_t>(function_Token | k));
  EXPECT_EQ(MenuCommands(kCalcMenu_Functions), functions);
  EXPECT_EQ(MenuCommands(kCalcMenu_Units), (std::vector<uint16_t>{512, 513, 514, 256, 257}));
  std::vector<int32_t> checked;
  // 0x8000 also occurs in the values menu, so a command has a meaning only together with its menu.
  // The checks fall on 0x8011 and 0x8000, the function notation and the y of x type the session
  // started with.
  EXPECT_EQ(MenuCommands(kCalcMenu_Equation, &checked),
            (std::vector<uint16_t>{0x8010, 0x8011, 0x8000, 0x8001, 0x8002, 0x8003}));
  EXPECT_EQ(checked, (std::vector<int32_t>{0, 1, 1, 0, 0, 0}));
  // A calculation has no variable item.
  Start(UniMeasure_ExprType);
  EXPECT_EQ(MenuCommands(kCalcMenu_Values).front(), P(0));
  // The object behind a value item, none behind pi.
  EXPECT_EQ(CalcEdit_GetMenuItemGObj(ItemWith(kCalcMenu_Values, P(0))), value);
  EXPECT_EQ(CalcEdit_GetMenuItemGObj(ItemWith(kCalcMenu_Values, pi_Token)), kNullMemRef);
  EXPECT_EQ(CalcEdit_GetMenuItemGObj(ItemWith(kCalcMenu_Functions, F(1))), f);
  CalcEdit_DisposeCalculatorMenu();
}

TEST_F(CalcTypeaheadTest, MenuCommandsInsertOrChangeTheEquation) {
  Start(YofX_FunctionExprType, {X});
  MFS_Style style{};
  MFS_Style_SetAllAttributes(&style, 0);
  MFSDrawContext context = MFS_MakeDrawContext(nullptr, &style);
  const INT_Rect pane{0, 0, 200, 50};
  // Drawing creates a display node for the token, which the type change below has to discard.
  CalcEdit_DrawExpression(&context, &pane);
  ASSERT_NE(GMem_Ptr<CalcEditToken>(gCalcEditSession.tokens)[0].node, kNullMemRef);
  if (const MemRef shown = CalcEdit_GetPreviewNode()) MFS_DisposeSubexpression(shown);  // not stale

  EXPECT_EQ(CalcEdit_DoCalculatorMenuAction(ItemWith(kCalcMenu_Equation, 0x8011)), 1);  // already checked
  EXPECT_EQ(gCalcEditSession.enabling[kCalcEnable_PreviewStale], 0);
  // Changing the type makes the preview stale and drops the node of the X token, since the
  // variable is shown under another name in the new type.
  EXPECT_EQ(CalcEdit_DoCalculatorMenuAction(ItemWith(kCalcMenu_Equation, 0x8002)), 1);
  EXPECT_EQ(gCalcEditSession.exprType, RofT_FunctionExprType);
  EXPECT_EQ(gCalcEditSession.enabling[kCalcEnable_PreviewStale], 1);
  EXPECT_EQ(GMem_Ptr<CalcEditToken>(gCalcEditSession.tokens)[0].node, kNullMemRef);
  EXPECT_EQ(CalcEdit_DoCalculatorMenuAction(ItemWith(kCalcMenu_Equation, 0x8010)), 1);
  EXPECT_EQ(gCalcEditSession.useFunctionNotation, 0);

  EXPECT_EQ(CalcEdit_DoCalculatorMenuAction(ItemWith(kCalcMenu_Units, 513)), 0 + 1);
  EXPECT_EQ(Edited(), (Tokens{X, 513}));
  // Data that belongs to no item is refused with 0.
  EXPECT_EQ(CalcEdit_DoCalculatorMenuAction(-5), 0);
  CalcEdit_InsertToken(times_Token);
  // The new parameter's dialog is confirmed as it proposes, under the roles' locks that the
  // calculator command holds.
  ScriptedDialogs dialogs;
  dialogs.Answer(11, 6, [](ScriptedDialogCall&) { return 1; });
  Assert_Lock(kTempRole_Lock + 1, "test calculator");
  Assert_Lock(kTempRole_Lock + 3, "test calculator");
  // In the values menu this command makes a new parameter. It is the first parent in the list, so
  // P(0) is inserted at the caret.
  EXPECT_EQ(CalcEdit_DoCalculatorMenuAction(ItemWith(kCalcMenu_Values, 0x8000)), 1);
  EXPECT_EQ(Edited(), (Tokens{X, 513, times_Token, P(0)}));
  Role_UnmarkAll(kRole_PossibleParents);
  Role_UnmarkAll(kRole_Calculate);
  Assert_Unlock(kTempRole_Lock + 1);
  Assert_Unlock(kTempRole_Lock + 3);
  CalcEdit_DisposeCalculatorMenu();
}

}  // namespace
