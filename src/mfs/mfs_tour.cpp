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

const int32_t gTourActionStyleNeeds[kMFSTourActionCount] = {2, 0, 1, 0, 1, 0, 1, 0, 0, 1};

int32_t MFS_TourStyleNeeds(const MFSTour* tour) {
  const int32_t action = tour->tourAction;
  return action >= 0 && action < kMFSTourActionCount ? gTourActionStyleNeeds[action] : 0;
}

void InitializeSelectionTour(MemRef root, const MFSDrawContext* context, int measureFirst, int32_t left,
                             int32_t right, MFSTour* tour, void* clientData) {
  *tour = MFSTour{};
  tour->context = *context;
  if (measureFirst) MFS_EnsureMeasured(root, context);
  const int32_t tokens = MFS_Node(root)->metrics.tokenCount;
  Porvane_Assert(left >= 0 && left <= tokens + 1, 1, "InitializeSelectionTour:LeftCaret is out of range!");
  Porvane_Assert(right >= left && right <= tokens + 1, 1, "InitializeSelectionTour:RightCaret is out of range!");
  tour->LeftCaret = left;
  tour->RightCaret = right;
  tour->tokensSoFar = 0;
  tour->clientData = clientData;
  tour->actionProc = MFS_DispatchTour;
}

void MFS_DispatchTour(MemRef node, MFSTour* tour) { MFS_KindRow(node).tokenTour(node, tour); }

void MFS_RunTour(MemRef root, MFSTour* tour) {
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
  if (!empty) {
    MFS_DisposeSubexpression(copy);
    return 0;
  }
  tour->leftLineHalf = breakAtEnd ? copy : empty;
  tour->rightLineHalf = breakAtEnd ? empty : copy;
  return 1;
}

// Word selections stop at the edge of the terminal until neighbouring terminals are walked.
void ExtendDoubleClickSelectionAcrossNodes(MemRef, int, int32_t*, MFSTour*) {}

void MFS_HarvestRunningStyle(MFSTour* tour) {
  MFS_Style_Intersect(&tour->commonStyle, &tour->context.style, !tour->harvestBegun);
  tour->harvestBegun = 1;
}

void MFS_HarvestEdgeStyle(MemRef node, int atEnd, MFSTour* tour) {
  MFS_Style style = tour->context.style;
  for (;;) {
    const MFSNode* n = MFS_Node(node);
    if (n->kind == kMFSKind_Style) MFS_Style_Cascade(&style, StyleNode_GetStyle(node), &style);
    const MemRef next = atEnd ? MFS_GetLastChild(node) : n->firstChild;
    if (!next) break;
    node = next;
  }
  MFS_Style_Intersect(&tour->commonStyle, &style, !tour->harvestBegun);
  tour->harvestBegun = 1;
}

int MFS_InsertLineBreak(MemRef* root, int32_t caret, const MFSDrawContext* context, int32_t allowNestedLineBreak) {
  MFSTour tour;
  InitializeSelectionTour(*root, context, 1, caret, caret, &tour, nullptr);
  tour.tourAction = kMFSTour_LineBreak;
  tour.allowNestedLineBreak = allowNestedLineBreak;
  tour.lineBreakNotFielded = 1;
  bool ended = false;
  try {
    MFS_DispatchTour(*root, &tour);
  } catch (const MFSTourEscape&) {
    ended = true;  // fielded, or a split ran out of memory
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
