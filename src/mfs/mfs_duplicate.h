// Copies of notation trees. Every copy is a free, dirty tree that must be measured before
// use; a copy that cannot be completed is disposed whole and null is returned.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

// A node of the same kind and identifier with its kind data copied and no children.
MemRef MFS_DuplicateSingleNode(MemRef node);
// A deep copy of the tree; fatal for null.
MemRef MFS_DuplicateFullSubexpression(MemRef root);
// The same, null for null.
MemRef MFS_DuplicateSubexpressionOrNil(MemRef root);
// The copy written out for export: style nodes that only set an overline type are left out
// and their terminals wrapped in overbar nodes instead; other styles lose their overline.
MemRef MFS_DuplicateSubexpressionFiltered(MemRef root, int32_t overlineType);
// The overline type of a style that sets nothing else, else 0.
int32_t MFS_GetOverlineOnlyStyle(MemRef styleNode);
