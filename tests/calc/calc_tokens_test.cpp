/*
 * Fixes the numeric values of calculation tokens and checks the small functions that classify,
 * rank and print them. The first tests call these functions directly with tokens and tables of
 * expected answers. Tests that read assertion reports run on CoreTest and collect the reports
 * after the calls. Arguments outside a function's domain are run as death tests, where a child
 * process must exit with code 1.
 */
#include "calc/calc_tokens.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "porvane/os/os_app.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

// Compares bits because a tolerance would hide the difference that matters. The stored pi ends in
// 2D28 where the nearest double ends in 2D18, which is 16 units in the last place or about 7e-15.
TEST(CalcTokens, PiAndEKeepTheirStoredBitPatterns) {
  EXPECT_EQ(std::bit_cast<uint64_t>(kCalcPi), 0x400921FB54442D28u);
  EXPECT_EQ(std::bit_cast<uint64_t>(kCalcE), 0x4005BF0A8B1457E5u);
  EXPECT_NE(kCalcPi, 3.14159265358979323846);  // deliberately not the nearest double
  EXPECT_NE(kCalcE, 2.71828182845904523536);
}

// The upper hexadecimal digit gives the family and the low bits the member. Pinning trunc at
// 0x200C and the derivative at 0x200D means that a function inserted before them would be noticed
// here, as would a reordered operator.
TEST(CalcTokens, StoredTokenValuesNeverChange) {
  const std::pair<CalcToken, CalcToken> cases[] = {
      {decimalPoint_Token, 10},       {leftParen_Token, 11},        {rightParen_Token, 12},
      {pi_Token, 13},                 {e_Token, 14},                {independent_Token, 15},
      {angleUnit_Token, 256},         {distanceUnit_Token, 512},    {plus_Token, 0x1000},
      {infixMinus_Token, 0x1001},     {times_Token, 0x1002},        {divide_Token, 0x1003},
      {power_Token, 0x1004},          {postfixUnaryNegation_Token, 0x1005}, {grouping_Token, 0x1006},
      {function_Token + kCalcFunc_Trunc, 0x200C}, {derivative_Token, 0x200D}, {parentValue_Token, 0x6000},
      {parentFunction_Token, 0x7000}, {recurrentSubexpression_Token, 0x8000},
  };
  for (const auto& [token, stored] : cases) EXPECT_EQ(token, stored);
}

// Function tokens contain their opening parenthesis, so on the operator stack they take the same
// form as "(" and one kind of ")" closes them all. Tokens that are neither kind of parenthesis,
// such as times or a parent value, keep their own value.
TEST(CalcTokens, StackFormsAndOperatorQueries) {
  EXPECT_EQ(Calc_OperatorStackForm(leftParen_Token), openParen_Token);
  EXPECT_EQ(Calc_OperatorStackForm(function_Token + kCalcFunc_Sqrt), openParen_Token);
  EXPECT_EQ(Calc_OperatorStackForm(parentFunction_Token | 7), openParen_Token);
  EXPECT_EQ(Calc_OperatorStackForm(0x9000), openParen_Token);
  EXPECT_EQ(Calc_OperatorStackForm(rightParen_Token), closeParen_Token);
  EXPECT_EQ(Calc_OperatorStackForm(times_Token), times_Token);
  EXPECT_EQ(Calc_OperatorStackForm(parentValue_Token | 2), parentValue_Token | 2);

  EXPECT_TRUE(isOperator(plus_Token));
  // The two parentheses differ: the right one counts as an operator, the left one does not.
  EXPECT_TRUE(isOperator(rightParen_Token));
  EXPECT_FALSE(isOperator(leftParen_Token));
  EXPECT_FALSE(isOperator(function_Token));

  // These tokens may follow an operand with the multiplication left out, as in "2 x" or "2 sin(".
  for (CalcToken t : {pi_Token, e_Token, leftParen_Token, independent_Token, CalcToken(function_Token + 4),
                      CalcToken(parentValue_Token | 3), CalcToken(parentFunction_Token)})
    EXPECT_TRUE(Calc_TokenBeginsImpliedFactor(t)) << t;
  // A digit or a point after a digit continues the number, so "1 2" must stay twelve and not
  // become a product. A right parenthesis, an operator or a unit cannot start a factor either.
  for (CalcToken t : {CalcToken(2), decimalPoint_Token, rightParen_Token, times_Token, CalcToken(angleUnit_Token + 1)})
    EXPECT_FALSE(Calc_TokenBeginsImpliedFactor(t)) << t;

  EXPECT_EQ(NumOperandsForOperator(power_Token), 2);
  EXPECT_EQ(NumOperandsForOperator(postfixUnaryNegation_Token), 1);
  // The end marker counts as taking one operand, like negation and the functions.
  EXPECT_EQ(NumOperandsForOperator(end_Token), 1);
  EXPECT_EQ(NumOperandsForFunction(function_Token + kCalcFunc_Ln), 1);
}

// The comparison gives 1 when the first operator binds tighter, -1 when the second does and 0 for
// the same token.
TEST(CalcTokens, PrecedenceComparisonsAndAssociativity) {
  EXPECT_EQ(Calc_CompareOperatorPrecedence(times_Token, plus_Token), 1);
  EXPECT_EQ(Calc_CompareOperatorPrecedence(plus_Token, times_Token), -1);
  EXPECT_EQ(Calc_CompareOperatorPrecedence(power_Token, power_Token), 0);  // by identity
  // Power is member 4 of the operators. The table itself answers 1 for this pair, so the 0 just
  // above does not come from the table.
  EXPECT_EQ(PRECEDENCE_LOOKUP(4, 4), 1);  // a stacked "^" waits for an incoming one
  // Token 0 is accepted as "no operator" and ranks below a real one on either side.
  EXPECT_EQ(Calc_CompareOperatorPrecedence(0, plus_Token), -1);
  EXPECT_EQ(Calc_CompareOperatorPrecedence(plus_Token, 0), 1);
  // The question is asked about the second argument: plus then times is true because times is the
  // higher. Equal operators give false.
  EXPECT_TRUE(Calc_OperatorIsHigherPrecedence(plus_Token, times_Token));
  EXPECT_FALSE(Calc_OperatorIsHigherPrecedence(times_Token, plus_Token));
  EXPECT_FALSE(Calc_OperatorIsHigherPrecedence(power_Token, power_Token));
  EXPECT_TRUE(Calc_OperatorIsHigherPrecedence(0, power_Token));

  // 0 means grouping from the left and 1 from the right, so 2 ^ 3 ^ 2 reads as 2 ^ (3 ^ 2). Tokens
  // for which the question has no meaning give -1.
  EXPECT_EQ(Calc_OperatorAssociativity(plus_Token), 0);
  EXPECT_EQ(Calc_OperatorAssociativity(divide_Token), 0);
  EXPECT_EQ(Calc_OperatorAssociativity(power_Token), 1);
  EXPECT_EQ(Calc_OperatorAssociativity(postfixUnaryNegation_Token), 0);
  EXPECT_EQ(Calc_OperatorAssociativity(end_Token), -1);
  EXPECT_EQ(Calc_OperatorAssociativity(function_Token), -1);
}

// EXPECT_EXIT runs the call in a child process, so the exit does not end the test program. The
// digit 3 is refused as an operator although 0 is allowed.
TEST(CalcTokens, PrecedenceOutOfRangeAndNonOperatorsAreFatal) {
  EXPECT_EXIT(PRECEDENCE_LOOKUP(10, 0), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(PRECEDENCE_LOOKUP(0, 9), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(Calc_CompareOperatorPrecedence(3, plus_Token), ::testing::ExitedWithCode(1), "");
}

// An operator or a space counts only outside parentheses: "f(a+b)" needs none, while "g(x)^2" does
// because the power comes after the closing one. A label whose parenthesis is never closed,
// "(a+b", also gets them.
TEST(CalcTokens, LabelsNeedParenthesesAroundOperatorsAtTheTopLevel) {
  const std::pair<std::u16string, int> cases[] = {
      {u"m AB", 1}, {u"f(a+b)", 0}, {u"(a+b", 1}, {u"AB", 0}, {u"a-b", 1}, {u"g(x)^2", 1}, {u"", 0},
  };
  for (const auto& [label, expected] : cases)
    EXPECT_EQ(CalcExpr_VariableTokenLabelNeedsParentheses_UTIL(label.data(), static_cast<int32_t>(label.size())),
              expected);
}

TEST(CalcTokens, NumberOfIndependentVariables) {
  // Relies on the four function types being consecutive numbers, from YofX to TofR.
  for (int32_t type = YofX_FunctionExprType; type <= TofR_FunctionExprType; type++)
    EXPECT_EQ(CalcExpr_NumIndependentVariables(type), 1);
  EXPECT_EXIT(CalcExpr_NumIndependentVariables(UniMeasure_ExprType), ::testing::ExitedWithCode(1), "");
}

TEST(CalcTokens, ReportTextOfPostfixTokens) {
  // The low bits of a constant token index this array. With the last argument 1, index 0 is the
  // variable and prints as "X" instead of 0.
  const double consts[] = {0, kCalcPi, kCalcE, 250000, 42, 0.5};
  // The form of a constant depends on its value: 42 prints as a whole number, 0.5 with six
  // decimals, and 250000 with an exponent, padded to ten characters. Pi and e are recognized in an
  // angle constant as well as in a plain one. A function number without a name, such as 20, still
  // prints with its number.
  const std::pair<CalcToken, const char*> cases[] = {
      {plus_Token, "+"},           {postfixUnaryNegation_Token, "neg"}, {grouping_Token, "group"},
      {CalcToken(function_Token + kCalcFunc_Arcsin), "asin()"},          {derivative_Token, "d/dx"},
      {CalcToken(function_Token + 20), "UnknownF#20()"},                 {CalcToken(parentValue_Token | 3), "UserM3"},
      {CalcToken(parentFunction_Token | 1), "UserF#1()"},                {CalcToken(0x8005), "external5"},
      {floatConst_Token, "X"},     {CalcToken(floatConst_Token | 1), "pi"}, {CalcToken(angleConst_Token | 2), "e"},
      {CalcToken(floatConst_Token | 3), "   2.5e+05"}, {CalcToken(distanceConst_Token | 4), "42"},
      {CalcToken(floatConst_Token | 5), "0.500000"},   {CalcToken(7), "???"},
  };
  for (const auto& [token, expected] : cases) {
    char text[64];
    CalcExpr_FormatTokenForReport(token, text, sizeof text, consts, 1);
    EXPECT_STREQ(text, expected) << token;
  }
}

class CalcTokensReportTest : public CoreTest {};

// The first message gives the member number, 7 for end_Token, and the second the whole token in
// decimal, 0xA000 being 40960. A null constants array is accepted here because neither token
// refers to a constant.
TEST_F(CalcTokensReportTest, UnrecognizedTokensWarnInReports) {
  char text[64];
  CalcExpr_FormatTokenForReport(end_Token, text, sizeof text, nullptr, 0);
  EXPECT_STREQ(text, "??");
  CalcExpr_FormatTokenForReport(0xA000, text, sizeof text, nullptr, 0);
  EXPECT_STREQ(text, "???");
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].message, "Printf_ExprPostfix(7) called on unrecognized operator token.");
  EXPECT_EQ(reports[1].message, "Printf_ExprInfix(40960) called on an unrecognized token family.");
}

}  // namespace

namespace {

class CalcTokenTextTest : public CoreTest {};

TEST_F(CalcTokenTextTest, TextsOfInfixTokens) {
  struct Case {
    CalcToken token;
    int appendParen;
    std::u16string text;
    int isConstant;
  };
  // The expected point follows the separator in force at run time. Going through unsigned char
  // keeps a byte above 127 from being sign-extended: 0xB7 widens to 0x00B7, not 0xFFB7.
  const std::u16string point(1, static_cast<char16_t>(static_cast<unsigned char>(gDecimalSeparator)));
  // The append flag matters for function names alone: plus with the flag set is still "+", while
  // sin gains its parenthesis. Pi and e are the two tokens here that report themselves as
  // constants.
  const Case cases[] = {
      {7, 0, u"7", 0},
      {decimalPoint_Token, 0, point, 0},
      {leftParen_Token, 0, u"(", 0},
      {rightParen_Token, 0, u")", 0},
      {pi_Token, 0, u"π", 1},
      {e_Token, 0, u"e", 1},
      {plus_Token, 1, u"+", 0},
      {infixMinus_Token, 0, u"-", 0},
      {times_Token, 0, u"*", 0},
      {power_Token, 0, u"^", 0},
      {postfixUnaryNegation_Token, 0, u"-", 0},
      {CalcToken(function_Token + kCalcFunc_Sin), 1, u"sin(", 0},
      {CalcToken(function_Token + kCalcFunc_Arccos), 0, u"Arccos", 0},
      {CalcToken(angleUnit_Token + 0), 0, u" radians", 0},
      {CalcToken(angleUnit_Token + 1), 0, u"°", 0},
      {CalcToken(angleUnit_Token + 2), 0, u"°", 0},  // only the token tells directed degrees apart
      {CalcToken(distanceUnit_Token + 0), 0, u" pixels", 0},
      {CalcToken(distanceUnit_Token + 1), 0, u" cm", 0},
      {CalcToken(distanceUnit_Token + 2), 0, u" in.", 0},
  };
  for (const Case& c : cases) {
    char16_t text[kCalcTokenTextCapacity];
    // Starts at -1, a value no case expects, so a call that left it unset would fail.
    int isConstant = -1;
    CalcExpr_TokenToText(c.token, text, c.appendParen, &isConstant);
    EXPECT_EQ(std::u16string(text), c.text) << c.token;
    EXPECT_EQ(isConstant, c.isConstant) << c.token;
  }
}

// The buffer starts with "junk" to show that the call empties it when it has no text to give.
// Taking the reports inside the loop clears them, so each token must produce exactly one. 300 lies
// in the angle unit range, at 44, but names no unit.
TEST_F(CalcTokenTextTest, TokensWithoutTextWarn) {
  for (CalcToken token : {grouping_Token, CalcToken(function_Token + 13), CalcToken(parentValue_Token | 1),
                          CalcToken(300)}) {
    char16_t text[kCalcTokenTextCapacity] = u"junk";
    int isConstant = -1;
    CalcExpr_TokenToText(token, text, 0, &isConstant);
    EXPECT_EQ(text[0], 0) << token;
    EXPECT_EQ(isConstant, 0);
    const auto reports = TestReports_TakeAssertions();
    ASSERT_EQ(reports.size(), 1u) << token;
    EXPECT_EQ(reports[0].message, "Token(" + std::to_string(token) + ") unrecognized by Calc_TokenToText().");
  }
  char16_t text[kCalcTokenTextCapacity];
  int isConstant = 0;
  // The variable's token is treated more strictly than the others: it ends the program instead of
  // leaving a warning.
  EXPECT_EXIT(CalcExpr_TokenToText(independent_Token, text, 0, &isConstant), ::testing::ExitedWithCode(1), "");
}

TEST_F(CalcTokenTextTest, VariableNamesOfTheDefaultProjections) {
  // Indexed by the expression type itself, so the types must run from 0 to 3 in this order. The
  // first name is the independent variable, as x is for y = f(x).
  const std::pair<std::u16string, std::u16string> names[] = {{u"x", u"y"}, {u"y", u"x"}, {u"θ", u"r"}, {u"r", u"θ"}};
  for (int32_t type = YofX_FunctionExprType; type <= TofR_FunctionExprType; type++) {
    char16_t independent[kCalcNameCapacity];
    char16_t dependent[kCalcNameCapacity];
    CalcExpr_GetVariableNamesOfDefaultProjection(type, independent, dependent);
    EXPECT_EQ(std::u16string(independent), names[type].first);
    EXPECT_EQ(std::u16string(dependent), names[type].second);
  }
  char16_t only[kCalcNameCapacity];
  // Either name may be left out by passing null, shown here for the independent one.
  CalcExpr_GetVariableNamesOfDefaultProjection(RofT_FunctionExprType, nullptr, only);
  EXPECT_EQ(std::u16string(only), u"r");
  EXPECT_EXIT(CalcExpr_GetVariableNamesOfDefaultProjection(UniMeasure_ExprType, only, nullptr),
              ::testing::ExitedWithCode(1), "");
}

}  // namespace
