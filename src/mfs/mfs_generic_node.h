// The procedures that many node kinds share, the defaults of the slots a kind does not
// fill itself, and the placeholder box (kind 0).
#pragma once

#include <cstdint>

#include "mfs/mfs_catalog.h"

// Slot 2.
int32_t MFSGenericNode_GetChildAlignment(MemRef node, int32_t leftEdge, int32_t* shift, int32_t* height);
int32_t MFSGenericNode_GetAxisAlignment(MemRef node, int32_t leftEdge, int32_t* shift, int32_t* height);
int32_t MFSGenericNode_GetBaselineAlignment(MemRef node, int32_t leftEdge, int32_t* shift, int32_t* height);
// Slot 3.
int32_t MFSGenericNode_DelegateChildMetrics(MemRef node, MFSDrawContext* context);
int32_t KLOOGENode_RecalculateMetricsMethod(MemRef node, MFSDrawContext* context);
// Slot 4: each child with the pen moved by its offset, skipping children outside the clip.
void MFSGenericNode_RenderSubtree(MemRef node, MFSRenderContext* context);
// The same loop with the context's running style left as it is.
void MFSGenericNode_RenderChildren(MemRef node, MFSRenderContext* context);
void KLOOGENode_RenderSubtree(MemRef node, MFSRenderContext* context);
// Slots 5, 6, 10, 11, 12, 13, 14, 16, 19: the defaults of kinds without their own.
int32_t MFSGenericNode_NoPostAllocInit(MemRef node);
void MFSGenericNode_NoDisposeData(MemRef node);
void MFSGenericNode_NoChildStyle(MemRef node, MemRef child, const MFS_Style* running, MFS_Style* out);
MemRef MFSGenericNode_NoReintegration(MemRef node, const MFS_Style* style);
MemRef MFSGenericNode_NoTemplate(MemRef* field, MemRef* first, MemRef* last);
int32_t MFSGenericNode_StreamInUnavailable(int32_t kind, MemRef* outNode, MemRef parent, MFS_StreamCursor* cursor);
int32_t MFSGenericNode_NoStreamDataOut(MemRef node, MFS_StreamCursor* cursor);
int32_t MFSGenericNode_NoDataDuplicator(MemRef copy, MemRef source);
int32_t MFSGenericNode_NeverSoftbreaks(MemRef node, MFS_SoftBreakRequest* request);
// Slot 7.
void GenericSingleTerminalNode_TokenTour(MemRef node, MFSTour* tour);
void KLOOGENode_TokenTour(MemRef node, MFSTour* tour);
// Visits the children that overlap the tour's range, the pen moved by each child's offset.
void MFSGenericNode_TourChildrenInRange(MemRef node, MFSTour* tour);
// Slot 8.
int32_t MFSGenericNode_FindCaret(MemRef* node, MFSDrawContext* context, INT_Point point, int32_t* after);
int32_t GenericSingleTerminalNode_FindCaret(MemRef* node, MFSDrawContext* context, INT_Point point, int32_t* after);
// Slot 11: the first step of the reintegration of runs, stacks and scripts. When every
// child is a style node of one style or a null node, one style node of that style goes
// above the node and the children lose theirs; the new style node, or the node.
MemRef MFSGenericNode_HoistCommonStyle(MemRef node, const MFS_Style* style);
// Slot 9.
int32_t MFSGenericNode_CountTokensLeftOfChild(MemRef parent, MemRef child);
// Slot 15.
int32_t MFSGenericNode_SumChildrenPlainText(MemRef node, char** cursor, const MFS_StreamOutOptions* options);
int32_t KLOOGENode_ExportPlainText(MemRef node, char** cursor, const MFS_StreamOutOptions* options);
// Slots 17 and 18.
int32_t MFSGenericNode_AnyChildRequiresParentheses(MemRef node);
int32_t MFSGenericNode_AlwaysTrue(MemRef node);
int32_t MFSGenericNode_AlwaysFalse(MemRef node);
int32_t MFSGenericNode_HoldsFields(MemRef parent, MemRef child);
int32_t MFSGenericNode_HoldsNoFields(MemRef parent, MemRef child);
// Slot 20.
void MFSGenericNode_SumChildTokens(MemRef node);
void MFSGenericNode_CountOneToken(MemRef node);
void MFSGenericNode_CountNoTokens(MemRef node);
// Slot 23: the kind's stream token in angle brackets.
void MFSGenericNode_DebugName(MemRef node, char* buffer, int32_t capacity);
void KLOOGENode_DebugName(MemRef node, char* buffer, int32_t capacity);
// For kinds with tokens of their own (the leading, separating and trailing caret steps of
// brackets, fractions, scripts and stacks): the pieces of the node's token layout.
struct MFSFieldedTokens {
  int32_t leading;    // steps before the first child
  int32_t separator;  // steps between two children
  int32_t trailing;   // steps after the last child
};
MFSFieldedTokens MFS_FieldedTokensOf(int32_t kind);
int32_t MFSFieldedNode_CountTokensLeftOfChild(MemRef parent, MemRef child);
void MFSFieldedNode_CountTokens(MemRef node);
// The tour of such a kind: its own steps place the caret at its left edge or at the right
// end of the child before them; the children are visited when the range meets them.
void MFSFieldedNode_TokenTour(MemRef node, MFSTour* tour);
// Terminals with nothing of their own to show (owner-drawn nodes until their client draws
// them): an empty box of one token, drawn as nothing.
int32_t MFSGenericNode_EmptyTerminalMetrics(MemRef node, MFSDrawContext* context);
void MFSGenericNode_RenderNothing(MemRef node, MFSRenderContext* context);
