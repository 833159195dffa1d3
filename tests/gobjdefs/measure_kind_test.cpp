// The measurement kind: creation from a record or from its relation's defaults, name
// declarations that disagree (only damaged documents hold them), the clone for worker
// threads, the text rebuilt when undo brings a measurement back, and the text part's map.
#include <gtest/gtest.h>

#include "calc/calc_compile.h"
#include "calc/calc_evaluate.h"
#include "calc/value_kinds.h"
#include "gobjcons/measure_constraints.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/measure_appearance.h"
#include "gobjdefs/measure_kind.h"
#include "gobjdefs/text_styles.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_text_node.h"
#include "sketch/sketch.h"
#include "support/kinds_fixture.h"
#include "support/mfs_describe.h"
#include "support/mfs_measuring_double.h"
#include "support/test_reports.h"
#include "undo/undo_atoms.h"

namespace {

// The segment runs from (0, 0) to (30, 40), so a measurement of it is 50 whenever the unit is
// pixels. The helpers build records, valid or not, and turn them into measurements.
class MeasureKindTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_SetDistanceUnit(0);
    segment = Build(Segment_C, {PointAt(0, 0), PointAt(30, 40)});
  }
  // A length of the segment made from the record (or the relation's defaults without one).
  GObj Length(MeasureAllocData* data, int undo = 0) {
    // With undo left at 0 the creation cannot be undone by the tests. Passing 1 records it, which
    // the undo test needs.
    uint16_t flags = 0;
    const GObj g = GObj_CreateFromRelation(LengthM_C, data, TestThread({segment}), kEmptyThread, 1, undo, &flags);
    if (g) GObj_constrain(g, nullptr, 0);
    return g;
  }
  // Builds a record without comparing the origin with the name, so that a test can declare a
  // custom name and give none, or the reverse. The handles in the returned record belong to the
  // caller.
  static MeasureAllocData Record(int32_t precision, int32_t origin, MemRef name) {
    MeasureAllocData data{};
    MFS_Style style{};
    TextType_GetStyle(&style, 2, gSketch);
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns a record.
    EXPECT_EQ(TextKind_InitEmptyIntrinsic(&data.text, &style, 300, 200), 1);
    data.precision = precision;
    data.nameOrigin = origin;
    data.customName = name;
    return data;
  }
  static std::string Text(GObj g) { return MFS_PlainText(Value_Data(g)->text.root); }

  MFSMeasuringDouble fonts;
  GObj segment = 0;
};

TEST_F(MeasureKindTest, ARecordGivesPlacePrecisionAndNameAndTheRelationGivesTheRest) {
  // Precision 9 is above the highest that is kept. It is lowered to 5, hence the five decimals in
  // "50.00000".
  MeasureAllocData data = Record(9, kNameOrigin_Custom, MFS_NewTextNodeA("d", 1, kNullMemRef));
  const GObj named = Length(&data);
  ASSERT_NE(named, kNullMemRef);
  EXPECT_EQ(data.customName, kNullMemRef);  // taken over
  EXPECT_EQ(Value_Data(named)->precision, 5);
  EXPECT_EQ(GObj_Deref(named)->bounds.left, 300);
  EXPECT_EQ(GObj_Deref(named)->bounds.top, 200);
  EXPECT_EQ(Text(named), "d = 50.00000 pixels");
  EXPECT_EQ(MetaText_MapCellCount(named), 7);

  // Without a record: the sketch's distance precision, named from the template, placed at
  // the next default position.
  Sketch_GetCurrentPrefs()->precision[0] = 1;
  const GObj plain = Length(nullptr);
  EXPECT_EQ(Value_Data(plain)->precision, 1);
  EXPECT_EQ(Value_Data(plain)->nameOrigin, kNameOrigin_Template);
  EXPECT_EQ(Text(plain), "m AB = 50.0 pixels");
  EXPECT_EQ(GObj_Deref(plain)->kind, MeasureKind);
  EXPECT_EQ(GObj_Deref(plain)->genus, DistanceMeasure_Genus);
}

// Three disagreements: a custom origin without a name becomes the template, a name beside a label
// origin is dropped and the origin stays, and an unknown origin 77 becomes the label. Precision -3
// is raised to 0.
TEST_F(MeasureKindTest, NameDeclarationsThatDisagreeAreMendedWithoutAWarning) {
  MeasureAllocData noName = Record(2, kNameOrigin_Custom, kNullMemRef);
  const GObj templated = Length(&noName);
  EXPECT_EQ(Value_Data(templated)->nameOrigin, kNameOrigin_Template);
  EXPECT_EQ(Text(templated), "m AB = 50.00 pixels");
  MeasureAllocData strayName = Record(2, kNameOrigin_Label, MFS_NewTextNodeA("x", 1, kNullMemRef));
  const GObj labelled = Length(&strayName);
  EXPECT_EQ(Value_Data(labelled)->customName, kNullMemRef);  // freed, or the leak check fails
  EXPECT_EQ(Value_Data(labelled)->nameOrigin, kNameOrigin_Label);
  MeasureAllocData badOrigin = Record(-3, 77, kNullMemRef);
  const GObj clamped = Length(&badOrigin);
  EXPECT_EQ(Value_Data(clamped)->precision, 0);
  EXPECT_EQ(Value_Data(clamped)->nameOrigin, kNameOrigin_Label);
  // None of the mended records may have raised an assertion. Taking the list also empties it for
  // what follows.
  EXPECT_TRUE(TestReports_TakeAssertions().empty());

  // A vetoed creation hands the record back for release.
  MeasureAllocData released = Record(2, kNameOrigin_Custom, MFS_NewTextNodeA("y", 1, kNullMemRef));
  // With no object to fill, the call frees the name and text and clears both handles, so a second
  // release of the same record would find nothing.
  EXPECT_EQ(MeasureKind_postAllocInit(kNullMemRef, &released), 1);
  EXPECT_EQ(released.customName, kNullMemRef);
  EXPECT_EQ(released.text.root, kNullMemRef);
}

// The clone carries the numbers but no text, map or name. It can therefore compute without
// touching the text tree that belongs to the source.
TEST_F(MeasureKindTest, ACloneComputesItsValueWithoutNameOrNotation) {
  MeasureAllocData data = Record(2, kNameOrigin_Custom, MFS_NewTextNodeA("d", 1, kNullMemRef));
  const GObj length = Length(&data);
  const GObj clone = MeasureKind_Clone(length);
  ASSERT_NE(clone, kNullMemRef);
  const ValueKindData* c = Value_Data(clone);
  EXPECT_EQ(c->nameOrigin, kNameOrigin_None);
  EXPECT_EQ(c->customName, kNullMemRef);
  EXPECT_EQ(c->text.root, kNullMemRef);
  EXPECT_EQ(c->text.map, kEmptyThread);
  // The value is copied when the clone is made; the constraint has not run on it yet.
  EXPECT_EQ(c->value, 50);
  EXPECT_EQ(c->precision, 2);
  // The constraint is called directly with the parents as an array, here the one segment. It must
  // work on an object that has no text to update.
  lengthConstraint(clone, &segment);
  EXPECT_EQ(Value_Data(clone)->value, 50);
  // The clone's parent list is disposed separately, and before the object, because it is reached
  // through the object.
  Web_DisposeThread(&GObj_Deref(clone)->parents);
  GObj_dispose(clone, 0, 1);
  EXPECT_EQ(Text(length), "d = 50.00 pixels");  // the source keeps its own
}

TEST_F(MeasureKindTest, UndoingTheCreationAndRedoingItRebuildsTheText) {
  // The second argument records the creation for undo, and the null record gives the template
  // name, which has to be built again on redo.
  const GObj length = Length(nullptr, 1);
  ASSERT_NE(length, kNullMemRef);
  const std::string shown = Text(length);
  // 1 steps back and 0 steps forward. The handle stays usable in between: the object has left the
  // sketch's list but still exists.
  ASSERT_EQ(UndoRedoStep(1), 0);
  EXPECT_FALSE(GObj_IsListed(GObj_Deref(length)));
  ASSERT_EQ(UndoRedoStep(0), 0);
  EXPECT_TRUE(GObj_IsListed(GObj_Deref(length)));
  EXPECT_EQ(Text(length), shown);
  // The text's map must be rebuilt along with the text, otherwise the name could no longer be
  // found inside it.
  EXPECT_NE(MetaText_GetMapCell(length, kMeasureMapCell_Name), kNullMemRef);
}

// The genus says distance but there are no parents to measure between, so no value may be marked
// as defined.
TEST_F(MeasureKindTest, AFreeMeasurementThatIsNoCalculationStaysUndefined) {
  // Only a damaged document makes one: it is logged, named by nothing and never computed.
  const GObj stray = FreeObject(MeasureKind, DistanceMeasure_Genus);
  ASSERT_NE(stray, kNullMemRef);
  EXPECT_EQ(Value_Data(stray)->valueDefined, 0);
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
}

// Compiles the expression "length * 2" and evaluates it over the measurement, in centimetres so
// that the value read is not simply the pixel length.
TEST_F(MeasureKindTest, CalculationsReadAMeasurementsValueAndUnits) {
  Sketch_SetDistanceUnit(1);  // cm
  const GObj length = Length(nullptr);
  double shown = 0;
  ASSERT_EQ(Value_GetValue(length, &shown), 1);
  // length * 2, compiled over the measurement as parent 0.
  const CalcToken typed[] = {parentValue_Token, times_Token, 2};
  // The 3 is the number of tokens in the array above, and the handle is made to the array's size.
  // The two have to change together.
  CalcInfixExpr infix{UniMeasure_ExprType, 3, GMem_NewHandle(sizeof typed, 0, "test infix", 0)};
  std::copy(std::begin(typed), std::end(typed), GMem_Ptr<CalcToken>(infix.infixTokens));
  CompiledExpr expr{};
  WebThread parents = kEmptyThread;
  int32_t errorAt = 0;
  WebThread typedParents = TestThread({length});
  // Compiling fills a parent list of its own, so the typed list can be disposed at once.
  // Evaluation below uses the compiled one.
  ASSERT_EQ(CalcExpr_CompileInfixTokens(&infix, typedParents, kNullMemRef, &expr, &parents, &errorAt), 0);
  Web_DisposeThread(&typedParents);
  // A length times a plain number is still a length: one power of distance, none of angle.
  EXPECT_EQ(expr.distancePower, 1);
  EXPECT_EQ(expr.anglePower, 0);
  EXPECT_EQ(expr.unitsUnknown, 0);
  WebShortType n = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(parents, &n);
  // The evaluator takes its parents as a plain array, so the cells are copied out of the thread in
  // their order. Parent 0 of the expression is the first element.
  const std::vector<MemRef> objects(cells, cells + n);
  double value = 0;
  ASSERT_EQ(evaluateUtil(&expr, objects.data(), n, nullptr, &value), 1);
  EXPECT_DOUBLE_EQ(value, 2 * shown);
  // An undefined measurement has no value to read.
  GObj_Deref(length)->defined = 0;
  EXPECT_EQ(evaluateUtil(&expr, objects.data(), n, nullptr, &value), 0);
  Calc_DisposeCompiledExpr(&expr);
  Web_DisposeThread(&parents);
  GMem_DisposeHandle(infix.infixTokens);
}

}  // namespace
