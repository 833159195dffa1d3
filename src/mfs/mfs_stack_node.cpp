// Stacks, in a plain form: left-aligned lines, each baseline below the previous line's
// descent; the stack's origin is the first line's baseline.
#include "mfs/mfs_stack_node.h"

#include <algorithm>
#include <cstdio>

#include "mfs/mfs_generic_node.h"
#include "mfs/mfs_layout.h"
#include "porvane/geometry/int_rect.h"

namespace {
INT_Coord C(int32_t v) { return static_cast<INT_Coord>(v); }
}  // namespace

int32_t StackNode_GetAlignment(MemRef node, int32_t leftEdge, int32_t* shift, int32_t* height) {
  const MemRef first = MFS_Node(node)->firstChild;
  if (first && !MFS_Node(first)->nextSibling) return MFS_KindRow(first).getAlignment(first, leftEdge, shift, height);
  return MFSGenericNode_GetAxisAlignment(node, leftEdge, shift, height);
}

int32_t StackNode_RecalculateMetricsMethod(MemRef node, MFSDrawContext* context) {
  MFSMetrics m = {};
  int32_t lines = 0, baseline = 0, bottom = 0;
  for (MemRef c = MFS_Node(node)->firstChild; c; c = MFS_Node(c)->nextSibling, ++lines) {
    if (MFS_Node(c)->metricsState != kMFSMetricsClean) RecalculateSubtreeMetrics(c, context);
    MFSNode* line = MFS_Node(c);
    if (lines > 0) baseline = bottom + line->metrics.ascent;
    else m.ascent = line->metrics.ascent;
    line->offsetX = 0;
    line->offsetY = C(baseline);
    bottom = baseline + line->metrics.descent;
    m.width = std::max(m.width, line->metrics.width);
    m.tokenCount += line->metrics.tokenCount;
  }
  if (lines > 1) m.tokenCount += lines - 1;
  m.alignHeight = m.ascent;
  m.descent = bottom;
  MFS_Node(node)->childCount = lines;
  return MFS_StoreMetricsIfChanged(node, &m);
}

int32_t StackNode_FindCaret(MemRef* node, MFSDrawContext*, INT_Point point, int32_t* after) {
  // The nearest line by height; its start or its end by the side of the point.
  int32_t tokens = 0;
  if (after) *after = 1;
  for (MemRef c = MFS_Node(*node)->firstChild; c; c = MFS_Node(c)->nextSibling) {
    const MFSNode* line = MFS_Node(c);
    if (point.y < line->offsetY + line->metrics.descent || !line->nextSibling)
      return point.x > line->metrics.width / 2 ? tokens + line->metrics.tokenCount : tokens;
    tokens += line->metrics.tokenCount + 1;
  }
  return 0;
}

int32_t StackNode_ExportPlainText(MemRef node, char** cursor, const MFS_StreamOutOptions* options) {
  int32_t bytes = 0;
  for (MemRef c = MFS_Node(node)->firstChild; c; c = MFS_Node(c)->nextSibling) {
    if (c != MFS_Node(node)->firstChild) {
      if (cursor && *cursor) *(*cursor)++ = '\n';
      ++bytes;
    }
    bytes += MFS_KindRow(c).textExport(c, cursor, options);
  }
  return bytes;
}

void StackNode_DebugName(MemRef, char* buffer, int32_t capacity) {
  std::snprintf(buffer, static_cast<size_t>(capacity), "<V>");
}
