// What tests may watch of the samples the platform draws: each stroke of a sample series as
// it goes to the painter. The program installs no sink.
#pragma once

#include <cstdint>
#include <functional>

#include "porvane/geometry/geom_types.h"

struct Port_SampleStroke {
  // "polyline" (a run of point samples, or one segment of a run whose colours vary), "dot"
  // (a discrete point sample), "selectionDot", "arrow" and "square" (end marks), "gdiLine"
  // and "line" (a segment sample through the aliased or the anti-aliased interface),
  // "doubleLine" (its selection), "polygon".
  const char* what;
  const DPoint* points;
  int32_t count;
  uint32_t argb;
  float width;
};
using Port_SampleStrokeSink = std::function<void(const Port_SampleStroke&)>;
// Returns the sink it replaces; an empty sink tells nothing.
Port_SampleStrokeSink Port_SetSampleStrokeSink(Port_SampleStrokeSink sink);
