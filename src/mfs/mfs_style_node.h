// Style nodes (kind 10): the part of a tree that a style applies to. While measuring,
// drawing and touring, the node's style is cascaded into the running style of its content.
#pragma once

#include <cstdint>

#include "mfs/mfs_catalog.h"
#include "mfs/mfs_style.h"

// Sets the node's whole style and marks its subtree dirty (its fonts change).
void StyleNode_SetStyle(MemRef node, const MFS_Style* style);
// Sets one attribute (0-10) of the node's style.
void StyleNode_SetSingleStyle(MemRef node, int32_t attribute, int16_t value);
const MFS_Style* StyleNode_GetStyle(MemRef node);

// Catalog procedures of the style kind.
void StyleNode_ChildStyle(MemRef node, MemRef child, const MFS_Style* running, MFS_Style* out);
void StyleNode_TokenTour(MemRef node, MFSTour* tour);
int32_t StyleNode_DataDuplicator(MemRef copy, MemRef source);
void StyleNode_DebugName(MemRef node, char* buffer, int32_t capacity);
