// Sampling a function for a plot: the 50-token function of calc_evaluate.cpp over a million
// points, in calls of 1024 with a progression as a plot asks, on one thread and on four
// workers sharing one program, beside the single-value evaluator over the same points; and a
// 512-sample data function over a million points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "calc/bulk_expr.h"
#include "calc/calc_compile.h"
#include "calc/calc_evaluate.h"
#include "calc/data_function.h"
#include "porvane/effcon.h"
#include "porvane/listening.h"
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

constexpr int32_t kSamples = 1000000;
constexpr int32_t kCall = 1024;
// With a million steps of 1e-5 the arguments run from -5 to 4.99999, so both signs of x are
// covered.
constexpr double kStart = -5.0;
constexpr double kStep = 1e-5;

// The framework's memory and pool, and the fifty-token function compiled both ways.
class Fixture {
 public:
  // Compiles the tokens to expr and builds the bulk program from it. If compilation fails or the
  // result is not 50 tokens long, program stays null, and a benchmark has to test for that before
  // its loop.
  Fixture() {
    GMem_Init(NoMemHandler);
    CalcInfixExpr infix{YofX_FunctionExprType, static_cast<int32_t>(std::size(kInfix)), kNullMemRef};
    infix.infixTokens = GMem_NewHandle(sizeof kInfix, 0, "bench infix", 0);
    std::memcpy(GMem_Deref(infix.infixTokens), kInfix, sizeof kInfix);
    // Recorded here and again after the conversion, which gets the record by address and may leave
    // another handle in it. The destructor frees whichever one is current.
    infixHandle_ = infix.infixTokens;
    Expression_ConvertImplicitToExplicitMultiplication(&infix);
    infixHandle_ = infix.infixTokens;
    WebThread parents = kEmptyThread;
    int32_t errorPos = 0;
    if (CalcExpr_CompileInfixTokens(&infix, kEmptyThread, kNullMemRef, &expr, &parents, &errorPos) == 0 &&
        expr.numEvalTokens == 50) {
      int32_t undefined = 1;
      program = BulkExpr_CreateBulkEvaluatorForExpression(&expr, YofX_FunctionExprType, nullptr, nullptr, &undefined,
                                                          nullptr);
    }
  }
  // The program and expression are released first, then the worker threads are stopped, and the
  // memory manager ends last because the steps before it still give memory back.
  ~Fixture() {
    if (program) BulkExpr_Release(program);
    Calc_DisposeCompiledExpr(&expr);
    GMem_DisposeHandle(infixHandle_);
    deleteProcessorThreads(nullptr, nullptr, kListening_Goodbye);
    Listening_StopAllListeners(&gApplicationShouter);
    // The benchmark library may call one benchmark function several times, so fixtures come and go
    // within a process and the pool that was just shut down has to be usable again.
    EffCon_Reopen();
    GMem_Terminate();
  }
  // The destructor frees raw handles and pointers, so a copy would free them twice.
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;

  CompiledExpr expr{};
  BulkExpr* program = nullptr;

 private:
  MemRef infixHandle_ = kNullMemRef;
};

// One worker's share of the samples, in calls of 1024 as a plot makes them.
struct Share {
  // The range is half open, from inclusive and to exclusive. The two output pointers address the
  // whole arrays, not the start of this share.
  const BulkExpr* program;
  int32_t from;
  int32_t to;
  double* values;
  int32_t* defined;
};

// Takes a void pointer because the pool calls it with a chunk's state; the single-thread case
// calls it directly, so both run the same code.
void SampleShare(void* state) {
  const auto* s = static_cast<const Share*>(state);
  for (int32_t o = s->from; o < s->to; o += kCall) {
    // Shortens the last call of a range. A million samples are 976 full calls of 1024 and one of
    // 576.
    const int32_t n = s->to - o < kCall ? s->to - o : kCall;
    // Start and step describe the arguments of one call. The start is computed from the absolute
    // index, for example -4.98976 at o = 1024, so a share does not depend on the ones before it
    // and no rounding error builds up.
    const double progression[] = {kStart + o * kStep, kStep};
    // Results go to the slot of the absolute index, so workers with separate ranges write to
    // separate parts of the arrays without locking.
    BulkExpr_Evaluate(s->program, n, progression, 1, s->values + o, s->defined + o);
  }
}

void BM_SingleValueEvaluatorOverAMillionPoints(benchmark::State& state) {
  Fixture f;
  if (!f.program) {
    state.SkipWithError("the program is not 50 tokens long");
    return;
  }
  for (auto _ : state) {
    double sum = 0;
    for (int32_t i = 0; i < kSamples; i++) {
      const double x = kStart + i * kStep;
      double y;
      // y is read only if the evaluator reports a value; undefined points add nothing to the sum.
      if (evaluateUtil(&f.expr, nullptr, 0, &x, &y)) sum += y;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_SingleValueEvaluatorOverAMillionPoints)->Unit(benchmark::kMillisecond);

void BM_BulkEvaluatorOverAMillionPoints(benchmark::State& state) {
  Fixture f;
  if (!f.program) {
    state.SkipWithError("the program did not compile");
    return;
  }
  const auto threads = static_cast<int32_t>(state.range(0));
  // Allocated before the loop, so that the allocation and first filling are not timed.
  std::vector<double> values(kSamples);
  std::vector<int32_t> defined(kSamples);
  for (auto _ : state) {
    if (threads == 1) {
      Share all{f.program, 0, kSamples, values.data(), defined.data()};
      SampleShare(&all);
    } else {
      EffConTask task;
      // The number of chunks is taken from the pool's answer, not assumed to equal threads, and
      // the division below works for either.
      const int32_t chunks = EffCon_PrepareTask(threads, sizeof(Share), &task, "bulk evaluation");
      // Whole calls per chunk, so that every chunk evaluates the calls a lone thread would.
      const int32_t calls = (kSamples + kCall - 1) / kCall;
      for (int32_t c = 0; c < chunks; c++) {
        // Splits the 977 calls, not the samples. With four chunks the second starts at call 244,
        // which is sample 249856.
        const int32_t from = calls * c / chunks * kCall;
        // The last chunk ends at kSamples, because 977 whole calls would be 1000448 samples and
        // run past the arrays.
        const int32_t to = c == chunks - 1 ? kSamples : calls * (c + 1) / chunks * kCall;
        *static_cast<Share*>(EffCon_ChunkState(&task, c)) = Share{f.program, from, to, values.data(), defined.data()};
      }
      EffCon_ExecuteTask(&task, SampleShare);
      EffCon_DisposeTask(&task);
    }
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * kSamples);
}
// Wall-clock time is needed here: by default the library counts the CPU time of the main thread,
// which leaves out the work done by the pool.
BENCHMARK(BM_BulkEvaluatorOverAMillionPoints)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DataFunctionOfFiveHundredTwelveSamplesOverAMillionPoints(benchmark::State& state) {
  GMem_Init(NoMemHandler);
  DataFunctionRecord record{};
  DataFunction_InitRecord(&record);
  record.capacity = record.numSamples = 512;
  // The step is 0.0390625, so 512 samples starting at -10 put the last one at 9.9609375, one step
  // short of 10.
  record.step = 20.0 / 512;
  record.xStart = -10;
  record.xLastSample = record.xStart + 511 * record.step;
  // The arrays are handed to the record, and DataFunction_DisposeSamples frees them at the end.
  record.samples = static_cast<double*>(Porv_malloc(512 * sizeof(double), "bench samples"));
  record.wellDefined = static_cast<int32_t*>(Porv_malloc(512 * sizeof(int32_t), "bench flags"));
  for (int32_t i = 0; i < 512; i++) {
    record.samples[i] = std::sin(i * 0.05);
    // Leaves a gap at every 97th sample, six in all starting with index 0, so that undefined
    // neighbours are part of the measured work.
    record.wellDefined[i] = i % 97 != 0;
  }
  BulkExpr* pseudo = BulkExpr_CreateDataFunctionPseudoEvaluator(&record);
  std::vector<double> values(kSamples);
  std::vector<int32_t> defined(kSamples);
  for (auto _ : state) {
    for (int32_t o = 0; o < kSamples; o += kCall) {
      const int32_t n = kSamples - o < kCall ? kSamples - o : kCall;
      // The arguments run from -10.5 to just under 10.5, past both ends of the samples, so points
      // outside the data are covered too.
      const double progression[] = {-10.5 + o * 21e-6, 21e-6};
      BulkExpr_Evaluate(pseudo, n, progression, 1, values.data() + o, defined.data() + o);
    }
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * kSamples);
  // Released before the samples are disposed, since it was created from this record.
  BulkExpr_Release(pseudo);
  DataFunction_DisposeSamples(&record);
  GMem_Terminate();
}
BENCHMARK(BM_DataFunctionOfFiveHundredTwelveSamplesOverAMillionPoints)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
