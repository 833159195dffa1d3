// Bracket nodes, in a plain form: every sign is laid out as a hand-drawn bar beside the
// contents. The token layout (one step before the contents, one after) is the real one.
#include "mfs/mfs_brace_node.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "mfs/mfs_generic_node.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/os_services.h"

namespace {
MFSBraceData* BraceData(MemRef node) { return MFS_KindData<MFSBraceData>(node); }

INT_Coord C(int32_t v) { return static_cast<INT_Coord>(v); }

int32_t SideOf(const MFSBraceData* d) { return d->sideWidth + d->leftGap + d->rightGap; }

int32_t Write(char** cursor, const char* bytes) {
  const auto n = static_cast<int32_t>(std::strlen(bytes));
  if (cursor && *cursor) {
    std::memcpy(*cursor, bytes, static_cast<size_t>(n));
    *cursor += n;
  }
  return n;
}
}  // namespace

int32_t BraceNode_RecalculateMetricsMethod(MemRef node, MFSDrawContext*) {
  const MemRef child = MFS_Node(node)->firstChild;
  Porvane_Assert(child != kNullMemRef, 1, "BraceNode_RecalculateMetricsMethod found a brace node with no children.");
  MFSMetrics m = {};
  if (!child) return MFS_StoreMetricsIfChanged(node, &m);
  MFSNode* c = MFS_Node(child);
  const int32_t a = c->metrics.ascent, d = c->metrics.descent;
  MFSBraceData* b = BraceData(node);
  b->drawMode = 0;
  b->thickness = std::max(1, (a + d + 40) / 80);
  b->leftGap = b->rightGap = b->thickness;
  b->signHeight = a + d + 2 * b->thickness;
  b->stroke[0] = std::max(1, (b->signHeight + 20) / 40);
  b->stroke[1] = std::max(1, (b->signHeight + 25) / 70);
  b->sideWidth = std::max(b->stroke[0], (b->signHeight + 3) / 6);
  const int32_t side = SideOf(b);
  m.alignHeight = m.ascent = a + 2 * b->thickness;
  m.descent = d + 2 * b->thickness;
  m.width = c->metrics.width + 2 * side;
  m.tokenCount = c->metrics.tokenCount + 2;
  c->offsetX = C(side);
  c->offsetY = 0;
  return MFS_StoreMetricsIfChanged(node, &m);
}

void BraceNode_RenderSubtree(MemRef node, MFSRenderContext* context) {
  MFSGenericNode_RenderSubtree(node, context);
  const MFSNode* n = MFS_Node(node);
  if (n->kind == kMFSKind_Overbar) return;
  const MFSBraceData* b = BraceData(node);
  MFSDrawContext* c = &context->base;
  const int32_t top = c->penY + b->thickness - n->metrics.ascent;
  const INT_Rect left = {C(c->penX + b->leftGap), C(top), C(c->penX + b->leftGap + b->stroke[0]), C(top + b->signHeight)};
  const int32_t rightEdge = c->penX + n->metrics.width - b->rightGap;
  const INT_Rect right = {C(rightEdge - b->stroke[0]), C(top), C(rightEdge), C(top + b->signHeight)};
  MFS_OS_SetColor(c);
  MFS_OS_FillRectInCurrentColor(c, &left);
  MFS_OS_FillRectInCurrentColor(c, &right);
  MFS_OS_ClearColor(c);
}

int32_t BraceNode_FindCaret(MemRef* node, MFSDrawContext*, INT_Point point, int32_t* after) {
  const MFSNode* n = MFS_Node(*node);
  const MFSBraceData* b = BraceData(*node);
  const int32_t count = n->firstChild ? MFS_Node(n->firstChild)->metrics.tokenCount : 0;
  int32_t x = std::clamp<int32_t>(point.x, 0, std::max(0, n->metrics.width - 1));
  if (after) *after = 0;
  if (x <= n->metrics.width / 2) {
    if (x > b->sideWidth / 2) {
      if (after) *after = 1;
      return 1;
    }
    return 0;
  }
  x = x + (b->drawMode == 0 ? 2 * b->thickness : 0) + b->sideWidth - n->metrics.width;
  if (x > b->sideWidth / 2) {
    if (after) *after = 1;
    return count + 2;
  }
  return count + 1;
}

int32_t BraceNode_CountTokensLeftOfChildMethod(MemRef parent, MemRef child) {
  Porvane_Assert(MFS_Node(parent)->firstChild == child, 2,
                 "BraceNode_CountTokensLeftOfChildMethod() doesn't recognize child");
  return MFS_TokensLeftOfNode(parent) + 1;
}

int32_t BraceNode_ExportPlainText(MemRef node, char** cursor, const MFS_StreamOutOptions* options) {
  const char* open = "(";
  const char* close = ")";
  switch (MFS_Node(node)->kind) {
    case kMFSKind_Brackets: open = "["; close = "]"; break;
    case kMFSKind_Braces: open = "{"; close = "}"; break;
    case kMFSKind_AbsBars: open = "|"; close = "|"; break;
    case kMFSKind_Radical: open = "\xE2\x88\x9A("; break;
    default: break;
  }
  int32_t bytes = Write(cursor, open);
  bytes += MFSGenericNode_SumChildrenPlainText(node, cursor, options);
  return bytes + Write(cursor, close);
}

int32_t BraceNode_DataDuplicator(MemRef copy, MemRef source) {
  *BraceData(copy) = *BraceData(source);
  return 1;
}

void BraceNode_GetNodeLabel_DEBUG(MemRef node, char* buffer, int32_t capacity) {
  const char* label = "O";
  switch (MFS_Node(node)->kind) {
    case kMFSKind_Parens: label = "()"; break;
    case kMFSKind_Brackets: label = "[]"; break;
    case kMFSKind_Braces: label = "{}"; break;
    case kMFSKind_AbsBars: label = "||"; break;
    case kMFSKind_Radical: label = "Q"; break;
    default: break;
  }
  std::snprintf(buffer, static_cast<size_t>(capacity), "%s", label);
}
