// Style nodes (kind 10): the part of a tree that a style applies to. While measuring,
// drawing and touring, the node's style is cascaded into the running style of its content.
// A style node normally has one child (a run or any single node).
#pragma once

#include <cstdint>

#include "mfs/mfs_catalog.h"
#include "mfs/mfs_style.h"

struct MFS_StreamCursor;

// The node's style = the given style cascaded over it: non-zero attributes replace the
// node's, zeros keep them, the script levels add. The content's fonts change, so the
// whole subtree is marked dirty.
void StyleNode_SetStyle(MemRef node, const MFS_Style* style);
// Sets one attribute (0-10); marks the subtree dirty only when the value changed.
void StyleNode_SetSingleStyle(MemRef node, int32_t attribute, int16_t value);
const MFS_Style* StyleNode_GetStyle(MemRef node);
// Puts each half that is to be wrapped under a fresh copy of the style node (same kind,
// tag and style, no children) and replaces the half by it; 1, or 0 when memory is refused.
int StyleNode_WrapSplitHalves(MemRef node, int wrapLeft, int wrapRight, MemRef* leftHalf, MemRef* rightHalf);
// A free null node tagged as the empty half of a split; null when memory is refused.
MemRef MFS_NewSplitNullNode();

// Catalog procedures of the style kind.
void StyleNode_RenderSubtree(MemRef node, MFSRenderContext* context);
int32_t StyleNode_PostAllocInit(MemRef node);
void StyleNode_TokenTour(MemRef node, MFSTour* tour);
void StyleNode_GetChildStyle(MemRef node, MemRef child, const MFS_Style* running, MFS_Style* out);
MemRef StyleNode_ReintegrateSubtreeMethod(MemRef node, const MFS_Style* enclosing);
int32_t StyleNode_StreamIn(int32_t kind, MemRef* node, MemRef parent, MFS_StreamCursor* cursor);
int32_t StyleNode_StreamDataOut(MemRef node, MFS_StreamCursor* cursor);
int32_t StyleNode_DataDuplicator(MemRef copy, MemRef source);
int32_t StyleNode_SoftbreakSplit(MemRef node, MFS_SoftBreakRequest* request);
void StyleNode_DebugName(MemRef node, char* buffer, int32_t capacity);
