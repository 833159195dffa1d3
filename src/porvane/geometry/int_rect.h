// 16-bit screen geometry: points and inclusive rectangles of INT_Coord, the integer segment
// and polygon tests, the exit point of a line from a rectangle, and the rounding of sketch
// doubles to screen coordinates.
#pragma once

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "porvane/geometry/geom_types.h"

using INT_Coord = int16_t;

struct INT_Point {
  INT_Coord x;
  INT_Coord y;
};

// Edges are inclusive: left == right is one pixel column. Empty when right < left or
// bottom < top.
struct INT_Rect {
  INT_Coord left;
  INT_Coord top;
  INT_Coord right;
  INT_Coord bottom;
};

constexpr INT_Coord kCoordMin = -32768;
constexpr INT_Coord kCoordMax = 32767;
// Doubles become screen coordinates only within this range.
constexpr double kRoundToCoordLimit = 30000.0;
// The canonical empty rectangle: the neutral element of the union.
constexpr INT_Rect kEmptyRect = {kCoordMax, kCoordMax, kCoordMin, kCoordMin};

// floor(v + 0.5) clamped to +-30000; NaN gives 0.
inline INT_Coord RoundToCoord_UTIL(double v) {
  if (!(v > -kRoundToCoordLimit && v < kRoundToCoordLimit)) [[unlikely]] {
    if (std::isnan(v)) return 0;
    return static_cast<INT_Coord>(v > 0 ? kRoundToCoordLimit : -kRoundToCoordLimit);
  }
  // Every object's bounds go through here on every frame: truncation, one step down for a
  // negative fraction, is floor without the library call, and exact within the limit.
  const double t = v + 0.5;
  const int32_t truncated = static_cast<int32_t>(t);
  return static_cast<INT_Coord>(truncated - (static_cast<double>(truncated) > t ? 1 : 0));
}

// RoundToCoord_UTIL of both coordinates, to the same bits: within the limit the two are
// rounded side by side (one addition, one truncation and one correction for both), outside
// it, or for NaN, each by RoundToCoord_UTIL.
inline INT_Point RoundPointToCoord_UTIL(double x, double y) {
#if defined(__SSE2__)
  const __m128d v = _mm_set_pd(y, x);
  const __m128d inside = _mm_and_pd(_mm_cmpgt_pd(v, _mm_set1_pd(-kRoundToCoordLimit)),
                                    _mm_cmplt_pd(v, _mm_set1_pd(kRoundToCoordLimit)));
  if (_mm_movemask_pd(inside) == 3) [[likely]] {
    const __m128d t = _mm_add_pd(v, _mm_set1_pd(0.5));
    const __m128i truncated = _mm_cvttpd_epi32(t);
    // -1 in each 64-bit lane whose truncation lies above t (a negative fraction), moved to the
    // low two 32-bit lanes beside the truncated values.
    const __m128i down = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtepi32_pd(truncated), t)), 0x08);
    const __m128i rounded = _mm_add_epi32(truncated, down);
    return INT_Point{static_cast<INT_Coord>(_mm_cvtsi128_si32(rounded)),
                     static_cast<INT_Coord>(_mm_cvtsi128_si32(_mm_srli_si128(rounded, 4)))};
  }
#endif
  return INT_Point{RoundToCoord_UTIL(x), RoundToCoord_UTIL(y)};
}

// Makes r the canonical empty rectangle.
void SetEmptyRect_UTIL(INT_Rect* r);
// Whether right < left or bottom < top.
int EmptyRect_UTIL(const INT_Rect* r);
// Whether all four coordinates are equal.
int EqualRect_UTIL(const INT_Rect* a, const INT_Rect* b);
// Whether p lies in r, edges included.
int PtInRect_UTIL(INT_Point p, const INT_Rect* r);
// Whether a lies within b, edges included.
int RectInRect_UTIL(const INT_Rect* a, const INT_Rect* b);
// Whether the rectangles share a pixel; rectangles that only touch intersect.
int RectsIntersect_UTIL(const INT_Rect* a, const INT_Rect* b);
// Grows b to include a; returns b.
INT_Rect* UnionRect_UTIL(const INT_Rect* a, INT_Rect* b);
// Makes b the intersection of a and b, the canonical empty rectangle when there is none;
// returns whether it is not empty.
int SectRect_UTIL(const INT_Rect* a, INT_Rect* b);
// Moves r in 16-bit arithmetic (wraps).
void OffsetRect_UTIL(INT_Rect* r, int32_t dx, int32_t dy);
// left += dx, right -= dx, top += dy, bottom -= dy in 16-bit arithmetic; warns when the
// result differs from the saturated one, and keeps the 16-bit result.
void InsetRect_UTIL(INT_Rect* r, int32_t dx, int32_t dy);
// The same inset with each coordinate saturated to -32768..32767.
void InsetRectClamped_UTIL(INT_Rect* r, int32_t dx, int32_t dy);
// coordinate + delta, saturated to -32768..32767.
INT_Coord AddCoordClamped_UTIL(INT_Coord coordinate, int32_t delta);
// The centre, each sum halved with truncation toward zero.
void Rect_GetCenter(const INT_Rect* r, INT_Point* center);

// Whether the closed segments p1p2 and q1q2 meet; parallel segments never do.
int SegmentsIntersect_UTIL(INT_Point p1, INT_Point p2, INT_Point q1, INT_Point q2);
// 1 when p or q lies in r, else whether pq meets an edge of r.
int SegmentIntersectsRect_UTIL(const INT_Rect* r, INT_Point p, INT_Point q);
// Whether p lies inside the polygon by the even-odd rule.
int PointInPolygon_UTIL(INT_Point p, const INT_Point* vertices, int32_t count);
// Where the carrier line of the straight leaves r going from its p1 towards b, using the
// given slope; returns whether that point lies in r (0 and nothing written when p1 == b).
int SlopeExitPointInRect_UTIL(const StraightGeom* straight, const DPoint* b, const double* slope,
                              const INT_Rect* r, INT_Point* exit);
// The same from a through b with the slope computed from the points, written as doubles.
int RayExitPointInRect_UTIL(const DPoint* a, const DPoint* b, const INT_Rect* r, DPoint* exit);
// Clips the segment to r in place; 0 when it misses r (ends unchanged).
int ClipSegmentToRect_UTIL(DPoint* end1, DPoint* end2, const INT_Rect* r);
