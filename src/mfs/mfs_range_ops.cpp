// Range operations. Each first makes node boundaries at its carets, so that no terminal
// straddles an end of the range, then runs one token tour whose action procedure does the
// work on the nodes the range covers. Carets keep the numbering of the tree as it was
// before the tour throughout the walk: containers read a child's token count before
// visiting it, so removing or wrapping nodes mid-walk does not shift the positions still
// to come.
#include "mfs/mfs_range_ops.h"

#include <algorithm>
#include <utility>

#include "mfs/mfs_catalog.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_reintegrate.h"
#include "mfs/mfs_stack_node.h"
#include "mfs/mfs_style_node.h"
#include "mfs/mfs_tour.h"
#include "porvane/debug/porv_assert.h"

namespace {
void AssertRoot(MemRef root, const char* message) {
  Porvane_Assert(root != kNullMemRef && MFS_Node(root)->parent == kNullMemRef, 2, message);
}

int32_t TokensOf(MemRef node) { return MFS_Node(node)->metrics.tokenCount; }

bool IsTerminal(MemRef node) { return MFS_Node(node)->firstChild == kNullMemRef; }

int32_t ClampCaret(int32_t caret, MemRef root) { return std::clamp(caret, 0, TokensOf(root)); }

// The boundary at the tree's end: the rightmost leaf's right edge.
int32_t EndBoundary(MemRef root, MemRef* node, int32_t* atLeftEdge) {
  const MemRef leaf = MFS_GetRightmostLeaf(root);
  *node = leaf;
  *atLeftEdge = 0;
  return MFS_TokensLeftOfNode(leaf) + TokensOf(leaf);
}

// The alignment walk: the stack that encloses the node being visited.
struct AlignmentWalk {
  int32_t alignment;
  MemRef stack;
  int32_t visits;
  int32_t set;
};

void AlignEnclosingStack(AlignmentWalk* walk) {
  if (!walk->stack) return;
  StackNode_SetAlignment(walk->stack, walk->alignment);
  walk->set = 1;
}
}  // namespace

int32_t SplitAtCaret(MemRef* root, int32_t caret, const MFSDrawContext* context, MemRef* node, int32_t* atLeftEdge) {
  AssertRoot(*root,
             "SplitAtCaret() cannot be called with a non-root ioRoot because it has to return the absolute root of the "
             "graph to catch changes to logical root.");
  *node = kNullMemRef;
  *atLeftEdge = 0;
  MFS_RecountTokens(*root);
  if (caret >= TokensOf(*root)) return EndBoundary(*root, node, atLeftEdge);
  MFSTour tour;
  InitializeSelectionTour(*root, context, 0, caret, caret, &tour, nullptr);
  tour.tourAction = kMFSTour_IdentifyTerminalTokenBoundary;
  MFS_RunTour(*root, &tour);
  // A split may have put a new run above the terminal that was the root.
  *root = MFS_GetRoot(*root);
  MFS_RecountTokens(*root);
  if (tour.refused) return -1;
  if (!tour.foundNode) {
    // A caret on a template's closing boundary (after a fraction's denominator, a script's
    // exponent) is moved on past it by the node's tour; when that is the end of the tree no
    // terminal follows, and the rightmost leaf's right edge is the boundary. Anywhere else a
    // terminal holds the caret.
    Porvane_Assert(tour.LeftCaret >= TokensOf(*root), 0, "SplitAtCaret() can't find a terminal near iCaret!");
    return EndBoundary(*root, node, atLeftEdge);
  }
  *node = tour.foundNode;
  *atLeftEdge = tour.atLeftEdge;
  return MFS_TokensLeftOfNode(tour.foundNode) + (tour.atLeftEdge ? 0 : TokensOf(tour.foundNode));
}

int MFS_InsertSubexpression(MemRef* root, int32_t* caret, const MFSDrawContext* context, MemRef insert, int measure) {
  AssertRoot(*root, "MFS_InsertSubexpression() must be called on a root.");
  Porvane_Assert(MFS_Node(insert)->parent == kNullMemRef, 2, "MFS_InsertSubexpression() passed a non-root to insert.");
  Porvane_Assert(MFS_Node(insert)->nextSibling == kNullMemRef, 2,
                 "MFS_InsertSubexpression() passed an insertionNode with siblings.");
  if (measure)
    MFS_EnsureMeasured(*root, context);
  else
    MFS_RecountTokens(*root);
  if (*caret >= TokensOf(*root)) {
    MFS_insertNodeBesideNode(insert, MFS_GetEndCaretNode(*root, nullptr, nullptr), 0);
  } else {
    MFSTour tour;
    InitializeSelectionTour(*root, context, 0, *caret, *caret, &tour, nullptr);
    tour.tourAction = kMFSTour_InsertSubexpression;
    tour.nodeToInsert = insert;
    MFS_RunTour(*root, &tour);
  }
  if (!MFS_Node(insert)->parent) {
    MFS_DisposeSubexpression(insert);
    return 0;
  }
  *root = MFS_GetRoot(insert);
  if (measure) {
    *root = MFS_ReintegrateNode(*root, &context->style);
    MFS_EnsureMeasured(*root, context);
  } else {
    MFS_RecountTokens(*root);
  }
  return 1;
}

int MFS_InsertSubexpressionAndMeasure(MemRef* root, int32_t* caret, const MFSDrawContext* context, MemRef insert) {
  return MFS_InsertSubexpression(root, caret, context, insert, 1);
}

void MFS_ReplaceTourAction(MemRef node, MFSTour* tour) {
  const int32_t count = TokensOf(node);
  const MemRef parent = MFS_Node(node)->parent;
  const bool whole = tour->tokensSoFar >= tour->LeftCaret && tour->tokensSoFar + count <= tour->RightCaret;
  if (!whole) {
    MFS_DispatchTour(node, tour);
    return;
  }
  // An empty place holder holds nothing to remove.
  if (count == 0 && parent) return;
  MemRef standIn = tour->nodeToInsert;
  if (standIn) {
    tour->nodeToInsert = kNullMemRef;
  } else {
    standIn = MFS_NewNode(kMFSKind_Null, kNullMemRef, 0);
    if (!standIn) {
      tour->refused = 1;
      return;
    }
  }
  if (parent) {
    MFS_RemoveOrReplaceChild(parent, node, standIn);
    MFS_MarkNeedsReintegration(standIn);
    MFS_MarkNodeMetricsDirty_UTIL(standIn);
  } else {
    tour->newRoot = standIn;
  }
  const MemRef accumulator = tour->deletionAccumulator;
  if (!accumulator) {
    MFS_DisposeSubexpression(node);
    return;
  }
  MFS_AddNewChild(accumulator, node);
  MFS_MarkNeedsReintegration(node);
  MFS_MarkNodeMetricsDirty_UTIL(node);
}

int MFS_ReplaceSubexpression(MemRef* root, int32_t* left, int32_t* right, const MFSDrawContext* context,
                             MemRef replacement, MemRef* removed) {
  AssertRoot(*root, "MFS_ReplaceSubexpression() must be called on a root.");
  if (removed) *removed = kNullMemRef;
  if (*left > *right) std::swap(*left, *right);
  // The boundaries only make sure that no text straddles an end; the carets stay, since a
  // boundary may lie past the caret (after a line break or inside brackets).
  MemRef beside = kNullMemRef;
  int32_t atLeftEdge = 0;
  if (SplitAtCaret(root, *right, context, &beside, &atLeftEdge) < 0 ||
      SplitAtCaret(root, *left, context, &beside, &atLeftEdge) < 0) {
    MFS_DisposeSubexpression(replacement);
    return 0;
  }
  if (*left >= *right) {
    int result = 1;
    if (replacement) result = MFS_InsertSubexpression(root, right, context, replacement, 1);
    *left = *right;
    return result;
  }
  MFS_RecountTokens(*root);
  MemRef collection = kNullMemRef;
  const MemRef run = MFS_NewStyledEmptyRun(kNullMemRef, &context->style, &collection);
  if (!run) {
    MFS_DisposeSubexpression(replacement);
    return 0;
  }
  MFSTour tour;
  InitializeSelectionTour(*root, context, 0, *left, *right, &tour, nullptr);
  tour.tourAction = kMFSTour_ReplaceSubexpression;
  tour.actionProc = MFS_ReplaceTourAction;
  tour.deletionAccumulator = run;
  tour.nodeToInsert = replacement;
  try {
    MFS_ReplaceTourAction(*root, &tour);
  } catch (const MFSTourEscape&) {
  }
  *root = MFS_GetRoot(tour.newRoot ? tour.newRoot : *root);
  const MemRef unplaced = tour.nodeToInsert;
  const int32_t at = std::max(0, *left - tour.caretCorrection);
  bool ok = !tour.refused;
  if (!ok) MFS_DisposeSubexpression(unplaced);
  if (ok && unplaced) {
    int32_t caret = at;
    ok = MFS_InsertSubexpression(root, &caret, context, unplaced, 0) != 0;
  }
  MFS_RecountTokens(*root);
  *left = *right = ClampCaret(at, *root);
  if (!ok || !removed) {
    MFS_DisposeSubexpression(collection);
    return ok ? 1 : 0;
  }
  *removed = MFS_ReintegrateNode(collection, nullptr);
  return 1;
}

namespace {

// Puts the terminal under a style node holding what the style changes of its running style;
// nothing when it changes nothing.
void StyleTerminal(MemRef node, MFSTour* tour, MFS_Style wanted) {
  if (MFS_Style_ReduceAgainst(&wanted, &tour->context.style)) return;
  const MemRef styleNode = MFS_NewNode(kMFSKind_Style, kNullMemRef, 0);
  if (!styleNode) {
    tour->refused = 1;
    return;
  }
  StyleNode_SetStyle(styleNode, &wanted);
  MFS_DemoteNodeBeneathNewParent(node, styleNode);
  // The walk goes on counting tokens through the node in the terminal's place.
  MFS_Node(styleNode)->metrics = MFS_Node(node)->metrics;
  MFS_MarkNeedsReintegration(styleNode);
}

struct SizeStepTour {
  MFS_FontSizeStepProc proc;
  int32_t step;
};

void StepTerminalSizeInRange(MemRef node, MFSTour* tour) {
  if (!IsTerminal(node)) {
    MFS_DispatchTour(node, tour);
    return;
  }
  if (TokensOf(node) == 0) return;
  const auto* stepping = static_cast<const SizeStepTour*>(tour->clientData);
  const int32_t size = tour->context.style.attr[kMFSStyle_Size];
  if (size <= 0) return;
  MFS_Style wanted;
  MFS_Style_SetAllAttributes(&wanted, 0);
  wanted.attr[kMFSStyle_Size] = static_cast<int16_t>(stepping->proc(size, stepping->step));
  StyleTerminal(node, tour, wanted);
}

// Runs the styling tour over the terminals of [left, right), split off at both ends, then
// reintegrates and measures the tree.
int StyleTokenRange(MemRef* root, const MFSDrawContext* context, int32_t left, int32_t right,
                    MFSTourActionProc action, void* clientData) {
  if (left > right) std::swap(left, right);
  if (left == right) {
    Porvane_Assert(0, 0, "MFS_ApplyStyleToTokenRange() called to set insertion point style");
    return 1;
  }
  MemRef beside = kNullMemRef;
  int32_t atLeftEdge = 0;
  const int32_t rightBoundary = SplitAtCaret(root, right, context, &beside, &atLeftEdge);
  const int32_t leftBoundary = rightBoundary < 0 ? -1 : SplitAtCaret(root, left, context, &beside, &atLeftEdge);
  int result = 1;
  if (leftBoundary < 0) {
    result = 0;
  } else if (leftBoundary >= rightBoundary) {
    Porvane_Assert(0, 0, "MFS_ApplyStyleToTokenRange() found no stylable terminals in the range.");
  } else {
    MFSTour tour;
    InitializeSelectionTour(*root, context, 0, left, right, &tour, clientData);
    tour.tourAction = kMFSTour_ApplyStyle;
    tour.actionProc = action;
    try {
      action(*root, &tour);
    } catch (const MFSTourEscape&) {
    }
    if (tour.refused) result = 0;
  }
  *root = MFS_ReintegrateNode(MFS_GetRoot(*root), &context->style);
  Porvane_Assert(*root != kNullMemRef, 2, "Styling a run unexpectedly eliminated the complete graph!");
  MFS_EnsureMeasured(*root, context);
  return result;
}

}  // namespace

void MFS_StyleTerminalInRange(MemRef node, MFSTour* tour) {
  if (!IsTerminal(node)) {
    MFS_DispatchTour(node, tour);
    return;
  }
  if (TokensOf(node) == 0) return;
  StyleTerminal(node, tour, *static_cast<const MFS_Style*>(tour->clientData));
}

int MFS_ApplyStyleToTokenRange(MemRef* root, const MFSDrawContext* context, int32_t left, int32_t right,
                               const MFS_Style* style) {
  AssertRoot(*root, "MFS_ApplyStyleToTokenRange() must be called on a root.");
  return StyleTokenRange(root, context, left, right, MFS_StyleTerminalInRange, const_cast<MFS_Style*>(style));
}

int MFS_StepFontSizeOfTokenRange(MemRef* root, const MFSDrawContext* context, int32_t left, int32_t right,
                                 MFS_FontSizeStepProc proc, int32_t step) {
  AssertRoot(*root, "MFS_StepFontSizeOfTokenRange() must be called on a root.");
  SizeStepTour stepping{proc, step};
  return StyleTokenRange(root, context, left, right, StepTerminalSizeInRange, &stepping);
}

void MFS_CollectTerminalStyle(MemRef node, MFSTour* tour) {
  if (IsTerminal(node))
    MFS_HarvestRunningStyle(tour);
  else
    MFS_DispatchTour(node, tour);
}

void MFS_GetStyleFromTokenRange(MemRef* root, const MFSDrawContext* context, int32_t left, int32_t right,
                                int32_t caretFlag, MFS_Style* style) {
  MFS_Style_SetAllAttributes(style, 0);
  if (left < right) {
    MFSTour tour;
    InitializeSelectionTour(*root, context, 1, left, right, &tour, nullptr);
    tour.tourAction = kMFSTour_HarvestTokenCommonStyle;
    tour.actionProc = MFS_CollectTerminalStyle;
    tour.caretFlag = caretFlag;
    try {
      MFS_CollectTerminalStyle(*root, &tour);
    } catch (const MFSTourEscape&) {
    }
    if (tour.harvestBegun)
      *style = tour.commonStyle;
    else
      Porvane_Assert(0, 0, "MFS_GetStyleFromTokenRange() found no terminal in the range.");
  }
  if (!style->attr[kMFSStyle_Red] || !style->attr[kMFSStyle_Green] || !style->attr[kMFSStyle_Blue])
    style->attr[kMFSStyle_Red] = style->attr[kMFSStyle_Green] = style->attr[kMFSStyle_Blue] = 0;
}

void MFS_SetAlignmentTourAction(MemRef node, MFSTour* tour) {
  auto* walk = static_cast<AlignmentWalk*>(tour->clientData);
  ++walk->visits;
  if (IsTerminal(node)) {
    AlignEnclosingStack(walk);
    return;
  }
  const MemRef enclosing = walk->stack;
  if (MFS_Node(node)->kind == kMFSKind_Stack) walk->stack = node;
  const int32_t before = walk->visits;
  MFS_DispatchTour(node, tour);
  if (walk->visits == before) AlignEnclosingStack(walk);
  walk->stack = enclosing;
}

int MFS_SetHorizontalAlignment(MemRef root, const MFSDrawContext* context, int32_t left, int32_t right,
                               int32_t alignment) {
  Porvane_Assert(left <= right, 2, "FYI: MFS_SetHorizontalAlignment() called with bogus params.");
  AlignmentWalk walk = {alignment, kNullMemRef, 0, 0};
  MFSTour tour;
  InitializeSelectionTour(root, context, 1, left, right, &tour, &walk);
  tour.tourAction = kMFSTour_SetAlignment;
  tour.actionProc = MFS_SetAlignmentTourAction;
  try {
    MFS_SetAlignmentTourAction(root, &tour);
  } catch (const MFSTourEscape&) {
  }
  return walk.set;
}

int MFS_InsertLineBreakAtCaret(MemRef* root, int32_t caret, const MFSDrawContext* context, int32_t insideFields) {
  MFSTour tour;
  InitializeSelectionTour(*root, context, 1, caret, caret, &tour, nullptr);
  tour.tourAction = kMFSTour_LineBreak;
  tour.allowNestedLineBreak = insideFields;
  tour.lineBreakNotFielded = 1;
  bool ended = false;
  try {
    MFS_DispatchTour(*root, &tour);
  } catch (const MFSTourEscape&) {
    ended = true;  // fielded, refused inside a field, or a split ran out of memory
  }
  if (tour.lineBreakNotFielded && !ended) StackNode_ReplaceNodeWithNewFieldedLineBreak(root, &tour, kMFS_Left);
  if (tour.lineBreakNotFielded) {
    MFS_DisposeSubexpression(tour.leftLineHalf);
    MFS_DisposeSubexpression(tour.rightLineHalf);
    return 0;
  }
  *root = MFS_ReintegrateNode(*root, &context->style);
  MFS_EnsureMeasured(*root, context);
  return 1;
}
