// Exact derivatives by the rewrite rules: the time of one differentiation of a short
// composite function, of g(g(g(g(x)))) with g(x) = x^2 + sin(x), of a polynomial of degree 10
// and of a 50-token function.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "algebra/symbolic_algebra.h"
#include "calc/calc_compile.h"
#include "calc/calc_objects.h"
#include "porvane/memory/gmem.h"
#include "porvane/web.h"

namespace {
// The two numbers are just keys that the callbacks below compare against; nothing in this file
// dereferences them as memory handles.
constexpr MemRef kFunction = 101;
constexpr MemRef kCalled = 102;  // g(x) = x^2 + sin(x), which a function may call
CompiledExpr gFunction = {};
CompiledExpr gCalled = {};
// The parent list reported for kFunction. The array is fixed and gFunctionParentCount decides
// whether its single entry is visible: 0 for a function that calls nothing, 1 when it calls g.
MemRef gFunctionParents[1] = {kCalled};
int32_t gFunctionParentCount = 0;

// Stands in for the object table: -1 for an unknown key, otherwise 1 with the outputs filled. For
// kCalled these are &gCalled, a null parent list and a count of 0. The pointers lead to globals
// that Differentiate compiles and disposes, so the caller borrows them.
int GetFunctionExpression(MemRef object, CompiledExpr** expr, const MemRef** parents, int32_t* numParents) {
  if (object != kFunction && object != kCalled) return -1;
  *expr = object == kFunction ? &gFunction : &gCalled;
  *parents = object == kFunction ? gFunctionParents : nullptr;
  *numParents = object == kFunction ? gFunctionParentCount : 0;
  return 1;
}
int32_t gStamp = 0;
int GetStampCounter(int32_t* counter) {
  *counter = gStamp;
  return 1;
}
void SetStampCounter(int32_t counter) { gStamp = counter; }
int32_t gObjectStamps[2] = {0, 0};
// Two slots serve as the stamp storage: kCalled has its own, and whatever else is passed shares
// slot 0 with kFunction.
int32_t GetObjectStamp(MemRef object) { return object == kCalled ? gObjectStamps[1] : gObjectStamps[0]; }
void SetObjectStamp(MemRef object, int32_t stamp) { (object == kCalled ? gObjectStamps[1] : gObjectStamps[0]) = stamp; }
void GetUnits(MemRef, CalcUnitPowers* units) { *units = CalcUnitPowers{0, 0, 0}; }
// Returns 0 and leaves the output unwritten, as EvaluateAt does, so a caller must look at the
// result before reading the number.
int GetValue(MemRef, double*) { return 0; }
int EvaluateAt(MemRef, double, double*) { return 0; }
// The initialiser is positional, so the entries have to stay in the order in which CalcObjectProcs
// declares its members.
const CalcObjectProcs kProcs = {GetStampCounter, SetStampCounter, GetObjectStamp, SetObjectStamp,
                                GetUnits,        GetValue,        GetFunctionExpression, EvaluateAt};

// Short names keep the token lists below readable as formulas. Digits appear in those lists as
// plain numbers, one token per decimal digit.
constexpr CalcToken X = independent_Token, PLUS = plus_Token, MINUS = infixMinus_Token, TIMES = times_Token;
constexpr CalcToken DIV = divide_Token, POW = power_Token, OPEN = leftParen_Token, CLOSE = rightParen_Token;
// A function token opens its own argument list: sin(x) is SIN, X, CLOSE, with no OPEN. Adding one
// would leave a parenthesis unclosed.
constexpr CalcToken SIN = function_Token + kCalcFunc_Sin, COS = function_Token + kCalcFunc_Cos;
constexpr CalcToken SQRT = function_Token + kCalcFunc_Sqrt, ABS = function_Token + kCalcFunc_Abs;
constexpr CalcToken LN = function_Token + kCalcFunc_Ln;

// sin(x^2) * e^x
const std::vector<CalcToken> kComposite = {SIN, X, POW, 2, CLOSE, TIMES, e_Token, POW, X};
// x^10 + 2x^9 + ... + 10x + 11
std::vector<CalcToken> Polynomial() {
  std::vector<CalcToken> tokens;
  // Coefficient and power add up to 11, so the terms run from 1 at power 10 to 10 at power 1.
  for (int power = 10; power >= 1; --power) {
    const int coefficient = 11 - power;
    // Numbers are spelled digit by digit. The last term has coefficient 10 and becomes 1, 0,
    // TIMES, X; the first has coefficient 1, which both tests skip, so it starts directly with X.
    if (coefficient >= 10) tokens.push_back(static_cast<CalcToken>(coefficient / 10));
    if (coefficient > 1) tokens.insert(tokens.end(), {static_cast<CalcToken>(coefficient % 10), TIMES});
    tokens.push_back(X);
    if (power > 1) {
      tokens.push_back(POW);
      if (power >= 10) tokens.push_back(1);
      tokens.push_back(static_cast<CalcToken>(power % 10));
    }
    // The plus after the last power is needed too, because the constant 11 follows the loop as the
    // digits 1, 1.
    tokens.push_back(PLUS);
  }
  tokens.insert(tokens.end(), {1, 1});
  return tokens;
}
// x^3 - 2x^2 + 3x - 4 + sin(x)cos(x)/(1 + x^2) + sqrt(abs(x)) - ln(1 + abs(x)) + 0.5x^4 - trunc(x)
// + round(x), with its multiplications implied: 50 postfix tokens
const std::vector<CalcToken> kFifty = {
    X,   POW, 3,     MINUS, 2,     X,     POW,   2,     PLUS,  3,     X,     MINUS, 4,     PLUS, SIN, X,
    CLOSE, TIMES, COS, X, CLOSE, DIV, OPEN, 1, PLUS, X, POW, 2, CLOSE, PLUS, SQRT, ABS, X, CLOSE, CLOSE, MINUS,
    LN, 1, PLUS, ABS, X, CLOSE, CLOSE, PLUS, 0, decimalPoint_Token, 5, X, POW, 4, MINUS,
    function_Token + kCalcFunc_Trunc, X, CLOSE, PLUS, function_Token + kCalcFunc_Round, X, CLOSE};

// g(g(g(g(x)))), g calling nothing: the composition the rules inline level by level.
const std::vector<CalcToken> kComposition = {parentFunction_Token, parentFunction_Token, parentFunction_Token,
                                             parentFunction_Token, X, CLOSE, CLOSE, CLOSE, CLOSE};

// Turns an infix token list into a compiled expression in expr and returns true on success. The
// caller owns the result and disposes it; the infix copy and the thread of used parents are freed
// here whether or not compilation worked.
bool Compile(const std::vector<CalcToken>& words, WebThread parents, CompiledExpr* expr) {
  CalcInfixExpr infix{YofX_FunctionExprType, static_cast<int32_t>(words.size()), kNullMemRef};
  infix.infixTokens = GMem_NewHandle(static_cast<uint32_t>(words.size() * sizeof(CalcToken)), 0, "bench infix", 0);
  std::memcpy(GMem_Deref(infix.infixTokens), words.data(), words.size() * sizeof(CalcToken));
  // Must come before compiling, since lists such as kFifty write 2x as two neighbouring tokens. It
  // receives the whole record, so the handle is read from infix again when it is disposed below.
  Expression_ConvertImplicitToExplicitMultiplication(&infix);
  WebThread used = kEmptyThread;
  int32_t errorPos = 0;
  const bool compiled = CalcExpr_CompileInfixTokens(&infix, parents, kNullMemRef, expr, &used, &errorPos) == 0;
  if (used != kEmptyThread) Web_DisposeThread(&used);
  GMem_DisposeHandle(infix.infixTokens);
  return compiled;
}

// Sets up memory, a web and the callbacks, compiles g and the function, times the differentiation,
// then takes everything down again. Each benchmark therefore starts from its own framework state.
void Differentiate(benchmark::State& state, const std::vector<CalcToken>& words, bool callsG = false) {
  GMem_Init(NoMemHandler);
  MemRef web = kNullMemRef;
  Web_Allocate(&web, 1024);
  Web_SetActiveWeb(web);
  Calc_SetObjectProcs(&kProcs);
  WebThread parents = kEmptyThread;
  gFunctionParentCount = callsG ? 1 : 0;
  if (callsG) Web_AddCellToThread(&parents, kCalled);
  // g is compiled even when the function does not call it, so gCalled is valid whenever the loop
  // runs. The function itself is compiled against parents, which holds kCalled if callsG is set.
  if (!Compile({X, POW, 2, PLUS, SIN, X, CLOSE}, kEmptyThread, &gCalled) || !Compile(words, parents, &gFunction)) {
    state.SkipWithError("the function does not compile");
  } else {
    state.counters["postfix tokens"] = gFunction.numEvalTokens;
    for (auto _ : state) {
      CalcInfixExpr derivative{};
      // A fresh thread for every derivative, hiding the outer one that was used for compiling. It
      // is disposed at the end of the iteration, so threads do not pile up in the web.
      WebThread parents = kEmptyThread;
      if (SymbolicAlgebra_DifferentiateFunctionToInfix(&derivative, &parents, kFunction, YofX_FunctionExprType, 0, 1,
                                                       kNullMemRef) != 0) {
        // SkipWithError marks the run as failed but does not leave the loop, hence the break.
        state.SkipWithError("the derivative failed");
        break;
      }
      state.counters["derivative tokens"] = derivative.numInfixTokens;
      // Freeing the result is part of the measured time; without it, memory would grow with the
      // iteration count.
      GMem_DisposeHandle(derivative.infixTokens);
      Web_DisposeThread(&parents);
    }
  }
  // Teardown runs against the setup: the thread and the expressions go while the web and the
  // memory manager still exist, and the memory manager goes last.
  Web_DisposeThread(&parents);
  Calc_DisposeCompiledExpr(&gFunction);
  Calc_DisposeCompiledExpr(&gCalled);
  Calc_SetObjectProcs(nullptr);
  Web_DisposeActiveWeb();
  GMem_Terminate();
}

void BM_DerivativeOfSinSquareTimesExp(benchmark::State& state) { Differentiate(state, kComposite); }
void BM_DerivativeOfPolynomialOfDegree10(benchmark::State& state) { Differentiate(state, Polynomial()); }
void BM_DerivativeOfFiftyTokenFunction(benchmark::State& state) { Differentiate(state, kFifty); }
void BM_DerivativeOfFourfoldComposition(benchmark::State& state) { Differentiate(state, kComposition, true); }
BENCHMARK(BM_DerivativeOfSinSquareTimesExp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DerivativeOfFourfoldComposition)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DerivativeOfPolynomialOfDegree10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DerivativeOfFiftyTokenFunction)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
