// Text runs (kind 8) and the null place holder (kind 14), which share one record: the only
// nodes that hold characters. One token per UTF-16 unit.
#pragma once

#include <cstdint>

#include "mfs/mfs_catalog.h"
#include "porvane/memory/gmem.h"

struct MFSTextData {
  MemRef text;       // UTF-16 units, zero-terminated; null when the node never had text
  int32_t length;    // units, without the terminator
  int32_t capacity;  // units the block holds, terminator included
  uint32_t cache;    // the platform's text cache word
};

// A new text node holding the units, appended to the parent; null when the node or its
// text cannot be made.
MemRef MFS_NewTextNodeW(const char16_t* text, int32_t length, MemRef parent);
// The same for 7-bit text, one unit per byte.
MemRef MFS_NewTextNodeA(const char* text, int32_t length, MemRef parent);
// Replaces the node's text: 1 done, 0 when memory is refused (node unchanged). Setting the
// text it already holds changes nothing.
int MetaTextNode_SetTextW(MemRef node, const char16_t* units, int32_t count);
// Appends to the text, growing its block in steps of 16 units; 1, or 0 when it cannot grow.
int MetaTextNode_AppendTextW(MemRef node, const char16_t* units, int32_t count);
// The text block (zero-terminated UTF-16) and its length; null when the length is 0.
MemRef MetaTextNode_GetText(MemRef node, int32_t* length);

// Catalog procedures of the text and null kinds.
int32_t MetaTextNode_RecalculateMetrics(MemRef node, MFSDrawContext* context);
void MetaTextNode_RenderSubtree(MemRef node, MFSRenderContext* context);
int32_t MetaTextNode_PostAllocInit(MemRef node);
void MetaTextNode_DisposeData(MemRef node);
void MetaTextNode_Tour(MemRef node, MFSTour* tour);
int32_t MetaTextNode_FindCaret(MemRef* node, MFSDrawContext* context, INT_Point point, int32_t* after);
int32_t MetaTextNode_DataDuplicator(MemRef copy, MemRef source);
int32_t MetaTextNode_RequiresMathParenthesization(MemRef node);
int32_t TextNode_ExportPlainText(MemRef node, char** cursor, const MFS_StreamOutOptions* options);
void MetaTextNode_CountTokens(MemRef node);
void MetaTextNode_DebugName(MemRef node, char* buffer, int32_t capacity);
void NullNode_DebugName(MemRef node, char* buffer, int32_t capacity);
