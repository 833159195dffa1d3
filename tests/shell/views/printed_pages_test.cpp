// Printed pages as a person gets them from the running program: File > Print Preview and
// File > Print of a sketch wider than one sheet, at 100 percent and fitted to the page. The
// pages tile the sketch: each printed page shows the part of the view's own image that it
// covers, geometry and boxed objects alike, and a button's label shows whole at any scale.
// The clipboard picture of Edit > Copy draws each object in the rectangle its group names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMimeData>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QLineEdit>
#include <algorithm>
#include <vector>

#include "books/print_scale.h"
#include "gobjdefs/gobj.h"
#include "gobjdefs/kind_table.h"
#include "port/dialogs/dialog_template.h"
#include "port/system/port_seams.h"
#include "shell/app/fgx_app.h"
#include "shell/bars/fgx_toolbar.h"
#include "shell/documents/fgx_doc.h"
#include "shell/documents/fgx_preview.h"
#include "shell/views/fgx_view.h"
#include "shell/views/main_frame.h"
#include "sketch/sketch.h"
#include "support/core_fixture.h"
#include "support/main_window_driver.h"
#include "support/test_reports.h"

namespace {

constexpr uint32_t kArrowTool = 34008;
constexpr uint32_t kPointTool = 34011;
constexpr uint32_t kSegmentTool = 34013;
constexpr uint32_t kTextTool = 34020;

class PrintedPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_NO_FATAL_FAILURE(StartMainWindow(app, "instance-printed-pages", frame, MainWindowWait::Active));
    tools = qobject_cast<FGXToolBar*>(frame->Bar(Win_Bar::Toolbox));
    ASSERT_NE(tools, nullptr);
    ToPDF(app.GetPrinter());
    previousDialog = Port_SetPrintDialogHandler([this](QPrinter* printer) {
      ToPDF(printer);
      return 1;
    });
    RunFor(100);
  }
  void TearDown() override {
    RunFor(50);
    if (CFGXView* view = View(); view && view->Preview()) view->Preview()->close();
    for (const RecordedAssertion& report : TestReports_TakeAssertions())
      ADD_FAILURE() << "internal-error box: " << report.message;
    Port_SetPrintDialogHandler(previousDialog);
    QApplication::clipboard()->clear();
    app.ExitInstance();
    CFGXApp::SetInstanceName({});
    Test_ExpectNoLeakReport();
  }
  // Sheets of 400 x 300 device pixels at 96 dots per inch, the screen's, without margins of
  // the printer's own.
  void ToPDF(QPrinter* printer) {
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(dir.filePath("out.pdf"));
    printer->setResolution(96);
    printer->setPageSize(QPageSize(QSizeF(300, 225), QPageSize::Point));
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    printer->setFromTo(0, 0);
  }
  static CFGXView* View() {
    CFGXAppDoc* document = CFGXAppDoc::GetFrontDocument();
    return document ? document->GetCurrentView() : nullptr;
  }
  static Sketch* Front() { return CFGXAppDoc::GetFrontDocument() ? CFGXAppDoc::GetFrontDocument()->GetFrontSketch() : nullptr; }
  void Click(QPoint at) {
    QTest::mouseMove(FrontClient(), at);
    QTest::mouseClick(FrontClient(), Qt::LeftButton, Qt::NoModifier, at);
    RunFor(60);
  }
  // A triangle, a caption and a Hide/Show button pair, over more than one sheet across.
  void DrawLesson() {
    ClickTool(tools, kPointTool, 50);
    for (const QPoint& p : corners) Click(p);
    ClickTool(tools, kSegmentTool, 50);
    for (int i = 0; i < 3; ++i) DragIn(FrontClient(), corners[i], corners[(i + 1) % 3]);
    ClickTool(tools, kArrowTool, 50);
    Click(QPoint(20, 420));
    Click(corners[0]);
    Choose(frame, QStringLiteral("Edit"), QStringList{QStringLiteral("Action Buttons"), QStringLiteral("Hide/Show")}, 200);
    ClickTool(tools, kTextTool, 50);
    DoubleClick(FrontClient(), caption);
    RunFor(100);
    QTest::keyClicks(FrontClient(), QStringLiteral("Triangle ABC"));
    QTest::keyClick(FrontClient(), Qt::Key_Escape);
    RunFor(100);
    ClickTool(tools, kArrowTool, 50);
    Click(QPoint(20, 420));  // nothing selected
    RunFor(100);
  }
  // The sheets the open preview shows now, as its scene draws them: each one cut to its
  // paper, one pixel a device pixel.
  std::vector<QImage> ShownSheets() {
    std::vector<QImage> sheets;
    CFgxPreview* preview = View() ? View()->Preview() : nullptr;
    QGraphicsView* graphics = preview ? preview->Pages()->findChild<QGraphicsView*>() : nullptr;
    if (!graphics || !graphics->scene()) return sheets;
    std::vector<QGraphicsItem*> items;
    for (QGraphicsItem* item : graphics->scene()->items())
      if (!item->parentItem()) items.push_back(item);
    std::sort(items.begin(), items.end(), [](const QGraphicsItem* a, const QGraphicsItem* b) {
      return a->sceneBoundingRect().x() < b->sceneBoundingRect().x();
    });
    for (QGraphicsItem* item : items) {
      const QRectF r = item->sceneBoundingRect();
      QImage image(r.size().toSize(), QImage::Format_RGB32);
      image.fill(QColor(0x70, 0x70, 0x70));
      {
        QPainter painter(&image);
        graphics->scene()->render(&painter, QRectF(QPointF(0, 0), r.size()), r);
      }
      // The paper is the white part; around it the item draws its border and shadow.
      QRect paper;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          if ((image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) paper |= QRect(x, y, 1, 1);
      EXPECT_EQ(paper.size(), sheet) << "a sheet at its size";
      // Nothing of the sketch reaches past the paper.
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          if (!paper.adjusted(-1, -1, 1, 1).contains(x, y) && IsColoured(image.pixel(x, y))) {
            ADD_FAILURE() << "drawn beside its sheet at " << x << "," << y;
            y = image.height();
            break;
          }
      sheets.push_back(image.copy(paper));
    }
    return sheets;
  }
  // Every page of the preview, stepping through them with Next Page.
  std::vector<QImage> PreviewPages() {
    CFgxPreview* preview = View()->Preview();
    std::vector<QImage> pages(static_cast<size_t>(preview->PageCount()));
    for (int guard = 0; guard < 20; ++guard) {
      const std::vector<QImage> shown = ShownSheets();
      for (size_t i = 0; i < shown.size(); ++i)
        if (static_cast<size_t>(preview->CurrentPage()) + i <= pages.size())
          pages[static_cast<size_t>(preview->CurrentPage() - 1) + i] = shown[i];
      QWidget* next = preview->Bar()->controlById(kID_PreviewNext);
      if (!next->isEnabled()) break;
      QTest::mouseClick(next, Qt::LeftButton);
      RunFor(100);
    }
    return pages;
  }
  // Ink: what differs plainly from white paper.
  static bool IsInk(QRgb p) { return qRed(p) + qGreen(p) + qBlue(p) < 600; }
  // Coloured: the segments' blue, the points' red, a button's face: not a shade of grey.
  static bool IsColoured(QRgb p) {
    const int high = std::max({qRed(p), qGreen(p), qBlue(p)}), low = std::min({qRed(p), qGreen(p), qBlue(p)});
    return high - low > 60;
  }
  static bool InkNear(const QImage& image, int x, int y, int reach) {
    for (int dy = -reach; dy <= reach; ++dy)
      for (int dx = -reach; dx <= reach; ++dx) {
        const int u = x + dx, v = y + dy;
        if (u >= 0 && v >= 0 && u < image.width() && v < image.height() && IsInk(image.pixel(u, v))) return true;
      }
    return false;
  }
  // The share of the page's ink that the view shows within two pixels where the page's top
  // left shows the sketch point `corner`, and the share of the view's ink over the page that
  // the page shows; -1 when the page shows nothing of the view.
  static std::pair<double, double> Agreement(const QImage& page, const QImage& view, QPoint corner) {
    int pageInk = 0, pageMatched = 0, viewInk = 0, viewMatched = 0;
    for (int y = 3; y < page.height() - 3; ++y)
      for (int x = 3; x < page.width() - 3; ++x) {
        const int u = x + corner.x(), v = y + corner.y();
        const bool inView = u >= 3 && v >= 3 && u < view.width() - 3 && v < view.height() - 3;
        if (IsInk(page.pixel(x, y))) {
          ++pageInk;
          if (inView && InkNear(view, u, v, 2)) ++pageMatched;
        }
        if (inView && IsInk(view.pixel(u, v))) {
          ++viewInk;
          if (InkNear(page, x, y, 2)) ++viewMatched;
        }
      }
    return {pageInk ? double(pageMatched) / pageInk : 1.0, viewInk ? double(viewMatched) / viewInk : 1.0};
  }
  // The centre of the red pixels of the points inside the rectangle of the image.
  static QPointF RedCentre(const QImage& image, const QRect& within) {
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = std::max(0, within.top()); y <= std::min(image.height() - 1, within.bottom()); ++y)
      for (int x = std::max(0, within.left()); x <= std::min(image.width() - 1, within.right()); ++x) {
        const QRgb p = image.pixel(x, y);
        if (qRed(p) > 180 && qGreen(p) < 80 && qBlue(p) < 80) {
          sx += x;
          sy += y;
          ++n;
        }
      }
    return n ? QPointF(sx / n, sy / n) : QPointF(-1, -1);
  }
  // The rectangle of the button face's grey.
  static QRect FaceOf(const QImage& image) {
    QRect face;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) == 0xC0C0C0) face |= QRect(x, y, 1, 1);
    return face;
  }
  // The columns of the label's ink inside the face (its frame and bevels left out).
  static std::pair<int, int> LabelColumns(const QImage& image, const QRect& face) {
    int first = -1, last = -1;
    for (int x = face.left() + 3; x <= face.right() - 3; ++x)
      for (int y = face.top() + 3; y <= face.bottom() - 3; ++y)
        if (qRed(image.pixel(x, y)) < 110) {
          if (first < 0) first = x;
          last = x;
          break;
        }
    return {first, last};
  }
  // Graph > Plot New Function of the expression typed into the calculator; nothing selected
  // afterwards.
  void PlotNewFunction(const char* expression) {
    WhenCalculatorUp(QString::fromLatin1(expression));
    Choose(frame, QStringLiteral("Graph"), QStringLiteral("Plot New Function"), 300);
    ClickTool(tools, kArrowTool, 50);
    Click(QPoint(700, 20));
  }
  static GObj ObjectOfKind(int32_t kind) {
    for (GObj g = Front()->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
      if (GObj_Deref(g)->kind == kind) return g;
    return 0;
  }

  CFGXApp app;
  CMainFrame* frame = nullptr;
  FGXToolBar* tools = nullptr;
  QTemporaryDir dir{QDir::tempPath() + "/drafton-test-pages-XXXXXX"};
  Port_PrintDialogHandler previousDialog;
  const QPoint corners[3] = {QPoint(120, 80), QPoint(820, 140), QPoint(400, 330)};
  const QPoint caption{560, 300};
  const QSize sheet{400, 300};
};

// At 100 percent each page of the preview shows its tile of the sketch as the view shows
// it: the triangle, the caption and the button all at one offset from the view, the pages
// one sheet apart, row by row, and nothing drawn past a sheet's edge.
TEST_F(PrintedPagesTest, AtFullScaleThePreviewsPagesTileTheViewsImage) {
  DrawLesson();
  const QImage view = View()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(view.isNull());
  Choose(frame, QStringLiteral("File"), QStringLiteral("Print Preview"), 300);
  ASSERT_NE(View()->Preview(), nullptr);
  ASSERT_EQ(View()->Preview()->ScaleField()->text(), QStringLiteral("100"));
  const std::vector<QImage> pages = PreviewPages();
  ASSERT_GE(pages.size(), 4u) << "wider and taller than a sheet";

  // The first page places the triangle's first corner; every page lies a whole number of
  // sheets from it. The pages that show something tell how many go across.
  const QPointF a = RedCentre(pages[0], pages[0].rect());
  ASSERT_GE(a.x(), 0) << "the first corner is on the first page";
  const QPoint first = corners[0] - a.toPoint();
  const auto tile = [&](int column, int row) { return first + QPoint(column * sheet.width(), row * sheet.height()); };
  int across = 0;
  for (size_t k = 0; k < pages.size(); ++k) {
    ASSERT_EQ(pages[k].size(), sheet) << k + 1;
    int ink = 0;
    for (int y = 0; y < sheet.height(); ++y)
      for (int x = 0; x < sheet.width(); ++x) ink += IsInk(pages[k].pixel(x, y));
    if (ink < 50) continue;
    for (int column = 0; column < 5; ++column) {
      const auto [page, shown] = Agreement(pages[k], view, tile(column, 0));
      if (page > 0.97 && shown > 0.97) across = std::max(across, column + 1);
    }
  }
  ASSERT_GE(across, 2) << "the sketch is wider than a sheet";
  ASSERT_EQ(pages.size() % static_cast<size_t>(across), 0u);
  for (size_t k = 0; k < pages.size(); ++k) {
    const int column = static_cast<int>(k) % across, row = static_cast<int>(k) / across;
    const auto [page, shown] = Agreement(pages[k], view, tile(column, row));
    EXPECT_GT(page, 0.97) << "page " << k + 1 << ": its drawing is the view's";
    EXPECT_GT(shown, 0.97) << "page " << k + 1 << ": the view's drawing is on it";
  }
}

// File > Print lays the same pages out on paper: each corner and the button on the sheet
// and at the place the layout gives them, and afterwards the screen shows the caption at the
// size it had (the page measured it for itself).
TEST_F(PrintedPagesTest, PrintingPutsEveryObjectOnItsSheetAndGivesTheScreenItsSizesBack) {
  DrawLesson();
  const GObj text = ObjectOfKind(TextKind);
  ASSERT_NE(text, 0u);
  const INT_Rect captionBounds = GObj_Deref(text)->bounds;
  Choose(frame, QStringLiteral("File"), QString::fromUtf8("Print\u2026"), 300);
  QProcess rasterize;
  rasterize.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                               dir.filePath("out.pdf"), dir.filePath("sheet")});
  ASSERT_TRUE(rasterize.waitForFinished(30000));
  std::vector<QImage> sheets;
  for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("sheet-*.png")}, QDir::Files, QDir::Name))
    sheets.push_back(QImage(dir.filePath(name)).convertToFormat(QImage::Format_RGB32));
  ASSERT_EQ(sheets.size(), 6u) << "three across, two down";
  const QPointF a = RedCentre(sheets[0], sheets[0].rect());
  ASSERT_GE(a.x(), 0);
  const QPointF first = QPointF(corners[0]) - a;
  for (const QPoint& corner : corners) {
    const QPointF at = QPointF(corner) - first;
    const int column = static_cast<int>(at.x()) / sheet.width(), row = static_cast<int>(at.y()) / sheet.height();
    const QPointF on = at - QPointF(column * sheet.width(), row * sheet.height());
    const QImage& page = sheets[static_cast<size_t>(row * 3 + column)];
    const QPointF found = RedCentre(page, QRectF(on - QPointF(8, 8), QSizeF(16, 16)).toRect());
    EXPECT_NEAR(found.x(), on.x(), 1.5) << corner.x() << "," << corner.y();
    EXPECT_NEAR(found.y(), on.y(), 1.5) << corner.x() << "," << corner.y();
  }
  const INT_Rect b = GObj_Deref(ObjectOfKind(ActionKind))->bounds;
  const QRect face = FaceOf(sheets[0]);
  ASSERT_FALSE(face.isEmpty()) << "the button is on the first sheet";
  EXPECT_NEAR(face.left(), b.left - first.x() + 7, 2) << "where the layout puts it";
  EXPECT_NEAR(face.top(), b.top - first.y() + 2, 2);
  RunFor(200);
  EXPECT_EQ(GObj_Deref(text)->bounds.right - GObj_Deref(text)->bounds.left, captionBounds.right - captionBounds.left);
  EXPECT_EQ(GObj_Deref(text)->bounds.bottom - GObj_Deref(text)->bounds.top, captionBounds.bottom - captionBounds.top);
}

// Fitted to its sheet a small sketch prints larger than it shows: its corners keep their
// places relative to each other and to the button, and the button's label shows whole in
// its face, as wide as the scale makes it. On the screen the face is sized by its label:
// the label from 10 pixels right of the button's left edge, the face 3 pixels past it.
TEST_F(PrintedPagesTest, FittedToThePageAButtonsLabelShowsWhole) {
  ClickTool(tools, kPointTool, 50);
  const QPoint small[3] = {QPoint(60, 80), QPoint(240, 90), QPoint(150, 170)};
  for (const QPoint& p : small) Click(p);
  ClickTool(tools, kSegmentTool, 50);
  for (int i = 0; i < 3; ++i) DragIn(FrontClient(), small[i], small[(i + 1) % 3]);
  ClickTool(tools, kArrowTool, 50);
  Click(QPoint(20, 420));
  Click(small[0]);
  Choose(frame, QStringLiteral("Edit"), QStringList{QStringLiteral("Action Buttons"), QStringLiteral("Hide/Show")}, 200);
  Click(QPoint(20, 420));
  RunFor(100);
  const GObj button = ObjectOfKind(ActionKind);
  ASSERT_NE(button, 0u);
  const INT_Rect bounds = GObj_Deref(button)->bounds;
  const int labelWidth = GObj_Deref(button)->labelSize[0];
  ASSERT_GT(labelWidth, 20);
  EXPECT_EQ(bounds.right - bounds.left, labelWidth + 13) << "face insets 5 + 2 x 3 + 1, shadow 1";

  const QImage view = View()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRect screenFace = FaceOf(view);
  const auto [screenFirst, screenLast] = LabelColumns(view, screenFace);
  ASSERT_GE(screenFirst, 0);
  EXPECT_GE(screenFirst, bounds.left + 10);
  EXPECT_LE(screenLast, bounds.left + 10 + labelWidth) << "the label within its measure";
  EXPECT_LE(screenLast, screenFace.right() - 2) << "clear of the face's right bevel";

  Choose(frame, QStringLiteral("File"), QStringLiteral("Print Preview"), 300);
  CFgxPreview* preview = View()->Preview();
  ASSERT_NE(preview, nullptr);
  QTest::mouseClick(preview->Bar()->controlById(kID_PreviewFitToPage), Qt::LeftButton);
  RunFor(200);
  ASSERT_EQ(preview->PageCount(), 1);
  const double percent = preview->ScaleField()->text().toDouble();
  ASSERT_GT(percent, 120) << "fitted larger than the screen";
  const double s = percent / 100;
  const std::vector<QImage> pages = ShownSheets();
  ASSERT_EQ(pages.size(), 1u);
  const QImage& page = pages[0];

  // The corners, one sketch-to-page map for all three.
  QPointF found[3];
  for (int i = 0; i < 3; ++i) {
    const QPointF guess = QPointF(small[i] - small[0]) * s;
    const QPointF anchor = i == 0 ? QPointF() : found[0];
    const QRect around = i == 0 ? page.rect() : QRectF(anchor + guess - QPointF(12, 12), QSizeF(24, 24)).toRect();
    found[i] = RedCentre(page, i == 0 ? QRect(0, 0, page.width() / 3, page.height()) : around);
    ASSERT_GE(found[i].x(), 0) << "corner " << i;
  }
  const QPointF origin = found[0] - QPointF(small[0]) * s;
  for (int i = 1; i < 3; ++i) {
    EXPECT_NEAR(found[i].x(), origin.x() + small[i].x() * s, 1.5) << i;
    EXPECT_NEAR(found[i].y(), origin.y() + small[i].y() * s, 1.5) << i;
  }
  // The button where the same map puts it, its label whole.
  const QRect face = FaceOf(page);
  ASSERT_FALSE(face.isEmpty());
  EXPECT_NEAR(face.left(), origin.x() + screenFace.left() * s, 2 * s + 1);
  EXPECT_NEAR(face.top(), origin.y() + screenFace.top() * s, 2 * s + 1);
  const auto [printedFirst, printedLast] = LabelColumns(page, face);
  ASSERT_GE(printedFirst, 0);
  EXPECT_NEAR(printedLast - printedFirst, (screenLast - screenFirst) * s, 2 * s + 1) << "the whole label";
  EXPECT_LE(printedLast, face.right() - 2) << "clear of the face's right bevel";
}

// The axes of a coordinate system run to the ends of the drawing range, but a page holds
// the part the points placing them show: the preview and the printer lay out a sheet or two
// around the origin, not the thousands that would cover the range, and the origin and the
// axes through it are on them.
TEST_F(PrintedPagesTest, ACoordinateSystemPrintsOnTheSheetsAroundItsOrigin) {
  Choose(frame, QStringLiteral("Graph"), QStringLiteral("Define Coordinate System"), 300);
  ClickTool(tools, kArrowTool, 50);
  Click(QPoint(20, 420));
  RunFor(100);
  GObj origin = 0;
  for (GObj g = Front()->objectListHead; g && !origin; g = GObj_Deref(g)->nextInSketch)
    if (GObj_Deref(g)->kind == PointKind && !GObj_Deref(g)->hidden) origin = g;
  ASSERT_NE(origin, 0u);
  ASSERT_NE(ObjectOfKind(AxisKind), 0u);

  Choose(frame, QStringLiteral("File"), QStringLiteral("Print Preview"), 300);
  ASSERT_NE(View()->Preview(), nullptr);
  const int pages = View()->Preview()->PageCount();
  EXPECT_GE(pages, 1);
  EXPECT_LE(pages, 4) << "a sheet or two around the origin";
  View()->Preview()->close();
  RunFor(100);

  Choose(frame, QStringLiteral("File"), QString::fromUtf8("Print\u2026"), 300);
  QProcess rasterize;
  rasterize.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                               dir.filePath("out.pdf"), dir.filePath("sheet")});
  ASSERT_TRUE(rasterize.waitForFinished(30000));
  const QStringList names = QDir(dir.path()).entryList({QStringLiteral("sheet-*.png")}, QDir::Files, QDir::Name);
  ASSERT_EQ(names.size(), pages) << "the printer gets the pages the preview shows";
  int withOrigin = 0;
  for (const QString& name : names) {
    const QImage sheet = QImage(dir.filePath(name)).convertToFormat(QImage::Format_RGB32);
    // The origin is the leftmost of the two red points, the unit point to its right.
    const QPointF both = RedCentre(sheet, sheet.rect());
    if (both.x() < 0) continue;
    int left = sheet.width();
    for (int y = 0; y < sheet.height(); ++y)
      for (int x = 0; x < left; ++x)
        if (RedCentre(sheet, QRect(x, y, 1, 1)).x() >= 0) left = x;
    const QPointF red = RedCentre(sheet, QRect(left - 1, 0, 12, sheet.height()));
    ++withOrigin;
    // The axes cross at the origin: ink to its left and right, above and below it.
    const QPoint at = red.toPoint();
    for (const QPoint& step : {QPoint(-30, 0), QPoint(30, 0), QPoint(0, -30), QPoint(0, 30)})
      EXPECT_TRUE(InkNear(sheet, at.x() + step.x(), at.y() + step.y(), 1)) << "an axis through the origin at " << step.x() << "," << step.y();
  }
  EXPECT_GE(withOrigin, 1) << "the origin is on a sheet";
}

// A function plot that runs far past the window prints as the window shows it, on the sheets
// the window needs; Print Large Plots, unticked at first, lays out the whole plot, and the
// printer then gets those pages.
TEST_F(PrintedPagesTest, APlotLargerThanTheWindowPrintsAsTheWindowShowsItUnlessAsked) {
  PlotNewFunction("x*x");
  const GObj plot = ObjectOfKind(SamplerKind);
  ASSERT_NE(plot, 0u);
  const INT_Rect& window = Front()->header.windowFrame;
  ASSERT_GT(GObj_Deref(plot)->secondBounds.bottom - GObj_Deref(plot)->secondBounds.top,
            8 * (window.bottom - window.top)) << "the plot runs far past the window";
  const auto sheetsAcross = [&](int extent, int sheetExtent) { return (extent + 2 * 24 - 1) / sheetExtent + 1; };
  const int windowPages = sheetsAcross(window.right - window.left, sheet.width()) * sheetsAcross(window.bottom - window.top, sheet.height());

  Choose(frame, QStringLiteral("File"), QStringLiteral("Print Preview"), 300);
  CFgxPreview* preview = View()->Preview();
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->LargePlotsBox()->isEnabled());
  EXPECT_FALSE(preview->LargePlotsBox()->isChecked()) << "large plots are not printed unless asked";
  const int cut = preview->PageCount();
  EXPECT_LE(cut, windowPages) << "the sheets of the window, not of the whole plot";
  QCheckBox* box = preview->LargePlotsBox();
  QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
  RunFor(200);
  ASSERT_TRUE(box->isChecked());
  const int whole = preview->PageCount();
  EXPECT_GT(whole, 2 * cut) << "the whole plot";
  QTest::mouseClick(preview->Bar()->controlById(kID_PreviewPrint), Qt::LeftButton);
  RunFor(500);
  QProcess rasterize;
  rasterize.start(QStringLiteral("pdfinfo"), {dir.filePath("out.pdf")});
  ASSERT_TRUE(rasterize.waitForFinished(30000));
  const QRegularExpressionMatch pages =
      QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(rasterize.readAllStandardOutput()));
  ASSERT_TRUE(pages.hasMatch());
  EXPECT_EQ(pages.captured(1).toInt(), whole) << "the printer gets what the preview showed";
}

// File > Print into a file that cannot be written prints nothing and says so, naming the
// file; the program is then as it was, and the next print into a good file prints.
TEST_F(PrintedPagesTest, APrintThatCannotStartSaysSoAndTheNextOnePrints) {
  DrawLesson();
  const QString unwritable = dir.filePath("no-such-folder/out.pdf");
  Port_SetPrintDialogHandler([this, unwritable](QPrinter* printer) {
    ToPDF(printer);
    printer->setOutputFileName(unwritable);
    return 1;
  });
  TestReports_TakeMessageBoxes();
  Choose(frame, QStringLiteral("File"), QString::fromUtf8("Print\u2026"), 300);
  const std::vector<Port_MessageBoxRequest> boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u) << "the failed print says so";
  const QString said = QString::fromStdU16String(boxes[0].message);
  EXPECT_TRUE(said.contains(QStringLiteral("Nothing was printed"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("no-such-folder/out.pdf"))) << said.toStdString();
  EXPECT_FALSE(QFile::exists(unwritable));
  EXPECT_FALSE(Print_IsPrinting());

  Port_SetPrintDialogHandler([this](QPrinter* printer) {
    ToPDF(printer);
    return 1;
  });
  Choose(frame, QStringLiteral("File"), QString::fromUtf8("Print\u2026"), 300);
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());
  QFile printed(dir.filePath("out.pdf"));
  ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
  EXPECT_TRUE(printed.read(5).startsWith("%PDF"));
}

// Save As where no file can be made (the chosen folder has gone, as a removed stick's does) is
// the user's trouble: one message says so, nothing is written, and no internal-error box
// (TearDown) follows it.
TEST_F(PrintedPagesTest, ASaveWhereNoFileCanBeMadeSaysSoInOneMessage) {
  ClickTool(tools, kPointTool, 50);
  Click(QPoint(200, 200));
  const QString gone = dir.filePath("gone/picture.svg");
  Port_SetFileChooserHandler([gone](Port_FileChooserRequest& request) {
    for (size_t i = 0; i < request.types.size(); ++i)
      if (request.types[i].second.find(u"svg") != std::u16string::npos) request.selectedType = static_cast<int32_t>(i);
    request.chosen = {gone.toStdU16String()};
    return 1;
  });
  TestReports_TakeMessageBoxes();
  Choose(frame, QStringLiteral("File"), QStringLiteral("Save As"), 300);
  Port_SetFileChooserHandler(nullptr);
  EXPECT_EQ(TestReports_TakeMessageBoxes().size(), 1u) << "the failed save says so";
  EXPECT_FALSE(QFile::exists(gone));
  TestReports_TakeLoggedAssertions();
}

// Edit > Copy puts a picture of the selection on the clipboard: every object drawn at its
// own bounds, in the picture's coordinates, points as much as buttons and captions.
TEST_F(PrintedPagesTest, TheCopiedPictureDrawsEachObjectAtItsBounds) {
  DrawLesson();
  Click(corners[1]);
  QTest::mouseClick(FrontClient(), Qt::LeftButton, Qt::ShiftModifier, corners[2]);
  RunFor(100);
  QTest::mouseClick(FrontClient(), Qt::LeftButton, Qt::ShiftModifier, caption + QPoint(20, 8));
  RunFor(100);
  QApplication::clipboard()->clear();
  QTest::keyClick(FrontClient(), Qt::Key_C, Qt::ControlModifier);
  RunFor(100);
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  const QString svg = QString::fromUtf8(data->data(QStringLiteral("image/svg+xml")));
  ASSERT_FALSE(svg.isEmpty());
  const QRegularExpressionMatch box = QRegularExpression(QStringLiteral("viewBox=\"0 0 (\\d+) (\\d+)\"")).match(svg);
  ASSERT_TRUE(box.hasMatch());
  const QSize size(box.captured(1).toInt(), box.captured(2).toInt());
  const qsizetype headEnd = svg.indexOf(QStringLiteral("<g data-bounds"));
  ASSERT_GT(headEnd, 0);
  const QString head = svg.left(svg.indexOf(QLatin1Char('>'), svg.indexOf(QStringLiteral("<svg"))) + 1);
  QRegularExpression group(QStringLiteral("<g data-bounds=\"(-?\\d+) (-?\\d+) (-?\\d+) (-?\\d+)\">(.*?)\n</g>\n(?=<g data-bounds|</svg>)"),
                           QRegularExpression::DotMatchesEverythingOption);
  int groups = 0;
  for (auto it = group.globalMatch(svg); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    QSvgRenderer renderer((head + m.captured(5) + QStringLiteral("</svg>")).toUtf8());
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    QRect ink;
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x)
        if (IsInk(image.pixel(x, y))) ink |= QRect(x, y, 1, 1);
    const QRect bounds(QPoint(m.captured(1).toInt(), m.captured(2).toInt()), QPoint(m.captured(3).toInt(), m.captured(4).toInt()));
    SCOPED_TRACE(QStringLiteral("group at %1,%2").arg(bounds.left()).arg(bounds.top()).toStdString());
    ASSERT_FALSE(ink.isEmpty());
    if (bounds.width() == 1 && bounds.height() == 1) {
      // A point: its disc around the place its bounds give.
      EXPECT_NEAR(ink.center().x(), bounds.left(), 1);
      EXPECT_NEAR(ink.center().y(), bounds.top(), 1);
    } else {
      // Segments reach half their pen past their ends; the caption and the button lie inside.
      EXPECT_TRUE(bounds.adjusted(-2, -2, 2, 2).contains(ink)) << ink.left() << "," << ink.top() << " " << ink.right()
                                                                << "," << ink.bottom();
    }
    ++groups;
  }
  EXPECT_EQ(groups, 3) << "two corners and the caption";
}

// A function's definition shows its fraction bar on the screen; the picture Edit > Copy puts
// on the clipboard shows it too, as long as on the screen.
TEST_F(PrintedPagesTest, TheCopiedPictureShowsAFractionBarAsTheScreenDoes) {
  PlotNewFunction("x/4");
  const GObj function = ObjectOfKind(ExpressionKind);
  ASSERT_NE(function, 0u);
  const INT_Rect b = GObj_Deref(function)->bounds;
  const QRect definition(QPoint(b.left, b.top), QPoint(b.right - 1, b.bottom - 1));
  // The longest run of dark pixels in a row of the rectangle: the bar.
  const auto longestRun = [](const QImage& image, const QRect& within) {
    int longest = 0;
    for (int y = within.top(); y <= within.bottom(); ++y)
      for (int x = within.left(), run = 0; x <= within.right(); ++x) {
        run = qGray(image.pixel(x, y)) < 100 ? run + 1 : 0;
        longest = std::max(longest, run);
      }
    return longest;
  };
  const QImage view = View()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const int onScreen = longestRun(view, definition);
  ASSERT_GT(onScreen, 12) << "the bar on the screen";

  Click(QPoint(b.left + 4, (b.top + b.bottom) / 2));
  QApplication::clipboard()->clear();
  QTest::keyClick(FrontClient(), Qt::Key_C, Qt::ControlModifier);
  RunFor(100);
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  QSvgRenderer renderer(data->data(QStringLiteral("image/svg+xml")));
  ASSERT_TRUE(renderer.isValid());
  const QSize size = renderer.viewBox().size();
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(Qt::white);
  {
    QPainter painter(&picture);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
  }
  EXPECT_GE(longestRun(picture, picture.rect()), onScreen - 1) << "the bar in the copied picture";
}

}  // namespace
