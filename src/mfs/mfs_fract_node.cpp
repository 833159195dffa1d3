// Fractions. The bar thickness follows the font size; the parts keep a fixed gap from it.
#include "mfs/mfs_fract_node.h"

#include <algorithm>
#include <cstdio>

#include "mfs/mfs_generic_node.h"
#include "mfs/mfs_layout.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/os_services.h"
#include "porvane/ui_metrics.h"

namespace {
MFSFractData* FractData(MemRef node) { return MFS_KindData<MFSFractData>(node); }
INT_Coord C(int32_t v) { return static_cast<INT_Coord>(v); }
}  // namespace

int32_t FractNode_RecalculateMetricsMethod(MemRef node, MFSDrawContext* context) {
  const int32_t fontSize = MFS_GetPhysicalFontSize_UTIL(&context->style);
  const int32_t t = fontSize > 24 ? fontSize / 12 : gDrawMetricLineWidth;
  const int32_t p = gDrawMetricBevelWidth, g = gDrawMetricNotation3;
  const MemRef numerator = MFS_Node(node)->firstChild;
  const MemRef denominator = numerator ? MFS_Node(numerator)->nextSibling : kNullMemRef;
  Porvane_Assert(numerator != kNullMemRef, 1, "FractNode_RecalculateMetricsMethod found a fract node with no children.");
  Porvane_Assert(!numerator || denominator != kNullMemRef, 1,
                 "FractNode_RecalculateMetricsMethod found a fract node with only one child.");
  Porvane_Assert(!denominator || MFS_Node(denominator)->nextSibling == kNullMemRef, 1,
                 "FractNode_RecalculateMetricsMethod found a fract node with more than 2 children.");
  FractData(node)->barThickness = t;
  MFSMetrics m = {};
  if (!denominator) return MFS_StoreMetricsIfChanged(node, &m);
  const MFSMetrics n = MFS_Node(numerator)->metrics, d = MFS_Node(denominator)->metrics;
  m.ascent = m.alignHeight = n.ascent + n.descent + g + t / 2;
  m.descent = d.ascent + d.descent + g + (t + 1) / 2;
  m.tokenCount = n.tokenCount + d.tokenCount + 3;
  const int32_t content = std::max(n.width + n.overhang, d.width + d.overhang);
  const int32_t margin = std::max(2, content / 32);
  FractData(node)->sideMargin = margin;
  m.width = content + 2 * margin + 2 * p;
  const int32_t result = MFS_StoreMetricsIfChanged(node, &m);
  const int32_t width = MFS_Node(node)->metrics.width;
  MFSNode* num = MFS_Node(numerator);
  num->offsetY = C(-(n.descent + g + t / 2));
  num->offsetX = C((width - n.width) / 2);
  MFSNode* den = MFS_Node(denominator);
  den->offsetY = C((t + 1) / 2 + g + d.ascent);
  den->offsetX = C((width - d.width) / 2);
  return result;
}

void FractNode_RenderSubtree(MemRef node, MFSRenderContext* context) {
  MFSGenericNode_RenderSubtree(node, context);
  const MFSNode* n = MFS_Node(node);
  const int32_t t = FractData(node)->barThickness, p = gDrawMetricBevelWidth;
  MFSDrawContext* c = &context->base;
  const int32_t top = c->penY - t / 2;
  const INT_Rect bar = {C(c->penX + p), C(top), C(c->penX + n->metrics.width - p), C(top + t)};
  MFS_OS_SetColor(c);
  MFS_OS_FillRectInCurrentColor(c, &bar);
  MFS_OS_ClearColor(c);
}

int32_t FractNode_FindCaret(MemRef* node, MFSDrawContext* context, INT_Point point, int32_t* after) {
  const MemRef numerator = MFS_Node(*node)->firstChild;
  const MemRef denominator = numerator ? MFS_Node(numerator)->nextSibling : kNullMemRef;
  Porvane_Assert(denominator != kNullMemRef, 2, "FractNode_FindCaret() needs a numerator and a denominator.");
  const int32_t nTokens = MFS_Node(numerator)->metrics.tokenCount;
  const int32_t g = FractData(*node)->barThickness / 2 + gDrawMetricNotation3;
  if (after) *after = 1;
  if (-g <= point.y && point.y <= g) return point.y > 0 ? nTokens + 2 : nTokens + 1;
  const MemRef part = point.y < -g ? numerator : denominator;
  const MFSNode* c = MFS_Node(part);
  const INT_Point inner = {C(point.x - c->offsetX), C(point.y - c->offsetY)};
  MemRef taker = part;
  const int32_t caret = MFS_KindRow(part).findCaret(&taker, context, inner, after);
  *node = taker;
  return caret;
}

int32_t FractNode_ExportPlainText(MemRef node, char** cursor, const MFS_StreamOutOptions* options) {
  int32_t bytes = 0;
  for (MemRef c = MFS_Node(node)->firstChild; c; c = MFS_Node(c)->nextSibling) {
    if (c != MFS_Node(node)->firstChild) {
      if (cursor && *cursor) *(*cursor)++ = '/';
      ++bytes;
    }
    bytes += MFS_KindRow(c).textExport(c, cursor, options);
  }
  return bytes;
}

int32_t FractNode_DataDuplicator(MemRef copy, MemRef source) {
  *FractData(copy) = *FractData(source);
  return 1;
}

void FractNode_DebugName(MemRef, char* buffer, int32_t capacity) {
  std::snprintf(buffer, static_cast<size_t>(capacity), "/");
}
