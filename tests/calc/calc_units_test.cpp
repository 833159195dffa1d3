/*
 * Checks how powers of angle and distance are worked out for compiled expressions and when the
 * units are declared unknown. The first test compiles calculations over parents with known units
 * and reads the powers the compilation stored. The others call determineExprUnits directly, once
 * with units given for a function's variable and then on programs built by hand that cannot be
 * evaluated.
 */
#include "calc/calc_units.h"

#include <gtest/gtest.h>

#include "calc_fixture.h"

namespace {

using CalcUnitsTest = CalcTest;

// The order is angle power, distance power, unknown flag, so an area is "(0, 2, 0)". Comparing one
// string shows all three values when a case fails.
std::string UnitsText(const CalcUnitPowers& u) {
  return "(" + std::to_string(u.anglePower) + ", " + std::to_string(u.distancePower) + ", " +
         std::to_string(u.unitsUnknown) + ")";
}

TEST_F(CalcUnitsTest, UnitsOfCalculations) {
  const MemRef length = objects_->AddValue(3, {0, 1, 0});
  const MemRef angle = objects_->AddValue(1, {1, 0, 0});
  const MemRef area = objects_->AddValue(9, {0, 2, 0});
  const MemRef square = objects_->AddFunction();
  DefineFunction(square, "x * x");
  const MemRef data = objects_->AddDataFunction([](double x) { return x; });
  // A plain whole exponent multiplies the powers, so m0 ^ 3 is (0, 3, 0). With a computed, signed
  // or fractional exponent the base keeps its powers and the flag is set. A sum of unlike units
  // likewise keeps the left side's powers. A square root halves them: area 2 gives 1, but length 1
  // cannot be halved. In the last case the inner power is 1000000000, and multiplying again would
  // give 10^18, beyond 32 bits, so it stays and the flag is set.
  const std::pair<const char*, const char*> cases[] = {
      {"2 ^ 3 * m0", "(0, 1, 0)"},
      {"m0 ^ 3", "(0, 3, 0)"},
      {"m0 ^ ( 1 + 2 )", "(0, 1, 1)"},
      {"m0 ^ - 2", "(0, 1, 1)"},
      {"m0 ^ 2", "(0, 2, 0)"},
      {"m0 ^ 2 ^ 3", "(0, 1, 1)"},
      {"m0 ^ ( 1 / 2 )", "(0, 1, 1)"},
      {"m0 ^ m0", "(0, 1, 1)"},
      {"2 ^ m0", "(0, 0, 1)"},
      {"m0 * m0", "(0, 2, 0)"},
      {"m0 / m1", "(-1, 1, 0)"},
      {"m0 + m1", "(0, 1, 1)"},
      {"m0 - 2 m0", "(0, 1, 0)"},
      {"sqrt( m2 )", "(0, 1, 0)"},
      {"sqrt( m0 )", "(0, 1, 1)"},
      {"Arcsin( 0 . 5 )", "(1, 0, 0)"},
      {"sin( m1 ) + sgn( m0 )", "(0, 0, 0)"},
      {"abs( - m0 ) + round( m0 ) + trunc( m0 )", "(0, 1, 0)"},
      {"ln( m0 )", "(0, 1, 1)"},
      {"log( 2 )", "(0, 0, 0)"},
      {"3 cm * 90 deg", "(1, 1, 0)"},
      {"f3( m0 )", "(0, 2, 0)"},
      {"f4( m0 )", "(0, 0, 0)"},
      {"( m0 ^ 1 0 0 0 0 0 0 0 0 0 ) ^ 1 0 0 0 0 0 0 0 0 0", "(0, 1000000000, 1)"},
  };
  for (const auto& [words, expected] : cases) {
    // The order of this list gives the numbers used in the words: length is m0, angle m1, area m2,
    // square f3 and data f4.
    const CompiledExpr expr = CompileOK(words, UniMeasure_ExprType, Thread({length, angle, area, square, data}));
    EXPECT_EQ(UnitsText({expr.anglePower, expr.distancePower, expr.unitsUnknown}), expected) << words;
  }
  // The analysis of a parent function leaves its result in the function's expression.
  const CompiledExpr& squareExpr = (*objects_)[square].expr;
  EXPECT_EQ(UnitsText({squareExpr.anglePower, squareExpr.distancePower, squareExpr.unitsUnknown}), "(0, 2, 0)");
}

TEST_F(CalcUnitsTest, AFunctionTakesItsVariablesUnits) {
  const MemRef f = objects_->AddFunction();
  DefineFunction(f, "x ^ 2 / 4 cm");
  FakeCalcObject& o = (*objects_)[f];
  EXPECT_EQ(UnitsText({o.expr.anglePower, o.expr.distancePower, o.expr.unitsUnknown}), "(0, 0, 0)");  // not analysed
  const CalcUnitPowers angleVariable = {1, 0, 0};
  // With x an angle, x ^ 2 has angle power 2 and dividing by centimetres gives distance power -1.
  // The result is both returned and written into the expression, which the next line checks.
  EXPECT_EQ(UnitsText(determineExprUnits(&o.expr, nullptr, 0, &angleVariable)), "(2, -1, 0)");
  EXPECT_EQ(UnitsText({o.expr.anglePower, o.expr.distancePower, o.expr.unitsUnknown}), "(2, -1, 0)");
}

TEST_F(CalcUnitsTest, UnreadableProgramsHaveUnknownUnits) {
  // In order: an unknown family, an operator with no operands, an operator and a function with
  // numbers out of range, a digit that belongs to infix only, and no tokens at all.
  const std::vector<std::vector<CalcToken>> programs = {
      {0x9000}, {plus_Token}, {floatConst_Token, 0x100A}, {floatConst_Token, 0x2020}, {3}, {},
  };
  for (const auto& program : programs) {
    CompiledExpr expr{};
    expr.numEvalTokens = static_cast<int32_t>(program.size());
    // Two bytes a token and two more, so the empty program also gets a handle of nonzero size.
    expr.evalTokens = GMem_NewHandle(static_cast<uint32_t>(program.size() * 2 + 2), kGMemFlag_Clear, "test", 0);
    std::copy(program.begin(), program.end(), GMem_Ptr<CalcToken>(expr.evalTokens));
    expr.floatConsts = GMem_NewHandle(8, kGMemFlag_Clear, "test", 0);
    expr.numFloatConsts = 1;
    EXPECT_EQ(UnitsText(determineExprUnits(&expr, nullptr, 0, nullptr)), "(0, 0, 1)");
    // Built by hand and not through Compile, so the fixture does not know this expression and
    // would not free it.
    Calc_DisposeCompiledExpr(&expr);
  }
}

}  // namespace
