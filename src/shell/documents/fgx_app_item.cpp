// The item's drawing pass is a print pass of output kind 0 over the page's visible area at
// screen resolution, so every renderer draws as it does for a picture of the sketch.
#include "shell/documents/fgx_app_item.h"

#include <QPaintDevice>
#include <QPainter>
#include <cmath>

#include "books/print_scale.h"
#include "port/render/drawing_window.h"
#include "port/front_end/front_end_document.h"
#include "sketch/sketch.h"
#include "sketch/sketch_render.h"

namespace {

constexpr int32_t kScreenResolution = 96;
// An inch is 25.4 mm, which is 2540 units of 0.01 mm.
constexpr int32_t kHimetricPerInch = 2540;

// The product is formed as a double, so it cannot overflow 32 bits. 640 pixels give 640 * 2540 /
// 96 = 16933.33, rounded to 16933.
int32_t MulDiv(int32_t value, int32_t numerator, int32_t denominator) {
  return static_cast<int32_t>(std::lround(static_cast<double>(value) * numerator / denominator));
}

}  // namespace

QSize CFGXAppItem::ScreenLPtoHIMETRIC(const QSize& size) {
  return QSize(MulDiv(size.width(), kHimetricPerInch, kScreenResolution),
               MulDiv(size.height(), kHimetricPerInch, kScreenResolution));
}

bool CFGXAppItem::OnGetExtent(int32_t aspect, QSize* size) {
  if (aspect != kDVASPECT_CONTENT || !m_pDocument) return false;
  // The size is taken once and kept: later changes of the document do not reach it, only
  // SetExtentFromRect does. An extent of 0 by 0 counts as not yet made.
  if (m_sizeExtent.isNull()) {
    int32_t rect[4] = {};
    m_pDocument->GetDocRect(rect);
    m_sizeExtent = ScreenLPtoHIMETRIC(QSize(rect[2] - rect[0], rect[3] - rect[1]));
  }
  *size = m_sizeExtent;
  return true;
}

bool CFGXAppItem::SetExtentFromRect(const QRect& rect) {
  const QSize extent = ScreenLPtoHIMETRIC(rect.size());
  // Sizes are compared after conversion, in the units in which the extent is stored.
  if (extent == m_sizeExtent) return false;
  m_sizeExtent = extent;
  return true;
}

bool CFGXAppItem::OnDraw(QPainter* painter, QSize* size) {
  QSize extent;
  if (!painter || !OnGetExtent(kDVASPECT_CONTENT, &extent)) return false;
  *size = extent;
  Sketch* page = m_pDocument->GetFrontSketch();
  if (!page || !painter->device()) return false;
  const ActiveSketch active(page);
  // The page's visible area is mapped onto the item's place on the painter's device.
  const int32_t dpiX = painter->device()->logicalDpiX(), dpiY = painter->device()->logicalDpiY();
  // At 96 dpi an extent of 16933 comes back as 640 device pixels; a finer device gets more pixels
  // for the same physical size.
  const QSize place(MulDiv(extent.width(), dpiX, kHimetricPerInch), MulDiv(extent.height(), dpiY, kHimetricPerInch));
  const INT_Rect rect = page->header.windowFrame;
  painter->save();
  // The viewport is in device pixels and the window in sketch coordinates; Qt scales one onto the
  // other, so the renderers can draw in sketch coordinates.
  painter->setViewport(QRect(QPoint(0, 0), place));
  painter->setWindow(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));

  OS_DrawingWindow window;
  OS_Draw_AttachGraphics(&window, painter);
  window.clipRect = window.updateRect = Win_RectFromINT(rect);
  window.backgroundColor = page->header.prefs.colors[kSketchColorSlot_Background];
  PageSetup setup;
  PageSetup_InitDefaults(&setup);
  setup.resolution = kScreenResolution;
  setup.pageWidth = static_cast<int16_t>(rect.right - rect.left);
  setup.pageHeight = static_cast<int16_t>(rect.bottom - rect.top);
  Print_ComputeSketchBounds(setup.furtherOption);
  // The setup has to be complete and the bounds computed by now; Print_EndPrinting closes the pass
  // after the drawing.
  Print_BeginPrinting(page, kPrintOutput_Picture, &setup);
  Print_SetPageOrigin(0);
  OS_Draw_EraseBackground(&window, page);
  Sketch_RenderRectForOutput(&window, &rect, nullptr);
  Print_EndPrinting(page);
  // The drawing window lets go of the painter before the painter's earlier state returns.
  OS_Draw_DetachGraphics(&window);
  painter->restore();
  return true;
}
