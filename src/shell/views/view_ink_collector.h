// The pen's ink collector of a view: tablet samples (device pixels, pressure scaled to
// 0..0.5) go into a ring of 10,000 behind a lock, with a sample of pressure 0 marking the end
// of a stroke, and the view takes them into the core's stroke. The collector is made only
// on a machine with a pen; without one the mouse is the pen.
#pragma once

#include <QPointF>
#include <cstdint>
#include <mutex>

#include "ui/ink.h"

class QWidget;

class CFGXInkEvents {
 public:
  CFGXInkEvents();
  CFGXInkEvents(const CFGXInkEvents&) = delete;
  CFGXInkEvents& operator=(const CFGXInkEvents&) = delete;

  // Takes the window; 0.
  int32_t Init(QWidget* window);
  // One pen packet at the device point with the device's pressure (0..1; clamped, since a
  // device may report outside it) or without one (then half pressure). Pressure 0 is a
  // stroke end.
  void NewPackets(QPointF device, double pressure, bool hasPressure);
  // The pen left the surface: a stroke end.
  void Stroke();
  // Moves the samples before the first stroke end to out (count into *count); mode -1 (a
  // stroke begins) first drops everything up to the last stroke end; unless mode is 1 a
  // stroke end met is kept so that later takes see it again. Whether a stroke end was met.
  bool TakeSamples(InkSample* out, int32_t* count, int32_t* pressureSeen, int32_t mode);

  int32_t dpiX = 96;
  int32_t dpiY = 96;
  QWidget* window = nullptr;
  int32_t strokeEnds = 0;  // counted, not read

 private:
  std::mutex lock_;
  InkStrokeBuffer samples_;
  int32_t bPressureSeen_ = 0;
};

class ViewInkCollector {
 public:
  ViewInkCollector() = default;
  ~ViewInkCollector();
  ViewInkCollector(const ViewInkCollector&) = delete;
  ViewInkCollector& operator=(const ViewInkCollector&) = delete;

  // Attaches the collector to the view's window and enables it; 0, or negative on failure.
  int32_t Attach(QWidget* window);
  // Turns collecting on or off; 1.
  int32_t Enable(int32_t on);
  bool IsEnabled() const { return enabled != 0; }

  CFGXInkEvents events;
  int32_t enabled = 0;
};
