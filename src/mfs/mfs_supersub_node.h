// Superscripts (kind 11) and subscripts (kind 13): a base and a script one script level
// deeper. Tokens: base, the step between base and script, script, the step after the
// script: the children's plus 2.
#pragma once

#include <cstdint>

#include "mfs/mfs_catalog.h"

// The tour actions on the node's own steps: which 0 is the step after the base, 1 the step
// after the script; entry is the tour's token index at the node.
void SuperSubNode_DoNonTerminalTokenAction(MemRef node, int32_t which, MFSTour* tour, int32_t entry);
// A new node of the kind (11 or 13) whose base and script are "?" texts; the base in *first
// and *target, the script in *second. Null (nothing left behind) when memory is refused.
MemRef SuperSubNode_NewTemplate(int32_t kind, MemRef* first, MemRef* second, MemRef* target);

// Catalog procedures of both kinds.
int32_t SuperSubNode_GetAlignment(MemRef node, int32_t leftEdge, int32_t* shift, int32_t* height);
int32_t SuperSubNode_RecalculateMetricsMethod(MemRef node, MFSDrawContext* context);
void SuperSubNode_RenderSubtree(MemRef node, MFSRenderContext* context);
void SuperSubNode_TokenTour(MemRef node, MFSTour* tour);
int32_t SuperSubNode_FindCaret(MemRef* node, MFSDrawContext* context, INT_Point point, int32_t* after);
int32_t SuperSubNode_CountTokensLeftOfChild(MemRef parent, MemRef child);
void SuperSubNode_GetChildStyle(MemRef node, MemRef child, const MFS_Style* running, MFS_Style* out);
// An empty script (a null node) goes, leaving the base in the node's place.
MemRef SuperSubNode_ReintegrateSubtreeMethod(MemRef node, const MFS_Style* style);
MemRef SuperSubNode_NewSuperscriptTemplate(MemRef* first, MemRef* second, MemRef* target);
MemRef SuperSubNode_NewSubscriptTemplate(MemRef* first, MemRef* second, MemRef* target);
// "(base^script)" and "base[script]".
int32_t SuperSubNode_ExportSuperscriptPlainText(MemRef node, char** cursor, const MFS_StreamOutOptions* options);
int32_t SuperSubNode_ExportSubscriptPlainText(MemRef node, char** cursor, const MFS_StreamOutOptions* options);
// The base's answer.
int32_t SubscriptNode_RequiresMathParenthesization(MemRef node);
void SuperSubNode_CountTokens(MemRef node);
void SuperSubNode_DebugName(MemRef node, char* buffer, int32_t capacity);
