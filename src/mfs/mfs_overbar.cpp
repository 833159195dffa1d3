// Overbar decorations. The line thickness follows the physical font size (a thirteenth of
// it), so decorations scale with scripts and with printing like the text they sit on.
#include "mfs/mfs_overbar.h"

#include <algorithm>
#include <cmath>

#include "mfs/mfs_context.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/os_services.h"

namespace {
constexpr int16_t kOverbarBar = 2;
constexpr int16_t kOverbarVector = 3;
constexpr int16_t kOverbarLine = 4;
constexpr int16_t kOverbarArc = 5;
constexpr int16_t kOverbarHat = 6;
// The size the platform's user-interface font is taken to have, so that a decoration over
// text of that size is never drawn zero pixels thick.
constexpr int32_t kUserInterfaceSize = 12;

double LineUnit(const MFS_Style* style) {
  int32_t size = MFS_GetPhysicalFontSize_UTIL(style);
  if (size == 0) size = kUserInterfaceSize;
  return size / 13.0;
}

INT_Coord C(int32_t v) { return static_cast<INT_Coord>(v); }
}  // namespace

double GetOverbarHeight_UTIL(int32_t width, const MFS_Style* runningStyle) {
  const double u = LineUnit(runningStyle);
  switch (runningStyle->attr[kMFSStyle_Overline]) {
    case kOverbarBar:
      return u;
    case kOverbarVector:
    case kOverbarLine:
      return 5 * u + 2;
    case kOverbarArc:
      return width * 0.20710678 + u;  // the rise of a quarter circle over the width
    case kOverbarHat:
      return width / 4.0 + u;
    default:
      return 0;
  }
}

void MFS_AddOverbarHeight_UTIL(MFSMetrics* metrics, const MFS_Style* runningStyle) {
  if (runningStyle->attr[kMFSStyle_Overline] <= 1) return;
  metrics->ascent += static_cast<int32_t>(std::ceil(GetOverbarHeight_UTIL(metrics->width, runningStyle)));
}

void MFS_RenderOverbar_UTIL(MFSDrawContext* context, const MFSMetrics* metrics) {
  const MFS_Style* style = &context->style;
  const int16_t kind = style->attr[kMFSStyle_Overline];
  if (kind <= 1 || kind > kOverbarHat) return;
  const int32_t width = metrics->width, ascent = metrics->ascent;
  int32_t x0 = context->penX;
  if (style->attr[kMFSStyle_Slant] == 2) x0 += ascent / 9;
  const int32_t top = context->penY - ascent;
  const int32_t thickness = std::max(1, static_cast<int32_t>(LineUnit(style) + 0.5));
  MFS_OS_SetColor(context);
  if (kind == kOverbarHat) {
    const int32_t height = width < ascent ? ascent / 3 : width / 4;
    const INT_Rect r = {C(x0), C(top), C(x0 + width), C(top + height)};
    MFS_OS_DrawHat(context, &r, thickness);
  } else if (kind == kOverbarArc) {
    const int32_t side = static_cast<int32_t>(width * 1.414213562731);
    const int32_t left = x0 + width / 2 - side / 2;
    const INT_Rect r = {C(left), C(top), C(left + side), C(top + side)};
    MFS_OS_DrawOverArc(context, &r, thickness);
  } else {
    const int32_t height = static_cast<int32_t>(std::ceil(GetOverbarHeight_UTIL(width, style)));
    const INT_Rect r = {C(x0), C(top + 1), C(x0 + width - 1), C(top + 1 + height)};
    MFS_OS_DrawArrowBar(context, &r, thickness, kind == kOverbarLine, kind >= kOverbarVector);
  }
  MFS_OS_ClearColor(context);
}
