// The vocabulary of calculations: 16-bit tokens shared by the infix form that users type and
// documents store and the postfix form that the evaluator reads, with the operator tables
// and the small queries on tokens and expression types.
//
// Token values are stored in documents: none of the numbers below may ever change.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "porvane/memory/gmem.h"

using CalcToken = uint16_t;

// Families: the top 4 bits of a token. The member is the low 12 bits.
constexpr CalcToken kCalcFamilyMask = 0xF000;
constexpr CalcToken kCalcMemberMask = 0x0FFF;
constexpr CalcToken userInput_Token = 0x0000;             // infix only
constexpr CalcToken operator_Token = 0x1000;              // both forms
constexpr CalcToken function_Token = 0x2000;              // both forms
constexpr CalcToken floatConst_Token = 0x3000;            // postfix only: index into floatConsts
constexpr CalcToken angleConst_Token = 0x4000;            // postfix only: radians, read in the angle unit
constexpr CalcToken distanceConst_Token = 0x5000;         // postfix only: pixels, read in the distance unit
constexpr CalcToken parentValue_Token = 0x6000;           // the value of parent n
constexpr CalcToken parentFunction_Token = 0x7000;        // parent n, a function, applied to one operand
constexpr CalcToken recurrentSubexpression_Token = 0x8000;  // bulk-evaluator programs only

constexpr CalcToken Calc_TokenFamily(CalcToken token) { return token & kCalcFamilyMask; }
constexpr int32_t Calc_TokenMember(CalcToken token) { return token & kCalcMemberMask; }

// User-input members (infix only). 0 to 9 are the digits.
constexpr CalcToken decimalPoint_Token = 10;
constexpr CalcToken leftParen_Token = 11;
constexpr CalcToken rightParen_Token = 12;  // closes "(", a function or a parent function
constexpr CalcToken pi_Token = 13;
constexpr CalcToken e_Token = 14;
constexpr CalcToken independent_Token = 15;
constexpr CalcToken angleUnit_Token = 256;     // + 0 radians, 1 degrees, 2 directed degrees
constexpr CalcToken distanceUnit_Token = 512;  // + 0 pixels, 1 centimetres, 2 inches
constexpr int32_t kCalcUnitCount = 3;

// Operator members.
constexpr CalcToken plus_Token = 0x1000;
constexpr CalcToken infixMinus_Token = 0x1001;  // infix: minus or negation; postfix: minus
constexpr CalcToken times_Token = 0x1002;
constexpr CalcToken divide_Token = 0x1003;
constexpr CalcToken power_Token = 0x1004;
constexpr CalcToken postfixUnaryNegation_Token = 0x1005;  // postfix only
constexpr CalcToken grouping_Token = 0x1006;    // postfix only: the operand was in parentheses
constexpr CalcToken end_Token = 0x1007;         // the compiler's end of input and stack bottom
constexpr CalcToken openParen_Token = 0x1008;   // the compiler's stack form of "(" and functions
constexpr CalcToken closeParen_Token = 0x1009;  // the compiler's stack form of ")"
constexpr int32_t kCalcOperatorCount = 10;

constexpr int32_t kCalcTokenTextCapacity = 255;
constexpr int32_t kCalcNameCapacity = 256;

// Built-in functions (function_Token + member). In infix a function token stands for its
// name and opening parenthesis; in postfix it follows its argument.
enum CalcFunction : int32_t {
  kCalcFunc_Sin = 0,
  kCalcFunc_Cos,
  kCalcFunc_Tan,
  kCalcFunc_Arcsin,
  kCalcFunc_Arccos,
  kCalcFunc_Arctan,
  kCalcFunc_Abs,
  kCalcFunc_Sqrt,
  kCalcFunc_Ln,
  kCalcFunc_Log,
  kCalcFunc_Sgn,
  kCalcFunc_Round,
  kCalcFunc_Trunc,
};
constexpr int32_t kCalcLastFunction = kCalcFunc_Trunc;
constexpr CalcToken derivative_Token = 0x200D;  // only inside the simplifier, never evaluated

// The stored values of pi and e: 3.1415926535898 and 2.7182818284591, deliberately not the
// doubles nearest to either, because documents and results depend on these bits.
constexpr double kCalcPi = std::bit_cast<double>(uint64_t{0x400921FB54442D28});
constexpr double kCalcE = std::bit_cast<double>(uint64_t{0x4005BF0A8B1457E5});
static_assert(kCalcPi == 3.1415926535898 && kCalcE == 2.7182818284591);

// Expression types.
constexpr int32_t YofX_FunctionExprType = 0;
constexpr int32_t XofY_FunctionExprType = 1;
constexpr int32_t RofT_FunctionExprType = 2;
constexpr int32_t TofR_FunctionExprType = 3;
constexpr int32_t UniMeasure_ExprType = 4;  // a plain calculation

// The infix record of an expression; the owner owns the token handle.
struct CalcInfixExpr {
  int32_t exprType;        // 0-3 a function form, 4 a plain calculation
  int32_t numInfixTokens;
  MemRef infixTokens;      // numInfixTokens CalcTokens
};

// Operator flags by stack-form member.
constexpr int32_t kCalcOpFlag_OneOperand = 0x01;
constexpr int32_t kCalcOpFlag_TwoOperands = 0x02;
constexpr int32_t kCalcOpFlag_GroupsLeft = 0x04;
constexpr int32_t kCalcOpFlag_GroupsRight = 0x08;
constexpr int32_t kCalcOpFlag_Structural = 0x10;
extern const int32_t kCalcOperatorFlags[kCalcOperatorCount];

// The precedence of the incoming operator a (stack-form member 0-9) against the stacked b
// (0-8): -1 output the stacked one first, 0 equal rank, 1 stack the incoming one, 2 never
// meet. A member out of range is fatal.
int32_t PRECEDENCE_LOOKUP(int32_t a, int32_t b);

// "(", every function and every token of 0x7000 and above become openParen_Token, ")"
// becomes closeParen_Token; any other token is returned as it is.
CalcToken Calc_OperatorStackForm(CalcToken token);
// True for the whole operator family and for ")".
int isOperator(CalcToken token);
// True for the tokens that may follow a number as an implied factor: pi, e, "(", the
// independent variable, functions, parent values and parent functions.
int Calc_TokenBeginsImpliedFactor(CalcToken token);
// 2 for the binary operators, 1 for negation, grouping and end; fatal for the rest.
int NumOperandsForOperator(CalcToken token);
// 1 for every built-in function.
int NumOperandsForFunction(CalcToken token);
// -1, 0 or 1: 0 when a = b; -1 when a is 0 (no operator); 1 when b is 0; else the
// precedence of the two stack forms. Non-operators are fatal.
int32_t Calc_CompareOperatorPrecedence(CalcToken a, CalcToken b);
// Whether a, arriving after b, would not be stacked above it; 1 when a is 0, 0 when b is 0
// or a = b.
int Calc_OperatorIsHigherPrecedence(CalcToken a, CalcToken b);
// 0 left-grouping (and one-operand operators), 1 right-grouping, -1 neither.
int32_t Calc_OperatorAssociativity(CalcToken token);

// 1 for the function types 0-3; fatal (0) for any other.
int CalcExpr_NumIndependentVariables(int32_t exprType);
// Fills each non-null buffer of kCalcNameCapacity units with the name of the independent or
// dependent variable of a function type's default projection; fatal for a calculation.
void CalcExpr_GetVariableNamesOfDefaultProjection(int32_t exprType, char16_t* independentOut,
                                                  char16_t* dependentOut);
// The UTF-16 text of an infix token (a buffer of kCalcTokenTextCapacity units): operators,
// function names (with "(" when appendParen is set), digits, the user's decimal separator,
// parentheses, pi and e (then *isConstantOut is 1, else 0) and the unit suffixes. The
// independent variable is fatal (its name depends on the expression type); a token that has
// no text warns and gives the empty text.
void CalcExpr_TokenToText(CalcToken token, char16_t* textOut, int appendParen, int* isConstantOut);
// Whether a parent's label written into an expression's text needs parentheses: an
// operator character or space outside parentheses, or one inside parentheses left open.
int CalcExpr_VariableTokenLabelNeedsParentheses_UTIL(const char16_t* label, int32_t length);
// Debug text of a postfix token for reports, at most capacity bytes with the terminator.
// Constants below numVariables print as the variable letters X, Y, ...
void CalcExpr_FormatTokenForReport(CalcToken token, char* textOut, size_t capacity, const double* floatConsts,
                                   int32_t numVariables);
