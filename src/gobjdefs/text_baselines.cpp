// Text baselines: where the first line of a text sits, so that texts placed side by side
// line up. A centred expression beside a baseline-aligned one is raised by half its
// centring height.
#include "gobjdefs/text_baselines.h"

#include "gobjdefs/genus_table.h"
#include "gobjdefs/meta_text.h"
#include "mfs/gobj_mfs.h"
#include "mfs/mfs_catalog.h"
#include "mfs/mfs_node.h"
#include "porvane/debug/porv_assert.h"

namespace {

struct Baseline {
  INT_Coord y;
  int32_t aligned;  // the root's answer to the alignment question, -1 without a root
  int32_t centring;
};

Baseline Of(GObj text, int32_t leftEdge) {
  int16_t inset[2] = {0, 0};
  MetaTextGObj_GetComponentBounds(text, inset);
  const MetaTextData* data = MetaText_Data(text);
  const MemRef root = data ? data->root : kNullMemRef;
  Baseline b{static_cast<INT_Coord>(GObj_Deref(text)->bounds.top + inset[1]), -1, 0};
  if (!root) return b;
  const MFSNode* node = MFS_Node(root);
  Porvane_Assert(node->metricsState == kMFSMetricsClean, 1, "GetTextGObjBaselines with unclean metrics");
  b.y = static_cast<INT_Coord>(b.y + node->metrics.ascent);
  b.centring = node->metrics.alignHeight;
  const MFSGetAlignmentProc align = gMFSNodeCatalog[node->kind].getAlignment;
  int32_t shift = 0, height = 0;
  b.aligned = align ? align(root, leftEdge, &shift, &height) : kMFS_BaselineAligned;
  return b;
}

}  // namespace

void GetTextGObjBaselines(GObj left, GObj right, INT_Coord* leftBaseline, INT_Coord* rightBaseline) {
  Porvane_Assert(Genus_IsA(GObj_Deref(left)->genus, Text_Genus), 2, "GetTextGObjBaselines with non-text left gobj.");
  Porvane_Assert(Genus_IsA(GObj_Deref(right)->genus, Text_Genus), 2, "GetTextGObjBaselines with non-text right gobj.");
  Baseline l = Of(left, 1);
  Baseline r = Of(right, 0);
  if (l.aligned == kMFS_BaselineAligned && r.aligned == kMFS_AxisAligned) l.y = static_cast<INT_Coord>(l.y - l.centring / 2);
  if (r.aligned == kMFS_BaselineAligned && l.aligned == kMFS_AxisAligned) r.y = static_cast<INT_Coord>(r.y - r.centring / 2);
  *leftBaseline = l.y;
  *rightBaseline = r.y;
}
