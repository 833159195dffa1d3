/*
 * Keeps the drawing metrics in globals and drives them from two tables, one for 16-bit integers
 * and one for doubles, that pair each global's address with its default and its way of scaling.
 * Restoring the defaults copies the table values. Rescaling works from those defaults, never from
 * a global's present value, so one call does not depend on the one before.
 */
#include "porvane/ui_metrics.h"

#include <cmath>

#include "books/prefs.h"
#include "graphing/axis_metrics.h"
#include "porvane/os_services.h"

int16_t gDrawMetricLineWidth, gDrawMetricBevelWidth, gDrawMetricNotation3, gDrawMetricNotation5;
int16_t gDrawMetricAxisTickHalfLength, gDrawMetricAxisMark2;
double gDrawMetricTickSpacing, gDrawMetricGridSpacing, gDrawMetricGridCellArea, gDrawMetricGridCellSide;
int16_t gDrawMetricAxisLabelGap, gDrawMetricMargin5A, gDrawMetricMargin5B, gDrawMetricButtonLabelOffsetX,
    gDrawMetricButtonLabelOffsetY, gDrawMetricButtonVSpacing, gDrawMetricButtonHSpacing, gDrawMetricButtonHInset,
    gDrawMetricButtonVInset, gDrawMetricButtonBorder, gDrawMetricTextFrameHMargin, gDrawMetricTextFrameVMargin,
    gDrawMetricCaptionHMargin, gDrawMetricCaptionVMargin, gDrawMetricTableCellInset, gDrawMetricTableInset6,
    gDrawMetricTableInset2;

namespace {
// Scale follows the drawing scale, Resolution the device's resolution against the screen's, and
// ScaleSquared suits an area.
enum class By { Scale, Resolution, ScaleSquared };

struct IntMetric {
  int16_t* value;
  int16_t defaultValue;
  By by;
};
struct RealMetric {
  double* value;
  double defaultValue;
  By by;
};

// In the order in which they are rescaled.
const IntMetric kIntMetrics[] = {
    {&gDrawMetricLineWidth, 1, By::Scale},
    {&gDrawMetricBevelWidth, 2, By::Scale},
    {&gDrawMetricNotation3, 3, By::Scale},
    {&gDrawMetricNotation5, 5, By::Scale},
    {&gDrawMetricAxisTickHalfLength, 5, By::Resolution},
    {&gDrawMetricAxisMark2, 2, By::Resolution},
    {&gDrawMetricAxisLabelGap, 2, By::Scale},
    {&gDrawMetricMargin5A, 5, By::Scale},
    {&gDrawMetricMargin5B, 5, By::Scale},
    {&gDrawMetricButtonLabelOffsetX, 5, By::Scale},
    {&gDrawMetricButtonLabelOffsetY, 1, By::Scale},
    {&gDrawMetricButtonVSpacing, 1, By::Scale},
    {&gDrawMetricButtonHSpacing, 1, By::Scale},
    {&gDrawMetricButtonHInset, 3, By::Scale},
    {&gDrawMetricButtonVInset, 0, By::Scale},
    {&gDrawMetricButtonBorder, 1, By::Scale},
    {&gDrawMetricTextFrameHMargin, 4, By::Scale},
    {&gDrawMetricTextFrameVMargin, 2, By::Scale},
    {&gDrawMetricCaptionHMargin, 4, By::Scale},
    {&gDrawMetricCaptionVMargin, 2, By::Scale},
    {&gDrawMetricTableCellInset, 1, By::Scale},
    {&gDrawMetricTableInset6, 6, By::Scale},
    {&gDrawMetricTableInset2, 2, By::Scale},
};
const RealMetric kRealMetrics[] = {
    {&gDrawMetricTickSpacing, 3.5, By::Scale},
    {&gDrawMetricGridSpacing, 35.0, By::Scale},
    {&gDrawMetricGridCellArea, 500.0, By::ScaleSquared},
    {&gDrawMetricGridCellSide, 15.0, By::Scale},
};

double FactorOf(By by, double scale, double ratio) {
  switch (by) {
    case By::Scale: return scale;
    case By::Resolution: return ratio;
    case By::ScaleSquared: return scale * scale;
  }
  // Reached only by a value outside the enumeration; the metric then keeps its default.
  return 1.0;
}
}  // namespace

void UIMetrics_SetDefaults() {
  for (const IntMetric& m : kIntMetrics) *m.value = m.defaultValue;
  for (const RealMetric& m : kRealMetrics) *m.value = m.defaultValue;
}

void UIMetrics_Rescale(int32_t resolution, double scale) {
  const int32_t screen = gPrefs.screenResolution > 0 ? gPrefs.screenResolution : 96;
  // A 600 dpi device against a 96 dpi screen gives 6.25, so the tick half-length of 5 becomes 31.
  // The scale has no part in it.
  const double ratio = static_cast<double>(resolution) / screen;
  Axis_ScaleTickMetrics(static_cast<float>(scale));
  // Called before the loops, so the table metrics are the last to be written.
  OS_SetDefaultDrawingMetrics();
  for (const IntMetric& m : kIntMetrics) {
    // Rounds to the nearest whole number with halves going up: at scale 1.5 a margin of 5 is 7.5
    // and becomes 8.
    const double v = std::floor(m.defaultValue * FactorOf(m.by, scale, ratio) + 0.5);
    *m.value = static_cast<int16_t>(static_cast<int32_t>(v));  // kept to 16 bits
  }
  // The doubles are not rounded. At scale 2 the cell side goes from 15 to 30 and the cell area
  // from 500 to 2000.
  for (const RealMetric& m : kRealMetrics) *m.value = m.defaultValue * FactorOf(m.by, scale, ratio);
}
