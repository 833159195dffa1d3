// Parameters: the tokens of a value with its units, the form test, value changes with and
// without undo, the animation settings and their limits, keyboard steps, values typed in
// place, the parameter dialog and the New Parameter command, and calculations that become
// parameters.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/selection_commands.h"
#include "porvane/os/os_app.h"
#include "calc/calc_compile.h"
#include "calc/calc_tokens.h"
#include "calc/expression_kind.h"
#include "calc/parameter.h"
#include "calc/value_kinds.h"
#include "dialogs/dialog_controls.h"
#include "gobjcons/measure_constraints.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/measure_appearance.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/text_styles.h"
#include "graphing/graph_commands.h"
#include "labels/label.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_text_node.h"
#include "porvane/geometry/geom_primitives.h"
#include "port/system/port_seams.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "support/fake_clock.h"
#include "support/kinds_fixture.h"
#include "support/mfs_describe.h"
#include "support/mfs_measuring_double.h"
#include "support/test_reports.h"
#include "undo/undo.h"
#include "undo/undo_command.h"

namespace {

// Short names let a token list read like the typed text. A digit is its own token, so {2, Point,
// 5, Inches} is 2.5 in.
constexpr CalcToken Point = decimalPoint_Token;
constexpr CalcToken Minus = infixMinus_Token;
constexpr CalcToken Times = times_Token;
constexpr CalcToken Power = power_Token;
// A unit token is its family plus the number of the unit, so the same value typed in inches and in
// centimetres differs in this one token.
constexpr CalcToken Inches = distanceUnit_Token + kDistanceUnit_Inches;
constexpr CalcToken Cm = distanceUnit_Token + kDistanceUnit_Centimeters;
constexpr CalcToken Degrees = angleUnit_Token + kAngleUnit_Degrees;

// Copies the tokens out of their handle, so the result can be compared after the expression has
// been edited.
std::vector<CalcToken> Tokens(GObj g) {
  const ExpressionKindData* e = Expression_Data(g);
  const CalcToken* t = GMem_Ptr<CalcToken>(e->infixTokens);
  return std::vector<CalcToken>(t, t + e->numInfixTokens);
}

// Undo steps of the current sketch, newest first.
int32_t UndoSteps() {
  int32_t n = 0;
  for (MemRef s = gSketch->undoHead; s; s = Undo_GetStepHeader(s).older) ++n;
  return n;
}

class ParameterTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_SetDistanceUnit(kDistanceUnit_Centimeters);
    Sketch_SetAngleUnit(kAngleUnit_Degrees);
  }
  // The dialog handler is global and may capture an object of the test, so it is cleared before
  // the base fixture goes.
  void TearDown() override {
    Port_SetDialogHandler(nullptr);
    KindsTest::TearDown();
  }
  // A value that cannot be read is recorded as a failure and returned as 0, so the test goes on.
  static double ValueOf(GObj g) {
    double v = 0;
    EXPECT_EQ(Value_GetValue(g, &v), 1);
    return v;
  }
  // A free calculation of the typed tokens, computed.
  static GObj Calculation(const std::vector<CalcToken>& tokens, int32_t genus = UniMeasure_Genus) {
    return Expression(Free_C, {}, tokens, genus);
  }
  // Twice the parent's value, computed.
  static GObj Twice(GObj parent) {
    // Reads its first parent through the parent value token, which makes it a dependent that shows
    // whether a change has been passed on.
    return Expression(CalculationM_C, {parent}, {parentValue_Token, Times, 2}, UniMeasure_Genus);
  }
  // Creates a calculation from its tokens and computes it once. Unlike a failed
  // Measure_InitAllocSpec, a failed creation is not recorded here; the caller gets kNullMemRef and
  // has to check for it.
  static GObj Expression(int32_t relation, std::initializer_list<GObj> parents, const std::vector<CalcToken>& tokens,
                         int32_t genus) {
    ExpressionAllocData data{};
    EXPECT_EQ(Measure_InitAllocSpec(&data.measure, 12), 1);
    data.exprType = UniMeasure_ExprType;
    data.numInfixTokens = static_cast<int32_t>(tokens.size());
    data.infixTokens = GMem_NewHandle(static_cast<uint32_t>(2 * tokens.size()), 0, "test infix", 0);
    // Two bytes per token, as in the allocation above. The copy goes into a handle, so the token
    // list may be a temporary.
    std::memcpy(GMem_Ptr<CalcToken>(data.infixTokens), tokens.data(), 2 * tokens.size());
    GObjAllocSpec spec{};
    spec.relation = relation;
    spec.kind = ExpressionKind;
    spec.genus = genus;
    spec.layerOrder = kLayerOrderUnassigned;
    spec.opacity = 1.0f;
    spec.width = 1;
    spec.stroke = 2;
    uint16_t flags = 0;
    const GObj g = GObj_CreateWithStyle(&spec, &data, TestThread(parents), kEmptyThread, nullptr, &flags, 0);
    if (g) GObj_constrain(g, nullptr, 0);
    return g;
  }
  // As a member it is built before SetUp and destroyed after TearDown, so it covers all the text
  // laid out in a test.
  MFSMeasuringDouble fonts;
};

TEST_F(ParameterTest, AValueBecomesItsDigitsUnitAndPowerOfTenAndCompilesBackToItself) {
  struct Case {
    const char* what;
    int32_t genus;
    int32_t distanceUnit;
    double value;
    std::vector<CalcToken> tokens;
  };
  // The unit stands between the mantissa and the power of ten: 0.000025 cm becomes 2.5, cm, times,
  // 10, power, -5. A sign comes first, trailing zeros are dropped, so 1.0 is the single token 1,
  // and negative zero loses its sign.
  const Case cases[] = {
      {"2.5 in", DistanceParameter_Genus, kDistanceUnit_Inches, 2.5, {2, Point, 5, Inches}},
      {"1e20", ScalarParameter_Genus, kDistanceUnit_Centimeters, 1e20, {1, Times, 1, 0, Power, 2, 0}},
      {"1.0", ScalarParameter_Genus, kDistanceUnit_Centimeters, 1.0, {1}},
      {"-0.5", ScalarParameter_Genus, kDistanceUnit_Centimeters, -0.5, {Minus, 0, Point, 5}},
      {"-0 shows as 0", ScalarParameter_Genus, kDistanceUnit_Centimeters, -0.0, {0}},
      {"0.000025 cm", DistanceParameter_Genus, kDistanceUnit_Centimeters, 0.000025,
       {2, Point, 5, Cm, Times, 1, 0, Power, Minus, 5}},
      {"1.5 degrees", AngleParameter_Genus, kDistanceUnit_Centimeters, 1.5, {1, Point, 5, Degrees}},
      {"-1.25e-300", ScalarParameter_Genus, kDistanceUnit_Centimeters, -1.25e-300,
       {Minus, 1, Point, 2, 5, Times, 1, 0, Power, Minus, 3, 0, 0}},
  };
  // The same tokens whichever separator the user's numbers are written with.
  const char saved = gDecimalSeparator;
  for (const char separator : {'.', ','}) {
    gDecimalSeparator = separator;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " with the separator " + separator);
      // The unit must be set before the parameter is made, because the new parameter takes its
      // unit token from the sketch.
      Sketch_SetDistanceUnit(c.distanceUnit);
      const GObj p = TestParameter(c.genus, c.value);
      ASSERT_NE(p, kNullMemRef);
      EXPECT_EQ(Tokens(p), c.tokens);
      EXPECT_EQ(GObj_Deref(p)->genus, c.genus);
      EXPECT_EQ(Param_IsStructurallyLegalParamExpr(p), 1);
      // Closes the circle: the tokens were compiled when the parameter was made, and the compiled
      // value, read in the sketch's unit, is the number it started from.
      EXPECT_DOUBLE_EQ(Param_GetValue(p), c.value);
    }
  }
  gDecimalSeparator = saved;
  // The compiled constant of a distance is kept in pixels.
  Sketch_SetDistanceUnit(kDistanceUnit_Inches);
  const GObj inches = TestParameter(DistanceParameter_Genus, 2.5);
  const CompiledExpr& compiled = Expression_Data(inches)->compiledExpr;
  // The digits, the decimal point and the unit together fold into a single constant, whose family
  // says that it is a distance.
  ASSERT_EQ(compiled.numEvalTokens, 1);
  EXPECT_EQ(Calc_TokenFamily(*GMem_Ptr<CalcToken>(compiled.evalTokens)), distanceConst_Token);
  const double v = 2.5;
  EXPECT_DOUBLE_EQ(*GMem_Ptr<double>(compiled.floatConsts), DistanceToPixels_UTIL(&v, kDistanceUnit_Inches));
}

TEST_F(ParameterTest, TokensThatCannotBeWrittenChangeNothing) {
  const MemRef block = GMem_NewHandle(2 * 39, kGMemFlag_Clear, "test", 0);
  // The count starts at 77 and the block at zeros, neither of which matches a written result, so a
  // partial write by a failing call would show.
  CalcInfixExpr infix{0, 77, block};
  struct Case {
    const char* what;
    double value;
    int32_t capacity;
  };
  const Case cases[] = {
      {"infinity", HUGE_VAL, 39},
      {"NaN", std::nan(""), 39},
      {"a mantissa past the capacity", 1.0 / 3, 20},
      // The mantissa fits with room for five more tokens, the exponent's nine do not.
      {"an exponent past the capacity", 1e-300, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SetParameterInfixToValueAndUnits(&infix, c.capacity, c.value, ScalarParameter_Genus), 0);
    EXPECT_EQ(infix.numInfixTokens, 77);
    // A refused value must leave the token block untouched as well as the count, since a caller
    // may go on using the old expression.
    EXPECT_EQ(GMem_Ptr<CalcToken>(block)[0], 0);
  }
  // 1e-300 is written 1, times, 1, 0, power, minus, 3, 0, 0, which is nine tokens. A capacity of
  // exactly nine is enough.
  EXPECT_EQ(SetParameterInfixToValueAndUnits(&infix, 9, 1e-300, ScalarParameter_Genus), 1);
  EXPECT_EQ(infix.numInfixTokens, 9);
  EXPECT_EQ(infix.exprType, UniMeasure_ExprType);
  GMem_DisposeHandle(block);
}

TEST_F(ParameterTest, OnlyASignedConstantTimesAPowerOfTenHasTheFormOfAParameter) {
  struct Case {
    const char* what;
    std::vector<CalcToken> tokens;
    int legal;
  };
  // The form is judged by its structure and not by whether the value is constant. 3 + 1 and 2 x 3
  // are constants but fail, 10 ^ 20 has no mantissa in front of the power, and a unit after the
  // power is refused although the same unit before it is accepted.
  const Case cases[] = {
      {"3", {3}, 1},
      {"-3", {Minus, 3}, 1},
      {"2.5 cm", {2, Point, 5, Cm}, 1},
      {"-2.5 cm x 10^-5", {Minus, 2, Point, 5, Cm, Times, 1, 0, Power, Minus, 5}, 1},
      {"3 + 1", {3, plus_Token, 1}, 0},
      {"2 x 3", {2, Times, 3}, 0},
      {"10 ^ 20", {1, 0, Power, 2, 0}, 0},
      {"2 x 10 ^ 1 cm", {2, Times, 1, 0, Power, 1, Cm}, 0},
      {"pi compiles to a constant", {pi_Token}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const GObj g = Calculation(c.tokens);
    ASSERT_NE(g, kNullMemRef);
    EXPECT_EQ(Param_IsStructurallyLegalParamExpr(g), c.legal);
  }
  // An object that is no expression at all gets a plain no.
  EXPECT_EQ(Param_IsStructurallyLegalParamExpr(PointAt(1, 1)), 0);
}

TEST_F(ParameterTest, AParameterWithParentsOrAnotherFormIsReportedButStillAParameter) {
  const GObj p = TestParameter(ScalarParameter_Genus, 2);
  EXPECT_EQ(IsActualParameter(p), 1);
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
  EXPECT_EQ(IsActualParameter(Calculation({3})), 0);  // a calculation of the form is not one yet

  // An object labelled a parameter whose expression has lost the form.
  const GObj sum = Calculation({3, plus_Token, 1});
  // The genus is overwritten by hand so that it disagrees with the expression. IsActualParameter
  // goes by the genus, so it still answers 1, and it reports the mismatch.
  GObj_Deref(sum)->genus = ScalarParameter_Genus;
  EXPECT_EQ(IsActualParameter(sum), 1);
  std::vector<RecordedAssertion> reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "IsActualParameter() found a categorized param which is not structurally legal.");

  // An edit that gives it another form makes it a calculation again.
  Calculation_UpdateGenus(sum);
  EXPECT_EQ(GObj_Deref(sum)->genus, ScalarMeasure_Genus);
}

TEST_F(ParameterTest, ANewValueRecomputesWhereTheCallerAsksAndIsUndoneAsOneStep) {
  const GObj p = TestParameter(DistanceParameter_Genus, 2);
  const GObj twice = Twice(p);
  ASSERT_NE(twice, kNullMemRef);
  EXPECT_DOUBLE_EQ(ValueOf(twice), 4);

  // Without undo the tokens and the value change at once and the text is rebuilt at the next
  // refresh; the caller recomputes what depends on it.
  const int32_t changes = GObj_Deref(p)->changeCount;
  const int32_t steps = UndoSteps();
  // The last argument chooses undo. With 0 the caller has to recompute the dependents itself,
  // which is why twice still reads 4 until the explicit call below.
  ASSERT_EQ(Param_SetValueAndUnits(p, 3, 0), 1);
  EXPECT_EQ(Tokens(p), (std::vector<CalcToken>{3, Cm}));
  EXPECT_GT(GObj_Deref(p)->changeCount, changes);
  // The laid-out value is dropped from the text map, so the next refresh has to build it from the
  // new tokens.
  EXPECT_EQ(MetaText_GetMapCell(p, kMeasureMapCell_Value), kNullMemRef);
  EXPECT_DOUBLE_EQ(ValueOf(p), 3);
  EXPECT_DOUBLE_EQ(ValueOf(twice), 4);
  GObj_reconstrainAndRedrawGObjAndDescendents(p);
  EXPECT_DOUBLE_EQ(ValueOf(twice), 6);
  EXPECT_EQ(UndoSteps(), steps);

  // With undo: one step, which recomputes; undoing it brings the old value back.
  ASSERT_EQ(Param_SetValueAndUnits(p, 5, 1), 1);
  EXPECT_EQ(UndoSteps(), steps + 1);
  EXPECT_DOUBLE_EQ(ValueOf(twice), 10);
  EXPECT_EQ(GObj_Deref(p)->genus, DistanceParameter_Genus);
  // Undoing also recomputes the dependents: twice goes from 10 back to 6 with no further call.
  Undo_UndoRedoCommand(0);
  EXPECT_DOUBLE_EQ(ValueOf(p), 3);
  EXPECT_DOUBLE_EQ(ValueOf(twice), 6);

  // A value with no decimal form changes nothing.
  const std::vector<CalcToken> before = Tokens(p);
  for (double bad : {HUGE_VAL, -HUGE_VAL, std::nan("")}) {
    EXPECT_EQ(Param_SetValueAndUnits(p, bad, 0), 0);
    // A refused value must not leave an empty undo step behind, which the step count after the
    // loop checks.
    EXPECT_EQ(Param_SetValueAndUnits(p, bad, 1), 0);
  }
  EXPECT_EQ(Tokens(p), before);
  EXPECT_EQ(UndoSteps(), steps);
}

// Filled by position in the tables below, so the order of the fields matters. Directions 0, 1 and
// 2 are forward, backward and both ways.
struct Settings {
  double low, high, rate, interval, increment;
  int32_t continuous, direction;
};

// With raw at 0 the settings are converted to the sketch's current units. With 1 they come back as
// stored: angles in radians, distances in pixels.
Settings Read(GObj p, int32_t raw) {
  Settings s{};
  Param_GetAnimationDefaults(p, &s.low, &s.high, &s.rate, &s.interval, &s.increment, &s.continuous, &s.direction,
                             raw);
  return s;
}

// Settings that may have been through a unit conversion are compared within 1e-12, which also
// allows for expected values written with about fourteen digits.
void ExpectSettings(const Settings& got, const Settings& want) {
  EXPECT_NEAR(got.low, want.low, 1e-12);
  EXPECT_NEAR(got.high, want.high, 1e-12);
  EXPECT_NEAR(got.rate, want.rate, 1e-12);
  EXPECT_DOUBLE_EQ(got.interval, want.interval);
  EXPECT_NEAR(got.increment, want.increment, 1e-12);
  EXPECT_EQ(got.continuous, want.continuous);
  EXPECT_EQ(got.direction, want.direction);
}

TEST_F(ParameterTest, EachGenusStartsWithItsOwnAnimationSettings) {
  const GObj angle = TestParameter(AngleParameter_Genus, 30);
  ExpectSettings(Read(angle, 0), {0, 360, 45, 1, 5, 1, 0});
  // Kept in radians: read in radians they are a full turn, an eighth a second and 5 degrees.
  Sketch_SetAngleUnit(kAngleUnit_Radians);
  ExpectSettings(Read(angle, 0), {0, 2 * M_PI, M_PI / 4, 1, M_PI / 36, 1, 0});
  ExpectSettings(Read(angle, 1), {0, 2 * M_PI, M_PI / 4, 1, M_PI / 36, 1, 0});
  const GObj radians = TestParameter(AngleParameter_Genus, 1);
  ExpectSettings(Read(radians, 0), {0, 6.2831853071796, 0.78539816339745, 1, 0.08726646259971667, 1, 0});

  const GObj distance = TestParameter(DistanceParameter_Genus, 1);
  ExpectSettings(Read(distance, 0), {0, 100, 1, 1, 1, 1, 2});
  const double cm = 1;
  EXPECT_DOUBLE_EQ(Read(distance, 1).high, 100 * DistanceToPixels_UTIL(&cm, kDistanceUnit_Centimeters));

  // A precision hint makes the keyboard step one unit of the last decimal shown, but never
  // finer than the value is shown.
  const GObj scalar = TestParameter(ScalarParameter_Genus, 1);
  Value_Data(scalar)->precision = 2;
  ExpectSettings(Read(scalar, 0), {-100, 100, 1, 1, 1, 1, 2});
  // The value is shown with two decimals. A hint of 2 gives a step of 0.01, while a hint of 3 is
  // finer than what is shown and falls back to the default step of 1.
  Param_InitAnimationDefaults(scalar, 2);
  EXPECT_DOUBLE_EQ(Read(scalar, 0).increment, 0.01);
  Param_InitAnimationDefaults(scalar, 3);
  EXPECT_DOUBLE_EQ(Read(scalar, 0).increment, 1);
}

TEST_F(ParameterTest, AnimationSettingsAreClampedInTheSketchsUnitsBeforeTheyAreStored) {
  struct Case {
    const char* what;
    Settings given;
    Settings stored;
  };
  // An empty range is widened by lowering its bottom by 1, and a reversed one is swapped. A
  // negative rate turns positive and flips forward and backward, while both ways stays. Bounds are
  // held within a million either way, the rate to 5e5 and the interval to 0.001 up to 3600. A rate
  // or increment of zero becomes 1, and a negative increment loses its sign.
  const Case cases[] = {
      {"an empty range", {7, 7, 1, 1, 1, 1, 0}, {6, 7, 1, 1, 1, 1, 0}},
      {"a reversed range", {9, 2, 1, 1, 1, 1, 0}, {2, 9, 1, 1, 1, 1, 0}},
      {"a negative rate forward", {0, 10, -3, 1, 1, 1, 0}, {0, 10, 3, 1, 1, 1, 1}},
      {"a negative rate backward", {0, 10, -3, 1, 1, 1, 1}, {0, 10, 3, 1, 1, 1, 0}},
      {"a negative rate both ways", {0, 10, -3, 1, 1, 1, 2}, {0, 10, 3, 1, 1, 1, 2}},
      {"a range past a million", {-2e6, 3e6, 1, 1, 1, 1, 3}, {-1e6, 1e6, 1, 1, 1, 1, 3}},
      {"too fast", {0, 10, 6e5, 1, 1, 1, 0}, {0, 10, 5e5, 1, 1, 1, 0}},
      {"no rate", {0, 10, 0, 1, 1, 1, 0}, {0, 10, 1, 1, 1, 1, 0}},
      {"a long interval", {0, 10, 1, 7200, 1, 1, 0}, {0, 10, 1, 3600, 1, 1, 0}},
      {"a short interval", {0, 10, 1, 0, 1, 0, 0}, {0, 10, 1, 0.001, 1, 0, 0}},
      {"no increment", {0, 10, 1, 1, 0, 1, 0}, {0, 10, 1, 1, 1, 1, 0}},
      {"a negative increment", {0, 10, 1, 1, -2, 1, 0}, {0, 10, 1, 1, 2, 1, 0}},
  };
  const GObj p = TestParameter(ScalarParameter_Genus, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Settings& g = c.given;
    // One parameter serves all the cases, as the call sets all seven values and leaves nothing
    // over from the case before.
    Param_SetAnimationDefaults(p, g.low, g.high, g.rate, g.interval, g.increment, g.continuous, g.direction);
    ExpectSettings(Read(p, 1), c.stored);
  }
  // The limits are in centimetres for a distance, before it is stored in pixels.
  const GObj d = TestParameter(DistanceParameter_Genus, 1);
  // -5e6 cm is cut to -1e6 cm and then converted. Were the limit applied to the pixels instead,
  // the setting would read back as another number of centimetres.
  Param_SetAnimationDefaults(d, -5e6, 10, 1, 1, 1, 1, 0);
  EXPECT_DOUBLE_EQ(Read(d, 0).low, -1e6);
  const double cm = -1e6;
  EXPECT_DOUBLE_EQ(Read(d, 1).low, DistanceToPixels_UTIL(&cm, kDistanceUnit_Centimeters));
}

TEST_F(ParameterTest, SettingsADocumentLeftUnusableAreReplacedByTheGenussOwn) {
  struct Case {
    const char* what;
    // The fields are not in the order of Settings above: the range stands third and fourth,
    // followed by the rate, the interval and the keyboard increment.
    ParamSettings settings;
  };
  const double inf = HUGE_VAL, nan = std::nan("");
  const Case cases[] = {
      {"no keyboard increment", {1, 0, -5, 5, 2, 1, 0}},
      {"an infinite range", {1, 0, -inf, 5, 2, 1, 1}},
      {"a NaN rate", {1, 0, -5, 5, nan, 1, 1}},
      {"an infinite interval", {1, 0, -5, 5, 2, inf, 1}},
      {"a NaN increment", {1, 0, -5, 5, 2, 1, nan}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpressionAllocData data{};
    ASSERT_EQ(Measure_InitAllocSpec(&data.measure, 12), 1);
    data.exprType = UniMeasure_ExprType;
    data.numInfixTokens = 1;
    data.infixTokens = GMem_NewHandle(2, kGMemFlag_Clear, "test infix", 0);
    *GMem_Ptr<CalcToken>(data.infixTokens) = 4;
    // The settings go in with the creation data, which skips the clamping that
    // Param_SetAnimationDefaults would do.
    data.params = c.settings;
    GObjAllocSpec spec{};
    spec.relation = Free_C;
    spec.kind = ExpressionKind;
    spec.genus = ScalarParameter_Genus;
    spec.layerOrder = kLayerOrderUnassigned;
    spec.opacity = 1.0f;
    uint16_t flags = 0;
    const GObj g = GObj_CreateWithStyle(&spec, &data, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
    ASSERT_NE(g, kNullMemRef);
    // One unusable setting discards the whole set: the range of -5 to 5 and the rate of 2 were
    // usable in some of these cases and are replaced too. The object has not been computed yet, so
    // creation alone does this.
    ExpectSettings(Read(g, 1), {-100, 100, 1, 1, 1, 1, 2});
  }
}

// The motion status each calculation over a parent is recomputed in.
std::vector<int32_t> gRecomputedInStatus;
// The real calculation procedure. It has to be set before the recorder below takes its place,
// because the recorder passes every call on to it.
decltype(ConstraintRecord::proc) gCalculationProc = nullptr;
// Notes the object's motion state as it is on entry, then does the real computation, so values
// come out as usual.
void RecordingCalculation(GObj gobj, const GObj* parents) {
  gRecomputedInStatus.push_back(GObj_Deref(gobj)->motionState);
  gCalculationProc(gobj, parents);
}

TEST_F(ParameterTest, KeyPressesInOneBurstMakeOneUndoStepForAllSelectedParameters) {
  FakeClock clock;
  ProcOverrides procs;
  // The real procedure must be saved before the table entry is replaced. The other way round, the
  // recorder would save itself and call itself without end.
  gCalculationProc = procs.Relation(CalculationM_C).proc;
  procs.Relation(CalculationM_C).proc = RecordingCalculation;
  gRecomputedInStatus.clear();
  const GObj scalar = TestParameter(ScalarParameter_Genus, 1);
  const GObj angle = TestParameter(AngleParameter_Genus, 30);
  const GObj twice = Twice(scalar);
  GObj_Deref(twice)->traced = 1;
  // Making the dependent has already computed it through the recorder, so the list is emptied
  // again before the key presses are counted.
  gRecomputedInStatus.clear();
  Select(scalar);
  Select(angle);
  const int32_t steps = UndoSteps();
  // The presses are 70 ms apart, well under the 750 ms of quiet that ends a burst. The scalar goes
  // up by 1 a press, from 1 to 11, and the angle by its own 5 degrees, from 30 to 80.
  for (int i = 0; i < 10; ++i) {
    Param_ApplyKeyboardIncrementToSelectedParams(1);
    clock.AdvanceMilliseconds(70);
  }
  EXPECT_DOUBLE_EQ(ValueOf(scalar), 11);
  EXPECT_DOUBLE_EQ(ValueOf(angle), 80);
  EXPECT_DOUBLE_EQ(ValueOf(twice), 22);
  // A traced dependent is drawn as a trace while it changes, then let go.
  EXPECT_EQ(gRecomputedInStatus, std::vector<int32_t>(10, 9));
  EXPECT_EQ(GObj_Deref(twice)->motionState, 0);
  EXPECT_EQ(gSketch->motion.motionList, kNullMemRef);
  ASSERT_EQ(UndoSteps(), steps + 1);
  const UndoStepHeader header = Undo_GetStepHeader(gSketch->undoHead);
  EXPECT_EQ(header.stepName, 29);
  EXPECT_EQ(header.generaIndex, 127);  // "Parameters"

  // Quiet for 750 ms, or the other direction, starts a new step; undo takes back one burst.
  clock.AdvanceMilliseconds(750);
  Param_ApplyKeyboardIncrementToSelectedParams(1);
  EXPECT_EQ(UndoSteps(), steps + 2);
  // The press after the pause made the scalar 12 and the angle 85. These two go down in one new
  // burst, so a single undo brings back 12 and 85, not 11 and 80.
  UIC_ChangeParameterValue_actionProc(1);  // Decrease Value
  UIC_ChangeParameterValue_actionProc(1);
  EXPECT_EQ(UndoSteps(), steps + 3);
  EXPECT_DOUBLE_EQ(ValueOf(scalar), 10);
  Undo_UndoRedoCommand(0);
  EXPECT_DOUBLE_EQ(ValueOf(scalar), 12);
  EXPECT_DOUBLE_EQ(ValueOf(angle), 85);
  EXPECT_DOUBLE_EQ(ValueOf(twice), 24);

  // A changed selection starts one too, named for a single parameter.
  DeselectAll();
  // The undo left the angle at 85, so one more step of 5 makes 90.
  Select(angle);
  Param_ApplyKeyboardIncrementToSelectedParams(1);
  EXPECT_EQ(Undo_GetStepHeader(gSketch->undoHead).generaIndex, 126);
  EXPECT_DOUBLE_EQ(ValueOf(angle), 90);
}

TEST_F(ParameterTest, AStepPastTheLargestNumberLeavesTheValue) {
  const GObj p = TestParameter(ScalarParameter_Genus, 1e308);
  // The animation range does not limit steps by keyboard: the value is 1e308 with a range of -100
  // to 100.
  Param_SetAnimationDefaults(p, -100, 100, 1, 1, 1e308, 1, 2);
  // 1e308 + 1e308 is past the largest double, about 1.8e308, and becomes infinity. That has no
  // decimal form, so the value stays.
  Param_ApplyIncrement(p, 1, 0, 0);
  EXPECT_EQ(ValueOf(p), 1e308);
  // One step back gives 1e308 - 1e308 = 0. The third argument asks for the parameter to be
  // selected.
  Param_ApplyIncrement(p, -1, 1, 0);
  EXPECT_EQ(ValueOf(p), 0);
  EXPECT_TRUE(GObj_IsSelected(p));

  // With undo the selection is left as it was.
  const GObj other = PointAt(5, 5);
  DeselectAll();
  Select(other);
  // The step count may be a fraction: half of 1e308 is added to 0.
  Param_ApplyIncrement(p, 0.5, 0, 1);
  EXPECT_EQ(ValueOf(p), 5e307);
  EXPECT_TRUE(GObj_IsSelected(other));
  EXPECT_FALSE(GObj_IsSelected(p));

  // On an object that is not a parameter the call reports and returns.
  Param_ApplyIncrement(other, 1, 0, 0);
  std::vector<RecordedAssertion> reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "Param_ApplyIncrement() called without a parameter");
}

// The length is passed explicitly, so an empty string makes a node with no characters.
MemRef Typed(const std::u16string& text) {
  return MFS_NewTextNodeW(text.c_str(), static_cast<int32_t>(text.size()), kNullMemRef);
}

TEST_F(ParameterTest, AValueTypedInPlaceIsSetOnceAndTextThatIsNoNumberLeavesIt) {
  const GObj p = TestParameter(ScalarParameter_Genus, 2.5);
  Value_Data(p)->precision = 2;
  const MemRef shown = Param_NewInlineValueTextNode(p);
  ASSERT_NE(shown, kNullMemRef);
  // The text for editing has the precision of the display, so 2.5 appears as 2.50. The node stands
  // alone, outside the parameter's own text tree.
  EXPECT_EQ(MFS_PlainText(shown), "2.50");
  EXPECT_EQ(MFS_Node(shown)->parent, kNullMemRef);

  // The same value (as typed or as shown) records nothing.
  const int32_t steps = UndoSteps();
  EXPECT_EQ(Param_SetInlineEditableRepresentation(p, shown), 1);
  // What is compared is the value and not the text: 2.5 and 2.50 both count as unchanged, which is
  // accepted with 1 but makes no undo step.
  EXPECT_EQ(Param_SetInlineEditableRepresentation(p, Typed(u"2.5")), 1);
  EXPECT_EQ(UndoSteps(), steps);

  // 400 nines are well-formed digits but exceed the range of a double, so they are refused like
  // text that is no number.
  const std::u16string digits(400, u'9');
  for (const std::u16string& bad : {std::u16string(), std::u16string(u"abc"), std::u16string(u"."), digits}) {
    // The trace is cut to eight characters so that the 400 digits do not fill a failure message.
    SCOPED_TRACE(std::string(bad.begin(), bad.begin() + std::min<size_t>(bad.size(), 8)));
    EXPECT_EQ(Param_SetInlineEditableRepresentation(p, Typed(bad)), 0);
    EXPECT_DOUBLE_EQ(ValueOf(p), 2.5);
  }
  EXPECT_EQ(UndoSteps(), steps);

  // A new value is one undoable step that recomputes what depends on it.
  const GObj twice = Twice(p);
  EXPECT_EQ(Param_SetInlineEditableRepresentation(p, Typed(u"7.25")), 1);
  EXPECT_EQ(UndoSteps(), steps + 1);
  EXPECT_DOUBLE_EQ(ValueOf(p), 7.25);
  EXPECT_DOUBLE_EQ(ValueOf(twice), 14.5);
  Undo_UndoRedoCommand(0);
  EXPECT_DOUBLE_EQ(ValueOf(p), 2.5);
}

// What the parameter dialog showed.
struct ShownDialog {
  double value;
  std::u16string name, title;
  int32_t units, unitsFlags, precision, nameFirst, helpTopic;
};

// Answers the parameter dialog as a user would: records what it was shown, then edits it.
struct DialogScript {
  // What the dialog returns to its caller: 1 accepts the edits, 0 cancels them.
  int answer = 1;
  std::vector<ShownDialog> shown;
  std::function<void(DlgControl*)> edit;
  DialogScript() {
    Port_SetDialogHandler([this](int32_t type, void* data, int32_t help) {
      EXPECT_EQ(type, 11);
      auto* c = static_cast<DlgControl*>(data);
      EXPECT_EQ(c[kParamDialog_Value].type, kDlgControl_Number);
      EXPECT_EQ(c[kParamDialog_Name].type, kDlgControl_TextBuffer);
      EXPECT_EQ(c[kParamDialog_Name].maximum, 257);
      EXPECT_EQ(c[kParamDialog_Units].type, kDlgControl_RadioGroup);
      EXPECT_EQ(c[kParamDialog_Precision].maximum, 5);
      // Recorded before the edit runs, so the tests see what the program put into the dialog and
      // not what the script changed.
      shown.push_back({c[kParamDialog_Value].value.number, c[kParamDialog_Name].value.buffer,
                       c[kParamDialog_Title].value.text, c[kParamDialog_Units].value.index,
                       c[kParamDialog_Units].flags, c[kParamDialog_Precision].value.index,
                       c[kParamDialog_NameFirst].value.index, help});
      if (edit) edit(c);
      return answer;
    });
  }
  ~DialogScript() { Port_SetDialogHandler(nullptr); }
};

TEST_F(ParameterTest, TheNewParameterCommandMakesOneOfTheChosenUnitsStartingAtOne) {
  struct Case {
    const char* what;
    int32_t units;
    int32_t genus;
    std::vector<CalcToken> tokens;
  };
  const Case cases[] = {
      {"no units", 0, ScalarParameter_Genus, {1}},
      {"angle", 1, AngleParameter_Genus, {1, Degrees}},
      {"distance", 2, DistanceParameter_Genus, {1, Cm}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh script for each case, so exactly one dialog is expected in its record.
    DialogScript dialog;
    dialog.edit = [&](DlgControl* r) {
      r[kParamDialog_Units].value.index = c.units;
      r[kParamDialog_Precision].value.index = 9;  // whatever the dialog gives back is kept within 0-5
    };
    const int32_t steps = UndoSteps();
    UIC_NewParameter_actionProc(0);
    ASSERT_EQ(dialog.shown.size(), 1u);
    const ShownDialog& r = dialog.shown[0];
    EXPECT_EQ(r.value, 1);
    EXPECT_EQ(r.units, 0);
    EXPECT_EQ(r.unitsFlags & kDlgControlFlag_Enabled, kDlgControlFlag_Enabled);
    EXPECT_EQ(r.nameFirst, 1);
    EXPECT_EQ(r.title, u"New Parameter");
    EXPECT_EQ(r.helpTopic, 45);
    // The command leaves the new parameter selected, which is how the test finds it.
    const GObj made = gSketch->selectionHead;
    ASSERT_NE(made, kGObjUnlinked);
    EXPECT_EQ(GObj_Deref(made)->genus, c.genus);
    // The units chosen in the dialog set the genus and the unit token. The number is not
    // converted: it stays 1, be it 1, 1 degree or 1 cm.
    EXPECT_EQ(Tokens(made), c.tokens);
    EXPECT_DOUBLE_EQ(ValueOf(made), 1);
    EXPECT_EQ(Value_Data(made)->precision, 5);
    EXPECT_EQ(nameOrigin(made), kNameOrigin_Label);
    char16_t label[32] = {};
    Label_GetLabelString(made, 0, label, 32, 1);
    // The script left the name alone, so the label is the name the dialog proposed.
    EXPECT_EQ(std::u16string(label), r.name);
    EXPECT_EQ(UndoSteps(), steps + 1);
    Undo_UndoRedoCommand(0);
    // Undoing takes the object off the sketch's list, but its record can still be read.
    EXPECT_FALSE(GObj_IsListed(GObj_Deref(made)));
  }
  // Cancelled, nothing is made.
  DialogScript dialog;
  dialog.answer = 0;
  const GObj before = gSketch->objectListTail;
  UIC_NewParameter_actionProc(0);
  // An unchanged tail of the object list shows that nothing was appended.
  EXPECT_EQ(gSketch->objectListTail, before);
}

TEST_F(ParameterTest, TheDialogChangesAParametersNameAndValueButNotItsUnits) {
  const GObj p = TestParameter(DistanceParameter_Genus, 3);
  Label_SetUserLabelString(p, u"width", 0);
  Value_Data(p)->precision = 1;
  DialogScript dialog;
  dialog.edit = [](DlgControl* r) {
    r[kParamDialog_Value].value.number = 4.5;
    // The units control is disabled for an existing parameter. A changed index there has to be
    // ignored, so the genus is still a distance afterwards.
    r[kParamDialog_Units].value.index = 0;
    const std::u16string name = u"depth";
    std::copy(name.begin(), name.end(), r[kParamDialog_Name].value.buffer);
    // The copy above does not write a terminator, and the old name is still in the buffer.
    r[kParamDialog_Name].value.buffer[name.size()] = 0;
  };
  int32_t precision = -1;
  const int32_t steps = UndoSteps();
  EXPECT_EQ(Param_InvokeEditParamDlg(p, nullptr, nullptr, &precision, 0), 1);
  const ShownDialog& shown = dialog.shown.at(0);
  // The dialog is given the value in the sketch's unit, 3 cm, not in stored pixels.
  EXPECT_EQ(shown.value, 3);
  EXPECT_EQ(shown.units, 2);
  EXPECT_EQ(shown.unitsFlags & kDlgControlFlag_Enabled, 0);
  EXPECT_EQ(shown.precision, 1);
  EXPECT_EQ(shown.nameFirst, 0);
  EXPECT_EQ(shown.name, u"width");
  EXPECT_EQ(shown.title, u"Edit Parameter Value");
  EXPECT_EQ(shown.helpTopic, 44);
  EXPECT_EQ(precision, 1);
  EXPECT_DOUBLE_EQ(ValueOf(p), 4.5);
  EXPECT_EQ(GObj_Deref(p)->genus, DistanceParameter_Genus);
  // The new name and the new value are undone together, as one step.
  EXPECT_EQ(UndoSteps(), steps + 1);
  char16_t label[32] = {};
  Label_GetLabelString(p, 0, label, 32, 1);
  EXPECT_EQ(std::u16string(label), u"depth");

  // Cancelled, nothing changes.
  dialog.answer = 0;
  dialog.edit = [](DlgControl* r) { r[kParamDialog_Value].value.number = 99; };
  EXPECT_EQ(Param_InvokeEditParamDlg(p, nullptr, nullptr, &precision, 0), 0);
  EXPECT_DOUBLE_EQ(ValueOf(p), 4.5);

  // The double click asks for no precision back.
  dialog.answer = 1;
  // The pointer for the precision may be null; the edit is carried out all the same.
  EXPECT_EQ(Param_InvokeEditParamDlg(p, nullptr, nullptr, nullptr, 0), 1);
  EXPECT_DOUBLE_EQ(ValueOf(p), 99);
}

TEST_F(ParameterTest, ACalculationOfTheFormBecomesAParameterNamedByItsLabel) {
  struct Case {
    const char* what;
    std::vector<CalcToken> tokens;
    int32_t genus;
    Settings settings;
  };
  // The increments of the scalar and the distance follow from the precision of 2 asked for below,
  // 10^-2 = 0.01. The angle keeps its own step of 5 degrees.
  const Case cases[] = {
      {"scalar", {Minus, 4}, ScalarParameter_Genus, {-100, 100, 1, 1, 0.01, 1, 2}},
      {"distance", {3, Cm}, DistanceParameter_Genus, {0, 100, 1, 1, 0.01, 1, 2}},
      {"angle", {3, Point, 5, Degrees}, AngleParameter_Genus, {0, 360, 45, 1, 5, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const GObj calc = Calculation(c.tokens);
    ASSERT_NE(calc, kNullMemRef);
    EXPECT_EQ(IsActualParameter(calc), 0);
    // The calculation starts with another precision, so the 2 read back after the conversion must
    // come from the call.
    Value_Data(calc)->precision = 4;
    Param_MakeParameterFromCalc(calc, 1, 0, 2);
    EXPECT_EQ(GObj_Deref(calc)->genus, c.genus);
    EXPECT_EQ(IsActualParameter(calc), 1);
    EXPECT_EQ(Value_Data(calc)->precision, 2);
    EXPECT_EQ(nameOrigin(calc), kNameOrigin_Label);
    ExpectSettings(Read(calc, 0), c.settings);
    EXPECT_GE(GObj_Deref(calc)->label.state, 3);
  }
  // A parameter kept in its genus keeps its settings unless asked.
  const GObj p = TestParameter(ScalarParameter_Genus, 2);
  Param_SetAnimationDefaults(p, 0, 50, 2, 1, 3, 1, 0);
  // The genus already fits, so the settings are kept. The precision of 9 is cut to the largest
  // allowed, 5.
  Param_MakeParameterFromCalc(p, 0, 0, 9);
  EXPECT_EQ(Read(p, 1).high, 50);
  EXPECT_EQ(Value_Data(p)->precision, 5);
  // The third argument asks for the genus's own settings, which puts the upper bound back from 50
  // to 100.
  Param_MakeParameterFromCalc(p, 0, 1, -1);
  EXPECT_EQ(Read(p, 1).high, 100);
}

// A parameter whose value is edited in place, its text at (x, y).
GObj InPlaceParameterAt(double value, INT_Coord x, INT_Coord y) {
  const GObj p = TestParameter(ScalarParameter_Genus, value);
  // The flag has to be set and the old text map cleared before the object is computed again,
  // because the frame for editing arises when the text is rebuilt. The bounds shrink to a single
  // point that gives the position.
  Expression_Data(p)->contenteditable = 1;
  GObj_Deref(p)->bounds = INT_Rect{x, y, x, y};
  MetaTextGObj_ClearMFSMap(p);
  GObj_constrain(p, nullptr, 0);
  return p;
}

TEST_F(ParameterTest, OnlyAValueEditedInPlaceHasAFrameThatThePointerCanBeIn) {
  const GObj p = InPlaceParameterAt(2, 100, 50);
  INT_Rect frame{};
  ASSERT_EQ(MetaTextGObj_GetComponentRect(p, kUnivalueOptionalInlineEditFrame_MFSMapCell, &frame), 1);
  EXPECT_GT(frame.right, frame.left);
  EXPECT_GE(frame.left, 100);
  int32_t part = 0;
  EXPECT_EQ(MetaTextGObj_MouseInInlineEditFrame(p, INT_Point{frame.left, frame.top}, &part), 1);
  EXPECT_EQ(part, kUnivalueOptionalInlineEditFrame_MFSMapCell);
  // The frame includes its right and bottom edges; one pixel further right is outside.
  EXPECT_EQ(MetaTextGObj_MouseInInlineEditFrame(p, INT_Point{frame.right, frame.bottom}, &part), 1);
  EXPECT_EQ(MetaTextGObj_MouseInInlineEditFrame(p, INT_Point{static_cast<INT_Coord>(frame.right + 1), frame.top}, &part),
            0);

  const GObj plain = TestParameter(ScalarParameter_Genus, 2);
  const INT_Rect b = GObj_Deref(plain)->bounds;
  EXPECT_EQ(MetaTextGObj_GetComponentRect(plain, kUnivalueOptionalInlineEditFrame_MFSMapCell, &frame), 0);
  EXPECT_EQ(MetaTextGObj_MouseInInlineEditFrame(plain, INT_Point{b.left, b.top}, &part), 0);
  // A calculation has no such frame, whatever point is asked about.
  EXPECT_EQ(MetaTextGObj_MouseInInlineEditFrame(Calculation({2, plus_Token, 1}), INT_Point{b.left, b.top}, &part), 0);
}

TEST_F(ParameterTest, TheTabOrderRunsLeftToRightThenDownOverVisibleValuesEditedInPlace) {
  // The window is 1000 wide, so the parameter placed at x = 2000 cannot be seen and gets no
  // number.
  gSketch->header.windowFrame = INT_Rect{0, 0, 1000, 800};
  const GObj right = InPlaceParameterAt(0, 400, 10);
  const GObj lowerLeft = InPlaceParameterAt(0, 20, 300);
  const GObj upperLeft = InPlaceParameterAt(0, 20, 100);
  const GObj outside = InPlaceParameterAt(0, 2000, 100);
  const GObj plain = TestParameter(ScalarParameter_Genus, 0);
  // Writes the place in the tab order into each value it visits, counting from 1. The two at x =
  // 20 come first, the higher one leading, and the one at x = 400 is third although it is the
  // highest. All values started at 0, so those passed over stay 0.
  Param_DEBUG_AssignTabKeyOrderToValues();
  EXPECT_DOUBLE_EQ(ValueOf(upperLeft), 1);
  EXPECT_DOUBLE_EQ(ValueOf(lowerLeft), 2);
  EXPECT_DOUBLE_EQ(ValueOf(right), 3);
  EXPECT_DOUBLE_EQ(ValueOf(outside), 0);
  EXPECT_DOUBLE_EQ(ValueOf(plain), 0);
}

TEST_F(ParameterTest, AParameterShowsItsNameAndValueAsAMeasurementDoes) {
  const GObj made = TestParameter(DistanceParameter_Genus, 2.5);
  // Gives the parameter its default name and two decimals. The text still has to be rebuilt by the
  // computation that follows before it shows them.
  Param_MakeParameterFromCalc(made, 1, 0, 2);
  GObj_constrain(made, nullptr, 0);
  EXPECT_EQ(MFS_PlainText(MetaText_Data(made)->root), "t[1] = 2.50 cm");
  // A new value is shown at the next refresh.
  Param_SetValueAndUnits(made, 3, 0);
  // The change was made without undo, so this call is what rebuilds the text from the new value.
  GObj_reconstrainAndRedrawGObjAndDescendents(made);
  EXPECT_EQ(MFS_PlainText(MetaText_Data(made)->root), "t[1] = 3.00 cm");
}

}  // namespace
