// Printing a sketch page. The view fills its page setup from the printer and the sketch, and
// the core lays the content out over pages (a pure function of the resolution, the page size
// and the sketch) and renders each one. Every page is drawn through a copy of the view's
// drawing window bound to the printer's painter, so the view's own window and image are left
// as they were. Printer drivers and print dialogs may change the floating-point state: each
// step runs under a guard that restores it.
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "books/print_scale.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/user_errors.h"
#include "port/system/port_state.h"
#include "shell/app/fgx_app.h"
#include "shell/views/fgx_view.h"
#include "shell/documents/fgx_preview.h"
#include "shell/documents/fpu_guard.h"
#include "shell/views/main_frame.h"
#include "sketch/sketch.h"

namespace {

constexpr int32_t kPreviewBarTemplate = 237;
constexpr int32_t kPreviewPagesSideBySide = 2;

// The application's printer; a printer of its own when there is no application (tests).
QPrinter* Printer() {
  if (theApp) return theApp->GetPrinter();
  static std::unique_ptr<QPrinter> own;
  if (!own) own = std::make_unique<QPrinter>();
  return own.get();
}

int16_t To16(int v) { return static_cast<int16_t>(std::clamp(v, 0, 32767)); }

// The printer's dots per inch and printable size in device pixels.
void FillFromPrinter(PageSetup* setup, const QPrinter* printer) {
  if (!printer) return;
  const QRectF page = printer->pageRect(QPrinter::DevicePixel);
  setup->resolution = printer->resolution();
  setup->pageWidth = To16(static_cast<int>(page.width()));
  setup->pageHeight = To16(static_cast<int>(page.height()));
}

}  // namespace

bool CFGXView::HasPrintableContent() {
  Sketch* sketch = GetSketch();
  if (!sketch) return false;
  ActiveSketch active(sketch);
  return Print_ComputeSketchBounds(0) != 0;
}

void CFGXView::OnFilePrint() {
  FPUControlWordGuard guard;
  if (!HasPrintableContent()) {
    SoftError_ReportUserError(kNothingToPrintError, 0);
    return;
  }
  m_pageSetup.scalePercent = 0;
  CPrintInfo info;
  info.m_pPrinter = Printer();
  if (!OnPreparePrinting(&info)) return;
  RunPrintLoop(info.m_pPrinter, &info);  // a job that cannot start has said so
}

void CFGXView::OnFilePrintPreview() {
  FPUControlWordGuard guard;
  if (!HasPrintableContent()) {
    SoftError_ReportUserError(kNothingToPrintError, 0);
    return;
  }
  if (m_pPreview) return;  // one preview of a view at a time
  m_pageSetup.scalePercent = 0;
  CPrintInfo info;
  info.m_pPrinter = Printer();
  info.m_bPreview = true;
  if (!DoPrintPreview(kPreviewBarTemplate, &info)) {
    std::fputs("Error: DoPrintPreview failed.\n", stderr);
    Win_MessageBox(QStringLiteral("Command failed."), 0, window());
  }
}

bool CFGXView::OnPreparePrinting(CPrintInfo* info) {
  FPUControlWordGuard guard;
  bool ok = true;
  if (!info->m_bPreview) {
    if (const Port_PrintDialogHandler& handler = Port_State().printDialog) {
      ok = handler(info->m_pPrinter) != 0;
    } else {
      QPrintDialog dialog(info->m_pPrinter, window());
      ok = dialog.exec() == QDialog::Accepted;
    }
  }
  info->m_nNumPreviewPages = kPreviewPagesSideBySide;
  return ok;
}

void CFGXView::OnBeginPrinting(QPainter*, CPrintInfo* info) {
  FPUControlWordGuard guard;
  Sketch* sketch = GetSketch();
  if (!sketch) return;
  ActiveSketch active(sketch);
  PageSetup_InitDefaults(&m_pageSetup);
  FillFromPrinter(&m_pageSetup, info->m_pPrinter);
  m_pageSetup.scalePercent = sketch->printSetup.scalePercent;
  m_pageSetup.fitToPage = sketch->printSetup.fitToPage;
  m_pageSetup.largePlots = sketch->printSetup.largePlots;
  Print_ComputeSketchBounds(m_pageSetup.largePlots);
  Print_BeginPrinting(sketch, kPrintOutput_Printer, &m_pageSetup);
  info->m_nMaxPage = Print_GetPageCount(sketch, &m_pageSetup);
}

void CFGXView::OnPrepareDC(QPainter*, CPrintInfo* info) {
  FPUControlWordGuard guard;
  Sketch* sketch = GetSketch();
  if (!info || !sketch) return;
  if (m_pageSetup.scalePercent == 0) {
    FillFromPrinter(&m_pageSetup, info->m_pPrinter);
    m_pageSetup.scalePercent = 100;
    m_pageSetup.fitToPage = 0;
    m_pageSetup.noMargin = 0;
    Print_SetupScale(sketch, &m_pageSetup);
  }
  if (Print_GetPageCount(sketch, &m_pageSetup) < info->m_nCurPage) info->m_bContinuePrinting = false;
}

void CFGXView::OnPrint(QPainter* painter, CPrintInfo* info) {
  FPUControlWordGuard guard;
  painter->save();
  painter->translate(-info->m_rectDraw.topLeft());
  m_pageSetup.pageNumber = info->m_nCurPage;
  PrintOrPreview(painter, info->m_bPreview);
  painter->restore();
}

void CFGXView::PrintOrPreview(QPainter* painter, bool) {
  FPUControlWordGuard guard;
  Sketch* sketch = GetSketch();
  if (!sketch) return;
  m_drawWnd.updateRect = SketchToDeviceRect(sketch->contentBounds);
  Porvane_Assert(m_drawWnd.window == viewport(), 1, "PrintOrPreview confused about windows");
  if (m_pageSetup.pageNumber > Print_GetPageCount(sketch, &m_pageSetup)) return;
  ActiveSketch active(sketch);
  // The page's own window: the view's colours, window and trace layers, no binding of its own.
  // The core places everything on the page in the page's own device units (through the page
  // origin and the scale), so the page starts at its top left, not at the view's scroll
  // position.
  OS_DrawingWindow page;
  page.window = m_drawWnd.window;
  page.originX = 0;
  page.originY = 0;
  page.worldRect = m_drawWnd.worldRect;
  page.backgroundColor = m_drawWnd.backgroundColor;
  page.contrastColor = m_drawWnd.contrastColor;
  page.targetingColor = m_drawWnd.targetingColor;
  page.selectionColor = m_drawWnd.selectionColor;
  page.selectionFillColor = m_drawWnd.selectionFillColor;
  page.traceFadeCountdown = m_drawWnd.traceFadeCountdown;
  for (int32_t slot = 0; slot < kLayerSlotCount; ++slot) page.layers[slot].pixels = m_drawWnd.layers[slot].pixels;
  const QRect device = painter->device() ? QRect(0, 0, painter->device()->width(), painter->device()->height()) : QRect();
  page.clipRect = page.updateRect = Win_Rect{0, 0, device.width(), device.height()};
  page.compositedCount = 0;
  // What reaches past the page belongs to the next one; a preview draws every page on one
  // surface, where it would run across the gap onto the neighbour.
  painter->save();
  painter->setClipRect(device, Qt::IntersectClip);
  OS_Draw_AttachGraphics(&page, painter);
  Sketch_Print(sketch, &page, &m_pageSetup);
  OS_Draw_DetachGraphics(&page);
  painter->restore();
}

void CFGXView::OnEndPrinting(QPainter*, CPrintInfo*) {
  if (Sketch* sketch = GetSketch()) Print_EndPrinting(sketch);
}

bool CFGXView::RunPrintLoop(QPrinter* printer, CPrintInfo* info) {
  FPUControlWordGuard guard;
  QPainter painter;
  if (!Win_BeginPrintJob(&painter, printer, window())) return false;
  OnBeginPrinting(&painter, info);
  int32_t first = info->m_nMinPage, last = info->m_nMaxPage;
  if (printer->fromPage() > 0) first = std::max(first, printer->fromPage());
  if (printer->toPage() > 0) last = std::min(last, printer->toPage());
  info->m_bContinuePrinting = true;
  const QRect draw(QPoint(0, 0), printer->pageRect(QPrinter::DevicePixel).size().toSize());
  for (info->m_nCurPage = first; info->m_nCurPage <= last; ++info->m_nCurPage) {
    OnPrepareDC(&painter, info);
    if (!info->m_bContinuePrinting) break;
    if (info->m_nCurPage > first) printer->newPage();
    info->m_rectDraw = draw;
    OnPrint(&painter, info);
  }
  OnEndPrinting(&painter, info);
  painter.end();
  return true;
}

bool CFGXView::DoPrintPreview(int32_t barTemplate, CPrintInfo* info) {
  if (!OnPreparePrinting(info)) return false;
  QWidget* frame = theApp ? theApp->MainFrame() : nullptr;
  auto preview = std::make_unique<CFgxPreview>(this, *info, barTemplate, frame ? frame : window());
  m_pPreview = preview.release();  // the preview deletes itself when it closes
  m_pPreview->show();
  return true;
}

void CFGXView::OnEndPrintPreview(CPrintInfo* info) {
  OnEndPrinting(nullptr, info);
  m_pPreview = nullptr;
  InvalidateSketchRect(nullptr, false, true);
}
