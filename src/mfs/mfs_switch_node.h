// Switch nodes (kind 16): alternative subtrees (cases), at most one visible. The switch
// stands in its tree like one terminal; the cases are free trees that the switch owns.
#pragma once

#include <cstdint>

#include "mfs/mfs_catalog.h"

struct MFSSwitchData {
  int32_t visibleCase;  // from 1; 0 when no case is visible
  int32_t capacity;     // entries of the case array
  int32_t caseCount;
  MemRef cases;  // entries of two words: the case's root and its stale flag
};

// Appends the tree as a new case; its number, or 0 when the array cannot grow.
int32_t SwitchNode_AddSwitchableExpression(MemRef node, MemRef tree);
// Makes that case visible (0 hides all), marking the switch dirty when it changes.
void SwitchNode_SwitchVisibility(MemRef node, int32_t caseNumber);
// The visible case's root or null; its number in *caseNumber when given.
MemRef SwitchNode_GetVisibleCase(MemRef node, int32_t* caseNumber);
int32_t SwitchNode_NumCases(MemRef node);
// The root of case n (from 1).
MemRef SwitchNode_GetCase(MemRef node, int32_t caseNumber);

// Catalog procedures of the switch kind.
int32_t SwitchNode_GetAlignment(MemRef node, int32_t leftEdge, int32_t* shift, int32_t* height);
int32_t SwitchNode_RecalculateMetrics(MemRef node, MFSDrawContext* context);
void SwitchNode_RenderSubtree(MemRef node, MFSRenderContext* context);
int32_t SwitchNode_PostAllocInit(MemRef node);
void SwitchNode_DisposeData(MemRef node);
int32_t SwitchNode_ExportPlainText(MemRef node, char** cursor, const MFS_StreamOutOptions* options);
int32_t SwitchNode_DataDuplicator(MemRef copy, MemRef source);
int32_t SwitchNode_RequiresMathParenthesization(MemRef node);
void SwitchNode_DebugName(MemRef node, char* buffer, int32_t capacity);
