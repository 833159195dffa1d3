// Boxed renderers. A window without a drawing interface (a measuring pass, a headless run)
// still lays the notation out through the notation back end; frames and faces are drawn
// only into a real painter. Speculative objects draw at fade level 15, and every renderer
// puts the fade level it found back.
#include "port/render/text_renderers.h"

#include <QBrush>
#include <QPainter>
#include <QPointF>

#include "gobjdefs/action_kind.h"
#include "gobjdefs/caption_editing.h"
#include "graphing/tables.h"
#include "mfs/gobj_mfs.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_colors.h"
#include "porvane/os/os_render.h"
#include "porvane/ui_metrics.h"
#include "port/render/render_context.h"

namespace {

constexpr int32_t kSpeculativeFadeLevel = 15;

// Clamps each edge before narrowing to INT_Coord, so an oversized window edge saturates instead of
// wrapping: 40000 becomes 32767, and -40000 becomes -32768.
INT_Rect UpdateRect(const OS_DrawingWindow* window) {
  const Win_Rect& r = window->updateRect;
  const auto clamp = [](int32_t v) { return static_cast<INT_Coord>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); };
  return INT_Rect{clamp(r.left), clamp(r.top), clamp(r.right), clamp(r.bottom)};
}

// A window with no update rectangle yet (a fresh one) clips nothing.
const INT_Rect* ClipOf(const OS_DrawingWindow* window, INT_Rect* rect) {
  *rect = UpdateRect(window);
  // The result points into the caller's rect, so that rect must outlive the use of the clip. Null
  // means no clipping, and an empty or inverted update rectangle gives it too.
  return rect->right > rect->left && rect->bottom > rect->top ? rect : nullptr;
}

// The colour is a COLORREF, so it is converted to ARGB with the opacity in the alpha byte. The
// mitre join keeps frame corners square, where Qt's default join would bevel them.
QPen SolidPen(OS_Color color, float width, float opacity = 1.0f) {
  QPen pen(QColor::fromRgba(MakeARGBFromCOLORREF(color, opacity)));
  pen.setWidthF(width);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

QBrush SolidBrush(OS_Color color, float opacity = 1.0f) {
  return QBrush(QColor::fromRgba(MakeARGBFromCOLORREF(color, opacity)));
}

// The outline of (l, t, r, b) with the painter's pen, as a GDI rectangle: a pen of width w
// draws inside the edges, right and bottom excluded.
void GdiRectangle(QPainter* painter, int32_t l, int32_t t, int32_t r, int32_t b) {
  // An empty or inverted rectangle draws nothing, so callers may shrink a rectangle by fixed
  // amounts without checking its size first.
  if (r <= l || b <= t) return;
  const double w = std::max(1.0, painter->pen().widthF());
  // Qt centres a stroke on its path, so the path moves in by half the pen. With l = 10, r = 30 and
  // a pen of 3, the path runs from 11.5 to 28.5 and the ink covers 10 to 30. A pen thinner than 1
  // counts as 1.
  const double inset = w / 2;
  painter->drawRect(QRectF(l + inset, t + inset, r - l - w, b - t - w));
}

void DrawText(OS_DrawingWindow* window, GObj gobj) {
  INT_Rect clip{};
  GObj_MFS_RenderTextGObj(window, gobj, OS_Render_GObjOpacity(gobj), ClipOf(window, &clip));
}

// The speculative look for the scope of one render.
class SpeculativeFade {
 public:
  // The level found is stored before any change, so the destructor can put it back
  // unconditionally, whether or not the object was speculative.
  SpeculativeFade(GObj gobj, const char* message) : level_(OS_Render_GetFadeLevel()) {
    const uint8_t appearance = GObj_Deref(gobj)->appearance;
    if (appearance & kGObjAppearance_Speculative) {
      Porvane_Assert(!(appearance & kGObjAppearance_MidFade), 1, message);
      OS_Render_SetFadeLevel(kSpeculativeFadeLevel);
    }
  }
  ~SpeculativeFade() { OS_Render_SetFadeLevel(level_); }
  SpeculativeFade(const SpeculativeFade&) = delete;
  SpeculativeFade& operator=(const SpeculativeFade&) = delete;

 private:
  int32_t level_;
};

// Sets the selected look for the scope of one render.
class SelectedLook {
 public:
  // Keeps the handle and not the record's address, and dereferences it again at the end, because
  // the record may move during the render. The flag is clear after the scope, whatever it was
  // before.
  explicit SelectedLook(GObj gobj) : gobj_(gobj) { GObj_Deref(gobj)->appearance |= kGObjAppearance_SelectedLook; }
  ~SelectedLook() { GObj_Deref(gobj_)->appearance &= static_cast<uint8_t>(~kGObjAppearance_SelectedLook); }
  SelectedLook(const SelectedLook&) = delete;
  SelectedLook& operator=(const SelectedLook&) = delete;

 private:
  GObj gobj_;
};

}  // namespace

void Win_MeasureRender(OS_DrawingWindow* window, GObj gobj) {
  SpeculativeFade fade(gobj, "Measure_Render: Speculative construction and mid-fading should be incompatible flags.");
  if (!OS_Render_CanDraw(window)) {
    DrawText(window, gobj);
    return;
  }
  GdiSession gdi(window);
  DrawText(window, gobj);
  QPainter* painter = gdi.GetHDC();
  // The targeting frame goes on after the text. It starts 2 pixels outside the bounds with a pen
  // of 3, so with left = 10 it covers 8 to 11, one pixel of it inside the bounds.
  if (OS_Render_IsTargeted(gobj) && painter) {
    painter->save();
    painter->setPen(SolidPen(window->targetingColor, 3));
    painter->setBrush(Qt::NoBrush);
    const INT_Rect& b = GObj_Deref(gobj)->bounds;
    GdiRectangle(painter, b.left - 2, b.top - 2, b.right + 2, b.bottom + 2);
    painter->restore();
  }
}

// Paints the selection box first and then renders the text over it. The box's session closes
// before Win_MeasureRender opens its own, and without a drawing interface only that last call
// runs, so layout still happens.
void Win_RenderTextSelection(OS_DrawingWindow* window, GObj gobj) {
  if (OS_Render_CanDraw(window)) {
    GdiSession gdi(window);
    if (QPainter* painter = gdi.GetHDC()) {
      const INT_Rect b = GObj_Deref(gobj)->bounds;
      painter->save();
      painter->setPen(SolidPen(window->contrastColor, 1));
      painter->setBrush(Qt::NoBrush);
      // Nested rings, from outside in: contrast colour one pixel outside the bounds, background
      // colour on their edge, then the fill. For left = 10 and right = 30, the fill covers 11 to
      // 29.
      GdiRectangle(painter, b.left - 1, b.top - 1, b.right + 1, b.bottom + 1);
      painter->setPen(SolidPen(window->backgroundColor, 1));
      painter->setBrush(SolidBrush(window->selectionFillColor));
      GdiRectangle(painter, b.left, b.top, b.right, b.bottom);
      painter->fillRect(QRect(b.left + 1, b.top + 1, b.right - b.left - 2, b.bottom - b.top - 2),
                        SolidBrush(window->selectionFillColor));
      if (Caption_ShowsResizeHandle(gobj)) {
        painter->setPen(Qt::NoPen);
        painter->fillRect(QRect(b.right - 4, b.bottom - 4, 5, 5), SolidBrush(window->contrastColor));
      }
      painter->restore();
    }
  }
  SelectedLook look(gobj);
  Win_MeasureRender(window, gobj);
}

void OS_Render_ActionButton(OS_DrawingWindow* window, GObj button) {
  const GObjRecord* rec = GObj_Deref(button);
  const INT_Rect bounds = rec->bounds;
  const uint8_t appearance = rec->appearance;
  // The two conditions cancel out. With two spawned actions the button looks pressed, and setting
  // the pressed flag as well makes it look raised; with no actions the flag alone makes it look
  // pressed.
  const bool pressed = (ActionButton_GetSpawnedActionCount(button) > 0) != ((appearance & kGObjAppearance_Pressed) != 0);
  const double L = bounds.left, T = bounds.top, R = bounds.right, B = bounds.bottom;
  const double P = gDrawMetricLineWidth, Q = gDrawMetricBevelWidth;
  const double A = gDrawMetricButtonLabelOffsetX;  // the light strip's width
  const float o = OS_Render_GObjOpacity(button);
  if (OS_Render_CanDraw(window)) {
    GdiplusSession session(window);
    const QPen dark = SolidPen(0x000000, static_cast<float>(Q), o);
    const QPen light = SolidPen(0xFFFFFF, static_cast<float>(P), o);
    const QPen frame = SolidPen(window->contrastColor, static_cast<float>(P), o);
    session.FillRect(L + A + 2 * P, T + P, R, B, SolidBrush(pressed ? 0x808080 : 0xC0C0C0, o));
    session.FillRect(L, T + P, L + A + P, B, SolidBrush(OS_Render_GObjColor(window, button), o));
    // Both bevel polylines start at the bottom left of the face: one goes up and then right, the
    // other right and then up. The pressed look swaps their colours.
    QPointF upperLeft[3] = {{L + A + 2 * P, B - P}, {L + A + 2 * P, T + 2 * P}, {R - P, T + 2 * P}};
    QPointF lowerRight[3] = {{L + A + P, B - P}, {R - P, B - P}, {R - P, T + P}};
    if (pressed) {
      // When P exceeds 1, the light line moves one unit outwards, here down and right, and up and
      // left in the raised case. A corner shifts on both axes and an end on one, which keeps the
      // segments straight.
      if (P > 1) {
        lowerRight[0].ry() += 1;
        lowerRight[1].ry() += 1;
        lowerRight[1].rx() += 1;
        lowerRight[2].rx() += 1;
      }
      session.DrawLines(upperLeft, 3, dark);
      session.DrawLines(lowerRight, 3, light);
    } else {
      if (P > 1) {
        upperLeft[0].rx() -= 1;
        upperLeft[1].rx() -= 1;
        upperLeft[1].ry() -= 1;
        upperLeft[2].ry() -= 1;
      }
      session.DrawLines(upperLeft, 3, light);
      session.DrawLines(lowerRight, 3, dark);
    }
    // The frame and divider come after the bevels, so they cover any bevel ink that reaches under
    // them.
    session.DrawRect(L, T + P, R, B, frame);
    const QPointF divider[2] = {{L + A + P, B}, {L + A + P, T + P}};
    session.DrawLines(divider, 2, frame);
  }
  // The label, in its text style's colour, faded with the button.
  OS_Color labelColor = 0;
  // A text style that yields no colour falls back to black.
  if (!OS_GetStyleColor(&rec->textStyle, &labelColor)) labelColor = 0;
  if (appearance & (kGObjAppearance_MidFade | kGObjAppearance_Speculative)) OS_Render_FadeTextColor(window, &labelColor);
  // A pressed button's label shifts right and down by P, cut to whole pixels, so a P of 1.5 moves
  // it by 1.
  const int32_t press = pressed ? static_cast<int32_t>(P) : 0;
  const int32_t x = static_cast<int32_t>(L + A + gDrawMetricButtonHInset + Q) + press;
  const int32_t y = static_cast<int32_t>(T + gDrawMetricButtonLabelOffsetY + gDrawMetricButtonVInset) + press;
  {
    // The label's notation may be made now, which moves no locked record.
    GMem_LockScope lock(button);
    // The label colour reaches the notation through the painter's pen, so it is set before the
    // call. Without a drawing interface the label is still laid out at the same position.
    if (OS_Render_CanDraw(window)) {
      GdiSession gdi(window);
      if (QPainter* painter = gdi.GetHDC()) painter->setPen(Win_QColorFromCOLORREF(labelColor));
      OS_Render_GObjMFS(window, button, x, y);
    } else {
      OS_Render_GObjMFS(window, button, x, y);
    }
  }
  // Targeting wins over the selected look.
  const bool targeted = (appearance & kGObjAppearance_Targeted) != 0;
  if (OS_Render_CanDraw(window) && (targeted || (appearance & kGObjAppearance_SelectedLook))) {
    GdiplusSession session(window);
    // Distance of the outline from the button: with L = 100 a targeted button's outline runs at
    // 98, a selected one's at 97. The top adds P because the button's frame starts at T + P.
    const double n = targeted ? 2 : 3;
    session.DrawRect(L - n, T + P - n, R + n, B + n,
                     SolidPen(targeted ? window->targetingColor : window->selectionColor, targeted ? 3.0f : 2.0f));
  }
}

void Win_RenderActionButton(OS_DrawingWindow* window, GObj button) {
  SpeculativeFade fade(button,
                       "ActionKind_RenderProc: Speculative construction and mid-fading should be incompatible flags.");
  OS_Render_ActionButton(window, button);
}

void Win_RenderActionButtonSelection(OS_DrawingWindow* window, GObj button) {
  // The look must be set before the call, since OS_Render_ActionButton copies the appearance flags
  // at its start.
  SelectedLook look(button);
  OS_Render_ActionButton(window, button);
}

void Win_RenderTable(OS_DrawingWindow* window, GObj table) {
  SpeculativeFade fade(table, "TableKind_Render: Speculative construction and mid-fading should be incompatible flags.");
  // A targeted table draws in the targeting colour; its own colour is kept aside.
  GObjRecord* rec = GObj_Deref(table);
  // Read before the targeting colour can overwrite it; the last line writes it back, so the change
  // lasts for this render only.
  const OS_Color own = rec->color;
  if (OS_Render_IsTargeted(table)) rec->color = window->targetingColor;
  INT_Rect clip{};
  Table_RenderTextGObj(window, table, ClipOf(window, &clip), OS_Render_GObjOpacity(table));
  // The handle is dereferenced again instead of reusing rec, as the record may have moved while
  // the table was rendered.
  GObj_Deref(table)->color = own;
}

void Win_RenderTableSelection(OS_DrawingWindow* window, GObj table) {
  Win_RenderTable(window, table);
  if (!OS_Render_CanDraw(window)) return;
  GdiSession gdi(window);
  QPainter* painter = gdi.GetHDC();
  if (!painter) return;
  const INT_Rect b = GObj_Deref(table)->bounds;
  painter->save();
  painter->setPen(SolidPen(window->selectionColor, 1));
  painter->setBrush(Qt::NoBrush);
  // Two frames straddle the table's edge: for bounds from 10 to 50 the outer one spans 8 to 53 and
  // the inner one 12 to 48. A table at most 4 pixels wide or high gets no inner frame, because
  // GdiRectangle skips it.
  GdiRectangle(painter, b.left - 2, b.top - 2, b.right + 3, b.bottom + 3);
  GdiRectangle(painter, b.left + 2, b.top + 2, b.right - 2, b.bottom - 2);
  painter->restore();
}
