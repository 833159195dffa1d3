// Grid drawing. Both grids are a render hot path: nothing here allocates, and dots and rings
// that cannot reach the clip are skipped before they reach the primitive renderer. Spacings
// that are not positive finite numbers (a damaged document) draw nothing.
#include "graphing/grid_render.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "graphing/style_metrics.h"
#include "porvane/os/os_render.h"
#include "porvane/os/os_mfs.h"
#include "sketch/sketch.h"

namespace {

constexpr int32_t kSolidStroke = 2;
constexpr double kRayStep = 0.26179938779915;   // 15 degrees
constexpr double kFirstRay = -0.5235987755983;  // -30 degrees

// A NaN spacing already fails the > 0 tests; isfinite is there for positive infinity. Both
// renderers multiply by the spacings, and the polar one also divides each by the other.
bool Usable(GridSpacings s) {
  return s.horizontal > 0 && s.vertical > 0 && std::isfinite(s.horizontal) && std::isfinite(s.vertical);
}

float Coord(double v) { return static_cast<float>(RoundToCoord_UTIL(v)); }

// Rounds an index that may be huge or not a number to a screen coordinate.
INT_Coord IndexCoord(double v) { return std::isnan(v) ? 0 : RoundToCoord_UTIL(v); }

// The centre is (x, y), and the box is shifted by half a unit: centre (10, 20) with radius 2 fills
// 8.5 to 12.5 across and 18.5 to 22.5 down. The one-unit slack in the clip test covers that shift,
// so a dot that only just touches the edge is still drawn.
void Dot(double x, double y, float r, const INT_Rect* clip) {
  if (x + r < clip->left - 1 || x - r > clip->right + 1 || y + r < clip->top - 1 || y - r > clip->bottom + 1) return;
  OS_RenderPrim_FillEllipse(static_cast<float>(x - r + 0.5), static_cast<float>(y - r + 0.5),
                            static_cast<float>(x + r + 0.5), static_cast<float>(y + r + 0.5));
}

// Highlighting follows one link only: the row names another row as its highlight style, and that
// row's own radius is used.
float DotRadius(int32_t pointStyle, int highlighted) {
  const PointStyleMetrics& row = PointStyleMetrics_Row(pointStyle);
  return highlighted ? PointStyleMetrics_Row(row.highlightStyle).dotRadius : row.dotRadius;
}

// The notation port is held for the draw as the grids have always done; nothing is drawn
// through it.
class GridDrawScope {
 public:
  explicit GridDrawScope(OS_DrawingWindow* window) : window_(window) {
    // Without a sketch the port stays null. The destructor repeats this test before releasing, so
    // gSketch must not change while a scope is alive.
    if (gSketch) port_ = OS_MFS_GetTempOSMfsPtrFromSketch(gSketch, window);
    OS_RenderPrim_SetTarget(window);
  }
  // Undoes the constructor in reverse: the primitive renderer is finished before the port goes
  // back.
  ~GridDrawScope() {
    OS_RenderPrim_Finish();
    if (gSketch) OS_SketchMFS_ReleaseTempOSMfsPtr(gSketch, window_, port_);
  }
  // A copy would finish the renderer and release the port a second time.
  GridDrawScope(const GridDrawScope&) = delete;
  GridDrawScope& operator=(const GridDrawScope&) = delete;

 private:
  OS_DrawingWindow* window_;
  OS_DrawingWindow* port_ = nullptr;
};

// Tells whether a line meets the span low..high, given its positions e and f at the two opposite
// clip edges. A positive angle means f < e, a negative one f > e, so one comparison per end is
// enough. With the span 0..100 and a positive angle, e = 150 and f = 50 crosses, while e = 150 and
// f = 120 misses.
bool Crosses(double angle, double e, double f, double low, double high) {
  if (angle == 0) return low <= e && e <= high;
  if (angle > 0) return (e > high && f <= high) || (e <= high && e > low);
  return (e < low && f >= low) || (e >= low && e <= high);
}

}  // namespace

INT_Rect CoordSys_GridIndexRange(const INT_Rect* clip, double originX, double originY, GridSpacings s) {
  // Rows are negated because screen y grows downward, so top is the larger index: origin 100,
  // spacing 20 and a clip from 0 to 200 give top 5 and bottom -5. Spacings are not tested here; 0
  // / 0 gives NaN, which IndexCoord turns into 0.
  return INT_Rect{IndexCoord((clip->left - originX) / s.horizontal), IndexCoord(-((clip->top - originY) / s.vertical)),
                  IndexCoord((clip->right - originX) / s.horizontal),
                  IndexCoord(-((clip->bottom - originY) / s.vertical))};
}

void CoordSys_RenderRectGrid(OS_DrawingWindow* window, const INT_Rect* range, const INT_Rect* clip, double ox,
                             double oy, GridSpacings s, int drawLines, int drawDots, int32_t pointStyle,
                             int highlighted) {
  if (!Usable(s)) return;
  GridDrawScope scope(window);
  // Highlighted rectangular grids keep their thin lines.
  if (drawLines) OS_RenderPrim_SetPen(LineWeightMetrics_Row(0).penWidth, kSolidStroke);
  const float top = clip->top, bottom = clip->bottom, left = clip->left, right = clip->right;
  if (drawLines)
    for (int32_t i = range->left; i <= range->right; ++i) {
      const float x = Coord(i * s.horizontal + ox);
      OS_RenderPrim_Line(x, top, x, bottom);
    }
  const float r = DotRadius(pointStyle, highlighted);
  // Counts down because range->top is the larger row index. Each position is computed from its
  // index, not by adding spacings, so no rounding error builds up across the grid.
  for (int32_t j = range->top; j >= range->bottom; --j) {
    // Rounded once and used for both the line and its dots, so that they coincide.
    const double y = RoundToCoord_UTIL(oy - j * s.vertical);
    if (drawLines) OS_RenderPrim_Line(left, static_cast<float>(y), right, static_cast<float>(y));
    if (drawDots)
      for (int32_t i = range->left; i <= range->right; ++i) Dot(RoundToCoord_UTIL(i * s.horizontal + ox), y, r, clip);
  }
}

void CoordSys_RenderPolarGrid(OS_DrawingWindow* window, const INT_Rect* range, const INT_Rect* clip, double ox,
                              double oy, GridSpacings s, int drawLines, int drawDots, int32_t pointStyle,
                              int highlighted) {
  if (!Usable(s)) return;
  GridDrawScope scope(window);
  const int32_t L = range->left, R = range->right, T = range->top, B = range->bottom;
  const double D = std::max(std::abs(L), std::abs(R)), E = std::max(std::abs(T), std::abs(B));
  // The farthest corner of the range bounds the rings: index distances 3 and 4 give 5, plus 1 for
  // the rounding of the indices, so 6 rings.
  const int32_t outer = static_cast<int32_t>(std::floor(std::sqrt(D * D + E * E))) + 1;
  // Ends of opposite sign, or an end at 0, mean that the range includes the origin. The product is
  // taken in 64 bits because two 32-bit indices can overflow.
  const bool columnHasOrigin = int64_t{L} * R <= 0, rowHasOrigin = int64_t{T} * B <= 0;
  int32_t inner = 1;
  // With the origin outside the range, rings smaller than its nearest point cannot show. Columns
  // 3..8 and rows 9..4 give m = 3 and n = 4, so lines start at ring 5. When one direction includes
  // the origin, the distance in the other alone decides.
  if (!columnHasOrigin || !rowHasOrigin) {
    const double m = std::min(std::abs(L), std::abs(R)), n = std::min(std::abs(T), std::abs(B));
    if (columnHasOrigin)
      inner = static_cast<int32_t>(n);
    else if (rowHasOrigin)
      inner = static_cast<int32_t>(m);
    else
      inner = static_cast<int32_t>(std::floor(std::sqrt(m * m + n * n)));
  }
  if (drawLines) {
    const int32_t weight = highlighted ? LineWeightMetrics_Row(0).highlightWeight : 0;
    OS_RenderPrim_SetPen(LineWeightMetrics_Row(weight).penWidth, kSolidStroke);
  }
  // Cosines and sines of 0 to 90 degrees in steps of 15; the other quadrants are reached by
  // mirroring.
  static constexpr double kCos[7] = {1, 0.96592582628907, 0.86602540378444, 0.70710678118655, 0.5,
                                     0.25881904510252, 0};
  static constexpr double kSin[7] = {0, 0.25881904510252, 0.5, 0.70710678118655, 0.86602540378444,
                                     0.96592582628907, 1};
  const float r = DotRadius(pointStyle, highlighted);
  for (int32_t i = 1; i <= outer; ++i) {
    const double rx = i * s.horizontal, ry = i * s.vertical;
    // Only the ring lines start at inner. Dots are tried from ring 1 and rely on the clip test in
    // Dot.
    if (drawLines && i >= inner)
      OS_RenderPrim_Ellipse(Coord(ox - rx), Coord(oy - ry), Coord(ox + rx), Coord(oy + ry));
    if (!drawDots) continue;
    for (int32_t k = 0; k < 7; ++k) {
      const double dx = rx * kCos[k], dy = ry * kSin[k];
      Dot(ox + dx, oy - dy, r, clip);
      Dot(ox - dx, oy + dy, r, clip);
      // The first and last entries lie on an axis, where mirroring in both directions would draw
      // the same dot twice. Two dots each there and four for each of the other five make 24 per
      // ring, one every 15 degrees.
      if (k > 0 && k < 6) {
        Dot(ox - dx, oy - dy, r, clip);
        Dot(ox + dx, oy + dy, r, clip);
      }
    }
  }
  if (!drawLines) return;
  const double left = clip->left - 1, right = clip->right + 2, top = clip->top - 1, bottom = clip->bottom + 2;
  // Angles are in grid units, so the tangent is scaled by the ratio of the spacings. This keeps
  // the rays passing through the dots when the spacings differ.
  const double yScale = s.vertical / s.horizontal, xScale = s.horizontal / s.vertical;
  double angle = kFirstRay;
  for (int32_t n = 0; n < 5; ++n, angle += kRayStep) {
    // Adding rounded steps may leave a tiny nonzero angle here, which would send Crosses down a
    // sloped branch.
    const double a = n == 2 ? 0 : angle;  // the horizontal ray exactly
    const double slope = std::tan(a) * yScale;
    const double e = oy - slope * (left - ox), f = oy - slope * (right - ox);
    if (Crosses(a, e, f, clip->top, clip->bottom))
      OS_RenderPrim_Line(static_cast<float>(left), static_cast<float>(e), static_cast<float>(right),
                         static_cast<float>(f));
  }
  // The steeper lines are computed as x from y, which keeps the tangent at 1 or below where y from
  // x would grow without bound. These seven and the five above all pass through the origin, making
  // 24 rays.
  angle = -kFirstRay * 1.5;  // 45 degrees from the vertical
  for (int32_t n = 0; n < 7; ++n, angle -= kRayStep) {
    const double a = n == 3 ? 0 : angle;
    const double slope = std::tan(a) * xScale;
    const double e = ox - slope * (top - oy), f = ox - slope * (bottom - oy);
    if (Crosses(a, e, f, clip->left, clip->right))
      OS_RenderPrim_Line(static_cast<float>(e), static_cast<float>(top), static_cast<float>(f),
                         static_cast<float>(bottom));
  }
}
