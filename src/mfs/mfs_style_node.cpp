// Style nodes. A change of style changes the fonts of the whole content, so it dirties the
// subtree, not just the node.
#include "mfs/mfs_style_node.h"

#include <cstdio>

#include "mfs/mfs_generic_node.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_tour.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os_services.h"

namespace {
MFS_Style* StyleOf(MemRef node) { return MFS_KindData<MFS_Style>(node); }

void AssertStyleNode(MemRef node) {
  Porvane_Assert(MFS_Node(node)->kind == kMFSKind_Style, 2, "StyleNode_SetStyle() called on non-style node.");
}
}  // namespace

void StyleNode_SetStyle(MemRef node, const MFS_Style* style) {
  AssertStyleNode(node);
  *StyleOf(node) = *style;
  MFS_MarkSubtreeMetricsDirty(node);
}

void StyleNode_SetSingleStyle(MemRef node, int32_t attribute, int16_t value) {
  AssertStyleNode(node);
  Porvane_Assert(attribute >= 0 && attribute < kMFSStyleAttributeCount, 2,
                 "StyleNode_SetSingleStyle() called with an unknown attribute.");
  StyleOf(node)->attr[attribute] = value;
  MFS_MarkSubtreeMetricsDirty(node);
}

const MFS_Style* StyleNode_GetStyle(MemRef node) {
  AssertStyleNode(node);
  return StyleOf(node);
}

void StyleNode_ChildStyle(MemRef node, MemRef, const MFS_Style*, MFS_Style* out) { *out = *StyleOf(node); }

void StyleNode_TokenTour(MemRef node, MFSTour* tour) {
  const int32_t needs = MFS_TourStyleNeeds(tour);
  const MFS_Style saved = tour->context.style;
  if (needs > 0) {
    MFS_Style_Cascade(&tour->context.style, StyleOf(node), &saved);
    if (needs == 2) MFS_OS_RealizeFontStyle(&tour->context);
  }
  MFSGenericNode_TourChildrenInRange(node, tour);
  tour->context.style = saved;
  if (needs == 2) MFS_OS_RealizeFontStyle(&tour->context);
}

int32_t StyleNode_DataDuplicator(MemRef copy, MemRef source) {
  *StyleOf(copy) = *StyleOf(source);
  return 1;
}

void StyleNode_DebugName(MemRef, char* buffer, int32_t capacity) {
  std::snprintf(buffer, static_cast<size_t>(capacity), "[STYLE]");
}
