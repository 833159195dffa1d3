// Reintegration. Each child is detached while it is reintegrated, so a kind may return
// another node to stand in its place; the result is linked back in the child's position.
#include "mfs/mfs_reintegrate.h"

#include "mfs/mfs_catalog.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "porvane/debug/porv_assert.h"

namespace {
MemRef Reintegrate(MemRef node, MFS_Style* running) {
  do {
    const MFSNodeKindRow& row = MFS_KindRow(node);
    const bool childStyle = MFS_KindHasChildStyle(MFS_Node(node)->kind) != 0;
    bool changed = false;
    MemRef child = MFS_Node(node)->firstChild;
    MFS_Node(node)->firstChild = kNullMemRef;
    MemRef last = kNullMemRef;
    while (child) {
      MFSNode* c = MFS_Node(child);
      const MemRef next = c->nextSibling;
      c->nextSibling = kNullMemRef;
      c->parent = kNullMemRef;
      MemRef result = child;
      if (c->needsReintegration) {
        const MFS_Style saved = *running;
        if (childStyle) {
          MFS_Style imposed;
          row.childStyle(node, child, &saved, &imposed);
          MFS_Style_Cascade(running, &imposed, &saved);
        }
        result = Reintegrate(child, running);
        Porvane_Assert(result != kNullMemRef, 2,
                       "MFS_ReintegrateNode() detects itself return MemNil. That's not a legal return!");
        Porvane_Assert(MFS_Node(result)->parent == kNullMemRef, 2,
                       "MFS_ReintegrateNode() detects itself returning a non-root. That's not a legal return.");
        *running = saved;
        // Another node in the child's place has its own offsets to be set by this node.
        if (result != child) changed = true;
      }
      MFSNode* r = MFS_Node(result);
      if (r->metricsState != kMFSMetricsClean) changed = true;
      r->parent = node;
      if (last)
        MFS_Node(last)->nextSibling = result;
      else
        MFS_Node(node)->firstChild = result;
      last = result;
      child = next;
    }
    if (changed) MFS_MarkNodeMetricsDirty_UTIL(node);
    MFS_Node(node)->needsReintegration = 0;
    const MemRef replaced = row.reintegrate(node, running);
    Porvane_Assert(replaced != kNullMemRef, 2,
                   "MFS_ReintegrateSubtree() detects a subclass reintegration method returning MemNil. That's not a "
                   "legal return!");
    Porvane_Assert(MFS_Node(replaced)->parent == kNullMemRef, 2,
                   "MFS_ReintegrateNode() detects a subclass method returning a non-root. That's not a legal return.");
    node = replaced;
  } while (MFS_Node(node)->needsReintegration);
  return node;
}
}  // namespace

MemRef MFS_ReintegrateNode(MemRef root, const MFS_Style* style) {
  Porvane_Assert(MFS_Node(root)->parent == kNullMemRef, 2, "MFS_ReintegrateSubtree() should only be called on roots.");
  MFS_Style running = {};
  if (style) running = *style;
  return Reintegrate(root, &running);
}
