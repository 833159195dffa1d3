// The mouse's platform services: the context menu is built from the installed menus (or goes
// to a test's handler), scrolling moves the frontmost sketch's window rectangle and its view, and the
// marquee, the frame of a notation edited in place and the merge sparkle are drawn over the
// sketch as drawing effects.
#include "porvane/os/os_mouse.h"

#include <cmath>

#include "porvane/geometry/int_rect.h"
#include "port/render/drawing_window.h"
#include "port/front_end/front_end_document.h"
#include "port/render/gdiplus_session.h"
#include "port/front_end/menu_set.h"
#include "port/system/port_state.h"
#include "port/render/render_context.h"
#include "port/render/port_drawing_effects.h"
#include "sketch/sketch.h"

namespace {
constexpr int32_t kSizeBoxSide = 5;
constexpr float kFrameBoxWidth = 1.5f;
constexpr float kFrameBoxFillOpacity = 0.85f;
constexpr uint32_t kMarqueeFillAlpha = 25;
constexpr uint32_t kMarqueeFrameAlpha = 127;

uint32_t WithAlpha(OS_Color color, uint32_t alpha) { return alpha << 24 | (MakeARGBFromCOLORREF(color, 1) & 0xFFFFFFu); }

bool Meets(const INT_Rect* frame, const INT_Rect* area) {
  return !EmptyRect_UTIL(frame) && (!area || RectsIntersect_UTIL(frame, area));
}
}  // namespace

// A click on an object asks for the object commands, one on empty space for the sketch's.
void OS_ContextMenuClick(uint32_t point, MemRef, MemRef object) {
  if (Port_State().contextMenu) {
    Port_State().contextMenu(point, object);
    return;
  }
  MenuSet_ContextMenuClick(object ? 0 : 1, object ? 1 : 0);
}

// The window rectangle's top left is the sketch's scroll origin; the document's current view
// then shows the sketch from there.
void OS_SetSketchScrollPosition(const INT_Point* origin) {
  if (!gSketch) return;
  INT_Rect& frame = gSketch->header.windowFrame;
  OffsetRect_UTIL(&frame, origin->x - frame.left, origin->y - frame.top);
  if (Win_FrontEndDocument* document = Win_DocumentOf(gSketch)) document->RebindCurrentView(1);
}

bool OS_Draw_SupportsMarqueeEffect() { return true; }

void OS_Draw_RenderSelectionMarquee(const INT_Rect* marquee, const INT_Rect* area, OS_DrawingWindow* window, int32_t) {
  if (!OS_Render_CanDraw(window) || !Meets(marquee, area)) return;
  GdiplusSession session(window);
  const double left = marquee->left, top = marquee->top, right = marquee->right, bottom = marquee->bottom;
  // The fill lies on the pixel grid; the frame on the pixel centres of its edges.
  session.FillRect(left - 0.5, top - 0.5, right - 0.5, bottom - 0.5,
                   QBrush(QColor::fromRgba(WithAlpha(window->contrastColor, kMarqueeFillAlpha))));
  session.DrawRect(left, top, right, bottom, LineStylePen(WithAlpha(window->selectionColor, kMarqueeFrameAlpha), 1, 2));
}

void OS_Draw_RenderFrameBox(int32_t left, int32_t top, int32_t right, int32_t bottom, OS_Color fill, OS_Color frame,
                            OS_DrawingWindow* window) {
  if (!OS_Render_CanDraw(window)) return;
  GdiplusSession session(window);
  QPen pen = LineStylePen(MakeARGBFromCOLORREF(frame, 1), kFrameBoxWidth, 2);
  pen.setCapStyle(Qt::RoundCap);
  pen.setDashPattern({1.0, 1.0});
  session.DrawRect(left, top, right, bottom, pen);
  session.FillRect(left, top, right, bottom, QBrush(QColor::fromRgba(MakeARGBFromCOLORREF(fill, kFrameBoxFillOpacity))));
}

void OS_Draw_RenderSizeBoxFrame(const INT_Rect* frame, const INT_Rect* area, OS_DrawingWindow* window, int32_t sizeBox) {
  if (!OS_Render_CanDraw(window) || !Meets(frame, area)) return;
  OS_Draw_RenderFrameBox(frame->left, frame->top, frame->right, frame->bottom, window->backgroundColor,
                         window->contrastColor, window);
  if (!sizeBox) return;
  GdiSession gdi(window);
  QPainter* dc = gdi.GetHDC();
  dc->save();
  const int32_t previous = gdi.SetROP2(kROP2_CopyPen);
  dc->fillRect(QRect(frame->right - kSizeBoxSide, frame->bottom - kSizeBoxSide, kSizeBoxSide, kSizeBoxSide),
               Win_QColorFromCOLORREF(window->contrastColor));
  gdi.SetROP2(previous);
  dc->restore();
}

// Two bursts of five spokes over a cycle, the second turned by half a spoke: each grows from
// the edge of the rectangle's reach to half of it, brightest in the middle of its half.
void OS_Draw_RenderSparkleEffect(OS_DrawingWindow* window, const INT_Rect* rect, double x, double y, double phase) {
  if (!OS_Render_CanDraw(window) || EmptyRect_UTIL(rect)) return;
  constexpr double kPi = 3.141592653589793;
  constexpr int kSpokes = 5;
  const bool second = phase >= 0.5;
  if (second) phase -= 0.5;
  const double a = (1 - 2 * phase) * 0.5 + 0.5;
  const double reach = (rect->right - x) * a * 0.9;
  const double c = 1 - std::abs(a - 0.75) * 4;
  if (!(c > 0) || !(reach > 0)) return;  // invisible at the ends of each half
  GdiplusSession session(window);
  // The pen is half a pixel wide at any size of the burst.
  const QPen pen = LineStylePen(MakeARGBFromCOLORREF(window->targetingColor, static_cast<float>(c)), 0.5f, 2);
  const QBrush brush(QColor::fromRgba(MakeARGBFromCOLORREF(window->contrastColor, static_cast<float>(0.5 * c))));
  const double theta0 = second ? kPi / 5 : 0;
  for (int k = 0; k < kSpokes; ++k) {
    const double t = theta0 + k * 2 * kPi / kSpokes, cs = std::cos(t), sn = std::sin(t);
    const DPoint spoke[4] = {{x + reach * 0.5 * cs, y + reach * 0.5 * sn},
                             {x + reach * (0.99 * cs - 0.13 * sn), y + reach * (0.99 * sn + 0.13 * cs)},
                             {x + reach * 0.95 * cs, y + reach * 0.95 * sn},
                             {x + reach * (0.99 * cs + 0.13 * sn), y + reach * (0.99 * sn - 0.13 * cs)}};
    session.FillPolygon(spoke, 4, brush);
    session.DrawPolygon(spoke, 4, pen);
  }
}
