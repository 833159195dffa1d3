// Super- and subscripts. The script's smaller font comes from its script level, which the
// walks cascade through this kind's per-child style.
#include "mfs/mfs_supersub_node.h"

#include <algorithm>
#include <cstdio>

#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/int_rect.h"

namespace {
INT_Coord C(int32_t v) { return static_cast<INT_Coord>(v); }

bool Children(MemRef node, MemRef* base, MemRef* script) {
  *base = MFS_Node(node)->firstChild;
  *script = *base ? MFS_Node(*base)->nextSibling : kNullMemRef;
  return *script != kNullMemRef;
}
}  // namespace

int32_t SuperSubNode_GetAlignment(MemRef node, int32_t leftEdge, int32_t* shift, int32_t* height) {
  const MemRef base = MFS_Node(node)->firstChild;
  if (!base) {
    if (height) *height = MFS_Node(node)->metrics.alignHeight;
    return kMFS_BaselineAligned;
  }
  return MFS_KindRow(base).getAlignment(base, leftEdge, shift, height);
}

int32_t SuperSubNode_RecalculateMetricsMethod(MemRef node, MFSDrawContext*) {
  MemRef base, script;
  const bool complete = Children(node, &base, &script);
  Porvane_Assert(base != kNullMemRef, 1, "SuperSubNode_RecalculateMetricsMethod found an exponent node with no children.");
  Porvane_Assert(!base || complete, 1, "SuperSubNode_RecalculateMetricsMethod found an exponent node with only one child.");
  Porvane_Assert(!complete || MFS_Node(script)->nextSibling == kNullMemRef, 1,
                 "SuperSubNode_RecalculateMetricsMethod found an exponent node with more than 2 children.");
  MFSMetrics m = {};
  if (!complete) return MFS_StoreMetricsIfChanged(node, &m);
  const MFSMetrics b = MFS_Node(base)->metrics, s = MFS_Node(script)->metrics;
  int32_t raise;
  if (MFS_Node(node)->kind == kMFSKind_Superscript) {
    raise = (b.ascent * 3) / 7;
    if (raise + s.ascent < b.ascent) raise = b.ascent - s.ascent;
    if (raise - s.descent < 0) raise = s.descent;
  } else {
    raise = b.ascent / 2 - s.ascent;
    if (raise - s.descent > -b.descent) raise = s.descent - b.descent;
  }
  m.width = b.width + s.width;
  m.overhang = s.overhang;
  m.alignHeight = m.ascent = std::max(raise + s.ascent, b.ascent);
  m.descent = std::max(b.descent, s.descent - raise);
  m.tokenCount = b.tokenCount + s.tokenCount + 2;
  MFSNode* bn = MFS_Node(base);
  bn->offsetX = 0;
  bn->offsetY = 0;
  MFSNode* sn = MFS_Node(script);
  sn->offsetX = C(b.width);
  sn->offsetY = C(-raise);
  return MFS_StoreMetricsIfChanged(node, &m);
}

int32_t SuperSubNode_FindCaret(MemRef* node, MFSDrawContext* context, INT_Point point, int32_t* after) {
  MemRef base, script;
  Porvane_Assert(Children(*node, &base, &script), 2,
                 "SuperSubNode:DoNonTerminalAction() doesn't know how to position cursor when missing exponent");
  const MFSMetrics n = MFS_Node(*node)->metrics, b = MFS_Node(base)->metrics, s = MFS_Node(script)->metrics;
  if (after) *after = 1;
  MemRef taker = kNullMemRef;
  if (point.x < b.width) {
    if (point.y > b.ascent) taker = base;
    else return point.x > b.width / 2 ? b.tokenCount + 1 : 0;
  } else if (point.x > n.width) {
    return n.tokenCount;
  } else if (point.y < -n.ascent + s.ascent + s.descent) {
    taker = script;
  } else {
    return point.x <= b.width + s.width / 2 ? b.tokenCount : n.tokenCount;
  }
  const MFSNode* c = MFS_Node(taker);
  const INT_Point inner = {C(point.x - c->offsetX), C(point.y - c->offsetY)};
  const MFS_Style saved = context->style;
  if (taker == script) ++context->style.attr[kMFSStyle_ScriptLevel];
  MemRef deeper = taker;
  const int32_t caret = MFS_KindRow(taker).findCaret(&deeper, context, inner, after);
  context->style = saved;
  *node = deeper;
  return caret;
}

void SuperSubNode_GetChildStyle(MemRef node, MemRef child, const MFS_Style*, MFS_Style* out) {
  *out = MFS_Style{};
  if (child != MFS_Node(node)->firstChild) out->attr[kMFSStyle_ScriptLevel] = 1;
}

int32_t SuperSubNode_ExportPlainText(MemRef node, char** cursor, const MFS_StreamOutOptions* options) {
  MemRef base, script;
  if (!Children(node, &base, &script)) return 0;
  const bool super = MFS_Node(node)->kind == kMFSKind_Superscript;
  int32_t bytes = 0;
  const auto put = [&](char ch) {
    if (cursor && *cursor) *(*cursor)++ = ch;
    ++bytes;
  };
  if (super) put('(');
  bytes += MFS_KindRow(base).textExport(base, cursor, options);
  put(super ? '^' : '[');
  bytes += MFS_KindRow(script).textExport(script, cursor, options);
  put(super ? ')' : ']');
  return bytes;
}

int32_t SubscriptNode_RequiresMathParenthesization(MemRef node) {
  const MemRef base = MFS_Node(node)->firstChild;
  Porvane_Assert(base != kNullMemRef, 2, "SubscriptNode_RequiresMathParenthesization() finds a missing base! Graph is corrupt.");
  return MFS_RequiresMathParenthesization(base);
}

void SuperSubNode_DebugName(MemRef node, char* buffer, int32_t capacity) {
  std::snprintf(buffer, static_cast<size_t>(capacity), "%s", MFS_Node(node)->kind == kMFSKind_Superscript ? "^" : "v");
}
