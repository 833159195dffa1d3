/*
 * Builds an owner-drawn node that boxes its single child and can hold its size still while the
 * value is edited. The node keeps its state in four client words: the content's width, ascent and
 * descent, without margins, and a frozen flag. Measuring refreshes the sizes from the child, or
 * reads them back when the frame is frozen or has no child, and adds the margins either way.
 * Rendering consults the same flag to choose between the child and the edit session. When freezing
 * or unfreezing may change the size, the metrics are marked dirty so that the frame is measured
 * again.
 */
#include "ui/inline_edit_frame.h"

#include "mfs/mfs_context.h"
#include "mfs/mfs_duplicate.h"
#include "mfs/mfs_generic_node.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_owner_draw.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_mfs.h"
#include "porvane/os/os_render.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mfs_session.h"

namespace {

// The client words: the content's width, ascent and descent as last measured (or frozen),
// and the frozen flag.
enum : int32_t { kWord_Width = 0, kWord_Ascent = 1, kWord_Descent = 2, kWord_Flags = 3 };
constexpr intptr_t kFrozen = 0x1;
constexpr float kOutlinePen = 1.5f;
constexpr float kOutlineInset = 0.75f;
constexpr int32_t kSolidOutline = 2;
constexpr int32_t kSketchBackgroundColorSlot = 7;

bool IsFrozen(MemRef node) { return (OwnerDraw_GetClientWord(node, kWord_Flags) & kFrozen) != 0; }

void StoreDimensions(MemRef node, const InlineEditFrameDimensions& d) {
  OwnerDraw_SetClientWord(node, kWord_Width, d.width);
  OwnerDraw_SetClientWord(node, kWord_Ascent, d.ascent);
  OwnerDraw_SetClientWord(node, kWord_Descent, d.descent);
}

InlineEditFrameDimensions StoredDimensions(MemRef node) {
  return InlineEditFrameDimensions{static_cast<int16_t>(OwnerDraw_GetClientWord(node, kWord_Width)),
                                   static_cast<int16_t>(OwnerDraw_GetClientWord(node, kWord_Ascent)),
                                   static_cast<int16_t>(OwnerDraw_GetClientWord(node, kWord_Descent))};
}

// The content is measured before the frame (it is the frame's child): the frame adds its
// margins and places the content inside them. A frozen frame keeps the size it was given
// while an edit session draws the value in its place.
int32_t InlineEditFrame_DynamicMetrics(MemRef node, MFSDrawContext*) {
  MFSMetrics m{0, 0, 0, 0, 0, 1};
  const MemRef content = MFS_Node(node)->firstChild;
  if (content && !IsFrozen(node)) {
    const MFSMetrics& c = MFS_Node(content)->metrics;
    // Content 40 wide with an overhang of 2, an ascent of 12 and a descent of 4 is stored as 42,
    // 12 and 4. The frame then measures 52 wide, with ascent 15 and descent 7.
    m.width = c.width + c.overhang;
    m.ascent = c.ascent;
    m.alignHeight = c.alignHeight;
    m.descent = c.descent;
    MFS_Node(content)->offsetX = kInlineEditFrameMarginX;
    // The content shares the frame's baseline; the vertical margin comes from the larger ascent
    // and descent alone.
    MFS_Node(content)->offsetY = 0;
    // What is stored is the content's size before the margins are added, so a later frozen pass
    // can add them without counting them twice.
    StoreDimensions(node, InlineEditFrameDimensions{static_cast<int16_t>(m.width), static_cast<int16_t>(m.ascent),
                                                    static_cast<int16_t>(m.descent)});
  } else {
    // A frame without content takes this path too, and uses whatever sizes were last stored.
    const InlineEditFrameDimensions d = StoredDimensions(node);
    m.width = d.width;
    m.ascent = m.alignHeight = d.ascent;
    m.descent = d.descent;
  }
  m.width += 2 * kInlineEditFrameMarginX;
  m.ascent += kInlineEditFrameMarginY;
  m.alignHeight += kInlineEditFrameMarginY;
  m.descent += kInlineEditFrameMarginY;
  return MFS_StoreMetricsIfChanged(node, &m);
}

void InlineEditFrame_Render(MemRef node, MFSDrawContext* context) {
  const MFSMetrics& m = MFS_Node(node)->metrics;
  const INT_Rect frame{context->penX, static_cast<INT_Coord>(context->penY - m.alignHeight),
                       static_cast<INT_Coord>(context->penX + m.width), static_cast<INT_Coord>(context->penY + m.descent)};
  // A frozen frame is the one the sketch's edit session types into: the session draws the
  // value over a clean field of the sketch's background.
  if (IsFrozen(node) && gSketch && gSketch->editSession)
    SketchMFS_RenderEditSession(context, &frame, gSketch->header.prefs.colors[kSketchBackgroundColorSlot], 0);
  // A frozen frame leaves its child undrawn even when no session is open; otherwise the old value
  // would show along with the text being typed.
  if (!IsFrozen(node)) {
    MFSRenderContext children{*context, nullptr};
    MFSGenericNode_RenderChildren(node, &children);
  }
  auto* window = static_cast<OS_DrawingWindow*>(context->window);
  if (!window) return;
  // The outline: a pen of 1.5 pixels centred 0.75 inside the frame, so that it lies wholly
  // within the frame's pixels.
  const float left = frame.left + kOutlineInset, top = frame.top + kOutlineInset;
  // With a left edge at 10 the pen is centred on 10.75 and covers 10 to 11.5; a right edge at 50
  // gives 49.25 and covers 48.5 to 50.
  const float right = frame.right - kOutlineInset, bottom = frame.bottom - kOutlineInset;
  const RenderPrim_PointType corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  RenderPrimState saved;
  OS_RenderPrim_SaveState(&saved);
  OS_RenderPrim_SetTarget(window);
  OS_RenderPrim_SetPenSize(kOutlinePen, kSolidOutline, 0);
  OS_RenderPrim_Polygon(corners, 4);
  OS_RenderPrim_RestoreState(&saved);
  OS_RenderPrim_Finish();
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
  Porvane_Assert(!content || !MFS_Node(content)->nextSibling, 1,
                 "InlineEditFrame_GetStreamSurrogate() ignores all but the first child of the frame.");
  // Either way the caller gets a new node and the frame keeps its own content.
  return content ? MFS_DuplicateFullSubexpression(content) : MFS_NewNode(kMFSKind_Null, kNullMemRef, 0);
}

namespace {
bool IsFrameNode(MemRef node, const char* caller) {
  // The test only tells owner-drawn nodes from other kinds. A different owner-drawn node would
  // pass and have its client words read or overwritten, so callers must pass a real frame.
  const bool ok = node && MFS_Node(node)->kind == kMFSKind_OwnerDraw;
  Porvane_Assert(ok, 2, caller);
  return ok;
}
}  // namespace

void InlineEditFrame_FreezeDimensions(MemRef node, const InlineEditFrameDimensions* dimensions) {
  if (!IsFrameNode(node, "InlineEditFrame_FreezeDimensions() passed a node that is not a frame.")) return;
  OwnerDraw_SetClientWord(node, kWord_Flags, OwnerDraw_GetClientWord(node, kWord_Flags) | kFrozen);
  // Without dimensions the frame stays at the size last stored, so nothing is marked for
  // measuring.
  if (!dimensions) return;
  const InlineEditFrameDimensions d = StoredDimensions(node);
  if (d.width == dimensions->width && d.ascent == dimensions->ascent && d.descent == dimensions->descent) return;
  StoreDimensions(node, *dimensions);
  MFS_MarkNodeMetricsDirty_UTIL(node);
}

void InlineEditFrame_UnfreezeDimensions(MemRef node) {
  if (!IsFrameNode(node, "InlineEditFrame_UnfreezeDimensions() passed a node that is not a frame.")) return;
  if (!IsFrozen(node)) return;
  // Clearing the flag leaves the frozen sizes in the words until the next measurement replaces
  // them, which is why the metrics are marked dirty below.
  OwnerDraw_SetClientWord(node, kWord_Flags, OwnerDraw_GetClientWord(node, kWord_Flags) & ~kFrozen);
  MFS_MarkNodeMetricsDirty_UTIL(node);
}

int InlineEditFrame_GetContentDimensions(MemRef node, InlineEditFrameDimensions* dimensions, int* frozen) {
  if (!IsFrameNode(node, "InlineEditFrame_GetContentDimensions() passed a node that is not a frame.")) return 0;
  // The flag is reported even when the sizes are not ready and the answer is 0.
  if (frozen) *frozen = IsFrozen(node) ? 1 : 0;
  if (MFS_Node(node)->metricsState != kMFSMetricsClean) return 0;
  if (dimensions) *dimensions = StoredDimensions(node);
  return 1;
}
