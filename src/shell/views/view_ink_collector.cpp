// The view's pen collector. The samples arrive with the tablet events and are taken at each
// mouse move and at the stroke events; both sides hold the lock, so a pen delivered from
// another thread is just as safe.
#include "shell/views/view_ink_collector.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

constexpr float kPenPressureScale = 0.5f;  // a full press is the mouse's half pressure doubled

bool IsStrokeEnd(const InkSample& s) { return s.pressure == 0; }

}  // namespace

CFGXInkEvents::CFGXInkEvents() { samples_.Clear(); }

int32_t CFGXInkEvents::Init(QWidget* w) {
  window = w;
  if (w) {
    dpiX = w->logicalDpiX() > 0 ? w->logicalDpiX() : 96;
    dpiY = w->logicalDpiY() > 0 ? w->logicalDpiY() : 96;
  }
  return 0;
}

void CFGXInkEvents::NewPackets(QPointF device, double pressure, bool hasPressure) {
  float p = kPenPressureScale;
  if (hasPressure) p = std::isnan(pressure) ? 0.0f : static_cast<float>(std::clamp(pressure, 0.0, 1.0)) * kPenPressureScale;
  const std::lock_guard<std::mutex> hold(lock_);
  if (hasPressure) bPressureSeen_ = 1;
  Ink_AppendStrokeSample(InkSample{static_cast<float>(device.x()), static_cast<float>(device.y()), p}, &samples_);
}

void CFGXInkEvents::Stroke() {
  const std::lock_guard<std::mutex> hold(lock_);
  Ink_AppendStrokeSample(InkSample{0, 0, 0}, &samples_);
  ++strokeEnds;
}

bool CFGXInkEvents::TakeSamples(InkSample* out, int32_t* count, int32_t* pressureSeen, int32_t mode) {
  const std::lock_guard<std::mutex> hold(lock_);
  *pressureSeen = bPressureSeen_;
  int32_t start = 0;
  if (mode == -1) {
    for (int32_t i = samples_.count - 1; i >= 0; --i)
      if (IsStrokeEnd(samples_.At(i))) {
        start = i + 1;
        break;
      }
  }
  int32_t n = 0;
  bool endMet = false;
  for (int32_t i = start; i < samples_.count; ++i) {
    if (IsStrokeEnd(samples_.At(i))) {
      endMet = true;
      break;
    }
    out[n++] = samples_.At(i);
  }
  *count = n;
  samples_.Clear();
  bPressureSeen_ = 0;
  if (endMet && mode != 1) Ink_AppendStrokeSample(InkSample{0, 0, 0}, &samples_);
  return endMet;
}

ViewInkCollector::~ViewInkCollector() { Enable(0); }

int32_t ViewInkCollector::Attach(QWidget* window) {
  if (!window) return -1;
  const int32_t result = events.Init(window);
  if (result < 0) return result;
  Enable(1);
  return 0;
}

int32_t ViewInkCollector::Enable(int32_t on) {
  enabled = on ? 1 : 0;
  return 1;
}
