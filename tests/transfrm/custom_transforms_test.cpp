// Custom transformations: the sketch's list and names, definitions going away with their
// points, the validation of a map (swapped points, maps that move nothing, pre-images that
// are no points, a window without area), and the page triples with damaged contents.
#include "transfrm/custom_transforms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "books/file_util.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/straight_kind.h"
#include "porvane/byte_order.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"

namespace {

std::u16string Name(int32_t index) {
  char16_t name[kCustomTransformNameUnits];
  CustomTransform_GetName(index, name);
  return name;
}

// The objects a triple's save indexes name, for the reader.
GObj gSaved[4];
GObj SavedObject(uint32_t index) { return index < 4 ? gSaved[index] : kNullMemRef; }

std::vector<uint8_t> Triple(uint32_t pre, uint32_t image, const std::string& utf8, int32_t sizeChange = 0) {
  std::vector<uint8_t> b(16 + utf8.size() + 3, 0);
  LE_Put32(b.data(), pre);
  LE_Put32(b.data() + 4, image);
  LE_Put32(b.data() + 12, static_cast<uint32_t>(utf8.size()));
  std::copy(utf8.begin(), utf8.end(), b.begin() + 16);
  b.resize(static_cast<size_t>(static_cast<int32_t>(b.size()) + sizeChange));
  return b;
}

class CustomTransformsTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    sketch->header.windowFrame = INT_Rect{0, 0, 400, 300};
    pre = PointAt(10, 10);
    image = Build(TranslateVector_C, {pre, PointAt(0, 0), PointAt(5, 0)});
  }
  void TearDown() override {
    for (GObj& g : gSaved) g = kNullMemRef;
    KindsTest::TearDown();
  }
  void Define(GObj from, GObj to, const char16_t* name) { CustomTransform_AddToSketchList(CustomTransform_New(from, to, name)); }
  GObj pre = kNullMemRef, image = kNullMemRef;
};

TEST_F(CustomTransformsTest, DefinitionsAreListedInOrderAndGoWithTheirPoints) {
  Define(pre, image, u"Shift");
  const GObj other = PointAt(1, 1);
  const GObj otherImage = Build(TranslateVector_C, {other, PointAt(0, 0), PointAt(0, 5)});
  Define(other, otherImage, u"Drop");
  EXPECT_EQ(CustomTransform_Count(sketch), 2);
  EXPECT_EQ(Name(0), u"Shift");
  EXPECT_EQ(Name(1), u"Drop");
  EXPECT_EQ(Name(2), u"");
  EXPECT_EQ(Name(-1), u"");

  // Disposing either point removes its definition; the others stay.
  const GObj lone = PointAt(2, 2);
  Define(lone, otherImage, u"Loose");
  GObj_dispose(image, 1, 1);
  EXPECT_EQ(CustomTransform_Count(sketch), 2);
  EXPECT_EQ(Name(0), u"Drop");
  GObj_dispose(lone, 1, 1);
  EXPECT_EQ(CustomTransform_Count(sketch), 1);
  EXPECT_EQ(Name(0), u"Drop");
  GObj_dispose(otherImage, 1, 1);
  EXPECT_EQ(CustomTransform_Count(sketch), 0);
}

TEST_F(CustomTransformsTest, ValidationFindsTheChainAndAsksAboutMapsThatMoveNothing) {
  // The image picked first: defining swaps the two and hands over the chain.
  int swapped = 0;
  WebThread chain = kEmptyThread;
  ASSERT_TRUE(ValidateCustomTransformMap(image, pre, kCustomTransformPurpose_Define, &swapped, &chain));
  EXPECT_EQ(swapped, 1);
  WebShortType length = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(chain, &length);
  ASSERT_EQ(length, 2);
  EXPECT_EQ(cells[0], pre);
  EXPECT_EQ(cells[1], image);
  Web_DisposeThread(&chain);
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty()) << "a map that moves points is not questioned";
  EXPECT_EQ(At(pre).x, 10) << "the pre-image is put back after sampling";
  EXPECT_EQ(At(image).x, 15);
  // Reading never swaps.
  EXPECT_FALSE(ValidateCustomTransformMap(image, pre, kCustomTransformPurpose_Read, nullptr, nullptr));

  // A map that sends every pre-image to one point asks first; no refuses it.
  const GObj collapsed = Build(DilatemR_C, {pre, PointAt(50, 50), TestParameter(64, 0)});
  TestReports_SetMessageBoxAnswer(0);
  EXPECT_FALSE(ValidateCustomTransformMap(pre, collapsed, kCustomTransformPurpose_Define, nullptr, nullptr));
  std::vector<Port_MessageBoxRequest> asked = TestReports_TakeMessageBoxes();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].message.find(u"collapse all pre-images"), std::u16string::npos);
  TestReports_SetMessageBoxAnswer(1);
  EXPECT_TRUE(ValidateCustomTransformMap(pre, collapsed, kCustomTransformPurpose_Apply, nullptr, nullptr));
  asked = TestReports_TakeMessageBoxes();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].message.find(u"apply this transformation anyway"), std::u16string::npos);

  // A window without area is sampled on a fixed grid rather than walked in steps of 0.
  sketch->header.windowFrame = INT_Rect{0, 0, 0, 0};
  EXPECT_TRUE(ValidateCustomTransformMap(pre, image, kCustomTransformPurpose_Define, nullptr, nullptr));
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());

  // A circle and its image: no point, refused without a word; unrelated points likewise
  // when reading.
  const GObj circle = Build(Circle_C, {PointAt(0, 0), PointAt(3, 0)});
  const GObj moved = Build(TranslateVector_C, {circle, PointAt(0, 0), PointAt(5, 0)});
  EXPECT_FALSE(ValidateCustomTransformMap(circle, moved, kCustomTransformPurpose_Define, nullptr, nullptr));
  EXPECT_FALSE(ValidateCustomTransformMap(pre, PointAt(3, 3), kCustomTransformPurpose_Read, nullptr, nullptr));
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
}

TEST_F(CustomTransformsTest, TriplesReadBackTheirNamesAndIgnoreWhatIsDamaged) {
  gSaved[1] = pre;
  gSaved[2] = image;
  gSaved[3] = PointAt(7, 7);
  const std::string long300(300, 'x');
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t result;
    std::u16string name;  // empty: nothing defined
  };
  const std::vector<Case> cases = {
      {"a plain name", Triple(1, 2, "Shift"), 0, u"Shift"},
      {"a name of 300 characters keeps 255", Triple(1, 2, long300), 0, std::u16string(255, u'x')},
      {"an empty name takes the first free one", Triple(1, 2, std::string(1, '\0')), 0, u"Transform 1"},
      {"UTF-8", Triple(1, 2, "\xC3\xA9t\xC3\xA9"), 0, u"\u00e9t\u00e9"},
      {"save index 0", Triple(0, 2, "A"), 0, u""},
      {"an index past the objects", Triple(1, 9, "A"), 0, u""},
      {"a name longer than the triple", Triple(1, 2, "Shift", -3), 0, u""},
      {"points that do not relate", Triple(1, 3, "A"), 0, u""},
      {"the points reversed", Triple(2, 1, "A"), 0, u""},
      {"shorter than the header", std::vector<uint8_t>(19, 0), kFileErr_DataMissing, u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CustomTransforms_ReadOneCustomTransformTriple(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), 4,
                                                            SavedObject),
              c.result)
        << c.what;
    EXPECT_EQ(CustomTransform_Count(sketch), c.name.empty() ? 0 : 1) << c.what;
    EXPECT_EQ(Name(0), c.name) << c.what;
    if (MemRef d = sketch->customTransforms) DeleteCustomTransform(d, 1);
  }
  // The free name skips those in use.
  Define(pre, image, u"Transform 1");
  char16_t free[kCustomTransformNameUnits];
  CustomTransform_FirstFreeName(free);
  EXPECT_EQ(std::u16string(free), u"Transform 2");
}

TEST_F(CustomTransformsTest, ApplyingRepeatsBuiltInTransformationsOrMakesCustomImages) {
  // Rotation by a quarter turn, then dilation by 2, about one centre.
  const GObj centre = PointAt(0, 0), p = PointAt(10, 0);
  const GObj rotated = Build(RotatefA_C, {p, centre}, {-1, 0, 90, 0});
  const GObj dilated = Build(DilatefR_C, {rotated, centre}, {2});
  Define(p, dilated, u"Turn and grow");
  const GObj seg = Build(Segment_C, {PointAt(1, 0), PointAt(2, 0)});
  DeselectAll();
  Select(seg);
  const GObj before = sketch->objectListTail;
  CustomTransform_ApplyTransformToSelection(0);
  const GObj second = sketch->objectListTail, first = GObj_Deref(second)->prevInSketch;
  ASSERT_NE(second, before);
  ASSERT_EQ(GObj_Deref(first)->prevInSketch, before) << "two objects made";
  EXPECT_EQ(GObj_Deref(first)->relation, RotatefA_C);
  EXPECT_EQ(GObj_GetParent(first, 0), seg);
  EXPECT_NE(GObj_Deref(first)->hidden, 0);
  EXPECT_EQ(GObj_Deref(second)->relation, DilatefR_C);
  EXPECT_EQ(GObj_GetParent(second, 0), first);
  EXPECT_EQ(GObj_Deref(second)->hidden, 0);
  EXPECT_EQ(Straight_Data(second)->geom.p2.x, 0);
  EXPECT_EQ(Straight_Data(second)->geom.p2.y, -4);

  // Any other map makes a custom transformed point: here the midpoint with a fixed point.
  const GObj a = PointAt(20, 20);
  const GObj mid = Build(Midpoint_C, {Build(Segment_C, {pre, a})});
  Define(pre, mid, u"Halfway");
  const GObj x = PointAt(0, 10);
  DeselectAll();
  Select(x);
  CustomTransform_ApplyTransformToSelection(1);
  const GObj made = sketch->objectListTail;
  ASSERT_EQ(GObj_Deref(made)->relation, CustomTransformedPoint_C);
  EXPECT_NEAR(At(made).x, 10, 1e-9);
  EXPECT_NEAR(At(made).y, 15, 1e-9);

  // The segment the definition's own map runs through is refused, with the message.
  const GObj chainSegment = GObj_GetParent(mid, 0);
  DeselectAll();
  Select(chainSegment);
  const GObj last = sketch->objectListTail;
  CustomTransform_ApplyTransformToSelection(1);
  EXPECT_EQ(sketch->objectListTail, last);
  const std::vector<Port_MessageBoxRequest> shown = TestReports_TakeMessageBoxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].message.find(u"part of the definition"), std::u16string::npos);
}

}  // namespace
