// Point transformers. The rotation treats the quarter and half turns exactly, so that
// rotating by them repeatedly never drifts; angles come back into (-pi, pi].
#include "transfrm/transformers.h"

#include <cmath>

namespace {

constexpr double kPi = 3.1415926535898;
constexpr double kHalfPi = 1.5707963267949;
constexpr double kTwoPi = 6.2831853071796;

const TransformParams& Params(void* params) { return *static_cast<const TransformParams*>(params); }

double NormalizedAngle(double angle) {
  if (angle > kPi) return angle - kTwoPi;
  if (angle <= -kPi) return angle + kTwoPi;
  return angle;
}

}  // namespace

void Transform_TranslatePoints(const DPoint* source, DPoint* destination, int32_t count, void* params) {
  const TransformParams& p = Params(params);
  if (count <= 0) {
    destination->x = source->x;
    return;
  }
  for (int32_t i = 0; i < count; ++i) destination[i] = DPoint{source[i].x + p.dx, source[i].y + p.dy};
}

void Transform_RotatePoints(const DPoint* source, DPoint* destination, int32_t count, void* params) {
  const TransformParams& p = Params(params);
  const double s = p.sine, c = p.cosine, cx = p.centreX, cy = p.centreY;
  if (count == 0) {
    destination->x = source->x;
    return;
  }
  if (count < 0) {
    double alpha;
    if (c == 1) alpha = 0;
    else if (s == 1) alpha = kHalfPi;
    else if (s == -1) alpha = -kHalfPi;
    else if (c == -1) alpha = kPi;
    else alpha = std::atan(s / c) + (c < 0 ? kPi : 0);
    destination->x = NormalizedAngle(source->x + alpha);
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    const double x = source[i].x - cx, y = source[i].y - cy;
    DPoint out;
    if (c == 1) out = source[i];
    else if (s == 1) out = DPoint{cx - y, x + cy};
    else if (s == -1) out = DPoint{cx + y, cy - x};
    else if (c == -1) out = DPoint{2 * cx - source[i].x, 2 * cy - source[i].y};
    else out = DPoint{c * x - s * y + cx, s * x + c * y + cy};
    destination[i] = out;
  }
}

void Transform_DilatePoints(const DPoint* source, DPoint* destination, int32_t count, void* params) {
  const TransformParams& p = Params(params);
  if (count == 0) {
    destination->x = source->x * p.ratio;
    return;
  }
  if (count < 0) {
    destination->x = source->x;
    return;
  }
  for (int32_t i = 0; i < count; ++i)
    destination[i] = DPoint{p.centreX + p.ratio * (source[i].x - p.centreX), p.centreY + p.ratio * (source[i].y - p.centreY)};
}

void Transform_MapPointForDrag(int32_t, GObj, WebThread, TransformParams*) {}
