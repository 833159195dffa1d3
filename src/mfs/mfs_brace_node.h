// Bracket nodes: parentheses, square brackets, curly braces, absolute-value bars, the
// radical and the overbar kind. Each holds one child, its contents, between two signs (the
// radical: a root sign and a bar over the contents); its token count is the child's plus 2,
// a step into and a step out of the brackets. Signs are the font's characters around one
// line of plain text, stretched bracket glyphs around anything taller, and drawn by hand
// for bars and radicals.
//
// The overbar kind exists only in copies made for export, which are written and never
// measured: the markup reader turns "<O" into a style node with that overline.
#pragma once

#include <cstdint>

#include "mfs/mfs_catalog.h"

// Draw modes.
constexpr int32_t kBraceDraw_ByHand = 0;
constexpr int32_t kBraceDraw_Characters = 1;
constexpr int32_t kBraceDraw_StretchedGlyphs = 2;

struct MFSBraceData {
  int32_t drawMode;      // kBraceDraw_*
  int32_t sideWidth;     // width of one sign (characters and glyphs: the wider of the two)
  int32_t overlineType;  // the overbar kind only
  int32_t signHeight;    // glyphs: the glyph's height above its base line; by hand: the sign's height
  int32_t thickness;     // glyphs: the glyph's extra height below; by hand: the stroke thickness
  int32_t leftGap;       // by hand: space between the left edge and the sign
  int32_t rightGap;      // by hand: space between the sign and the contents
  int32_t stroke[2];     // by hand: [0] the bar's width, [1] the serif's (and the radical's extra) height
};

// The sign characters of the kind; an unknown kind logs and answers parentheses.
void MapBraceNodeTypeToMFSSymbols(int32_t kind, int32_t* left, int32_t* right);
// A new node of the kind holding a "?" text, which is the template's field and its first
// and last node; null (nothing left) when memory is refused.
MemRef BraceNode_NewTemplateOfKind(int32_t kind, MemRef* field, MemRef* first, MemRef* last);
template <int32_t Kind>
MemRef BraceNode_NewTemplate(MemRef* field, MemRef* first, MemRef* last) {
  return BraceNode_NewTemplateOfKind(Kind, field, first, last);
}

// The tour actions on the node's own signs: side 0 the left sign, 1 the right one; start is
// the node's first caret index.
void BraceNode_DoNonTerminalTokenAction(MemRef node, int32_t side, MFSTour* tour, int32_t start);

int32_t BraceNode_RecalculateMetricsMethod(MemRef node, MFSDrawContext* context);
void BraceNode_RenderSubtree(MemRef node, MFSRenderContext* context);
void BraceNode_TokenTour(MemRef node, MFSTour* tour);
int32_t BraceNode_FindCaret(MemRef* node, MFSDrawContext* context, INT_Point point, int32_t* after);
int32_t BraceNode_CountTokensLeftOfChildMethod(MemRef parent, MemRef child);
int32_t BraceNode_ExportPlainText(MemRef node, char** cursor, const MFS_StreamOutOptions* options);
int32_t BraceNode_DataDuplicator(MemRef copy, MemRef source);
void BraceNode_GetNodeLabel_DEBUG(MemRef node, char* buffer, int32_t capacity);
