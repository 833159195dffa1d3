// The mouse's platform services: the context menu is built from the installed menus (or goes
// to a test's handler), scrolling moves the frontmost sketch's window rectangle and its view, and the
// marquee and the caption frame are thin grey rectangles drawn anti-aliased over the sketch.
#include "porvane/os/os_mouse.h"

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
