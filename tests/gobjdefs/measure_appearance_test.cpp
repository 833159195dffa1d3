// Measurement text: the name, value and units as notation, refreshed in place on a drag and
// rebuilt when the units shown change; "undefined" without units; the name origins; a
// tool's given; the embedded variants; and a measurement drawn through the sketch's walk.
#include <gtest/gtest.h>

#include <string>

#include "calc/value_kinds.h"
#include "books/embedded_text.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/measure_appearance.h"
#include "labels/label.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_text_node.h"
#include "port/render/drawing_window.h"
#include "port/render/geometry_renderers.h"
#include "porvane/kind_renderers.h"
#include "sketch/sketch.h"
#include "sketch/sketch_render.h"
#include "support/kinds_fixture.h"
#include "support/mfs_describe.h"
#include "support/mfs_measuring_double.h"
#include "support/test_reports.h"

namespace {

// Builds measurements on a segment 100 units long, changes points, units or names, and reads the
// resulting notation back as text. Text reads the notation an object holds, while Embedded asks
// the kind's service for a variant. The expected lengths follow from 96 units to the inch: 100 /
// 96 = 1.04 in., times 2.54 = 2.65 cm. SetUp replaces the installed renderers and TearDown puts
// them back, so they do not leak into other tests.
class MeasureAppearanceTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    // Saved before the next line replaces them; afterwards there would be nothing left to restore.
    previous_ = OS_GetKindRenderers();
    OS_InstallGeometryRenderers();
    // The units are set before a test builds its measurement, because the text is written with the
    // units in force at that time.
    Sketch_SetDistanceUnit(1);  // cm
    Sketch_SetAngleUnit(1);     // degrees
    a = PointAt(0, 0);
    b = PointAt(100, 0);
    ab = Build(Segment_C, {a, b});
  }
  // Returns the handle the object holds; the caller must not dispose of it.
  static MemRef Root(GObj g) { return Value_Data(g)->text.root; }
  static std::string Text(GObj g) { return MFS_PlainText(Root(g)); }
  // The embedded variant's notation (freed when the caller owns it).
  static std::string Embedded(GObj g, int32_t variant) {
    const EmbeddedTextService* procs = GObjKind_Row(GObj_Deref(g)->kind).embeddedText(g);
    int32_t u = 0, v = 0, shared = 0, owns = 0;
    const MemRef tree = procs->GetCurrentAppearance(g, variant, &u, &v, &shared, nullptr, &owns, 0);
    const std::string text = MFS_Describe(tree);
    // The service says through owns whether the tree was made for this call. A tree that still
    // belongs to the measurement must be left alone, and an owned one is freed only after it has
    // been described.
    if (owns && tree) MFS_DisposeSubexpression(tree);
    return text;
  }

  void TearDown() override {
    OS_InstallKindRenderers(&previous_);
    KindsTest::TearDown();
  }

  MFSMeasuringDouble fonts;
  OS_KindRenderers previous_{};
  GObj a = 0, b = 0, ab = 0;
};

TEST_F(MeasureAppearanceTest, ADragRewritesTheValueInTheTextItBuiltOnce) {
  const GObj length = Build(LengthM_C, {ab});
  EXPECT_EQ(Text(length), "m AB = 2.65 cm");
  const MemRef root = Root(length);
  Move(b, 200, 0);
  EXPECT_EQ(Text(length), "m AB = 5.29 cm");
  // The same root handle shows that the value was rewritten inside the existing notation, not in a
  // new one.
  EXPECT_EQ(Root(length), root);
  // The text's box follows the notation: its width grows with the value's digits.
  const int32_t width = GObj_Deref(length)->bounds.right - GObj_Deref(length)->bounds.left;
  // Going from 5.29 to 264.58 adds two digits, so the box must grow by exactly two advances at the
  // text's size.
  Move(b, 10000, 0);
  EXPECT_EQ(Text(length), "m AB = 264.58 cm");
  EXPECT_EQ(GObj_Deref(length)->bounds.right - GObj_Deref(length)->bounds.left,
            width + 2 * MFSMeasuringDouble::AdvanceOf(Value_Data(length)->text.style.attr[kMFSStyle_Size]));
}

TEST_F(MeasureAppearanceTest, ChangingUnitsRebuildsALengthButNotARatio) {
  const GObj length = Build(LengthM_C, {ab});
  // The segments are 100 and 50 units long, so the ratio is 2.00 in any unit and its text has no
  // reason to be rebuilt.
  const GObj ratio = Build(RatioM_C, {ab, Build(Segment_C, {a, PointAt(0, 50)})});
  const MemRef lengthRoot = Root(length), ratioRoot = Root(ratio);
  Sketch_SetDistanceUnit(2);  // inches
  // The measurements are constrained by hand after the unit changes; the new units reach the text
  // in this step.
  GObj_constrain(length, nullptr, 0);
  GObj_constrain(ratio, nullptr, 0);
  EXPECT_NE(Root(length), lengthRoot);
  EXPECT_EQ(Text(length), "m AB = 1.04 in.");
  EXPECT_EQ(Root(ratio), ratioRoot);
  // Compares only the last 7 characters, " = 2.00", and leaves the ratio's name out of it.
  EXPECT_EQ(Text(ratio).substr(Text(ratio).size() - 7), " = 2.00");
}

TEST_F(MeasureAppearanceTest, AnUndefinedValueHidesItsUnits) {
  const GObj c = PointAt(0, 0);
  const GObj angle = Build(Angle3PointsMeasure_C, {b, a, c});  // a and c coincide
  EXPECT_EQ(Text(angle), "m∠ABC = undefined");  // labelled in the order they are named
  // Moving c away from the vertex gives the second arm a length, so the value and its degree sign
  // come back.
  Move(c, 0, -100);
  EXPECT_EQ(Text(angle), "m∠ABC = 90.00°");
}

TEST_F(MeasureAppearanceTest, NameOriginsGiveTheTemplateNoNameTheLabelOrACustomName) {
  const GObj length = Build(LengthM_C, {ab});
  // The label differs from the template's name, so the texts below show which of the two was used.
  Label_SetUserLabelString(length, u"s", 0);
  ResetAppearance_NoVisibleName(length);
  EXPECT_EQ(Text(length), "2.65 cm");  // no equals sign either
  ResetAppearance_NamedFromLabel(length);
  EXPECT_EQ(Text(length), "s = 2.65 cm");
  ResetAppearance(length, kNameOrigin_Custom, MFS_NewTextNodeA("Side", 4, kNullMemRef));
  EXPECT_EQ(Text(length), "Side = 2.65 cm");
  ResetAppearance(length, kNameOrigin_Custom, MFS_NewTextNodeA("Base", 4, kNullMemRef));  // the old name is freed
  EXPECT_EQ(Text(length), "Base = 2.65 cm");
  // Going back to the template also drops the custom name, as the null handle below confirms.
  ResetAppearance_NamedFromTemplate(length);
  EXPECT_EQ(Text(length), "m AB = 2.65 cm");
  EXPECT_EQ(Value_Data(length)->customName, kNullMemRef);

  // Descriptions read the label of a measurement that shows no name.
  ResetAppearance_NoVisibleName(length);
  // The returned notation belongs to the caller, which disposes of it after reading.
  const MemRef readable = Unimeasure_GetReadableNameOrLabel(length, kNullMemRef);
  EXPECT_EQ(MFS_PlainText(readable), "s");
  MFS_DisposeSubexpression(readable);
}

TEST_F(MeasureAppearanceTest, AToolsGivenIsNamedByItsLabel) {
  const GObj length = Build(LengthM_C, {ab});
  Label_SetUserLabelString(length, u"g", 0);
  // An index of 0 together with one given makes the length a given of the tool; both are undone
  // before the second query.
  GObj_Deref(length)->SObjIndex = 0;
  sketch->numGivens = 1;
  const MemRef name = Unimeasure_GetVisibleName(length, kNullMemRef);
  EXPECT_EQ(MFS_PlainText(name), "g");
  MFS_DisposeSubexpression(name);
  sketch->numGivens = 0;
  GObj_Deref(length)->SObjIndex = kNotAScriptObject;
  const MemRef own = Unimeasure_GetVisibleName(length, kNullMemRef);
  EXPECT_EQ(MFS_PlainText(own), "m AB");
  MFS_DisposeSubexpression(own);
}

TEST_F(MeasureAppearanceTest, EmbeddedValuesAsAddendsWriteTheirSignAsAnOperator) {
  // y grows downwards, so the point at (2, 5) lies below a and the slope is -5 / 2 = -2.5.
  const GObj down = Build(GeometricSlopeM_C, {Build(Segment_C, {a, PointAt(2, 5)})});
  const GObj up = Build(GeometricSlopeM_C, {Build(Segment_C, {a, PointAt(2, -5)})});
  ASSERT_EQ(Value_Data(down)->value, -2.5);
  // The sign moves out of the number and becomes an operator with spaces around it, so the value
  // itself is written as 2.50 without a minus.
  EXPECT_EQ(Embedded(down, kMeasureVariant_ValueAsAddend), "[' ' !259 ' ' ['2.50']]");
  EXPECT_EQ(Embedded(up, kMeasureVariant_ValueAsAddend), "[' + ' ['2.50']]");
  EXPECT_EQ(Embedded(down, 0), "['?2.50']");  // the minus sign U+2013
  const GObj length = Build(LengthM_C, {ab});
  EXPECT_EQ(Embedded(length, 12), "[['2.65'] ' cm']");
  // The two slopes named a and their own end points as A, B and C, so b is the fourth point to get
  // a label and the segment reads AD.
  EXPECT_EQ(Embedded(length, 11), "[i('m ') o2(i('AD'))]");  // the template's name, whatever the origin
}

TEST_F(MeasureAppearanceTest, VariantsAreSimplifiedToTheOnesAValueKnows) {
  const GObj length = Build(LengthM_C, {ab});
  const struct {
    // Variants 1 and 10 to 13 stand for themselves, 2 and 14 become 11, 3 becomes 10 and 4 becomes
    // 13; the other numbers listed, -1 included, fall back to 12.
    int32_t variant, known;
  } cases[] = {{0, 12}, {1, 1}, {2, 11}, {3, 10}, {4, 13}, {5, 12}, {9, 12}, {10, 10},
               {11, 11}, {12, 12}, {13, 13}, {14, 11}, {15, 12}, {-1, 12}};
  for (const auto& c : cases) EXPECT_EQ(simplifyToKnownVariant(c.variant, length), c.known) << c.variant;
  const EmbeddedTextAppearance* rows = nullptr;
  const EmbeddedTextService* procs = MeasureKind_GetEmbeddedTextProcs(length);
  ASSERT_EQ(procs->GetAppearances(length, &rows), 4);
  EXPECT_EQ(rows[0].appearance, 10);
  EXPECT_EQ(rows[3].appearance, 11);
  int32_t value = 0, always = 0, undefined = 0;
  procs->GetAppearanceDependencies(length, 13, &value, &always, &undefined);
  // Folds the three flags into one number with weights 1, 2 and 4: a sum of 1 means the value
  // alone, and the 3 below means value and always.
  EXPECT_EQ(value + 2 * always + 4 * undefined, 1);
  procs->GetAppearanceDependencies(length, 1, &value, &always, &undefined);
  EXPECT_EQ(value + 2 * always + 4 * undefined, 3);
}

TEST_F(MeasureAppearanceTest, ALengthIsDrawnInsideItsBoundsThroughTheSketchWalk) {
  const GObj length = Build(LengthM_C, {ab});
  OS_DrawingWindow window;
  const INT_Rect everywhere{-1000, -1000, 1000, 1000};
  // Drops whatever was recorded while the length was built, so that only the sketch's own drawing
  // is checked.
  fonts.Clear();
  Sketch_RenderRect(&window, &everywhere, kRenderMode_Screen, nullptr);
  const INT_Rect& box = GObj_Deref(length)->bounds;
  std::u16string shown;
  for (const auto& d : fonts.drawn) {
    EXPECT_GE(d.x, box.left);
    EXPECT_LT(d.x, box.right);
    EXPECT_GT(d.y, box.top);
    EXPECT_LT(d.y, box.bottom);
    // The notation may be drawn in several pieces, so they are joined in drawing order before the
    // search.
    shown += d.text;
  }
  EXPECT_NE(shown.find(u"2.65"), std::u16string::npos);
  Move(b, 200, 0);
  fonts.Clear();
  Sketch_RenderRect(&window, &everywhere, kRenderMode_Screen, nullptr);
  // Both the recording and the joined string start empty again, so 5.29 can only come from the
  // second drawing.
  shown.clear();
  for (const auto& d : fonts.drawn) shown += d.text;
  EXPECT_NE(shown.find(u"5.29"), std::u16string::npos);
}

}  // namespace
