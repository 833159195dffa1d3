// Fractions (kind 9): a numerator over a denominator, centred over a bar whose middle is
// the fraction's reference line. Tokens: the step before the numerator, the numerator,
// the bar step after it, the denominator and the step after it: the children's plus 3.
#pragma once

#include <cstdint>

#include "mfs/mfs_catalog.h"

struct MFSFractData {
  int32_t barThickness;
  int32_t sideMargin;
};

// The tour actions on the fraction's own steps: place 0 before the numerator, 1 the bar
// (after the numerator), 2 after the denominator; entry is the token index at the node.
void FractNode_DoNonTerminalTokenAction(MemRef node, int32_t place, MFSTour* tour, int32_t entry);

// Catalog procedures of the fraction kind.
int32_t FractNode_RecalculateMetricsMethod(MemRef node, MFSDrawContext* context);
void FractNode_RenderSubtree(MemRef node, MFSRenderContext* context);
// A replacement across the bar takes the fraction apart: its two parts stay side by side
// in a run in its place, and a fraction of what was removed goes to the collection.
void FractNode_TokenTour(MemRef node, MFSTour* tour);
int32_t FractNode_FindCaret(MemRef* node, MFSDrawContext* context, INT_Point point, int32_t* after);
int32_t FractNode_CountTokensLeftOfChild(MemRef parent, MemRef child);
void FractNode_CountTokens(MemRef node);
// A fraction of two "?" texts: the numerator in *first and *target, the denominator in
// *second. Null (nothing left behind) when memory is refused.
MemRef FractNode_NewTemplate(MemRef* first, MemRef* second, MemRef* target);
// "(numerator/denominator)".
int32_t FractNode_ExportPlainText(MemRef node, char** cursor, const MFS_StreamOutOptions* options);
int32_t FractNode_DataDuplicator(MemRef copy, MemRef source);
void FractNode_DebugName(MemRef node, char* buffer, int32_t capacity);
