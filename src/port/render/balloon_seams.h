// What tests may watch of the balloons the platform draws.
#pragma once

#include <cstdint>
#include <functional>

#include "porvane/geometry/int_rect.h"
#include "porvane/memory/gmem.h"

struct OS_DrawingWindow;

struct Port_BalloonRenderRequest {
  OS_DrawingWindow* window;
  int32_t form;
  MemRef content;
  float opacity;
  INT_Rect rect;
  int anchored;
  int tailShown;
};
using Port_BalloonRenderSink = std::function<void(const Port_BalloonRenderRequest&)>;
// Every balloon drawn goes to the sink (none: nothing is told); returns the one before.
Port_BalloonRenderSink Port_SetBalloonRenderSink(Port_BalloonRenderSink sink);

// The alpha of a balloon's body: opacity x 256 (255 at the top), the opacity held to 0..1.
int32_t OS_BalloonAlpha(float opacity);
