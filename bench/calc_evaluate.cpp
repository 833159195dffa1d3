// The single-value evaluator runs for every recomputation of a calculation and every point
// of a function that is not sampled in bulk: the cost of a 50-token function program over a
// million arguments.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "calc/calc_compile.h"
#include "calc/calc_evaluate.h"
#include "porvane/memory/gmem.h"

namespace {

// x^3 - 2x^2 + 3x - 4 + sin(x)cos(x)/(1 + x^2) + sqrt(abs(x)) - ln(1 + abs(x)) + 0.5x^4 - trunc(x) + round(x)
const CalcToken kInfix[] = {
    independent_Token, power_Token, 3, infixMinus_Token, 2, independent_Token, power_Token, 2, plus_Token, 3,
    independent_Token, infixMinus_Token, 4, plus_Token, function_Token + kCalcFunc_Sin, independent_Token,
    rightParen_Token, times_Token, function_Token + kCalcFunc_Cos, independent_Token, rightParen_Token, divide_Token,
    leftParen_Token, 1, plus_Token, independent_Token, power_Token, 2, rightParen_Token, plus_Token,
    function_Token + kCalcFunc_Sqrt, function_Token + kCalcFunc_Abs, independent_Token, rightParen_Token,
    rightParen_Token, infixMinus_Token, function_Token + kCalcFunc_Ln, 1, plus_Token, function_Token + kCalcFunc_Abs,
    independent_Token, rightParen_Token, rightParen_Token, plus_Token, 0, decimalPoint_Token, 5, independent_Token,
    power_Token, 4, infixMinus_Token, function_Token + kCalcFunc_Trunc, independent_Token, rightParen_Token,
    plus_Token, function_Token + kCalcFunc_Round, independent_Token, rightParen_Token,
};

void BM_EvaluateFiftyTokensOverAMillionValues(benchmark::State& state) {
  GMem_Init(NoMemHandler);
  // The handle in this record starts out null and is filled on the next line with a copy of the
  // constant tokens, because the conversion below needs a list it can change.
  CalcInfixExpr infix{YofX_FunctionExprType, static_cast<int32_t>(std::size(kInfix)), kNullMemRef};
  infix.infixTokens = GMem_NewHandle(sizeof kInfix, 0, "bench infix", 0);
  std::memcpy(GMem_Deref(infix.infixTokens), kInfix, sizeof kInfix);
  // Makes products such as 2x explicit before the compiler sees them.
  Expression_ConvertImplicitToExplicitMultiplication(&infix);
  CompiledExpr expr{};
  WebThread parents = kEmptyThread;
  int32_t errorPos = 0;
  // The length test guards the meaning of the benchmark: if the compiler produced another number
  // of tokens, the timing would no longer be for a 50-token program, so the run is reported as an
  // error.
  if (CalcExpr_CompileInfixTokens(&infix, kEmptyThread, kNullMemRef, &expr, &parents, &errorPos) != 0 ||
      expr.numEvalTokens != 50) {
    state.SkipWithError("the program is not 50 tokens long");
  } else {
    constexpr int kValues = 1000000;
    for (auto _ : state) {
      double sum = 0;
      for (int i = 0; i < kValues; i++) {
        // Computed from the index instead of by repeated addition, so rounding errors do not build
        // up; the last argument is 4.99999.
        const double x = -5.0 + i * 1e-5;
        double y;
        // The result tells whether y was set, so undefined points are left out of the sum.
        if (evaluateUtil(&expr, nullptr, 0, &x, &y)) sum += y;
      }
      // Keeps the compiler from dropping the loop, whose sum is not used otherwise.
      benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kValues);
  }
  // Reached on the error path as well, so both the expression and the tokens are freed before the
  // memory manager ends.
  Calc_DisposeCompiledExpr(&expr);
  GMem_DisposeHandle(infix.infixTokens);
  GMem_Terminate();
}
BENCHMARK(BM_EvaluateFiftyTokensOverAMillionValues)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
