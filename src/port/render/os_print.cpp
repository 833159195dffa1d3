// The device side of a printed page: the page's printable area becomes the drawing
// window's clip and update rectangles in output units, and a coloured sketch background is
// painted over it (clipped to it). The page loop itself is
// the view's, through the frame's print command.
#include <cmath>

#include "books/page_setup.h"
#include "books/print_scale.h"
#include "port/render/drawing_window.h"
#include "porvane/os_services.h"
#include "sketch/sketch.h"

namespace {

constexpr double kOutputLimit = 30000.0;

// A page coordinate in output units: 30000 and -30000 bound it, else it is rounded.
int32_t ToOutput(int32_t v, int32_t origin, double scale) {
  const double w = (v + origin) * scale;
  if (!(w < kOutputLimit)) return static_cast<int32_t>(kOutputLimit);
  if (w <= -kOutputLimit) return static_cast<int32_t>(-kOutputLimit);
  return static_cast<int16_t>(std::floor(w + 0.5));
}

}  // namespace

void OS_PreparePrintPage(OS_DrawingWindow* window, const PageSetup* setup) {
  if (!window || !setup || window->api == kDrawAPI_None) return;
  const auto origin = static_cast<uint32_t>(Print_GetPageOrigin());
  const int16_t ox = static_cast<int16_t>(origin & 0xFFFF), oy = static_cast<int16_t>(origin >> 16);
  // The page in sketch units, in the 16-bit arithmetic of sketch coordinates.
  const auto left = static_cast<int16_t>(-ox), top = static_cast<int16_t>(-oy);
  const auto right = static_cast<int16_t>(left + setup->sketchPageWidth);
  const auto bottom = static_cast<int16_t>(top + setup->sketchPageHeight);
  const double scale = Print_GetScale();
  const Win_Rect page{ToOutput(left, ox, scale), ToOutput(top, oy, scale), ToOutput(right, ox, scale),
                      ToOutput(bottom, oy, scale)};
  window->clipRect = page;
  window->updateRect = page;
  GdiSession session(window);
  QPainter* painter = session.GetHDC();
  painter->save();
  painter->setClipRect(QRect(page.left, page.top, page.right - page.left, page.bottom - page.top), Qt::IntersectClip);
  OS_Draw_EraseBackground(window, gSketch);
  painter->restore();
}

void OS_PrintHook(int32_t) {}
