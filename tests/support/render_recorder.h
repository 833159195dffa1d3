// A recording double of the platform's kind renderers: while a RenderRecorder lives, every
// render slot of the basic kinds records what it was asked to draw (which renderer, the
// window, the object and the first doubles of its geometry at the moment of the call)
// instead of drawing. The renderers installed before it come back when it goes.
#pragma once

#include <string>
#include <vector>

#include "gobjdefs/gobj.h"
#include "porvane/kind_renderers.h"

struct OS_DrawingWindow;

struct RenderedCall {
  std::string renderer;  // "point", "pointSelection", "straight", ...
  OS_DrawingWindow* window;
  GObj gobj;
  std::vector<double> geometry;  // up to the first four doubles of the kind's data
};

class RenderRecorder {
 public:
  RenderRecorder();
  ~RenderRecorder();
  RenderRecorder(const RenderRecorder&) = delete;
  RenderRecorder& operator=(const RenderRecorder&) = delete;

  // The calls recorded since the recorder was made or last taken.
  std::vector<RenderedCall> Take();

 private:
  OS_KindRenderers previous_;
};
