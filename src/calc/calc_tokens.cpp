// Calculation tokens: the operator tables and the token queries that the compiler, the
// evaluators, the simplifier and the notation builder share.
//
// The tables are indexed by the operator member of a token's stack form; rows of the
// precedence table are the incoming operator, columns the one already stacked.
#include "calc/calc_tokens.h"

#include <cmath>
#include <cstdio>

#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_app.h"
#include "porvane/os/os_strings.h"
#include "porvane/text/number_text.h"

namespace {

// Rows: incoming + - * / ^ neg group end open close; columns: stacked + - * / ^ neg group end open.
constexpr int8_t kPrecedence[kCalcOperatorCount][kCalcOperatorCount - 1] = {
    {0, 0, -1, -1, -1, -1, 1, 1, 1},      // +
    {0, 0, -1, -1, -1, -1, 1, 1, 1},      // -
    {1, 1, 0, 0, -1, -1, 1, 1, 1},        // *
    {1, 1, 0, 0, -1, -1, 1, 1, 1},        // /
    {1, 1, 1, 1, 1, 1, 1, 1, 1},          // ^
    {1, 1, 1, 1, -1, 0, 1, 1, 1},         // neg
    {-1, -1, -1, -1, -1, -1, 0, -1, -1},  // group
    {-1, -1, -1, -1, -1, -1, 1, 0, -1},   // end
    {-1, -1, -1, -1, -1, -1, 1, 1, 0},    // open
    {-1, -1, -1, -1, -1, -1, 2, 1, 0},    // close
};

// Tests the family bits only, so 0x100A to 0x1FFF pass too; code that goes on to index an operator
// table must also check the member against kCalcOperatorCount.
bool IsOperatorFamily(CalcToken token) { return Calc_TokenFamily(token) == operator_Token; }

// String tables of the calculator's texts.
constexpr int32_t kCalculatorTable = 14;
// The member is the character index, so pi_Token (13) picks "π". The "." at index 10 only holds
// its place, because CalcExpr_TokenToText answers the decimal point before it reads this entry.
constexpr uint16_t kNumberCharsEntry = 26;    // "0123456789.()πe", by user-input member
// Index 5 repeats "-", so postfix negation reads as a minus sign.
constexpr uint16_t kOperatorCharsEntry = 27;  // "+-*/^-", by operator member
constexpr uint16_t kIndependentNameEntry = 32;
constexpr uint16_t kDependentNameEntry = 36;
constexpr int32_t kUnitsTable = 7;
// Each unit has its own entry, in the order of the unit offsets: distances use 10 to 12 and angles
// 13 to 15.
constexpr uint16_t kDistanceSuffixEntry = 10;  // " pixels", " cm", " in."
constexpr uint16_t kAngleSuffixEntry = 13;     // " radians", "°", "°"

// The character at the index of a string-table entry, or 0 when the entry is shorter.
char16_t EntryCharacter(int32_t table, uint16_t entry, int32_t index) {
  char16_t text[kCalcTokenTextCapacity];
  // The returned count is taken to include the terminator, hence the - 1; an index at or past the
  // end then gives 0, which AppendCharacter writes as no visible text.
  const int32_t length = OS_GetStringAsUTF16(table, entry, text, kCalcTokenTextCapacity) - 1;
  return index < length ? text[index] : 0;
}

// The text must already be terminated, since its end is found by scanning. A character that would
// leave no room for the terminator is dropped, so a text stops growing at 254 units.
void AppendCharacter(char16_t* text, char16_t c) {
  int32_t length = 0;
  while (text[length]) length++;
  if (length + 1 >= kCalcTokenTextCapacity) return;
  text[length] = c;
  text[length + 1] = 0;
}

}  // namespace

// Bit sums of the kCalcOpFlag values: 6 is two operands grouping left (+ - * /), 10 two operands
// grouping right (^), 9 one operand grouping right (negation), 5 one operand grouping left
// (grouping), 16 structural.
const int32_t kCalcOperatorFlags[kCalcOperatorCount] = {6, 6, 6, 6, 10, 9, 5, 16, 16, 16};

// Incoming + on stacked * reads row 0, column 2: -1, so * is output first. Incoming * on stacked +
// gives 1 and is stacked. A closing parenthesis gives -1 against every arithmetic operator and 0
// against the open one, which is where the pair meets. The bound on b is one smaller because the
// table has no column for a stacked close.
int32_t PRECEDENCE_LOOKUP(int32_t a, int32_t b) {
  Porvane_Assert(a >= 0 && a < kCalcOperatorCount, 2, "PRECEDENCE_LOOKUP(a, b) violates a's range");
  Porvane_Assert(b >= 0 && b < kCalcOperatorCount - 1, 2, "PRECEDENCE_LOOKUP(a, b) violates b's range");
  return kPrecedence[a][b];
}

CalcToken Calc_OperatorStackForm(CalcToken token) {
  // A function token carries its own opening parenthesis, so it has to stack like "(" for the
  // matching ")" to find it. Parent values (0x6000) lie below the comparison and pass through
  // unchanged.
  if (token == leftParen_Token || Calc_TokenFamily(token) == function_Token || token >= parentFunction_Token)
    return openParen_Token;
  if (token == rightParen_Token) return closeParen_Token;
  return token;
}

// The warning does not change the answer: negation still returns true through its family. The
// right parenthesis needs its own test because it is a user-input token, while "(" and functions
// answer false here even though their stack form is an operator.
int isOperator(CalcToken token) {
  if (token == postfixUnaryNegation_Token)
    Porvane_Assert(0, 0, "isOperator() doesn't know what to do with postfixUnaryNegation_Token - see code comment.");
  // Negation is an operator of the postfix form only; an infix that holds it still compiles,
  // as the operator it names, after the warning the compiler gives.
  return IsOperatorFamily(token) || token == rightParen_Token;
}

// Digits and the decimal point answer 0, as do unit suffixes and ")". In the infix 2π the token
// after the 2 answers 1.
int Calc_TokenBeginsImpliedFactor(CalcToken token) {
  switch (Calc_TokenFamily(token)) {
    case function_Token:
    case parentValue_Token:
    case parentFunction_Token:
      return 1;
    case userInput_Token:
      return token == pi_Token || token == e_Token || token == leftParen_Token || token == independent_Token;
    default:
      return 0;
  }
}

int NumOperandsForOperator(CalcToken token) {
  // Only the member is examined, so the caller must pass an operator-family token; cos (0x2001)
  // would be answered as if it were minus.
  const int32_t member = Calc_TokenMember(token);
  if (member <= 4) return 2;
  if (member <= 7) return 1;
  Porvane_Assert(0, 2, "NumOperandsForOperator() called on an illegal token.");
  return 0;
}

int NumOperandsForFunction(CalcToken) { return 1; }

namespace {

// The stack-form member of an operator, or fatal for a token that is none.
int32_t OperatorMember(CalcToken token) {
  // Converting first lets callers pass raw infix tokens: sin and "(" both give 8, ")" gives 9. A
  // digit or parent value has no operator form and stops at the assertion before it can index the
  // table.
  const CalcToken form = Calc_OperatorStackForm(token);
  Porvane_Assert(IsOperatorFamily(form) && Calc_TokenMember(form) < kCalcOperatorCount, 2,
                 "Calc_OperatorIsHigherPrecedence() passed a non-operator.");
  return Calc_TokenMember(form);
}

}  // namespace

int32_t Calc_CompareOperatorPrecedence(CalcToken a, CalcToken b) {
  // This must come before the zero tests, so that two absent operators compare equal. It also
  // answers 0 for ^ against ^, where the table holds 1; how equal operators group is told by
  // Calc_OperatorAssociativity instead.
  if (a == b) return 0;
  if (a == 0) return -1;
  if (b == 0) return 1;
  return PRECEDENCE_LOOKUP(OperatorMember(a), OperatorMember(b));
}

int Calc_OperatorIsHigherPrecedence(CalcToken a, CalcToken b) {
  if (a == b) return 0;
  if (a == 0) return 1;
  if (b == 0) return 0;
  // Equal rank counts as higher here: - arriving after + reads 0 from the table and answers 1. The
  // same token twice never gets this far and answers 0.
  return PRECEDENCE_LOOKUP(OperatorMember(a), OperatorMember(b)) != 1;
}

int32_t Calc_OperatorAssociativity(CalcToken token) {
  const CalcToken form = Calc_OperatorStackForm(token);
  // Unlike OperatorMember, a token that is no operator is an ordinary -1 here, not a fatal error.
  if (!IsOperatorFamily(form) || Calc_TokenMember(form) >= kCalcOperatorCount) return -1;
  const int32_t flags = kCalcOperatorFlags[Calc_TokenMember(form)];
  // Tested before the grouping bits, so negation answers 0 although its flags (9) include
  // GroupsRight. Structural forms, and so functions and parentheses, have neither operand bit and
  // fall to -1 below.
  if (flags & kCalcOpFlag_OneOperand) return 0;
  if (!(flags & kCalcOpFlag_TwoOperands)) return -1;
  if (flags & kCalcOpFlag_GroupsLeft) return 0;
  if (flags & kCalcOpFlag_GroupsRight) return 1;
  return -1;
}

int CalcExpr_NumIndependentVariables(int32_t exprType) {
  // Relies on the four function types being the consecutive numbers 0 to 3.
  if (exprType >= YofX_FunctionExprType && exprType <= TofR_FunctionExprType) return 1;
  Porvane_Assert(0, 2, "CalcExpr_NumIndependentVariables() called on a non-function.");
  return 0;
}

void CalcExpr_GetVariableNamesOfDefaultProjection(int32_t exprType, char16_t* independentOut,
                                                  char16_t* dependentOut) {
  Porvane_Assert(exprType != UniMeasure_ExprType, 2,
                 "CalcExpr_GetVariableNamesOfDefaultProjection() unhappy to find a UniMeasure_ExprType.");
  // A plain calculation is caught above with its own message; this stops every other type outside
  // 0 to 3, which would otherwise select an unrelated string entry.
  PORV_CHECK(exprType >= YofX_FunctionExprType && exprType <= TofR_FunctionExprType);
  const auto type = static_cast<uint16_t>(exprType);
  // The type is the offset into each run of names: type 2 reads entries 34 and 38.
  if (independentOut) OS_GetStringAsUTF16(kCalculatorTable, kIndependentNameEntry + type, independentOut, kCalcNameCapacity);
  if (dependentOut) OS_GetStringAsUTF16(kCalculatorTable, kDependentNameEntry + type, dependentOut, kCalcNameCapacity);
}

void CalcExpr_TokenToText(CalcToken token, char16_t* textOut, int appendParen, int* isConstantOut) {
  // Both outputs are set before any branch, so a token without a text leaves an empty string and a
  // 0 flag.
  textOut[0] = 0;
  *isConstantOut = 0;
  const int32_t member = Calc_TokenMember(token);
  switch (Calc_TokenFamily(token)) {
    case operator_Token:
      // Grouping, end and the two parenthesis stack forms (6 to 9) have no character and go on to
      // the warning.
      if (member <= 5) {
        AppendCharacter(textOut, EntryCharacter(kCalculatorTable, kOperatorCharsEntry, member));
        return;
      }
      break;
    case function_Token:
      // Names are entries 0 to 12 of the table, numbered by function member. The simplifier's
      // derivative_Token (13) is excluded and only warns.
      if (member <= kCalcLastFunction) {
        OS_GetStringAsUTF16(kCalculatorTable, static_cast<uint16_t>(member), textOut, kCalcTokenTextCapacity);
        if (appendParen) AppendCharacter(textOut, u'(');
        return;
      }
      break;
    case userInput_Token:
      Porvane_Assert(token != independent_Token, 2,
                     "CalcExpr_TokenToText() irately discovers an independent_token and resigns");
      // Must precede the range test below, which would also accept 10 and print the table's "."
      // instead of the user's separator. The step through unsigned char keeps a byte above 127
      // from being sign-extended into a wrong UTF-16 unit.
      if (token == decimalPoint_Token) {
        AppendCharacter(textOut, static_cast<char16_t>(static_cast<unsigned char>(gDecimalSeparator)));
        return;
      }
      if (token < independent_Token) {
        AppendCharacter(textOut, EntryCharacter(kCalculatorTable, kNumberCharsEntry, member));
        *isConstantOut = token == pi_Token || token == e_Token;
        return;
      }
      // The upper bound keeps the suffix entry in range: 258, directed degrees, reads entry 15,
      // and 259 falls through to the warning.
      if (token >= angleUnit_Token && token < angleUnit_Token + kCalcUnitCount) {
        OS_GetStringAsUTF16(kUnitsTable, static_cast<uint16_t>(kAngleSuffixEntry + token - angleUnit_Token), textOut,
                            kCalcTokenTextCapacity);
        return;
      }
      if (token >= distanceUnit_Token && token < distanceUnit_Token + kCalcUnitCount) {
        OS_GetStringAsUTF16(kUnitsTable, static_cast<uint16_t>(kDistanceSuffixEntry + token - distanceUnit_Token),
                            textOut, kCalcTokenTextCapacity);
        return;
      }
      break;
    default:
      break;
  }
  // Stored infix arrays can hold anything, so a token without a text is a warning only.
  Porvane_AssertFormatted(0, 1, token, "Token(%li) unrecognized by Calc_TokenToText().");
}

// "a+b" answers 1 at the plus. "(a+b)" answers 0, because its operator is nested and the depth
// returns to 0. "(a+b" ends at depth 1 and answers 1. An empty label answers 0.
int CalcExpr_VariableTokenLabelNeedsParentheses_UTIL(const char16_t* label, int32_t length) {
  static const char16_t kOperatorChars[] = u"+-^*/ ";
  int32_t depth = 0;
  bool nestedOperator = false;
  for (int32_t i = 0; i < length; i++) {
    const char16_t c = label[i];
    if (c == u'(') {
      depth++;
    } else if (c == u')') {
      // An unmatched ")" takes the depth below 0; a later operator then counts as nested, and the
      // final test answers 1 unless the depth comes back to 0.
      depth--;
    } else {
      for (const char16_t* op = kOperatorChars; *op; op++) {
        if (c != *op) continue;
        if (depth == 0) return 1;
        nestedOperator = true;
      }
    }
  }
  return nestedOperator && depth != 0;
}

void CalcExpr_FormatTokenForReport(CalcToken token, char* textOut, size_t capacity, const double* floatConsts,
                                   int32_t numVariables) {
  static const char* const kOperatorTexts[] = {"+", "-", "*", "/", "^", "neg", "group"};
  static const char* const kFunctionTexts[] = {"sin()", "cos()", "tan()", "asin()", "acos()", "atan()", "abs()",
                                               "sqrt()", "ln()", "log()", "sgn()", "round()", "trunc()", "d/dx"};
  const int32_t member = Calc_TokenMember(token);
  switch (Calc_TokenFamily(token)) {
    case userInput_Token:
      std::snprintf(textOut, capacity, "???");
      return;
    case operator_Token:
      if (member < 7) {
        std::snprintf(textOut, capacity, "%s", kOperatorTexts[member]);
      } else {
        Porvane_AssertFormatted(0, 1, member, "Printf_ExprPostfix(%li) called on unrecognized operator token.");
        std::snprintf(textOut, capacity, "??");
      }
      return;
    case function_Token:
      // Reaches one past kCalcLastFunction, so that the simplifier's derivative prints as d/dx.
      if (member <= 13)
        std::snprintf(textOut, capacity, "%s", kFunctionTexts[member]);
      else
        std::snprintf(textOut, capacity, "UnknownF#%i()", static_cast<int>(member));
      return;
    case floatConst_Token:
    case angleConst_Token:
    case distanceConst_Token: {
      // Variables occupy the lowest constant slots, as in evaluateUtil, where member 0 reads
      // variables[0]. Testing them first lets a variable print even without a constant table.
      if (member < numVariables) {
        std::snprintf(textOut, capacity, "%c", static_cast<char>('X' + member));
        return;
      }
      if (!floatConsts) {
        std::snprintf(textOut, capacity, "???");
        return;
      }
      // The member is not checked against a count, so floatConsts must cover every constant the
      // token can name. Angle and distance constants print as stored, with no unit conversion.
      const double value = floatConsts[member];
      // Only the exact stored constants print by name. The test for large values comes before the
      // whole-number test so that the cast to int stays in range: 250000 prints in exponent form,
      // 42 as "42", and 2.5 with %f.
      if (value == kCalcPi)
        std::snprintf(textOut, capacity, "pi");
      else if (value == kCalcE)
        std::snprintf(textOut, capacity, "e");
      else if (value > 100000 || value < -100000)
        FormatUserReal_UTIL(textOut, capacity, "%10.1e", value);
      else if (value == std::floor(value))
        std::snprintf(textOut, capacity, "%i", static_cast<int>(value));
      else
        FormatUserReal_UTIL(textOut, capacity, "%f", value);
      return;
    }
    case parentValue_Token:
      std::snprintf(textOut, capacity, "UserM%i", static_cast<int>(member));
      return;
    case parentFunction_Token:
      std::snprintf(textOut, capacity, "UserF#%i()", static_cast<int>(member));
      return;
    case recurrentSubexpression_Token:
      std::snprintf(textOut, capacity, "external%i", static_cast<int>(member));
      return;
    default:
      Porvane_AssertFormatted(0, 1, token, "Printf_ExprInfix(%li) called on an unrecognized token family.");
      std::snprintf(textOut, capacity, "???");
      return;
  }
}
