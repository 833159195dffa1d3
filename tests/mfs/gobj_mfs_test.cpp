// Objects as notation: names decorated by kind, the statements of custom tools, lists,
// units, compiled expressions in two-dimensional and linear notation, and copies of
// embedded text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/calc_compile.h"
#include "calc/calc_tokens.h"
#include "calc/value_kinds.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "labels/label.h"
#include "mfs/gobj_mfs.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_stream.h"
#include "mfs/mfs_text_node.h"
#include "paths/sampler_samples.h"
#include "support/kinds_fixture.h"
#include "support/mfs_describe.h"
#include "support/test_reports.h"

namespace {

// Both suites in this file rest on these helpers. Taken and TakenText own the tree they are given,
// so a test disposes only trees it keeps in a variable. Labelled and Built make the objects whose
// names are then read.
class ObjectNotationTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    // The expected strings are written for upright names, so the preference is pinned here, after
    // the base SetUp, because gSketch is dereferenced.
    gSketch->header.prefs.italicLabels = 0;
  }
  // Describes the tree and disposes it.
  static std::string Taken(MemRef tree) {
    // A missing tree becomes the text "(none)", so it fails as a readable mismatch and null is
    // never described or disposed.
    if (!tree) return "(none)";
    const std::string s = MFS_Describe(tree);
    MFS_DisposeSubexpression(tree);
    return s;
  }
  // Same ownership as Taken, but the result is the reading text without node structure, for tests
  // where the wording matters and not how the tree is built.
  static std::string TakenText(MemRef tree) {
    if (!tree) return "(none)";
    const std::string s = MFS_PlainText(tree);
    MFS_DisposeSubexpression(tree);
    return s;
  }
  // The points all lie at the origin, as only their labels are read.
  GObj Labelled(const char16_t* label) {
    const GObj p = PointAt(0, 0);
    Label_SetUserLabelString(p, label, 0);
    return p;
  }
  // Parents enter the thread in the order given, and that order has meaning: a plot takes its
  // function first and its coordinate system second. The check is an EXPECT because a gtest ASSERT
  // cannot be used in a function that returns a value.
  GObj Built(int32_t relation, std::initializer_list<GObj> parents) {
    WebThread thread = kEmptyThread;
    for (GObj p : parents) Web_AddCellToThread(&thread, p);
    uint16_t flags = 0;
    const GObj g = GObj_CreateFromRelation(relation, TestDefaultInitData(Constraint_Row(relation).kind), thread,
                                           kEmptyThread, 1, 0, &flags);
    EXPECT_NE(g, kNullMemRef);
    return g;
  }
};

TEST_F(ObjectNotationTest, NamesAreDecoratedByKind) {
  const GObj a = PointAt(0, 0), b = PointAt(100, 0), c = PointAt(0, 100);
  const GObj segment = Build(Segment_C, {a, b});
  // A segment named after its points: an overline of type 2, no genus word.
  EXPECT_EQ(Taken(GObjMFS_GetNameAsMFS(segment, kNullMemRef, 0, 0)), "o2('AB')");
  EXPECT_EQ(Taken(GObjMFS_GetNameAsMFS(a, kNullMemRef, 0, 0)), "'Point A'");
  // With -1 as third argument the genus word is dropped, so "Point A" becomes "A"; the list and
  // expression callbacks below use this form.
  EXPECT_EQ(Taken(GObjMFS_GetNameAsMFS(a, kNullMemRef, -1, 0)), "'A'");
  EXPECT_EQ(Taken(GObjMFS_GetNameAsMFS(Build(Circle_C, {a, b}), kNullMemRef, 0, 0)), "[!256 'AB']");
  // The fourth parent repeats the first vertex and adds no letter: A, B, C, A is named ABC.
  EXPECT_EQ(Taken(GObjMFS_GetNameAsMFS(Build(Polygon_C, {a, b, c, a}), kNullMemRef, 0, 0)), "[!258 'ABC']");
  // A name appended to a parent.
  const MemRef run = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0);
  const MemRef name = GObjMFS_GetNameAsMFS(c, run, -1, 0);
  EXPECT_EQ(MFS_Node(name)->parent, run);
  // The name was appended to run, so disposing run frees it too; disposing name as well would free
  // it twice.
  MFS_DisposeSubexpression(run);
}

// The first axis parent plays x and the second y. With t and u as axes, y = f(x) reads "u = f(t)"
// and x = f(y) reads "t = f(u)".
TEST_F(ObjectNotationTest, APlotIsNamedWithTheAxesOfItsCoordinateSystem) {
  const GObj t = FreeObject(AxisKind, Axis_Genus), u = FreeObject(AxisKind, Axis_Genus);
  Label_SetUserLabelString(t, u"t", 0);
  Label_SetUserLabelString(u, u"u", 0);
  const GObj system = Built(CoordSys_C, {t, u});
  const GObj f = FreeObject(ExpressionKind, Function_Genus);
  Label_SetUserLabelString(f, u"f", 0);
  const GObj plot = Built(FunctionPlot_C, {f, system});
  // Reports from building must be cleared here, since the end of the test expects exactly one,
  // from the damaged projection.
  TestReports_TakeAssertions();  // the parent rules of these least-form objects
  Sampler_Data(plot)->projection = YofX_FunctionExprType;
  Label_PromoteLabelAtLeast(plot, kLabelState_DefaultParental);
  EXPECT_EQ(TakenText(GObjMFS_GetNameAsMFS(plot, kNullMemRef, -1, 0)), "u = f(t)");
  // The name is worked out from the projection at each call, so changing the field is enough and
  // the plot need not be rebuilt.
  Sampler_Data(plot)->projection = XofY_FunctionExprType;
  EXPECT_EQ(TakenText(GObjMFS_GetNameAsMFS(plot, kNullMemRef, -1, 0)), "t = f(u)");
  // A damaged plot type warns and names the plot as y = f(x).
  Sampler_Data(plot)->projection = 9;
  // The fallback uses the letters x and y themselves and ignores the axis labels t and u.
  EXPECT_EQ(TakenText(GObjMFS_GetNameAsMFS(plot, kNullMemRef, -1, 0)), "y = f(x)");
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
}

TEST_F(ObjectNotationTest, StatementsFillTheirTemplates) {
  const GObj a = PointAt(0, 0), b = PointAt(100, 0);
  const GObj segment = Build(Segment_C, {a, b});
  const GObj midpoint = Build(Midpoint_C, {segment});
  // The order of promotion hands out the letters: a, b and midpoint become A, B and C, which the
  // sentences below rely on.
  for (GObj p : {a, b, midpoint}) Label_PromoteLabelAtLeast(p, kLabelState_DefaultPermanent);
  // The first argument is the step number: 3 gives the prefix "3. ", and 0 leaves it out.
  EXPECT_EQ(TakenText(GObjMFS_GetDescriptionAsMFS(3, midpoint)), "3. Let C = midpoint of AB.");
  GObj_Deref(midpoint)->hidden = 2;
  EXPECT_EQ(TakenText(GObjMFS_GetDescriptionAsMFS(0, midpoint)), "Let C = midpoint of AB (hidden).");
  // The three items of the template give, in order, "C", the quoted " of " and "Segment AB".
  EXPECT_EQ(TakenText(GObjMFS_InstantiateScriptTextTemplate(0, midpoint, u"<H<%2x^a><T' of '><%2x^B>>")),
            "C of Segment AB");
  // A parent beyond the object's is a syntax error, as any other template that does not
  // read, and no warning.
  EXPECT_EQ(TakenText(GObjMFS_InstantiateScriptTextTemplate(0, midpoint, u"<H<%9>>")), "The template is malformed.");
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
  // A field that cannot be read yields a tree holding this sentence, not null, so a caller can
  // show and dispose the result as usual.
  EXPECT_EQ(TakenText(GObjMFS_InstantiateScriptTextTemplate(0, midpoint, u"<H<%Q5>>")), "The template is malformed.");
  // The nest level is a global that later notation reads. If a description, or a malformed
  // template, left it raised, later fractions would come out as "a / b".
  EXPECT_EQ(gLinearMfsNestLevel, 0);
}

// Up to six names are written. Eight parents give A to F and the ellipsis with no "and"; three
// give "A, B and C"; two are joined by "and" alone.
TEST_F(ObjectNotationTest, ListsShowSixItemsAndTheEllipsis) {
  std::vector<GObj> points;
  // The points zigzag between y = 0 and y = 10, so the first three, which also form the triangle,
  // do not lie on one straight line.
  for (int i = 0; i < 8; ++i) points.push_back(PointAt(10 * i, (i % 2) * 10));
  WebThread parents = kEmptyThread;
  for (GObj p : points) Web_AddCellToThread(&parents, p);
  uint16_t flags = 0;
  const GObj octagon = GObj_CreateFromRelation(Polygon_C, nullptr, parents, kEmptyThread, 1, 0, &flags);
  // The callback appends each name to the list's own node and ignores its last argument, which is
  // why null is passed for it.
  const auto name = [](GObj g, MemRef parent, void*) { return GObjMFS_GetNameAsMFS(g, parent, -1, 0); };
  EXPECT_EQ(TakenText(GObjMFS_GetObjectSpecialParentList(octagon, 1, name, nullptr)), "A, B, C, D, E, F, \xE2\x80\xA6");
  const GObj triangle = Build(Polygon_C, {points[0], points[1], points[2]});
  EXPECT_EQ(TakenText(GObjMFS_GetObjectSpecialParentList(triangle, 1, name, nullptr)), "A, B and C");
  // With 7 the list holds what was built on the point, here the octagon and then the triangle.
  EXPECT_EQ(TakenText(GObjMFS_GetObjectSpecialParentList(points[0], 7, name, nullptr)), "P[1] and \xE2\x96\xB3" "ABC");
  EXPECT_EQ(GObjMFS_GetObjectSpecialParentList(octagon, 3, name, nullptr), kNullMemRef);  // no map
  TestReports_TakeAssertions();
}

TEST_F(ObjectNotationTest, UnitsAreWrittenInTheSketchsUnits) {
  gSketch->header.prefs.distanceUnit = 1;  // cm
  gSketch->header.prefs.angleUnit = 0;     // radians
  // The first argument is the power of the angle unit, the second that of the distance unit. So
  // (-1, 2) puts cm squared over rad, with the short form "rad"; an angle standing alone is
  // spelled "radians".
  EXPECT_EQ(Taken(GObjMFS_BuildUnitsMFS(-1, 2, kNullMemRef)), "[' ' s10(frac(sup('cm' '2') 'rad'))]");
  EXPECT_EQ(Taken(GObjMFS_BuildUnitsMFS(0, 1, kNullMemRef)), "' cm'");
  EXPECT_EQ(Taken(GObjMFS_BuildUnitsMFS(1, 0, kNullMemRef)), "' radians'");
  // Two zero powers still give a tree, since Taken would write "(none)" for null.
  EXPECT_EQ(Taken(GObjMFS_BuildUnitsMFS(0, 0, kNullMemRef)), "0");
  EXPECT_EQ(Taken(GObjMFS_BuildUnitsMFS(1, 1, kNullMemRef)), "[' cm' !215 'rad']");
  gSketch->header.prefs.angleUnit = 1;
  // With the other angle unit the result is a single symbol node, without the leading space that
  // the written units have.
  EXPECT_EQ(Taken(GObjMFS_BuildUnitsMFS(1, 0, kNullMemRef)), "!176");
}

// Postfix expressions over parents labelled a to e and the constants given.
class ExpressionNotationTest : public ObjectNotationTest {
 protected:
  void SetUp() override {
    ObjectNotationTest::SetUp();
    // The position in this list is the index that P takes: P(0) is a and P(4) is e, so P(5) and
    // above name nothing.
    for (const char16_t* l : {u"a", u"b", u"c", u"d", u"e"}) parents_.push_back(Labelled(l));
  }
  void TearDown() override {
    // expr_ still holds the handles of the last Notation call, which have no other owner.
    Calc_DisposeCompiledExpr(&expr_);
    ObjectNotationTest::TearDown();
  }
  // Loads the postfix tokens and constants into expr_, builds the tree over the parents a to e and
  // returns its text. Each call releases the expression of the call before, so a test can make
  // many in a row.
  std::string Notation(std::initializer_list<CalcToken> tokens, std::initializer_list<double> constants = {},
                       int32_t linear = 0, bool text = false) {
    Calc_DisposeCompiledExpr(&expr_);
    expr_.numEvalTokens = static_cast<int32_t>(tokens.size());
    // An empty token list still gets a handle, one token in size, so the empty expression is
    // tested with a valid handle and a count of 0.
    expr_.evalTokens = GMem_NewHandle(static_cast<uint32_t>(sizeof(CalcToken) * std::max<size_t>(tokens.size(), 1)), 0, "test", 0);
    std::copy(tokens.begin(), tokens.end(), GMem_Ptr<CalcToken>(expr_.evalTokens));
    if (constants.size()) {
      expr_.numFloatConsts = static_cast<int32_t>(constants.size());
      expr_.floatConsts = GMem_NewHandle(static_cast<uint32_t>(sizeof(double) * constants.size()), 0, "test", 0);
      std::copy(constants.begin(), constants.end(), GMem_Ptr<double>(expr_.floatConsts));
    }
    WebThread thread = kEmptyThread;
    for (GObj p : parents_) Web_AddCellToThread(&thread, p);
    // The level is an input passed through a global, so it is set for this one call and put back
    // to 0 before anything else builds notation.
    gLinearMfsNestLevel = linear;
    const MemRef tree = GObj_MFS_GetMathExpressionFromParts(
        nullptr, nullptr, nullptr, thread, &expr_, kNullMemRef,
        [](GObj g, MemRef parent, void*) { return GObjMFS_GetNameAsMFS(g, parent, -1, 0); }, nullptr);
    gLinearMfsNestLevel = 0;
    Web_DisposeThread(&thread);
    return text ? TakenText(tree) : Taken(tree);
  }

  // A token is its kind combined with an index by bitwise or: P(2) is parentValue_Token | 2 and
  // reads as c.
  static constexpr CalcToken P(int i) { return static_cast<CalcToken>(parentValue_Token | i); }
  // K(i) picks entry i of the constants given to Notation: with {2, 3}, K(1) is 3.
  static constexpr CalcToken K(int i) { return static_cast<CalcToken>(floatConst_Token | i); }
  std::vector<GObj> parents_;
  CompiledExpr expr_ = {};
};

// Level 0 draws fractions with a bar and level 1 writes them with a slash. Powers stay raised at
// level 1 until they nest too deeply.
TEST_F(ExpressionNotationTest, DivisionAndPowersFollowTheLinearLevel) {
  EXPECT_EQ(Notation({P(0), P(1), divide_Token}), "frac('a' 'b')");
  EXPECT_EQ(Notation({P(0), P(1), divide_Token}, {}, 1), "'a / b'");
  EXPECT_EQ(Notation({P(0), K(0), power_Token}, {2}, 1), "sup('a' '2')");
  // (a+b)^(c^(d^e)): the third power in a description falls back to "^".
  EXPECT_EQ(Notation({P(0), P(1), plus_Token, grouping_Token, P(2), P(3), P(4), power_Token, power_Token, power_Token},
                     {}, 1),
            "sup('(a + b)' sup('c' 'd ^ e'))");
  // The postfix reads: a b plus, grouped; then c d e, where the first power makes d^e, the second
  // c^(d^e), and the third raises the group to it. At level 0 all three stay raised.
  EXPECT_EQ(Notation({P(0), P(1), plus_Token, grouping_Token, P(2), P(3), P(4), power_Token, power_Token, power_Token}),
            "sup(('a + b') sup('c' sup('d' 'e')))");
}

TEST_F(ExpressionNotationTest, ParenthesesWhereTheOperationsNeedThem) {
  // 2 - (-3)
  EXPECT_EQ(Notation({K(0), K(1), postfixUnaryNegation_Token, infixMinus_Token}, {2, 3}, 0, true), "2 - (-3)");
  // -(a + b) keeps its parentheses; (a + b)/c as a fraction shows none.
  EXPECT_EQ(Notation({P(0), P(1), plus_Token, grouping_Token, postfixUnaryNegation_Token}, {}, 0, true), "-(a + b)");
  // The grouping token is present here too, but the fraction bar already separates the sum, so no
  // parentheses are shown.
  EXPECT_EQ(Notation({P(0), P(1), plus_Token, grouping_Token, P(2), divide_Token}), "frac('a + b' 'c')");
  // No grouping token is given: the parentheses come from the sum being a factor of a product.
  EXPECT_EQ(Notation({P(0), P(1), P(2), plus_Token, times_Token}, {}, 0, true), "a*(b + c)");
}

TEST_F(ExpressionNotationTest, ConstantsAndDamagedTokens) {
  EXPECT_EQ(Notation({K(0)}, {3.1415926535898}), "!112");
  // Only a close match is replaced. The literal above differs from pi by less than 1e-13, while
  // 3.14159 is about 3e-6 off and stays as digits.
  EXPECT_EQ(Notation({K(0)}, {3.14159}), "'3.14159'");
  EXPECT_EQ(Notation({K(0)}, {2.7182818284591}), "'e'");
  // An index that names nothing, an operator with too few operands, an unknown operator.
  EXPECT_EQ(Notation({P(9)}), "'?\?\?'");
  EXPECT_EQ(Notation({K(4)}, {1}), "'?\?\?'");
  // The operand that is there is taken as the right one, and the placeholder fills the missing
  // left one.
  EXPECT_EQ(Notation({P(0), plus_Token}, {}, 0, true), "?\?\? + a");
  EXPECT_EQ(Notation({static_cast<CalcToken>(0x100F)}), "'?\?\?'");
  // No tokens at all also give the placeholder and not a null tree.
  EXPECT_EQ(Notation({}), "'?\?\?'");
  TestReports_TakeAssertions();
}

TEST_F(ObjectNotationTest, EmbeddedTextIsCopiedThroughItsMarkup) {
  MemRef tree = kNullMemRef;
  MFS_StreamInOptions options = {nullptr, nullptr, 9, 0, 0};
  ASSERT_LE(MFS_StreamIn(&tree, "<H<?2<T'a'><T'b'>><SP3#18<T'c'>>>", &options), 1);
  // The copy is a tree of its own, so Taken may dispose it and the original is read again below.
  EXPECT_EQ(Taken(GetEmbeddedTextCopy(tree, 0, 0)), "['b' s0s1('c')]");
  EXPECT_EQ(Taken(GetEmbeddedTextCopy(tree, 1, 0)), "['b' s('c')]");
  // The k16() node is still in the original where both copies hold the plain text 'b'.
  EXPECT_EQ(MFS_Describe(tree), "[k16() s0s1('c')]") << "the original keeps its font and size";
  MFS_DisposeSubexpression(tree);
}

TEST_F(ObjectNotationTest, AFunctionInTheCalculatorsMenuShowsItsDefinition) {
  const GObj f = FreeObject(ExpressionKind, Function_Genus);
  Label_SetUserLabelString(f, u"f", 0);
  ExpressionKindData* e = Expression_Data(f);
  e->exprType = YofX_FunctionExprType;
  CompiledExpr& expr = e->compiledExpr;  // the function owns it from here on
  // Postfix for x + 1: constant 0, constant 1, plus. The first operand must be shown as x and not
  // as its stored value 0.
  const CalcToken tokens[] = {floatConst_Token, static_cast<CalcToken>(floatConst_Token | 1), plus_Token};
  expr.numEvalTokens = 3;
  expr.evalTokens = GMem_NewHandle(sizeof tokens, 0, "test", 0);
  std::copy(std::begin(tokens), std::end(tokens), GMem_Ptr<CalcToken>(expr.evalTokens));
  const double constants[] = {0, 1};  // entry 0 stands for the variable
  expr.numFloatConsts = 2;
  expr.floatConsts = GMem_NewHandle(sizeof constants, 0, "test", 0);
  std::copy(std::begin(constants), std::end(constants), GMem_Ptr<double>(expr.floatConsts));
  EXPECT_EQ(TakenText(GObjMFS_GetCalcMenuDescription(f)), "f: y = x + 1");
  // This flag changes only the left side: "f: y =" becomes "f(x) =", with the same expression
  // after it.
  e->functionNotation = 1;
  EXPECT_EQ(TakenText(GObjMFS_GetCalcMenuDescription(f)), "f(x) = x + 1");
}

}  // namespace
