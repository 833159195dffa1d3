// A function object's cached bulk program, and data functions as objects: a picture read
// against a coordinate system, sampled again when either moves, smoothed at its level, and
// differentiated only approximately.
#include "calc/function_bulk.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <vector>

#include "algebra/symbolic_algebra.h"
#include "calc/calc_tokens.h"
#include "calc/data_function_kind.h"
#include "calc/expression_kind.h"
#include "calc/value_kinds.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/text_styles.h"
#include "graphing/coord_sys.h"
#include "support/kinds_fixture.h"
#include "support/picture_double.h"
#include "support/test_reports.h"

namespace {

constexpr CalcToken X = independent_Token;
// ORs the parent's index into the token family, so F(0) calls the first parent. A call is written
// F(0), its argument, then rightParen_Token; there is no token for the opening bracket.
constexpr CalcToken F(int n) { return static_cast<CalcToken>(parentFunction_Token | n); }

// Owns what the tests borrow: references to bulk programs and the images behind picture objects.
// Tests get both through Program and Picture, which write them down for TearDown.
class FunctionBulkTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_SetAngleUnit(0);
  }
  // An entry in held_ stands for one reference, so a program handed out twice is listed twice and
  // released twice. The base fixture is torn down last, after the programs and images are gone.
  void TearDown() override {
    for (BulkExpr* p : held_) BulkExpr_Release(p);
    for (GObj picture : pictures_) TestReleasePictureImage(picture);
    KindsTest::TearDown();
  }
  // Builds the creation data of a y = f(x) expression. The tokens are copied into a memory handle,
  // so the caller's vector may be a temporary. An empty list leaves infixTokens null, which is how
  // a data function is made.
  static ExpressionAllocData Record(const std::vector<CalcToken>& tokens) {
    ExpressionAllocData data{};
    MFS_Style style{};
    TextType_GetStyle(&style, 2, gSketch);
    EXPECT_EQ(TextKind_InitEmptyIntrinsic(&data.measure.text, &style, 10, 10), 1);
    data.measure.precision = 2;
    data.measure.nameOrigin = kNameOrigin_Label;
    data.exprType = YofX_FunctionExprType;
    data.numInfixTokens = static_cast<int32_t>(tokens.size());
    if (!tokens.empty()) {
      // A token takes two bytes here and in the copy below, so {X, times_Token, 2} needs six. Both
      // sizes must change together if CalcToken changes width.
      data.infixTokens = GMem_NewHandle(static_cast<uint32_t>(2 * tokens.size()), 0, "test infix", 0);
      std::memcpy(GMem_Ptr<CalcToken>(data.infixTokens), tokens.data(), 2 * tokens.size());
    }
    return data;
  }
  // Creates the object and computes it once, so callers can read its values straight away. A
  // failed creation is recorded as a test failure and comes back as kNullMemRef, uncomputed.
  GObj Make(int32_t relation, int32_t genus, std::initializer_list<GObj> parents, ExpressionAllocData data,
            WebThread dataThread = kEmptyThread) {
    GObjAllocSpec spec{};
    spec.relation = relation;
    spec.kind = ExpressionKind;
    spec.genus = genus;
    spec.layerOrder = kLayerOrderUnassigned;
    spec.opacity = 1.0f;
    spec.width = 1;
    spec.stroke = 2;
    uint16_t flags = 0;
    const GObj g = GObj_CreateWithStyle(&spec, &data, TestThread(parents), dataThread, nullptr, &flags, 0);
    EXPECT_NE(g, kNullMemRef);
    if (g) GObj_constrain(g, nullptr, 0);
    return g;
  }
  // The parent list picks the relation: Free_C without parents, Function_C with them. The order of
  // the parents is the index that F(n) uses.
  GObj Function(std::initializer_list<GObj> parents, const std::vector<CalcToken>& tokens) {
    return Make(parents.size() ? Function_C : Free_C, Function_Genus, parents, Record(tokens));
  }
  // A coordinate system with its origin at (ox, oy) and the scales in pixels per unit.
  GObj CoordSys(double ox, double oy, double sx, double sy) {
    const GObj cs = FreeObject(CoordSysKind, CoordSys_Genus);
    CoordSysData* data = CoordSys_Data(cs);
    *data = CoordSysData{};
    data->origin = DPoint{ox, oy};
    data->horizontalUnit = sx;
    data->verticalUnit = sy;
    return cs;
  }
  GObj Picture(const QImage& image, const AffineTransform& placement) {
    const GObj p = TestPicture(image, placement);
    pictures_.push_back(p);
    return p;
  }
  // The picture must come first and the coordinate system second. The infix is empty because the
  // values come from the samples and not from tokens.
  GObj DataFunction(GObj picture, GObj coordSys, WebThread dataThread = kEmptyThread) {
    return Make(PictureFunction_C, DataFunction_Genus, {picture, coordSys}, Record({}), dataThread);
  }
  // Asks for the cached program and keeps the reference that comes with it until TearDown, so the
  // reference counts the tests expect include one for each call made here. The count of undefined
  // parents starts at -1, which shows whether the call wrote it.
  BulkExpr* Program(GObj function, int32_t* undefined = nullptr) {
    int32_t u = -1;
    BulkExpr* p = Function_GetCurrentBulkEvaluator(function, &u);
    if (p) held_.push_back(p);
    if (undefined) *undefined = u;
    return p;
  }
  // The record is const, but the arrays it points to are not; a test below uses this to plant a
  // value among the live samples.
  static const DataFunctionRecord& Samples(GObj f) { return Expression_Data(f)->dataFunction; }
  // Copies the samples, so that they can be compared after the object has been sampled again.
  static std::vector<double> SampleValues(GObj f) {
    const DataFunctionRecord& r = Samples(f);
    return {r.samples, r.samples + r.numSamples};
  }

  std::vector<BulkExpr*> held_;
  std::vector<GObj> pictures_;
};

// w x h, opaque where y >= rows(x).
template <typename Rows>
QImage Graph(int w, int h, Rows rows) {
  QImage image(w, h, QImage::Format_ARGB32);
  // QImage leaves the pixels of a new image uninitialised, so the transparent part has to be
  // filled explicitly.
  image.fill(Qt::transparent);
  // A row at or past h leaves the column wholly transparent; a negative row makes it wholly
  // opaque, as the part above the image is skipped.
  for (int x = 0; x < w; x++)
    for (int y = rows(x); y < h; y++)
      if (y >= 0) image.setPixel(x, y, 0xFF204080u);
  return image;
}

TEST_F(FunctionBulkTest, TheCacheHandsOutOneProgramUntilTheFunctionIsRecomputed) {
  const GObj f = Function({}, {X, times_Token, 2});
  BulkExpr* first = Program(f);
  BulkExpr* second = Program(f);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->refCount, 3);  // the cache's and the two callers'

  // Recomputing makes the cache drop its program. The two references held by the test keep the old
  // one alive, so the new program cannot be given the same address and the pointer comparison
  // below means something.
  GObj_constrain(f, nullptr, 0);
  int32_t undefined = -1;
  BulkExpr* third = Program(f, &undefined);
  ASSERT_NE(third, nullptr);
  EXPECT_NE(third, first);
  EXPECT_EQ(undefined, 0);
  EXPECT_EQ(first->refCount, 2) << "the cache let go of the old program";
  EXPECT_EQ(third->refCount, 2);

  // A calling function takes its parent's program from the parent's cache.
  const GObj g = Function({f}, {F(0), X, rightParen_Token, plus_Token, 1});
  BulkExpr* outer = Program(g);
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(outer->referencedFuncs, nullptr);
  EXPECT_EQ(outer->referencedFuncs[0], third);
  // One reference each for the cache, the test and the outer program, which must keep the programs
  // it calls alive.
  EXPECT_EQ(third->refCount, 3);
  const double x = 4;
  double y = 0;
  int32_t defined = 0;
  BulkExpr_Evaluate(outer, 1, &x, 0, &y, &defined);
  // The outer function is f(x) + 1 with f(x) = 2x, so 4 gives 8 + 1 = 9, exact in doubles.
  EXPECT_EQ(y, 9);
}

TEST_F(FunctionBulkTest, ADataFunctionReadsItsPictureInTheSystemsUnits) {
  // 200 pixels wide: the graph's top falls one row every 10 columns, from row 5.
  const GObj picture = Picture(Graph(200, 60, [](int x) { return 5 + x / 10; }), AffineTransform{1, 0, 100, 0, 1, 40});
  const GObj cs = CoordSys(100, 100, 20, 10);
  const GObj d = DataFunction(picture, cs);
  ASSERT_NE(d, kNullMemRef);
  EXPECT_EQ(GObj_Deref(d)->defined, 1);
  const DataFunctionRecord& r = Samples(d);
  // The capacity is fixed at 512 while the picture gives one sample per pixel column, here 200.
  // The 600-pixel picture further down is cut to 512.
  EXPECT_EQ(r.capacity, 512);
  EXPECT_EQ(r.numSamples, 200);
  EXPECT_DOUBLE_EQ(r.xStart, 0);
  // A column is one pixel wide and a unit is 20 pixels, so samples are 0.05 apart and the last of
  // the 200 lies at 199 / 20 = 9.95.
  EXPECT_DOUBLE_EQ(r.step, 1.0 / 20);
  EXPECT_DOUBLE_EQ(r.xLastSample, 199.0 / 20);
  // Column 0's top pixel centre is at sketch y 40 + 5.5: 100 - 45.5 = 54.5 pixels above the
  // origin, 5.45 units.
  EXPECT_DOUBLE_EQ(r.samples[0], 5.45);
  // Column 199 starts at row 5 + 19 = 24, whose centre is at sketch y 64.5. That is 35.5 pixels
  // above the origin, or 3.55 units.
  EXPECT_DOUBLE_EQ(r.samples[199], (100 - (40 + 5 + 19 + 0.5)) / 10);

  // The pseudo program gives exactly what the object's own evaluation gives.
  BulkExpr* p = Program(d);
  ASSERT_NE(p, nullptr);
  EXPECT_NE(p->pseudoDataFunction, nullptr);
  std::vector<double> xs;
  // The samples cover 0 to 9.95, so this sweep runs past both ends. Its step of 0.013 is finer
  // than the 0.05 between samples and falls mostly between them.
  for (double x = -0.5; x < 10.6; x += 0.013) xs.push_back(x);
  const auto n = static_cast<int32_t>(xs.size());
  std::vector<double> values(n);
  std::vector<int32_t> defined(n);
  BulkExpr_Evaluate(p, n, xs.data(), 0, values.data(), defined.data());
  int32_t definedPoints = 0;
  for (int32_t i = 0; i < n; i++) {
    double y = 0;
    const int ok = Function_EvaluateAt(d, xs[i], &y);
    ASSERT_EQ(defined[i], ok) << xs[i];
    if (ok) {
      definedPoints++;
      ASSERT_EQ(values[i], y) << xs[i];
    }
  }
  // Without this the loop would also pass if both evaluations were undefined everywhere.
  EXPECT_GT(definedPoints, n / 2);

  // A function of the data function calls the same samples.
  const GObj g = Function({d}, {F(0), X, rightParen_Token, times_Token, 2});
  double y = 0;
  ASSERT_EQ(Function_EvaluateAt(g, 1.0, &y), 1);
  double direct = 0;
  ASSERT_EQ(Function_EvaluateAt(d, 1.0, &direct), 1);
  EXPECT_DOUBLE_EQ(y, 2 * direct);
  // The powers start at 3 so that the zeros expected below must have been written by the call.
  CalcUnitPowers units{3, 3, 1};
  DataFunction_GetUnits(d, &units);
  EXPECT_EQ(units.anglePower, 0);
  EXPECT_EQ(units.distancePower, 0);
  EXPECT_EQ(units.unitsUnknown, 1);

  // Its derivative is approximate however exactly it is asked for: the central difference of
  // the samples.
  const GObj slope = Make(Derivative_C, ApproximateDerivative_Genus, {d}, Record({2}));
  // The call returns 0, and the object keeps its approximate genus and its parent instead of
  // becoming a symbolic expression. The token 2 it was made with does not decide its value.
  ASSERT_EQ(SymbolicAlgebra_DifferentiateInPlace(slope, 1, kNullMemRef), 0);
  EXPECT_EQ(GObj_Deref(slope)->genus, ApproximateDerivative_Genus);
  EXPECT_EQ(GObj_GetParent(slope, 0), d);
  // The difference is taken 0.005 to either side of 5, so the two values are 0.01 apart in x.
  double ahead = 0, behind = 0;
  ASSERT_EQ(Function_EvaluateAt(d, 5.005, &ahead), 1);
  ASSERT_EQ(Function_EvaluateAt(d, 4.995, &behind), 1);
  ASSERT_EQ(Function_EvaluateAt(slope, 5.0, &y), 1);
  EXPECT_NEAR(y, (ahead - behind) / 0.01, 1e-9);
}

TEST_F(FunctionBulkTest, MovingThePictureOrTheSystemSamplesAgain) {
  const GObj picture = Picture(Graph(50, 40, [](int) { return 10; }), AffineTransform{1, 0, 0, 0, 1, 0});
  const GObj cs = CoordSys(0, 100, 1, 1);
  const GObj d = DataFunction(picture, cs);
  ASSERT_EQ(Samples(d).numSamples, 50);
  EXPECT_DOUBLE_EQ(Samples(d).samples[3], 100 - 10.5);

  // Without a change of either parent, a recomputation keeps the samples.
  Samples(d).samples[3] = 7;
  GObj_constrain(d, nullptr, 0);
  EXPECT_EQ(Samples(d).samples[3], 7);

  TestPlacePicture(picture, AffineTransform{1, 0, 0, 0, 1, 20});
  GObj_constrain(d, nullptr, 0);
  EXPECT_DOUBLE_EQ(Samples(d).samples[3], 100 - 30.5);

  CoordSys_Data(cs)->origin.y = 50;
  // The origin is written straight into the record, so the change count has to be raised by hand.
  // Otherwise the recomputation would see unchanged parents and keep the old samples.
  GObj_Deref(cs)->changeCount++;
  GObj_constrain(d, nullptr, 0);
  EXPECT_DOUBLE_EQ(Samples(d).samples[3], 50 - 30.5);

  // A picture that cannot be read leaves the function undefined until a parent changes.
  GObj_Deref(picture)->defined = 0;
  // The placement is the same as before; what differs for the function is that the picture is now
  // undefined.
  TestPlacePicture(picture, AffineTransform{1, 0, 0, 0, 1, 20});
  GObj_constrain(d, nullptr, 0);
  EXPECT_EQ(GObj_Deref(d)->defined, 0);
  GObj_Deref(picture)->defined = 1;
  TestPlacePicture(picture, AffineTransform{1, 0, 0, 0, 1, 20});
  GObj_constrain(d, nullptr, 0);
  EXPECT_EQ(GObj_Deref(d)->defined, 1);

  // A system whose scale cannot place the samples gives no samples at all.
  CoordSys_Data(cs)->verticalUnit = 0;
  GObj_Deref(cs)->changeCount++;
  GObj_constrain(d, nullptr, 0);
  EXPECT_EQ(GObj_Deref(d)->defined, 0);
  double y = 0;
  EXPECT_EQ(Function_EvaluateAt(d, 3, &y), 0);
}

TEST_F(FunctionBulkTest, TheSmoothingLevelSetsThePassesAndLivesInTheDataThread) {
  // 600 pixels wide: 512 columns. A sawtooth, so every pass changes the values.
  const GObj picture = Picture(Graph(600, 40, [](int x) { return (x * 7) % 30; }), AffineTransform{1, 0, 0, 0, 1, 0});
  const GObj cs = CoordSys(0, 0, 1, 1);
  // Other bits of cell 0 are kept as they are.
  WebThread thread = kEmptyThread;
  // 0xA8 has its low three bits clear, which is where the level from 0 to 7 is kept. Level 1 makes
  // the cell 0xA9 and level 7 makes it 0xAF.
  ASSERT_EQ(Web_AddCellToThread(&thread, 0xA8), 1);
  const GObj d = DataFunction(picture, cs, thread);
  ASSERT_EQ(Samples(d).numSamples, 512);
  int32_t level = -1;
  ASSERT_TRUE(DataFunction_GetCurrentSmoothing(d, &level));
  EXPECT_EQ(level, 0);
  const std::vector<double> raw = SampleValues(d);

  // Setting the level it already has returns false, so a caller can tell that nothing needs
  // recomputing.
  EXPECT_FALSE(DataFunction_SetCurrentSmoothing(d, 0));
  const int32_t stampBefore = Samples(d).pictureStamp;
  EXPECT_EQ(Samples(d).pictureStamp, stampBefore) << "the same level asks for no new sampling";

  const struct {
    int32_t level;
    int32_t passes;
  } cases[] = {{1, 9}, {7, 64}};
  for (const auto& c : cases) {
    ASSERT_TRUE(DataFunction_SetCurrentSmoothing(d, c.level));
    GObj_constrain(d, nullptr, 0);
    // A copy of the live record whose two array pointers are turned to local vectors; otherwise
    // the smoothing below would alter the object's own samples.
    DataFunctionRecord expected = Samples(d);
    // Smoothing starts from the raw samples at every level. Level 7 is 64 passes over the raw
    // data, not 64 more on top of the 9 passes of level 1.
    std::vector<double> values = raw;
    std::vector<int32_t> flags(Samples(d).wellDefined, Samples(d).wellDefined + 512);
    expected.samples = values.data();
    expected.wellDefined = flags.data();
    DataFunction_SmoothDataSet(&expected, c.passes);
    EXPECT_EQ(SampleValues(d), values) << "level " << c.level;
    EXPECT_EQ(Web_GetThreadCells(GObj_Deref(d)->data)[0], static_cast<WebCell>(0xA8 | c.level));
  }

  // Seven samples make no pass even at level 7.
  const GObj narrow = Picture(Graph(7, 40, [](int x) { return x * 5; }), AffineTransform{1, 0, 0, 0, 1, 0});
  const GObj small = DataFunction(narrow, cs);
  const std::vector<double> before = SampleValues(small);
  ASSERT_EQ(before.size(), 7u);
  // The level is accepted and stored even though so few samples get no smoothing from it.
  ASSERT_TRUE(DataFunction_SetCurrentSmoothing(small, 7));
  GObj_constrain(small, nullptr, 0);
  EXPECT_EQ(SampleValues(small), before);
  ASSERT_TRUE(DataFunction_GetCurrentSmoothing(small, &level));
  EXPECT_EQ(level, 7);

  // Only data functions have a level.
  const GObj f = Function({}, {X});
  EXPECT_FALSE(DataFunction_GetCurrentSmoothing(f, &level));
  EXPECT_FALSE(DataFunction_SetCurrentSmoothing(f, 2));
  // Two calls were made on a plain function but one report is expected: asking for the level fails
  // quietly, setting it is reported.
  auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "DataFunction_SetCurrentSmoothing() called on an unsmoothable object.");
}

}  // namespace
