// Expression objects: calculations computed from their parents with a genus by their units,
// repeated parents merged, stored expressions that do not fit their parents refused, a
// derivative's function kept, functions evaluated and drawn, the linearity test, clones
// that share the compiled expression, parameter defaults, and the zero-constant record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "books/archive_request.h"
#include "books/json_writer.h"
#include "calc/calc_tokens.h"
#include "calc/expression_archive.h"
#include "calc/expression_kind.h"
#include "calc/expression_texts.h"
#include "calc/parameter.h"
#include "calc/value_kinds.h"
#include "dialogs/calculator_undo.h"
#include "gobjcons/measure_constraints.h"
#include "gobjdefs/measure_appearance.h"
#include "gobjdefs/measure_archive.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/text_styles.h"
#include "labels/label.h"
#include "mfs/mfs_node.h"
#include "porvane/byte_order.h"
#include "porvane/os/os_app.h"
#include "port/render/drawing_window.h"
#include "port/render/geometry_renderers.h"
#include "porvane/kind_renderers.h"
#include "sketch/sketch.h"
#include "sketch/sketch_render.h"
#include "support/archive_requests.h"
#include "support/kinds_fixture.h"
#include "expression_fixture.h"
#include "support/mfs_describe.h"
#include "support/mfs_measuring_double.h"
#include "support/test_reports.h"
#include "undo/undo_atoms.h"

namespace {

using namespace expression_fixture;

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class ExpressionKindTest : public ExpressionFixture {};

TEST_F(ExpressionKindTest, ACalculationFollowsItsParentsAndTakesTheGenusOfItsUnits) {
  const GObj twice = Calculation({length}, {P(0), times_Token, 2});
  ASSERT_NE(twice, kNullMemRef);
  // Kept from before the move, so that the last check proves the length changed and the two values
  // were not merely equal because both were stale.
  const double side = ValueOf(length);
  EXPECT_DOUBLE_EQ(ValueOf(twice), 2 * side);
  EXPECT_EQ(GObj_Deref(twice)->genus, DistanceMeasure_Genus);
  // Nothing here calls GObj_constrain, so the move itself has to recompute the segment, its length
  // and then the calculation.
  Move(b, 200, 0);
  EXPECT_DOUBLE_EQ(ValueOf(twice), 2 * ValueOf(length));
  EXPECT_NE(ValueOf(length), side);

  const GObj angle = Build(Angle3PointsMeasure_C, {b, a, PointAt(0, -100)});
  // Only the genus is compared, so the size of the angle does not matter. A product of lengths is
  // an area, a division by a plain number keeps the unit, and a sine has none.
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
    // Calculation asks for UniMeasure_Genus, so a more specific genus found afterwards was chosen
    // from the units and not passed in.
    const GObj g = Calculation({c.parent}, c.tokens);
    ASSERT_NE(g, kNullMemRef);
    EXPECT_EQ(GObj_Deref(g)->genus, c.genus);
  }
  // There is no area parameter: a parameter of such units is an area measurement.
  const CalcToken cm = distanceUnit_Token + 1;
  // Both objects are requested as scalar parameters, and the units decide what they become: 3 cm *
  // 2 cm leaves the parameters altogether, while 3 cm alone stays one, of distance.
  const GObj area = Make(Free_C, {}, Record(UniMeasure_ExprType, {3, cm, times_Token, 2, cm}), ScalarParameter_Genus);
  ASSERT_NE(area, kNullMemRef);
  EXPECT_EQ(GObj_Deref(area)->genus, AreaMeasure_Genus);
  const GObj distance = Make(Free_C, {}, Record(UniMeasure_ExprType, {3, cm}), ScalarParameter_Genus);
  EXPECT_EQ(GObj_Deref(distance)->genus, DistanceParameter_Genus);
}

TEST_F(ExpressionKindTest, AParentListedTwiceIsKeptOnceWithBothTokensPointingAtIt) {
  // The same object stands at index 0 and index 1 of the thread, and the expression names it once
  // by each index.
  const GObj sum = Calculation({length, length}, {P(0), plus_Token, P(1)});
  ASSERT_NE(sum, kNullMemRef);
  EXPECT_EQ(ParentCount(sum), 1);
  // Index 1 holds the plus. The token at index 2 was given as P(1) and must now read P(0), since
  // after the merge there is no second parent for it to name.
  const CalcToken* tokens = GMem_Ptr<CalcToken>(Expression_Data(sum)->infixTokens);
  EXPECT_EQ(tokens[0], P(0));
  EXPECT_EQ(tokens[2], P(0));
  EXPECT_DOUBLE_EQ(ValueOf(sum), 2 * ValueOf(length));
  // The link is checked from the other end too: merging only the tokens and the parent thread
  // could still leave the calculation listed twice among the length's children.
  WebShortType children = 0;
  Web_GetThreadLength(GObj_Deref(length)->children, &children);
  EXPECT_EQ(children, 1);  // the length is its parent once
}

TEST_F(ExpressionKindTest, StoredExpressionsThatDoNotFitTheirParentsAreRefused) {
  // Serves as the parent of the wrong sort for the first case, where a token asks for a value and
  // finds a function.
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
      {"a token typed input never holds", {length}, {P(0), times_Token, 61}, -1},
      {"a calculation without tokens", {length}, {}, -1},
  };
  // The cases differ only in parents, tokens and block size; relation, kind and genus are those of
  // a valid calculation, so a refusal can come only from the expression.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Counted before the record and the parent thread exist. The same count after the refusal
    // shows that creation took over the text, the tokens and the thread and released them although
    // it made no object.
    const int32_t blocks = GMem_GetBlockCount();
    ExpressionAllocData data = Record(UniMeasure_ExprType, c.tokens, 0, c.bytes);
    WebThread parents = kEmptyThread;
    // The thread is built by hand because a case holds its parents in a vector, while Make takes
    // an initializer list.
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
  // Bad stored data is an expected input and must be refused quietly, without an assertion. Taking
  // the list here also means that the check at the end concerns only the negation below.
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
  // An older document's negation is read as the minus typed input holds.
  const GObj less = Calculation({length}, {P(0), postfixUnaryNegation_Token, 2});
  ASSERT_NE(less, kNullMemRef);
  EXPECT_DOUBLE_EQ(ValueOf(less), ValueOf(length) - 2);
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
}

TEST_F(ExpressionKindTest, FunctionsEvaluateDrawTheirEquationAndDerivativesKeepTheirFunction) {
  // f(x) = 2x + AB (AB in cm)
  const GObj f = Function({length}, {2, times_Token, X, plus_Token, P(0)}, u"f");
  ASSERT_NE(f, kNullMemRef);
  double y = 0;
  // At x = 3 this is 2 * 3 + AB, so 6 plus the length in cm.
  ASSERT_EQ(Function_EvaluateAt(f, 3, &y), 1);
  EXPECT_DOUBLE_EQ(y, 6 + ValueOf(length));
  // The notation is written straight into the data, which leaves the text already built out of
  // date. Clearing the map makes the next constrain build it again as f(x) = instead of y =.
  Expression_Data(f)->functionNotation = 1;
  MetaTextGObj_ClearMFSMap(f);
  GObj_constrain(f, nullptr, 0);
  const std::string shown = MFS_PlainText(Value_Data(f)->text.root);
  // Searching backwards from position 0 can match only at the start, so this is a test for a
  // prefix.
  EXPECT_EQ(shown.rfind("f(x) = ", 0), 0u) << shown;
  // Recomputing does not rebuild the text until the map is cleared.
  const MemRef root = Value_Data(f)->text.root;
  // The same root handle afterwards shows that the text tree was kept and not replaced by an equal
  // one.
  GObj_constrain(f, nullptr, 0);
  EXPECT_EQ(Value_Data(f)->text.root, root);

  // Drawn through the sketch's walk, inside its bounds.
  OS_KindRenderers previous = OS_GetKindRenderers();
  // The installed renderers are global, so the previous set is put back once the drawing is done.
  // No ASSERT stands in between, since it would return early and leave these installed for later
  // tests.
  OS_InstallGeometryRenderers();
  OS_DrawingWindow window;
  const INT_Rect everywhere{-1000, -1000, 1000, 1000};
  // Drops what was recorded earlier, so the text gathered below comes from this one render.
  fonts.Clear();
  Sketch_RenderRect(&window, &everywhere, kRenderMode_Screen, nullptr);
  std::u16string drawn;
  const INT_Rect& box = GObj_Deref(f)->bounds;
  // The walk draws the other objects' text as well, so only pieces positioned within the
  // function's bounds count. Text drawn outside those bounds would be missing from the string and
  // fail the checks.
  for (const auto& d : fonts.drawn)
    if (d.x >= box.left && d.x < box.right && d.y > box.top && d.y < box.bottom) drawn += d.text;
  OS_InstallKindRenderers(&previous);
  EXPECT_NE(drawn.find(u"f"), std::u16string::npos);
  EXPECT_NE(drawn.find(u"="), std::u16string::npos);

  // A derivative whose expression does not name its function still has it as parent 0.
  const GObj derivative = Make(Derivative_C, {f}, Record(YofX_FunctionExprType, {2}), ApproximateDerivative_Genus);
  ASSERT_NE(derivative, kNullMemRef);
  // The expression is the constant 2 and names no parent. A calculation with such an unnamed
  // parent is refused, but a derivative must keep it, because parent 0 is how it finds the
  // function it belongs to.
  ASSERT_EQ(ParentCount(derivative), 1);
  EXPECT_EQ(GObj_GetParent(derivative, 0), f);
  ASSERT_EQ(Function_EvaluateAt(derivative, 5, &y), 1);
  EXPECT_EQ(y, 2);
}

TEST_F(ExpressionKindTest, OnlyAffineFunctionsAreDefinitelyLinear) {
  // These two are called through F(0) in the cases. g(3x) is 9x and stays linear, while h(x) is x
  // * x and does not, so the test must look into the called function and not only at the call.
  const GObj g = Function({}, {3, times_Token, X}, u"g");
  const GObj h = Function({}, {X, times_Token, X}, u"h");
  const struct {
    std::vector<CalcToken> tokens;
    std::vector<GObj> parents;
    // False means only that linearity is not established: x^1 is a straight line, yet it is
    // expected to be reported as not definitely linear. A constant such as 7 counts as linear.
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
    // Function takes an initializer list, which cannot be made from a vector, so a case may have
    // at most one parent; a second would be left out.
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
  // The same handle, not an equal copy: both objects run one program, and the source remains its
  // owner.
  EXPECT_EQ(Expression_Data(clone)->compiledExpr.evalTokens, Expression_Data(twice)->compiledExpr.evalTokens);
  // The clone has no infix tokens, so code that needs the typed form must go to the source.
  EXPECT_EQ(Expression_Data(clone)->infixTokens, kNullMemRef);
  const GObj parent = length;
  // The parents are passed in as an array, where P(0) reads element 0. The clone is computed
  // directly and does not go through GObj_constrain.
  Calculation_ComputeValue(clone, &parent);
  EXPECT_DOUBLE_EQ(Value_Data(clone)->value, 2 * ValueOf(length));
  // The clone's own parent thread is released by hand before the clone itself is disposed.
  Web_DisposeThread(&GObj_Deref(clone)->parents);
  GObj_dispose(clone, 0, 1);
  // The move makes the source run its program again. Had disposing of the clone freed the shared
  // tokens, this is where it would show.
  Move(b, 50, 0);
  EXPECT_DOUBLE_EQ(ValueOf(twice), 2 * ValueOf(length));  // the source's program lives on
}

TEST_F(ExpressionKindTest, RecordsNameTheirParametersDefaultsAndTheirMatches) {
  // A parameter read without a keyboard increment gets the defaults of its genus.
  const GObj parameter = Make(Free_C, {}, Record(UniMeasure_ExprType, {3}), ScalarParameter_Genus);
  ASSERT_NE(parameter, kNullMemRef);
  EXPECT_EQ(ValueOf(parameter), 3);
  // Record leaves the settings zeroed, so the 1 and the 100 were filled in during creation.
  EXPECT_EQ(Expression_Data(parameter)->params.keyboardIncrement, 1);
  EXPECT_EQ(Expression_Data(parameter)->params.upperParamBound, 100);

  // The zero-constant record makes a calculation of 0 named by its label.
  MemRef zero = kNullMemRef;
  ASSERT_EQ(Calculation_CreateNewZeroConstantExpressionGObjNGArchive(&zero, UniMeasure_ExprType), 1);
  // The record is copied out before its block is freed. Only the outer block goes: the handles
  // inside the copy stay valid and pass to Make with it.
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
  // Both records have the same type and length and differ only in their last token, 2 against 3,
  // so the match has to compare the tokens themselves.
  EXPECT_EQ(ExpressionKind_NGDataMatchesExistingExpression(twice, &same), 1);
  EXPECT_EQ(ExpressionKind_NGDataMatchesExistingExpression(twice, &other), 0);
  // Neither record was handed to Make, so no creation has taken over the handles they hold.
  ExpressionKind_postAllocInit(kNullMemRef, &same);
  ExpressionKind_postAllocInit(kNullMemRef, &other);
}

// Archive requests between a live object, byte images and creation records.
ArchiveSpec Side(int32_t form, std::vector<uint8_t>* bytes, int32_t version) {
  // The side points into the caller's vector without copying it. The vector must outlive the
  // request and must not be resized meanwhile, since that could move its bytes.
  ArchiveSpec side{};
  side.archiveType = form;
  side.size = static_cast<int32_t>(bytes->size());
  side.data.address = bytes->data();
  side.info.version = ArchiveVersionInfo{1, 9, version, 5};
  return side;
}
// Converts in two passes: the first asks how large the destination must be, the second fills an
// image of that size. The result is that of the last pass run.
std::vector<uint8_t> Convert(const ArchiveSpec& source, int32_t form, int32_t version, int32_t* result) {
  std::vector<uint8_t> image;
  ArchiveSpec sized = Side(form, &image, version);
  // A size of -1 stands for not yet known; the image is still empty here and has no bytes to
  // offer.
  sized.size = -1;
  ArchiveRequest size = Test_ArchiveRequest(kArchiveOp_SizeDest, source, sized);
  *result = ExpressionKind_NGArchive(&size, kNullMemRef);
  // Only a fatal error stops here, with an empty image. A milder one such as kFileErr_NewerData
  // goes on to the second pass, so the caller gets both the error and a complete image.
  if (File_ErrorIsFatal(*result)) return image;
  // The filler is not zero, so a byte the conversion fails to write does not pass for a proper 0.
  image.assign(static_cast<size_t>(size.oDest.size), 0xCD);
  // The side is built again because the assignment changed both the address and the size of the
  // image.
  ArchiveRequest convert = Test_ArchiveRequest(kArchiveOp_Convert, source, Side(form, &image, version));
  *result = ExpressionKind_NGArchive(&convert, kNullMemRef);
  return image;
}
ArchiveSpec LiveSide(GObj gobj) {
  ArchiveSpec side{};
  side.archiveType = kArchive_Intrinsic;
  side.size = -1;
  side.data.intrinsicType = kIntrinsic_GObj;
  // The object itself is the source, passed by reference and not as bytes, so it carries no size.
  side.info.reference = gobj;
  return side;
}
int32_t ReadRecord(std::vector<uint8_t>* internal, int32_t version, ExpressionAllocData* data) {
  ArchiveSpec into{};
  into.archiveType = kArchive_Intrinsic;
  into.size = sizeof(ExpressionAllocData);
  into.data.intrinsicType = kIntrinsic_Address;
  // The record's address travels as an integer in the reference field. After the read the caller
  // holds the tokens handle in the record and must pass it to creation or release it.
  into.info.reference = reinterpret_cast<uintptr_t>(data);
  ArchiveRequest convert = Test_ArchiveRequest(kArchiveOp_Convert, Side(kArchive_Internal, internal, version), into);
  return ExpressionKind_NGArchive(&convert, kNullMemRef);
}
// Where the expression part of an image begins.
int32_t PartStart(std::vector<uint8_t>* image, int32_t version, int32_t form = kArchive_Internal) {
  // The measurement kind walks over its own part, so the tests can give offsets within the
  // expression part without knowing how long the measurement before it is.
  ArchiveSpec side = Side(form, image, version);
  int32_t end = 0;
  EXPECT_EQ(MeasureKind_AdvancePastNGExternalInternalArchive(&side, &end), 0);
  return end;
}

TEST_F(ExpressionKindTest, ArchivesCarryTheExpressionPartAfterTheMeasurement) {
  const GObj twice = Calculation({length}, {P(0), times_Token, 2});
  // A value other than 0, so that a setting that was kept can be told from one that was lost.
  Expression_Data(twice)->params.rate = 2.5;
  int32_t result = 0;
  std::vector<uint8_t> internal = Convert(LiveSide(twice), kArchive_Internal, 9, &result);
  ASSERT_EQ(result, 0);
  const int32_t at = PartStart(&internal, 9);
  // The part is a 12-byte head, a fixed part of 48 bytes and two bytes per token: 12 + 48 + 6 =
  // 66. The tag is at 0, the total size at 4, the size of the fixed part at 8, the token count at
  // 12 and the type at 14.
  EXPECT_EQ(static_cast<int32_t>(internal.size()) - at, 60 + 2 * 3);
  EXPECT_EQ(LE_Get32(&internal[at]), 2311u);
  EXPECT_EQ(LE_Get32(&internal[at + 8]), 48u);
  EXPECT_EQ(LE_Get16(&internal[at + 12]), 3);
  // Masked, because other flags may share the field.
  EXPECT_EQ(LE_Get16(&internal[at + 18]) & kExprFlag_NotFunctionNotation, kExprFlag_NotFunctionNotation);

  // Through the oldest form and back: the tokens and the type survive, the settings do not.
  std::vector<uint8_t> old = Convert(Side(kArchive_Internal, &internal, 9), kArchive_External, 1, &result);
  ASSERT_EQ(result, 0);
  // Version 1 has only 4 bytes in front of the tokens, 10 in all for three of them. The rate of
  // 2.5 has no place there, which is why it reads back as 0 below.
  EXPECT_EQ(static_cast<int32_t>(old.size()) - PartStart(&old, 1, kArchive_External), 4 + 2 * 3);
  std::vector<uint8_t> back = Convert(Side(kArchive_External, &old, 1), kArchive_Internal, 1, &result);
  ASSERT_EQ(result, 0);
  ExpressionAllocData data{};
  ASSERT_EQ(ReadRecord(&back, 1, &data), 0);
  EXPECT_EQ(data.exprType, UniMeasure_ExprType);
  ASSERT_EQ(data.numInfixTokens, 3);
  EXPECT_EQ(GMem_Ptr<CalcToken>(data.infixTokens)[0], P(0));
  EXPECT_EQ(data.params.rate, 0);
  // Creation takes over the tokens that were read, so data needs no release, unlike the record at
  // the end that is only looked at.
  const GObj copy = Make(CalculationM_C, {length}, data);
  ASSERT_NE(copy, kNullMemRef);
  EXPECT_DOUBLE_EQ(ValueOf(copy), ValueOf(twice));

  // The current form keeps the settings.
  ExpressionAllocData current{};
  ASSERT_EQ(ReadRecord(&internal, 9, &current), 0);
  EXPECT_EQ(current.params.rate, 2.5);
  ExpressionKind_postAllocInit(kNullMemRef, &current);
}

TEST_F(ExpressionKindTest, ReadingAnExpressionPartMendsOldNegationsAndNamesNewerOrUnknownData) {
  const GObj twice = Calculation({length}, {P(0), times_Token, 2});
  int32_t result = 0;
  std::vector<uint8_t> internal = Convert(LiveSide(twice), kArchive_Internal, 9, &result);
  const int32_t at = PartStart(&internal, 9);
  // An external part of a newer version: its fixed part is 12 bytes longer, its type 4, and
  // its first token the evaluator's negation.
  std::vector<uint8_t> newer(internal.begin(), internal.begin() + at + 60);
  newer.insert(newer.end(), 12, 0);
  newer.insert(newer.end(), internal.begin() + at + 60, internal.end());
  // Both sizes must agree with the inserted bytes: the fixed part grows from 48 to 60 and the
  // total from 66 to 78. The first token moves from offset 60 to 72.
  LE_Put32(&newer[at + 4], 12 + 60 + 6);
  LE_Put32(&newer[at + 8], 60);
  LE_Put16(&newer[at + 72], postfixUnaryNegation_Token);
  std::vector<uint8_t> read = Convert(Side(kArchive_External, &newer, 9), kArchive_Internal, 9, &result);
  EXPECT_EQ(result, kFileErr_NewerData);
  // Although the data was reported as newer, the image is complete. It is written with the fixed
  // part this version knows, so the 12 extra bytes are gone and the first token is back at offset
  // 60.
  EXPECT_EQ(LE_Get32(&read[at + 8]), 48u);
  EXPECT_EQ(LE_Get16(&read[at + 60]), infixMinus_Token);

  const struct {
    const char* what;
    size_t field;
    uint32_t value;
    int32_t expected;
  } cases[] = {
      {"an unknown expression type", 14, 5, kFileErr_UnknownObject},
      {"another tag", 0, 2300, kFileErr_Malformed},
      {"a fixed part under 4 bytes", 8, 2, kFileErr_Malformed},
      {"a fixed part whose size wraps", 8, 0xFFFFFFFF, kFileErr_Malformed},
      {"a total past the archive", 4, 400, kFileErr_Malformed},
      {"more tokens than bytes", 12, 40, kFileErr_Malformed},
  };
  // Each value breaks one rule. A total of 400 exceeds the 66 bytes present, and 40 tokens would
  // need 80 bytes where 6 remain. A fixed size of 0xFFFFFFFF plus the 12-byte head wraps to 11 in
  // 32 bits, so a plain check of the sum would let it through. A type of 5 is well formed but
  // unknown, hence its different error.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so that one damaged field does not hide the effect of the next.
    std::vector<uint8_t> damaged = internal;
    // The token count and the type are 16-bit neighbours; a 32-bit write at 12 would overwrite the
    // type at 14 as well.
    if (c.field == 14 || c.field == 12)
      LE_Put16(&damaged[at + c.field], static_cast<uint16_t>(c.value));
    else
      LE_Put32(&damaged[at + c.field], c.value);
    Convert(Side(kArchive_External, &damaged, 9), kArchive_Internal, 9, &result);
    EXPECT_EQ(result, c.expected);
  }
  // A parameter read without settings gets its genus's.
  const GObj saved = Make(Free_C, {}, Record(UniMeasure_ExprType, {4}), ScalarParameter_Genus);
  // Creation has already filled in the defaults, so they are blanked again to get an archive that
  // carries empty settings.
  Expression_Data(saved)->params = ParamSettings{};
  std::vector<uint8_t> bare = Convert(LiveSide(saved), kArchive_Internal, 9, &result);
  ASSERT_EQ(result, 0);
  ExpressionAllocData data{};
  ASSERT_EQ(ReadRecord(&bare, 9, &data), 0);
  // Reading leaves the settings empty; it is the creation below, which knows the genus, that fills
  // them in.
  EXPECT_EQ(data.params.keyboardIncrement, 0);
  const GObj parameter = Make(Free_C, {}, data, ScalarParameter_Genus);
  ASSERT_NE(parameter, kNullMemRef);
  EXPECT_EQ(ValueOf(parameter), 4);
  EXPECT_EQ(Expression_Data(parameter)->params.keyboardIncrement, 1);
}

std::u16string ExpressionString(GObj g, int32_t tokensOnly) {
  // Without a buffer the call only counts. The count includes the terminator, so a text of 8
  // characters gives 9, and the second call must return the same number.
  const int32_t counted = Expression_DetermineExpressionString(g, 0, nullptr, tokensOnly);
  std::u16string text(256, u'\0');
  EXPECT_EQ(Expression_DetermineExpressionString(g, 256, text.data(), tokensOnly), counted);
  text.resize(std::char_traits<char16_t>::length(text.data()));
  EXPECT_EQ(static_cast<int32_t>(text.size()) + 1, counted);
  return text;
}

TEST_F(ExpressionKindTest, TextsNameFunctionsDerivativesParentsAndTheWebForm) {
  const GObj f = Function({length}, {2, decimalPoint_Token, 5, times_Token, X, plus_Token, P(0)}, u"f");
  ASSERT_NE(f, kNullMemRef);
  const char old = gDecimalSeparator;
  gDecimalSeparator = ',';
  // The length's label has a blank, so it stands in parentheses; the web form names it by
  // its index and writes a full stop whatever the user's separator.
  Label_SetUserLabelString(length, u"m AB", 0);
  // The comma set above appears in the text shown to the user, 2,5, while the web form below keeps
  // 2.5.
  const std::u16string plain = ExpressionString(f, 0);
  EXPECT_EQ(plain.rfind(u"f(x)=2,5", 0), 0u);
  EXPECT_NE(plain.find(u"(m AB)"), std::u16string::npos);
  char16_t web[64] = {};
  Expression_WebFGXExpressionText(f, web, 64);
  const std::u16string webText = web;
  EXPECT_EQ(webText.rfind(u"2.5", 0), 0u);
  // The length is parent 0 of the function, so the text ends in @0 whatever its label is.
  EXPECT_EQ(webText.substr(webText.size() - 2), u"@0");
  // Streamed for the web export, the same text arrives escaped in the writer's stream; a
  // stream that refuses a write gives its error.
  JSONWriter writer{};
  StreamID stream = 0;
  ASSERT_EQ(StreamCreateMemInternal(0, 0, 0, 0, &stream), 0);
  writer.streamID = stream;
  EXPECT_EQ(Expression_StreamWebFGXExpressionString(&writer, f), 0);
  uint32_t size = 0;
  const MemRef streamed = StreamToMemRef(stream, &size);
  ASSERT_NE(streamed, kNullMemRef);
  // The size is given explicitly, so the comparison covers every byte in the stream and does not
  // depend on a terminator.
  EXPECT_EQ(std::string(GMem_Ptr<char>(streamed), size), "2.5*x+@0");
  GMem_DisposeHandle(streamed);
  // Three bytes cannot hold the 8 characters of the text, so a write must fail, and the error has
  // to come back through the export.
  char full[3] = {};
  ASSERT_EQ(StreamCreateMemExternal(full, sizeof full, 0, &stream), 0);
  writer.streamID = stream;
  EXPECT_NE(Expression_StreamWebFGXExpressionString(&writer, f), 0);
  StreamDispose(stream);
  gDecimalSeparator = old;

  // A derivative's text is its head and its function's, never its own tokens.
  const GObj derivative = Make(Derivative_C, {f}, Record(YofX_FunctionExprType, {2, decimalPoint_Token, 5}),
                               ApproximateDerivative_Genus);
  ASSERT_NE(derivative, kNullMemRef);
  Label_SetUserLabelString(derivative, u"g", 0);
  EXPECT_EQ(ExpressionString(derivative, 0), u"g(x)= d/dx f(x)");
  // The derivative's own tokens start with 2 and its head with g, so the first character is enough
  // to tell which of the two was written.
  EXPECT_EQ(ExpressionString(derivative, 1).substr(0, 1), u"2");
  // A calculation's text is its tokens only.
  const GObj twice = Calculation({length}, {P(0), times_Token, 2});
  const std::u16string calculation = ExpressionString(twice, 0);
  EXPECT_EQ(calculation.rfind(u"(m AB)", 0), 0u);
  EXPECT_EQ(calculation.back(), u'2');
  // A buffer too small is cut, the count stays the full length.
  char16_t small[4] = {};
  // Four places hold three characters and the terminator, here the start of (m AB), while the
  // count still tells the caller how much room the whole text needs.
  EXPECT_EQ(Expression_DetermineExpressionString(twice, 4, small, 0), static_cast<int32_t>(calculation.size()) + 1);
  EXPECT_EQ(std::u16string(small), calculation.substr(0, 3));
}

TEST_F(ExpressionKindTest, BlankExpressionsAndTheGridsOfFunctionTypes) {
  const struct {
    std::vector<CalcToken> tokens;
    bool blank;
  } cases[] = {
      {{infixMinus_Token, 0}, true},
      {{infixMinus_Token, infixMinus_Token, 0}, true},
      {{infixMinus_Token, 0, 1}, false},
      {{0}, false},
  };
  // Blank is written as a zero behind one or more minus signs. A plain 0 is a real value, and a
  // further digit after the zero makes the expression an ordinary number.
  for (const auto& c : cases) {
    const GObj g = Calculation({}, c.tokens);
    ASSERT_NE(g, kNullMemRef);
    EXPECT_EQ(Expression_IsBlank(g), c.blank ? 1 : 0);
  }
  // Polar grids go with polar functions; square and rectangular grids with y = f(x).
  for (int32_t shape : {0, 1, 2})
    EXPECT_EQ(Function_DefaultCoordSysFromExprType(Function_DefaultExprTypeFromCoordSysShape(shape)), shape == 0 ? 0 : 1);
}

TEST_F(ExpressionKindTest, ChangingAFunctionsNotationFlipsItsDerivativesAndUndoesAsOneStep) {
  const GObj f = Function({}, {2, times_Token, X}, u"f");
  const GObj derivative = Make(Derivative_C, {f}, Record(YofX_FunctionExprType, {2}), ApproximateDerivative_Genus);
  ASSERT_NE(derivative, kNullMemRef);
  Label_SetUserLabelString(derivative, u"g", 0);
  // Read and not assumed, so the test holds whichever notation a new function starts with; the
  // checks below are relative to it.
  const int32_t before = Expression_Data(f)->functionNotation;
  ASSERT_EQ(Expression_Data(derivative)->functionNotation, before);
  // Registering also carries out the change: the notation of both objects has flipped by the next
  // line, with no redo in between.
  ASSERT_EQ(Function_RegisterNotationToggleUndo(f), 1);
  EXPECT_NE(Expression_Data(f)->functionNotation, before);
  EXPECT_NE(Expression_Data(derivative)->functionNotation, before);
  const std::string shown = MFS_PlainText(Value_Data(f)->text.root);
  // The expected head is the opposite of the starting notation. The text is already rebuilt here,
  // without a constrain from the test.
  EXPECT_EQ(shown.rfind(before ? "y = " : "f(x) = ", 0), 0u) << shown;
  // An argument of 1 undoes and 0 redoes. One undo must restore the function and its derivative
  // together.
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_EQ(Expression_Data(f)->functionNotation, before);
  EXPECT_EQ(Expression_Data(derivative)->functionNotation, before);
  ASSERT_EQ(UndoRedoStep(0), 0);
  EXPECT_NE(Expression_Data(derivative)->functionNotation, before);
}

TEST_F(ExpressionKindTest, AnEditedExpressionIsOneStepThatUndoesAndRedoes) {
  const GObj other = Build(LengthM_C, {Build(Segment_C, {a, PointAt(0, 50)})});
  const GObj calc = Calculation({length}, {P(0), times_Token, 2});
  ASSERT_NE(calc, kNullMemRef);
  const double before = ValueOf(calc);
  // The edit: other * other, an area.
  const CalcToken typed[] = {P(0), times_Token, P(0)};
  CalcInfixExpr infix{UniMeasure_ExprType, 3, GMem_NewHandle(sizeof typed, 0, "test infix", 0)};
  std::copy(std::begin(typed), std::end(typed), GMem_Ptr<CalcToken>(infix.infixTokens));
  CompiledExpr compiled{};
  WebThread parents = kEmptyThread;
  int32_t at = 0;
  WebThread typedParents = TestThread({other});
  // Compiling leaves the typed thread with the test, which disposes of it next, and delivers the
  // parents the program uses in a thread of its own.
  ASSERT_EQ(CalcExpr_CompileInfixTokens(&infix, typedParents, kNullMemRef, &compiled, &parents, &at), 0);
  Web_DisposeThread(&typedParents);
  // The edit takes over the new parents, the infix tokens and the compiled program; nothing here
  // releases them afterwards.
  ASSERT_EQ(CalcOrFunction_EditExpressionAllowingUndo(calc, parents, &infix, &compiled, 0), 0);
  EXPECT_DOUBLE_EQ(ValueOf(calc), ValueOf(other) * ValueOf(other));
  EXPECT_EQ(GObj_GetParent(calc, 0), other);
  EXPECT_EQ(GObj_Deref(calc)->genus, AreaMeasure_Genus);
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_DOUBLE_EQ(ValueOf(calc), before);
  EXPECT_EQ(GObj_GetParent(calc, 0), length);
  // The genus has to return along with the tokens and the parent: the edit turned a distance into
  // an area, and dependents go by the genus.
  EXPECT_EQ(GObj_Deref(calc)->genus, DistanceMeasure_Genus);
  ASSERT_EQ(UndoRedoStep(0), 0);
  EXPECT_DOUBLE_EQ(ValueOf(calc), ValueOf(other) * ValueOf(other));
}

}  // namespace

TEST_F(ExpressionKindTest, OnlyAParameterEditedInPlaceHasAnInlineFrameAroundItsValue) {
  const GObj editable =
      Make(Free_C, {}, Record(UniMeasure_ExprType, {3}, kExprFlag_ContentEditable), ScalarParameter_Genus);
  const GObj plain = Make(Free_C, {}, Record(UniMeasure_ExprType, {4}), ScalarParameter_Genus);
  const GObj calculation = Calculation({length}, {P(0), times_Token, 2});
  ASSERT_NE(editable, kNullMemRef);
  ASSERT_NE(plain, kNullMemRef);
  // Brings the text layout up to date first, since the frame's rectangle is read from it.
  for (GObj g : {editable, plain, calculation}) GObj_UpdateTextDimensions(g, 0);

  INT_Rect frame{};
  ASSERT_EQ(MetaTextGObj_GetComponentRect(editable, kUnivalueOptionalInlineEditFrame_MFSMapCell, &frame), 1);
  // An empty frame would make the midpoint below meaningless as a point inside it.
  EXPECT_GT(frame.right, frame.left);
  const INT_Point inside{static_cast<INT_Coord>((frame.left + frame.right) / 2),
                         static_cast<INT_Coord>((frame.top + frame.bottom) / 2)};
  // One point inside, one on the corner and one just past the right edge fix the limits:
  // frame.right still hits and frame.right + 1 does not. The other objects are tried at the same
  // inside point.
  const struct {
    GObj gobj;
    INT_Point at;
    int expected;
  } cases[] = {
      {editable, inside, 1},
      {editable, {frame.right, frame.bottom}, 1},  // edges belong to the frame
      {editable, {static_cast<INT_Coord>(frame.right + 1), inside.y}, 0},
      {plain, inside, 0},
      {calculation, inside, 0},
      {length, inside, 0},
  };
  for (const auto& c : cases) {
    // Starts at -1 so that a miss can be told from a hit: after a miss the part must still read
    // -1.
    int32_t part = -1;
    EXPECT_EQ(MetaTextGObj_MouseInInlineEditFrame(c.gobj, c.at, &part), c.expected);
    EXPECT_EQ(part, c.expected ? kUnivalueOptionalInlineEditFrame_MFSMapCell : -1);
  }
  // The answer follows the flag given in the record, the one thing besides the value in which the
  // two parameters differ.
  EXPECT_EQ(Param_IsContentEditable(editable), 1);
  EXPECT_EQ(Param_IsContentEditable(plain), 0);
}
