// Symbol nodes: measured and drawn by the platform in the running font.
#include "mfs/mfs_symbol_node.h"

#include <cstdio>

#include "porvane/debug/porv_assert.h"
#include "porvane/os_services.h"

namespace {
MFSSymbolData* SymbolData(MemRef node) { return MFS_KindData<MFSSymbolData>(node); }
}  // namespace

MemRef MFS_NewSymbolNode(int32_t code, MemRef parent) {
  const MemRef node = MFS_NewNode(kMFSKind_Symbol, parent, 0);
  if (node) SymbolData(node)->code = code;
  return node;
}

int32_t SymbolNode_RecalculateMetrics(MemRef node, MFSDrawContext* context) {
  int32_t ascent = 0, descent = 0, leading = 0;
  MFS_OS_GetFontMetrics(context, &ascent, &descent, &leading);
  MFSMetrics m = {};
  m.width = OS_MFS_GetSymbolWidth(context, SymbolData(node)->code, ascent, descent);
  if (context->style.attr[kMFSStyle_Slant] > 1) m.overhang = ascent / 8 + 1;
  m.alignHeight = m.ascent = ascent;
  m.descent = descent;
  m.tokenCount = 1;
  return MFS_StoreMetricsIfChanged(node, &m);
}

void SymbolNode_RenderSubtree(MemRef node, MFSRenderContext* context) {
  const MFSNode* n = MFS_Node(node);
  Porvane_Assert(n->firstChild == kNullMemRef, 2, "SymbolNode_RenderSubtree() found unwelcome children.");
  MFS_OS_DrawSymbol(&context->base, SymbolData(node)->code, n->metrics.alignHeight, n->metrics.descent);
}

int32_t SymbolNode_DataDuplicator(MemRef copy, MemRef source) {
  *SymbolData(copy) = *SymbolData(source);
  return 1;
}

void SymbolNode_DebugName(MemRef node, char* buffer, int32_t capacity) {
  std::snprintf(buffer, static_cast<size_t>(capacity), "!%d", static_cast<int>(SymbolData(node)->code));
}
