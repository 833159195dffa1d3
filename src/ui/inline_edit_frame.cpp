#include "ui/inline_edit_frame.h"

#include "mfs/mfs_context.h"
#include "mfs/mfs_duplicate.h"
#include "mfs/mfs_generic_node.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_owner_draw.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/os/os_mfs.h"

namespace {

// The content is measured before the frame (it is the frame's child): the frame adds its
// margins and places the content inside them.
int32_t InlineEditFrame_DynamicMetrics(MemRef node, MFSDrawContext*) {
  MFSMetrics m{0, 0, 0, 0, 0, 1};
  if (const MemRef content = MFS_Node(node)->firstChild) {
    const MFSMetrics& c = MFS_Node(content)->metrics;
    m.width = c.width + c.overhang;
    m.ascent = c.ascent;
    m.alignHeight = c.alignHeight;
    m.descent = c.descent;
    MFS_Node(content)->offsetX = kInlineEditFrameMarginX;
    MFS_Node(content)->offsetY = 0;
  }
  m.width += 2 * kInlineEditFrameMarginX;
  m.ascent += kInlineEditFrameMarginY;
  m.alignHeight += kInlineEditFrameMarginY;
  m.descent += kInlineEditFrameMarginY;
  return MFS_StoreMetricsIfChanged(node, &m);
}

void InlineEditFrame_Render(MemRef node, MFSDrawContext* context) {
  MFSRenderContext children{*context, nullptr};
  MFSGenericNode_RenderChildren(node, &children);
  const MFSMetrics& m = MFS_Node(node)->metrics;
  const INT_Rect frame{context->penX, static_cast<INT_Coord>(context->penY - m.alignHeight),
                       static_cast<INT_Coord>(context->penX + m.width), static_cast<INT_Coord>(context->penY + m.descent)};
  MFS_OS_SetColor(context);
  MFS_OS_FrameRectInCurrentColor(context, &frame);
  MFS_OS_ClearColor(context);
}

}  // namespace

MemRef InlineEditFrame_NewNode(MemRef parent) {
  const MemRef node = MFS_NewNode(kMFSKind_OwnerDraw, parent, 0);
  if (!node) return kNullMemRef;
  OwnerDraw_SetDynamicMetrics(node, InlineEditFrame_DynamicMetrics);
  OwnerDraw_SetRendering(node, InlineEditFrame_Render);
  OwnerDraw_SetSurrogateStreamRepGetter(node, InlineEditFrame_GetStreamSurrogate);
  return node;
}

MemRef InlineEditFrame_GetStreamSurrogate(MemRef frame) {
  const MemRef content = MFS_Node(frame)->firstChild;
  return content ? MFS_DuplicateFullSubexpression(content) : MFS_NewNode(kMFSKind_Null, kNullMemRef, 0);
}
