// Printing a script: where the title, the comment and the statements go on each page, the
// page breaks, separators, an oversized statement, pages printed out of sequence, the print
// dialog's answer, and a job rendered to PDF.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "books/print_scale.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "port/system/port_seams.h"
#include "port/front_end/script_view_window.h"
#include "scripts/script_view.h"
#include "shell/documents/script_print.h"
#include "support/script_fixture.h"
#include "support/test_reports.h"

namespace {

// At 72 pixels per inch a point is a pixel.
constexpr int32_t kR = 72;

ScriptPrintRow Statement(int32_t ascent, int32_t descent) { return {false, ascent, descent}; }
ScriptPrintRow Separator() { return {true, 0, 0}; }

ScriptPrintGeometry Letter() {
  ScriptPrintGeometry g;
  g.resolution = kR;
  g.pageWidth = 612;
  g.pageHeight = 792;
  return g;
}

std::vector<int32_t> Baselines(const ScriptPrintPage& page) {
  std::vector<int32_t> out;
  for (const ScriptPrintPlacement& p : page.placements) out.push_back(p.baseline);
  return out;
}

TEST(ScriptPrintLayout, TitleCommentAndStatementsStackFromTheTopMargin) {
  ScriptPrintGeometry titled = Letter();
  titled.hasTitle = true;
  titled.titleHeight[0] = 20;
  titled.titleHeight[1] = 16;
  ScriptPrintGeometry commented = titled;
  commented.hasComment = true;
  commented.commentHeight = 40;
  const std::vector<ScriptPrintRow> rows = {Statement(10, 5), Separator(), Statement(10, 5)};
  const struct {
    const char* name;
    ScriptPrintGeometry geometry;
    int32_t page;
    int32_t titleTop, commentTop;
    std::vector<int32_t> baselines;
  } cases[] = {
      // R + 12 pt, then the ascent; a statement takes ascent + descent + 3 pt, a separator 6 pt.
      {"bare", Letter(), 1, -1, -1, {72 + 12 + 10, 72 + 12 + 18 + 6 + 10}},
      {"titled", titled, 1, 72, -1, {72 + 20 + 12 + 10, 72 + 20 + 12 + 18 + 6 + 10}},
      {"commented", commented, 1, 72, 72 + 20 + 10, {72 + 20 + 10 + 40 + 12 + 10, 72 + 20 + 10 + 40 + 12 + 18 + 6 + 10}},
      // Later pages: the title at its 10-point height and no comment.
      {"later page", commented, 2, 72, -1, {72 + 16 + 12 + 10, 72 + 16 + 12 + 18 + 6 + 10}},
  };
  for (const auto& c : cases) {
    const ScriptPrintPage page = ScriptPrint_LayoutPage(c.geometry, c.page, 1, rows);
    EXPECT_EQ(page.titleTop, c.titleTop) << c.name;
    EXPECT_EQ(page.commentTop, c.commentTop) << c.name;
    EXPECT_EQ(Baselines(page), c.baselines) << c.name;
    EXPECT_EQ(page.nextStatement, 4) << c.name;
  }
}

TEST(ScriptPrintLayout, PointsFollowTheResolution) {
  ScriptPrintGeometry g = Letter();
  g.resolution = 600;
  g.pageWidth = 5100;
  g.pageHeight = 6600;
  const ScriptPrintPage page = ScriptPrint_LayoutPage(g, 1, 1, {Separator(), Statement(100, 20)});
  EXPECT_EQ(Baselines(page), std::vector<int32_t>{600 + 100 + 50 + 100});
}

TEST(ScriptPrintLayout, AStatementThatDoesNotFitStartsTheNextPageAndTheLastPageEnds) {
  // 18 pixels a statement from 84 down to the bottom margin at 720: 35 fit.
  const std::vector<ScriptPrintRow> rows(40, Statement(10, 5));
  const ScriptPrintPage first = ScriptPrint_LayoutPage(Letter(), 1, 1, rows);
  ASSERT_EQ(first.placements.size(), 35u);
  EXPECT_EQ(first.placements.back().baseline, 84 + 34 * 18 + 10);
  EXPECT_EQ(first.nextStatement, 36);
  const ScriptPrintPage second = ScriptPrint_LayoutPage(Letter(), 2, first.nextStatement, rows);
  EXPECT_EQ(second.placements.front().statement, 36);
  EXPECT_EQ(second.placements.front().baseline, 84 + 10);
  EXPECT_EQ(second.nextStatement, 41);  // past the last: no more pages

  // A comment that fills page 1 sends the first statement to page 2 whole.
  ScriptPrintGeometry commented = Letter();
  commented.hasComment = true;
  commented.commentHeight = 700;
  const ScriptPrintPage crowded = ScriptPrint_LayoutPage(commented, 1, 1, rows);
  EXPECT_TRUE(crowded.placements.empty());
  EXPECT_EQ(crowded.nextStatement, 1);
}

TEST(ScriptPrintLayout, AnOversizedStatementHasAClippedPageOfItsOwn) {
  const std::vector<ScriptPrintRow> rows = {Statement(10, 5), Statement(900, 100), Statement(10, 5)};
  std::vector<ScriptPrintPage> pages;
  for (int32_t page = 1, next = 1; next <= 3 && page < 10; ++page) {
    pages.push_back(ScriptPrint_LayoutPage(Letter(), page, next, rows));
    next = pages.back().nextStatement;
  }
  ASSERT_EQ(pages.size(), 3u);
  ASSERT_EQ(pages[1].placements.size(), 1u);
  EXPECT_EQ(pages[1].placements[0].statement, 2);
  EXPECT_TRUE(pages[1].placements[0].clipped);
  EXPECT_FALSE(pages[0].placements[0].clipped);
  EXPECT_EQ(pages[2].placements[0].statement, 3);
}

class ScriptPrintTest : public PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    Port_ResetScriptView();
    tool = std::make_unique<ScriptBuilder>(u"Three");
    const GObj a = tool->Given(Point_Genus, u"A");
    const GObj b = tool->Given(Point_Genus, u"B");
    const GObj s = tool->Production(Segment_C, {a, b});
    tool->Production(Midpoint_C, {s});
    tool->Production(Circle_C, {a, b});
    ScriptView_ShowScript(tool->Finish(), book);
    // Eight rows: two headers, two givens, a separator, three steps.
    ASSERT_EQ(ScriptView_GetStatementCount(), 8);
    previousDialog = Port_SetPrintDialogHandler([this](QPrinter* printer) {
      ++dialogs;
      ToPDF(printer, 612, 792);
      return answer;
    });
  }
  void TearDown() override {
    Port_SetPrintDialogHandler(previousDialog);
    ScriptView_ShowScript(nullptr, nullptr);
    tool.reset();
    PlaybackTest::TearDown();
  }
  // Pages of the size in points at 72 dots per inch, without printer margins.
  void ToPDF(QPrinter* printer, double width, double height) {
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(dir.filePath("script.pdf"));
    printer->setResolution(kR);
    printer->setPageSize(QPageSize(QSizeF(width, height), QPageSize::Point));
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    printer->setFromTo(0, 0);
  }
  int PDFPages() {
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {dir.filePath("script.pdf")});
    if (!pdfinfo.waitForFinished(30000)) return -1;
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                           .match(QString::fromUtf8(pdfinfo.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
  }
  // Each page drawn into an image of its own, from..to one page at a time or all in a run.
  std::vector<QImage> Render(ScriptPrint& job, const QSize& size, int32_t from, int32_t to) {
    std::vector<QImage> images;
    images.emplace_back(size, QImage::Format_RGB32);
    images.back().fill(Qt::white);
    auto painter = std::make_unique<QPainter>(&images.back());
    job.PrintPages(painter.get(), kR, size, from, to, [&] {
      painter->end();
      images.emplace_back(size, QImage::Format_RGB32);
      images.back().fill(Qt::white);
      painter->begin(&images.back());
    });
    painter->end();
    return images;
  }
  static bool Inked(const QImage& image, int top, int bottom) {
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
      for (int x = 0; x < image.width(); ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return true;
    return false;
  }

  std::unique_ptr<ScriptBuilder> tool;
  QTemporaryDir dir{QDir::tempPath() + "/drafton-test-script-print-XXXXXX"};
  Port_PrintDialogHandler previousDialog;
  int dialogs = 0;
  int answer = 1;
};

TEST_F(ScriptPrintTest, APrintRendersToPDFAndCancelPrintsNothing) {
  answer = 0;
  EXPECT_FALSE(ScriptPrint::Print(nullptr, 8, QStringLiteral("Two points"), QStringLiteral("Three Script")));
  EXPECT_EQ(dialogs, 1);
  EXPECT_FALSE(QFile::exists(dir.filePath("script.pdf")));

  answer = 1;
  EXPECT_TRUE(ScriptPrint::Print(nullptr, 8, QStringLiteral("Two points"), QStringLiteral("Three Script")));
  EXPECT_EQ(dialogs, 2);
  EXPECT_EQ(PDFPages(), 1);
  // The screen's scaling is back.
  EXPECT_FALSE(Print_IsPrinting());
  EXPECT_EQ(Print_GetScale(), 1.0);
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
}

TEST_F(ScriptPrintTest, OversizedStatementsEachTakeAPageAndTheJobEnds) {
  // A page 150 points high leaves no room below the top margin and 12 points: every
  // statement is oversized, and the separator shares the fifth statement's page.
  ScriptPrint job(8, QString(), QString());
  QPrinter printer;
  ToPDF(&printer, 300, 150);
  EXPECT_TRUE(job.PrintTo(&printer));
  EXPECT_FALSE(job.MorePages());
  EXPECT_EQ(PDFPages(), 7);
  EXPECT_FALSE(Print_IsPrinting());
}

TEST_F(ScriptPrintTest, APageOutOfSequenceMatchesThePageOfAWholeRun) {
  // A page that holds a few statements: the script runs over several pages.
  const QSize size(300, 72 * 2 + 60);
  ScriptPrint job(8, QStringLiteral("A comment long enough to wrap onto a second line of the page"),
                  QStringLiteral("Three Script"));
  const std::vector<QImage> whole = Render(job, size, 1, 0);
  ASSERT_GE(whole.size(), 3u);
  EXPECT_FALSE(job.MorePages());
  for (int32_t page = 1; page <= static_cast<int32_t>(whole.size()); ++page) {
    const std::vector<QImage> alone = Render(job, size, page, page);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_TRUE(alone[0] == whole[static_cast<size_t>(page - 1)]) << page;
  }
  // Margins stay blank; the title opens every page.
  for (const QImage& page : whole) {
    EXPECT_FALSE(Inked(page, 0, kR - 2));
    EXPECT_TRUE(Inked(page, kR, kR + 10));
  }
}

TEST_F(ScriptPrintTest, ACountBeyondTheShownScriptOrNoScriptIsClamped) {
  EXPECT_EQ(ScriptPrint(50, QString(), QString()).StatementCount(), 8);
  EXPECT_EQ(ScriptPrint(-1, QString(), QString()).StatementCount(), 0);
  ScriptView_ShowScript(nullptr, nullptr);
  ScriptPrint none(8, QString(), QStringLiteral("Script View"));
  EXPECT_EQ(none.StatementCount(), 0);
  const std::vector<QImage> pages = Render(none, QSize(300, 300), 1, 0);
  EXPECT_EQ(pages.size(), 1u);
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
}

}  // namespace
