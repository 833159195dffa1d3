// Symbol nodes (kind 12): one character of the symbol typeface (codes below 256) or one of
// the drawn symbols (256 circle, 257 parallel, 258 triangle, 259 minus bar). One token.
#pragma once

#include <cstdint>

#include "mfs/mfs_catalog.h"

struct MFSSymbolData {
  int32_t code;
};

// A new symbol node appended to the parent, or null.
MemRef MFS_NewSymbolNode(int32_t code, MemRef parent);

int32_t SymbolNode_RecalculateMetrics(MemRef node, MFSDrawContext* context);
void SymbolNode_RenderSubtree(MemRef node, MFSRenderContext* context);
int32_t SymbolNode_DataDuplicator(MemRef copy, MemRef source);
void SymbolNode_DebugName(MemRef node, char* buffer, int32_t capacity);
