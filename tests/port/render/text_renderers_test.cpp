// The boxed renderers in the pixels: action button faces and frames, the frames and fill of
// text objects, tables' selection frames, and the grid of coordinate systems; a picture of a
// caption, a measurement and a button compared with the one checked in.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <string>

#include "gobjdefs/action_kind.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/table_kind.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/text_styles.h"
#include "graphing/coord_sys.h"
#include "graphing/tables.h"
#include "port/image_window.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_stream.h"
#include "port/text/font_table.h"
#include "port/render/geometry_renderers.h"
#include "port/render/graph_renderers.h"
#include "port/render/render_context.h"
#include "port/render/text_renderers.h"
#include "porvane/kind_renderers.h"
#include "select/selection.h"
#include "support/kinds_fixture.h"
#include "support/mfs_measuring_double.h"
#include "support/test_reports.h"

namespace {

// The low byte is red: 0xFF red, 0x80 green and no blue make the orange. The pixel checks go
// through Rgb() so that both sides are compared in Qt's order.
constexpr OS_Color kButtonColor = 0x0080FF;  // orange
constexpr OS_Color kFace = 0xC0C0C0, kPressedFace = 0x808080;

// Holds one 400 by 300 window that a test draws into through Draw and reads back through At and
// Ink. The helpers below make objects with bounds set by hand or measured from their text, so the
// expected pixels follow from those bounds.
class TextRenderersTest : public KindsTest {
 protected:
  void SetUp() override {
    // Texts draw in the installed fonts, and the default styles name them, as in the program,
    // whichever test ran before.
    FontTable_SetEnumerator(nullptr);
    ASSERT_EQ(FontTable_Initialize(), 1);
    ASSERT_EQ(FontTable_SetDefaults(), 1);
    KindsTest::SetUp();
    // The renderer table is shared by the whole process: it is kept here before the geometry
    // renderers replace it, and TearDown puts it back for the tests that follow.
    previous_ = OS_GetKindRenderers();
    OS_InstallGeometryRenderers();
    sketch->header.prefs.colors[kSketchColorSlot_Background] = kWhite;
    sketch->header.windowFrame = INT_Rect{0, 0, 400, 300};
    // Comes after the white background is set, since the view's colours are worked out from the
    // sketch's preferences. The tests read the selection, targeting and contrast colours from the
    // image instead of naming fixed values.
    OS_ComputeViewColors(sketch, image_.get());
    image_->updateRect = image_->clipRect;
  }
  void TearDown() override {
    OS_InstallKindRenderers(&previous_);
    KindsTest::TearDown();
  }
  // An action object outside any construction: no constraint pass gives it a place, so its bounds
  // and its defined mark are written directly.
  GObj Button(INT_Rect bounds) {
    const GObj button = FreeObject(ActionKind, Action_Genus);
    GObjRecord* rec = GObj_Deref(button);
    rec->bounds = bounds;
    rec->color = kButtonColor;
    rec->defined = 1;
    return button;
  }
  // Taking the table's warning here also empties the record of assertions, so a test that counts
  // its own reports afterwards does not find this one among them.
  GObj Boxed(int32_t kind, int32_t genus, INT_Rect bounds) {
    const GObj gobj = FreeObject(kind, genus);
    // A free table is no tabulation: its kind warns that it cannot tell its columns.
    if (kind == TableKind) TestReports_TakeAssertions();
    GObj_Deref(gobj)->bounds = bounds;
    GObj_Deref(gobj)->defined = 1;
    return gobj;
  }
  // A caption showing the markup with its top left at (x, y).
  GObj Caption(const std::string& markup, int16_t x, int16_t y) {
    TextIntrinsic intrinsic{};
    MFS_StreamInOptions options = {nullptr, nullptr, 9, 0, 0};
    EXPECT_LE(MFS_StreamIn(&intrinsic.root, markup.c_str(), &options), 1) << markup;
    // The style is borrowed from a new free point to have its fields filled, then its size is
    // fixed at 16, so the caption's size does not hang on the default style's.
    intrinsic.style = GObj_Deref(FreePoint())->textStyle;
    intrinsic.style.attr[kMFSStyle_Size] = 16;
    intrinsic.left = x;
    intrinsic.top = y;
    GObjAllocSpec spec{};
    spec.kind = TextKind;
    spec.genus = Caption_Genus;
    spec.opacity = 1.0f;
    uint16_t flags = 0;
    const GObj gobj = GObj_CreateWithStyle(&spec, &intrinsic, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
    EXPECT_NE(gobj, kNullMemRef);
    GObj_Deref(gobj)->defined = 1;
    // Works out the bounds from the text. Tests that place their checks relative to the caption's
    // right and bottom edges need this to have run.
    GObj_UpdateTextDimensions(gobj, 0);
    return gobj;
  }
  // A distance measurement between two hidden points, its top left moved to (x, y).
  GObj Measurement(int16_t x, int16_t y) {
    // The points lie 60 across and 80 down from each other, so the distance is 100 pixels. The
    // measurement's text, and with it the width of its box, depends on these coordinates.
    const GObj a = PointAt(300, 40), b = PointAt(360, 120);
    for (GObj p : {a, b}) GObj_alterVisibility(p, 1, 0);
    const GObj m = Build(DistanceM_C, {a, b});
    const INT_Rect r = GObj_Deref(m)->bounds;
    // Right and bottom are the new corner plus the old width and height, so the box moves without
    // changing the size that was measured for its text.
    GObj_Deref(m)->bounds = INT_Rect{x, y, static_cast<INT_Coord>(x + r.right - r.left),
                                     static_cast<INT_Coord>(y + r.bottom - r.top)};
    return m;
  }
  template <typename Proc>
  void Draw(Proc draw) {
    // Each drawing starts from white. Without this, ink of an earlier case would be counted in a
    // later one, and checks for a white pixel would depend on what was drawn before.
    image_->offWorld.fill(Qt::white);
    image_.Begin();
    draw();
    image_.End();
  }
  QRgb At(int x, int y) const { return image_.Pixel(x, y); }

  // The same size as the window frame set in SetUp, and the range of the loops that add up the ink
  // of the whole picture.
  ImageWindow image_{400, 300};

 private:
  OS_KindRenderers previous_{};
};

// The pressed look is the exclusive or of the two states: a running action alone or the pressed
// bit alone gives the dark face, both together give the light one again.
TEST_F(TextRenderersTest, AButtonLooksPressedWhenItsStateAndItsRunningActionsDisagree) {
  const GObj button = Button(INT_Rect{20, 20, 140, 50});
  const struct {
    bool running;
    bool pressedBit;
    OS_Color face;
  } cases[] = {{false, false, kFace}, {false, true, kPressedFace}, {true, false, kPressedFace}, {true, true, kFace}};
  for (const auto& c : cases) {
    if (c.running) ActionButton_SpawnedActionStarted(button);
    GObjRecord* rec = GObj_Deref(button);
    // Written after the start call and as a whole, so that the case's bit alone stands, whatever
    // appearance the button had before.
    rec->appearance = c.pressedBit ? kGObjAppearance_Pressed : 0;
    Draw([&] { ActionKind_RenderProc(image_.get(), button); });
    // The point (120, 40) lies well inside the face, clear of the light strip near x = 22 and of
    // the frame at y = 21.
    EXPECT_EQ(At(120, 40), Rgb(c.face)) << c.running << c.pressedBit;
    EXPECT_EQ(At(22, 35), Rgb(kButtonColor)) << "the light strip";
    EXPECT_EQ(At(30, 20), Rgb(kWhite)) << "the face starts a pixel below the bounds";
    EXPECT_EQ(At(60, 21), Rgb(image_->contrastColor)) << "the frame";
    // The four cases share one button, so each start is paired with a stop. Otherwise the last
    // case would begin with the action of the third still counted as running.
    if (c.running) ActionButton_SpawnedActionStopped(button);
  }
}

TEST_F(TextRenderersTest, ATargetedSelectedButtonShowsOnlyTheTargetingFrame) {
  const GObj button = Button(INT_Rect{40, 40, 140, 70});
  const OS_Color targeting = image_->targetingColor, selection = image_->selectionColor;
  // With equal colours the checks below could not tell which of the two frames was drawn.
  ASSERT_NE(targeting, selection);
  GObj_Deref(button)->appearance = kGObjAppearance_Targeted;
  Draw([&] { OS_Render_ActionButtonSelection(image_.get(), button); });
  EXPECT_EQ(At(38, 55), Rgb(targeting)) << "3 wide, 2 out";
  EXPECT_EQ(At(36, 55), Rgb(kWhite)) << "no selection frame 3 out";
  GObj_Deref(button)->appearance = 0;
  Draw([&] { OS_Render_ActionButtonSelection(image_.get(), button); });
  // The selection frame starts 3 outside the left bound: 40 - 3 = 37, one pixel further out than
  // the targeting frame, which starts at 38.
  EXPECT_EQ(At(37, 55), Rgb(selection));
  EXPECT_EQ(At(40, 41) == Rgb(targeting), false);
  EXPECT_EQ(GObj_Deref(button)->appearance, 0) << "the selected look is cleared again";
}

TEST_F(TextRenderersTest, AMeasurementWithoutATreeDrawsOnlyItsTargetingFrame) {
  // A free measurement has been given no text tree, so the frame is all there is to draw.
  const GObj m = Boxed(MeasureKind, DistanceMeasure_Genus, INT_Rect{50, 50, 110, 80});
  Draw([&] { Measure_Render(image_.get(), m); });
  EXPECT_TRUE(image_->offWorld.isNull() == false);
  int ink = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x) ink += image_.Ink(x, y);
  EXPECT_EQ(ink, 0) << "untargeted: nothing";
  GObj_Deref(m)->appearance = kGObjAppearance_Targeted;
  Draw([&] { Measure_Render(image_.get(), m); });
  // With the left bound at 50, a frame 3 wide that starts 2 outside covers x = 48, 49 and 50. Its
  // first and last columns are checked, then 51 and the middle, which must stay white.
  EXPECT_EQ(At(48, 65), Rgb(image_->targetingColor));
  EXPECT_EQ(At(50, 65), Rgb(image_->targetingColor));
  EXPECT_EQ(At(51, 65), Rgb(kWhite));
  EXPECT_EQ(At(80, 65), Rgb(kWhite));
}

TEST_F(TextRenderersTest, OnlyASelectedCaptionShowsItsResizeHandle) {
  const GObj caption = Caption("<T'caption'>", 40, 40);
  const GObj m = Measurement(40, 140);
  Select(caption);
  Select(m);
  Draw([&] {
    OS_Render_TextSelection(image_.get(), caption);
    OS_Render_TextSelection(image_.get(), m);
  });
  // The handle is looked for at the same offset from the lower right corner in both boxes, 2 in
  // from each edge. There the caption shows the contrast colour and the measurement the plain
  // selection fill.
  const INT_Rect c = GObj_Deref(caption)->bounds, b = GObj_Deref(m)->bounds;
  EXPECT_EQ(At(c.right - 2, c.bottom - 2), Rgb(image_->contrastColor)) << "the handle";
  EXPECT_EQ(At(c.left - 1, c.top + 3), Rgb(image_->contrastColor)) << "the frame";
  EXPECT_EQ(At(c.left + 1, c.top + 1), Rgb(image_->selectionFillColor)) << "the fill";
  EXPECT_EQ(At(b.right - 2, b.bottom - 2), Rgb(image_->selectionFillColor)) << "a measurement has no handle";
  // Just the selected-look bit is tested: the renderer may set it while it draws but must not
  // leave it on the object.
  EXPECT_EQ(GObj_Deref(caption)->appearance & kGObjAppearance_SelectedLook, 0);
  DeselectAll();
}

TEST_F(TextRenderersTest, ATableKeepsItsColourAndIsSelectedByTwoFrames) {
  const GObj table = Boxed(TableKind, Table_Genus, INT_Rect{100, 100, 200, 160});
  GObj_Deref(table)->color = kGreen;
  // The table is targeted as well as green, yet the frames are expected in the selection colour,
  // and the table's own colour must be the same after drawing as before.
  GObj_Deref(table)->appearance = kGObjAppearance_Targeted;
  Draw([&] { OS_Render_TableSelection(image_.get(), table); });
  EXPECT_EQ(GObj_Deref(table)->color, kGreen);
  const OS_Color s = image_->selectionColor;
  // With bounds from 100 to 200, the last column inside is 199. The outer frame is met at 98 and
  // 202, the inner one at 102 and 197, and the middle stays white because the table is framed, not
  // filled.
  EXPECT_EQ(At(98, 130), Rgb(s)) << "outer frame";
  EXPECT_EQ(At(202, 130), Rgb(s)) << "its right edge, 3 out";
  EXPECT_EQ(At(102, 130), Rgb(s)) << "inner frame";
  EXPECT_EQ(At(197, 130), Rgb(s)) << "its right edge, 2 in";
  EXPECT_EQ(At(150, 130), Rgb(kWhite));
}

TEST_F(TextRenderersTest, SpeculativeMidFadingRenderersWarnAndPutTheFadeLevelBack) {
  const GObj button = Button(INT_Rect{20, 20, 100, 40});
  const GObj table = Boxed(TableKind, Table_Genus, INT_Rect{20, 60, 100, 80});
  const GObj m = Boxed(MeasureKind, DistanceMeasure_Genus, INT_Rect{20, 100, 100, 120});
  // A level other than 0, so that a renderer that changes it and then resets it to 0, instead of
  // to what it found, is noticed.
  OS_Render_SetFadeLevel(3);
  for (GObj g : {m, button, table}) GObj_Deref(g)->appearance = kGObjAppearance_Speculative | kGObjAppearance_MidFade;
  Draw([&] {
    Measure_Render(image_.get(), m);
    ActionKind_RenderProc(image_.get(), button);
    TableKind_Render(image_.get(), table);
  });
  EXPECT_EQ(OS_Render_GetFadeLevel(), 3);
  // The level outlives the test, so it is set back to 0 before the checks that may end the test
  // early.
  OS_Render_SetFadeLevel(0);
  const auto reports = TestReports_TakeAssertions();
  // The reports come in the order of drawing: measurement, button, table. The count of three holds
  // because Boxed has already taken the free table's own warning.
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0].message, "Measure_Render: Speculative construction and mid-fading should be incompatible flags.");
  EXPECT_EQ(reports[1].message,
            "ActionKind_RenderProc: Speculative construction and mid-fading should be incompatible flags.");
  EXPECT_EQ(reports[2].message, "TableKind_Render: Speculative construction and mid-fading should be incompatible flags.");
}

// Grid units count from the origin, with y growing upwards. For the first case, origin (200, 100)
// and spacings 50 and 25, left is (0 - 200) / 50 = -4, top 100 / 25 = 4, right (400 - 200) / 50 =
// 4 and bottom (100 - 300) / 25 = -8. A spacing of 0.001 would give 200000 and is held at 30000.
// The product 1e-300 * 1e-300 underflows to 0 and is refused like a plain zero.
TEST_F(TextRenderersTest, TheGridRectangleIsInGridUnitsClampedAndRefusesABadSpacing) {
  const Win_Rect update{0, 0, 400, 300};
  const double nan = std::nan("");
  const struct {
    GridSpacings spacings;
    double originX;
    bool drawn;
    INT_Rect grid;
  } cases[] = {
      {{50, 25}, 200, true, {-4, 4, 4, -8}},
      {{0.001, 0.001}, 200, true, {-30000, 30000, 30000, -30000}},  // clamped
      {{0, 25}, 200, false, {}},
      {{50, nan}, 200, false, {}},
      {{50, 1e-300 * 1e-300}, 200, false, {}},
      {{50, 25}, nan, false, {}},
  };
  for (const auto& c : cases) {
    INT_Rect grid{};
    ASSERT_EQ(Win_CoordSysGridRect(update, c.originX, 100, c.spacings, &grid), c.drawn) << c.spacings.horizontal;
    // A refused case promises no rectangle, so its contents are not looked at.
    if (!c.drawn) continue;
    EXPECT_EQ(grid.left, c.grid.left);
    EXPECT_EQ(grid.top, c.grid.top);
    EXPECT_EQ(grid.right, c.grid.right);
    EXPECT_EQ(grid.bottom, c.grid.bottom);
  }
}

TEST_F(TextRenderersTest, GridFormsAndStylesChooseTheDrawerAndItsFlags) {
  const struct {
    int32_t form;
    int32_t style;
    bool straightLine;  // a grid line away from the axes and the rings
    bool anything;
  } cases[] = {{kGridForm_Square, kGridStyle_Lines, true, true},
               {kGridForm_Rectangular, kGridStyle_Lines, true, true},
               {kGridForm_Polar, kGridStyle_Lines, false, true},
               {kGridForm_Square, 2, false, false}};
  for (const auto& c : cases) {
    TestCoordSys t = CoordSysAt(DPoint{200, 150}, 50, 50, c.form, c.style);
    GObj_Deref(t.system)->color = kGreen;
    Draw([&] { OS_Render_CoordSys(image_.get(), t.system); });
    int ink = 0;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x) ink += image_.Ink(x, y);
    EXPECT_EQ(ink > 0, c.anything) << c.form << " " << c.style;
    const double s = CoordSys_Data(t.system)->horizontalSpacing;
    // Two spacings right of the origin and two and a half above it: on a vertical grid line,
    // midway between two horizontal ones and off both axes. For a polar grid the point is sqrt(4 +
    // 6.25), about 3.2 spacings from the centre, so it falls between the third and fourth rings.
    const int x = static_cast<int>(200 + 2 * s), y = static_cast<int>(150 - 2.5 * s);
    EXPECT_EQ(image_.Ink(x, y) > 60, c.straightLine) << c.form << " " << c.style;
    // The systems stay in the sketch until the test ends, so each case hides its system and both
    // axes before the next one is built.
    for (GObj g : {t.system, t.xAxis, t.yAxis}) GObj_alterVisibility(g, 1, 0);
  }
}

// A picture of the three boxed kinds compared with the one checked in; a pixel may differ a
// little (text edges), and only a few may differ more.
TEST_F(TextRenderersTest, ACaptionAMeasurementAndAButtonLookAsTheirPicture) {
  const GObj caption = Caption("<H<T'angle '><!71><T' = 30'>>", 20, 20);
  const GObj m = Measurement(20, 70);
  const GObj button = Button(INT_Rect{20, 120, 150, 145});
  GObj_Deref(button)->appearance = kGObjAppearance_Pressed;
  Draw([&] {
    Measure_Render(image_.get(), caption);
    Measure_Render(image_.get(), m);
    ActionKind_RenderProc(image_.get(), button);
  });
  // The crop of 200 by 160 holds all three boxes; the button, the lowest, ends at (150, 145). Both
  // pictures are brought to the same format so that their pixels compare directly.
  const QImage drawn = image_->offWorld.convertToFormat(QImage::Format_RGB32).copy(0, 0, 200, 160);
  // Saved before the comparison, so the drawn picture is there to look at even when the test
  // fails.
  if (const char* folder = std::getenv("DRAFTON_TEST_PICTURES")) drawn.save(QString(folder) + "/boxed_kinds.png");
  const QImage expected = QImage(QStringLiteral(DRAFTON_FIXTURES_DIR "/boxed_kinds.png"))
                              .convertToFormat(QImage::Format_RGB32);
  // A picture that cannot be loaded has size 0 by 0, so the test stops here instead of reading
  // pixels that do not exist.
  ASSERT_EQ(expected.size(), drawn.size());
  int far = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) {
      const QRgb a = drawn.pixel(x, y), b = expected.pixel(x, y);
      // The distance of two pixels is their largest difference in any one channel, so a shift in
      // red alone is not averaged away by equal greens and blues.
      const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
      far += d > 48;
    }
  // One pixel in 200 may be far off: 200 * 160 / 200 = 160 pixels.
  EXPECT_LE(far, drawn.width() * drawn.height() / 200);
}

// A tabulation of two parameters with one entry: its frame and rules in the pixels, and
// through the measuring double each cell's text centred in its column, the live row's
// halfway to the background.
TEST_F(TextRenderersTest, ATableDrawsItsFrameRulesAndCellTexts) {
  // Stands before the table is made, so that the cells are measured by the double and the widths
  // checked below agree with the texts it records.
  MFSMeasuringDouble fonts;
  const GObj a = TestParameter(64, 1.0), b = TestParameter(64, 2.0);
  uint16_t flags = 0;
  const GObj table = GObj_CreateFromRelation(UserTabulation_C, nullptr, TestThread({a, b}), kEmptyThread, 1, 0, &flags);
  ASSERT_NE(table, kNullMemRef);
  // An empty box that gives just the top left corner; the constraint pass that follows widens it
  // to fit the cells.
  GObj_Deref(table)->bounds = INT_Rect{40, 40, 40, 40};
  GObj_constrain(table, nullptr, 0);
  ASSERT_EQ(Table_AddNewRow(table), 1);
  GObj_Deref(table)->color = kGreen;
  // Read once the entry has been added, since the edges checked below are those of the table with
  // its title, entry and live rows.
  const INT_Rect r = GObj_Deref(table)->bounds;
  ASSERT_GT(r.right - r.left, 20);
  // Drops what was recorded while the table was built, so that the count of six covers this
  // drawing alone.
  fonts.Clear();
  Draw([&] { Table_RenderTextGObj(image_.get(), table, nullptr, 1.0f); });
  EXPECT_EQ(At(r.left, (r.top + r.bottom) / 2), Rgb(kGreen)) << "left edge of the frame";
  EXPECT_EQ(At(r.right - 1, (r.top + r.bottom) / 2), Rgb(kGreen)) << "right edge";
  EXPECT_EQ(At((r.left + r.right) / 2, r.bottom - 1), Rgb(kGreen)) << "bottom edge";
  // The rule after column 1 and after the title row are lighter than the frame.
  const int32_t ruleX = r.left + 2 + Table_GetCell(table, 0, 1)->metric;
  const QRgb rule = At(ruleX, r.bottom - 4);
  EXPECT_NE(rule, Rgb(kWhite));
  EXPECT_NE(rule, Rgb(kGreen));
  EXPECT_EQ(At(ruleX + 2, r.bottom - 4), Rgb(kWhite));
  // Two titles and two rows of two values.
  ASSERT_EQ(fonts.drawn.size(), 6u);
  const int32_t column1 = Table_GetCell(table, 0, 1)->metric;
  const MFSNode* title = MFS_Node(Table_GetCell(table, 1, 1)->notation);
  // The space left over in the column is halved, and the title's overhang counts as part of its
  // width. Leaving it out would put the text half an overhang too far right.
  EXPECT_EQ(fonts.drawn[0].x, r.left + 2 + (column1 - title->metrics.width - title->metrics.overhang) / 2);
  // Texts are recorded row by row, two to a row, so entries 0, 2 and 4 are the first cells of the
  // title, the entry and the live row, which must lie below one another.
  EXPECT_LT(fonts.drawn[0].y, fonts.drawn[2].y);
  EXPECT_LT(fonts.drawn[2].y, fonts.drawn[4].y);
}

// Real fonts: the live row's text is drawn halfway to the background once an entry stands
// above it, and at full strength while it is the only data row.
TEST_F(TextRenderersTest, TheLiveRowIsDimmedOnlyBelowAnEntry) {
  const GObj a = TestParameter(64, 1.0);
  uint16_t flags = 0;
  const GObj table = GObj_CreateFromRelation(UserTabulation_C, nullptr, TestThread({a}), kEmptyThread, 1, 0, &flags);
  ASSERT_NE(table, kNullMemRef);
  GObj_Deref(table)->bounds = INT_Rect{40, 40, 40, 40};
  GObj_constrain(table, nullptr, 0);
  // The darkest grey of the row's band, inside the frame.
  const auto darkest = [&](int32_t row) {
    const INT_Rect r = GObj_Deref(table)->bounds;
    int32_t y = r.top + 2;
    // Each row above adds its height and one pixel for the rule under it. Row 3 thus starts at top
    // + 2 + (height 1 + 1) + (height 2 + 1).
    for (int32_t k = 1; k < row; ++k) y += Table_GetCell(table, k, 0)->metric + 1;
    // Starts from white, so a row without any text gives 255 and fails the check that the live row
    // is still drawn.
    int least = 255;
    for (int32_t yy = y; yy < y + Table_GetCell(table, row, 0)->metric; ++yy)
      for (int32_t x = r.left + 2; x < r.right - 3; ++x) least = std::min(least, qGray(At(x, yy)));
    return least;
  };
  Draw([&] { Table_RenderTextGObj(image_.get(), table, nullptr, 1.0f); });
  // Row 2 is the live row here. Once the entry is added, the entry takes row 2 and the live row
  // moves to 3, so the same call below asks about a different row.
  EXPECT_LT(darkest(2), 60) << "the only data row is not dimmed";
  ASSERT_EQ(Table_AddNewRow(table), 1);
  Draw([&] { Table_RenderTextGObj(image_.get(), table, nullptr, 1.0f); });
  EXPECT_LT(darkest(2), 60) << "the entry";
  // Halfway between black and white is a grey of about 128. The bounds 90 and 200 leave room for
  // the softened edges of real glyphs, while full-strength text falls below 60.
  EXPECT_GT(darkest(3), 90) << "the live row";
  EXPECT_LT(darkest(3), 200) << "but still drawn";
}

}  // namespace
