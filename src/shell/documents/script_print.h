// ScriptPrint: prints the script that the script view shows — its title, its comment and
// every statement as notation — on as many pages as it takes. The script view hands over the
// statement count, the comment and the title in one call; the print dialog (through the
// print-dialog seam) and the printing loop follow.
//
// The layout is a pure function of the resolution, the page size and the statements'
// measured heights (ScriptPrint_LayoutPage), so it is tested without a printer. All lengths
// are device pixels; a point is resolution / 72 pixels and every margin is one inch.
// Pages are laid out in order, each continuing from the statement where the previous one
// stopped; pages before the first one printed are laid out but not drawn.
//
// A statement taller than the printable height would never fit: it goes on a page of its
// own, clipped at the bottom margin, so that every page consumes at least one statement and
// the job always ends.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QPainter;
class QPrinter;
class QSize;
class QWidget;

// A statement as the layout sees it: a separator (no notation) or notation of the ascent and
// descent in device pixels.
struct ScriptPrintRow {
  bool separator = false;
  int32_t ascent = 0;
  int32_t descent = 0;
};

// What a page is laid out on. The title's heights are those of its line at 12 points (page
// 1) and 10 points (later pages); the comment's is its word-wrapped height at 10 points.
struct ScriptPrintGeometry {
  int32_t resolution = 72;  // pixels per inch
  int32_t pageWidth = 0;
  int32_t pageHeight = 0;
  bool hasTitle = false;
  int32_t titleHeight[2] = {0, 0};
  bool hasComment = false;
  int32_t commentHeight = 0;
};

// One statement placed on a page: its index (from 1) and its baseline. A clipped statement
// is taller than the printable height and has the page to itself.
struct ScriptPrintPlacement {
  int32_t statement = 0;
  int32_t baseline = 0;
  bool clipped = false;
};

struct ScriptPrintPage {
  int32_t titleTop = -1;  // -1: no title on the page
  int32_t commentTop = -1;  // -1: no comment (only page 1 has one)
  int32_t firstStatement = 1;
  int32_t nextStatement = 1;  // where the next page starts; past the last: no more pages
  std::vector<ScriptPrintPlacement> placements;
};

// n points in pixels at the resolution.
int32_t ScriptPrint_Points(int32_t n, int32_t resolution);
// Lays out the page (from 1) that starts at the statement (from 1); rows[i] is statement
// i + 1. Separators take 6 points; a statement takes its ascent and descent and 3 points.
ScriptPrintPage ScriptPrint_LayoutPage(const ScriptPrintGeometry& geometry, int32_t page, int32_t firstStatement,
                                       const std::vector<ScriptPrintRow>& rows);

class ScriptPrint {
 public:
  // Clamped to the statements of the shown script (none when no script is shown).
  ScriptPrint(int32_t statementCount, const QString& comment, const QString& title);

  // The print dialog on the application's printer, then every page asked for. Whether pages
  // were printed (false when the dialog was cancelled or the printer would not start).
  static bool Print(QWidget* parent, int32_t statementCount, const QString& comment, const QString& title);

  // Prints the printer's page range (all pages when it has none) without a dialog; a printer
  // that cannot start is reported over the owner.
  bool PrintTo(QPrinter* printer, QWidget* owner = nullptr);
  // Lays out the pages from 1 on the painter's device (the resolution, the page size) and
  // draws pages from..to (to 0: through the last); newPage runs before each drawn page but
  // the first. Leaves the screen's scaling as it was. The number of pages drawn.
  int32_t PrintPages(QPainter* painter, int32_t resolution, const QSize& page, int32_t from, int32_t to,
                     const std::function<void()>& newPage);

  int32_t StatementCount() const { return m_statementCount; }
  // Statements remain after the last page laid out (the printing loop's continue flag).
  bool MorePages() const { return m_morePages; }

 private:
  int32_t m_statementCount = 0;
  QString m_comment;
  QString m_title;
  bool m_morePages = false;
};
