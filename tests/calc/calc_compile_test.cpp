/*
 * Drives the infix-to-postfix compiler with expressions spelled as words and compares what comes
 * back: postfix text, error code and position, constant table and parent list. A full compile
 * fills an expression and may hand over a new parent list, while a call with null outputs is a
 * syntax check alone. A successful full compile can also renumber the parents in the infix it was
 * given, so the table-driven tests build a fresh infix for each run. Later tests feed in corrupt
 * tokens, a held debug lock and failing allocations, then look at the warnings, block counts and
 * untouched inputs.
 */
#include "calc/calc_compile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "books/prefs.h"
#include "calc_fixture.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/web.h"
#include "support/test_reports.h"

namespace {

using CalcCompileTest = CalcTest;

// The expected strings pin down precedence and grouping. A power binds tighter than a leading
// minus, so "- x ^ 2" negates the square, while "- 2 * 3" negates the 2 before multiplying. Powers
// group from the right, so "2 ^ 3 ^ 2" leaves both operators to the end; minus and divide group
// from the left. Parentheses leave a group mark, one even for a doubled pair, but those of a
// function call leave none.
TEST_F(CalcCompileTest, PostfixForms) {
  struct Case {
    const char* infix;
    int32_t type;
    const char* postfix;
  };
  const int32_t F = YofX_FunctionExprType, C = UniMeasure_ExprType;
  const Case cases[] = {
      {"1 + 2 * 3", C, "1 2 3 * +"},
      {"- x ^ 2", F, "x 2 ^ neg"},
      {"x ^ - 2", F, "x 2 neg ^"},
      {"- 2 * 3", C, "2 neg 3 *"},
      {"( m0 + m1 ) * m2", C, "m0 m1 + group m2 *"},
      {"( ( m0 ) )", C, "m0 group"},
      {"sin( x )", F, "x sin"},
      {"f0( x + 1 )", F, "x 1 + f0"},
      {"2 ^ 3 ^ 2", C, "2 3 2 ^ ^"},
      {"8 - 3 - 2", C, "8 3 - 2 -"},
      {"8 / 4 / 2", C, "8 4 / 2 /"},
      {"- - 3", C, "3 neg neg"},
      {"1 . 5 + . 25 + 7 .", C, "1.5 0.25 + 7 +"},
      {"2 pi + e", C, "2 pi * e +"},
      {"90 deg + 2 px", C, "1.5707963267949rad 2px +"},
  };
  for (const Case& c : cases) {
    // Three parents give m0, m1, m2 and f0 an entry to refer to; rows that use fewer compile just
    // the same.
    const WebThread parents = Thread({objects_->AddValue(1), objects_->AddValue(2), objects_->AddValue(3)});
    std::vector<MemRef> used;
    const CompiledExpr expr = CompileOK(c.infix, c.type, parents, &used);
    // The flag is true for function rows, where entry 0 of the constant table is the variable and
    // not a constant.
    EXPECT_EQ(CalcPostfixText(expr, c.type != C), c.postfix) << c.infix;
  }
}

// Positions count tokens, not characters, and "sin(" is a single token. An error at a token gives
// its index: in "2 )" the stray parenthesis is 1. An error found only when the input runs out
// gives the token count: "( 2 + 3" has four tokens and reports 4.
TEST_F(CalcCompileTest, ErrorCodesAndPositions) {
  struct Case {
    const char* infix;
    int32_t code;
    int32_t position;
  };
  // The two strings sit on either side of the nesting limit: 24 open parentheses are refused, 23
  // properly closed ones compile. They are named variables because the table keeps only their
  // c_str() pointers, which must stay valid through the loop.
  std::string deep24, deep23;
  for (int i = 0; i < 24; i++) deep24 += "( ";
  for (int i = 0; i < 23; i++) deep23 += "( ";
  deep23 += "1";
  for (int i = 0; i < 23; i++) deep23 += " )";
  const Case cases[] = {
      {"", kCalcCompile_Empty, 0},
      {"(", kCalcCompile_Unclosed, 1},
      {")", kCalcCompile_Unexpected, 0},
      {"2 +", kCalcCompile_MissingOperand, 2},
      {"2 )", kCalcCompile_UnmatchedClose, 1},
      {"sin(", kCalcCompile_Unclosed, 1},
      {"sin( )", kCalcCompile_Unexpected, 1},
      {"( 2 + 3", kCalcCompile_Unclosed, 4},
      {"1 . 2 . 3", kCalcCompile_Unexpected, 3},
      {"2 + .", kCalcCompile_MissingOperand, 3},
      {". + 2", kCalcCompile_Unexpected, 1},
      {"cm", kCalcCompile_Unexpected, 0},
      {"2 cm deg", kCalcCompile_Unexpected, 2},
      {"2 * * 3", kCalcCompile_Unexpected, 2},
      {"m0 m1", kCalcCompile_Unexpected, 1},
      {deep24.c_str(), kCalcCompile_TooDeep, 24},
      {deep23.c_str(), kCalcCompile_OK, 0},
  };
  for (const Case& c : cases) {
    // Both ways of calling must agree on code and position. The check has no parents at all, yet
    // "m0 m1" is refused at token 1 and not at 0, so a parent index is not held against the list
    // when nothing is to be produced.
    for (bool full : {false, true}) {
      CalcInfixExpr infix = Infix(c.infix);
      // Starts at -1 so that the 0 expected after a success shows that the compiler wrote the
      // position.
      int32_t pos = -1;
      int32_t code;
      if (full) {
        CompiledExpr expr{};
        code = Compile(infix, Thread({objects_->AddValue(1), objects_->AddValue(2)}), &expr, nullptr, &pos);
      } else {
        code = CalcExpr_CompileInfixTokens(&infix, kEmptyThread, kNullMemRef, nullptr, nullptr, &pos);
      }
      EXPECT_EQ(code, c.code) << c.infix << (full ? " (full)" : " (check)");
      EXPECT_EQ(pos, c.position) << c.infix << (full ? " (full)" : " (check)");
    }
  }
}

TEST_F(CalcCompileTest, WaitingOperatorsCountTowardsTheNestingLimit) {
  // Each level of 1 + ( 2 + ( ... stacks a "+" and a "(", so twelve levels reach the limit.
  std::string words = "1";
  // Twelve rounds stack 24 entries, as many as 24 bare parentheses. None is closed, yet the answer
  // is too deep and not unclosed, because the limit is met before the input ends.
  for (int i = 0; i < 12; i++) words += " + ( 1";
  CalcInfixExpr infix = Infix(words);
  int32_t pos = 0;
  EXPECT_EQ(CalcExpr_CompileInfixTokens(&infix, kEmptyThread, kNullMemRef, nullptr, nullptr, &pos),
            kCalcCompile_TooDeep);
  // Ten levels stack twenty entries, which stays under the limit, and all are closed.
  CalcInfixExpr shallower = Infix("1 + ( 1 + ( 1 + ( 1 + ( 1 + ( 1 + ( 1 + ( 1 + ( 1 + ( 1 + ( 1 ) ) ) ) ) ) ) ) ) )");
  EXPECT_EQ(CalcExpr_CompileInfixTokens(&shallower, kEmptyThread, kNullMemRef, nullptr, nullptr, &pos),
            kCalcCompile_OK);
}

// A multiplication may be left out only after a number. It ranks with a written times, not above a
// power: "x ^ 2 ( 3 )" squares x and then multiplies by 3.
TEST_F(CalcCompileTest, ImpliedProducts) {
  const int32_t F = YofX_FunctionExprType;
  const std::pair<const char*, const char*> accepted[] = {
      {"2 x", "2 x *"},
      {"2 pi", "2 pi *"},
      {"2 ( x + 1 )", "2 x 1 + group *"},
      {"2 sin( x )", "2 x sin *"},
      {"3 m0", "3 m0 *"},
      {"x ^ 2 ( 3 )", "x 2 ^ 3 group *"},
  };
  for (const auto& [words, postfix] : accepted) {
    const CompiledExpr expr = CompileOK(words, F, Thread({objects_->AddValue(1)}));
    EXPECT_EQ(CalcPostfixText(expr, true), postfix) << words;
  }
  // Here the left side is a named constant, a variable, a closing parenthesis or a parent. None of
  // them may start an implied product, so the second operand is the unexpected token.
  for (const char* refused : {"pi 2", "x pi", "( 2 ) ( 3 )", "m0 m1", "e x"}) {
    CalcInfixExpr infix = Infix(refused, F);
    int32_t pos = 0;
    EXPECT_EQ(CalcExpr_CompileInfixTokens(&infix, kEmptyThread, kNullMemRef, nullptr, nullptr, &pos),
              kCalcCompile_Unexpected)
        << refused;
  }
}

// The times sign goes in after the whole literal, so 1 . 5 stays in one piece and 4 keeps its
// unit, which the text helper prints as #201. "pi x" is left as it stands, since pi is not a
// number that can lead an implied product; refusing it is left to the compiler.
TEST_F(CalcCompileTest, ImpliedProductsAreWrittenOut) {
  const std::pair<const char*, const char*> cases[] = {
      {"2 x + 3 sin( x ) - 1 . 5 ( x )", "2 * x + 3 * sin( x ) - 1 . 5 * ( x )"},
      {"2 pi + pi x", "2 * pi + pi x"},
      {"1 + 2", "1 + 2"},
      {"4 cm m0", "4 #201 * m0"},
  };
  for (const auto& [words, explicitForm] : cases) {
    CalcInfixExpr infix = Infix(words, YofX_FunctionExprType);
    Expression_ConvertImplicitToExplicitMultiplication(&infix);
    EXPECT_EQ(CalcInfixText(infix), explicitForm) << words;
  }
}

// Writing out a product needs room for one more token. When that allocation fails, the infix must
// keep its implied form whole.
TEST_F(CalcCompileTest, ImplicitProductsStayWhenTheTokensCannotGrow) {
  CalcInfixExpr infix = Infix("2 x", YofX_FunctionExprType);
  GMem_Debug_FailSystemAllocations(1);
  Expression_ConvertImplicitToExplicitMultiplication(&infix);
  // Switched off before the result is read, so that the failure touches the conversion alone.
  GMem_Debug_FailSystemAllocations(0);
  EXPECT_EQ(CalcInfixText(infix), "2 x");
}

// Seven literals make four entries. The later 2s reuse entry 0, and so does "2 rad", because the
// table holds bare values while the token says whether one is a plain number, an angle or a
// distance. The postfix text still shows 2rad for that reason.
TEST_F(CalcCompileTest, ConstantsAreStoredOnceInOrderOfAppearance) {
  const CompiledExpr calc = CompileOK("2 * 2 + 3 - 2 + 90 deg + pi / 2 rad");
  ASSERT_EQ(calc.numFloatConsts, 4);
  const double* c = GMem_Ptr<double>(calc.floatConsts);
  EXPECT_EQ(c[0], 2.0);
  EXPECT_EQ(c[1], 3.0);
  // Compared exactly, so the expected value has to come from the same factor and product; a
  // rounded decimal could differ in the last bit.
  EXPECT_EQ(c[2], 0.017453292519943334 * 90);
  EXPECT_EQ(c[3], kCalcPi);
  EXPECT_EQ(CalcPostfixText(calc, false), "2 2 * 3 + 2 - 1.5707963267949rad + pi 2rad / +");

  // A function's first constant is entry 1; entry 0 is its variable.
  const CompiledExpr function = CompileOK("x + 5", YofX_FunctionExprType);
  EXPECT_EQ(function.numFloatConsts, 2);
  // Token 0 is x and token 1 is the 5; the table index is combined into the constant's token.
  EXPECT_EQ(GMem_Ptr<CalcToken>(function.evalTokens)[1], floatConst_Token | 1);

  // Only parents: no constant table at all.
  const CompiledExpr none = CompileOK("m0", UniMeasure_ExprType, Thread({objects_->AddValue(1)}));
  EXPECT_EQ(none.floatConsts, kNullMemRef);
  EXPECT_EQ(none.numFloatConsts, 0);
}

// The parser takes the longest literal at the front of the tokens and reports how many it used;
// what follows is left alone. "1 . 2 . 3" stops before the second point with 3 tokens and the
// value 1.2. A leading minus belongs to the literal only if a number follows, so "- x" is refused.
TEST_F(CalcCompileTest, NumericLiterals) {
  struct Case {
    const char* words;
    int ok;
    int32_t consumed;
    CalcToken family;
    double value;
    int isPiOrE;
  };
  // Fraction digits past the 38th are consumed but add nothing. The literal has 1 + 1 + 37 + 3 =
  // 42 tokens, all used up, yet its value is that of the 1 alone, without the two 9s.
  std::string fortyDigits = "0 .";
  for (int i = 0; i < 37; i++) fortyDigits += " 0";
  fortyDigits += " 1 9 9";  // the 38th fraction digit is the 1
  // Read from the preferences so that the expected distance follows the setting in force.
  const double pixelsPerInch = gPrefs.pixelsPerUnit[2];
  const Case cases[] = {
      {"1 2 . 5 +", 1, 4, floatConst_Token, 12.5, 0},
      {"- 3 x", 1, 2, floatConst_Token, -3, 0},
      {"- 0", 1, 2, floatConst_Token, 0.0, 0},
      {"pi deg", 1, 2, angleConst_Token, kCalcPi * 0.017453292519943334, 1},
      {"e", 1, 1, floatConst_Token, kCalcE, 1},
      {"2 in", 1, 2, distanceConst_Token, 2 * pixelsPerInch, 0},
      {"1 . 2 . 3", 1, 3, floatConst_Token, 1.2, 0},
      {fortyDigits.c_str(), 1, 42, floatConst_Token, 1.0 * std::pow(10.0, -38), 0},
      {".", 0, 0, 0, 0, 0},
      {". +", 0, 0, 0, 0, 0},
      {"- x", 0, 0, 0, 0, 0},
      {"( 2", 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const std::vector<CalcToken> tokens = CalcWords(c.words);
    int32_t consumed = -1;
    CalcToken family = 0;
    double value = -1;
    int isPiOrE = -1;
    ASSERT_EQ(Calc_ParseNumericLiteral(tokens.data(), static_cast<int32_t>(tokens.size()), &consumed, &family, &value,
                                       &isPiOrE),
              c.ok)
        << c.words;
    // The zeros in refused rows are fillers; the outputs are not examined after a refusal.
    if (!c.ok) continue;
    EXPECT_EQ(consumed, c.consumed) << c.words;
    EXPECT_EQ(family, c.family) << c.words;
    EXPECT_EQ(value, c.value) << c.words;
    // Negative zero compares equal to zero, so the check above cannot tell them apart; "- 0" has
    // to give the positive one.
    EXPECT_FALSE(std::signbit(value) && value == 0) << c.words;
    EXPECT_EQ(isPiOrE, c.isPiOrE) << c.words;
  }
}

// Parents are numbered in order of first use. Word m1 refers to list entry 1, the object m2, and
// comes first, so it turns into m0; word m0 turns into m1, and f1( m0 ) becomes f0( m1 ). The
// third parent is never mentioned and drops out.
TEST_F(CalcCompileTest, RepeatedParentsAreCompactedAndTheInfixRenumbered) {
  const MemRef m1 = objects_->AddValue(1);
  const MemRef m2 = objects_->AddValue(2);
  const MemRef unused = objects_->AddValue(3);
  const WebThread parents = Thread({m1, m2, unused});
  CalcInfixExpr infix = Infix("m1 + m0 + m1 + f1( m0 )");
  CompiledExpr expr{};
  WebThread newParents = kEmptyThread;
  ASSERT_EQ(Compile(infix, parents, &expr, &newParents), kCalcCompile_OK);
  EXPECT_EQ(Contents(newParents), (std::vector<MemRef>{m2, m1}));
  EXPECT_EQ(CalcInfixText(infix), "m0 + m1 + m0 + f0( m1 )");
  EXPECT_EQ(CalcPostfixText(expr, false), "m0 m1 + m0 + m1 f0 +");
  // The new list belongs to the caller, who has to dispose of it.
  Web_DisposeThread(&newParents);

  // Compiling the rewritten infix against the new list gives the same list again.
  WebThread again = kEmptyThread;
  CompiledExpr second{};
  ASSERT_EQ(Compile(infix, Thread({m2, m1}), &second, &again), kCalcCompile_OK);
  EXPECT_EQ(Contents(again), (std::vector<MemRef>{m2, m1}));
  EXPECT_EQ(CalcInfixText(infix), "m0 + m1 + m0 + f0( m1 )");
  Web_DisposeThread(&again);
}

// The third argument names a parent that must head the new list even though no token mentions it.
// It takes number 0, so m stays at 1 and the infix needs no renumbering.
TEST_F(CalcCompileTest, TheFirstParentLeadsTheListEvenWhenUnused) {
  const MemRef function = objects_->AddFunction();
  const MemRef m = objects_->AddValue(1);
  CalcInfixExpr infix = Infix("m1 * x", YofX_FunctionExprType);
  CompiledExpr expr{};
  WebThread newParents = kEmptyThread;
  int32_t pos = 0;
  ASSERT_EQ(CalcExpr_CompileInfixTokens(&infix, Thread({function, m}), function, &expr, &newParents, &pos),
            kCalcCompile_OK);
  EXPECT_EQ(Contents(newParents), (std::vector<MemRef>{function, m}));
  EXPECT_EQ(CalcPostfixText(expr, true), "m1 x *");
  Web_DisposeThread(&newParents);
  Calc_DisposeCompiledExpr(&expr);
}

TEST_F(CalcCompileTest, StampsStayAheadOfTheCounterAfterAFailedCompilation) {
  // A compilation that fails after numbering two parents must not leave stamps that the
  // next compilation mistakes for its own.
  const MemRef a = objects_->AddValue(1);
  const MemRef b = objects_->AddValue(2);
  const WebThread parents = Thread({a, b});
  // The error comes at the very end, after both parents have received numbers: a is 0 and b is 1.
  CalcInfixExpr broken = Infix("m0 + m1 +");
  CompiledExpr expr{};
  EXPECT_EQ(Compile(broken, parents, &expr), kCalcCompile_MissingOperand);
  EXPECT_EQ(expr.evalTokens, kNullMemRef);

  // The order is reversed on purpose. Numbers surviving from the failed run would keep a in front;
  // a clean start meets b first and gives {b, a}.
  CalcInfixExpr next = Infix("m1 - m0");
  WebThread newParents = kEmptyThread;
  ASSERT_EQ(Compile(next, parents, &expr, &newParents), kCalcCompile_OK);
  EXPECT_EQ(Contents(newParents), (std::vector<MemRef>{b, a}));
  EXPECT_EQ(CalcInfixText(next), "m0 - m1");
  Web_DisposeThread(&newParents);
}

// Words starting with # are raw token codes in hexadecimal, which lets a row hold tokens that
// normal input would not. The last two rows are accepted: a stack form that can only mean a
// closing parenthesis, and a negation standing where a minus belongs.
TEST_F(CalcCompileTest, CorruptInfixFromADocumentIsRefusedWithoutACrash) {
  const std::pair<const char*, int32_t> cases[] = {
      {"m5", kCalcCompile_Unexpected},                 // parent index past the parent list
      {"f3( 1 )", kCalcCompile_Unexpected},
      {"x + 1", kCalcCompile_Unexpected},              // a variable in a plain calculation
      {"#2020 1 )", kCalcCompile_Unexpected},          // no such function
      {"#3001", kCalcCompile_Unexpected},              // postfix-only constant
      {"2 #1007 m1", kCalcCompile_Unexpected},         // the compiler's own end marker
      {"2 #1006 m1", kCalcCompile_Unexpected},         // grouping
      {"2 #1008 m1 )", kCalcCompile_Unexpected},       // the stack form of "("
      {"2 #100a 3", kCalcCompile_Unexpected},          // no such operator
      {"#9000 ( 1 )", kCalcCompile_Unexpected},
      {"( 2 #1009", kCalcCompile_OK},                  // the stack form of ")" closes
      {"2 #1005 3", kCalcCompile_OK},                  // negation where minus belongs
  };
  for (const auto& [words, code] : cases) {
    CalcInfixExpr infix = Infix(words);
    CompiledExpr expr{};
    EXPECT_EQ(Compile(infix, Thread({objects_->AddValue(1), objects_->AddValue(2)}), &expr), code) << words;
    // Takes away any warnings a row raised, so they do not pile up across rows; only the result
    // code matters here.
    TestReports_TakeAssertions();
  }
}

// The negation at index 1 is warned about and read as a minus, and compilation goes on until #20
// at index 4 stops it. Its report comes first although its token stands later, and it quotes the
// code in decimal: hexadecimal 20 is 32.
TEST_F(CalcCompileTest, CorruptTokensWarnAndCompilationGoesOn) {
  CalcInfixExpr infix = Infix("2 #1005 3 + #20 1");
  int32_t pos = 0;
  EXPECT_EQ(CalcExpr_CompileInfixTokens(&infix, kEmptyThread, kNullMemRef, nullptr, nullptr, &pos),
            kCalcCompile_Unexpected);
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].message,
            "Infix is corrupt with a value of 32.  What were you just doing?  How were you manipulating the "
            "expression: keyboard, mouse, animation, etc?");
  EXPECT_EQ(reports[1].message,
            "Illegal postfixUnaryNegation_Token found in infix -- infix-providers are supposed to only traffic in "
            "infixMinus_tokens. Where is this infix coming from?");
  EXPECT_EQ(pos, 4);
}

// The test takes the lock beforehand, so the compiler finds it in use. It warns once, still
// compiles, and releases the lock on its way out even though it was the test that took it.
TEST_F(CalcCompileTest, CompilationHoldsDebugLockOne) {
  Assert_Lock(1, "test");
  CalcInfixExpr infix = Infix("1");
  int32_t pos = 0;
  EXPECT_EQ(CalcExpr_CompileInfixTokens(&infix, kEmptyThread, kNullMemRef, nullptr, nullptr, &pos), 0);
  EXPECT_FALSE(Assert_IsLockHeld(1));  // released by the compilation
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].message.find("Lock#1 already in use"), std::string::npos);
}

// Makes the compiler fail at the first countdown step, then the second, and so on, until a run
// succeeds without reaching the failure point. A failed run must leave no blocks, no outputs and
// an unchanged infix, which means the infix may be renumbered only once nothing can fail any more.
TEST_F(CalcCompileTest, EveryAllocationFailureIsCleanedUp) {
  const MemRef a = objects_->AddValue(1);
  const MemRef b = objects_->AddValue(2);
  const WebThread parents = Thread({a, b});
  int failures = 0;
  for (int32_t n = 1;; n++) {
    CalcInfixExpr infix = Infix("m1 * 2 + m0 / 3 . 5 - m1");
    CompiledExpr expr{};
    WebThread newParents = kEmptyThread;
    int32_t pos = 0;
    // Counted after the infix is built, so its own block is in both totals.
    const int32_t blocks = GMem_GetBlockCount();
    gMemStressCountdown = n;
    const int32_t code = CalcExpr_CompileInfixTokens(&infix, parents, kNullMemRef, &expr, &newParents, &pos);
    // Zero or less means the failure was triggered. A run may succeed all the same, and then the
    // loop carries on with the next step.
    const bool injected = gMemStressCountdown <= 0;
    // Disarmed before the helpers and disposals below run, so that they cannot set off a leftover
    // failure.
    gMemStressCountdown = 0;
    if (code == kCalcCompile_OK) {
      EXPECT_EQ(CalcInfixText(infix), "m0 * 2 + m1 / 3 . 5 - m0");
      EXPECT_EQ(Contents(newParents), (std::vector<MemRef>{b, a}));
      Web_DisposeThread(&newParents);
      Calc_DisposeCompiledExpr(&expr);
      if (!injected) break;
      continue;
    }
    failures++;
    EXPECT_EQ(code, kCalcCompile_OutOfMemory) << n;
    EXPECT_EQ(newParents, kEmptyThread) << n;
    EXPECT_EQ(expr.evalTokens, kNullMemRef) << n;
    EXPECT_EQ(GMem_GetBlockCount(), blocks) << n;
    EXPECT_EQ(CalcInfixText(infix), "m1 * 2 + m0 / 3 . 5 - m1") << n;  // untouched on failure
    ASSERT_LT(n, 50);
  }
  // Guards against a loop that passes because no failure ever reached the compiler.
  EXPECT_GE(failures, 2);
}

// A compiled expression without a place for its new parents ends the process with exit code 1. The
// call runs in a child process, so the test program itself survives.
TEST_F(CalcCompileTest, MismatchedOutputsAreFatal) {
  CalcInfixExpr infix = Infix("1");
  CompiledExpr expr{};
  int32_t pos = 0;
  EXPECT_EXIT(CalcExpr_CompileInfixTokens(&infix, kEmptyThread, kNullMemRef, &expr, nullptr, &pos),
              ::testing::ExitedWithCode(1), "");
}

TEST_F(CalcCompileTest, DisposingAnUnnaturalExpressionLogs) {
  CompiledExpr expr{};
  // Three tokens are claimed while the token handle is null; disposal must cope and reset the
  // count.
  expr.numEvalTokens = 3;
  Calc_DisposeCompiledExpr(&expr);
  EXPECT_EQ(expr.numEvalTokens, 0);
  EXPECT_TRUE(TestReports_TakeAssertions().empty());  // a log line, not a warning
}

}  // namespace
