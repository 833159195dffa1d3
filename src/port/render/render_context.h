// What the render procedures of the object kinds share: how an object's appearance byte,
// colour, opacity and line and point style become colours, pens and brushes, and the
// per-call render context that switches the drawing window to the anti-aliased interface;
// also drawing windows over a plain painter and white off-screen images. The fade level and
// the throttle of long sample series are the core's (porvane/os/os_render.h).
#pragma once

#include <QPen>
#include <cstdint>

#include "gobjdefs/gobj.h"
#include "graphing/style_metrics.h"
#include "port/render/drawing_window.h"
#include "port/render/gdiplus_session.h"
#include "porvane/os/os_render.h"

// The fade factor (20 - c) / 20 of an appearance: c is the fade level while mid-fade, 10
// while speculative, 10 while traced (5 for an interior), else 0; times alpha / 255 when the
// alpha applies.
float OS_Render_AppearanceFade(uint8_t appearance, int32_t genus, uint8_t alpha);
float OS_Render_GObjFadeFactor(GObj gobj);
// The fade factor times the object's opacity.
float OS_Render_GObjOpacity(GObj gobj);
// alpha = trunc(255 x opacity) in the top byte, then red, green and blue.
uint32_t MakeARGBFromCOLORREF(OS_Color color, float opacity);
uint32_t OS_Render_GObjARGB(GObj gobj);
// Whether the object is the target of a tool under the mouse.
inline bool OS_Render_IsTargeted(GObj gobj) { return (GObj_Deref(gobj)->appearance & kGObjAppearance_Targeted) != 0; }
// The targeting colour while the object is targeted, else its own.
OS_Color OS_Render_GObjColor(const OS_DrawingWindow* window, GObj gobj);
// The colour a highlight of the object is drawn in: false when it is neither wanted nor the
// object targeted; else the targeting colour (targeted) or the selection colour at the
// object's fade factor, and when asked the same colour fully transparent.
bool OS_Render_GetHighlightARGB(const OS_DrawingWindow* window, GObj gobj, int wanted, uint32_t* argb,
                                uint32_t* transparentARGB);
// Blends a text colour toward the window's background by the fade level.
void OS_Render_FadeTextColor(const OS_DrawingWindow* window, OS_Color* color);

// Pen parameters: the line weight's pen width (2 wider while targeted), the line style
// (solid while targeted), the colour (the targeting colour at full opacity while targeted;
// thin pens fade by 1 - width).
float OS_Render_GObjPenWidth(const OS_DrawingWindow* window, GObj gobj);
int32_t OS_Render_GObjPenStyle(const OS_DrawingWindow* window, GObj gobj);
uint32_t OS_Render_GObjPenARGB(const OS_DrawingWindow* window, GObj gobj);
// The distance of selection marks from the drawn line (1 more while targeted).
float OS_Render_SelectionOffset(GObj gobj);

// One render call: the anti-aliased session over the drawing window and the object's style.
// A traced object is drawn aliased (and an interior copies its pixels) with the painter's
// state restored afterwards. The pens handed out live in the context and are reused from
// call to call, so that drawing an object allocates nothing.
class GObjRenderContext {
 public:
  GObjRenderContext(OS_DrawingWindow* window, GObj gobj);
  ~GObjRenderContext();
  GObjRenderContext(const GObjRenderContext&) = delete;
  GObjRenderContext& operator=(const GObjRenderContext&) = delete;

  GdiplusSession& Session() { return session_; }
  const LineWeightMetrics& LineWeightRow() const;
  // The point-style row; while targeted, the row its targeted column names.
  const PointStyleMetrics& PointStyleRow() const;
  // The object's own pen.
  const QPen& GObjPen();
  // The selection colour at full opacity, 1 pixel wide, solid.
  const QPen& SelectionPen();
  // A solid pen of the colour and width.
  const QPen& SolidPen(uint32_t argb, float width);
  // The outline of an interior: its colour at the fade factor (its own opacity left out),
  // the line weight's pen width, bevelled joins.
  const QPen& InteriorFramePen();
  // The targeting colour, 3 pixels wide, bevelled joins.
  const QPen& TargetingFramePen();
  // A solid brush of the colour.
  const QBrush& SolidBrush(uint32_t argb);
  // The object's colour at its opacity.
  const QBrush& AreaGObjBrush();
  // A diagonal cross hatch in the selection colour on a transparent ground.
  const QBrush& AreaGObjSelectionBrush();
  void DrawCircle(DPoint centre, double radius, const QPen& pen);

 private:
  OS_DrawingWindow* window_;
  GObj gobj_;
  GdiplusSession session_;
  bool stateSaved_ = false;
};

// Whether a render procedure may draw now: a frame is open on the window.
inline bool OS_Render_CanDraw(const OS_DrawingWindow* window) { return window && window->api != kDrawAPI_None; }

// Drawing windows over a plain device (owner-drawn controls, menus and dialogs, notation
// drawn on a painter): the record is cleared, the background is the system window colour,
// the selection fill the system highlight halfway to white, the other colours black; the
// painter is bound and the window left in the aliased interface.
void OS_Draw_InitDrawingWindowForDC(OS_DrawingWindow* window, QPainter* dc);
// Unbinds the painter (the caller keeps it).
void OS_Draw_DisposeDrawingWindowForDC(OS_DrawingWindow* window);

// A white off-screen image of the size with a painter on it, for pictures made outside a
// view. The reference painter only names the kind of device wanted and may be none. dc is
// none when the image cannot be made.
class OffscreenDC {
 public:
  OffscreenDC(QPainter* reference, int32_t width, int32_t height);
  ~OffscreenDC();
  OffscreenDC(const OffscreenDC&) = delete;
  OffscreenDC& operator=(const OffscreenDC&) = delete;

  QPainter* dc = nullptr;
  // The pixels drawn so far; valid while the object lives.
  const QImage& Image() const { return image_; }

 private:
  QImage image_;
  std::unique_ptr<QPainter> painter_;
};
