// Measuring, drawing and caret placement. Invariants the walks rely on:
// - a node whose state is clean has valid metrics and child offsets; a clean subtree is
//   never entered again, so an edit re-measures only the path from it to the root;
// - when a walk enters a node, the context's style is that node's running style and it is
//   realized on the platform;
// - a platform pass opened here is closed on every way out, also when a tour ends early.
// The walks allocate nothing: every piece of state lives in the caller's frame.
#include "mfs/mfs_layout.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "books/print_scale.h"
#include "mfs/mfs_catalog.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_tour.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/os_services.h"

namespace {
// Coordinates are summed in 32 bits and narrowed here when they go into a point, a rectangle or
// the pen, so the result has to fit INT_Coord.
INT_Coord C(int32_t v) { return static_cast<INT_Coord>(v); }

// Holds a measuring or drawing pass open for the lifetime of the scope.
class PlatformPass {
 public:
  PlatformPass(MFSDrawContext* context, bool rendering) : context_(context), rendering_(rendering) {
    if (rendering_)
      MFS_OS_BeginRendering(context_);
    else
      MFS_OS_BeginMeasuring(context_);
  }
  // Runs during stack unwinding too, so an escape thrown from a tour still closes the pass. The
  // stored flag pairs the end call with the begin call made by the constructor.
  ~PlatformPass() {
    if (rendering_)
      MFS_OS_EndRendering(context_);
    else
      MFS_OS_EndMeasuring(context_);
  }
  // A copied pass would end the same platform pass twice.
  PlatformPass(const PlatformPass&) = delete;
  PlatformPass& operator=(const PlatformPass&) = delete;

 private:
  // Borrowed, not owned: the context must be declared before the pass so that it is still alive
  // when the destructor uses it.
  MFSDrawContext* context_;
  bool rendering_;
};

// The point (x, y) is the node's origin on its baseline, with y growing downward. The box is half
// open: width 10 at x = 5 holds 5 to 14, so two siblings that touch do not both claim their shared
// edge, and a box of zero width holds nothing.
bool Contains(int32_t x, int32_t y, const MFSNode* n, int32_t px, int32_t py) {
  return x <= px && px < x + n->metrics.width && y - n->metrics.ascent <= py && py < y + n->metrics.descent;
}

void SelectionAction(MemRef node, MFSTour* tour) {
  const MFSNode* n = MFS_Node(node);
  // A node whose tokens all lie in the range is filled as one box and not entered. For the range 2
  // to 6, a node starting at token 3 with 2 tokens is filled (3 >= 2, 5 <= 6); one starting at 1
  // fails the first test and is dispatched, so that its parts are decided separately.
  if (tour->wholeNodes && tour->tokensSoFar >= tour->LeftCaret &&
      tour->tokensSoFar + n->metrics.tokenCount <= tour->RightCaret) {
    const MFSDrawContext* c = &tour->context;
    const INT_Rect box = {c->penX, C(c->penY - n->metrics.ascent), C(c->penX + n->metrics.width),
                          C(c->penY + n->metrics.descent)};
    MFS_OS_FillSelectionRect(&tour->context, &box);
    return;
  }
  MFS_DispatchTour(node, tour);
}
}  // namespace

MFSDrawContext MFS_MakeDrawContext(void* window, const MFS_Style* style) {
  MFSDrawContext c = {};
  c.window = window;
  if (style) c.style = *style;
  c.scale = 1.0f;
  return c;
}

void MFS_MarkNodeMetricsDirty_UTIL(MemRef node) {
  MFSNode* n = MFS_Node(node);
  // A node that is already dirty skips the climb, because its ancestors were marked when it became
  // dirty.
  if (n->metricsState != kMFSMetricsDirty) {
    n->metricsState = kMFSMetricsDirty;
    for (MemRef a = n->parent; a; a = MFS_Node(a)->parent) {
      MFSNode* an = MFS_Node(a);
      // The first ancestor that is not clean ends the climb: whatever made it so has marked
      // everything above it as well.
      if (an->metricsState != kMFSMetricsClean) break;
      an->metricsState = kMFSMetricsDescendantDirty;
    }
  }
  // Checks the assumption behind both shortcuts above. A dirty node hung under a clean parent
  // without marking that parent is caught here.
  for (MemRef a = MFS_Node(node)->parent; a; a = MFS_Node(a)->parent)
    Porvane_Assert(MFS_Node(a)->metricsState != kMFSMetricsClean, 2,
                   "MFS_MarkNodeMetricsDirty_UTIL() found a clean ancestor of a dirty node---aieee!!!");
}

// The first clean node that turns dirty marks the ancestors; later calls then stop climbing at the
// parent. The closing call raises the node itself from "descendant dirty" to dirty, so its own
// metrics are recomputed even if no child's metrics change.
void MFS_MarkSubtreeMetricsDirty(MemRef node) {
  for (MemRef c = MFS_Node(node)->firstChild; c; c = MFS_Node(c)->nextSibling) MFS_MarkSubtreeMetricsDirty(c);
  MFS_MarkNodeMetricsDirty_UTIL(node);
}

void MFS_RecalculateMetrics(MemRef root, const MFSDrawContext* context) {
  if (!root) return;
  if (MFS_Node(root)->metricsState == kMFSMetricsClean) {
    Porvane_Assert(0, 0, "MFS_RecalculateMetrics() called on a clean root.");
    return;
  }
  // Styles are switched on this copy during the walk, which leaves the caller's context untouched.
  MFSDrawContext measuring = *context;
  PlatformPass pass(&measuring, false);
  MFS_OS_RealizeFontStyle(&measuring);
  RecalculateSubtreeMetrics(root, &measuring);
}

void MFS_EnsureMeasured(MemRef root, const MFSDrawContext* context) {
  if (root && MFS_Node(root)->metricsState != kMFSMetricsClean) MFS_RecalculateMetrics(root, context);
}

int32_t RecalculateSubtreeMetrics(MemRef node, MFSDrawContext* context) {
  MFSNode* n = MFS_Node(node);
  const MFSNodeKindRow& row = MFS_KindRow(node);
  // Only a node that is dirty itself must be recomputed from the start. One that merely has a
  // dirty descendant waits to see whether a child's metrics really change.
  int32_t changed = n->metricsState == kMFSMetricsDirty;
  // Such a kind measures and cleans its own children inside recalculateMetrics, so a dirty
  // descendant is reason enough to call it.
  if (row.manualCleaning) {
    if (n->metricsState == kMFSMetricsDescendantDirty) changed = 1;
  } else {
    const bool childStyle = MFS_KindHasChildStyle(n->kind) != 0;
    const MFS_Style saved = context->style;
    bool realized = false;
    int32_t count = 0;
    for (MemRef c = n->firstChild; c; c = MFS_Node(c)->nextSibling) {
      ++count;
      // Clean children are skipped but still counted, since the count is compared below.
      if (MFS_Node(c)->metricsState == kMFSMetricsClean) continue;
      if (childStyle) {
        // A clean child is not measured, so its style need not be realized.
        MFS_Style imposed;
        row.childStyle(node, c, &saved, &imposed);
        MFS_Style_Cascade(&context->style, &imposed, &saved);
        MFS_OS_RealizeFontStyle(context);
        realized = true;
      }
      if (RecalculateSubtreeMetrics(c, context)) changed = 1;
      // Restores the style in the context but not on the platform; the next child that needs
      // another font realizes its own.
      context->style = saved;
    }
    // The node's own font has to be back on the platform before its recalculateMetrics runs. Doing
    // it once after the loop saves a switch after each child.
    if (realized) MFS_OS_RealizeFontStyle(context);
    n = MFS_Node(node);
    // A removed child cannot report a change, so the stored count reveals it: 3 stored and 2 found
    // forces a recomputation.
    if (count != n->childCount) {
      n->childCount = count;
      changed = 1;
    }
  }
  // The row's answer replaces the flag. If the recomputed metrics equal the old ones the result is
  // 0, and a parent waiting only on this child keeps its metrics as they are.
  if (changed) changed = row.recalculateMetrics(node, context);
  n = MFS_Node(node);
  n->metricsState = kMFSMetricsClean;
  if (row.manualCleaning)
    for (MemRef c = n->firstChild; c; c = MFS_Node(c)->nextSibling)
      Porvane_Assert(MFS_Node(c)->metricsState == kMFSMetricsClean, 2,
                     "RecalcSubtree: A Manual-Cleaning Node failed to Clean its children!");
  return changed;
}

void MFS_Render(MemRef root, const MFSDrawContext* context, const INT_Rect* clip) {
  if (!root) return;
  // Measuring comes first because the clip test below reads the root's metrics. The test in turn
  // precedes the drawing pass, so a tree outside the clip opens none.
  MFS_EnsureMeasured(root, context);
  const MFSNode* n = MFS_Node(root);
  if (clip) {
    const INT_Rect box = {context->penX, C(context->penY - n->metrics.ascent), C(context->penX + n->metrics.width),
                          C(context->penY + n->metrics.descent)};
    if (!RectsIntersect_UTIL(&box, clip)) return;
  }
  MFSRenderContext drawing = {*context, clip};
  PlatformPass pass(&drawing.base, true);
  MFS_OS_RealizeFontStyle(&drawing.base);
  MFS_KindRow(root).renderSubtree(root, &drawing);
}

void MFS_RenderSelectFullExpression(MemRef root, const MFSDrawContext* context, int32_t left, int32_t right,
                                    int wholeNodes) {
  Porvane_Assert(left != right, 2, "MFS_RenderSelectFullExpression() needs disjoint");
  if (!root) return;
  // The ends may come in either order: 7 and 3 select the range 3 to 7.
  if (left > right) std::swap(left, right);
  MFSTour tour;
  InitializeSelectionTour(root, context, 1, left, right, &tour, nullptr);
  tour.tourAction = kMFSTour_RenderSelection;
  tour.actionProc = SelectionAction;
  tour.wholeNodes = wholeNodes;
  PlatformPass pass(&tour.context, true);
  MFS_OS_RealizeFontStyle(&tour.context);
  try {
    // Starts with the action itself instead of dispatching the root, so that a root selected as a
    // whole can be filled as one box. An MFSTourEscape counts as a normal end, and what was drawn
    // before it stays.
    SelectionAction(root, &tour);
  } catch (const MFSTourEscape&) {
  }
}

void MFS_GetCaretRectangle(MemRef root, const MFSDrawContext* context, int32_t caret, INT_Point* top,
                           INT_Point* bottom) {
  *top = {0, 0};
  *bottom = {100, 100};
  if (!root) return;
  MFS_EnsureMeasured(root, context);
  // The caret behind the last token has no token of its own to be found by. With 5 tokens, carets
  // 0 to 4 go to the tour and caret 5 is placed at the right edge of the end node, whose origin is
  // read from x and y after the call.
  if (caret == MFS_Node(root)->metrics.tokenCount) {
    int16_t x = context->penX, y = context->penY;
    const MFSNode* end = MFS_Node(MFS_GetEndCaretNode(root, &x, &y));
    *top = {C(x + end->metrics.width), C(y - end->metrics.alignHeight)};
    *bottom = {C(x + end->metrics.width), C(y + end->metrics.descent)};
    return;
  }
  MFSTour tour;
  InitializeSelectionTour(root, context, 0, caret, caret, &tour, nullptr);
  tour.tourAction = kMFSTour_LocateCaret;
  tour.caretTop = top;
  tour.caretBottom = bottom;
  PlatformPass pass(&tour.context, false);
  MFS_OS_RealizeFontStyle(&tour.context);
  MFS_RunTour(root, &tour);
}

MemRef MFS_FindCaretFromPoint(MemRef root, const MFSDrawContext* context, INT_Point point, int32_t* caret,
                              int32_t* after) {
  if (caret) *caret = 0;
  if (after) *after = 0;
  if (!root) return kNullMemRef;
  MFS_EnsureMeasured(root, context);
  const MFSNode* r = MFS_Node(root);
  int32_t px = point.x, py = point.y;
  // Pulls the point into the root's half-open box, hence the -1. With the pen at 10 and a width of
  // 50, x = 200 becomes 59 and x = 3 becomes 10. The lower bound is applied last, so an empty box
  // yields the pen position.
  py = std::max(std::min(py, context->penY + r->metrics.descent - 1), context->penY - r->metrics.ascent);
  px = std::max(std::min(px, context->penX + r->metrics.width - 1), static_cast<int32_t>(context->penX));
  MFSDrawContext copy = *context;
  MemRef node = root;
  int32_t ox = context->penX, oy = context->penY;
  for (;;) {
    MemRef found = kNullMemRef;
    for (MemRef c = MFS_Node(node)->firstChild; c; c = MFS_Node(c)->nextSibling) {
      const MFSNode* cn = MFS_Node(c);
      if (Contains(ox + cn->offsetX, oy + cn->offsetY, cn, px, py)) {
        found = c;
        break;
      }
    }
    // A point in a gap between children stops the descent at the container, whose findCaret then
    // picks the place.
    if (!found) break;
    // The style is cascaded along the path taken, so that findCaret receives the running style of
    // the node it is asked about.
    if (MFS_KindHasChildStyle(MFS_Node(node)->kind)) {
      const MFS_Style saved = copy.style;
      MFS_Style imposed;
      MFS_KindRow(node).childStyle(node, found, &saved, &imposed);
      MFS_Style_Cascade(&copy.style, &imposed, &saved);
    }
    ox += MFS_Node(found)->offsetX;
    oy += MFS_Node(found)->offsetY;
    node = found;
  }
  const INT_Point relative = {C(px - ox), C(py - oy)};
  MemRef taker = node;
  int32_t flag = 0;
  int32_t index;
  {
    PlatformPass pass(&copy, false);
    index = MFS_KindRow(node).findCaret(&taker, &copy, relative, &flag);
  }
  // The index counts from the start of the taker, which findCaret may have moved to a descendant.
  // Index 2 in a taker with 5 tokens to its left is caret 7.
  if (caret) *caret = index + MFS_TokensLeftOfNode(taker);
  if (after) *after = flag;
  return taker;
}

void MFS_GetWordRangeAtCaret(MemRef root, const MFSDrawContext* context, int32_t caret, int32_t* left,
                             int32_t* right, int32_t flag) {
  *left = *right = caret;
  if (!root) return;
  // At caret 0 there is no token before the caret, so the flag is dropped. Otherwise caret 4 with
  // the flag set examines token 3.
  if (!(flag && caret > 0)) flag = 0;
  const int32_t at = flag ? caret - 1 : caret;
  MFSTour tour;
  InitializeSelectionTour(root, context, 1, at, at, &tour, nullptr);
  tour.tourAction = kMFSTour_DoubleClickSelection;
  tour.spaceFlag = flag;
  // Preset to an empty range at the caret, which is the result if the tour finds no word.
  tour.wordLeft = tour.wordRight = caret;
  {
    PlatformPass pass(&tour.context, false);
    MFS_OS_RealizeFontStyle(&tour.context);
    MFS_RunTour(root, &tour);
  }
  *left = tour.wordLeft;
  *right = tour.wordRight;
}

int MFS_GetNodeRectInRoot(MemRef node, INT_Rect* rect) {
  if (!node) return 0;
  // The whole chain is checked because each offset summed below was stored by the parent's
  // measurement. On failure the rectangle is left unwritten.
  for (MemRef n = node; n; n = MFS_Node(n)->parent)
    if (MFS_Node(n)->metricsState != kMFSMetricsClean) return 0;
  const MFSNode* n = MFS_Node(node);
  int32_t dx = 0, dy = 0;
  // Stops before the root, whose own offset is left out: offsets of 4 and 10 on the way up give a
  // left edge of 14.
  for (MemRef a = node; MFS_Node(a)->parent; a = MFS_Node(a)->parent) {
    dx += MFS_Node(a)->offsetX;
    dy += MFS_Node(a)->offsetY;
  }
  *rect = {C(dx), C(dy - n->metrics.ascent), C(dx + n->metrics.width), C(dy + n->metrics.descent)};
  return 1;
}

// Reads stored offsets without measuring, so the tree must be measured already. A starting node
// without children is returned without a box test, and a point that hits none of a node's children
// gives null, not that node.
MemRef MFS_FindNodeAtPoint(MemRef node, int16_t x, int16_t y, INT_Point point) {
  int32_t ox = x, oy = y;
  while (node) {
    MemRef child = MFS_Node(node)->firstChild;
    if (!child) return node;
    MemRef found = kNullMemRef;
    for (; child; child = MFS_Node(child)->nextSibling) {
      const MFSNode* c = MFS_Node(child);
      if (Contains(ox + c->offsetX, oy + c->offsetY, c, point.x, point.y)) {
        found = child;
        ox += c->offsetX;
        oy += c->offsetY;
        break;
      }
    }
    node = found;
  }
  return kNullMemRef;
}

int32_t MFS_GetPhysicalFontSizeFor(const MFS_Style* style, int printing, double printScale) {
  int32_t size = style->attr[kMFSStyle_Size];
  const int32_t depth = style->attr[kMFSStyle_ScriptLevel];
  if (size == 0) {
    if (depth == 0 && !printing) return 0;
    Porvane_Assert(!printing, 0,
                   "FYI: MFS_GetPhysicalFontSize_UTIL() being asked to rescale 'special' font-size 0 for export -- "
                   "this size is reserved for platform UI, not for printing elements -- guessing best size'");
    size = 12;
  }
  if (printing || depth > 0) {
    double d = size;
    // Sizes from 18 up shrink once more when they are scripts. At level 1, size 20 goes to 16,
    // then 12.8, and rounds to 13, while size 12 goes to 9.6 and rounds to 10.
    if (depth > 0 && size >= 18) d *= 0.8;
    if (printing) d *= printScale;
    // The 0.5 bound ends the loop early for very deep levels; the final maximum lifts the result
    // to 1.
    for (int32_t i = 0; i < depth && d >= 0.5; ++i) d *= 0.8;
    size = static_cast<int32_t>(d + 0.5);
  }
  return std::max(size, 1);
}

int32_t MFS_GetPhysicalFontSize_UTIL(const MFS_Style* style) {
  // The print state is read at the moment of the call, so one style can yield different sizes on
  // screen and in print.
  return MFS_GetPhysicalFontSizeFor(style, Print_IsPrinting(), Print_GetScale());
}

void MFS_RenderNodeTreeDiagram(MFSDrawContext* context, MemRef highlighted, MemRef node, MemRef expectedParent,
                               int32_t left, int32_t width, int32_t rowHeight, int32_t top) {
  if (!node) return;
  const MFSNode* n = MFS_Node(node);
  // The box takes two thirds of the row and the connecting lines the rest: a row of 30 has a box
  // of 20.
  const int32_t boxHeight = std::max(1, rowHeight * 2 / 3);
  const INT_Rect box = {C(left + 2), C(top), C(left + width - 2), C(top + boxHeight)};
  // A node whose parent link does not point to the node it was reached from gets a frame 6 thick,
  // which makes a broken link visible; the highlighted node gets 9.
  const int32_t frames = node == highlighted ? 9 : n->parent != expectedParent ? 6 : 1;
  for (int32_t i = 0; i < frames; ++i) {
    const INT_Rect frame = {C(box.left - i), C(box.top - i), C(box.right + i), C(box.bottom + i)};
    MFS_OS_FrameRectInCurrentColor(context, &frame);
  }
  char label[256];
  MFS_KindRow(node).getNodeLabel(node, label, static_cast<int32_t>(sizeof label));
  char16_t units[256];
  int32_t count = 0;
  // Going through unsigned char keeps bytes above 127 from turning into sign-extended units.
  for (; label[count] && count < 255; ++count) units[count] = static_cast<unsigned char>(label[count]);
  const MFS_Style saved = context->style;
  const int16_t penX = context->penX, penY = context->penY;
  // A style node shows its label in the style it imposes. The old style is restored before the
  // children are drawn, so it does not carry over to them.
  if (n->kind == kMFSKind_Style) {
    MFS_Style imposed;
    MFS_KindRow(node).childStyle(node, n->firstChild, &saved, &imposed);
    MFS_Style_Cascade(&context->style, &imposed, &saved);
  }
  MFS_OS_RealizeFontStyle(context);
  int32_t textWidth = 0, ascent = 0, descent = 0, leading = 0;
  MFS_OS_MeasureText(nullptr, context, units, count, &textWidth);
  MFS_OS_GetFontMetrics(context, &ascent, &descent, &leading);
  context->penX = C(left + (width - textWidth) / 2);
  // Centres the text vertically: box height 20, ascent 9 and descent 3 put the baseline 13 below
  // the top, leaving 4 above and below.
  context->penY = C(top + (boxHeight + ascent - descent) / 2);
  MFS_OS_DrawText(nullptr, context, units, count, ascent, descent);
  context->penX = penX;
  context->penY = penY;
  if (n->kind == kMFSKind_Style) {
    context->style = saved;
    MFS_OS_RealizeFontStyle(context);
  }
  const int32_t leaves = std::max(1, MFS_CountLeaves(node));
  int32_t childLeft = left;
  for (MemRef c = MFS_Node(node)->firstChild; c; c = MFS_Node(c)->nextSibling) {
    // Children share the width by their number of leaves: of 300 for 3 leaves, a child with 2 gets
    // 200. The minimum of 1 above keeps the divisor from being zero.
    const int32_t childWidth = width * MFS_CountLeaves(c) / leaves;
    MFS_OS_MoveTo(context, left + width / 2, top + boxHeight);
    MFS_OS_LineTo(context, childLeft + childWidth / 2, top + rowHeight, 0);
    MFS_RenderNodeTreeDiagram(context, highlighted, c, node, childLeft, childWidth, rowHeight, top + rowHeight);
    childLeft += childWidth;
  }
}
