// Printing the shown script. Each job measures every statement once, with the core's print
// scaling installed for the printer's resolution, then lays the pages out in order from the
// measured rows; only the pages asked for are drawn. The print scaling is the core's global
// state: it is always given back to the screen's when the job ends.
#include "shell/documents/script_print.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSize>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "books/page_setup.h"
#include "books/print_scale.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "port/text/font_table.h"
#include "port/system/port_state.h"
#include "scripts/script_view.h"
#include "shell/app/fgx_app.h"
#include "shell/documents/fpu_guard.h"
#include "shell/controls/mfs_button.h"

namespace {

constexpr int32_t kStatementSize = 14;  // the notation's point size before print scaling
constexpr int32_t kTitlePoints[2] = {12, 10};  // page 1, later pages
constexpr int32_t kCommentPoints = 10;
constexpr int32_t kTitleWeight = 700;

// Out-of-range values are pinned rather than wrapped, so 40000 becomes 32767 and -5 becomes 0;
// page sizes and pen positions both pass through here.
int16_t To16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, 0, 32767)); }
int32_t To32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The application's printer; one of its own without an application.
QPrinter* Printer() {
  if (theApp) return theApp->GetPrinter();
  static std::unique_ptr<QPrinter> own;
  if (!own) own = std::make_unique<QPrinter>();
  return own.get();
}

// The core's notation scaling for the printer while a job runs.
class ScriptPrintScale {
 public:
  // The setup is a member rather than a local, so the address handed over stays valid for as long
  // as the scaling is installed. The destructor passes null, which gives the screen's scaling back
  // on each way out of the job.
  ScriptPrintScale(int32_t resolution, const QSize& page) {
    PageSetup_InitDefaults(&setup_);
    setup_.resolution = resolution;
    setup_.pageWidth = To16(page.width());
    setup_.pageHeight = To16(page.height());
    setup_.scalePercent = 100;
    setup_.fitToPage = 0;
    Print_SetupScriptPrintScale(&setup_);
  }
  ~ScriptPrintScale() { Print_SetupScriptPrintScale(nullptr); }
  ScriptPrintScale(const ScriptPrintScale&) = delete;
  ScriptPrintScale& operator=(const ScriptPrintScale&) = delete;

 private:
  PageSetup setup_{};
};

// The fonts of a job, sized in the device's pixels.
struct ScriptPrintFonts {
  QFont title[2];
  QFont comment;
  int32_t notationFont = 0;  // the body face's font number
};

// Qt refuses a pixel size of zero or less, so a very low resolution still yields a font of one
// pixel.
QFont PixelFont(const QString& family, int32_t pixels) {
  QFont font(family);
  font.setPixelSize(std::max(1, pixels));
  return font;
}

ScriptPrintFonts MakeFonts(int32_t resolution) {
  // The body face: whatever the font mapper makes of a default roman font.
  QFont roman(QStringLiteral("serif"));
  roman.setStyleHint(QFont::Serif, QFont::PreferDefault);
  // QFontInfo names the family actually matched, not the generic name asked for; the comment and
  // the notation then share that face.
  const QString body = QFontInfo(roman).family();

  char16_t status[kFontFaceUnits] = {};
  FontTable_GetStatusFontName(status);
  const QString statusFace = QString::fromUtf16(status);

  ScriptPrintFonts fonts;
  for (int i = 0; i < 2; ++i) {
    fonts.title[i] = PixelFont(statusFace, ScriptPrint_Points(kTitlePoints[i], resolution));
    fonts.title[i].setStyleHint(QFont::SansSerif);
    fonts.title[i].setWeight(QFont::Weight(kTitleWeight));
  }
  fonts.comment = PixelFont(body, ScriptPrint_Points(kCommentPoints, resolution));
  // The name is cut to kFontFaceUnits - 1 units, the length of a table name with its terminator.
  // The index found plus one is the font number that MfsDCScope is given.
  const std::u16string face(body.utf16(), body.utf16() + std::min<qsizetype>(body.size(), kFontFaceUnits - 1));
  fonts.notationFont = FontTable_FindFontIndex(face.c_str()) + 1;
  return fonts;
}

// At 300 pixels per inch and a page 2550 wide, the box starts at x 300 and is 1950 wide. On a page
// narrower than two inches the width stops at 1.
QRect TextBox(int32_t resolution, int32_t pageWidth, int32_t top) {
  return QRect(resolution, top, std::max(1, pageWidth - 2 * resolution), resolution);
}

}  // namespace

// Adding 36 before the division rounds to the nearest pixel: 3 points at 300 pixels per inch are
// 12.5, and (900 + 36) / 72 gives 13. The product is 64-bit, so it cannot overflow.
int32_t ScriptPrint_Points(int32_t n, int32_t resolution) {
  return To32((static_cast<int64_t>(n) * resolution + 36) / 72);
}

// y runs down from the top margin in 64 bits and is narrowed only when stored. PrintPages calls
// this for each page in turn, passing the previous page's nextStatement as firstStatement.
ScriptPrintPage ScriptPrint_LayoutPage(const ScriptPrintGeometry& geometry, int32_t page, int32_t firstStatement,
                                       const std::vector<ScriptPrintRow>& rows) {
  const int32_t r = geometry.resolution;
  const auto points = [r](int32_t n) { return static_cast<int64_t>(ScriptPrint_Points(n, r)); };
  const int64_t bottom = static_cast<int64_t>(geometry.pageHeight) - r;
  // Where statements start on a page without the comment: one that does not fit there
  // never fits anywhere.
  const int64_t laterTop = r + (geometry.hasTitle ? geometry.titleHeight[1] : 0) + points(12);

  ScriptPrintPage out;
  int64_t y = r;
  if (geometry.hasTitle) {
    out.titleTop = To32(y);
    y += geometry.titleHeight[page == 1 ? 0 : 1];
  }
  if (page == 1 && geometry.hasComment) {
    y += points(10);
    out.commentTop = To32(y);
    y += geometry.commentHeight;
  }
  y += points(12);

  const int32_t count = static_cast<int32_t>(rows.size());
  int32_t s = std::max(firstStatement, 1);
  out.firstStatement = s;
  for (; s <= count; ++s) {
    const ScriptPrintRow& row = rows[s - 1];
    // Separators are passed without a check against the bottom margin, so those that follow the
    // last statement that fits are used up here and do not open the next page.
    if (row.separator) {
      y += points(6);
      continue;
    }
    const int64_t height = static_cast<int64_t>(row.ascent) + row.descent + points(3);
    // With 72 pixels per inch and a page 792 high, bottom is 720: a statement needing 123 pixels
    // at y 600 would end at 723 and moves to the next page.
    if (y + height > bottom) {
      // Size is judged from laterTop, not from y, so a statement pushed out only by a long comment
      // on page 1 moves on unclipped. An oversized one waits for a page with no placements yet;
      // stepping past it then keeps the job advancing.
      const bool oversized = laterTop + height > bottom;
      if (!oversized || !out.placements.empty()) break;
      out.placements.push_back({s, To32(y + row.ascent), true});
      ++s;
      break;
    }
    out.placements.push_back({s, To32(y + row.ascent), false});
    y += height;
  }
  out.nextStatement = s;
  return out;
}

ScriptPrint::ScriptPrint(int32_t statementCount, const QString& comment, const QString& title)
    : m_comment(comment), m_title(title) {
  // Rows beyond the shown script's would be a fatal query.
  const int32_t shown = ScriptView_GetShownScript() ? ScriptView_GetStatementCount() : 0;
  m_statementCount = std::clamp(statementCount, 0, shown);
}

// Either the installed handler or the dialog sets up the printer, and PrintTo then reads the page
// range back from it. Cancelling returns before the job is begun.
bool ScriptPrint::Print(QWidget* parent, int32_t statementCount, const QString& comment, const QString& title) {
  FPUControlWordGuard guard;
  ScriptPrint job(statementCount, comment, title);
  QPrinter* printer = Printer();
  bool ok = false;
  if (const Port_PrintDialogHandler& handler = Port_State().printDialog) {
    ok = handler(printer) != 0;
  } else {
    QPrintDialog dialog(printer, parent);
    ok = dialog.exec() == QDialog::Accepted;
  }
  return ok && job.PrintTo(printer, parent);
}

bool ScriptPrint::PrintTo(QPrinter* printer, QWidget* owner) {
  // Declared before the painter, the guard is destroyed after it, so ending the job is covered
  // too.
  FPUControlWordGuard guard;
  QPainter painter;
  if (!Win_BeginPrintJob(&painter, printer, owner)) {
    std::fputs("Error: ScriptPrint::PrintTo() could not start the printer.\n", stderr);
    return false;
  }
  const QSize page = printer->pageRect(QPrinter::DevicePixel).size().toSize();
  // Qt reports 0 for both ends when no range is set, which PrintPages takes as the whole script. A
  // range that starts past the last page draws nothing, and the result is false.
  const int32_t drawn = PrintPages(&painter, printer->resolution(), page, printer->fromPage(), printer->toPage(),
                                   [printer] { printer->newPage(); });
  painter.end();
  return drawn > 0;
}

int32_t ScriptPrint::PrintPages(QPainter* painter, int32_t resolution, const QSize& page, int32_t from, int32_t to,
                                const std::function<void()>& newPage) {
  FPUControlWordGuard guard;
  m_morePages = false;
  if (!painter || resolution <= 0) return 0;
  // The scaling is installed before anything is measured and held until the return, so that the
  // measured rows match what is drawn later.
  const ScriptPrintScale scale(resolution, page);
  const ScriptPrintFonts fonts = MakeFonts(resolution);
  QPaintDevice* device = painter->device();

  ScriptPrintGeometry geometry;
  geometry.resolution = resolution;
  geometry.pageWidth = page.width();
  geometry.pageHeight = page.height();
  geometry.hasTitle = !m_title.isEmpty();
  for (int i = 0; i < 2 && geometry.hasTitle; ++i)
    geometry.titleHeight[i] = QFontMetrics(fonts.title[i], device).height();
  geometry.hasComment = !m_comment.isEmpty();
  if (geometry.hasComment) {
    const QRect box = TextBox(resolution, page.width(), 0);
    // The box is one inch high, but the wrapped text's bounds may be taller. Its width is the one
    // used for drawing, so the lines break at the same places.
    geometry.commentHeight = QFontMetrics(fonts.comment, device).boundingRect(box, Qt::TextWordWrap, m_comment).height();
  }

  // Every statement's height, measured once for the whole job.
  std::vector<ScriptPrintRow> rows(static_cast<size_t>(m_statementCount));
  OSMfs context;
  {
    // This scope closes before the pages are drawn, since each drawn page opens its own once its
    // title and comment are done.
    MfsDCScope scope(&context, painter, fonts.notationFont, kStatementSize);
    for (int32_t s = 1; s <= m_statementCount; ++s) {
      ScriptPrintRow& row = rows[static_cast<size_t>(s - 1)];
      // A null tree marks a separator. Each tree is disposed of once its ascent and descent are
      // copied, so the drawing loop has to fetch it again.
      const MemRef tree = ScriptView_GetStatementDisplayMFS(s, nullptr, nullptr);
      if (!tree) {
        row.separator = true;
        continue;
      }
      MFS_EnsureMeasured(tree, &context);
      row.ascent = MFS_Node(tree)->metrics.ascent;
      row.descent = MFS_Node(tree)->metrics.descent;
      MFS_DisposeSubexpression(tree);
    }
  }

  from = std::max(from, 1);
  int32_t drawn = 0;
  int32_t first = 1;
  // Layout starts at page 1 even when from is higher, because where a page begins is known only
  // from the page before it. With no statements, page 1 is still laid out for the title and
  // comment.
  for (int32_t p = 1;; ++p) {
    const ScriptPrintPage laid = ScriptPrint_LayoutPage(geometry, p, first, rows);
    if (p >= from && (to <= 0 || p <= to)) {
      if (drawn > 0 && newPage) newPage();
      ++drawn;
      // The save and restore keep the text's pen and font from carrying over into the notation's
      // scope.
      painter->save();
      painter->setPen(Qt::black);
      if (laid.titleTop >= 0) {
        const QFont& font = fonts.title[p == 1 ? 0 : 1];
        painter->setFont(font);
        painter->drawText(TextBox(resolution, page.width(), laid.titleTop), Qt::TextSingleLine | Qt::TextDontClip,
                          m_title);
      }
      if (laid.commentTop >= 0) {
        painter->setFont(fonts.comment);
        QRect box = TextBox(resolution, page.width(), laid.commentTop);
        box.setHeight(std::max(1, geometry.commentHeight));
        painter->drawText(box, Qt::TextWordWrap, m_comment);
      }
      painter->restore();
      MfsDCScope scope(&context, painter, fonts.notationFont, kStatementSize);
      for (const ScriptPrintPlacement& placed : laid.placements) {
        const MemRef tree = ScriptView_GetStatementDisplayMFS(placed.statement, nullptr, nullptr);
        if (!tree) continue;
        // The pen starts at the left margin on the statement's baseline, not at its top.
        context.penX = To16(resolution);
        context.penY = To16(placed.baseline);
        painter->save();
        if (placed.clipped) painter->setClipRect(QRect(0, 0, page.width(), std::max(0, page.height() - resolution)));
        MFS_Render(tree, &context, nullptr);
        painter->restore();
        MFS_DisposeSubexpression(tree);
      }
    }
    // Every page after the first places or passes at least one statement; stop should a
    // page ever fail to, rather than print blank pages without end.
    const bool stuck = p > 1 && laid.nextStatement <= first;
    first = laid.nextStatement;
    // This stays true when the range ends early: printing pages 1 to 2 of a script that fills 5
    // leaves statements over.
    m_morePages = first <= m_statementCount;
    if (!m_morePages || stuck || (to > 0 && p >= to)) break;
  }
  return drawn;
}
