// Stacks (kind 2): lines one above the other. The stack measures its own lines (it cleans
// its children itself). Tokens: the lines' plus one step per line break.
#pragma once

#include <cstdint>

#include "mfs/mfs_catalog.h"

int32_t StackNode_GetAlignment(MemRef node, int32_t leftEdge, int32_t* shift, int32_t* height);
int32_t StackNode_RecalculateMetricsMethod(MemRef node, MFSDrawContext* context);
int32_t StackNode_FindCaret(MemRef* node, MFSDrawContext* context, INT_Point point, int32_t* after);
int32_t StackNode_ExportPlainText(MemRef node, char** cursor, const MFS_StreamOutOptions* options);
void StackNode_DebugName(MemRef node, char* buffer, int32_t capacity);
