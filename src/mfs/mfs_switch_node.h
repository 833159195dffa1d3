// Switch nodes (kind 16): alternative subtrees (cases), at most one visible. The switch
// stands in its tree like one terminal; the cases are free trees that the switch owns and
// frees with itself. Clients that change a case's tree in place tell the switch through
// SwitchNode_PropagateCaseDirtiness, since a case's dirty marks stop at its own root.
#pragma once

#include <cstdint>

#include "mfs/mfs_catalog.h"

struct MFSSwitchData {
  int32_t visibleCase;  // from 1; 0 when no case is visible
  int32_t capacity;     // entries of the case array
  int32_t caseCount;
  MemRef cases;  // entries of two words: the case's root and its stale flag
};

// Appends the tree (a free root, from then on the switch's) as a new case; its number, or 0
// when the array cannot grow. Neither the visible case nor the metrics change.
int32_t SwitchNode_AddSwitchableExpression(MemRef node, MemRef tree);
// Frees case n (from 1), closes the gap and makes no case visible. Fatal for a number
// outside 1 .. count.
void SwitchNode_DeleteCase(MemRef node, int32_t caseNumber);
// Makes that case visible (0 hides all), marking the switch dirty when it changes. Fatal
// for a number above the count.
void SwitchNode_SwitchVisibility(MemRef node, int32_t caseNumber);
// The visible case's root, or null.
MemRef getSwitchedChild(MemRef node);
// The visible case's root or null; its number in *caseNumber when given.
MemRef SwitchNode_GetVisibleCase(MemRef node, int32_t* caseNumber);
int32_t SwitchNode_NumCases(MemRef node);
// The root of case n (from 1).
MemRef SwitchNode_GetCase(MemRef node, int32_t caseNumber);
// Whether case n (from 1) must be measured again before it is drawn, and setting that.
int32_t SwitchNode_CaseIsStale(MemRef node, int32_t caseNumber);
void SwitchNode_SetCaseStale(MemRef node, int32_t caseNumber, int32_t stale);
// After a client changed case n's tree in place: the switch is marked dirty when that case
// is the visible one and its root is not clean.
void SwitchNode_PropagateCaseDirtiness(MemRef node, int32_t caseNumber);
// Brings the visible case's metrics up to date in the running context (with force, the
// whole case is measured again) and clears its stale flag. Fatal without a visible case.
void CleanVisibleCase(MemRef node, MFSDrawContext* context, int force);
// Writes the visible case in the switch's place (an empty null element without one);
// the units written, the position advanced.
int32_t SwitchNode_StreamOutVisibleCase(MemRef node, MFS_StreamCursor* cursor);

// Catalog procedures of the switch kind.
int32_t SwitchNode_GetAlignment(MemRef node, int32_t leftEdge, int32_t* shift, int32_t* height);
int32_t SwitchNode_RecalculateMetrics(MemRef node, MFSDrawContext* context);
void SwitchNode_RenderSubtree(MemRef node, MFSRenderContext* context);
int32_t SwitchNode_PostAllocInit(MemRef node);
void SwitchNode_DisposeData(MemRef node);
// The visible case number in hexadecimal, "x" and the tag when it is not 0, then every case
// as an element.
int32_t SwitchNode_StreamIn(int32_t kind, MemRef* node, MemRef parent, MFS_StreamCursor* cursor);
int32_t SwitchNode_StreamDataOut(MemRef node, MFS_StreamCursor* cursor);
int32_t SwitchNode_ExportPlainText(MemRef node, char** cursor, const MFS_StreamOutOptions* options);
int32_t SwitchNode_DataDuplicator(MemRef copy, MemRef source);
int32_t SwitchNode_RequiresMathParenthesization(MemRef node);
void SwitchNode_DebugName(MemRef node, char* buffer, int32_t capacity);
