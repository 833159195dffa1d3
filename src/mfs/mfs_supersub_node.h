// Superscripts (kind 11) and subscripts (kind 13): a base and a script one script level
// deeper. Tokens: the children's plus 2 (the step between them and the step after).
#pragma once

#include <cstdint>

#include "mfs/mfs_catalog.h"

int32_t SuperSubNode_GetAlignment(MemRef node, int32_t leftEdge, int32_t* shift, int32_t* height);
int32_t SuperSubNode_RecalculateMetricsMethod(MemRef node, MFSDrawContext* context);
int32_t SuperSubNode_FindCaret(MemRef* node, MFSDrawContext* context, INT_Point point, int32_t* after);
void SuperSubNode_GetChildStyle(MemRef node, MemRef child, const MFS_Style* running, MFS_Style* out);
int32_t SuperSubNode_ExportPlainText(MemRef node, char** cursor, const MFS_StreamOutOptions* options);
int32_t SubscriptNode_RequiresMathParenthesization(MemRef node);
void SuperSubNode_DebugName(MemRef node, char* buffer, int32_t capacity);
