// Stacks (kind 2): lines one above the other. The stack measures its own lines (it cleans
// its children itself). Tokens: the lines' plus one step per line break.
#pragma once

#include <cstdint>

#include "mfs/mfs_catalog.h"

struct MFS_StreamCursor;

// Alignments of the lines.
constexpr int32_t kMFS_Left = 0;
constexpr int32_t kMFS_Center = 1;
constexpr int32_t kMFS_Right = 2;
// The margin of a stack that wraps but has its margin still to be set from its width.
constexpr int32_t kSoftWrappedAwaitingFirstMarginComputation = -1;

struct MFSStackData {
  int32_t alignment;
  int32_t margin;         // soft-wrap margin in pixels; 0 when not wrapping
  int32_t growFlag;       // a line that cannot be broken below the margin widens it
  int32_t breakCapacity;  // entries allocated in the break array
  int32_t breakCount;     // entries in use
  MemRef breaksArray;     // one 16-bit break character per line; none while not wrapping
};

// Stores the alignment, marking the stack dirty when it changes.
void StackNode_SetAlignment(MemRef stack, int32_t alignment);
int32_t StackNode_GetAlignmentCode(MemRef stack);
// Links a free node as a new line after the line, marking both for the next passes.
void StackNode_InsertLineAfter(MemRef stack, MemRef line, MemRef added);

// Catalog procedures of the stack kind.
int32_t StackNode_GetAlignment(MemRef node, int32_t leftEdge, int32_t* shift, int32_t* height);
int32_t StackNode_RecalculateMetricsMethod(MemRef node, MFSDrawContext* context);
int32_t StackNode_FindCaret(MemRef* node, MFSDrawContext* context, INT_Point point, int32_t* after);
int32_t StackNode_PostAllocInit(MemRef node);
void StackNode_DisposeData(MemRef node);
// The alignment letter, then the lines (and the soft-break element when there is one).
int32_t StackNode_StreamIn(int32_t kind, MemRef* node, MemRef parent, MFS_StreamCursor* cursor);
int32_t StackNode_StreamInLines(int32_t kind, MemRef* node, MemRef parent, MFS_StreamCursor* cursor);
// 1 when the cursor stands at a soft-break element ("<F1").
int StackNode_AtSoftbreakData(MFS_StreamCursor* cursor);
int32_t VerticalNode_StreamDataOut(MemRef node, MFS_StreamCursor* cursor);
// The lines joined by CR LF (a space when the writer turns stacks into runs), or by the
// break character at which a wrapping stack broke them.
int32_t StackNode_ExportPlainText(MemRef node, char** cursor, const MFS_StreamOutOptions* options);
int32_t StackNode_DataDuplicator(MemRef copy, MemRef source);
void StackNode_TokenTour(MemRef node, MFSTour* tour);
MemRef StackNode_ReintegrateSubtree(MemRef node, const MFS_Style* style);

// The tour actions on the line break after the line: saved are the line's offsets and
// metrics before the tour visited it; entry is the tour's token index at the stack.
void StackNode_DoNonTerminalTokenAction(MemRef stack, MemRef line, int16_t savedX, int16_t savedY,
                                        const MFSMetrics* saved, MFSTour* tour, int32_t entry);
// Fields a line break that no node inside *node fielded: a new stack of the alignment
// takes the node's place with the tour's two halves as its lines (the whole node and an
// empty line when the tour made no halves). Clears the tour's not-fielded flag on success.
void StackNode_ReplaceNodeWithNewFieldedLineBreak(MemRef* node, MFSTour* tour, int32_t alignment);
// Puts a new style node of the style above every line (marked for reintegration); a line
// stays without it when memory is refused.
void StackNode_PushStyleIntoLines(MemRef stack, const MFS_Style* style);
// Replaces the stack by a run of copies of its lines (joined at their break characters
// when it wraps); the stack stays when memory is refused.
void StackNode_ConvertStackToHorizontalRun(MemRef* stack);
void StackNode_DebugName(MemRef node, char* buffer, int32_t capacity);
