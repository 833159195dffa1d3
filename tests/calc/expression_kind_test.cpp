// Expression objects: calculations computed from their parents with a genus by their units,
// repeated parents merged, stored expressions that do not fit their parents refused, a
// derivative's function kept, functions evaluated and drawn, the linearity test, clones
// that share the compiled expression, parameter defaults, and the zero-constant record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/calc_tokens.h"
#include "calc/expression_kind.h"
#include "calc/value_kinds.h"
#include "gobjcons/measure_constraints.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/text_styles.h"
#include "labels/label.h"
#include "mfs/mfs_node.h"
#include "port/drawing_window.h"
#include "port/geometry_renderers.h"
#include "porvane/kind_renderers.h"
#include "sketch/sketch.h"
#include "sketch/sketch_render.h"
#include "support/kinds_fixture.h"
#include "support/mfs_describe.h"
#include "support/mfs_measuring_double.h"
#include "support/test_reports.h"

namespace {

constexpr CalcToken P(int n) { return static_cast<CalcToken>(parentValue_Token | n); }
constexpr CalcToken F(int n) { return static_cast<CalcToken>(parentFunction_Token | n); }
constexpr CalcToken Fn(int32_t f) { return static_cast<CalcToken>(function_Token | f); }
constexpr CalcToken X = independent_Token;
constexpr CalcToken Close = rightParen_Token;

class ExpressionKindTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_SetDistanceUnit(1);  // cm
    Sketch_SetAngleUnit(1);     // degrees
    a = PointAt(0, 0);
    b = PointAt(100, 0);
    ab = Build(Segment_C, {a, b});
    length = Build(LengthM_C, {ab});
  }
  // A creation record for the tokens (which it owns).
  static ExpressionAllocData Record(int32_t exprType, const std::vector<CalcToken>& tokens, uint16_t flags = 0,
                                    int32_t bytes = -1) {
    ExpressionAllocData data{};
    MFS_Style style{};
    TextType_GetStyle(&style, 2, gSketch);
    EXPECT_EQ(TextKind_InitEmptyIntrinsic(&data.measure.text, &style, 10, 10), 1);
    data.measure.precision = 2;
    data.measure.nameOrigin = kNameOrigin_Label;
    data.exprType = exprType;
    data.numInfixTokens = static_cast<int32_t>(tokens.size());
    const uint32_t size = bytes >= 0 ? static_cast<uint32_t>(bytes) : static_cast<uint32_t>(2 * tokens.size());
    data.infixTokens = GMem_NewHandle(size, kGMemFlag_Clear, "test infix", 0);
    std::memcpy(GMem_Ptr<CalcToken>(data.infixTokens), tokens.data(), std::min<size_t>(size, 2 * tokens.size()));
    data.storedFlags = flags;
    return data;
  }
  // An expression object of the relation over the parents (free: of the genus), computed.
  GObj Make(int32_t relation, std::initializer_list<GObj> parents, ExpressionAllocData data,
            int32_t genus = UniMeasure_Genus) {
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
  GObj Calculation(std::initializer_list<GObj> parents, const std::vector<CalcToken>& tokens) {
    return Make(parents.size() ? CalculationM_C : Free_C, parents, Record(UniMeasure_ExprType, tokens));
  }
  GObj Function(std::initializer_list<GObj> parents, const std::vector<CalcToken>& tokens, const char16_t* label) {
    const GObj f = Make(parents.size() ? Function_C : Free_C, parents, Record(YofX_FunctionExprType, tokens),
                        Function_Genus);
    if (f) Label_SetUserLabelString(f, label, 0);
    return f;
  }
  static double ValueOf(GObj g) {
    double v = 0;
    EXPECT_EQ(Value_GetValue(g, &v), 1);
    return v;
  }
  static WebShortType ParentCount(GObj g) {
    WebShortType n = 0;
    Web_GetThreadLength(GObj_Deref(g)->parents, &n);
    return n;
  }

  MFSMeasuringDouble fonts;
  GObj a = 0, b = 0, ab = 0, length = 0;
};

TEST_F(ExpressionKindTest, ACalculationFollowsItsParentsAndTakesTheGenusOfItsUnits) {
  const GObj twice = Calculation({length}, {P(0), times_Token, 2});
  ASSERT_NE(twice, kNullMemRef);
  const double side = ValueOf(length);
  EXPECT_DOUBLE_EQ(ValueOf(twice), 2 * side);
  EXPECT_EQ(GObj_Deref(twice)->genus, DistanceMeasure_Genus);
  Move(b, 200, 0);
  EXPECT_DOUBLE_EQ(ValueOf(twice), 2 * ValueOf(length));
  EXPECT_NE(ValueOf(length), side);

  const GObj angle = Build(Angle3PointsMeasure_C, {b, a, PointAt(0, -100)});
  const struct {
    std::vector<CalcToken> tokens;
    GObj parent;
    int32_t genus;
  } cases[] = {
      {{P(0), times_Token, P(0)}, length, AreaMeasure_Genus},
      {{P(0), times_Token, P(0)}, angle, ScalarMeasure_Genus},  // angle squared
      {{P(0), divide_Token, 2}, angle, AngleMeasure_Genus},
      {{Fn(kCalcFunc_Sin), P(0), Close}, angle, ScalarMeasure_Genus},
  };
  for (const auto& c : cases) {
    const GObj g = Calculation({c.parent}, c.tokens);
    ASSERT_NE(g, kNullMemRef);
    EXPECT_EQ(GObj_Deref(g)->genus, c.genus);
  }
  // There is no area parameter: a parameter of such units is an area measurement.
  const GObj parameter = Make(CalculationM_C, {length}, Record(UniMeasure_ExprType, {P(0), times_Token, P(0)}),
                              ScalarParameter_Genus);
  EXPECT_EQ(GObj_Deref(parameter)->genus, AreaMeasure_Genus);
}

TEST_F(ExpressionKindTest, AParentListedTwiceIsKeptOnceWithBothTokensPointingAtIt) {
  const GObj sum = Calculation({length, length}, {P(0), plus_Token, P(1)});
  ASSERT_NE(sum, kNullMemRef);
  EXPECT_EQ(ParentCount(sum), 1);
  const CalcToken* tokens = GMem_Ptr<CalcToken>(Expression_Data(sum)->infixTokens);
  EXPECT_EQ(tokens[0], P(0));
  EXPECT_EQ(tokens[2], P(0));
  EXPECT_DOUBLE_EQ(ValueOf(sum), 2 * ValueOf(length));
  WebShortType children = 0;
  Web_GetThreadLength(GObj_Deref(length)->children, &children);
  EXPECT_EQ(children, 1);  // the length is its parent once
}

TEST_F(ExpressionKindTest, StoredExpressionsThatDoNotFitTheirParentsAreRefused) {
  const GObj f = Function({}, {X}, u"f");
  ASSERT_NE(f, kNullMemRef);
  const struct {
    const char* what;
    std::vector<GObj> parents;
    std::vector<CalcToken> tokens;
    int32_t bytes;
  } cases[] = {
      {"a value token on a function", {f}, {P(0)}, -1},
      {"a function token on a value", {length}, {F(0), 2, Close}, -1},
      {"a parent no token names", {length, ab}, {P(0)}, -1},
      {"a token past the parents", {length}, {P(3)}, -1},
      {"fewer bytes than tokens", {length}, {P(0), times_Token, 2}, 4},
      {"no expression at all", {length}, {times_Token}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t blocks = GMem_GetBlockCount();
    ExpressionAllocData data = Record(UniMeasure_ExprType, c.tokens, 0, c.bytes);
    WebThread parents = kEmptyThread;
    for (GObj p : c.parents) Web_AddCellToThread(&parents, p);
    GObjAllocSpec spec{};
    spec.relation = CalculationM_C;
    spec.kind = ExpressionKind;
    spec.genus = UniMeasure_Genus;
    spec.layerOrder = kLayerOrderUnassigned;
    uint16_t flags = 0;
    EXPECT_EQ(GObj_CreateWithStyle(&spec, &data, parents, kEmptyThread, nullptr, &flags, 0), kNullMemRef);
    EXPECT_EQ(GMem_GetBlockCount(), blocks);
  }
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
}

TEST_F(ExpressionKindTest, FunctionsEvaluateDrawTheirEquationAndDerivativesKeepTheirFunction) {
  // f(x) = 2x + AB (AB in cm)
  const GObj f = Function({length}, {2, times_Token, X, plus_Token, P(0)}, u"f");
  ASSERT_NE(f, kNullMemRef);
  double y = 0;
  ASSERT_EQ(Function_EvaluateAt(f, 3, &y), 1);
  EXPECT_DOUBLE_EQ(y, 6 + ValueOf(length));
  Expression_Data(f)->functionNotation = 1;
  MetaTextGObj_ClearMFSMap(f);
  GObj_constrain(f, nullptr, 0);
  const std::string shown = MFS_PlainText(Value_Data(f)->text.root);
  EXPECT_EQ(shown.rfind("f(x) = ", 0), 0u) << shown;
  // Recomputing does not rebuild the text until the map is cleared.
  const MemRef root = Value_Data(f)->text.root;
  GObj_constrain(f, nullptr, 0);
  EXPECT_EQ(Value_Data(f)->text.root, root);

  // Drawn through the sketch's walk, inside its bounds.
  OS_KindRenderers previous = OS_GetKindRenderers();
  OS_InstallGeometryRenderers();
  OS_DrawingWindow window;
  const INT_Rect everywhere{-1000, -1000, 1000, 1000};
  fonts.Clear();
  Sketch_RenderRect(&window, &everywhere, kRenderMode_Screen, nullptr);
  std::u16string drawn;
  const INT_Rect& box = GObj_Deref(f)->bounds;
  for (const auto& d : fonts.drawn)
    if (d.x >= box.left && d.x < box.right && d.y > box.top && d.y < box.bottom) drawn += d.text;
  OS_InstallKindRenderers(&previous);
  EXPECT_NE(drawn.find(u"f"), std::u16string::npos);
  EXPECT_NE(drawn.find(u"="), std::u16string::npos);

  // A derivative whose expression does not name its function still has it as parent 0.
  const GObj derivative = Make(Derivative_C, {f}, Record(YofX_FunctionExprType, {2}), ApproximateDerivative_Genus);
  ASSERT_NE(derivative, kNullMemRef);
  ASSERT_EQ(ParentCount(derivative), 1);
  EXPECT_EQ(GObj_GetParent(derivative, 0), f);
  ASSERT_EQ(Function_EvaluateAt(derivative, 5, &y), 1);
  EXPECT_EQ(y, 2);
}

TEST_F(ExpressionKindTest, OnlyAffineFunctionsAreDefinitelyLinear) {
  const GObj g = Function({}, {3, times_Token, X}, u"g");
  const GObj h = Function({}, {X, times_Token, X}, u"h");
  const struct {
    std::vector<CalcToken> tokens;
    std::vector<GObj> parents;
    bool linear;
  } cases[] = {
      {{2, times_Token, X, plus_Token, 3}, {}, true},
      {{X, divide_Token, 5}, {}, true},
      {{F(0), 3, times_Token, X, Close}, {g}, true},
      {{7}, {}, true},
      {{X, times_Token, X}, {}, false},
      {{5, divide_Token, X}, {}, false},
      {{X, power_Token, 1}, {}, false},
      {{Fn(kCalcFunc_Sin), X, Close}, {}, false},
      {{Fn(kCalcFunc_Abs), X, Close}, {}, false},
      {{F(0), X, Close}, {h}, false},
  };
  for (const auto& c : cases) {
    GObj f = kNullMemRef;
    if (c.parents.empty())
      f = Function({}, c.tokens, u"f");
    else
      f = Function({c.parents[0]}, c.tokens, u"f");
    ASSERT_NE(f, kNullMemRef);
    EXPECT_EQ(Function_isDefinitelyLinearFunction_UTIL(f), c.linear ? 1 : 0) << MFS_PlainText(Value_Data(f)->text.root);
  }
}

TEST_F(ExpressionKindTest, AClonesComputationSharesTheCompiledExpressionAndFreesNothing) {
  const GObj twice = Calculation({length}, {P(0), times_Token, 2});
  const GObj clone = ExpressionKind_CloneForThread(twice);
  ASSERT_NE(clone, kNullMemRef);
  EXPECT_EQ(Expression_Data(clone)->compiledExpr.evalTokens, Expression_Data(twice)->compiledExpr.evalTokens);
  EXPECT_EQ(Expression_Data(clone)->infixTokens, kNullMemRef);
  const GObj parent = length;
  Calculation_ComputeValue(clone, &parent);
  EXPECT_DOUBLE_EQ(Value_Data(clone)->value, 2 * ValueOf(length));
  Web_DisposeThread(&GObj_Deref(clone)->parents);
  GObj_dispose(clone, 0, 1);
  Move(b, 50, 0);
  EXPECT_DOUBLE_EQ(ValueOf(twice), 2 * ValueOf(length));  // the source's program lives on
}

TEST_F(ExpressionKindTest, RecordsNameTheirParametersDefaultsAndTheirMatches) {
  // A parameter read without a keyboard increment gets the defaults of its genus.
  const GObj parameter = Make(Free_C, {}, Record(UniMeasure_ExprType, {3}), ScalarParameter_Genus);
  ASSERT_NE(parameter, kNullMemRef);
  EXPECT_EQ(ValueOf(parameter), 3);
  EXPECT_EQ(Expression_Data(parameter)->params.keyboardIncrement, 1);
  EXPECT_EQ(Expression_Data(parameter)->params.upperParamBound, 100);

  // The zero-constant record makes a calculation of 0 named by its label.
  MemRef zero = kNullMemRef;
  ASSERT_EQ(Calculation_CreateNewZeroConstantExpressionGObjNGArchive(&zero, UniMeasure_ExprType), 1);
  ExpressionAllocData copy = *GMem_Ptr<ExpressionAllocData>(zero);
  GMem_DisposeHandle(zero);
  const GObj made = Make(Free_C, {}, copy);
  ASSERT_NE(made, kNullMemRef);
  EXPECT_EQ(ValueOf(made), 0);
  EXPECT_EQ(Value_Data(made)->nameOrigin, kNameOrigin_Label);

  // An existing calculation matches a record with the same tokens, not another.
  const GObj twice = Calculation({length}, {P(0), times_Token, 2});
  ExpressionAllocData same = Record(UniMeasure_ExprType, {P(0), times_Token, 2});
  ExpressionAllocData other = Record(UniMeasure_ExprType, {P(0), times_Token, 3});
  EXPECT_EQ(ExpressionKind_NGDataMatchesExistingExpression(twice, &same), 1);
  EXPECT_EQ(ExpressionKind_NGDataMatchesExistingExpression(twice, &other), 0);
  ExpressionKind_postAllocInit(kNullMemRef, &same);
  ExpressionKind_postAllocInit(kNullMemRef, &other);
}

}  // namespace
