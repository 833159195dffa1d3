// The print state and page arithmetic: the scale and margin of a page setup, fit to page,
// the scale of tool listings, the block of pages and its centring, printing one page of it
// and ending the output.
#include <gtest/gtest.h>

#include <vector>

#include "books/prefs.h"
#include "books/print_scale.h"
#include "port/render/drawing_window.h"
#include "support/kinds_fixture.h"
#include "support/render_recorder.h"
#include "support/test_reports.h"

namespace {

// Scale, origin and output kind are kept outside the sketch and last from one call to the next, so
// the teardown has to reset them along with the preferences.
class PrintScaleTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    saved_ = gPrefs;
    // With 100 units to the inch, the expected numbers below can be worked out by hand.
    gPrefs.screenResolution = 100;
  }
  void TearDown() override {
    // Ends an output that a test left open. This comes before the preferences are restored and the
    // base class takes the sketch away.
    if (Sketch_Print_ExportIsInitialized()) Print_EndPrinting(sketch);
    gPrefs = saved_;
    // Null arguments put the scale back to that of the screen.
    Print_SetupScale(nullptr, nullptr);
    KindsTest::TearDown();
  }
  // A setup of the page size and resolution, as the platform fills it.
  static PageSetup Setup(int16_t width, int16_t height, int32_t resolution) {
    // The defaults are filled in first, then overridden, so fields that a test does not name still
    // have defined values.
    PageSetup setup;
    PageSetup_InitDefaults(&setup);
    setup.pageWidth = width;
    setup.pageHeight = height;
    setup.resolution = resolution;
    setup.pageNumber = 1;
    return setup;
  }
  void Content(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    sketch->contentBounds = INT_Rect{left, top, right, bottom};
  }
  Prefs saved_;
};

TEST_F(PrintScaleTest, DefaultsOfANewPageSetup) {
  EXPECT_DOUBLE_EQ(sketch->printSetup.scalePercent, 100.0);
  EXPECT_EQ(sketch->printSetup.fitToPage, 0);
  EXPECT_EQ(sketch->printSetup.noMargin, 0);
  EXPECT_EQ(sketch->printSetup.furtherOption, 1);
}

TEST_F(PrintScaleTest, ScaleAndMarginFollowThePrinterResolution) {
  Content(0, 0, 300, 200);
  PageSetup setup = Setup(4800, 6000, 600);
  Print_BeginPrinting(sketch, kPrintOutput_Printer, &setup);
  EXPECT_EQ(Print_IsPrinting(), 1);
  EXPECT_EQ(Print_GetOutputKind(), kPrintOutput_Printer);
  // 600 device pixels per inch over 100 sketch units per inch.
  EXPECT_DOUBLE_EQ(Print_GetScale(), 6.0);
  EXPECT_EQ(setup.sketchMargin, 25);  // a quarter inch: 150 device pixels
  // The page is measured in sketch units: 4800 / 6 = 800 across and 6000 / 6 = 1000 down.
  EXPECT_EQ(setup.sketchPageWidth, 800);
  EXPECT_EQ(setup.sketchPageHeight, 1000);

  setup.noMargin = 1;
  setup.scalePercent = 50;
  // The percentage multiplies the resolution ratio: 6 * 0.5 = 3, so the same paper now holds 4800
  // / 3 = 1600 units across.
  Print_SetupScale(sketch, &setup);
  EXPECT_DOUBLE_EQ(Print_GetScale(), 3.0);
  EXPECT_EQ(setup.sketchMargin, 0);
  EXPECT_EQ(setup.sketchPageWidth, 1600);
}

TEST_F(PrintScaleTest, FitToPageScalesTheContentOntoOnePage) {
  Content(0, 0, 300, 150);
  PageSetup setup = Setup(4800, 3000, 600);
  setup.fitToPage = 1;
  Print_BeginPrinting(sketch, kPrintOutput_Printer, &setup);
  // The margins take 150 pixels on each side. That leaves 4500 / 300 = 15 pixels per unit across
  // and 2700 / 150 = 18 down; the smaller one fits both ways, and 15 is 250 percent of the normal
  // 6.
  EXPECT_DOUBLE_EQ(setup.scalePercent, 250.0);
  EXPECT_DOUBLE_EQ(Print_GetScale(), 15.0);
  // The margin stays 150 device pixels, which at 15 per unit is 10 units. The page of 320 units
  // less both margins is exactly the content width of 300.
  EXPECT_EQ(setup.sketchMargin, 10);
  EXPECT_EQ(setup.sketchPageWidth, 320);
  EXPECT_EQ(setup.sketchPageHeight, 200);
  EXPECT_EQ(Print_GetPageCount(sketch, &setup), 1);
}

TEST_F(PrintScaleTest, ContentOrPagesWithoutExtentDivideByNothing) {
  struct Case {
    INT_Rect content;
    int16_t pageWidth;
    int32_t pages;
  };
  // Content without width, content without any size, and a page without width. The scale must stay
  // positive in each case, and a page without width gives a count of 0 pages.
  for (const Case& c : {Case{{10, 10, 10, 80}, 4800, 1}, Case{{10, 10, 10, 10}, 4800, 1}, Case{{0, 0, 300, 150}, 0, 0}}) {
    sketch->contentBounds = c.content;
    PageSetup setup = Setup(c.pageWidth, 3000, 600);
    setup.fitToPage = 1;
    setup.noMargin = 1;
    Print_BeginPrinting(sketch, kPrintOutput_Printer, &setup);
    EXPECT_GT(Print_GetScale(), 0.0);
    EXPECT_EQ(Print_GetPageCount(sketch, &setup), c.pages) << c.pageWidth;
    Print_EndPrinting(sketch);
  }
}

TEST_F(PrintScaleTest, AToolListingScalesByTheWholeQuotientOfTheResolutions) {
  gPrefs.screenResolution = 96;
  PageSetup setup = Setup(4800, 6000, 600);
  Print_SetupScriptPrintScale(&setup);
  // 600 / 96 is 6.25, of which the whole part 6 is used, so the page is 4800 / 6 = 800 units wide.
  EXPECT_DOUBLE_EQ(Print_GetScale(), 6.0);
  EXPECT_EQ(Print_IsPrinting(), 1);
  EXPECT_EQ(setup.sketchPageWidth, 800);
  Print_SetupScriptPrintScale(nullptr);
  EXPECT_DOUBLE_EQ(Print_GetScale(), 1.0);
  EXPECT_EQ(Print_IsPrinting(), 0);
}

TEST_F(PrintScaleTest, ContentOfOneAndAHalfPagesPrintsTwoPagesAcrossCentred) {
  const GObj left = PointAt(50, 50), right = PointAt(550, 50);
  Content(0, 0, 600, 100);
  PageSetup setup = Setup(400, 300, 100);  // one device pixel per sketch unit
  setup.noMargin = 1;
  Print_BeginPrinting(sketch, kPrintOutput_Printer, &setup);
  EXPECT_EQ(Print_GetPageCount(sketch, &setup), 2);
  // Two pages are 800 units wide and the content 600, which leaves 200 to share between the sides.
  // Down the page, 300 - 100 also leaves 200, so both offsets are 100.
  EXPECT_EQ(setup.centringOffset[0], 100);  // a quarter page on each side
  EXPECT_EQ(setup.centringOffset[1], 100);

  OS_DrawingWindow window;
  RenderRecorder recorder;
  struct Page {
    int32_t number;
    GObj shown;
    double x;  // where the point lands on its page
  };
  // The left point lands at 50 + 100 = 150 on page 1. The right one is at 550 + 100 = 650 in the
  // block, and less the 400 of the first page that is 250 on page 2.
  for (const Page& page : {Page{1, left, 150}, Page{2, right, 250}}) {
    setup.pageNumber = page.number;
    Sketch_Print(sketch, &window, &setup);
    EXPECT_EQ(Print_IsPrinting(), 0) << "only set while a page is drawn";
    const std::vector<RenderedCall> calls = recorder.Take();
    // One call for each page shows that the point belonging to the other page is left out.
    ASSERT_EQ(calls.size(), 1u) << page.number;
    EXPECT_EQ(calls[0].gobj, page.shown);
    EXPECT_DOUBLE_EQ(calls[0].geometry[0], page.x);
    EXPECT_DOUBLE_EQ(calls[0].geometry[1], 150);
  }
  const int32_t origin = Print_GetPageOrigin();
  // Both coordinates share one number, horizontal in the low 16 bits and vertical in the high. The
  // cast brings the sign back: page 2 starts at 100 - 400 = -300.
  EXPECT_EQ(static_cast<int16_t>(origin & 0xFFFF), -300);
  EXPECT_EQ(static_cast<int16_t>(origin >> 16), 100);

  // A page past the block draws nothing and leaves one warning.
  setup.pageNumber = 3;
  Sketch_Print(sketch, &window, &setup);
  EXPECT_TRUE(recorder.Take().empty());
  const auto warnings = TestReports_TakeAssertions();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].message.find("doesn't exist"), std::string::npos);
}

TEST_F(PrintScaleTest, EndingTheOutputRestoresTheScreen) {
  PointAt(10, 10);
  Content(0, 0, 100, 100);
  PageSetup setup = Setup(4800, 6000, 600);
  Print_BeginPrinting(sketch, kPrintOutput_Picture, &setup);
  // A nonzero origin, so that its return to 0 at the end can be seen.
  Print_SetPageOrigin(0x00100020);
  EXPECT_EQ(Sketch_Print_ExportIsInitialized(), 1);
  Print_EndPrinting(sketch);
  EXPECT_EQ(Print_IsPrinting(), 0);
  EXPECT_EQ(Print_GetOutputKind(), 0);
  EXPECT_DOUBLE_EQ(Print_GetScale(), 1.0);
  EXPECT_EQ(Print_GetPageOrigin(), 0);
  EXPECT_EQ(Sketch_Print_ExportIsInitialized(), 0);
}

TEST_F(PrintScaleTest, ComparingPrintedBoundsLeavesTheStoredOnes) {
  PointAt(10, 10);
  PointAt(30, 30);
  // Bounds that do not match the two points, so that a computed result stored in the sketch by
  // mistake would be noticed.
  Content(1, 2, 3, 4);
  INT_Rect plain, large;
  EXPECT_EQ(Print_CompareSketchBounds(sketch, &plain, &large), 1);
  EXPECT_LE(plain.left, 10);
  EXPECT_GE(plain.right, 30);
  EXPECT_EQ(sketch->contentBounds.left, 1);
  EXPECT_EQ(sketch->contentBounds.bottom, 4);
  EXPECT_EQ(Print_ComputeSketchBounds(0), 1);
  EXPECT_EQ(Print_IsPrinting(), 0);
}

}  // namespace
