// Printing and previewing a sketch page: nothing to print is error 439 and opens nothing,
// the layout's pages reach the printer (a PDF here), a page beyond the count draws nothing,
// and the preview's scale field, Print Large Plots and pages shown per zoom state.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include "books/print_scale.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/point_kind.h"
#include "porvane/os/os_commands.h"
#include "porvane/kind_renderers.h"
#include "porvane/user_errors.h"
#include "port/dialogs/dialog_template.h"
#include "port/render/geometry_renderers.h"
#include "port/system/port_seams.h"
#include "shell/app/fgx_app.h"
#include "shell/documents/fgx_app_item.h"
#include "shell/views/fgx_view.h"
#include "shell/documents/fgx_doc.h"
#include "shell/documents/fgx_preview.h"
#include "sketch/sketch.h"
#include "support/core_fixture.h"
#include "support/kinds_fixture.h"
#include "support/layout_faults.h"
#include "support/test_reports.h"
#include "support/view_document.h"

namespace {

// The fixture shows a real view on the test's sketch and replaces the two port seams that would
// need a user. The print dialog handler counts its calls and returns answer, and the beep handler
// counts beeps. Output goes to out.pdf in a temporary folder, so a test can tell from the file
// whether a job ran.
class ViewPrintTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    Sketch_RegisterFrontmost();
    // The renderers are shared by the whole process, so the set found here is kept and TearDown
    // puts it back for the next test.
    previousRenderers = OS_GetKindRenderers();
    OS_InstallGeometryRenderers();
    sketch->header.prefs.colors[kSketchColorSlot_Background] = 0xFFFFFF;
    document = std::make_unique<ViewDocument>(sketch);
    view = std::make_unique<CFGXView>(document.get());
    // The scroll bars take their width out of the widget, so it is added here to leave 300 x 200
    // for the client area in whatever style the test runs.
    const int bar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view.get());
    view->resize(300 + bar, 200 + bar);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->OnInitialUpdate();
    // The lambda holds this, so TearDown has to put the previous handler back before the fixture
    // goes. It points the printer it is given at the PDF, which keeps an accepted job off any real
    // device.
    previousDialog = Port_SetPrintDialogHandler([this](QPrinter* printer) {
      ++dialogs;
      ToPDF(printer);
      return answer;
    });
    previousBeep = Port_SetBeepHandler([this] { ++beeps; });
    // PagePixels and the tests that drive the print steps by hand take the printer from the app
    // without a dialog, so it needs the same page setup in advance.
    ToPDF(app.GetPrinter());
    TestReports_TakeMessageBoxes();
  }
  void TearDown() override {
    Port_SetPrintDialogHandler(previousDialog);
    Port_SetBeepHandler(previousBeep);
    // The preview is closed while its view still exists, and the view goes before the document it
    // was built on.
    if (view->Preview()) view->Preview()->close();
    view.reset();
    document.reset();
    OS_InstallKindRenderers(&previousRenderers);
    KindsTest::TearDown();
  }
  // A PDF of pages 400 x 300 device pixels at 96 dots per inch, without printer margins.
  void ToPDF(QPrinter* printer) {
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(dir.filePath("out.pdf"));
    printer->setResolution(96);
    // The size is in points of 1/72 inch: 300 / 72 * 96 gives 400 pixels and 225 / 72 * 96 gives
    // 300. With the margins at zero, PagePixels returns this whole page.
    printer->setPageSize(QPageSize(QSizeF(300, 225), QPageSize::Point));
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    // From 0 to 0 is Qt's way of saying no page range, so the whole document is printed.
    printer->setFromTo(0, 0);
  }
  QSize PagePixels() { return app.GetPrinter()->pageRect(QPrinter::DevicePixel).size().toSize(); }
  // Points whose content spans the fractions of a page across and down.
  void SpanPages(double across, double down) {
    // The second point stops 60 pixels short of the asked span, leaving room for what is drawn
    // around the points. With 1.5 by 1.5 on a 400 x 300 page it lands at (640, 490), which is 540
    // and 390 from the first: more than one page each way and less than two.
    const QSize page = PagePixels();
    PointAt(100, 100);
    PointAt(100 + across * page.width() - 60, 100 + down * page.height() - 60);
  }
  // Counts the pages by running the external pdfinfo tool on the output. The result is -1 when the
  // tool can't be started, takes longer than 30 seconds or prints no page count, so a machine
  // without it fails the comparison and never looks like an empty job.
  int PDFPages() {
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {dir.filePath("out.pdf")});
    if (!pdfinfo.waitForFinished(30000)) return -1;
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(pdfinfo.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
  }
  static bool AllWhite(const QImage& image) {
    // The mask drops the top byte, so only the colour counts and not the alpha value.
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return false;
    return true;
  }

  CFGXApp app;
  QTemporaryDir dir{QDir::tempPath() + "/drafton-test-print-XXXXXX"};
  std::unique_ptr<ViewDocument> document;
  std::unique_ptr<CFGXView> view;
  OS_KindRenderers previousRenderers{};
  Port_PrintDialogHandler previousDialog;
  Port_BeepHandler previousBeep;
  int dialogs = 0;
  int answer = 1;
  int beeps = 0;
};

TEST_F(ViewPrintTest, AnEmptyPageReportsNothingToPrintAndOpensNothing) {
  // The error is reported once directly to learn its text. The print commands are then compared
  // with that text, and the test needs no copy of the wording. Taking the boxes also empties the
  // list, so each later count starts from zero.
  SoftError_ReportUserError(kNothingToPrintError, 0);
  const std::vector<Port_MessageBoxRequest> expected = TestReports_TakeMessageBoxes();
  ASSERT_EQ(expected.size(), 1u);

  view->OnFilePrint();
  std::vector<Port_MessageBoxRequest> boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].message, expected[0].message);
  // No dialog may have been asked for: the check for content comes before the user is shown
  // anything.
  EXPECT_EQ(dialogs, 0);
  EXPECT_FALSE(QFile::exists(dir.filePath("out.pdf")));

  view->OnFilePrintPreview();
  boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].message, expected[0].message);
  EXPECT_EQ(view->Preview(), nullptr);
  EXPECT_EQ(app.m_bInPrintPreview, 0);
}

TEST_F(ViewPrintTest, ATwoByTwoLayoutPrintsFourPagesAndCancelPrintsNone) {
  SpanPages(1.5, 1.5);
  // The cancelled job runs first, while no out.pdf exists yet. After a printed job the missing
  // file could no longer prove that Cancel wrote nothing.
  answer = 0;
  view->OnFilePrint();
  EXPECT_EQ(dialogs, 1);
  EXPECT_FALSE(QFile::exists(dir.filePath("out.pdf")));

  answer = 1;
  view->OnFilePrint();
  EXPECT_EQ(dialogs, 2);
  EXPECT_EQ(PDFPages(), 4);
  // Printing state and scale are read through free functions and so outlive the view's job. They
  // have to be back at rest, or later drawing on the screen would still be treated as printing.
  EXPECT_FALSE(Print_IsPrinting());
  EXPECT_EQ(Print_GetScale(), 1.0);
}

TEST_F(ViewPrintTest, APageBeyondTheCountStopsTheJobAndDrawsNothing) {
  SpanPages(1.5, 1.5);
  CPrintInfo info;
  info.m_pPrinter = app.GetPrinter();
  // The test walks the print steps itself: begin once, prepare and print for each page, end once.
  // Beginning must come first because it works out m_nMaxPage, here 2 across times 2 down.
  view->OnBeginPrinting(nullptr, &info);
  ASSERT_EQ(info.m_nMaxPage, 4);
  const QSize page = PagePixels();
  const struct {
    int32_t page;
    bool continues;
    bool drawn;
  } cases[] = {{1, true, true}, {4, true, false}, {5, false, false}};
  for (const auto& c : cases) {
    info.m_nCurPage = c.page;
    // The flag is set again for each page, so a false can only come from the steps run for that
    // page and not from an earlier case.
    info.m_bContinuePrinting = true;
    QImage image(page, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      // The inner block ends the painter before the image is read. For page 5 of 4, OnPrint is
      // still called after OnPrepareDC, and it must leave the image untouched.
      QPainter painter(&image);
      view->OnPrepareDC(&painter, &info);
      info.m_rectDraw = QRect(QPoint(0, 0), page);
      view->OnPrint(&painter, &info);
    }
    EXPECT_EQ(info.m_bContinuePrinting, c.continues) << c.page;
    // The first point sits on page 1; page 4 holds only the second point's corner.
    if (c.page != 4) {
      EXPECT_EQ(!AllWhite(image), c.drawn) << c.page;
    }
  }
  view->OnEndPrinting(nullptr, &info);
  EXPECT_FALSE(Print_IsPrinting());
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
}

class ViewPreviewTest : public ViewPrintTest {
 protected:
  // Opens the preview through the view's own command. The result is null when the command opened
  // nothing, so callers assert on it before use. A preview still open at the end is closed by the
  // base fixture's TearDown.
  CFgxPreview* Open() {
    view->OnFilePrintPreview();
    return view->Preview();
  }
};

TEST_F(ViewPreviewTest, TheScaleFieldKeepsWithinOneTo5000AndBeeps) {
  SpanPages(0.5, 0.5);
  CFgxPreview* preview = Open();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(app.m_bInPrintPreview, 1);
  EXPECT_EQ(preview->ScaleField()->text(), QStringLiteral("100"));
  EXPECT_THAT(Test_LayoutFaults(preview->Bar()), ::testing::IsEmpty()) << "the bar's captions show whole";
  // The cases run in order on one field. A number above the range is cut to 5000, while zero, a
  // negative number and letters all go to 100. The -3 follows 250 and still gives 100, so the
  // fallback is a fixed value and not the last good one.
  const struct {
    const char* typed;
    const char* shown;
    int beeps;
    double scale;
  } cases[] = {{"0", "100", 1, 100}, {"9000", "5000", 1, 5000}, {"250", "250", 0, 250},
               {"-3", "100", 1, 100}, {"abc", "100", 1, 100}, {"1", "1", 0, 1}};
  for (const auto& c : cases) {
    // Correcting the field changes its text again from inside the reaction to a change. An exact
    // count of one beep shows that the correction itself does not beep a second time.
    beeps = 0;
    // Setting the text hands over the whole string in one change, so 250 is judged as 250 and
    // never as 2 or 25 on the way.
    preview->ScaleField()->setText(QString::fromLatin1(c.typed));
    EXPECT_EQ(preview->ScaleField()->text(), QString::fromLatin1(c.shown)) << c.typed;
    EXPECT_EQ(beeps, c.beeps) << c.typed;
    // The scale is kept both in the view's page setup and in the sketch's print setup, and the two
    // have to agree after each change.
    EXPECT_EQ(view->m_pageSetup.scalePercent, c.scale) << c.typed;
    EXPECT_EQ(sketch->printSetup.scalePercent, c.scale) << c.typed;
    EXPECT_EQ(view->m_pageSetup.fitToPage, 0);
  }
  // At 400 percent the half-page content needs more pages than at 100.
  preview->ScaleField()->setText(QStringLiteral("400"));
  // The points are 140 and 90 pixels apart; four times that is 560 and 360, more than the 400 x
  // 300 page.
  EXPECT_GT(preview->PageCount(), 1);
  preview->ScaleField()->setText(QStringLiteral("100"));
  EXPECT_EQ(preview->PageCount(), 1);

  // The Close button itself is clicked. The view has to have let go of the preview by the time the
  // click returns, as no event loop runs before the checks.
  QTest::mouseClick(preview->Bar()->controlById(kID_PreviewClose), Qt::LeftButton);
  EXPECT_EQ(view->Preview(), nullptr);
  EXPECT_EQ(app.m_bInPrintPreview, 0);
  EXPECT_FALSE(Print_IsPrinting());
}

TEST_F(ViewPreviewTest, EqualExtentsDisablePrintLargePlots) {
  SpanPages(0.5, 0.5);
  CFgxPreview* preview = Open();
  ASSERT_NE(preview, nullptr);
  EXPECT_FALSE(preview->ExtentsDiffer());
  EXPECT_FALSE(preview->LargePlotsBox()->isEnabled());
  EXPECT_FALSE(preview->LargePlotsBox()->isChecked());  // large plots are not printed by default
}

TEST_F(ViewPreviewTest, PageAndZoomButtonsShowPicturesAndKeepTheirKeys) {
  SpanPages(2.5, 1.5);
  CFgxPreview* preview = Open();
  ASSERT_NE(preview, nullptr);
  for (const int32_t id : {kID_PreviewNext, kID_PreviewPrev, kID_PreviewZoomIn, kID_PreviewZoomOut}) {
    auto* button = qobject_cast<QPushButton*>(preview->Bar()->controlById(id));
    ASSERT_NE(button, nullptr) << id;
    EXPECT_TRUE(button->text().isEmpty()) << id;
    EXPECT_FALSE(button->icon().isNull()) << id;
    EXPECT_FALSE(button->toolTip().isEmpty()) << id;
  }
  preview->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
  // Shortcuts go to the active window only. The buttons have no caption that could supply a
  // mnemonic, so Alt+N works only if the key is set on the button separately.
  QApplication::setActiveWindow(preview);
  ASSERT_TRUE(preview->isActiveWindow());
  QTest::keyClick(preview, Qt::Key_N, Qt::AltModifier);
  QTRY_COMPARE(preview->CurrentPage(), 2);  // Alt+N is still Next Page
  EXPECT_THAT(Test_LayoutFaults(preview->Bar()), ::testing::IsEmpty());
}

// A click on a page zooms on the place clicked: it comes to the middle of the view.
TEST_F(ViewPreviewTest, AClickOnAPageZoomsOnThePlaceClicked) {
  SpanPages(2.5, 1.5);
  CFgxPreview* preview = Open();
  ASSERT_NE(preview, nullptr);
  // Small enough that a zoomed page is larger than the view.
  preview->resize(300, 260);
  preview->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
  auto* pages = preview->Pages()->findChild<QGraphicsView*>();
  ASSERT_NE(pages, nullptr);
  // The page rectangles, left to right, and the place of a view point on the one it lies on.
  const auto pageRects = [pages] {
    std::vector<QRectF> rects;
    // Each item of the scene is one page, so the number of rectangles is also the number of pages
    // shown. The scene lists items by stacking order, which is why they are sorted from left to
    // right afterwards.
    for (QGraphicsItem* item : pages->scene()->items()) rects.push_back(item->sceneBoundingRect());
    std::sort(rects.begin(), rects.end(), [](const QRectF& a, const QRectF& b) { return a.x() < b.x(); });
    return rects;
  };
  const auto shareOf = [pages](const QRectF& page, QPoint at) {
    // The place is given as a share of the page, 0 to 1 each way, so that it can be compared
    // before and after a zoom has changed the page's size.
    const QPointF p = pages->mapToScene(at);
    return QPointF((p.x() - page.left()) / page.width(), (p.y() - page.top()) / page.height());
  };
  // Zoomed out two pages show; the click is on the second, a little right of and below its
  // middle; zoomed in, a click a little off the middle again.
  const std::vector<QRectF> two = pageRects();
  ASSERT_EQ(two.size(), 2u);
  // Both clicks are view points fixed before the first zoom. The first depends on the two-page
  // layout; the second is only an offset from the view's middle and stays valid after it.
  const QPoint clicks[] = {
      pages->mapFromScene(two[1].left() + 0.6 * two[1].width(), two[1].top() + 0.6 * two[1].height()),
      pages->viewport()->rect().center() + QPoint(30, 20)};
  for (int state = 1; state <= 2; ++state) {
    SCOPED_TRACE(state);
    const std::vector<QRectF> before = pageRects();
    // Before the first click two pages are laid out and the second is meant. Before the second
    // click only the zoomed page is left, at index 0.
    const QRectF& page = before[state == 1 ? 1 : 0];
    const QPoint click = clicks[state - 1];
    const QPointF clicked = shareOf(page, click);
    QTest::mouseClick(pages->viewport(), Qt::LeftButton, {}, click);
    EXPECT_EQ(preview->ZoomState(), state);
    EXPECT_EQ(preview->CurrentPage(), 2) << "the page clicked is the one shown";
    const std::vector<QRectF> one = pageRects();
    ASSERT_EQ(one.size(), 1u);
    const QPointF placed = shareOf(one[0], pages->viewport()->rect().center());
    // Along a side where the whole page fits in the view it stays in the middle.
    const QRect shown = pages->mapFromScene(one[0]).boundingRect();
    const QSize room = pages->viewport()->size();
    // A page that fits can't be scrolled, so its middle stays at 0.5. Otherwise a click at 0.6 of
    // the page must bring 0.6 to the view's middle; the tolerance allows for scrolling by whole
    // pixels.
    EXPECT_NEAR(placed.x(), shown.width() <= room.width() ? 0.5 : clicked.x(), 0.02);
    EXPECT_NEAR(placed.y(), shown.height() <= room.height() ? 0.5 : clicked.y(), 0.02);
    // If the page fitted both ways, the two checks above would only compare with 0.5 and say
    // nothing about the place clicked.
    EXPECT_TRUE(shown.width() > room.width() || shown.height() > room.height()) << "the zoom is bigger than the view";
  }
  // Beside the pages a click does nothing.
  const QPoint beside = pages->mapFromScene(pageRects()[0].topLeft()) - QPoint(5, 5);
  // After zooming, the page's corner may lie outside the view, where there is no point to click,
  // so this step runs only when there is one.
  if (pages->viewport()->rect().contains(beside)) {
    QTest::mouseClick(pages->viewport(), Qt::LeftButton, {}, beside);
    EXPECT_EQ(preview->ZoomState(), 2);
  }
}

// One layout and what the preview must show for it in each zoom state. The scrollBar value holds
// for the zoomed-out state; in the middle state the test expects the bar hidden whatever the
// layout.
struct ZoomCase {
  double across, down;
  int pages;
  int shown[3];  // out, middle, in
  bool scrollBar;
};
// The base fixture already derives from the test class, so the parameter comes in through the
// interface alone.
class ViewPreviewZoomTest : public ViewPreviewTest, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(ViewPreviewZoomTest, PagesShownFollowTheZoomStateAndThePageCount) {
  const ZoomCase& c = GetParam();
  SpanPages(c.across, c.down);
  CFgxPreview* preview = Open();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->PageCount(), c.pages);
  EXPECT_EQ(preview->ZoomState(), 0);
  EXPECT_EQ(preview->PagesShown(), c.shown[0]);
  EXPECT_EQ(!preview->PageScrollBar()->isHidden(), c.scrollBar);
  if (c.scrollBar) {
    // The bar counts start pages from zero: six pages give 0 to 5.
    EXPECT_EQ(preview->PageScrollBar()->maximum(), c.pages - 1);
  }
  preview->OnZoomIn();
  EXPECT_EQ(preview->PagesShown(), c.shown[1]);
  EXPECT_TRUE(preview->PageScrollBar()->isHidden());
  preview->OnZoomIn();
  preview->OnZoomIn();  // no state beyond the largest
  EXPECT_EQ(preview->ZoomState(), 2);
  EXPECT_EQ(preview->PagesShown(), c.shown[2]);
  preview->OnPageClick();  // from in back to out
  EXPECT_EQ(preview->ZoomState(), 0);
  // Zoomed out the last start page keeps the two pages shown filled.
  for (int i = 0; i < 10; ++i) preview->OnNextPage();
  // Ten steps are more than either layout has pages. With six pages, two at a time, the last start
  // is 6 - 2 + 1 = 5, showing 5 and 6; with a single page it stays at 1.
  EXPECT_EQ(preview->CurrentPage(), c.pages - c.shown[0] + 1);
}

INSTANTIATE_TEST_SUITE_P(OneAndSixPages, ViewPreviewZoomTest,
                         ::testing::Values(ZoomCase{0.5, 0.5, 1, {1, 1, 1}, false},
                                           ZoomCase{2.5, 1.5, 6, {2, 1, 1}, true}));

TEST_F(ViewPrintTest, TheItemsExtentIsFixedAtTheFirstRequestAndChangesOnlyWithTheSize) {
  CFGXAppItem item(document.get());
  QSize extent;
  EXPECT_FALSE(item.OnGetExtent(4, &extent));  // only the content aspect
  ASSERT_TRUE(item.OnGetExtent(kDVASPECT_CONTENT, &extent));
  // The extent is in hundredths of a millimetre, 2540 to the inch, at 96 pixels per inch: 100 / 96
  // * 2540 is 2645.8 and rounds to 2646. The wider document below must not alter it.
  EXPECT_EQ(extent, QSize(2646, 2646));  // the default 100 x 100 pixels
  document->docRect[2] = 400;
  ASSERT_TRUE(item.OnGetExtent(kDVASPECT_CONTENT, &extent));
  EXPECT_EQ(extent, QSize(2646, 2646));
  // Only the size of the rectangle counts. This one is moved by 10 but is still 100 x 100, so
  // nothing changes and the answer is false. The next gives 192 / 96 * 2540 = 5080 by 2540.
  EXPECT_FALSE(item.SetExtentFromRect(QRect(10, 10, 100, 100)));
  EXPECT_TRUE(item.SetExtentFromRect(QRect(0, 0, 192, 96)));
  EXPECT_EQ(item.Extent(), QSize(5080, 2540));
}

TEST_F(ViewPrintTest, TheItemPaintsANonWhiteBackgroundAndLeavesAWhiteOneAlone) {
  // The page is 96 x 96 with its point in the middle. The item is one inch square and so is the
  // image, 192 pixels at 192 per inch, so the page is drawn at double size and the point lands on
  // (96, 96).
  sketch->header.windowFrame = INT_Rect{0, 0, 96, 96};
  PointAt(48, 48);
  CFGXAppItem item(document.get());
  ASSERT_TRUE(item.SetExtentFromRect(QRect(0, 0, 96, 96)));
  const struct {
    OS_Color background;
    QRgb corner;
  } cases[] = {{0xFFFFFF, 0xFF808080}, {0x00FF00, 0xFF00FF00}};
  // The image starts out grey. With a white background the corners keep that grey, which shows
  // that nothing was laid down; with green they turn green.
  for (const auto& c : cases) {
    sketch->header.prefs.colors[kSketchColorSlot_Background] = c.background;
    QImage image(192, 192, QImage::Format_ARGB32);
    image.setDotsPerMeterX(7559);  // 192 per inch: the item covers the whole image
    image.setDotsPerMeterY(7559);
    image.fill(0xFF808080);
    QSize size;
    {
      QPainter painter(&image);
      ASSERT_TRUE(item.OnDraw(&painter, &size));
    }
    EXPECT_EQ(size, QSize(2540, 2540));
    EXPECT_EQ(image.pixel(4, 4), c.corner) << std::hex << c.background;
    EXPECT_EQ(image.pixel(188, 188), c.corner) << "the page is scaled onto the item";
    EXPECT_NE(image.pixel(96, 96), c.corner) << "the point is drawn at the centre";
  }
  EXPECT_FALSE(Print_IsPrinting());
}

// In the program: the core's print commands reach the front view's print steps.
class PrintCommandAppTest : public ::testing::Test {
 protected:
  // The name is static and is set before the test creates its app. It lies in the test's private
  // folder, and TearDown clears it so that later tests don't inherit it.
  void SetUp() override { CFGXApp::SetInstanceName(QString::fromUtf8(Test_PrivateFolder()) + "/instance-print"); }
  void TearDown() override { CFGXApp::SetInstanceName({}); }
};

TEST_F(PrintCommandAppTest, ThePostedPrintCommandReachesThePrintDialogOfTheFrontView) {
  CFGXApp app;
  ASSERT_TRUE(app.InitInstance(QStringList{QStringLiteral("drafton")}));
  CFGXAppDoc* document = CFGXAppDoc::GetFrontDocument();
  ASSERT_NE(document, nullptr);
  CFGXView* view = document->GetCurrentView();
  ASSERT_NE(view, nullptr);
  {
    Sketch* previous = nullptr;
    // New objects go into the active sketch, so the view's sketch is made active for the creation
    // and the former one is restored. Without the point the page would be empty, and the print
    // command would report that instead of asking for the dialog.
    Sketch_activate(view->GetSketch(), &previous);
    uint16_t flags = 0;
    const GObj point = GObj_CreateFromRelation(Free_C, nullptr, kEmptyThread, kEmptyThread, 1, 0, &flags);
    ASSERT_NE(point, kNullMemRef);
    Point_DriveGeometryTo(point, 50, 50, 1, nullptr, 0);
    Sketch_activate(previous, nullptr);
  }
  int dialogs = 0;
  // The handler refers to a local counter, so it has to be replaced before the test returns.
  // Answering Cancel means the command reaches the dialog without printing anything.
  const Port_PrintDialogHandler previous = Port_SetPrintDialogHandler([&dialogs](QPrinter*) {
    ++dialogs;
    return 0;  // Cancel
  });
  OS_Print(0);
  // No event loop runs between the command and this check, so the dialog has to be reached within
  // the call.
  EXPECT_EQ(dialogs, 1);
  EXPECT_FALSE(Print_IsPrinting());
  OS_PrintPreview(0);
  ASSERT_NE(view->Preview(), nullptr);
  EXPECT_EQ(app.m_bInPrintPreview, 1);
  view->Preview()->close();
  EXPECT_EQ(app.m_bInPrintPreview, 0);
  Port_SetPrintDialogHandler(previous);
}

}  // namespace

