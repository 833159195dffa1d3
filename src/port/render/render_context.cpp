// Colours, pens, brushes and the render context of the kind renderers, the fade level, the
// sample throttle, and drawing windows over plain painters. Every object is drawn on every
// frame that touches it, so the pens and brushes are module-wide and reused: a context hands
// out one of them with its colour and width set, and on leaving drops the painter's
// reference to it, so that the next call changes the same one in place instead of copying.
#include "port/render/render_context.h"

#include <QPalette>
#include <algorithm>

#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "paths/sampler_samples.h"
#include "porvane/debug/porv_assert.h"

namespace {

constexpr int32_t kFadeSteps = 20;
constexpr int32_t kSpeculativeSteps = 10;
constexpr int32_t kTracedSteps = 10;
constexpr int32_t kLineStyleCount = 3;  // dotted, dashed, solid
constexpr float kTargetingFrameWidth = 3;

int32_t gFadeLevel = 0;

// The raster engine also keeps the last pen and brush it drew with, so the one the last
// object used is still shared and changing it would copy it. Each pen and brush therefore has
// a twin, and the one that nothing else holds is handed out.
template <typename T>
struct Twin {
  T items[2];
  T& Unshared() { return items[0].isDetached() ? items[0] : items[1]; }
};

// A pen's colour lives in a brush of its own that setColor always makes anew: the colour is
// set only when it changes.
void SetPenColor(QPen& pen, const QColor& color) {
  if (pen.color() != color) pen.setColor(color);
}

QPen& StylePen(int32_t style) {
  static Twin<QPen> pens[kLineStyleCount] = {
      {{LineStylePen(0xFF000000u, 1, kLineStyle_Dotted), LineStylePen(0xFF000000u, 1, kLineStyle_Dotted)}},
      {{LineStylePen(0xFF000000u, 1, kLineStyle_Dashed), LineStylePen(0xFF000000u, 1, kLineStyle_Dashed)}},
      {{LineStylePen(0xFF000000u, 1, 2), LineStylePen(0xFF000000u, 1, 2)}}};
  return pens[style == kLineStyle_Dotted ? 0 : style == kLineStyle_Dashed ? 1 : 2].Unshared();
}

QPen& PlainPen() {
  static Twin<QPen> pen{{LineStylePen(0xFF000000u, 1, 2), LineStylePen(0xFF000000u, 1, 2)}};
  return pen.Unshared();
}

QPen& BevelPen() {
  static Twin<QPen> pen = [] {
    QPen p = LineStylePen(0xFF000000u, 1, 2);
    p.setJoinStyle(Qt::BevelJoin);
    QPen q = LineStylePen(0xFF000000u, 1, 2);
    q.setJoinStyle(Qt::BevelJoin);
    return Twin<QPen>{{p, q}};
  }();
  return pen.Unshared();
}

QBrush& SolidBrush() {
  static Twin<QBrush> brush{{QBrush(Qt::SolidPattern), QBrush(Qt::SolidPattern)}};
  return brush.Unshared();
}

QBrush& HatchBrush() {
  static Twin<QBrush> brush{{QBrush(Qt::DiagCrossPattern), QBrush(Qt::DiagCrossPattern)}};
  return brush.Unshared();
}

const QPen& ReleasedPen() {
  static const QPen pen(Qt::NoPen);
  return pen;
}

const QBrush& ReleasedBrush() {
  static const QBrush brush(Qt::NoBrush);
  return brush;
}

}  // namespace

float OS_Render_AppearanceFade(uint8_t appearance, int32_t genus, uint8_t alpha) {
  int32_t steps = 0;
  if (appearance & kGObjAppearance_MidFade)
    steps = gFadeLevel;
  else if (appearance & kGObjAppearance_Speculative)
    steps = kSpeculativeSteps;
  else if (appearance & kGObjAppearance_Traced)
    // A traced interior fades half as much: its trail is filled, not stroked.
    steps = Genus_IsA(genus, Interior_Genus) ? kTracedSteps / 2 : kTracedSteps;
  float factor = static_cast<float>(kFadeSteps - steps) / kFadeSteps;
  if (appearance & Fading_GObjAppearance) factor *= alpha / 255.0f;
  return factor;
}

float OS_Render_GObjFadeFactor(GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  return OS_Render_AppearanceFade(rec->appearance, rec->genus, rec->alpha);
}

float OS_Render_GObjOpacity(GObj gobj) { return OS_Render_GObjFadeFactor(gobj) * GObj_Deref(gobj)->opacity; }

uint32_t MakeARGBFromCOLORREF(OS_Color color, float opacity) {
  // An opacity outside 0..1 (a damaged document) is held to it rather than wrapping round
  // in the alpha byte, where 1.01 would come out nearly transparent.
  const uint32_t alpha = !(opacity > 0) ? 0 : opacity >= 1 ? 255 : static_cast<uint32_t>(255 * opacity);
  return alpha << 24 | (color & 0xFF) << 16 | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

uint32_t OS_Render_GObjARGB(GObj gobj) { return MakeARGBFromCOLORREF(GObj_Deref(gobj)->color, OS_Render_GObjOpacity(gobj)); }

OS_Color OS_Render_GObjColor(const OS_DrawingWindow* window, GObj gobj) {
  return OS_Render_IsTargeted(gobj) ? window->targetingColor : GObj_Deref(gobj)->color;
}

bool OS_Render_GetHighlightARGB(const OS_DrawingWindow* window, GObj gobj, int wanted, uint32_t* argb,
                                uint32_t* transparentARGB) {
  const bool targeted = OS_Render_IsTargeted(gobj);
  if (!wanted && !targeted) return false;
  const OS_Color color = targeted ? window->targetingColor : window->selectionColor;
  *argb = MakeARGBFromCOLORREF(color, OS_Render_GObjFadeFactor(gobj));
  if (transparentARGB) *transparentARGB = MakeARGBFromCOLORREF(color, 0);
  return true;
}

void OS_Render_FadeTextColor(const OS_DrawingWindow* window, OS_Color* color) {
  const int32_t level = gFadeLevel;
  if (level == 0) return;
  OS_Color faded = *color & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const int32_t c = (*color >> shift) & 0xFF;
    const int32_t b = (window->backgroundColor >> shift) & 0xFF;
    faded |= static_cast<OS_Color>(((kFadeSteps - level) * c + level * b) / kFadeSteps) << shift;
  }
  *color = faded;
}

void OS_Render_SetFadeLevel(int32_t level) { gFadeLevel = std::clamp(level, 0, kFadeSteps); }
int32_t OS_Render_GetFadeLevel() { return gFadeLevel; }

float OS_Render_GObjPenWidth(const OS_DrawingWindow*, GObj gobj) {
  const float width = static_cast<float>(LineWeightMetrics_Row(GObj_Deref(gobj)->width).penWidth);
  return OS_Render_IsTargeted(gobj) ? width + 2 : width;
}

int32_t OS_Render_GObjPenStyle(const OS_DrawingWindow*, GObj gobj) {
  return OS_Render_IsTargeted(gobj) ? 2 : GObj_Deref(gobj)->stroke;
}

uint32_t OS_Render_GObjPenARGB(const OS_DrawingWindow* window, GObj gobj) {
  const float width = OS_Render_GObjPenWidth(window, gobj);
  const bool targeted = OS_Render_IsTargeted(gobj);
  float opacity = targeted ? 1.0f : OS_Render_GObjOpacity(gobj);
  // A pen thinner than a pixel is drawn lighter, by 1 - width (so the thinnest line weight
  // at scale 1, half a pixel, is drawn at half its opacity).
  if (width < 1) opacity *= 1 - width;
  return MakeARGBFromCOLORREF(targeted ? window->targetingColor : GObj_Deref(gobj)->color, opacity);
}

float OS_Render_SelectionOffset(GObj gobj) {
  const float offset = static_cast<float>(LineWeightMetrics_Row(GObj_Deref(gobj)->width).wholePenWidth);
  return OS_Render_IsTargeted(gobj) ? offset + 1 : offset;
}

bool OS_Draw_ThrottleTick(OS_DrawingWindow* window) {
  if (window->numConsecutiveSelectionRequestsToSkip == 0) return true;
  if (window->throttleCountdown-- != 0) return false;
  window->throttleCountdown = window->numConsecutiveSelectionRequestsToSkip;
  ++window->throttleCount;
  return true;
}

void OS_Draw_ClearThrottle(OS_DrawingWindow* window) {
  window->numConsecutiveSelectionRequestsToSkip = 0;
  window->throttleCountdown = 0;
  window->throttleCount = 0;
}

void PrepVectorSelectionLimitedSampleRendering(OS_DrawingWindow* window, MemRef gobj) {
  Porvane_Assert(window->numConsecutiveSelectionRequestsToSkip == 0, 1,
                 " PrepVectorSelectionLimitedSampleRendering() found numConsecutiveSelectionRequestsToSkip>0. Not "
                 "re-entrant.");
  window->throttleCountdown = 0;
  window->throttleCount = 1;
  // A long series shows one selection mark in every sixteen samples or so.
  window->numConsecutiveSelectionRequestsToSkip =
      GObj_Deref(gobj)->kind == SamplerKind ? Sampler_GetSampleCount(gobj) >> 4 : 0;
}

// ---- the render context

GObjRenderContext::GObjRenderContext(OS_DrawingWindow* window, GObj gobj)
    : window_(window), gobj_(gobj), session_(window) {
  const GObjRecord* rec = GObj_Deref(gobj);
  QPainter* painter = session_.Graphics();
  if (rec->appearance & kGObjAppearance_Traced) {
    painter->save();
    stateSaved_ = true;
    if (Genus_IsA(rec->genus, Interior_Genus)) painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->setRenderHint(QPainter::Antialiasing, false);
  } else if (Genus_IsA(rec->genus, CustomTransformedPictureImage_Genus)) {
    painter->save();
    stateSaved_ = true;
    painter->setRenderHint(QPainter::Antialiasing, false);
  }
}

GObjRenderContext::~GObjRenderContext() {
  QPainter* painter = session_.Graphics();
  if (stateSaved_) painter->restore();
  painter->setPen(ReleasedPen());
  painter->setBrush(ReleasedBrush());
}

const LineWeightMetrics& GObjRenderContext::LineWeightRow() const { return LineWeightMetrics_Row(GObj_Deref(gobj_)->width); }

const PointStyleMetrics& GObjRenderContext::PointStyleRow() const {
  const GObjRecord* rec = GObj_Deref(gobj_);
  const PointStyleMetrics& row = PointStyleMetrics_Row(rec->pointStyle);
  return (rec->appearance & kGObjAppearance_Targeted) ? PointStyleMetrics_Row(row.highlightStyle) : row;
}

const QPen& GObjRenderContext::GObjPen() {
  QPen& pen = StylePen(OS_Render_GObjPenStyle(window_, gobj_));
  SetPenColor(pen, QColor::fromRgba(OS_Render_GObjPenARGB(window_, gobj_)));
  pen.setWidthF(OS_Render_GObjPenWidth(window_, gobj_));
  return pen;
}

const QPen& GObjRenderContext::SelectionPen() { return SolidPen(MakeARGBFromCOLORREF(window_->selectionColor, 1), 1); }

const QPen& GObjRenderContext::SolidPen(uint32_t argb, float width) {
  QPen& pen = PlainPen();
  SetPenColor(pen, QColor::fromRgba(argb));
  pen.setWidthF(width);
  return pen;
}

const QPen& GObjRenderContext::InteriorFramePen() {
  QPen& pen = BevelPen();
  SetPenColor(pen, QColor::fromRgba(MakeARGBFromCOLORREF(GObj_Deref(gobj_)->color, OS_Render_GObjFadeFactor(gobj_))));
  pen.setWidthF(LineWeightRow().penWidth);
  return pen;
}

const QPen& GObjRenderContext::TargetingFramePen() {
  QPen& pen = BevelPen();
  SetPenColor(pen, QColor::fromRgba(MakeARGBFromCOLORREF(window_->targetingColor, 1)));
  pen.setWidthF(kTargetingFrameWidth);
  return pen;
}

const QBrush& GObjRenderContext::SolidBrush(uint32_t argb) {
  QBrush& brush = ::SolidBrush();
  brush.setColor(QColor::fromRgba(argb));
  return brush;
}

const QBrush& GObjRenderContext::AreaGObjBrush() {
  QBrush& brush = ::SolidBrush();
  brush.setColor(QColor::fromRgba(OS_Render_GObjARGB(gobj_)));
  return brush;
}

const QBrush& GObjRenderContext::AreaGObjSelectionBrush() {
  QBrush& brush = HatchBrush();
  brush.setColor(QColor::fromRgba(MakeARGBFromCOLORREF(window_->selectionColor, 1)));
  return brush;
}

void GObjRenderContext::DrawCircle(DPoint centre, double radius, const QPen& pen) {
  session_.DrawEllipse(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius, pen);
}

// ---- drawing windows over a plain device

void OS_Draw_InitDrawingWindowForDC(OS_DrawingWindow* window, QPainter* dc) {
  *window = OS_DrawingWindow{};
  window->backgroundColor = Win_SystemColor(QPalette::Base);
  // The system highlight lightened halfway to white.
  const OS_Color highlight = Win_SystemColor(QPalette::Highlight);
  OS_Color fill = 0;
  for (int shift = 0; shift < 24; shift += 8) fill |= ((((highlight >> shift) & 0xFF) + 255) / 2) << shift;
  window->selectionFillColor = fill;
  OS_Draw_AttachGraphics(window, dc);
  if (window->binding && window->binding->graphics && window->binding->graphics->isActive())
    RetargetRenderingAPI(window, kDrawAPI_GDI);
}

void OS_Draw_DisposeDrawingWindowForDC(OS_DrawingWindow* window) {
  if (window->api == kDrawAPI_GDI) RetargetRenderingAPI(window, kDrawAPI_GDIPlus);
  OS_Draw_DetachGraphics(window);
}

OffscreenDC::OffscreenDC(QPainter*, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return;
  image_ = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
  if (image_.isNull()) return;
  image_.fill(Qt::white);
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(&image_)) {
    painter_.reset();
    image_ = QImage();
    return;
  }
  dc = painter_.get();
}

OffscreenDC::~OffscreenDC() {
  if (painter_) painter_->end();
}
