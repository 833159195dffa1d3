// Text runs (kind 8) and the null place holder (kind 14), which share one record with the
// extension kind 17: the only nodes that hold characters. One token per UTF-16 unit. A null
// node has no text and measures like an empty text in the running font.
#pragma once

#include <cstdint>

#include "mfs/mfs_catalog.h"
#include "porvane/memory/gmem.h"

struct MFS_StreamCursor;

struct MFSTextData {
  MemRef text;       // UTF-16 units, zero-terminated; null when the node never had text
  int32_t length;    // units, without the terminator
  int32_t capacity;  // units the block holds, terminator included
  uint32_t cache;    // the platform's text cache word
};

// A new text node holding the units, appended to the parent (free without one); null when
// the node or its text cannot be made.
MemRef MFS_NewTextNodeW(const char16_t* text, int32_t length, MemRef parent);
// The same for 7-bit text, one unit per byte.
MemRef MFS_NewTextNodeA(const char* text, int32_t length, MemRef parent);
// A new text node holding "?", the placeholder of empty template slots.
MemRef MFS_NewPlaceholderTextNode(MemRef parent);

// Setters: 1 done, 0 when memory is refused (the node unchanged). Setting the text the
// node already holds changes nothing. Fatal on other kinds than text.
int MetaTextNode_SetTextW(MemRef node, const char16_t* units, int32_t count);
// Each byte becomes one unit of the same value.
int MetaTextNode_SetTextA(MemRef node, const char* text, int32_t count);
int MetaTextNode_SetCStringW(MemRef node, const char16_t* text);
int MetaTextNode_SetCStringA(MemRef node, const char* text);
// Appends to the text, growing its block with 16 spare units; 1, or 0 when it cannot grow.
int MetaTextNode_AppendText(MemRef node, const char16_t* units, int32_t count);
// The text block (zero-terminated UTF-16) and its length; null when the length is 0.
MemRef MetaTextNode_GetText(MemRef node, int32_t* length);
// Width of count units from first of the block; a cache only for a run from unit 0.
int32_t MetaTextNode_MeasureRun(uint32_t* cache, MFSDrawContext* context, MemRef block, int32_t first, int32_t count);
// A new copy (Porv_malloc) with a backslash before every apostrophe, double quote and
// backslash, *length increased by their number; null when memory is refused.
char16_t* ProduceEscapedText(const char16_t* units, int32_t* length);
// Writes the node as markup with the first occurrence of the search text (zero-terminated)
// replaced by the subtree, which stays the caller's; returns the units written, advancing
// *position (null when counting).
int32_t TextNode_StreamOutTextNodeWithReplacement(MemRef node, const char16_t* search, MemRef replacement,
                                                  unsigned char** position, MFS_StreamOutOptions* options);

// Catalog procedures of the text, null and extension kinds.
int32_t MetaTextNode_RecalculateMetrics(MemRef node, MFSDrawContext* context);
void MetaTextNode_RenderSubtree(MemRef node, MFSRenderContext* context);
int32_t MetaTextNode_PostAllocInit(MemRef node);
void MetaTextNode_DisposeData(MemRef node);
void MetaTextNode_Tour(MemRef node, MFSTour* tour);
int32_t MetaTextNode_FindCaret(MemRef* node, MFSDrawContext* context, INT_Point point, int32_t* after);
int32_t TextNode_StreamIn(int32_t kind, MemRef* node, MemRef parent, MFS_StreamCursor* cursor);
int32_t TextNode_StreamDataOut(MemRef node, MFS_StreamCursor* cursor);
int32_t TextNode_ExportPlainText(MemRef node, char** cursor, const MFS_StreamOutOptions* options);
int32_t MetaTextNode_DataDuplicator(MemRef copy, MemRef source);
int32_t MetaTextNode_RequiresMathParenthesization(MemRef node);
int32_t MetaTextNode_SoftbreakSplit(MemRef node, MFS_SoftBreakRequest* request);
void MetaTextNode_CountTokens(MemRef node);
void MetaTextNode_DebugName(MemRef node, char* buffer, int32_t capacity);
void NullNode_DebugName(MemRef node, char* buffer, int32_t capacity);
