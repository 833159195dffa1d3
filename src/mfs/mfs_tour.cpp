// Token tours. Every node kind carries a tour through itself in its catalog slot; a node
// that has done what the tour wanted throws MFSTourEscape, and only the initiator, which
// holds the platform pass open, catches it.
#include "mfs/mfs_tour.h"

#include "mfs/mfs_catalog.h"
#include "mfs/mfs_duplicate.h"
#include "mfs/mfs_reintegrate.h"
#include "mfs/mfs_stack_node.h"
#include "mfs/mfs_style_node.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/int_rect.h"

// Drives walks over the caret positions of a node tree and holds steps that the node kinds share.
// A tour record is cleared and given a caret range, the caller sets its action, and the walk then
// passes from node to node through each kind's tour procedure and the record's actionProc. The
// pen, running style and token index travel in that record, and the results are left there too. An
// early end is a thrown MFSTourEscape, caught in MFS_RunTour. Further helpers build line-break
// halves, carry word selections into neighbours and collect common styles.
const int32_t gTourActionStyleNeeds[kMFSTourActionCount] = {2, 0, 1, 0, 1, 0, 1, 0, 0, 1};

// An action outside the table yields 0 instead of reading past its end; kMFSTour_LocateCaret (2)
// yields 1, cascading without realizing a font.
int32_t MFS_TourStyleNeeds(const MFSTour* tour) {
  const int32_t action = tour->tourAction;
  return action >= 0 && action < kMFSTourActionCount ? gTourActionStyleNeeds[action] : 0;
}

void InitializeSelectionTour(MemRef root, const MFSDrawContext* context, int measureFirst, int32_t left,
                             int32_t right, MFSTour* tour, void* clientData) {
  *tour = MFSTour{};
  tour->context = *context;
  // Measuring has to come before tokenCount is read, since the range checks below rely on that
  // count.
  if (measureFirst) MFS_EnsureMeasured(root, context);
  const int32_t tokens = MFS_Node(root)->metrics.tokenCount;
  Porvane_Assert(left >= 0 && left <= tokens + 1, 1, "InitializeSelectionTour:LeftCaret is out of range!");
  Porvane_Assert(right >= left && right <= tokens + 1, 1, "InitializeSelectionTour:RightCaret is out of range!");
  tour->LeftCaret = left;
  tour->RightCaret = right;
  tour->tokensSoFar = 0;
  tour->clientData = clientData;
  // tourAction is still 0 from the clearing, which is kMFSTour_RenderSelection, so a caller that
  // wants another action sets it after this call.
  tour->actionProc = MFS_DispatchTour;
}

void MFS_DispatchTour(MemRef node, MFSTour* tour) { MFS_KindRow(node).tokenTour(node, tour); }

void MFS_RunTour(MemRef root, MFSTour* tour) {
  // After an escape the pen and tokensSoFar stay as the throwing node had them, because the
  // restoring lines of MFS_TourVisitChild are skipped.
  try {
    MFS_DispatchTour(root, tour);
  } catch (const MFSTourEscape&) {
  }
}

void MFS_EndTour(MFSTour*) { throw MFSTourEscape{}; }

void MFS_TourVisitChild(MemRef child, MFSTour* tour, int32_t index, int32_t restoreIndex) {
  const int16_t penX = tour->context.penX, penY = tour->context.penY;
  const MFSNode* c = MFS_Node(child);
  tour->tokensSoFar = index;
  // With the pen at (100, 40) and a child offset of (12, -3), the child is visited at (112, 37)
  // and the pen then returns to (100, 40).
  tour->context.penX = static_cast<int16_t>(penX + c->offsetX);
  tour->context.penY = static_cast<int16_t>(penY + c->offsetY);
  tour->actionProc(child, tour);
  tour->context.penX = penX;
  tour->context.penY = penY;
  tour->tokensSoFar = restoreIndex;
}

void MFS_Tour_PlaceCaret(MFSTour* tour, int32_t x, int32_t top, int32_t bottom) {
  const auto cx = static_cast<INT_Coord>(x);
  if (tour->caretTop) *tour->caretTop = {cx, static_cast<INT_Coord>(top)};
  if (tour->caretBottom) *tour->caretBottom = {cx, static_cast<INT_Coord>(bottom)};
  MFS_EndTour(tour);
}

int MFS_LineBreakTour_HandleAtomicTerminalSplit(MemRef terminal, MFSTour* tour, int breakAtEnd) {
  Porvane_Assert(!tour->leftLineHalf && !tour->rightLineHalf, 2,
                 "MFS_LineBreakTour_HandleAtomicTerminalSplit() found halves already accumulated.");
  const MemRef copy = MFS_DuplicateFullSubexpression(terminal);
  if (!copy) return 0;
  const MemRef empty = MFS_NewNode(kMFSKind_Null, kNullMemRef, 0);
  // Nothing is stored in the tour until both nodes exist, so a failure leaves both halves null and
  // the copy disposed.
  if (!empty) {
    MFS_DisposeSubexpression(copy);
    return 0;
  }
  tour->leftLineHalf = breakAtEnd ? copy : empty;
  tour->rightLineHalf = breakAtEnd ? empty : copy;
  return 1;
}

namespace {
// Kinds that hold no children and answer the tour actions themselves.
bool IsTerminalKind(int32_t kind) {
  switch (kind) {
    case kMFSKind_KLOOGE:
    case kMFSKind_Text:
    case kMFSKind_Symbol:
    case kMFSKind_Null:
    case kMFSKind_Switch:
    case kMFSKind_Field:
    case kMFSKind_OwnerDraw:
      return true;
    default:
      return false;
  }
}

bool LetsWordsThrough(MemRef node) { return (MFS_KindRow(node).flags & kMFSFlag_WordSelectThrough) != 0; }

// Walks from the parent's first child up to the node, so the node must have a parent; a first
// child gives null.
MemRef PreviousSibling(MemRef node) {
  MemRef previous = kNullMemRef;
  for (MemRef c = MFS_Node(MFS_Node(node)->parent)->firstChild; c != node; c = MFS_Node(c)->nextSibling) previous = c;
  return previous;
}
}  // namespace

void ExtendDoubleClickSelectionAcrossNodes(MemRef terminal, int leftwards, int32_t* position, MFSTour* tour) {
  const int32_t direction = leftwards ? 1 : 2;
  // The neighbour's own search extends in both directions; only the one being forwarded
  // may go on, or the word would come back into the terminal it started from.
  if (tour->doubleClickForwarding != 0 && tour->doubleClickForwarding != direction) return;
  MemRef node = terminal;
  MemRef neighbour = kNullMemRef;
  // Climbs until the node or an ancestor has a sibling on the wanted side. Reaching the root or a
  // parent that stops words leaves *position unchanged.
  while (!neighbour) {
    const MemRef parent = MFS_Node(node)->parent;
    if (!parent || !LetsWordsThrough(parent)) return;
    if (leftwards)
      neighbour = MFS_Node(parent)->firstChild == node ? kNullMemRef : PreviousSibling(node);
    else
      neighbour = MFS_Node(node)->nextSibling;
    if (!neighbour) node = parent;
  }
  MemRef leaf = neighbour;
  for (;;) {
    if (!LetsWordsThrough(leaf)) return;
    const MemRef inner = leftwards ? MFS_GetLastChild(leaf) : MFS_Node(leaf)->firstChild;
    if (!inner) break;
    leaf = inner;
  }
  if (!IsTerminalKind(MFS_Node(leaf)->kind)) {
    Porvane_Assert(0, 1, "ExtendDoubleClickSelectionAcrossNodes() reached a leaf that is not a terminal.");
    return;
  }
  // The neighbour's word search from its edge that touches the word: its right end when
  // going left, its left end when going right.
  MFSTour forwarded = MFSTour{};
  forwarded.context = tour->context;
  forwarded.tourAction = kMFSTour_DoubleClickSelection;
  forwarded.actionProc = MFS_DispatchTour;
  forwarded.doubleClickForwarding = direction;
  forwarded.tokensSoFar = MFS_TokensLeftOfNode(leaf);
  // A leaf of 5 tokens that starts at index 12 is entered at caret 17 going left and at 12 going
  // right.
  const int32_t caret = forwarded.tokensSoFar + (leftwards ? MFS_Node(leaf)->metrics.tokenCount : 0);
  forwarded.LeftCaret = forwarded.RightCaret = caret;
  forwarded.wordLeft = forwarded.wordRight = caret;
  MFS_DispatchTour(leaf, &forwarded);
  *position = leftwards ? forwarded.wordLeft : forwarded.wordRight;
}

void MFS_HarvestRunningStyle(MFSTour* tour) {
  MFS_Style_Intersect(&tour->commonStyle, &tour->context.style, !tour->harvestBegun);
  tour->harvestBegun = 1;
}

void MFS_Tour_AccumulateEdgeStyle(MemRef node, int atEnd, MFSTour* tour) {
  // Works on a copy, so the tour's running style is unchanged for the nodes visited afterwards.
  MFS_Style style = tour->context.style;
  for (;;) {
    const MFSNode* n = MFS_Node(node);
    if (n->kind == kMFSKind_Style) MFS_Style_Cascade(&style, StyleNode_GetStyle(node), &style);
    if (atEnd && !(MFS_KindRow(node).flags & kMFSFlag_RightmostInLastChild)) break;
    const MemRef next = atEnd ? MFS_GetLastChild(node) : n->firstChild;
    if (!next) break;
    node = next;
  }
  MFS_Style_Intersect(&tour->commonStyle, &style, !tour->harvestBegun);
  tour->harvestBegun = 1;
}
