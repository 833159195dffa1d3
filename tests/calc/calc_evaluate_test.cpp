/*
 * Evaluates expressions written as spaced words and checks both the value and whether there is one
 * at all. The table tests preset the output to -12345.0 and pass each row through ExpectValue, so
 * an undefined result must also leave the output alone. Tests with parents create objects in the
 * fixture's store and pass them as a list, in which m0 or f0 names an entry by position. The last
 * test skips the text and gives evaluateUtil postfix arrays built by hand, which must be refused
 * without reading past a list or the stack.
 */
#include "calc/calc_evaluate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "calc_fixture.h"
#include "sketch/sketch.h"

namespace {

using CalcEvaluateTest = CalcTest;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();  // marks an expected failure

// Numbers are spelled digit by digit, so "1 0 0 0" is one thousand. An infinite expectation is an
// ordinary defined value; only NaN stands for undefined.
struct Case {
  const char* words;
  double expected;  // NaN: the value must be undefined
  double tolerance = 0;  // 0: within 4 ulps
};

void ExpectValue(int defined, double result, const Case& c) {
  if (std::isnan(c.expected)) {
    EXPECT_EQ(defined, 0) << c.words;
    EXPECT_EQ(result, -12345.0) << c.words << ": an undefined result leaves the output untouched";
    return;
  }
  ASSERT_EQ(defined, 1) << c.words;
  // Infinities and zeros need an exact match; a tolerance would mean nothing for the one and hide
  // tiny errors for the other.
  if (std::isinf(c.expected) || c.expected == 0) {
    EXPECT_EQ(result, c.expected) << c.words;
  } else if (c.tolerance > 0) {
    EXPECT_NEAR(result, c.expected, c.tolerance) << c.words;
  } else {
    EXPECT_DOUBLE_EQ(result, c.expected) << c.words;
  }
  // Since 0.0 == -0.0 holds, the comparison above cannot tell the zeros apart and the sign is
  // checked separately.
  if (c.expected == 0) {
    EXPECT_EQ(std::signbit(result), std::signbit(c.expected)) << c.words;
  }
}

TEST_F(CalcEvaluateTest, ValuesAndUndefinedResults) {
  // Some rows fix easily broken conventions. Power binds tighter than the leading minus, so "- 2 ^
  // 2" is -4. Halves round upwards, so 2.5 gives 3 and -2.5 gives -2. An undefined part does not
  // always spoil the whole: (0 / 0) ^ 0 is 1, as pow gives for a NaN base with exponent 0.
  const Case cases[] = {
      {"1 + 2 * 3", 7},
      {"1 / 0", kInf},
      {"- 1 / 0", -kInf},
      {"0 / 0", kUndefined},
      {"ln( 0 )", -kInf},
      {"ln( - 1 )", kUndefined},
      {"log( 1 0 0 0 )", 3},
      {"log( - 2 )", kUndefined},
      {"sqrt( - 1 )", kUndefined},
      {"sqrt( - 0 )", -0.0},
      {"Arcsin( 2 )", kUndefined},
      {"sgn( Arcsin( 2 ) )", kUndefined},
      {"( 0 / 0 ) ^ 0", 1},
      {"( - 8 ) ^ ( 1 / 3 )", -2},
      {"( - 8 ) ^ ( 2 / 3 )", 4},
      {"( - 8 ) ^ ( - 1 / 3 )", -0.5},
      {"( - 3 2 ) ^ ( 3 / 5 )", -8},
      {"( - 8 ) ^ 0 . 5", kUndefined},
      {"( - 8 ) ^ ( 1 / 1 3 )", kUndefined},
      {"( - 2 ) ^ 2", 4},
      {"- 2 ^ 2", -4},
      {"- 0", -0.0},
      {"- - 0", 0.0},
      {"sgn( - 0 )", -0.0},
      {"sgn( 0 )", 0.0},
      {"sgn( 7 )", 1},
      {"sgn( - 1 / 0 )", -1},
      {"round( 2 . 5 )", 3},
      {"round( - 2 . 5 )", -2},
      {"trunc( - 2 . 7 )", -2},
      {"trunc( 2 . 7 )", 2},
      {"abs( - 3 )", 3},
      {"2 pi", 2 * kCalcPi},
      {"e", kCalcE},
      {"cos( pi )", -1},
      {"Arctan( 1 ) * 4", 4 * std::atan(1.0)},
  };
  for (const Case& c : cases) {
    // A value that no row expects, so a write during an undefined evaluation is noticed.
    double result = -12345.0;
    const int defined = Evaluate(c.words, &result);
    ExpectValue(defined, result, c);
  }
}

TEST_F(CalcEvaluateTest, AnglesFollowTheSketchsUnit) {
  // The degree factors are the stored 0.017453292519943334 and 57.295779513082195, which are
  // not exact reciprocals of each other or of pi / 180: results agree to about 1e-13.
  const Case degrees[] = {
      {"sin( 3 0 )", 0.5, 1e-13},
      {"Arcsin( 1 )", 90, 1e-12},
      {"Arcsin( - 1 )", -90, 1e-12},
      {"3 . 1 4 1 5 9 rad", 3.14159 * 57.295779513082195},
      {"- 3 . 1 4 1 5 9 rad", -3.14159 * 57.295779513082195},
      {"9 0 deg", 90},
      {"cos( 6 0 deg )", 0.5, 1e-13},
  };
  // Units 1 and 2 must both give results in degrees, so the same table serves for each.
  for (int32_t unit : {1, 2}) {
    Sketch_SetAngleUnit(unit);
    for (const Case& c : degrees) {
      double result = -12345.0;
      const int defined = Evaluate(c.words, &result);
      ExpectValue(defined, result, c);
    }
  }
  // Unit 0 works in radians, so 90 deg becomes pi / 2.
  Sketch_SetAngleUnit(0);
  double result = 0;
  ASSERT_EQ(Evaluate("9 0 deg", &result), 1);
  EXPECT_DOUBLE_EQ(result, kCalcPi / 2);
}

TEST_F(CalcEvaluateTest, DistancesFollowTheSketchsUnit) {
  // Under unit 1 results are in centimetres: one inch gives 2.54, and 2.5 cm doubled gives 5.
  Sketch_SetDistanceUnit(1);
  double result = 0;
  ASSERT_EQ(Evaluate("2 . 5 cm * 2", &result), 1);
  EXPECT_DOUBLE_EQ(result, 5);
  ASSERT_EQ(Evaluate("1 in", &result), 1);
  EXPECT_DOUBLE_EQ(result, 2.54);
}

TEST_F(CalcEvaluateTest, FunctionsAndParents) {
  const MemRef a = objects_->AddValue(3);
  const MemRef b = objects_->AddValue(4);
  const MemRef hidden = objects_->AddValue(5);
  (*objects_)[hidden].defined = 0;
  const MemRef square = objects_->AddFunction();
  DefineFunction(square, "x ^ 2");
  const MemRef shifted = objects_->AddFunction();
  // The parents here are the function's own list: f0 is square and m1 is the value 3, so
  // shifted(x) is x ^ 2 + 3. That list is independent of the one passed to Evaluate below.
  DefineFunction(shifted, "f0( x ) + m1", {square, a});
  const MemRef other = objects_->AddOther();

  double result = 0;
  const double x = -2;
  ASSERT_EQ(Evaluate("x ^ 2 + 1", &result, &x), 1);
  EXPECT_EQ(result, 5);
  ASSERT_EQ(Evaluate("sqrt( m0 * m0 + m1 * m1 )", &result, nullptr, {a, b}), 1);
  EXPECT_EQ(result, 5);
  // With the list square, a, shifted, f0( m1 ) is 3 ^ 2 = 9 and f2( 1 ) is 1 + 3 = 4, so the
  // result is 5.
  ASSERT_EQ(Evaluate("f0( m1 ) - f2( 1 )", &result, nullptr, {square, a, shifted}), 1);
  EXPECT_EQ(result, 9 - 4);

  const Case undefinedCases[] = {
      {"m0 + m1", kUndefined},   // an undefined parent value
      {"f1( 2 )", kUndefined},   // an object that is no function
      {"m2", kUndefined},        // a function read as a value
      {"sqrt( f2( - 1 ) - 2 )", kUndefined},
  };
  // In this list f2 is square, so the last row takes the root of 1 - 2 = -1. The other rows misuse
  // an entry or read one that is undefined.
  for (const Case& c : undefinedCases) {
    result = -12345.0;
    const int defined = Evaluate(c.words, &result, nullptr, {hidden, other, square});
    ExpectValue(defined, result, c);
  }
}

TEST_F(CalcEvaluateTest, AParentFunctionIsCachedForItsFirstFiveArguments) {
  // The object counts its calls, which makes the cache visible; the value alone would be the same
  // without it.
  const MemRef f = objects_->AddDataFunction([](double x) { return 10 * x; });
  double result = 0;
  ASSERT_EQ(Evaluate("f0( 1 ) + f0( 2 ) + f0( 3 ) + f0( 4 ) + f0( 5 ) + f0( 6 ) + f0( 6 ) + f0( 1 ) + f0( 5 )",
                     &result, nullptr, {f}),
            1);
  EXPECT_EQ(result, 10 * (1 + 2 + 3 + 4 + 5 + 6 + 6 + 1 + 5));
  EXPECT_EQ((*objects_)[f].evaluations, 7);  // 6 is evaluated both times, 1 and 5 come from the cache

  (*objects_)[f].evaluations = 0;
  // f0( 0.5 ) is 5, so the sum is 25 + 5. The second use repeats the same argument and must not
  // call the function again.
  ASSERT_EQ(Evaluate("f0( m1 ) ^ 2 + f0( m1 )", &result, nullptr, {f, objects_->AddValue(0.5)}), 1);
  EXPECT_EQ(result, 25 + 5);
  EXPECT_EQ((*objects_)[f].evaluations, 1);

  // The cache matches arguments bit for bit: -0 and +0 are different arguments.
  const MemRef sign = objects_->AddDataFunction([](double x) { return std::signbit(x) ? -1.0 : 1.0; });
  // The two calls give 1 and -1, hence 1 - 10 = -9. If -0 were taken for the cached +0, the result
  // would be 11.
  ASSERT_EQ(Evaluate("f0( 0 ) + 1 0 * f0( - 0 )", &result, nullptr, {sign}), 1);
  EXPECT_EQ(result, 1 - 10);
}

TEST_F(CalcEvaluateTest, NegativeBasesWithFractionalExponents) {
  struct PowerCase {
    double base, exponent;
    int defined;
    double expected;
  };
  // Exponents arrive as rounded doubles, so 1.0 / 3 has to be recognised as a fraction with an odd
  // denominator. For -128 and 3 / 7 the seventh root is -2 and its cube -8; an even numerator, as
  // in 2 / 3, gives a positive result. One half has no real result, and 1 / 13 is refused although
  // 1 / 11 is accepted.
  const PowerCase cases[] = {
      {-8, 1.0 / 3, 1, -2},       {-8, 2.0 / 3, 1, 4},          {-8, -1.0 / 3, 1, -0.5},
      {-32, 0.2, 1, -2},          {-128, 3.0 / 7, 1, -8},        {-512, 1.0 / 9, 1, -2},
      {-2048, 1.0 / 11, 1, -2},   {-8, 0.5, 0, 0},               {-8, 1.0 / 13, 0, 0},
      {-8, std::nan(""), 0, 0},
  };
  for (const PowerCase& c : cases) {
    double result = -12345.0;
    EXPECT_EQ(Calc_PowerOfNegativeBase(c.base, c.exponent, &result), c.defined) << c.base << "^" << c.exponent;
    if (c.defined) {
      EXPECT_DOUBLE_EQ(result, c.expected) << c.base << "^" << c.exponent;
    } else {
      EXPECT_EQ(result, -12345.0);
    }
  }
}

// A postfix program written by hand, as a damaged or foreign token array might be.
class HandProgram {
 public:
  HandProgram(std::initializer_list<CalcToken> tokens, std::initializer_list<double> consts) {
    expr_.numEvalTokens = static_cast<int32_t>(tokens.size());
    // The two extra bytes keep the request above zero for the empty program.
    expr_.evalTokens = GMem_NewHandle(static_cast<uint32_t>(tokens.size() * 2 + 2), 0, "test program", 0);
    std::copy(tokens.begin(), tokens.end(), GMem_Ptr<CalcToken>(expr_.evalTokens));
    // Without constants the count and the handle keep the zeros from expr_{}.
    if (consts.size()) {
      expr_.numFloatConsts = static_cast<int32_t>(consts.size());
      expr_.floatConsts = GMem_NewHandle(static_cast<uint32_t>(consts.size() * 8), 0, "test consts", 0);
      std::copy(consts.begin(), consts.end(), GMem_Ptr<double>(expr_.floatConsts));
    }
  }
  // The object owns both handles, so pointers and plain copies taken from it are good only while
  // it lives.
  ~HandProgram() { Calc_DisposeCompiledExpr(&expr_); }
  const CompiledExpr* operator->() const { return &expr_; }
  const CompiledExpr& operator*() const { return expr_; }

 private:
  CompiledExpr expr_{};
};

TEST_F(CalcEvaluateTest, DamagedProgramsAreUndefinedAndNeverCrash) {
  const MemRef value = objects_->AddValue(2);
  const MemRef other = objects_->AddOther();
  const MemRef parents[] = {value, other};
  // Each program runs with one constant and two parents, so constant 7 and parents 5 and 9 lie
  // past the end. Parent 0 is a value and parent 1 is neither a value nor a function, which covers
  // reading an object as the wrong kind.
  const std::initializer_list<CalcToken> programs[] = {
      {0x9000},                                  // no such family
      {floatConst_Token, 0x100A},                // no such operator
      {floatConst_Token, end_Token},
      {floatConst_Token, 0x2020},                // no such function
      {floatConst_Token, derivative_Token},      // only the simplifier knows it
      {CalcToken(floatConst_Token | 7)},         // past the constants
      {CalcToken(angleConst_Token | 1)},
      {3},                                       // a user-input token
      {plus_Token},                              // operands missing
      {floatConst_Token, plus_Token},
      {postfixUnaryNegation_Token},
      {function_Token},
      {CalcToken(parentFunction_Token | 0)},
      {CalcToken(parentValue_Token | 5)},        // past the parent list
      {floatConst_Token, CalcToken(parentFunction_Token | 9)},
      {floatConst_Token, CalcToken(parentFunction_Token | 0)},  // a value object used as a function
      {floatConst_Token, CalcToken(parentFunction_Token | 1)},
      {CalcToken(parentValue_Token | 1)},        // an object that holds no value
      {},
  };
  for (const auto& tokens : programs) {
    const HandProgram program(tokens, {1.5});
    double result = -12345.0;
    EXPECT_EQ(evaluateUtil(&*program, parents, 2, nullptr, &result), 0);
    EXPECT_EQ(result, -12345.0);
  }
  // A parent token with no parent list at all.
  const HandProgram lonely({parentValue_Token}, {});
  double result = 0;
  EXPECT_EQ(evaluateUtil(&*lonely, nullptr, 0, nullptr, &result), 0);

  // 26 operands would overflow the 25-entry stack.
  std::vector<CalcToken> deep(26, floatConst_Token);
  // Supplies just the constant. The token array is attached to a copy below because its length has
  // to change between two runs.
  HandProgram overflowing({}, {1.0});
  // A shallow copy: the constants still belong to overflowing, while the token handle is replaced
  // and disposed of separately at the end.
  CompiledExpr expr = *overflowing;
  expr.evalTokens = GMem_NewHandle(26 * 2, 0, "test program", 0);
  expr.numEvalTokens = 26;
  std::copy(deep.begin(), deep.end(), GMem_Ptr<CalcToken>(expr.evalTokens));
  EXPECT_EQ(evaluateUtil(&expr, nullptr, 0, nullptr, &result), 0);
  // The same array cut to 25 tokens fills the stack exactly and is accepted, so the limit refuses
  // the 26th operand and not the last entry that fits.
  expr.numEvalTokens = 25;
  EXPECT_EQ(evaluateUtil(&expr, nullptr, 0, nullptr, &result), 1);
  GMem_DisposeHandle(expr.evalTokens);
}

}  // namespace
