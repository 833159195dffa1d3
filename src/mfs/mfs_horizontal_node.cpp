// Horizontal runs. Layout walks the children once, carrying a vertical shift: a box that
// follows text rises to the text's math axis (half its alignment height), text that follows
// a box drops back to its own baseline, and each child's right edge says where the next
// one continues. Reintegration makes at most one change per call and marks what must be
// looked at again; the driver repeats until nothing is marked.
#include "mfs/mfs_horizontal_node.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "mfs/mfs_duplicate.h"
#include "mfs/mfs_generic_node.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_stack_node.h"
#include "mfs/mfs_style_node.h"
#include "mfs/mfs_text_node.h"
#include "mfs/mfs_tour.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/int_rect.h"

namespace {
INT_Coord C(int32_t v) { return static_cast<INT_Coord>(v); }

int32_t Kind(MemRef node) { return MFS_Node(node)->kind; }

bool IsEmptyChild(MemRef node) {
  const int32_t kind = Kind(node);
  if (kind == kMFSKind_Null) return true;
  if (kind != kMFSKind_Text) return false;
  int32_t length = 0;
  MetaTextNode_GetText(node, &length);
  return length == 0;
}

// Removes the empty child c (previous: the child before it, none when it is the first) and
// the empty children that follow it, as many as the one-change loop would remove in a row:
// it removes one per pass, and goes on to the next one while the run keeps more than one
// child and its style cannot be hoisted yet (a removed empty text may be the last child
// that kept the hoist from applying). One walk does what a pass each would do.
void RemoveEmptyRun(MemRef run, MemRef previous, MemRef c) {
  int32_t children = 0, blocking = 0, styles = 0;
  bool uniform = true;
  const MFS_Style* common = nullptr;
  for (MemRef k = MFS_Node(run)->firstChild; k; k = MFS_Node(k)->nextSibling) {
    ++children;
    const int32_t kind = Kind(k);
    if (kind == kMFSKind_Null) continue;
    if (kind != kMFSKind_Style) {
      ++blocking;
      continue;
    }
    ++styles;
    const MFS_Style* s = StyleNode_GetStyle(k);
    if (common && !MFS_Style_Equal(common, s)) uniform = false;
    if (!common) common = s;
  }
  while (c && IsEmptyChild(c)) {
    const MemRef next = MFS_Node(c)->nextSibling;
    if (Kind(c) != kMFSKind_Null) --blocking;
    MFS_MarkNodeMetricsDirty_UTIL(c);
    MFS_RemoveChildAfter(run, previous, c);
    MFS_DisposeSubexpression(c);
    if (--children <= 1 || (blocking == 0 && styles > 0 && uniform)) break;
    c = next;
  }
}

// Moves the node, a child of some parent, to the end of the destination run.
void MoveTo(MemRef destination, MemRef node) {
  MFS_RemoveOrReplaceChild(MFS_Node(node)->parent, node, kNullMemRef);
  MFS_AddNewChild(destination, node);
  MFS_MarkNodeMetricsDirty_UTIL(node);
}

// The stack takes the run's place: the children before it join its first line, those
// after it its last line. The stack, or the run unchanged when memory is refused.
MemRef AssimilateStack(MemRef run, MemRef stack) {
  const MemRef firstLine = MFS_Node(stack)->firstChild;
  if (!firstLine) return run;
  const bool before = MFS_Node(run)->firstChild != stack;
  const bool after = MFS_Node(stack)->nextSibling != kNullMemRef;
  const MemRef left = before ? MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0) : kNullMemRef;
  const MemRef right = after ? MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0) : kNullMemRef;
  if ((before && !left) || (after && !right)) {
    MFS_DisposeSubexpression(left);
    MFS_DisposeSubexpression(right);
    return run;
  }
  if (before) {
    while (MFS_Node(run)->firstChild != stack) MoveTo(left, MFS_Node(run)->firstChild);
    MFS_RemoveOrReplaceChild(stack, firstLine, left);
    MFS_AddNewChild(left, firstLine);
    MFS_MarkNeedsReintegration(left);
  }
  if (after) {
    const MemRef lastLine = MFS_GetLastChild(stack);
    MFS_RemoveOrReplaceChild(stack, lastLine, right);
    MFS_AddNewChild(right, lastLine);
    while (MFS_Node(stack)->nextSibling) MoveTo(right, MFS_Node(stack)->nextSibling);
    MFS_MarkNeedsReintegration(right);
  }
  Porvane_Assert(MFS_Node(run)->firstChild == stack, 2, "HorizontalNode_Reintegration: Stack assimilation failed to the left.");
  Porvane_Assert(MFS_Node(stack)->nextSibling == kNullMemRef, 2,
                 "HorizontalNode_Reintegration: Stack assimilation failed to the right.");
  MFS_ReplaceNodeWithChildren(run);
  MFS_MarkNeedsReintegration(stack);
  return stack;
}

// Two adjacent style nodes of one style become one over a run of both contents; false when
// memory is refused.
bool MergeStyles(MemRef first, MemRef second) {
  const MemRef a = MFS_Node(first)->firstChild, b = MFS_Node(second)->firstChild;
  Porvane_Assert(a && b && !MFS_Node(a)->nextSibling && !MFS_Node(b)->nextSibling, 2,
                 "Horizontal_Reintegrate() not expecting style nodes with multiple children!");
  const MemRef run = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0);
  if (!run) return false;
  MFS_RemoveOrReplaceChild(first, a, run);
  MFS_AddNewChild(run, a);
  MoveTo(run, b);
  MFS_DisposeSubexpression(second);
  MFS_MarkNodeMetricsDirty_UTIL(first);
  MFS_MarkNeedsReintegration(run);
  return true;
}

// Appends the second text to the first; false when the first cannot grow.
bool JoinTexts(MemRef first, MemRef second) {
  int32_t length = 0;
  const MemRef block = MetaTextNode_GetText(second, &length);
  if (block && !MetaTextNode_AppendText(first, GMem_Ptr<char16_t>(block), length)) return false;
  MFS_DisposeSubexpression(second);
  return true;
}

MemRef Marked(MemRef run) {
  MFS_MarkNeedsReintegration(run);
  return run;
}
}  // namespace

int32_t HorizontalNode_RecalculateMetricsMethod(MemRef node, MFSDrawContext*) {
  MFSMetrics m = {};
  int32_t shift = 0, carriedHalf = 0, previousRight = kMFS_BaselineAligned;
  int32_t maxAscent = 0, maxDescent = 0;
  const MemRef first = MFS_Node(node)->firstChild;
  Porvane_Assert(first != kNullMemRef, 1, "FYI: HorizontalNode() has no children at metric time---poor graph maintenance!");
  for (MemRef c = first; c; c = MFS_Node(c)->nextSibling) {
    const MFSNodeKindRow& row = MFS_KindRow(c);
    int32_t leftShift = 0, height = 0;
    const int32_t left = row.getAlignment(c, 1, &leftShift, &height);
    if (previousRight == kMFS_BaselineAligned && left == kMFS_AxisAligned) shift += carriedHalf;
    if (left == kMFS_BaselineAligned && previousRight == kMFS_AxisAligned) shift -= height / 2;
    int32_t edgeShift = 0, rightHeight = 0;
    previousRight = row.getAlignment(c, 0, &edgeShift, &rightHeight);
    if (previousRight == kMFS_BaselineAligned) carriedHalf = rightHeight / 2;
    MFSNode* child = MFS_Node(c);
    child->offsetX = C(m.width);
    child->offsetY = C(-shift);
    m.width += child->metrics.width;
    maxAscent = std::max(maxAscent, child->metrics.ascent + shift);
    maxDescent = std::max(maxDescent, child->metrics.descent - shift);
    m.tokenCount += child->metrics.tokenCount;
    m.overhang = child->metrics.overhang;
    shift -= edgeShift;
  }
  m.alignHeight = m.ascent = maxAscent;
  m.descent = maxDescent;
  return MFS_StoreMetricsIfChanged(node, &m);
}

int32_t HorizontalNode_FindCaret(MemRef* node, MFSDrawContext* context, INT_Point point, int32_t* after) {
  int32_t tokens = 0;
  for (MemRef c = MFS_Node(*node)->firstChild; c; c = MFS_Node(c)->nextSibling) {
    const MFSNode* child = MFS_Node(c);
    if (child->offsetX + child->metrics.width < point.x) {
      tokens += child->metrics.tokenCount;
      continue;
    }
    const INT_Point inside = {C(std::clamp<int32_t>(point.x - child->offsetX, 0, child->metrics.width)),
                              C(std::clamp<int32_t>(point.y - child->offsetY, -child->metrics.alignHeight,
                                                    child->metrics.descent))};
    MemRef taker = c;
    const int32_t caret = MFS_KindRow(c).findCaret(&taker, context, inside, after);
    *node = taker;
    return caret;
  }
  return tokens;
}

void HorizontalNode_TokenTour(MemRef node, MFSTour* tour) {
  const int32_t entry = tour->tokensSoFar;
  MFSGenericNode_TourChildrenInRange(node, tour);
  if (tour->tourAction != kMFSTour_LineBreak) return;
  const MemRef child = MFS_FindChildByCaretPosition(node, entry, tour->RightCaret);
  const int ok = child ? HorizontalNode_SplitAroundChild(node, child, &tour->leftLineHalf, &tour->rightLineHalf)
                       : MFS_LineBreakTour_HandleAtomicTerminalSplit(node, tour, 1);
  if (!ok) MFS_EndTour(tour);
}

namespace {
// Appends deep copies of the nodes from first up to (not including) stop; false when one
// cannot be made.
bool AppendCopies(MemRef run, MemRef first, MemRef stop) {
  for (MemRef c = first; c != stop; c = MFS_Node(c)->nextSibling) {
    const MemRef copy = MFS_DuplicateFullSubexpression(c);
    if (!copy) return false;
    MFS_AddNewChild(run, copy);
  }
  return true;
}
}  // namespace

int HorizontalNode_SplitAroundChild(MemRef run, MemRef child, MemRef* leftHalf, MemRef* rightHalf) {
  MemRef left = kNullMemRef, right = kNullMemRef;
  bool ok = true;
  if (MFS_Node(run)->firstChild != child) {
    left = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0);
    ok = left && AppendCopies(left, MFS_Node(run)->firstChild, child);
  }
  const MemRef following = MFS_Node(child)->nextSibling;
  if (ok && following) {
    right = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0);
    ok = right != kNullMemRef;
    if (ok && *rightHalf) MFS_AddNewChild(right, *rightHalf);
    ok = ok && AppendCopies(right, following, kNullMemRef);
  }
  if (!ok) {
    if (right && *rightHalf && MFS_Node(*rightHalf)->parent == right)
      MFS_RemoveOrReplaceChild(right, *rightHalf, kNullMemRef);
    MFS_DisposeSubexpression(left);
    MFS_DisposeSubexpression(right);
    return 0;
  }
  if (left) {
    if (*leftHalf) MFS_AddNewChild(left, *leftHalf);
    *leftHalf = left;
  }
  if (right) *rightHalf = right;
  return 1;
}

int32_t HorizontalNode_SoftbreakSplit_TourAction(MemRef node, MFS_SoftBreakRequest* request) {
  Porvane_Assert(MFS_Node(node)->metricsState == kMFSMetricsClean, 2,
                 "Horiz:SoftbreakSplit_TourAction() called on dirty node! Aiee!");
  const int32_t target = request->targetOffset;
  MemRef child = MFS_Node(node)->firstChild;
  int32_t a = target;
  while (MFS_Node(child)->metrics.width < a && MFS_Node(child)->nextSibling) {
    a -= MFS_Node(child)->metrics.width;
    child = MFS_Node(child)->nextSibling;
  }
  const auto ask = [request](MemRef c) { return MFS_KindRow(c).softbreakSplit(c, request) != 0; };
  request->targetOffset = a;
  bool split = ask(child);
  request->targetOffset = target;
  MemRef splitter = child;
  if (!split && request->searchBackward) {
    // The earlier children, nearest first, each as late as it can.
    while (!split) {
      MemRef before = kNullMemRef;
      for (MemRef p = MFS_Node(node)->firstChild; p != splitter; p = MFS_Node(p)->nextSibling) before = p;
      if (!before) break;
      splitter = before;
      split = ask(splitter);
    }
  } else if (!split) {
    request->targetOffset = -1;
    for (splitter = MFS_Node(child)->nextSibling; splitter && !split;) {
      split = ask(splitter);
      if (!split) splitter = MFS_Node(splitter)->nextSibling;
    }
    request->targetOffset = target;
  }
  if (!split) return 0;
  if (!HorizontalNode_SplitAroundChild(node, splitter, &request->ioAccumulatedLeftBreak,
                                       &request->ioAccumulatedRightBreak))
    throw MFSSoftBreakEscape{};
  return 1;
}

MemRef HorizontalNode_Reintegration(MemRef node, const MFS_Style* style) {
  const MemRef hoisted = MFSGenericNode_HoistCommonStyle(node, style);
  if (hoisted != node) return hoisted;
  const MemRef first = MFS_Node(node)->firstChild;
  Porvane_Assert(first != kNullMemRef, 2,
                 "HorizontalNode_ReintegrateSubtreeMethod() finds corrupt graph: horizNode has no children.");
  if (!MFS_Node(first)->nextSibling) {
    MFS_ReplaceNodeWithChildren(node);
    MFS_MarkNeedsReintegration(first);
    return first;
  }
  MemRef previous = kNullMemRef;
  for (MemRef c = first; c; previous = c, c = MFS_Node(c)->nextSibling) {
    if (IsEmptyChild(c)) {
      RemoveEmptyRun(node, previous, c);
      return Marked(node);
    }
    const int32_t kind = Kind(c);
    if (kind == kMFSKind_Horizontal) {
      MFS_ReplaceNodeWithChildren(c);
      return Marked(node);
    }
    // A stack without lines leaves the run as it is.
    const MemRef inner = kind == kMFSKind_Style ? MFS_Node(c)->firstChild : kNullMemRef;
    if (inner && Kind(inner) == kMFSKind_Stack && MFS_Node(inner)->firstChild) {
      StackNode_PushStyleIntoLines(inner, StyleNode_GetStyle(c));
      MFS_ReplaceNodeWithChildren(c);
      const MemRef result = AssimilateStack(node, inner);
      return result == node ? Marked(node) : result;
    }
    if (kind == kMFSKind_Stack && MFS_Node(c)->firstChild) return AssimilateStack(node, c);
    if (!previous) continue;
    const int32_t previousKind = Kind(previous);
    if (kind == kMFSKind_Style && previousKind == kMFSKind_Style &&
        MFS_Style_Equal(StyleNode_GetStyle(previous), StyleNode_GetStyle(c)) && MergeStyles(previous, c))
      return Marked(node);
    if (kind == kMFSKind_Text && previousKind == kMFSKind_Text && JoinTexts(previous, c)) return Marked(node);
  }
  return node;
}

void HorizontalNode_DebugName(MemRef node, char* buffer, int32_t capacity) {
  int32_t used = std::snprintf(buffer, static_cast<size_t>(capacity), "<H>");
  for (MemRef c = MFS_Node(node)->firstChild; c && used >= 0 && used < capacity; c = MFS_Node(c)->nextSibling)
    used += std::snprintf(buffer + used, static_cast<size_t>(capacity - used), " %i", MFS_Node(c)->offsetX);
}
