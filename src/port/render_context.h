// What the render procedures of the object kinds share: how an object's appearance byte,
// colour, opacity and line and point style become colours and pens, the per-call render
// context that switches the drawing window to the anti-aliased interface, and the throttle
// that thins out the selection marks of long sample series.
#pragma once

#include <QPen>
#include <cstdint>

#include "gobjdefs/gobj.h"
#include "graphing/style_metrics.h"
#include "port/drawing_window.h"
#include "port/gdiplus_session.h"

// Appearance bits the renderers read.
constexpr uint8_t kAppearance_Targeted = 0x01;
constexpr uint8_t kAppearance_Speculative = 0x04;
constexpr uint8_t kAppearance_MidFade = 0x08;
constexpr uint8_t kAppearance_AlphaApplies = 0x10;
constexpr uint8_t kAppearance_Traced = 0x80;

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
// The targeting colour while the object is targeted, else its own.
OS_Color OS_Render_GObjColor(const OS_DrawingWindow* window, GObj gobj);
// The fade level of running colour fades, 0..20.
void OS_Render_SetFadeLevel(int32_t level);
int32_t OS_Render_GetFadeLevel();

// Pen parameters: the line weight's pen width (2 wider while targeted), the line style
// (solid while targeted), the colour (the targeting colour at full opacity while targeted;
// thin pens fade by 1 - width).
float OS_Render_GObjPenWidth(const OS_DrawingWindow* window, GObj gobj);
int32_t OS_Render_GObjPenStyle(const OS_DrawingWindow* window, GObj gobj);
uint32_t OS_Render_GObjPenARGB(const OS_DrawingWindow* window, GObj gobj);
// The distance of selection marks from the drawn line (1 more while targeted).
float OS_Render_SelectionOffset(GObj gobj);

// With a throttle period N in force, one call in N + 1 is let through, the first included.
bool OS_Draw_ThrottleTick(OS_DrawingWindow* window);
void OS_Draw_ClearThrottle(OS_DrawingWindow* window);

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
  const LineWidthMetricsRow& LineWeightRow() const;
  // The point-style row; while targeted, the row its targeted column names.
  const PointSizeMetricsRow& PointStyleRow() const;
  // The object's own pen.
  const QPen& GObjPen();
  // The selection colour at full opacity, 1 pixel wide, solid.
  const QPen& SelectionPen();
  // A solid pen of the colour and width.
  const QPen& SolidPen(uint32_t argb, float width);
  void DrawCircle(DPoint centre, double radius, const QPen& pen);

 private:
  OS_DrawingWindow* window_;
  GObj gobj_;
  GdiplusSession session_;
  bool stateSaved_ = false;
};

// Whether a render procedure may draw now: a frame is open on the window.
inline bool OS_Render_CanDraw(const OS_DrawingWindow* window) { return window && window->api != kDrawAPI_None; }
