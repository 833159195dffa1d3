// The mouse's platform services: the context menu is built from the installed menus (or goes
// to a test's handler), scrolling moves the frontmost sketch's window rectangle and its view, and the
// marquee and the caption frame are thin grey rectangles drawn anti-aliased over the sketch.
#include "porvane/os/os_mouse.h"

#include <cmath>

#include "porvane/geometry/int_rect.h"
#include "port/drawing_window.h"
#include "port/front_end_document.h"
#include "port/gdiplus_session.h"
#include "port/menu_set.h"
#include "port/port_state.h"
#include "port/render_context.h"
#include "sketch/sketch.h"

namespace {
constexpr uint32_t kMarqueeARGB = 0xFF606060u;
constexpr uint32_t kSizeBoxARGB = 0xFF808080u;
constexpr int32_t kMarqueeLineStyle = 1;  // dashes
constexpr int32_t kSolidLineStyle = 2;

void RenderFrame(const INT_Rect* frame, const INT_Rect* area, OS_DrawingWindow* window, uint32_t argb, int32_t style) {
  if (!OS_Render_CanDraw(window) || EmptyRect_UTIL(frame) || !RectsIntersect_UTIL(frame, area)) return;
  GdiplusSession session(window);
  session.DrawRect(frame->left, frame->top, frame->right, frame->bottom, LineStylePen(argb, 1.0f, style));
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
  RenderFrame(marquee, area, window, kMarqueeARGB, kMarqueeLineStyle);
}

void OS_Draw_RenderSizeBoxFrame(const INT_Rect* frame, const INT_Rect* area, OS_DrawingWindow* window, int32_t) {
  RenderFrame(frame, area, window, kSizeBoxARGB, kSolidLineStyle);
}

// The spokes turn a fifth of a turn and grow from the centre over one cycle, fading as they
// reach the rectangle's edge.
void OS_Draw_RenderSparkleEffect(OS_DrawingWindow* window, const INT_Rect* rect, double x, double y, double phase) {
  if (!OS_Render_CanDraw(window) || EmptyRect_UTIL(rect)) return;
  constexpr double kTurn = 6.283185307179586;
  constexpr int kSpokes = 5;
  const double reach = 0.5 * std::min(rect->right - rect->left, rect->bottom - rect->top);
  const double inner = reach * 0.15 + reach * 0.45 * phase, outer = inner + reach * 0.4;
  const auto alpha = static_cast<uint32_t>(255.0 * (1.0 - 0.7 * phase));
  GdiplusSession session(window);
  const QPen pen = LineStylePen(alpha << 24 | 0x00E0A000u, 2.0f, kSolidLineStyle);
  for (int k = 0; k < kSpokes; ++k) {
    const double a = kTurn * (k + phase) / kSpokes;
    const DPoint from{x + inner * std::cos(a), y - inner * std::sin(a)};
    const DPoint to{x + outer * std::cos(a), y - outer * std::sin(a)};
    const DPoint line[2] = {from, to};
    session.DrawLines(line, 2, pen);
  }
}
