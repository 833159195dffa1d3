// Stacks, in a plain form: left-aligned lines, each baseline below the previous line's
// descent; the stack's origin is the first line's baseline.
#include "mfs/mfs_stack_node.h"

#include <algorithm>
#include <cstdio>

#include "mfs/mfs_generic_node.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_soft_wrap.h"
#include "mfs/mfs_stream.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/int_rect.h"

namespace {
INT_Coord C(int32_t v) { return static_cast<INT_Coord>(v); }

MFSStackData* StackData(MemRef node) { return MFS_KindData<MFSStackData>(node); }
}  // namespace

void StackNode_SetAlignment(MemRef stack, int32_t alignment) {
  Porvane_Assert(MFS_Node(stack)->kind == kMFSKind_Stack, 2, "StackNode_SetAlignment() called on non-stack node.");
  MFSStackData* d = StackData(stack);
  if (d->alignment == alignment) return;
  d->alignment = alignment;
  MFS_MarkNodeMetricsDirty_UTIL(stack);
}

int32_t StackNode_GetAlignmentCode(MemRef stack) { return StackData(stack)->alignment; }

int32_t StackNode_PostAllocInit(MemRef node) {
  *StackData(node) = {kMFS_Left, 0, 1, 0, 0, kNullMemRef};
  return 1;
}

void StackNode_DisposeData(MemRef node) {
  MFSStackData* d = StackData(node);
  if (d->breaksArray) GMem_DisposeHandle(d->breaksArray);
  d->breaksArray = kNullMemRef;
}

int32_t StackNode_StreamIn(int32_t kind, MemRef* node, MemRef parent, MFS_StreamCursor* c) {
  const int32_t letter = MFS_CONSUME_STREAM_CHAR(c);
  int32_t result = StackNode_StreamInLines(kind, node, parent, c);
  if (result > kMFSStream_Warning) return result;
  int32_t alignment = kMFS_Center;
  if (letter == 'L')
    alignment = kMFS_Left;
  else if (letter == 'R')
    alignment = kMFS_Right;
  else if (letter != 'C')
    result = kMFSStream_Warning;
  StackData(*node)->alignment = alignment;
  return result;
}

int StackNode_AtSoftbreakData(MFS_StreamCursor* c) {
  return MFS_StreamUnitsLeft(c) >= 3 && MFS_StreamUnitAt(c, 0) == '<' && MFS_StreamUnitAt(c, 1) == 'F' &&
         MFS_StreamUnitAt(c, 2) == '1';
}

int32_t StackNode_StreamInLines(int32_t kind, MemRef* node, MemRef parent, MFS_StreamCursor* c) {
  const MemRef stack = MFS_NewNode(kind, parent, 0);
  *node = stack;
  if (!stack) return kMFSStream_NoMemory;
  int32_t result = kMFSStream_OK;
  int32_t lines = 0;
  const uint16_t flags = c->inOptions->flags;
  while (MFS_PEEK_STREAM_CHAR(c) == '<') {
    int32_t r;
    if (StackNode_AtSoftbreakData(c)) {
      r = InternalizeSoftbreakDataPseudoNode(c, stack, !(flags & kMFS_KeepSoftWrapMargin),
                                             (flags & kMFS_IgnoreSoftBreakData) != 0, 0);
      if (r == kMFSStream_OK) {
        Porvane_Assert(MFS_PEEK_STREAM_CHAR(c) == '>', 1,
                       "FYI: StackNodes surprised to find more data in stream after their allegedly terminal "
                       "breakData-F1\tnode!");
        MFS_CONSUME_STREAM_CHAR(c);
      }
    } else {
      MemRef line = kNullMemRef;
      r = MFS_StreamInNode(&line, stack, c);
      ++lines;
    }
    if (r != kMFSStream_OK) result = r;
    if (r > kMFSStream_Warning) break;
  }
  // A stack without lines has nothing to lay out, whatever else it held.
  if (result <= kMFSStream_Warning && lines == 0) result = kMFSStream_SyntaxError;
  if (result > kMFSStream_Warning) {
    MFS_DisposeSubexpression(stack);
    *node = kNullMemRef;
  }
  return result;
}

int32_t VerticalNode_StreamDataOut(MemRef node, MFS_StreamCursor* c) {
  Porvane_Assert(!(c->outOptions->flags & kMFS_ConvertVerticalsToHorizontals), 2,
                 "VerticalNode_StreamDataOut:Caller shouldn't be streaming a vertical output node when "
                 "ConvertVerticalsToHorizontals is true!");
  const int32_t alignment = StackData(node)->alignment;
  return MFS_StreamWriteChar(c, alignment == kMFS_Left ? 'L' : alignment == kMFS_Right ? 'R' : 'C');
}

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
