// Boxed text renderers. A window without a drawing interface (a measuring pass, a headless
// run) still lays the notation out through the notation back end; frames are drawn only
// into a real painter.
#include "port/text_renderers.h"

#include <QBrush>
#include <QPainter>

#include "mfs/gobj_mfs.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/int_rect.h"
#include "port/render_context.h"

namespace {

constexpr int32_t kSpeculativeFadeLevel = 15;

// Brings the window's edges into the 16-bit range by saturating: a right edge of 100000 becomes
// 32767, where a bare 16-bit cast would wrap it to -31072.
INT_Rect UpdateRect(const OS_DrawingWindow* window) {
  const Win_Rect& r = window->updateRect;
  const auto clamp = [](int32_t v) { return static_cast<INT_Coord>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); };
  return INT_Rect{clamp(r.left), clamp(r.top), clamp(r.right), clamp(r.bottom)};
}

// A window with no update rectangle yet (a fresh one) clips nothing.
const INT_Rect* ClipOf(const OS_DrawingWindow* window, INT_Rect* rect) {
  *rect = UpdateRect(window);
  // The result points at the caller's own rectangle, so it is valid only as long as that variable
  // lives.
  return rect->right > rect->left && rect->bottom > rect->top ? rect : nullptr;
}

// Miter joins keep the corners of the frames square.
QPen SolidPen(OS_Color color, float width) {
  QPen pen(QColor::fromRgba(MakeARGBFromCOLORREF(color, 1.0f)));
  pen.setWidthF(width);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

void DrawText(OS_DrawingWindow* window, GObj gobj) {
  INT_Rect clip{};
  GObj_MFS_RenderTextGObj(window, gobj, OS_Render_GObjOpacity(gobj), ClipOf(window, &clip));
}

}  // namespace

void Win_MeasureRender(OS_DrawingWindow* window, GObj gobj) {
  // The fade level is shared drawing state, so it is saved here and put back at the end.
  const int32_t fade = OS_Render_GetFadeLevel();
  const uint8_t appearance = GObj_Deref(gobj)->appearance;
  if (appearance & kGObjAppearance_Speculative) {
    Porvane_Assert(!(appearance & kGObjAppearance_MidFade), 1,
                   "Measure_Render: Speculative construction and mid-fading should be incompatible flags.");
    OS_Render_SetFadeLevel(kSpeculativeFadeLevel);
  }
  if (!OS_Render_CanDraw(window)) {
    DrawText(window, gobj);
  } else {
    // The session spans both the notation and the frame, and the frame comes second so that it
    // lies on top.
    GdiSession gdi(window);
    DrawText(window, gobj);
    if (OS_Render_IsTargeted(gobj) && gdi.GetHDC()) {
      QPainter* painter = gdi.GetHDC();
      painter->save();
      painter->setPen(SolidPen(window->targetingColor, 3));
      painter->setBrush(Qt::NoBrush);
      const INT_Rect& b = GObj_Deref(gobj)->bounds;
      // Bounds from 10 to 50 give a frame line from 8 to 52. The pen of width 3 is centred on that
      // line, reaching from 6.5 to 9.5 on the left, just clear of the bounds.
      painter->drawRect(QRectF(b.left - 2, b.top - 2, b.right - b.left + 4, b.bottom - b.top + 4));
      painter->restore();
    }
  }
  OS_Render_SetFadeLevel(fade);
}

void Win_RenderTextSelection(OS_DrawingWindow* window, GObj gobj) {
  GObjRecord* rec = GObj_Deref(gobj);
  if (OS_Render_CanDraw(window)) {
    GdiSession gdi(window);
    if (QPainter* painter = gdi.GetHDC()) {
      const INT_Rect& b = rec->bounds;
      painter->save();
      painter->setPen(SolidPen(window->contrastColor, 1));
      painter->setBrush(Qt::NoBrush);
      // This outline lies one unit outside the bounds; the filled rectangle that follows sits on
      // the bounds themselves.
      painter->drawRect(QRectF(b.left - 1, b.top - 1, b.right - b.left + 2, b.bottom - b.top + 2));
      painter->setPen(SolidPen(window->backgroundColor, 1));
      painter->setBrush(QBrush(QColor::fromRgba(MakeARGBFromCOLORREF(window->selectionFillColor, 1.0f))));
      painter->drawRect(QRectF(b.left, b.top, b.right - b.left, b.bottom - b.top));
      painter->restore();
    }
  }
  // The selected look is passed through the object's record, so the flag must be set before the
  // render call. The fill is already painted by then and ends up behind the notation.
  rec->appearance |= kGObjAppearance_SelectedLook;
  Win_MeasureRender(window, gobj);
  // The record is looked up afresh, so this line does not depend on it staying in place during
  // rendering. The flag ends up cleared even if it was set on entry.
  GObj_Deref(gobj)->appearance &= static_cast<uint8_t>(~kGObjAppearance_SelectedLook);
}
