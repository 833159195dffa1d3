// Shared node procedures. Containers always place and visit children from their own origin
// (the child's offset added to the pen, the pen restored afterwards), never from the
// previous child, so a child's position never depends on how its siblings were drawn.
#include "mfs/mfs_generic_node.h"

#include <algorithm>
#include <cstdio>

#include "mfs/mfs_layout.h"
#include "mfs/mfs_overbar.h"
#include "mfs/mfs_style_node.h"
#include "mfs/mfs_tour.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/os_services.h"

namespace {
INT_Coord C(int32_t v) { return static_cast<INT_Coord>(v); }

// The pen sits on the baseline and y grows downward, so ascent is subtracted and descent added: at
// y 100, ascent 10 and descent 4 give a box from 90 to 104.
INT_Rect BoxAt(const MFSNode* n, int32_t x, int32_t y) {
  return {C(x), C(y - n->metrics.ascent), C(x + n->metrics.width), C(y + n->metrics.descent)};
}
}  // namespace

// Passes the question to the outermost child on the asked side, whose kind may pass it further
// down. On the right-edge route each level adds its child's offsetY to shift, so nested offsets of
// 3 and -1 add 2 in total. The shift is accumulated, not set, so the caller has to initialise it.
int32_t MFSGenericNode_GetChildAlignment(MemRef node, int32_t leftEdge, int32_t* shift, int32_t* height) {
  const MemRef child = leftEdge ? MFS_Node(node)->firstChild : MFS_GetLastChild(node);
  // With no child to ask, the node answers for itself as baseline aligned and shift stays as it
  // was.
  if (!child) return MFSGenericNode_GetBaselineAlignment(node, leftEdge, shift, height);
  if (!leftEdge && shift) *shift += MFS_Node(child)->offsetY;
  return MFS_KindRow(child).getAlignment(child, leftEdge, shift, height);
}

int32_t MFSGenericNode_GetAxisAlignment(MemRef node, int32_t, int32_t*, int32_t* height) {
  if (height) *height = MFS_Node(node)->metrics.alignHeight;
  return kMFS_AxisAligned;
}

int32_t MFSGenericNode_GetBaselineAlignment(MemRef node, int32_t, int32_t*, int32_t* height) {
  if (height) *height = MFS_Node(node)->metrics.alignHeight;
  return kMFS_BaselineAligned;
}

// The node takes its only child's box as its own, so the child has to be measured first. Without a
// child the node is stored with all-zero metrics.
int32_t MFSGenericNode_DelegateChildMetrics(MemRef node, MFSDrawContext*) {
  const MemRef child = MFS_Node(node)->firstChild;
  Porvane_Assert(child != kNullMemRef, 1,
                 "FYI: MFSGenericNode_DelegateChildMetrics() has no children at metric time---poor graph maintenance!");
  MFSMetrics m = {};
  if (child) {
    Porvane_Assert(MFS_Node(child)->nextSibling == kNullMemRef, 1,
                   "FYI: MFSGenericNode_DelegateChildMetrics() has multiple children -- aiee!");
    MFSNode* c = MFS_Node(child);
    // The child is pinned to the node's origin. The copied box would not cover the child if an
    // offset from an earlier layout survived.
    c->offsetX = 0;
    c->offsetY = 0;
    m = c->metrics;
  }
  return MFS_StoreMetricsIfChanged(node, &m);
}

int32_t KLOOGENode_RecalculateMetricsMethod(MemRef node, MFSDrawContext* context) {
  // The tag enlarges the box.
  const int32_t t = MFS_Node(node)->identifier;
  MFSMetrics m = {};
  m.width = t + 20;
  // For an identifier of 3 the box is 23 wide and reaches 8 above and 8 below the baseline. These
  // are set before the overbar step, which works on the finished box.
  m.alignHeight = m.ascent = m.descent = t + 5;
  m.tokenCount = 1;
  MFS_AddOverbarHeight_UTIL(&m, &context->style);
  return MFS_StoreMetricsIfChanged(node, &m);
}

namespace {
// Draws each child with the pen moved by its offset, skipping children outside the clip;
// with cascade set, the style the node imposes on each child is cascaded and realized.
void RenderChildren(MemRef node, MFSRenderContext* context, bool cascade) {
  const MFSNodeKindRow& row = MFS_KindRow(node);
  // Style and pen are kept from before the loop, so each child starts from the node's own state
  // whatever the previous sibling did to the context.
  const MFS_Style saved = context->base.style;
  const int16_t penX = context->base.penX, penY = context->base.penY;
  bool realized = false;
  for (MemRef c = MFS_Node(node)->firstChild; c; c = MFS_Node(c)->nextSibling) {
    const MFSNode* child = MFS_Node(c);
    context->base.penX = static_cast<int16_t>(penX + child->offsetX);
    context->base.penY = static_cast<int16_t>(penY + child->offsetY);
    // A null clip means that nothing is skipped.
    bool visible = true;
    if (context->clip) {
      const INT_Rect box = BoxAt(child, context->base.penX, context->base.penY);
      visible = RectsIntersect_UTIL(&box, context->clip) != 0;
    }
    if (visible) {
      if (cascade) {
        MFS_Style imposed;
        row.childStyle(node, c, &saved, &imposed);
        // The cascade starts from the saved style rather than the current one, so what is imposed
        // on one child does not build up on the next.
        MFS_Style_Cascade(&context->base.style, &imposed, &saved);
        MFS_OS_RealizeFontStyle(&context->base);
        realized = true;
      }
      MFS_KindRow(c).renderSubtree(c, context);
      context->base.style = saved;
    }
    context->base.penX = penX;
    context->base.penY = penY;
  }
  // Restoring the style inside the loop does not change the realized font. One realization at the
  // end is enough, because each cascaded child realizes its own font before it draws.
  if (realized) MFS_OS_RealizeFontStyle(&context->base);
}
}  // namespace

// Kinds that impose no style on their children skip the cascade and the cost of realizing a font
// per child.
void MFSGenericNode_RenderSubtree(MemRef node, MFSRenderContext* context) {
  RenderChildren(node, context, MFS_KindHasChildStyle(MFS_Node(node)->kind) != 0);
}

void MFSGenericNode_RenderChildren(MemRef node, MFSRenderContext* context) { RenderChildren(node, context, false); }

void KLOOGENode_RenderSubtree(MemRef node, MFSRenderContext* context) {
  const MFSNode* n = MFS_Node(node);
  Porvane_Assert(n->firstChild == kNullMemRef, 2, "KLOOGENode_RenderSubtree() found unwelcome children.");
  MFSDrawContext* c = &context->base;
  // The frame is inset 2 units at both sides. A 23 wide box with the pen at 0 is drawn from x 2 to
  // 21.
  const int32_t l = c->penX + 2, r = c->penX + n->metrics.width - 2;
  // The top comes from alignHeight rather than ascent, so the frame follows the height that was
  // set before the overbar step.
  const int32_t t = c->penY - n->metrics.alignHeight, b = c->penY + n->metrics.descent - 1;
  MFS_OS_MoveTo(c, l, t);
  MFS_OS_LineTo(c, r, t, 0);
  MFS_OS_LineTo(c, r, b, 0);
  MFS_OS_LineTo(c, l, b, 0);
  MFS_OS_LineTo(c, l, t, 0);
  // The outline ended at the top left corner, so this line is the first diagonal. The second needs
  // a move to the top right corner first.
  MFS_OS_LineTo(c, r, b, 1);
  MFS_OS_MoveTo(c, r, t);
  MFS_OS_LineTo(c, l, b, 1);
  MFS_RenderOverbar_UTIL(c, &MFS_Node(node)->metrics);
}

int32_t MFSGenericNode_NoPostAllocInit(MemRef) { return 1; }
void MFSGenericNode_NoDisposeData(MemRef) {}
// The imposed style is still written, with every attribute set to 0, so a caller can cascade it
// without checking the kind.
void MFSGenericNode_NoChildStyle(MemRef, MemRef, const MFS_Style*, MFS_Style* out) { MFS_Style_SetAllAttributes(out, 0); }
MemRef MFSGenericNode_NoReintegration(MemRef node, const MFS_Style*) { return node; }
MemRef MFSGenericNode_NoTemplate(MemRef* field, MemRef* first, MemRef* last) {
  if (field) *field = kNullMemRef;
  if (first) *first = kNullMemRef;
  if (last) *last = kNullMemRef;
  return kNullMemRef;
}
int32_t MFSGenericNode_StreamInUnavailable(int32_t, MemRef* outNode, MemRef, MFS_StreamCursor*) {
  if (outNode) *outNode = kNullMemRef;
  return 3;
}
int32_t MFSGenericNode_NoStreamDataOut(MemRef, MFS_StreamCursor*) { return 0; }
int32_t MFSGenericNode_NoDataDuplicator(MemRef, MemRef) { return 1; }
int32_t MFSGenericNode_NeverSoftbreaks(MemRef, MFS_SoftBreakRequest*) { return 0; }

void MFSGenericNode_TourChildrenInRange(MemRef node, MFSTour* tour) {
  const int16_t penX = tour->context.penX, penY = tour->context.penY;
  // For a caret (empty range) a child that starts exactly at the caret still counts. For a real
  // range the right end is exclusive, so a child starting there ends the loop. With children of 2
  // and 3 tokens, caret 2 visits the second child, while range 1 to 2 visits only the first.
  const int32_t emptyStep = tour->LeftCaret == tour->RightCaret ? 0 : 1;
  MemRef c = MFS_Node(node)->firstChild;
  while (c) {
    // The sibling is read before the visit, because the action may replace or unlink the child.
    const MemRef next = MFS_Node(c)->nextSibling;
    const int32_t start = tour->tokensSoFar;
    if (start + emptyStep > tour->RightCaret) break;
    const MFSNode* child = MFS_Node(c);
    // The count is also taken before the visit, so the position of the next child is reckoned from
    // the token layout the tour began with.
    const int32_t count = child->metrics.tokenCount;
    if (start + count > tour->LeftCaret) {
      tour->context.penX = static_cast<int16_t>(penX + child->offsetX);
      tour->context.penY = static_cast<int16_t>(penY + child->offsetY);
      tour->actionProc(c, tour);
      tour->context.penX = penX;
      tour->context.penY = penY;
    }
    // Set from the local values, whether or not the child was visited, so changes a child makes to
    // tokensSoFar do not carry over.
    tour->tokensSoFar = start + count;
    c = next;
  }
}

void GenericSingleTerminalNode_TokenTour(MemRef node, MFSTour* tour) {
  const int32_t index = tour->tokensSoFar;
  const MFSNode* n = MFS_Node(node);
  MFSDrawContext* c = &tour->context;
  switch (tour->tourAction) {
    case kMFSTour_RenderSelection:
      // The range is half open: 3 to 5 fills the boxes of tokens 3 and 4.
      if (tour->LeftCaret <= index && index < tour->RightCaret) {
        const INT_Rect box = BoxAt(n, c->penX, c->penY);
        MFS_OS_FillSelectionRect(c, &box);
      }
      return;
    case kMFSTour_DoubleClickSelection:
      // The word starts as this one token, then each end is pushed outward through the
      // neighbouring nodes.
      tour->wordLeft = index;
      tour->wordRight = tour->LeftCaret + 1;
      ExtendDoubleClickSelectionAcrossNodes(node, 1, &tour->wordLeft, tour);
      ExtendDoubleClickSelectionAcrossNodes(node, 0, &tour->wordRight, tour);
      return;
    case kMFSTour_LocateCaret:
      MFS_Tour_PlaceCaret(tour, c->penX, c->penY - n->metrics.alignHeight, c->penY + n->metrics.descent);
    case kMFSTour_IdentifyTerminalTokenBoundary:
    case kMFSTour_InsertSubexpression:
      tour->foundNode = node;
      tour->atLeftEdge = tour->LeftCaret == index;
      if (tour->tourAction == kMFSTour_IdentifyTerminalTokenBoundary) return;
      if (!MFS_insertNodeBesideNode(tour->nodeToInsert, node, tour->atLeftEdge)) tour->foundNode = kNullMemRef;
      MFS_EndTour(tour);
    case kMFSTour_ApplyStyle:
    case kMFSTour_SetAlignment:
    case kMFSTour_HarvestTokenCommonStyle:
      tour->actionProc(node, tour);
      return;
    case kMFSTour_LineBreak:
      if (!MFS_LineBreakTour_HandleAtomicTerminalSplit(node, tour, tour->LeftCaret != index)) MFS_EndTour(tour);
      return;
    default:
      Porvane_Assert(0, 2, "GenericSingleTerminalNode_TokenTour doesn't recognize this tourAction.");
  }
}

// A double click selects the placeholder alone. Returning early keeps the selection from being
// extended across its neighbours as it is for other terminals.
void KLOOGENode_TokenTour(MemRef node, MFSTour* tour) {
  if (tour->tourAction == kMFSTour_DoubleClickSelection) {
    tour->wordLeft = tour->tokensSoFar;
    tour->wordRight = tour->LeftCaret + 1;
    return;
  }
  GenericSingleTerminalNode_TokenTour(node, tour);
}

// On entry *node is this node, on return it is the node the descent ended at, and the returned
// caret belongs to that one. The point is relative to the node's origin.
int32_t MFSGenericNode_FindCaret(MemRef* node, MFSDrawContext* context, INT_Point point, int32_t* after) {
  const MemRef child = MFS_Node(*node)->firstChild;
  Porvane_Assert(child != kNullMemRef && MFS_Node(child)->nextSibling == kNullMemRef, 2,
                 "MFSGenericNode_FindCaret, in its current implementation, must have a single child.");
  const MFSNode* c = MFS_Node(child);
  INT_Point p = {C(point.x - c->offsetX), C(point.y - c->offsetY)};
  // Clamping lets a point outside the child still find its nearest edge: with offset 5 and width
  // 40, x 60 becomes 55 and then 40. Width must not be negative, nor descent lie above the top
  // limit, as std::clamp needs ordered bounds.
  p.x = C(std::clamp<int32_t>(p.x, 0, c->metrics.width));
  p.y = C(std::clamp<int32_t>(p.y, -c->metrics.alignHeight, c->metrics.descent));
  const MFS_Style saved = context->style;
  if (MFS_KindHasChildStyle(MFS_Node(*node)->kind)) {
    MFS_Style imposed;
    MFS_KindRow(*node).childStyle(*node, child, &context->style, &imposed);
    // The descent has to run under the style the child is drawn with, since caret positions may
    // depend on it. The caller's style is put back afterwards.
    MFS_Style_Cascade(&context->style, &imposed, &saved);
  }
  MemRef inner = child;
  const int32_t caret = MFS_KindRow(child).findCaret(&inner, context, p, after);
  context->style = saved;
  *node = inner;
  return caret;
}

int32_t GenericSingleTerminalNode_FindCaret(MemRef* node, MFSDrawContext*, INT_Point point, int32_t* after) {
  // Integer halving decides ties: at width 9 the middle is 4, so x 4 falls before the node and x 5
  // after it.
  const int32_t isAfter = point.x > MFS_Node(*node)->metrics.width / 2;
  if (after) *after = isAfter;
  return isAfter ? 1 : 0;
}

// The caller has to go on with the returned node, since a new parent may now stand where this node
// was. All checks and the allocation come before the first change, so each early return leaves the
// tree untouched.
MemRef MFSGenericNode_HoistCommonStyle(MemRef node, const MFS_Style*) {
  const MFS_Style* common = nullptr;
  for (MemRef c = MFS_Node(node)->firstChild; c; c = MFS_Node(c)->nextSibling) {
    const int32_t kind = MFS_Node(c)->kind;
    if (kind == kMFSKind_Null) continue;
    if (kind != kMFSKind_Style) return node;
    const MFS_Style* s = StyleNode_GetStyle(c);
    if (common && !MFS_Style_Equal(common, s)) return node;
    if (!common) common = s;
  }
  // Reached with no style when the node is empty or holds null nodes only; there is nothing to
  // hoist.
  if (!common) return node;
  // Copied by value because common points into one of the style nodes that the loop below takes
  // out of the tree.
  const MFS_Style style = *common;
  const MemRef hoisted = MFS_NewNode(kMFSKind_Style, kNullMemRef, 0);
  if (!hoisted) return node;
  StyleNode_SetStyle(hoisted, &style);
  MemRef c = MFS_Node(node)->firstChild;
  while (c) {
    const MemRef next = MFS_Node(c)->nextSibling;
    if (MFS_Node(c)->kind == kMFSKind_Style) MFS_ReplaceNodeWithChildren(c);
    c = next;
  }
  MFS_DemoteNodeBeneathNewParent(node, hoisted);
  // The children have just been replaced by what their style nodes held, so the node's earlier
  // reintegration no longer holds for them.
  MFS_MarkNeedsReintegration(node);
  return hoisted;
}

// Sums the stored counts of the earlier siblings and adds what lies left of the parent. The stored
// counts must be current, or the position is off.
int32_t MFSGenericNode_CountTokensLeftOfChild(MemRef parent, MemRef child) {
  int32_t tokens = 0;
  MemRef c = MFS_Node(parent)->firstChild;
  for (; c && c != child; c = MFS_Node(c)->nextSibling) tokens += MFS_Node(c)->metrics.tokenCount;
  Porvane_Assert(c == child, 2, "MFSGenericNode_CountTokensLeftOfChild() called with an unregistered child");
  return tokens + MFS_TokensLeftOfNode(parent);
}

int32_t MFSGenericNode_SumChildrenPlainText(MemRef node, char** cursor, const MFS_StreamOutOptions* options) {
  int32_t bytes = 0;
  for (MemRef c = MFS_Node(node)->firstChild; c; c = MFS_Node(c)->nextSibling)
    bytes += MFS_KindRow(c).textExport(c, cursor, options);
  return bytes;
}

// A null cursor writes nothing but still returns 1, so the length can be measured without a
// buffer.
int32_t KLOOGENode_ExportPlainText(MemRef, char** cursor, const MFS_StreamOutOptions*) {
  if (cursor && *cursor) *(*cursor)++ = '?';
  return 1;
}

int32_t MFSGenericNode_AnyChildRequiresParentheses(MemRef node) {
  for (MemRef c = MFS_Node(node)->firstChild; c; c = MFS_Node(c)->nextSibling)
    if (MFS_RequiresMathParenthesization(c)) return 1;
  return 0;
}
int32_t MFSGenericNode_AlwaysTrue(MemRef) { return 1; }
int32_t MFSGenericNode_AlwaysFalse(MemRef) { return 0; }
int32_t MFSGenericNode_HoldsFields(MemRef, MemRef) { return 1; }
int32_t MFSGenericNode_HoldsNoFields(MemRef, MemRef) { return 0; }

// Reads the children's stored counts without recounting them, so children have to be counted
// before their parent.
void MFSGenericNode_SumChildTokens(MemRef node) {
  int32_t tokens = 0;
  for (MemRef c = MFS_Node(node)->firstChild; c; c = MFS_Node(c)->nextSibling) tokens += MFS_Node(c)->metrics.tokenCount;
  MFS_Node(node)->metrics.tokenCount = tokens;
}
void MFSGenericNode_CountOneToken(MemRef node) { MFS_Node(node)->metrics.tokenCount = 1; }
void MFSGenericNode_CountNoTokens(MemRef node) { MFS_Node(node)->metrics.tokenCount = 0; }

// The buffer is cut to fit and terminated by snprintf; capacity has to be positive.
void MFSGenericNode_DebugName(MemRef node, char* buffer, int32_t capacity) {
  std::snprintf(buffer, static_cast<size_t>(capacity), "<%c>", MFS_KindRow(node).streamToken);
}
void KLOOGENode_DebugName(MemRef, char* buffer, int32_t capacity) {
  std::snprintf(buffer, static_cast<size_t>(capacity), "###");
}

// Counting, locating and touring all take their layout from here, so they agree on positions. A
// fraction with 2 and 3 tokens has its leading step at 0, numerator at 1 to 2, bar at 3,
// denominator at 4 to 6 and trailing step at 7.
MFSFieldedTokens MFS_FieldedTokensOf(int32_t kind) {
  switch (kind) {
    case kMFSKind_Stack:
      return {0, 1, 0};
    case kMFSKind_Fraction:
      return {1, 1, 1};
    case kMFSKind_Superscript:
    case kMFSKind_Subscript:
      return {0, 1, 1};
    default:  // the bracket kinds
      return {1, 0, 1};
  }
}

// For the denominator after a 2 token numerator this gives 1 + 2 + 1 = 4, before the tokens left
// of the fraction are added.
int32_t MFSFieldedNode_CountTokensLeftOfChild(MemRef parent, MemRef child) {
  const MFSFieldedTokens t = MFS_FieldedTokensOf(MFS_Node(parent)->kind);
  int32_t tokens = t.leading;
  MemRef c = MFS_Node(parent)->firstChild;
  for (; c && c != child; c = MFS_Node(c)->nextSibling) tokens += MFS_Node(c)->metrics.tokenCount + t.separator;
  Porvane_Assert(c == child, 2, "MFSFieldedNode_CountTokensLeftOfChild() called with an unregistered child");
  return tokens + MFS_TokensLeftOfNode(parent);
}

void MFSFieldedNode_CountTokens(MemRef node) {
  const MFSFieldedTokens t = MFS_FieldedTokensOf(MFS_Node(node)->kind);
  int32_t tokens = 0, children = 0;
  for (MemRef c = MFS_Node(node)->firstChild; c; c = MFS_Node(c)->nextSibling, ++children)
    tokens += MFS_Node(c)->metrics.tokenCount;
  // Parts of 2 and 3 tokens make 5 + 1 + 1 + 1 = 8 for a fraction. A node without children counts
  // 0, with no steps of its own.
  if (children > 0) tokens += t.leading + t.separator * (children - 1) + t.trailing;
  MFS_Node(node)->metrics.tokenCount = tokens;
}

namespace {
// The action of one of the node's own caret steps; previous is the child left of the step
// (null for the leading step).
void FieldedOwnStep(MemRef node, MemRef previous, MFSTour* tour, int32_t start) {
  MFSDrawContext* c = &tour->context;
  const MFSNode* n = MFS_Node(node);
  switch (tour->tourAction) {
    case kMFSTour_LocateCaret:
      if (!previous) MFS_Tour_PlaceCaret(tour, c->penX, c->penY - n->metrics.ascent, c->penY + n->metrics.descent);
      {
        const MFSNode* p = MFS_Node(previous);
        const int32_t y = c->penY + p->offsetY;
        MFS_Tour_PlaceCaret(tour, c->penX + p->offsetX + p->metrics.width, y - p->metrics.ascent,
                            y + p->metrics.descent);
      }
    // Double-clicking one of the node's own steps selects the whole node, so start has to be the
    // node's first token, not the step's position: a fraction of 8 tokens at 10 gives 10 to 18.
    case kMFSTour_DoubleClickSelection:
      tour->wordLeft = start;
      tour->wordRight = start + n->metrics.tokenCount;
      return;
    // These actions pass over the node's own steps; they take effect in the children the range
    // meets.
    case kMFSTour_RenderSelection:
    case kMFSTour_ApplyStyle:
    case kMFSTour_SetAlignment:
    case kMFSTour_HarvestTokenCommonStyle:
      return;
    default:
      Porvane_Assert(0, 2, "MFSFieldedNode_TokenTour doesn't recognize this tourAction.");
  }
}

bool StepInRange(const MFSTour* tour, int32_t position) {
  // A caret matches one position only, whereas a range of 4 to 7 takes in steps 4, 5 and 6.
  if (tour->LeftCaret == tour->RightCaret) return position == tour->LeftCaret;
  return tour->LeftCaret <= position && position < tour->RightCaret;
}

bool SpanMeetsRange(const MFSTour* tour, int32_t start, int32_t count) {
  // A caret just past a child's last token is not the child's. It belongs to the step that
  // follows, so in the fraction above caret 3 goes to the bar and not to the numerator.
  if (tour->LeftCaret == tour->RightCaret) return start <= tour->LeftCaret && tour->LeftCaret < start + count;
  return start < tour->RightCaret && tour->LeftCaret < start + count;
}
}  // namespace

void MFSFieldedNode_TokenTour(MemRef node, MFSTour* tour) {
  const MFSFieldedTokens t = MFS_FieldedTokensOf(MFS_Node(node)->kind);
  const int32_t start = tour->tokensSoFar;
  const int16_t penX = tour->context.penX, penY = tour->context.penY;
  const MFSNodeKindRow& row = MFS_KindRow(node);
  // 0 leaves the style alone, any positive value cascades it for each child, and 2 also realizes
  // the font.
  const int32_t needs = MFS_KindHasChildStyle(MFS_Node(node)->kind) ? MFS_TourStyleNeeds(tour) : 0;
  const MFS_Style saved = tour->context.style;
  int32_t index = start;
  if (t.leading > 0 && StepInRange(tour, index)) FieldedOwnStep(node, kNullMemRef, tour, start);
  index += t.leading;
  MemRef c = MFS_Node(node)->firstChild;
  while (c) {
    // Link and count are read before the visit, as the action may replace the child or change its
    // tokens.
    const MemRef next = MFS_Node(c)->nextSibling;
    const MFSNode* child = MFS_Node(c);
    const int32_t count = child->metrics.tokenCount;
    if (SpanMeetsRange(tour, index, count)) {
      // The child reads its own first token from here, so this must be set before the action runs.
      tour->tokensSoFar = index;
      tour->context.penX = static_cast<int16_t>(penX + child->offsetX);
      tour->context.penY = static_cast<int16_t>(penY + child->offsetY);
      if (needs > 0) {
        MFS_Style imposed;
        row.childStyle(node, c, &saved, &imposed);
        MFS_Style_Cascade(&tour->context.style, &imposed, &saved);
        if (needs == 2) MFS_OS_RealizeFontStyle(&tour->context);
      }
      tour->actionProc(c, tour);
      if (needs > 0) {
        tour->context.style = saved;
        // The font has to follow the style back, or the next step or sibling would work with this
        // child's font.
        if (needs == 2) MFS_OS_RealizeFontStyle(&tour->context);
      }
      tour->context.penX = penX;
      tour->context.penY = penY;
    }
    index += count;
    // The last child is followed by the trailing steps, the others by the separator.
    const int32_t steps = next ? t.separator : t.trailing;
    if (steps > 0 && StepInRange(tour, index)) {
      // A visited child has moved tokensSoFar, so it is set back to the node's start before the
      // action on the node itself.
      tour->tokensSoFar = start;
      FieldedOwnStep(node, c, tour, start);
    }
    index += steps;
    c = next;
  }
  // Left at the node's start, not its end; advancing past the node is up to the caller, as
  // MFSGenericNode_TourChildrenInRange does.
  tour->tokensSoFar = start;
}

// The box has no size but still counts one token, so the node keeps a place in the token
// numbering.
int32_t MFSGenericNode_EmptyTerminalMetrics(MemRef node, MFSDrawContext*) {
  MFSMetrics m = {};
  m.tokenCount = 1;
  return MFS_StoreMetricsIfChanged(node, &m);
}

void MFSGenericNode_RenderNothing(MemRef, MFSRenderContext*) {}
