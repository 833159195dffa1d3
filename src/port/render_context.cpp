// Colours, pens and the render context of the kind renderers. Every object is drawn on every
// frame that touches it, so the pens are module-wide and reused: a context hands out one of
// them with its colour and width set, and on leaving drops the painter's reference to it, so
// that the next call changes the same pen in place instead of copying it.
#include "port/render_context.h"

#include <algorithm>

#include "gobjdefs/genus_table.h"

namespace {

// The fade is counted in twentieths, so one step is 0.05 of the factor.
constexpr int32_t kFadeSteps = 20;
constexpr int32_t kLineStyleCount = 3;  // dotted, dashed, solid

// One level serves every object in mid-fade, so changing it shifts them all together.
int32_t gFadeLevel = 0;

// One pen is kept for each style because only colour and width change between calls. A style that
// is neither dotted nor dashed gets the solid pen.
QPen& StylePen(int32_t style) {
  static QPen pens[kLineStyleCount] = {LineStylePen(0xFF000000u, 1, kLineStyle_Dotted),
                                       LineStylePen(0xFF000000u, 1, kLineStyle_Dashed),
                                       LineStylePen(0xFF000000u, 1, 2)};
  return pens[style == kLineStyle_Dotted ? 0 : style == kLineStyle_Dashed ? 1 : 2];
}

QPen& PlainPen() {
  static QPen pen = LineStylePen(0xFF000000u, 1, 2);
  return pen;
}

// Given to the painter in place of a shared pen. While the painter still holds a shared pen,
// changing that pen's colour would make Qt detach and copy it.
const QPen& ReleasedPen() {
  static const QPen pen(Qt::NoPen);
  return pen;
}

const QBrush& ReleasedBrush() {
  static const QBrush brush(Qt::NoBrush);
  return brush;
}

bool IsTargeted(GObj gobj) { return (GObj_Deref(gobj)->appearance & kAppearance_Targeted) != 0; }

}  // namespace

// The bits are tested in order of precedence: a running fade overrides speculative, which
// overrides traced. A traced interior gives (20 - 5) / 20 = 0.75, and with an applied alpha of 128
// that becomes about 0.376.
float OS_Render_AppearanceFade(uint8_t appearance, int32_t genus, uint8_t alpha) {
  int32_t steps = 0;
  if (appearance & kAppearance_MidFade)
    steps = gFadeLevel;
  else if (appearance & kAppearance_Speculative)
    steps = 10;
  else if (appearance & kAppearance_Traced)
    steps = Genus_IsA(genus, Interior_Genus) ? 10 / 2 : 10;
  float factor = static_cast<float>(kFadeSteps - steps) / kFadeSteps;
  if (appearance & kAppearance_AlphaApplies) factor *= alpha / 255.0f;
  return factor;
}

float OS_Render_GObjFadeFactor(GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  return OS_Render_AppearanceFade(rec->appearance, rec->genus, rec->alpha);
}

float OS_Render_GObjOpacity(GObj gobj) { return OS_Render_GObjFadeFactor(gobj) * GObj_Deref(gobj)->opacity; }

uint32_t MakeARGBFromCOLORREF(OS_Color color, float opacity) {
  // The colour holds red in its low byte and blue in its third, so the two change places. Colour
  // 0x112233 at opacity 0.5 gives alpha 127 and the result 0x7F332211.
  const uint32_t alpha = static_cast<uint32_t>(static_cast<int32_t>(255 * opacity)) & 0xFF;
  return alpha << 24 | (color & 0xFF) << 16 | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

uint32_t OS_Render_GObjARGB(GObj gobj) { return MakeARGBFromCOLORREF(GObj_Deref(gobj)->color, OS_Render_GObjOpacity(gobj)); }

OS_Color OS_Render_GObjColor(const OS_DrawingWindow* window, GObj gobj) {
  return IsTargeted(gobj) ? window->targetingColor : GObj_Deref(gobj)->color;
}

// The clamp keeps the factor within 0 and 1: level 0 leaves an object at full strength, level 20
// makes it vanish.
void OS_Render_SetFadeLevel(int32_t level) { gFadeLevel = std::clamp(level, 0, kFadeSteps); }
int32_t OS_Render_GetFadeLevel() { return gFadeLevel; }

float OS_Render_GObjPenWidth(const OS_DrawingWindow*, GObj gobj) {
  const float width = static_cast<float>(LineWidthMetrics_Row(GObj_Deref(gobj)->width).penWidth);
  return IsTargeted(gobj) ? width + 2 : width;
}

int32_t OS_Render_GObjPenStyle(const OS_DrawingWindow*, GObj gobj) {
  return IsTargeted(gobj) ? 2 : GObj_Deref(gobj)->stroke;
}

uint32_t OS_Render_GObjPenARGB(const OS_DrawingWindow* window, GObj gobj) {
  const float width = OS_Render_GObjPenWidth(window, gobj);
  const bool targeted = IsTargeted(gobj);
  // Targeting sets aside both the fade and the object's own opacity, so a faint object still shows
  // its targeting colour.
  float opacity = targeted ? 1.0f : OS_Render_GObjOpacity(gobj);
  // A pen thinner than a pixel covers less of it.
  if (width < 1) opacity *= 1 - width;
  return MakeARGBFromCOLORREF(targeted ? window->targetingColor : GObj_Deref(gobj)->color, opacity);
}

float OS_Render_SelectionOffset(GObj gobj) {
  const float offset = static_cast<float>(LineWidthMetrics_Row(GObj_Deref(gobj)->width).fourth);
  return IsTargeted(gobj) ? offset + 1 : offset;
}

bool OS_Draw_ThrottleTick(OS_DrawingWindow* window) {
  if (window->numConsecutiveSelectionRequestsToSkip == 0) return true;
  // The countdown is tested before it is lowered. With a period of 2 and a countdown of 0, the
  // first call passes and sets it to 2, the next two are refused, and the fourth passes.
  if (window->throttleCountdown-- != 0) return false;
  window->throttleCountdown = window->numConsecutiveSelectionRequestsToSkip;
  ++window->throttleCount;
  return true;
}

// A period of 0 makes OS_Draw_ThrottleTick let each call through without counting it.
void OS_Draw_ClearThrottle(OS_DrawingWindow* window) {
  window->numConsecutiveSelectionRequestsToSkip = 0;
  window->throttleCountdown = 0;
  window->throttleCount = 0;
}

// ---- the render context

GObjRenderContext::GObjRenderContext(OS_DrawingWindow* window, GObj gobj)
    : window_(window), gobj_(gobj), session_(window) {
  const GObjRecord* rec = GObj_Deref(gobj);
  QPainter* painter = session_.Graphics();
  // Traced is tested first, so a traced picture image takes this branch and not the next. Each
  // branch that saves the painter also sets stateSaved_, which keeps the destructor's restore
  // paired with a save.
  if (rec->appearance & kAppearance_Traced) {
    painter->save();
    stateSaved_ = true;
    // Source mode replaces the pixels underneath, alpha included, instead of blending with them.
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
  // The restore must come first, since it brings back the pen and brush that were set at the save
  // and would undo the release below. The session is a member, so it is still open while this body
  // runs.
  if (stateSaved_) painter->restore();
  painter->setPen(ReleasedPen());
  painter->setBrush(ReleasedBrush());
}

const LineWidthMetricsRow& GObjRenderContext::LineWeightRow() const { return LineWidthMetrics_Row(GObj_Deref(gobj_)->width); }

const PointSizeMetricsRow& GObjRenderContext::PointStyleRow() const {
  const GObjRecord* rec = GObj_Deref(gobj_);
  const PointSizeMetricsRow& row = PointSizeMetrics_Row(rec->pointStyle);
  // The count field serves here as the index of another row in the same table.
  return (rec->appearance & kAppearance_Targeted) ? PointSizeMetrics_Row(row.count) : row;
}

// The reference is to a module-wide pen, so the next call for an object of the same style, even
// from another context, changes it. Use it before asking again.
const QPen& GObjRenderContext::GObjPen() {
  QPen& pen = StylePen(OS_Render_GObjPenStyle(window_, gobj_));
  pen.setColor(QColor::fromRgba(OS_Render_GObjPenARGB(window_, gobj_)));
  pen.setWidthF(OS_Render_GObjPenWidth(window_, gobj_));
  return pen;
}

const QPen& GObjRenderContext::SelectionPen() { return SolidPen(MakeARGBFromCOLORREF(window_->selectionColor, 1), 1); }

// SelectionPen comes through here too, so both hand out the same pen and the later call overwrites
// the earlier colour and width. The object's own pen is separate and can be held beside it.
const QPen& GObjRenderContext::SolidPen(uint32_t argb, float width) {
  QPen& pen = PlainPen();
  pen.setColor(QColor::fromRgba(argb));
  pen.setWidthF(width);
  return pen;
}

void GObjRenderContext::DrawCircle(DPoint centre, double radius, const QPen& pen) {
  // The session takes opposite corners: centre (10, 20) with radius 5 becomes (5, 15) to (15, 25).
  session_.DrawEllipse(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius, pen);
}
