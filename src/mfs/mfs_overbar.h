// The overbar decoration that style attribute O draws over texts, symbols and the
// placeholder box: 2 a bar, 3 a bar with an arrowhead at the right, 4 with arrowheads at
// both ends, 5 an arc, 6 a hat; 0 and 1 draw nothing.
#pragma once

#include <cstdint>

struct MFSDrawContext;
struct MFSMetrics;
struct MFS_Style;

// The height of the decoration over a node of that width in the running style.
double GetOverbarHeight_UTIL(int32_t width, const MFS_Style* runningStyle);
// Raises the ascent by the decoration's height, rounded up, when the style has one.
void MFS_AddOverbarHeight_UTIL(MFSMetrics* metrics, const MFS_Style* runningStyle);
// Draws the decoration over the node whose metrics are given, its origin at the pen.
void MFS_RenderOverbar_UTIL(MFSDrawContext* context, const MFSMetrics* metrics);
