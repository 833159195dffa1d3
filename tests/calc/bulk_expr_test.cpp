/*
 * Checks the bulk evaluator, which compiles y = f(x) into a short postfix program and runs it over
 * many x at once, against expected program text, worked values and the single-value evaluator. The
 * fixture compiles words to a CompiledExpr and passes it on with two callbacks, one reading parent
 * values and one supplying the programs of parent functions. Those callee programs are cached per
 * function and shared by reference count between the cache and the programs that call them. Angle
 * factors are folded in during compilation, so the angle unit must be set first and the cache
 * emptied when it changes.
 */
#include "calc/bulk_expr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "calc/calc_evaluate.h"
#include "calc/data_function.h"
#include "calc_fixture.h"
#include "porvane/effcon.h"
#include "porvane/memory/gmem.h"
#include "sketch/sketch.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// ProgramText indexes this table directly with the member of a function token, so the order must
// follow that numbering: 0 prints sin, 12 prints trunc.
const char* const kFunctionWords[] = {"sin", "cos", "tan", "asin", "acos", "atan", "abs",
                                      "sqrt", "ln", "log", "sgn", "round", "trunc"};

// The program as words: "x", constants with 17 digits, "+ - * / ^ neg", function names,
// "f0" for called programs and "r0" for recurrent subexpressions.
std::string ProgramText(const BulkExpr* p) {
  std::string text;
  for (int32_t k = 0; k < p->numTokens; k++) {
    const uint16_t t = p->exprTokens[k];
    const int32_t m = Calc_TokenMember(t);
    char word[48];
    switch (Calc_TokenFamily(t)) {
      case floatConst_Token:
        // Variables and constants share one numbering with the variables first. With one variable,
        // member 0 is x and member 3 is referencedConsts[2].
        if (m < p->numVars) std::snprintf(word, sizeof word, "x");
        else std::snprintf(word, sizeof word, "%.17g", p->referencedConsts[m - p->numVars]);
        break;
      case operator_Token:
        // Members 0 to 4 pick a character of the string and 5 is the unary minus.
        std::snprintf(word, sizeof word, "%s", m <= 4 ? std::string(1, "+-*/^"[m]).c_str() : m == 5 ? "neg" : "?");
        break;
      case function_Token:
        std::snprintf(word, sizeof word, "%s", kFunctionWords[m]);
        break;
      case parentFunction_Token:
        std::snprintf(word, sizeof word, "f%d", m);
        break;
      case recurrentSubexpression_Token:
        std::snprintf(word, sizeof word, "r%d", m);
        break;
      default:
        std::snprintf(word, sizeof word, "#%x", t);
    }
    text += (text.empty() ? "" : " ") + std::string(word);
  }
  return text;
}

// What the compiler's callbacks read: the parents of one expression, in the fake object
// layer, with the samples of data functions.
struct Parents {
  // Indexed by the member of a parent token, so the order must be the one in which the expression
  // compiler numbered the parents it used.
  std::vector<MemRef> cells;
  FakeCalcObjects* objects;
  std::map<MemRef, const DataFunctionRecord*>* records;
  // Counts the callees built, not those found in the cache; null when a test does not count.
  int* compiledFunctions;
  // One program per function, as the function objects' caches keep them.
  std::map<MemRef, BulkExpr*>* cache;
};

// A parent whose value is undefined gives false, which makes the whole program undefined
// everywhere.
bool ParentValue(CalcToken token, double* value, void* client) {
  const auto* parents = static_cast<Parents*>(client);
  return Calc_GetObjectProcs()->getValue(parents->cells[Calc_TokenMember(token)], value) == 1;
}

// Each successful call hands the caller one reference of its own. On a cache hit that is an extra
// retain; for a new program it is the reference from creation, and the cache retains another. The
// result tells whether the callee is defined at all, and a callee that is not can still be handed
// out along with false.
bool ParentFunction(CalcToken token, BulkExpr** evaluator, void* client) {
  auto* parents = static_cast<Parents*>(client);
  const MemRef f = parents->cells[Calc_TokenMember(token)];
  if (const auto hit = parents->cache->find(f); hit != parents->cache->end()) {
    *evaluator = hit->second;
    // The cache keeps its own reference, so the caller needs a separate one to release later.
    BulkExpr_Retain(*evaluator);
    return hit->second->everywhereDefined != 0;
  }
  FakeCalcObject& o = (*parents->objects)[f];
  int32_t undefined = 1;
  if (o.kind == FakeCalcObject::kDataFunction) {
    *evaluator = BulkExpr_CreateDataFunctionPseudoEvaluator(parents->records->at(f));
    undefined = *evaluator ? 0 : 1;
  } else {
    // The callee's tokens number the callee's parents, not the caller's, so the recursion gets its
    // own cell list, while the cache and the counter stay shared across all levels. It can live on
    // the stack because it is needed during creation alone.
    Parents own{o.parents, parents->objects, parents->records, parents->compiledFunctions, parents->cache};
    *evaluator = BulkExpr_CreateBulkEvaluatorForExpression(&o.expr, YofX_FunctionExprType, ParentValue, ParentFunction,
                                                           &undefined, &own);
  }
  if (parents->compiledFunctions) ++*parents->compiledFunctions;
  if (*evaluator) {
    // This reference belongs to the cache and is given back in TearDown or wherever a test empties
    // the cache.
    BulkExpr_Retain(*evaluator);
    (*parents->cache)[f] = *evaluator;
  }
  return *evaluator && !undefined;
}

// Holds one reference on each program in programs_ and on each callee in cache_. A test that
// releases a program itself must take it out of programs_ first.
class BulkExprTest : public CalcTest {
 protected:
  // Programs and callees go before the sample arrays that data function programs were built from,
  // and everything goes before the base teardown, which reports leaks.
  void TearDown() override {
    for (BulkExpr* p : programs_) BulkExpr_Release(p);
    programs_.clear();
    for (auto& [f, p] : cache_) BulkExpr_Release(p);
    cache_.clear();
    for (auto& [id, record] : owned_) DataFunction_DisposeSamples(record.get());
    CalcTest::TearDown();
  }

  // The words compiled as y = f(x) and then for bulk evaluation over the parents; released
  // by the fixture.
  BulkExpr* Bulk(const std::string& words, std::initializer_list<MemRef> parents = {}, int32_t* undefined = nullptr) {
    WebThread in = Thread(parents);
    // Receives the parents in token order, which the callbacks need; the thread passed in may hold
    // more parents or another order.
    std::vector<MemRef> used;
    const CompiledExpr expr = CompileOK(words, YofX_FunctionExprType, in, &used);
    if (in != kEmptyThread) Web_DisposeThread(&in);
    Parents p{used, objects_.get(), &records_, &compiledFunctions_, &cache_};
    // The compiler should store 0 or 1 here, so a -1 that reaches a test shows that nothing was
    // stored.
    int32_t u = -1;
    BulkExpr* program =
        BulkExpr_CreateBulkEvaluatorForExpression(&expr, YofX_FunctionExprType, ParentValue, ParentFunction, &u, &p);
    if (undefined) *undefined = u;
    if (program) programs_.push_back(program);
    return program;
  }

  // A data function of the fake object layer over samples at centres 0.5, 1.5, ... (NaN
  // marks a missing sample).
  MemRef AddDataFunction(std::initializer_list<double> samples) {
    auto record = std::make_unique<DataFunctionRecord>();
    DataFunction_InitRecord(record.get());
    record->capacity = record->numSamples = static_cast<int32_t>(samples.size());
    record->step = 1;
    // With step 1 the position of the last sample equals its index: six samples give 5.
    record->xLastSample = record->numSamples - 1;
    record->samples = static_cast<double*>(Porv_malloc(samples.size() * sizeof(double), "test samples"));
    record->wellDefined = static_cast<int32_t*>(Porv_malloc(samples.size() * sizeof(int32_t), "test flags"));
    int32_t i = 0;
    for (double s : samples) {
      // A missing sample is stored as 0 with its flag cleared, so the flag alone tells it from a
      // real zero.
      record->wellDefined[i] = std::isnan(s) ? 0 : 1;
      record->samples[i++] = std::isnan(s) ? 0 : s;
    }
    // The raw pointer stays valid after the move into owned_ below, since moving a unique_ptr
    // leaves the record where it is. The lambda relies on this until teardown.
    const DataFunctionRecord* r = record.get();
    const MemRef f = objects_->AddDataFunction([r](double x) {
      double y;
      return DataFunction_Evaluate(r, x, &y) ? y : kNaN;
    });
    records_[f] = r;
    owned_[f] = std::move(record);
    return f;
  }

  std::vector<BulkExpr*> programs_;
  std::map<MemRef, const DataFunctionRecord*> records_;
  std::map<MemRef, std::unique_ptr<DataFunctionRecord>> owned_;
  int compiledFunctions_ = 0;
  std::map<MemRef, BulkExpr*> cache_;
};

TEST_F(BulkExprTest, CompilationFoldsConstantsAnglesAndIdentities) {
  struct Case {
    const char* words;
    int32_t angleUnit;
    const char* program;
  };
  // Units 1 and 2 scale the argument before sin and the result after asin, while unit 0 adds no
  // factor. Adding 0 or multiplying by 1 is dropped, but 0 * x, x * 0 and x / x stay because they
  // are NaN for some x. A repeated part is computed once at the front and read back as r0: sin( x
  // ) ^ 2 + sin( x ) has one sin and two r0.
  const Case cases[] = {
      {"sin( x )", 1, "x 0.017453292519943334 * sin"},
      {"sin( x )", 2, "x 0.017453292519943334 * sin"},
      {"sin( x )", 0, "x sin"},
      {"Arcsin( x )", 1, "x asin 57.295779513082195 *"},
      {"Arctan( x )", 0, "x atan"},
      {"sin( 3 0 ) + x", 1, "0.500000000000001 x +"},
      {"( - 0 ) * x", 0, "-0 x *"},  // -0 keeps its own entry
      {"0 * x + ( - 0 ) * x", 0, "0 x * -0 x * +"},
      {"round( x )", 0, "x 0.5 + round"},
      {"trunc( x )", 0, "x trunc"},
      {"x + 0", 0, "x"},
      {"0 + x", 0, "x"},
      {"x - 0", 0, "x"},
      {"x * 1", 0, "x"},
      {"1 * x", 0, "x"},
      {"x / 1", 0, "x"},
      {"0 - x", 0, "0 x -"},
      {"0 * x", 0, "0 x *"},
      {"x * 0", 0, "x 0 *"},
      {"x / x", 0, "x x /"},
      {"1 / x", 0, "1 x /"},
      {"2 * 3 + x", 0, "6 x +"},
      {"- x", 0, "x neg"},
      {"- 2 + x", 0, "-2 x +"},
      {"( 0 - 0 ) + x", 0, "x"},
      {"sin( x ) ^ 2 + sin( x )", 0, "x sin r0 2 ^ r0 +"},
      {"( x + 1 ) * ( x + 1 )", 0, "x 1 + r0 r0 *"},
      // The outer repetition is found first; the inner one is not consolidated again.
      {"sin( x + 1 ) * sin( x + 1 ) + x", 0, "x 1 + sin r0 r0 * x +"},
  };
  for (const Case& c : cases) {
    // The unit has to be set before Bulk, as the factors become constants of the program.
    Sketch_SetAngleUnit(c.angleUnit);
    int32_t undefined = -1;
    const BulkExpr* p = Bulk(c.words, {}, &undefined);
    ASSERT_NE(p, nullptr) << c.words;
    EXPECT_EQ(undefined, 0) << c.words;
    EXPECT_EQ(ProgramText(p), c.program) << c.words << " in unit " << c.angleUnit;
  }
}

TEST_F(BulkExprTest, AParentFunctionIsCompiledOnceAndItsRepeatedCallIsOneSubexpression) {
  const MemRef f = objects_->AddFunction();
  DefineFunction(f, "x ^ 2 + 1");
  const MemRef a = objects_->AddValue(3);
  // The numbers in f0 and m1 are positions in the parent list. The value behind m1 is read during
  // compilation and stands in the program as the constant 3.
  const BulkExpr* p = Bulk("f0( x ) ^ 2 + f0( x ) * m1", {f, a});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(ProgramText(p), "x f0 r0 2 ^ r0 3 * +");
  EXPECT_EQ(compiledFunctions_, 1);
  ASSERT_NE(p->referencedFuncs, nullptr);
  EXPECT_EQ(ProgramText(p->referencedFuncs[0]), "x 2 ^ 1 +");
  // The list of callees ends with a null entry, so the two calls of f0 take up a single slot.
  EXPECT_EQ(p->referencedFuncs[1], nullptr);

  const double xs[] = {-2, 0.5, 3};
  double values[3];
  int32_t defined[3];
  // A 0 after the inputs means that xs lists every point; with 1 it would hold a start and a step.
  // For x = -2 the callee gives 5, and the result is 25 + 15 = 40.
  BulkExpr_Evaluate(p, 3, xs, 0, values, defined);
  for (int i = 0; i < 3; i++) {
    const double fx = xs[i] * xs[i] + 1;
    EXPECT_EQ(defined[i], 1);
    EXPECT_EQ(values[i], fx * fx + fx * 3) << xs[i];
  }
}

TEST_F(BulkExprTest, EverywhereUndefinedProgramsRunNothing) {
  const MemRef hidden = objects_->AddValue(5);
  (*objects_)[hidden].defined = 0;
  // The constant sqrt( - 1 ) is already undefined while folding, so no x can make the sum defined,
  // and the same holds for a program that calls this function.
  const MemRef broken = objects_->AddFunction();
  DefineFunction(broken, "sqrt( - 1 ) + x");
  const struct {
    const char* words;
    std::initializer_list<MemRef> parents;
  } cases[] = {
      {"sqrt( - 1 ) + x", {}},
      {"x * m0", {hidden}},
      {"f0( x ) + 1", {broken}},  // a parent function that is itself everywhere undefined
      {"ln( - 2 ) * x", {}},
      {"( - 8 ) ^ 0 . 5 + x", {}},
  };
  for (const auto& c : cases) {
    int32_t undefined = -1;
    const BulkExpr* p = Bulk(c.words, c.parents, &undefined);
    // Being undefined everywhere is no failure: a program still comes back, with no tokens, and it
    // must be released like any other.
    ASSERT_NE(p, nullptr) << c.words;
    EXPECT_EQ(undefined, 1) << c.words;
    EXPECT_EQ(p->everywhereDefined, 0);
    EXPECT_EQ(p->numTokens, 0);
    char text[64];
    BulkExpr_FormatForReport(p, text, sizeof text);
    EXPECT_STREQ(text, "[everywhere undefined]");
    const double xs[] = {1, 2};
    // The seeds tell a written result from an untouched one. Evaluation clears the flags and
    // leaves the values alone, so a caller must look at the flag before reading a value.
    double values[2] = {7, 7};
    int32_t defined[2] = {1, 1};
    BulkExpr_Evaluate(p, 2, xs, 0, values, defined);
    EXPECT_EQ(defined[0] + defined[1], 0) << c.words;
    EXPECT_EQ(values[0], 7) << "values stay untouched";
  }
}

TEST_F(BulkExprTest, PointValuesFollowTheSingleValueRules) {
  struct Case {
    const char* words;
    double x;
    double expected;  // NaN: undefined
  };
  // Infinity counts as defined and NaN does not: 1 / x at 0 is inf with flag 1, x / x at 0 has
  // flag 0. Halves round upwards, since 0.5 is added first: 2.5 gives 3 and -2.5 gives -2. A power
  // of 1 / 3 takes the real cube root of -8, while the power 0.5 of -8 is undefined.
  const Case cases[] = {
      {"round( x )", 2.5, 3},      {"round( x )", -2.5, -2},  {"trunc( x )", -2.7, -2},
      {"trunc( x )", 2.7, 2},      {"ln( x )", 0, -kInf},     {"sqrt( x )", -1, kNaN},
      {"1 / x", 0, kInf},          {"x / x", 0, kNaN},        {"0 * x", kInf, kNaN},
      {"sgn( x )", -3, -1},        {"sgn( x )", 0, 0},        {"x ^ ( 1 / 3 )", -8, -2},
      {"x ^ 0 . 5", -8, kNaN},     {"abs( x ) + log( x )", 100, 102},
  };
  for (const Case& c : cases) {
    const BulkExpr* p = Bulk(c.words);
    ASSERT_NE(p, nullptr) << c.words;
    double value = -12345;
    int32_t defined = -1;
    BulkExpr_Evaluate(p, 1, &c.x, 0, &value, &defined);
    if (std::isnan(c.expected)) {
      EXPECT_EQ(defined, 0) << c.words << " at " << c.x;
      // A program that does run writes NaN at an undefined point, unlike one that is undefined
      // everywhere, which leaves the value as it was.
      EXPECT_TRUE(std::isnan(value)) << c.words;
    } else {
      EXPECT_EQ(defined, 1) << c.words << " at " << c.x;
      EXPECT_DOUBLE_EQ(value, c.expected) << c.words << " at " << c.x;
    }
  }
}

TEST_F(BulkExprTest, ProgressionsRestartFromAnExactProductAtEveryBlock) {
  const BulkExpr* identity = Bulk("x");
  ASSERT_EQ(ProgramText(identity), "x");
  // Start and step, as the 1 in the call below announces.
  const double progression[] = {0, 0.1};
  std::vector<double> values(600);
  std::vector<int32_t> defined(600);
  BulkExpr_Evaluate(identity, 600, progression, 1, values.data(), defined.data());
  // Within a block of 256 points each x is the one before plus the step, so point 255 carries 255
  // rounded additions. Point 256 opens a new block and is computed as start + 256 * step, which
  // keeps rounding errors from growing along the whole run. The sum must be built by the same
  // additions to match exactly.
  double sum = 0;
  for (int i = 0; i < 255; i++) sum += 0.1;
  EXPECT_EQ(values[255], sum);
  EXPECT_EQ(values[256], 256 * 0.1);
  EXPECT_NE(values[256], sum + 0.1) << "the product differs from the running sum here";
  EXPECT_EQ(values[512], 512 * 0.1);

  // Explicit inputs give the same values.
  std::vector<double> again(600);
  // The program is the identity, so its values are the x of the progression and can be fed back as
  // explicit inputs.
  BulkExpr_Evaluate(identity, 600, values.data(), 0, again.data(), defined.data());
  EXPECT_EQ(again, values);

  // One point of a progression is its start.
  const double start[] = {4, 100};
  double one = 0;
  int32_t ok = 0;
  BulkExpr_Evaluate(identity, 1, start, 1, &one, &ok);
  EXPECT_EQ(one, 4);
  EXPECT_EQ(ok, 1);
}

TEST_F(BulkExprTest, AProgramDeeperThanTheLocalStackWorksForOnePoint) {
  // Folding never lowers the depth bound, so a long sum of constants before x is deep.
  std::string words;
  for (int i = 0; i < 40; i++) words += "1 + ";
  words += "x";
  const BulkExpr* p = Bulk(words);
  ASSERT_NE(p, nullptr);
  // The depth is a bound taken before folding. The folded program 40 x + holds two values at most,
  // yet the bound stays above 50, so evaluation has to cope with the bound and not with the real
  // need.
  EXPECT_GT(p->totalStackDepth, 50);
  EXPECT_EQ(ProgramText(p), "40 x +");
  const double x = 2;
  double value = 0;
  int32_t defined = 0;
  BulkExpr_Evaluate(p, 1, &x, 0, &value, &defined);
  EXPECT_EQ(defined, 1);
  EXPECT_EQ(value, 42);
}

TEST_F(BulkExprTest, ThePseudoEvaluatorInterpolatesLikeTheDataFunction) {
  // The samples sit at 0.5 to 5.5 with a gap at 3.5, so the points below cross the gap and run
  // past both ends.
  const MemRef data = AddDataFunction({0, 10, 20, kNaN, 5, 6});
  const DataFunctionRecord* record = records_[data];
  BulkExpr* pseudo = BulkExpr_CreateDataFunctionPseudoEvaluator(record);
  ASSERT_NE(pseudo, nullptr);
  programs_.push_back(pseudo);
  std::vector<double> xs;
  // 0.125 is exact in binary, so the 73 points carry no rounding error and the stepped run can be
  // compared with the explicit one bit for bit.
  for (double x = -1.5; x <= 7.5; x += 0.125) xs.push_back(x);
  const int32_t n = static_cast<int32_t>(xs.size());
  std::vector<double> values(n);
  std::vector<int32_t> defined(n);
  BulkExpr_Evaluate(pseudo, n, xs.data(), 0, values.data(), defined.data());
  const double progression[] = {-1.5, 0.125};
  std::vector<double> stepped(n);
  std::vector<int32_t> steppedDefined(n);
  BulkExpr_Evaluate(pseudo, n, progression, 1, stepped.data(), steppedDefined.data());
  for (int32_t i = 0; i < n; i++) {
    double expected = 0;
    // The reference goes through the fake object's function to DataFunction_Evaluate, the
    // single-value path, for the same samples.
    const int ok = Calc_GetObjectProcs()->evaluateFunctionAt(data, xs[i], &expected);
    EXPECT_EQ(defined[i], ok) << xs[i];
    EXPECT_EQ(steppedDefined[i], ok) << xs[i];
    if (ok) {
      EXPECT_EQ(values[i], expected) << xs[i];
      EXPECT_EQ(stepped[i], expected) << xs[i];
    }
  }
  // The buffer starts non-empty, so the empty string afterwards proves that the report wrote its
  // terminator.
  char text[8] = "z";
  BulkExpr_FormatForReport(pseudo, text, sizeof text);
  EXPECT_STREQ(text, "");
}

TEST_F(BulkExprTest, ReportTextAndReferenceCounts) {
  const MemRef f = objects_->AddFunction();
  DefineFunction(f, "x * 2");
  BulkExpr* p = Bulk("sin( x ) ^ 2 + f0( sin( x ) ) + 2 . 5", {f});
  ASSERT_NE(p, nullptr);
  char text[256];
  BulkExpr_FormatForReport(p, text, sizeof text);
  EXPECT_STREQ(text, "X sin() RSE#k0 2 ^ RSE#k0 UserF#0() + 2.500000 + ");
  // Eight bytes hold the seven characters of "X sin()" and the terminator.
  char cut[8];
  BulkExpr_FormatForReport(p, cut, sizeof cut);
  EXPECT_STREQ(cut, "X sin()");

  BulkExpr* callee = p->referencedFuncs[0];
  EXPECT_EQ(callee->refCount, 2);  // the program's and the cache's
  // This extra reference keeps the callee alive, so its count can still be read after the program
  // is gone. The count goes from 2 to 3 here and back to 2 when the program is freed.
  BulkExpr_Retain(callee);
  BulkExpr_Retain(p);
  EXPECT_EQ(p->refCount, 2);
  BulkExpr_Release(p);
  EXPECT_EQ(p->refCount, 1);
  // The last reference is dropped by hand below, so the fixture must forget the program or
  // TearDown would release it a second time.
  programs_.clear();
  BulkExpr_Release(p);  // frees the program and its reference on the callee
  EXPECT_EQ(callee->refCount, 2);
  // Gives back the reference taken above; the one held by the cache is left to TearDown.
  BulkExpr_Release(callee);
}

TEST_F(BulkExprTest, RefusedMemoryLeavesNothingBehind) {
  const MemRef f = objects_->AddFunction();
  DefineFunction(f, "x * 2");
  WebThread in = Thread({f});
  std::vector<MemRef> used;
  const CompiledExpr expr = CompileOK("sin( x ) ^ 2 + f0( x ) + sin( x ) * 3", YofX_FunctionExprType, in, &used);
  Web_DisposeThread(&in);
  std::map<MemRef, BulkExpr*> cache;  // none kept: every attempt builds the callee
  Parents parents{used, objects_.get(), &records_, nullptr, &cache};
  bool succeeded = false;
  // A higher countdown moves the refusal further into the build, so the rounds try one allocation
  // after another until a build gets through without meeting it.
  for (int32_t countdown = 1; countdown < 40 && !succeeded; countdown++) {
    gMemStressCountdown = countdown;
    int32_t undefined = -1;
    BulkExpr* p = BulkExpr_CreateBulkEvaluatorForExpression(&expr, YofX_FunctionExprType, ParentValue, ParentFunction,
                                                            &undefined, &parents);
    // The countdown is switched off at once, so that the clean-up and the checks cannot run into a
    // refusal.
    gMemStressCountdown = 0;
    // A refusal while the parent function is built only makes the program undefined.
    for (auto& [id, callee] : cache) BulkExpr_Release(callee);
    cache.clear();
    if (p) {
      // A program that comes back undefined has lost its callee to the refusal, so the loop has to
      // go on.
      succeeded = undefined == 0;
      BulkExpr_Release(p);
    } else {
      // Even without a program the undefined flag must be set, so callers may test either one.
      EXPECT_EQ(undefined, 1);
    }
  }
  EXPECT_TRUE(succeeded);
  // The leak report of the fixture's teardown catches anything left.
}

// A hand-written postfix program for the compiler's limits.
struct HandExpr {
  explicit HandExpr(const std::vector<CalcToken>& tokens, const std::vector<double>& consts) {
    expr.numEvalTokens = static_cast<int32_t>(tokens.size());
    expr.evalTokens = GMem_NewHandle(static_cast<uint32_t>(tokens.size() * 2), 0, "test postfix", 0);
    std::memcpy(GMem_Deref(expr.evalTokens), tokens.data(), tokens.size() * 2);
    expr.numFloatConsts = static_cast<int32_t>(consts.size());
    expr.floatConsts = GMem_NewHandle(static_cast<uint32_t>(consts.size() * 8), 0, "test consts", 0);
    std::memcpy(GMem_Deref(expr.floatConsts), consts.data(), consts.size() * 8);
  }
  ~HandExpr() { Calc_DisposeCompiledExpr(&expr); }
  CompiledExpr expr{};
};

// Ignores the token and builds a new program on each call, so every call token counts as a
// different function even though they share one record. The reference from creation passes to the
// compiler.
bool ManyPseudoFunctions(CalcToken, BulkExpr** evaluator, void* client) {
  *evaluator = BulkExpr_CreateDataFunctionPseudoEvaluator(static_cast<const DataFunctionRecord*>(client));
  return *evaluator != nullptr;
}

TEST_F(BulkExprTest, ProgramsTheTwelveBitMembersCannotNumberAreRefused) {
  // x + (-c1) + (-c2) + ...: folding each negation keeps both c and -c among the program's
  // constants, so 2047 terms and one more constant fill the 4095 members beside the
  // variable, and 2048 terms need one member too many.
  for (const int32_t terms : {2047, 2048}) {
    std::vector<CalcToken> tokens = {floatConst_Token};
    // Entry 0 stands in the place of the variable, so constant k has index k and the token
    // floatConst_Token + k reads it.
    std::vector<double> consts = {0};
    // Starts at 1 because the program is evaluated at x = 1.
    double expected = 1;
    for (int32_t k = 1; k <= terms; k++) {
      consts.push_back(k + 0.5);
      expected -= k + 0.5;
      tokens.insert(tokens.end(), {static_cast<CalcToken>(floatConst_Token + k), postfixUnaryNegation_Token, plus_Token});
    }
    if (terms == 2047) {
      consts.push_back(0.25);
      expected += 0.25;
      tokens.insert(tokens.end(), {static_cast<CalcToken>(floatConst_Token + terms + 1), plus_Token});
    }
    HandExpr hand(tokens, consts);
    int32_t undefined = -1;
    // The callbacks can be null because these tokens refer to no parents.
    BulkExpr* p = BulkExpr_CreateBulkEvaluatorForExpression(&hand.expr, YofX_FunctionExprType, nullptr, nullptr,
                                                            &undefined, nullptr);
    ASSERT_EQ(p != nullptr, terms == 2047) << terms;
    EXPECT_EQ(undefined, terms == 2047 ? 0 : 1);
    if (!p) continue;
    const double x = 1;
    double value = 0;
    int32_t defined = 0;
    BulkExpr_Evaluate(p, 1, &x, 0, &value, &defined);
    EXPECT_EQ(defined, 1);
    EXPECT_DOUBLE_EQ(value, expected);
    BulkExpr_Release(p);
  }

  // 4097 distinct parent functions: one more than a call token can number.
  DataFunctionRecord record{};
  for (const int32_t numCalls : {4096, 4097}) {
    std::vector<CalcToken> tokens;
    for (int32_t k = 0; k < numCalls; k++) {
      tokens.push_back(floatConst_Token);
      // Twelve bits hold members 0 to 4095, so call 4096 wraps round to member 0. It still counts
      // as a function of its own, since the callback returns a new program for it.
      tokens.push_back(static_cast<CalcToken>(parentFunction_Token + (k & 0x0FFF)));
      // From the second call on, each result is added to the sum so far, so one value is left at
      // the end.
      if (k > 0) tokens.push_back(plus_Token);
    }
    HandExpr hand(tokens, {0});
    int32_t undefined = -1;
    BulkExpr* p = BulkExpr_CreateBulkEvaluatorForExpression(&hand.expr, YofX_FunctionExprType, nullptr,
                                                            ManyPseudoFunctions, &undefined, &record);
    EXPECT_EQ(p != nullptr, numCalls == 4096) << numCalls;
    EXPECT_EQ(undefined, numCalls == 4096 ? 0 : 1);
    if (p) BulkExpr_Release(p);
  }
}

// Random expressions over mixed parents: a value, an undefined value now and then, an
// expression function calling another and a data function.
class RandomExpression {
 public:
  explicit RandomExpression(uint32_t seed) : rng_(seed) {}
  std::string Make(int depth) {
    // With no depth left the choice is limited to the four leaf cases, which ends the recursion.
    const int choice = Pick(depth <= 0 ? 4 : 11);
    switch (choice) {
      case 0: return "x";
      case 1: return kLeaves[Pick(std::size(kLeaves))];
      case 2: return "m0";
      // The undefined parent makes the whole program undefined, so it is picked in just one of 40
      // of these draws.
      case 3: return Pick(40) == 0 ? "m1" : "x";
      case 4: case 5: case 6: {
        const char* ops[] = {"+", "-", "*", "/"};
        return "( " + Make(depth - 1) + " " + ops[Pick(4)] + " " + Make(depth - 1) + " )";
      }
      case 7: {
        // Exponents are never 0 or NaN, for which the library power turns NaN into 1 while
        // the single-value evaluator stops at the first undefined step.
        const char* exponents[] = {"2", "3", "( 1 / 3 )", "0 . 5", "( - 1 )"};
        return "( " + Make(depth - 1) + " ^ " + exponents[Pick(5)] + " )";
      }
      case 8: return std::string(kFunctions[Pick(std::size(kFunctions))]) + " " + Make(depth - 1) + " )";
      // The numbers are positions in the parent list of the test: 2 is the expression function and
      // 3 the data function.
      case 9: return std::string(Pick(2) ? "f2( " : "f3( ") + Make(depth - 1) + " )";
      default: return "( - " + Make(depth - 1) + " )";
    }
  }
  // The remainder of the raw engine output depends on the engine alone, whose sequence the C++
  // standard fixes; the standard distributions may differ between libraries.
  int Pick(size_t n) { return static_cast<int>(rng_() % n); }

 private:
  // Each digit is a word of its own, so "1 0" is ten and "0 . 5" is one half.
  static constexpr const char* kLeaves[] = {"2", "3", "0 . 5", "1", "0", "pi", "1 0", "9 0 deg"};
  static constexpr const char* kFunctions[] = {"sin(", "cos(", "tan(", "Arcsin(", "Arccos(", "Arctan(", "abs(",
                                               "sqrt(", "ln(", "log(", "sgn(", "round(", "trunc("};
  std::mt19937 rng_;
};

TEST_F(BulkExprTest, RandomProgramsAgreeWithTheSingleValueEvaluator) {
  const MemRef value = objects_->AddValue(1.75);
  const MemRef hidden = objects_->AddValue(0);
  (*objects_)[hidden].defined = 0;
  const MemRef inner = objects_->AddFunction();
  DefineFunction(inner, "x * m0 - 1", {value});
  const MemRef outer = objects_->AddFunction();
  DefineFunction(outer, "sin( f0( x ) ) + f0( 2 * x )", {inner});
  const MemRef data = AddDataFunction({3, -1, 2, kNaN, 4, 0.5, -2, 1});
  // The generator writes m0, m1, f2 and f3 for these positions, so the order must not change.
  const std::initializer_list<MemRef> parents = {value, hidden, outer, data};

  const double xs[] = {-3.5, -2, -1, -0.5, 0, 0.25, 1, 2, 3.75, 6};
  constexpr int32_t kPoints = static_cast<int32_t>(std::size(xs));
  RandomExpression random(20261219);
  int compiled = 0;
  int defined = 0;
  for (int attempt = 0; compiled < 10000 && attempt < 30000; attempt++) {
    const int32_t unit = random.Pick(3);
    if (unit != Sketch_GetAngleUnit()) {
      // Programs hold the angle factors of their unit: a new unit needs new callees.
      for (auto& [id, callee] : cache_) BulkExpr_Release(callee);
      cache_.clear();
    }
    Sketch_SetAngleUnit(unit);
    const std::string words = random.Make(1 + random.Pick(4));
    WebThread in = Thread(parents);
    CalcInfixExpr infix = Infix(words, YofX_FunctionExprType);
    CompiledExpr expr{};
    WebThread made = kEmptyThread;
    const int32_t code = Compile(infix, in, &expr, &made);
    Web_DisposeThread(&in);
    if (code != kCalcCompile_OK) continue;  // too deep for the compiler
    compiled++;
    // The tokens number the parents that were really used, so both evaluators below get this list
    // instead of the full one.
    const std::vector<MemRef> used = Contents(made);
    if (made != kEmptyThread) Web_DisposeThread(&made);
    Parents p{used, objects_.get(), &records_, nullptr, &cache_};
    int32_t undefined = -1;
    BulkExpr* program =
        BulkExpr_CreateBulkEvaluatorForExpression(&expr, YofX_FunctionExprType, ParentValue, ParentFunction, &undefined, &p);
    ASSERT_NE(program, nullptr) << words;
    double values[kPoints];
    int32_t flags[kPoints];
    BulkExpr_Evaluate(program, kPoints, xs, 0, values, flags);
    for (int32_t i = 0; i < kPoints; i++) {
      // The reference runs the same compiled expression one x at a time. Flags and defined values
      // must agree exactly, with no tolerance, so the bulk program has to do its arithmetic in a
      // way that rounds alike.
      double expected = 0;
      const int ok = evaluateUtil(&expr, used.empty() ? nullptr : used.data(), static_cast<int32_t>(used.size()),
                                  &xs[i], &expected);
      ASSERT_EQ(flags[i], ok) << words << " at " << xs[i] << " in unit " << unit;
      if (ok) {
        defined++;
        ASSERT_EQ(values[i], expected) << words << " at " << xs[i] << " in unit " << unit;
      } else if (!undefined) {
        // NaN is required only if the program ran; one that is undefined everywhere leaves values
        // uninitialised here.
        ASSERT_TRUE(std::isnan(values[i])) << words;
      }
    }
    BulkExpr_Release(program);
  }
  EXPECT_EQ(compiled, 10000);
  // There are ten points per program, so more than 25000 of the 100000 results must be defined.
  EXPECT_GT(defined, 10000 * kPoints / 4) << "the cases should not be mostly undefined";
}

// One worker's share of the range. start is the x of point 0 of the whole range, not of the slice;
// offset is the slice's first index in the shared vectors.
struct ThreadSlice {
  const BulkExpr* program;
  double start;
  int32_t count;
  std::vector<double>* values;
  std::vector<int32_t>* defined;
  int32_t offset;
};

void EvaluateSlice(void* state) {
  auto* s = static_cast<ThreadSlice*>(state);
  for (int32_t o = 0; o < s->count; o += 1024) {
    const int32_t n = std::min(1024, s->count - o);
    // The first x of each batch comes from its index in the whole range: with start -5, index
    // 10000 lies at 5. The same index selects where the results go, so slices write to separate
    // parts of the vectors and need no lock.
    const double progression[] = {s->start + (s->offset + o) * 0.001, 0.001};
    BulkExpr_Evaluate(s->program, n, progression, 1, s->values->data() + s->offset + o,
                      s->defined->data() + s->offset + o);
  }
}

TEST_F(BulkExprTest, WorkersSharingOneProgramGiveTheSingleThreadedResults) {
  const MemRef f = objects_->AddFunction();
  DefineFunction(f, "sqrt( x ) + 1");
  const MemRef data = AddDataFunction({1, 2, 3, 4});
  const BulkExpr* p = Bulk("f0( x ) ^ 2 + sin( x ) * f1( x ) - f0( x ) / ( x - 2 )", {f, data});
  ASSERT_NE(p, nullptr);
  constexpr int32_t kCount = 40000;
  std::vector<double> alone(kCount), shared(kCount);
  std::vector<int32_t> aloneDefined(kCount), sharedDefined(kCount);
  ThreadSlice whole{p, -5, kCount, &alone, &aloneDefined, 0};
  EvaluateSlice(&whole);

  EffConTask task{};
  const int32_t chunks = EffCon_PrepareTask(4, sizeof(ThreadSlice), &task, "bulk evaluation test");
  ASSERT_GE(chunks, 1);
  const int32_t each = kCount / chunks;
  for (int32_t c = 0; c < chunks; c++) {
    // Slices follow the number of chunks the task returned, and the last one also takes the
    // remainder: three chunks would get 13333, 13333 and 13334 points.
    const int32_t offset = c * each;
    *static_cast<ThreadSlice*>(EffCon_ChunkState(&task, c)) =
        ThreadSlice{p, -5, c == chunks - 1 ? kCount - offset : each, &shared, &sharedDefined, offset};
  }
  EffCon_ExecuteTask(&task, EvaluateSlice);
  EffCon_DisposeTask(&task);
  EXPECT_EQ(sharedDefined, aloneDefined);
  int32_t definedPoints = 0;
  for (int32_t i = 0; i < kCount; i++) {
    // Undefined points may hold NaN, which is unequal to itself, so values are compared only where
    // the flag is set.
    if (!aloneDefined[i]) continue;
    definedPoints++;
    ASSERT_EQ(shared[i], alone[i]) << i;
  }
  // The square root rules out x below 0 and the four samples cover a small part of the range from
  // -5 to 35, so this makes sure that enough points were really compared.
  EXPECT_GT(definedPoints, 1000);
}

}  // namespace
