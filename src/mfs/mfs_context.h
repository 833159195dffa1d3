// The context that every notation walk carries: measuring, drawing and token tours. Walks
// that change it (the pen, the running style) work on their own copy.
#pragma once

#include <cstdint>

#include "mfs/mfs_style.h"

struct INT_Rect;

struct MFSDrawContext {
  void* window;     // the platform's drawing window (an OS_DrawingWindow), or none for measuring
  MFS_Style style;  // the running style at the node being visited
  int16_t penX;     // the visited node's origin: the left end of its baseline
  int16_t penY;
  float scale;      // 1 for screen contexts
};

// The drawing walk's private copy: the context plus the clip rectangle or null.
struct MFSRenderContext {
  MFSDrawContext base;
  const INT_Rect* clip;
};

// A screen context on the window with the style and the pen at (0, 0).
MFSDrawContext MFS_MakeDrawContext(void* window, const MFS_Style* style);
