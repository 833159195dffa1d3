// Bracket nodes: parentheses, square brackets, curly braces, absolute-value bars, the
// radical and the overbar kind. Each holds one child, its contents, between two signs;
// its token count is the child's plus 2 (a step into and a step out of the brackets).
#pragma once

#include <cstdint>

#include "mfs/mfs_catalog.h"

struct MFSBraceData {
  int32_t drawMode;      // 1 characters, 2 stretched glyphs, 0 drawn by hand
  int32_t sideWidth;     // width of one sign
  int32_t overlineType;  // the overbar kind only
  int32_t signHeight;
  int32_t thickness;
  int32_t leftGap;
  int32_t rightGap;
  int32_t stroke[2];
};

int32_t BraceNode_RecalculateMetricsMethod(MemRef node, MFSDrawContext* context);
void BraceNode_RenderSubtree(MemRef node, MFSRenderContext* context);
int32_t BraceNode_FindCaret(MemRef* node, MFSDrawContext* context, INT_Point point, int32_t* after);
int32_t BraceNode_CountTokensLeftOfChildMethod(MemRef parent, MemRef child);
int32_t BraceNode_ExportPlainText(MemRef node, char** cursor, const MFS_StreamOutOptions* options);
int32_t BraceNode_DataDuplicator(MemRef copy, MemRef source);
void BraceNode_GetNodeLabel_DEBUG(MemRef node, char* buffer, int32_t capacity);
