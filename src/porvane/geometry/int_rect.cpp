// Rectangles and tests on 16-bit points.
//
// Rectangle edges are inclusive, and the canonical empty rectangle (kEmptyRect) is chosen
// so that a union with it needs no special case. Products of coordinate differences are
// taken in 64 bits: two coordinates 60000 apart already overflow a 32-bit product.
#include "porvane/geometry/int_rect.h"

#include <algorithm>

#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"

namespace {

// 16-bit arithmetic: the value wrapped to an INT_Coord.
INT_Coord Wrap(int64_t v) { return static_cast<INT_Coord>(static_cast<uint16_t>(v & 0xFFFF)); }

// The sum arrives in 64 bits, so a coordinate plus an int32_t delta cannot overflow before it is
// clamped: 32760 + 100 becomes 32767.
INT_Coord Saturate(int64_t v) { return static_cast<INT_Coord>(std::clamp<int64_t>(v, kCoordMin, kCoordMax)); }

// Compares unrounded values: x = 10.4 is outside a rectangle whose right edge is 10. NaN fails the
// comparisons and counts as outside.
bool DoubleInRect(double x, double y, const INT_Rect* r) {
  return r->left <= x && x <= r->right && r->top <= y && y <= r->bottom;
}

// Where the line from p1 towards b leaves r (see SlopeExitPointInRect_UTIL). With
// roundCarrier the coordinate of a vertical or horizontal line is rounded to a coordinate.
bool ExitPoint(const DPoint& p1, const DPoint& b, double slope, const INT_Rect* r, bool roundCarrier, double* outX,
               double* outY) {
  // Requires p1 != b, since two equal points would fall into the vertical case. The slope is read
  // just for an oblique line.
  double x, y;
  if (p1.x == b.x) {
    // The rounding can decide the result: a vertical line at x = 10.4 lies in a rectangle ending
    // at 10 when rounded, and misses it otherwise.
    x = roundCarrier ? RoundToCoord_UTIL(p1.x) : p1.x;
    y = p1.y > b.y ? r->top : r->bottom;
  } else if (p1.y == b.y) {
    y = roundCarrier ? RoundToCoord_UTIL(p1.y) : p1.y;
    x = p1.x > b.x ? r->left : r->right;
  } else {
    // The side edge the line heads for is tried first. If y there is beyond the top or bottom, the
    // line leaves through that edge instead. From (0, 0) towards (1, 2) in 0..10 by 0..10, x = 10
    // gives y = 20, so the exit becomes (5, 10).
    const double b0 = p1.y - p1.x * slope;
    x = p1.x > b.x ? r->left : r->right;
    y = x * slope + b0;
    if (y < r->top || y > r->bottom) {
      y = p1.y > b.y ? r->top : r->bottom;
      x = (y - b0) / slope;
    }
  }
  *outX = x;
  *outY = y;
  // This tests the carrier line, not the ray: from (20, 5) towards (30, 5) with r spanning 0..10
  // the result is (10, 5) and true, although that point lies behind p1.
  return DoubleInRect(x, y, r);
}

}  // namespace

void SetEmptyRect_UTIL(INT_Rect* r) { *r = kEmptyRect; }

int EmptyRect_UTIL(const INT_Rect* r) { return r->right < r->left || r->bottom < r->top; }

// Compares raw coordinates, so two empty rectangles with different edges are not equal.
int EqualRect_UTIL(const INT_Rect* a, const INT_Rect* b) {
  return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

int PtInRect_UTIL(INT_Point p, const INT_Rect* r) {
  return r->left <= p.x && p.x <= r->right && r->top <= p.y && p.y <= r->bottom;
}

int RectInRect_UTIL(const INT_Rect* a, const INT_Rect* b) {
  return b->left <= a->left && a->right <= b->right && b->top <= a->top && a->bottom <= b->bottom;
}

// An empty rectangle intersects nothing, because its left (or top) already exceeds its right (or
// bottom) and max and min can only widen that gap.
int RectsIntersect_UTIL(const INT_Rect* a, const INT_Rect* b) {
  return std::max(a->left, b->left) <= std::min(a->right, b->right) &&
         std::max(a->top, b->top) <= std::min(a->bottom, b->bottom);
}

// Only the canonical empty rectangle is neutral here. Another empty one, say left 5 and right 3,
// still contributes its edges to b.
INT_Rect* UnionRect_UTIL(const INT_Rect* a, INT_Rect* b) {
  b->left = std::min(a->left, b->left);
  b->top = std::min(a->top, b->top);
  b->right = std::max(a->right, b->right);
  b->bottom = std::max(a->bottom, b->bottom);
  return b;
}

int SectRect_UTIL(const INT_Rect* a, INT_Rect* b) {
  const INT_Rect sect = {std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                         std::min(a->bottom, b->bottom)};
  // Inverted edges are replaced by the canonical empty rectangle, so that a later union with b is
  // not distorted by them.
  if (EmptyRect_UTIL(&sect)) {
    *b = kEmptyRect;
    return 0;
  }
  *b = sect;
  return 1;
}

void OffsetRect_UTIL(INT_Rect* r, int32_t dx, int32_t dy) {
  // Each edge wraps on its own, so a move across the limit can invert the rectangle: left 32750
  // and right 32760 moved by 10 become 32760 and -32766, which is empty.
  r->left = Wrap(int64_t{r->left} + dx);
  r->right = Wrap(int64_t{r->right} + dx);
  r->top = Wrap(int64_t{r->top} + dy);
  r->bottom = Wrap(int64_t{r->bottom} + dy);
}

void InsetRect_UTIL(INT_Rect* r, int32_t dx, int32_t dy) {
  // The saturated inset is computed on a copy before r changes and serves solely as the reference
  // for the check below.
  INT_Rect safe = *r;
  InsetRectClamped_UTIL(&safe, dx, dy);  // safe_insetRect
  r->left = Wrap(int64_t{r->left} + dx);
  r->right = Wrap(int64_t{r->right} - dx);
  r->top = Wrap(int64_t{r->top} + dy);
  r->bottom = Wrap(int64_t{r->bottom} - dy);
  Porvane_Assert(EqualRect_UTIL(&safe, r), 1, "InsetRect_UTIL: overflowed INT_Coord.");
}

void InsetRectClamped_UTIL(INT_Rect* r, int32_t dx, int32_t dy) {
  // An inset of more than half the width crosses the edges: 0..10 inset by 6 gives left 6 and
  // right 4, which is empty but not canonical.
  r->left = Saturate(int64_t{r->left} + dx);
  r->right = Saturate(int64_t{r->right} - dx);
  r->top = Saturate(int64_t{r->top} + dy);
  r->bottom = Saturate(int64_t{r->bottom} - dy);
}

INT_Coord AddCoordClamped_UTIL(INT_Coord coordinate, int32_t delta) { return Saturate(int64_t{coordinate} + delta); }

void Rect_GetCenter(const INT_Rect* r, INT_Point* center) {
  // The sum is formed in int and cannot overflow. The canonical empty rectangle gives (0, 0), as
  // -1 / 2 truncates to 0.
  center->x = static_cast<INT_Coord>((r->left + r->right) / 2);
  center->y = static_cast<INT_Coord>((r->top + r->bottom) / 2);
}

int SegmentsIntersect_UTIL(INT_Point p1, INT_Point p2, INT_Point q1, INT_Point q2) {
  // The meeting point is p1 + (s / f) * e and also q1 + (h / f) * g. Comparing s and h with f
  // keeps the test exact, without a division. For (0,0)-(10,0) and (5,-5)-(5,5), f = 100 and s = h
  // = 50, so they meet halfway along both.
  const int64_t ex = p2.x - p1.x, ey = p2.y - p1.y;
  const int64_t gx = q2.x - q1.x, gy = q2.y - q1.y;
  const int64_t wx = p1.x - q1.x, wy = p1.y - q1.y;
  const int64_t f = gy * ex - gx * ey;
  // A zero-length segment also makes f zero and so meets nothing.
  if (f == 0) return 0;  // parallel, collinear overlaps included
  const int64_t s = wy * gx - wx * gy;
  const int64_t h = wy * ex - wx * ey;
  if (f > 0) return 0 <= s && s <= f && 0 <= h && h <= f;
  return f <= s && s <= 0 && f <= h && h <= 0;
}

int SegmentIntersectsRect_UTIL(const INT_Rect* r, INT_Point p, INT_Point q) {
  // Needed because a segment wholly inside r crosses none of its edges.
  if (PtInRect_UTIL(p, r) || PtInRect_UTIL(q, r)) return 1;
  const INT_Point topLeft = {r->left, r->top}, topRight = {r->right, r->top};
  const INT_Point bottomLeft = {r->left, r->bottom}, bottomRight = {r->right, r->bottom};
  return SegmentsIntersect_UTIL(p, q, topLeft, topRight) || SegmentsIntersect_UTIL(p, q, topLeft, bottomLeft) ||
         SegmentsIntersect_UTIL(p, q, topRight, bottomRight) ||
         SegmentsIntersect_UTIL(p, q, bottomLeft, bottomRight);
}

int PointInPolygon_UTIL(INT_Point p, const INT_Point* v, int32_t count) {
  bool inside = false;
  // j trails i and starts at the last vertex, which closes the polygon. With a count of 0 the loop
  // does not run and the answer is outside.
  for (int32_t i = 0, j = count - 1; i < count; j = i++) {
    // The half-open span counts a vertex shared by two edges once when the boundary passes through
    // p's height there. It also skips horizontal edges, so the division below never sees zero.
    if ((v[i].y <= p.y && p.y < v[j].y) || (v[j].y <= p.y && p.y < v[i].y)) {
      const int64_t product = int64_t{v[j].x - v[i].x} * (p.y - v[i].y);
      // The quotient in single precision decides which side boundary points fall on.
      const float crossingX = static_cast<float>(product) / static_cast<float>(v[j].y - v[i].y);
      if (crossingX > static_cast<float>(p.x - v[i].x)) inside = !inside;
    }
  }
  return inside;
}

int SlopeExitPointInRect_UTIL(const StraightGeom* straight, const DPoint* b, const double* slope,
                              const INT_Rect* r, INT_Point* exit) {
  if (EqualPoints_UTIL(&straight->p1, b)) return 0;
  double x, y;
  // The inside test uses the unrounded point, and exit is written even when the result is 0.
  const bool inside = ExitPoint(straight->p1, *b, *slope, r, true, &x, &y);
  exit->x = RoundToCoord_UTIL(x);
  exit->y = RoundToCoord_UTIL(y);
  return inside;
}

int RayExitPointInRect_UTIL(const DPoint* a, const DPoint* b, const INT_Rect* r, DPoint* exit) {
  if (EqualPoints_UTIL(a, b)) return 0;
  // The 0.0 for a vertical line is a filler that ExitPoint does not read.
  const double slope = a->x != b->x ? (b->y - a->y) / (b->x - a->x) : 0.0;
  double x, y;
  const bool inside = ExitPoint(*a, *b, slope, r, false, &x, &y);
  *exit = {x, y};
  return inside;
}

int ClipSegmentToRect_UTIL(DPoint* end1, DPoint* end2, const INT_Rect* r) {
  const double x1 = end1->x, y1 = end1->y;
  const double dx = end2->x - x1, dy = end2->y - y1;
  if (dx == 0.0 && dy == 0.0) return DoubleInRect(x1, y1, r);
  double t0 = 0.0, t1 = 1.0;
  // Each row states one edge as t * p >= q. A positive p raises the entry t0, a negative p lowers
  // the exit t1, and a zero p means the segment runs parallel to that edge and is rejected if
  // beyond it. For (-5,5)-(15,5) in 0..10, t0 = 5/20 and t1 = 15/20, giving (0,5)-(10,5).
  const double tests[4][2] = {{dx, r->left - x1}, {-dx, x1 - r->right}, {dy, r->top - y1}, {-dy, y1 - r->bottom}};
  for (const auto& [p, q] : tests) {
    if (p > 0) {
      const double t = q / p;
      if (t > t1) return 0;
      if (t > t0) t0 = t;
    } else if (p < 0) {
      const double t = q / p;
      if (t < t0) return 0;
      if (t < t1) t1 = t;
    } else if (q > 0) {
      return 0;
    }
  }
  // Both ends are derived from the saved x1, y1, so writing one does not disturb the other. An end
  // that needs no clipping keeps its exact value.
  if (t1 < 1.0) *end2 = {x1 + t1 * dx, y1 + t1 * dy};
  if (t0 > 0.0) *end1 = {x1 + t0 * dx, y1 + t0 * dy};
  return 1;
}
