// The simplifier and symbolic derivatives: the rules' effects on small expressions, exact and
// approximate derivatives read back as infix and evaluated, the bounds that stop runaway
// rewriting and a full constant table, cancellation, and the infix form of numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "algebra/cas_engine.h"
#include "algebra/cas_rules.h"
#include "algebra/symbolic_algebra.h"
#include "calc/calc_evaluate.h"
#include "calc/calc_fixture.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/os/os_delay.h"
#include "port/dialogs/core_dialogs.h"
#include "support/test_reports.h"

namespace {

class SymbolicAlgebraTest : public CalcTest {
 protected:
  // A copy of the compiled words that the test owns (the simplifier resizes and frees it).
  CompiledExpr Own(const std::string& words, int32_t exprType) {
    const CompiledExpr compiled = CompileOK(words, exprType);
    CompiledExpr copy = compiled;
    copy.evalTokens = GMem_NewHandle(static_cast<uint32_t>(compiled.numEvalTokens * sizeof(CalcToken)), 0, "test", 0);
    std::memcpy(GMem_Deref(copy.evalTokens), GMem_Deref(compiled.evalTokens),
                static_cast<size_t>(compiled.numEvalTokens) * sizeof(CalcToken));
    if (compiled.floatConsts) {
      copy.floatConsts = GMem_NewHandle(static_cast<uint32_t>(compiled.numFloatConsts * sizeof(double)), 0, "test", 0);
      std::memcpy(GMem_Deref(copy.floatConsts), GMem_Deref(compiled.floatConsts),
                  static_cast<size_t>(compiled.numFloatConsts) * sizeof(double));
    }
    return copy;
  }

  // The simplified words as postfix text, or "error N".
  std::string Simplified(const std::string& words, bool function = true) {
    CompiledExpr expr = Own(words, function ? YofX_FunctionExprType : UniMeasure_ExprType);
    WebThread parents = kEmptyThread;
    const int32_t result = SymbolicAlgebra_SimplifyExpr(&expr, &parents, function ? 1 : 0, kNullMemRef);
    if (result != 0) return "error " + std::to_string(result);
    const std::string text = CalcPostfixText(expr, function);
    Calc_DisposeCompiledExpr(&expr);
    if (parents != kEmptyThread) Web_DisposeThread(&parents);
    return text;
  }

  // The derivative of a function as infix words, with its parents in *parents.
  std::string Derivative(MemRef function, bool exact, std::vector<MemRef>* parents = nullptr,
                         MemRef tracker = kNullMemRef, int32_t* result = nullptr) {
    CalcInfixExpr infix{};
    WebThread thread = kEmptyThread;
    const int32_t code = SymbolicAlgebra_DifferentiateFunctionToInfix(
        &infix, &thread, function, YofX_FunctionExprType,
        static_cast<int32_t>((*objects_)[function].parents.size()), exact ? 1 : 0, tracker);
    if (result) *result = code;
    if (code != 0) return "error " + std::to_string(code);
    const std::string text = CalcInfixText(infix);
    if (parents) *parents = Contents(thread);
    if (infix.infixTokens) GMem_DisposeHandle(infix.infixTokens);
    Web_DisposeThread(&thread);
    return text;
  }

  // The exact derivative of the words' function, evaluated at x.
  double DerivativeAt(const std::string& words, double x, std::initializer_list<MemRef> functionParents = {}) {
    const MemRef f = objects_->AddFunction();
    DefineFunction(f, words, functionParents);
    std::vector<MemRef> parents;
    const std::string text = Derivative(f, true, &parents);
    EXPECT_EQ(text.rfind("error", 0), std::string::npos) << words << ": " << text;
    double y = NAN;
    WebThread thread = Thread({});
    for (MemRef p : parents) Web_AddCellToThread(&thread, p);
    std::vector<MemRef> used;
    const CompiledExpr expr = CompileOK(text, YofX_FunctionExprType, thread, &used);
    Web_DisposeThread(&thread);
    evaluateUtil(&expr, used.empty() ? nullptr : used.data(), static_cast<int32_t>(used.size()), &x, &y);
    return y;
  }
};

TEST_F(SymbolicAlgebraTest, TheRulesBringSmallExpressionsToTheirCanonicalForm) {
  struct Case {
    const char* words;
    const char* postfix;
  };
  for (const Case& c : {
           Case{"x - x", "0"},
           Case{"x + x", "x 2 *"},
           Case{"x * x", "x 2 ^"},
           Case{"x ^ 2 * x", "x 3 ^"},
           Case{"6 / 4", "3 2 /"},
           Case{"0.5", "1 2 /"},
           Case{"0.3", "0.3"},
           Case{"abs( pi )", "pi abs"},
           Case{"2 * 3", "6"},
           Case{"( x + 1 ) ^ 15", "1 x + 15 ^"},
           Case{"( x + 1 ) ^ 1.5", "1 x + 1.5 ^"},
       })
    EXPECT_EQ(Simplified(c.words), c.postfix) << c.words;
  // (x + 1)^3 expands into its four terms.
  const std::string cube = Simplified("( x + 1 ) ^ 3");
  int plus = 0;
  for (size_t at = cube.find('+'); at != std::string::npos; at = cube.find('+', at + 1)) ++plus;
  EXPECT_EQ(plus, 3) << cube;
  EXPECT_NE(cube.substr(cube.size() - 3), "3 ^") << cube;
}

TEST_F(SymbolicAlgebraTest, ExactDerivativesReadBackAsInfix) {
  struct Case {
    const char* words;
    const char* derivative;
  };
  for (const Case& c : {
           Case{"x ^ 2", "2 * x"},
           Case{"sin( x )", "cos( x )"},
           Case{"round( x )", "0"},
           Case{"sgn( x )", "0"},
           Case{"trunc( x )", "0"},
       }) {
    const MemRef f = objects_->AddFunction();
    DefineFunction(f, c.words);
    std::vector<MemRef> parents;
    EXPECT_EQ(Derivative(f, true, &parents), c.derivative) << c.words;
    ASSERT_FALSE(parents.empty());
    EXPECT_EQ(parents[0], f);  // parent 0 is the function, whether the text names it or not
  }
}

TEST_F(SymbolicAlgebraTest, ExactDerivativesHaveTheRightValues) {
  const double x = 0.7;
  EXPECT_NEAR(DerivativeAt("x ^ 3", x), 3 * x * x, 1e-12);
  EXPECT_NEAR(DerivativeAt("sin( x ^ 2 ) * e ^ x", x),
              2 * x * std::cos(x * x) * std::exp(x) + std::sin(x * x) * std::exp(x), 1e-9);
  EXPECT_NEAR(DerivativeAt("1 / ( x + 2 )", x), -1 / ((x + 2) * (x + 2)), 1e-12);
  EXPECT_NEAR(DerivativeAt("ln( x ) + sqrt( x )", x), 1 / x + 0.5 / std::sqrt(x), 1e-12);
  // sqrt(x^2) is |x|: its slope at -2 is -1, not 1.
  EXPECT_NEAR(DerivativeAt("sqrt( x ^ 2 )", -2), -1, 1e-12);

  const MemRef value = objects_->AddValue(5);
  EXPECT_NEAR(DerivativeAt("m0 * x ^ 2", x, {value}), 10 * x, 1e-12);
}

TEST_F(SymbolicAlgebraTest, CalledFunctionsAreInlinedAndBecomeParents) {
  const MemRef g = objects_->AddFunction();
  DefineFunction(g, "x ^ 2");
  const MemRef f = objects_->AddFunction();
  DefineFunction(f, "f0( x ) + x", {g});
  std::vector<MemRef> parents;
  const std::string text = Derivative(f, true, &parents);
  EXPECT_EQ(parents, (std::vector<MemRef>{f, g}));
  EXPECT_NEAR(DerivativeAt("f0( x ) + x", 0.7, {g}), 2 * 0.7 + 1, 1e-12) << text;
}

// Deep compositions: the passes step over the parts that are already simplified, and the
// slope must still be the chain rule's, through exact and data functions alike.
TEST_F(SymbolicAlgebraTest, NestedCompositionsHaveTheChainRuleSlope) {
  const MemRef g = objects_->AddFunction();
  DefineFunction(g, "x ^ 2 + sin( x )");
  const MemRef square = objects_->AddDataFunction([](double t) { return t * t; });
  const auto G = [](double u) { return u * u + std::sin(u); };
  const auto dG = [](double u) { return 2 * u + std::cos(u); };
  const double x = 0.7;
  const double u1 = G(x), u2 = G(u1);
  const double slope3 = dG(u2) * dG(u1) * dG(x);
  EXPECT_NEAR(DerivativeAt("f0( f0( f0( x ) ) )", x, {g}), slope3, 1e-9 * std::abs(slope3));
  // The data function is met only once the product by one around its argument is gone.
  EXPECT_NEAR(DerivativeAt("f1( 1 * f0( f0( x ) ) ) * 1", x, {g, square}), 2 * u2 * dG(u1) * dG(x),
              1e-6 * std::abs(u2 * dG(u1) * dG(x)));
}

TEST_F(SymbolicAlgebraTest, ADataFunctionIsDifferentiatedByItsCentralDifference) {
  const MemRef data = objects_->AddDataFunction([](double t) { return t * t; });
  // d/dx g(2x) with g(t) = t^2 is 8x; the central difference is exact for a square.
  EXPECT_NEAR(DerivativeAt("f0( 2 * x )", 0.7, {data}), 8 * 0.7, 1e-9);
}

TEST_F(SymbolicAlgebraTest, TheApproximateDerivativeIsTheCentralDifferenceOfTheFunction) {
  const MemRef f = objects_->AddFunction();
  DefineFunction(f, "x ^ 3");
  std::vector<MemRef> parents;
  EXPECT_EQ(Derivative(f, false, &parents), "( f0( x + 0 . 0 0 5 ) - f0( x - 0 . 0 0 5 ) ) / 0 . 0 1");
  EXPECT_EQ(parents, std::vector<MemRef>{f});
}

TEST_F(SymbolicAlgebraTest, NumbersAreWrittenWithSevenDigits) {
  struct Case {
    double value;
    const char* words;
  };
  for (const Case& c : {Case{1.5, "1 . 5"}, Case{-0.25, "- 0 . 2 5"}, Case{1.5e+08, "( 1 . 5 * 1 0 ^ 8 )"},
                        Case{123456789, "( 1 . 2 3 4 5 6 8 * 1 0 ^ 8 )"}}) {
    SymbolicInfixOut out{kNullMemRef, 0, 0};
    ASSERT_EQ(StreamFloatTokensToInfixDynarray(c.value, &out), 0);
    CalcInfixExpr infix{YofX_FunctionExprType, out.count, out.cells};
    EXPECT_EQ(CalcInfixText(infix), c.words) << c.value;
    GMem_DisposeHandle(out.cells);
  }
}

TEST_F(SymbolicAlgebraTest, ANegativeBaseKeepsItsSignInsideThePower) {
  CompiledExpr expr{};
  ASSERT_EQ(GetCanonicalPostfix(&expr, &kExactDerivativePostfix), 0);
  // -2 ^ x as postfix: the constant -2, x, power.
  GMem_SetHandleSize(&expr.floatConsts, 2 * sizeof(double), 0);
  GMem_Ptr<double>(expr.floatConsts)[1] = -2;
  expr.numFloatConsts = 2;
  CalcToken* tokens = GMem_Ptr<CalcToken>(expr.evalTokens);
  tokens[0] = 0x3001;
  tokens[1] = floatConst_Token;
  tokens[2] = power_Token;
  CalcInfixExpr infix{YofX_FunctionExprType, 0, kNullMemRef};
  ASSERT_EQ(SymbolicAlgebra_RebuildInfixFromPostfix(&infix, &expr), 0);
  EXPECT_EQ(CalcInfixText(infix), "( - 2 ) ^ x");
  GMem_DisposeHandle(infix.infixTokens);
  Calc_DisposeCompiledExpr(&expr);
}

TEST_F(SymbolicAlgebraTest, AnOverflowingConstantLeavesTheDerivativeUndefined) {
  const MemRef f = objects_->AddFunction();
  DefineFunction(f, "( 10 ^ 300 ) ^ 2 * x");
  EXPECT_EQ(Derivative(f, true), "error 135");
}

TEST_F(SymbolicAlgebraTest, ARuleListThatCyclesStopsAfter301Rewrites) {
  // a + b becomes b + a, for ever.
  static constexpr CAS_RuleItem kSwap[] = {0xB,      kCAS_StoreE1, kCAS_StoreE2, kCAS_EndPattern, kCAS_RecallE1,
                                           kCAS_RecallE2, plus_Token, kCAS_EndProduction, 0, kCAS_EndProduction};
  CAS_Debug_OverrideRuleList(plus_Token, kSwap);
  EXPECT_EQ(Simplified("x + 2"), "error 134");
  CAS_Debug_OverrideRuleList(0, nullptr);
  const auto warnings = TestReports_TakeAssertions();
  ASSERT_GE(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].message,
            "Max simplifications exceeded. You probably have a non-terminating grammar! Simplification aborted.");
}

TEST_F(SymbolicAlgebraTest, The4096thConstantCannotBeEntered) {
  // 0.5 + 1.5 + ... + 4094.5 in a calculation: the table is full, every entry is in use and no
  // sum or reciprocal of them is among them, so the first new constant has nowhere to go.
  constexpr int32_t kCount = 4095;
  CompiledExpr expr{};
  expr.numEvalTokens = 2 * kCount - 1;
  expr.numFloatConsts = kCount;
  expr.evalTokens = GMem_NewHandle(static_cast<uint32_t>(expr.numEvalTokens * sizeof(CalcToken)), 0, "test", 0);
  expr.floatConsts = GMem_NewHandle(static_cast<uint32_t>(kCount * sizeof(double)), 0, "test", 0);
  CalcToken* tokens = GMem_Ptr<CalcToken>(expr.evalTokens);
  double* consts = GMem_Ptr<double>(expr.floatConsts);
  int32_t at = 0;
  for (int32_t i = 0; i < kCount; ++i) {
    consts[i] = i + 0.5;
    tokens[at++] = static_cast<CalcToken>(floatConst_Token | i);
    if (i > 0) tokens[at++] = plus_Token;
  }
  WebThread parents = kEmptyThread;
  EXPECT_EQ(SymbolicAlgebra_SimplifyExpr(&expr, &parents, 0, kNullMemRef), kSymbolic_TooComplex);
  EXPECT_EQ(expr.evalTokens, kNullMemRef);  // freed on failure
  EXPECT_EQ(expr.numEvalTokens, 0);
}

TEST_F(SymbolicAlgebraTest, AnExpressionThatOutgrowsTheSimplifierIsTooComplex) {
  // Five nested calls of g(x) = x^2 + sin(x): inlined and expanded, the expression would grow
  // without bound.
  const MemRef g = objects_->AddFunction();
  DefineFunction(g, "x ^ 2 + sin( x )");
  const MemRef f = objects_->AddFunction();
  DefineFunction(f, "f0( f0( f0( f0( f0( x ) ) ) ) )", {g});
  EXPECT_EQ(Derivative(f, true), "error 134");
}

TEST_F(SymbolicAlgebraTest, ACancelledSimplificationIsInterrupted) {
  const MemRef f = objects_->AddFunction();
  DefineFunction(f, "x ^ 3");
  MemRef tracker = kNullMemRef;
  OS_CommenceUserDelayTracking(kUserDelay_Differentiating, 0, 1, &tracker);
  gUserDelayKeepGoing = 0;  // the user pressed Cancel
  EXPECT_EQ(Derivative(f, true, nullptr, tracker), "error 136");
  OS_FinishUserDelayTracking(tracker);
  gUserDelayKeepGoing = 1;
}

TEST_F(SymbolicAlgebraTest, TheRuleListsAreWellFormed) {
  EXPECT_EQ(CAS_CheckRuleLists(), 1);
  Assert_Lock(5, "test");
  int32_t keyed = 0;
  EXPECT_EQ(CAS_CountRules(CAS_GetRuleList(derivative_Token, &keyed)), 26);
  EXPECT_EQ(keyed, 1);
  EXPECT_EQ(CAS_CountRules(CAS_GetRuleList(function_Token, &keyed)), 8);
  EXPECT_EQ(keyed, 0);
  Assert_Unlock(5);
}

}  // namespace
