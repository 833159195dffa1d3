// The procedures kinds share and the text styles: font-size steps, formatting abilities and
// the opacity limits they give, the box map, balloon placement, clones and the bounds
// archive.
#include <gtest/gtest.h>

#include <cstring>

#include "books/archive_request.h"
#include "gobjdefs/generic_kind_methods.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/text_styles.h"
#include "support/sketch_fixture.h"
#include "support/test_reports.h"

namespace {

class GenericKindTest : public SketchTest {
 protected:
  // Makes a measure without parents and then writes its bounds and defined flag directly, so a
  // test can place a box anywhere. The spec starts zeroed, so the opacity has to be set or the
  // object would be created with 0.
  GObj Box(INT_Rect bounds) {
    GObjAllocSpec spec{};
    spec.kind = MeasureKind;
    spec.genus = DistanceMeasure_Genus;
    spec.opacity = 1.0f;
    uint16_t flags = 0;
    const GObj g = GObj_Create(&spec, nullptr, kEmptyThread, kEmptyThread, nullptr, 1, 0, &flags, 0);
    GObj_Deref(g)->bounds = bounds;
    GObj_Deref(g)->defined = 1;
    return g;
  }
};

TEST(FontSizeStepTest, StepsUpAndDownWithinTheirLimits) {
  const struct {
    int32_t size, step, result;
  } cases[] = {{12, 1, 14}, {13, 1, 14}, {13, -1, 12}, {8, -1, 8},     {5, 1, 8},     {72, 1, 128},
               {128, 1, 128}, {300, -1, 128}, {300, 1, 300}, {5, -1, 5}, {14, -1, 12}, {128, -1, 72}};
  // A size between two steps goes to its neighbour in the asked direction: 13 goes up to 14 or
  // down to 12. Beyond the ends a size only moves inward: 300 steps down to 128 but does not step
  // up, and 5 steps up to 8 but not down.
  for (const auto& c : cases) EXPECT_EQ(GObj_IncreaseFontSize(c.size, c.step), c.result) << c.size << " " << c.step;
  // A step other than 1 or -1 ends the process with exit code 1. The check runs the call in a
  // child process, so the remaining tests go on.
  EXPECT_EXIT(GObj_IncreaseFontSize(12, 2), ::testing::ExitedWithCode(1), "single-unit font size");
}

TEST_F(GenericKindTest, FormattingAbilitiesOfLinesAndInteriors) {
  const GObj a = FreePoint(), b = FreePoint(), c = FreePoint();
  const GObj poly = Make(Polygon_C, {a, b, c, a});
  const GObj interior = Make(CircleInterior_C, {Make(Circle_C, {a, b})});
  const GObj line = Make(Line_C, {a, b});
  // This flag gives the polygon its frame, which the opacity limit below depends on.
  GObj_Deref(poly)->styleFlags = 1;
  EXPECT_EQ(GObjKind_Row(PolygonKind).GetFormattingAbilities(poly), 0x6B);
  EXPECT_EQ(GObjKind_Row(CircleInteriorKind).GetFormattingAbilities(interior), 0x43);
  EXPECT_EQ(GObjKind_Row(StraightKind).GetFormattingAbilities(line), 0x0F);
  // Only the relation on the record is changed, which takes the bit 0x02 out of the abilities:
  // 0x0F becomes 0x0D. It is put back right after, because the object was really built as a line.
  GObj_Deref(line)->relation = Colorization_C;
  EXPECT_EQ(GObjKind_Row(StraightKind).GetFormattingAbilities(line), 0x0D);
  GObj_Deref(line)->relation = Line_C;
  // A framed polygon may go fully transparent; other objects keep a tenth.
  EXPECT_EQ(GObj_SetOpacity(poly, 0.05f), 1);
  EXPECT_FLOAT_EQ(GObj_GetOpacity(poly), 0.05f);
  // Without the frame a fully transparent polygon could no longer be seen, so the same object now
  // has its opacity raised from 0 to 0.1.
  GObj_Deref(poly)->styleFlags = 0;
  GObj_SetOpacity(poly, 0.0f);
  EXPECT_FLOAT_EQ(GObj_GetOpacity(poly), 0.1f);
}

TEST_F(GenericKindTest, InteriorsStartAtTheInteriorOpacityAndImagesTakeTheirParentsLook) {
  const GObj a = FreePoint(), b = FreePoint();
  const GObj circle = Make(Circle_C, {a, b});
  EXPECT_FLOAT_EQ(GObj_GetOpacity(circle), 1.0f);
  const GObj interior = Make(CircleInterior_C, {circle});
  // The expected opacity is read from the preferences, so the test holds whatever the default is.
  EXPECT_FLOAT_EQ(GObj_GetOpacity(interior), gPrefs.newPolygonOpacity);
  GObjRecord* c = GObj_Deref(circle);
  // The circle gets a look unlike a new object's, so the image can only match by copying from it.
  c->color = 0x123456;
  c->width = 3;
  c->stroke = 1;
  c->pointStyle = 7;
  // The first parent is the object to be moved, and the two points give the vector. The look must
  // come from the circle, not from the points.
  const GObj image = Make(TranslateVector_C, {circle, a, b});
  const GObjRecord* i = GObj_Deref(image);
  EXPECT_EQ(i->kind, CircleKind);
  EXPECT_EQ(i->color, 0x123456u);
  EXPECT_EQ(i->width, 3);
  EXPECT_EQ(i->stroke, 1);
  EXPECT_EQ(i->pointStyle, 1);  // circles have no point style
}

TEST_F(GenericKindTest, BoxMovesWithItsMappedCentreClampedTo30000) {
  const GObj box = Box(INT_Rect{0, 0, 10, 10});
  const GObj image = Box(INT_Rect{100, 100, 110, 110});
  // Only the box's centre is mapped, so the lambda writes one point and ignores the count. The
  // centre (5, 5) goes to (40005, 12), and the image's own centre is (105, 105), so the image
  // moves by 39900 across and by -93 down. The size stays 10 by 10.
  GenericKind_BoxMapGeometry(box, image, nullptr, [](const DPoint* from, DPoint* to, int32_t, void*) { *to = DPoint{from->x + 40000, from->y + 7}; });
  EXPECT_EQ(GObj_Deref(image)->bounds.left, 30100);  // 39,900 to go, clamped to 30,000
  EXPECT_EQ(GObj_Deref(image)->bounds.top, 7);
  EXPECT_EQ(GObj_Deref(image)->bounds.bottom, 17);
}

TEST_F(GenericKindTest, BalloonsSitInTheVisiblePartOfTheirObject) {
  gSketch->header.windowFrame = INT_Rect{0, 0, 100, 100};
  const GObj inside = Box(INT_Rect{10, 10, 40, 20});
  INT_Point at{};
  // For a box from 10 to 40, placement 1 answers x = 20, ten in from the left, and placement 2
  // answers x = 30, ten in from the right. The return value is 1 for the left placement and 0 for
  // the others.
  EXPECT_EQ(GeomBoundsLeftRightCenter_BalloonPlacer(inside, 1, &at), 1);
  EXPECT_EQ(at.x, 20);
  EXPECT_EQ(at.y, 15);
  EXPECT_EQ(GeomBoundsLeftRightCenter_BalloonPlacer(inside, 2, &at), 0);
  EXPECT_EQ(at.x, 30);
  // The default placer ignores the asked side and takes the middle, x = 25.
  EXPECT_EQ(GenericKind_DefaultBalloonPlacer(inside, 1, &at), 0);
  EXPECT_EQ(at.x, 25);
  // The box reaches 80 beyond the window's right edge, so only 80 to 100 counts and the middle is
  // 90. The middle of the whole box, 130, would be out of sight.
  const GObj partly = Box(INT_Rect{80, 40, 180, 60});
  EXPECT_EQ(GeomBoundsLeftRightCenter_BalloonPlacer(partly, 0, &at), 0);
  EXPECT_EQ(at.x, 90);
  EXPECT_EQ(at.y, 50);
  // Taking the reports also empties the list, so the single one counted below belongs to the box
  // outside the window.
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
  // With no visible part to sit in, the balloon falls back to the window's centre, and the case is
  // reported.
  const GObj outside = Box(INT_Rect{300, 300, 310, 310});
  EXPECT_EQ(GeomBoundsLeftRightCenter_BalloonPlacer(outside, 0, &at), 0);
  EXPECT_EQ(at.x, 50);
  EXPECT_EQ(at.y, 50);
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
}

TEST_F(GenericKindTest, CloneSharesTheDataThreadAndIsNoChild) {
  const GObj a = FreePoint();
  uint16_t flags = 0;
  const GObj s = GObj_CreateFromRelation(HorizontalUnitPoint_C, nullptr, TestThread({a}), TestThread({7, 8}), 1, 0, &flags);
  const GObj clone = GObj_CloneRecord(s);
  ASSERT_NE(clone, kNullMemRef);
  const GObjRecord* c = GObj_Deref(clone);
  EXPECT_EQ(c->isClone, 1);
  EXPECT_EQ(c->genus, UnitPoint_Genus);
  // The data thread is the same one, while the parents are a separate copy with equal cells. The
  // two therefore have different owners when the clone goes away.
  EXPECT_EQ(c->data, GObj_Deref(s)->data);
  EXPECT_NE(c->parents, GObj_Deref(s)->parents);
  EXPECT_EQ(TestCells(c->parents), (std::vector<GObj>{a}));
  EXPECT_FALSE(GObj_IsListed(c));
  // The point still lists only the original as its child, so changes to it are not passed on to
  // the clone.
  EXPECT_EQ(TestCells(GObj_Deref(a)->children), std::vector<GObj>{s});
  // Its owner drops the copied parents; disposal leaves the shared data alone.
  Web_DisposeThread(&GObj_Deref(clone)->parents);
  GObj_dispose(clone, 0, 1);
  // The cells are read through the original, which would fail here if disposing the clone had
  // freed the shared thread.
  EXPECT_EQ(TestCells(GObj_Deref(s)->data), (std::vector<GObj>{7, 8}));
}

TEST_F(GenericKindTest, BoundsArchiveRoundTripsThroughTheExternalForm) {
  // Negative numbers and a bottom above the top show that the edges travel as plain numbers and
  // are not put in order on the way.
  const GObj box = Box(INT_Rect{-3, 4, 300, -2});
  uint8_t internal[8] = {}, external[8] = {};
  ArchiveRequest request;
  DEBUG_InitializeNewArchiveRequest(&request);
  // The pointers must stay at the start of their buffers, because each destination is copied as
  // the next source; advanced ones would point past the eight bytes.
  request.advancePtrs = 0;
  request.iRequest = kArchiveOp_Convert;
  request.iSource.archiveType = kArchive_Intrinsic;
  request.iSource.size = -1;
  request.iSource.data.intrinsicType = kIntrinsic_GObj;
  request.iSource.info.reference = box;
  request.oDest.archiveType = kArchive_Internal;
  request.oDest.size = 8;
  request.oDest.data.address = internal;
  EXPECT_EQ(GObjKind_Row(MeasureKind).geomArchive(&request, box), 0);

  // The bytes just written become the source of the second pass, from the internal to the external
  // form.
  request.iSource = request.oDest;
  request.oDest.archiveType = kArchive_External;
  request.oDest.data.address = external;
  request.oDest.info.version = ArchiveVersionInfo{1, 9, 4, 5};
  EXPECT_EQ(GObjKind_Row(MeasureKind).geomArchive(&request, box), 0);
  // Each edge takes two bytes, the low one first: -3 is 0xFFFD and gives FD FF, and 300 is 0x012C
  // and gives 2C 01.
  const uint8_t expected[8] = {0xFD, 0xFF, 4, 0, 0x2C, 1, 0xFE, 0xFF};
  EXPECT_EQ(std::memcmp(external, expected, 8), 0);

  // The buffer is cleared so that values left by the first pass cannot stand in for the ones read
  // back.
  std::memset(internal, 0, sizeof internal);
  request.iSource = request.oDest;
  request.iSource.data.address = external;
  request.oDest.archiveType = kArchive_Internal;
  request.oDest.data.address = internal;
  EXPECT_EQ(GObjKind_Row(MeasureKind).geomArchive(&request, box), 0);
  int16_t back[4];
  std::memcpy(back, internal, 8);
  EXPECT_EQ(back[0], -3);
  EXPECT_EQ(back[2], 300);
  EXPECT_EQ(back[3], -2);
}

TEST_F(GenericKindTest, FontSizeStepsAndStylesApplyToAnObjectsText) {
  const GObj box = Box(INT_Rect{0, 0, 10, 10});
  GObjRecord* rec = GObj_Deref(box);
  rec->textStyle.attr[kMFSStyle_Size] = 12;
  // An attribute of zero means that the style says nothing about it, so this call changes only the
  // size, one step from 12 to 14.
  const MFS_Style none{};
  GObj_ApplyTextStyle(box, &none, 1);
  EXPECT_EQ(rec->textStyle.attr[kMFSStyle_Size], 14);
  MFS_Style red{};
  OS_SetStyleColor(0x0000FF, &red);
  red.attr[kMFSStyle_Weight] = 2;
  // With a step of 0 only the attributes set in the style apply, so the size keeps the 14 from the
  // call before.
  GObj_ApplyTextStyle(box, &red, 0);
  EXPECT_EQ(rec->textStyle.attr[kMFSStyle_Weight], 2);
  EXPECT_EQ(rec->textStyle.attr[kMFSStyle_Size], 14);
  EXPECT_EQ(rec->color, 0x0000FFu);  // a measurement's colour follows its text
  // An absolute size and a step in the same call contradict each other, and the call ends the
  // process instead of choosing one.
  MFS_Style sized{};
  sized.attr[kMFSStyle_Size] = 18;
  EXPECT_EXIT(GObj_ApplyTextStyle(box, &sized, 1), ::testing::ExitedWithCode(1), "both an absolute and a relative");
}

TEST_F(GenericKindTest, NewDefaultStylesGoToTheSketchAndTheGlobalDefaults) {
  // The global defaults outlive the sketch of this test, so they are saved here and put back, or
  // later tests would start with a slanted caption.
  const MFS_Style savedGlobal = gPrefs.sketch.textStyles[kTextType_Caption];
  MFS_Style italic{};
  italic.attr[kMFSStyle_Slant] = 2;
  TextType_DynamicStyleHasChanged(kTextType_Caption, &italic);
  MFS_Style out{};
  TextType_GetStyle(&out, kTextType_Caption, gSketch);
  EXPECT_EQ(out.attr[kMFSStyle_Slant], 2);
  // A null sketch asks for the global default, which must have changed along with the sketch's own
  // style.
  TextType_GetStyle(&out, kTextType_Caption, nullptr);
  EXPECT_EQ(out.attr[kMFSStyle_Slant], 2);
  gPrefs.sketch.textStyles[kTextType_Caption] = savedGlobal;
  // With this preference off, the sketch keeps its slant of 2 although the new default asks for 3.
  gSketch->header.prefs.updateStyles = 0;
  italic.attr[kMFSStyle_Slant] = 3;
  TextType_DynamicStyleHasChanged(kTextType_Caption, &italic);
  TextType_GetStyle(&out, kTextType_Caption, gSketch);
  EXPECT_EQ(out.attr[kMFSStyle_Slant], 2);
  // The second change can reach the global defaults too, so they are restored once more.
  gPrefs.sketch.textStyles[kTextType_Caption] = savedGlobal;
  EXPECT_EXIT(TextType_GetStyle(&out, 6, nullptr), ::testing::ExitedWithCode(1), "bogus iTextType");
}

}  // namespace
