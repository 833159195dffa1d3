// Fractions (kind 9): a numerator over a denominator, centred over a bar whose middle is
// the fraction's reference line. Tokens: the children's plus 3 (the step before the
// numerator, the bar, the step after the denominator).
#pragma once

#include <cstdint>

#include "mfs/mfs_catalog.h"

struct MFSFractData {
  int32_t barThickness;
  int32_t sideMargin;
};

int32_t FractNode_RecalculateMetricsMethod(MemRef node, MFSDrawContext* context);
void FractNode_RenderSubtree(MemRef node, MFSRenderContext* context);
int32_t FractNode_FindCaret(MemRef* node, MFSDrawContext* context, INT_Point point, int32_t* after);
int32_t FractNode_ExportPlainText(MemRef node, char** cursor, const MFS_StreamOutOptions* options);
int32_t FractNode_DataDuplicator(MemRef copy, MemRef source);
void FractNode_DebugName(MemRef node, char* buffer, int32_t capacity);
