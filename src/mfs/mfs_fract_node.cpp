// Fractions. The bar thickness follows the font size; the parts keep a fixed gap from it.
// A replacement that reaches across the bar cannot leave a fraction with a hole in it, so
// it takes the fraction apart: what is left of both parts stands side by side.
#include "mfs/mfs_fract_node.h"

#include <algorithm>
#include <cstdio>

#include "mfs/mfs_generic_node.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_stack_node.h"
#include "mfs/mfs_text_node.h"
#include "mfs/mfs_tour.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/os_services.h"
#include "porvane/ui_metrics.h"

namespace {
MFSFractData* FractData(MemRef node) { return MFS_KindData<MFSFractData>(node); }
INT_Coord C(int32_t v) { return static_cast<INT_Coord>(v); }

MemRef NumeratorOf(MemRef node) { return MFS_Node(node)->firstChild; }

MemRef DenominatorOf(MemRef node) {
  const MemRef numerator = NumeratorOf(node);
  return numerator ? MFS_Node(numerator)->nextSibling : kNullMemRef;
}

int32_t Tokens(MemRef node) { return MFS_Node(node)->metrics.tokenCount; }

int32_t PutChar(char** cursor, char ch) {
  if (cursor && *cursor) *(*cursor)++ = ch;
  return 1;
}

int32_t Export(MemRef node, char** cursor, const MFS_StreamOutOptions* options) {
  return node ? MFS_KindRow(node).textExport(node, cursor, options) : 0;
}

// The part of the collected fraction for a fraction part: an empty run to collect what is
// removed from it, or a "?" where nothing is.
MemRef NewCollectedPart(MemRef parts, bool touched) {
  return touched ? MFS_NewEmptyRun(parts) : MFS_NewPlaceholderTextNode(parts);
}

void ReplaceTour(MemRef node, MFSTour* tour, int32_t entry) {
  const MemRef numerator = NumeratorOf(node), denominator = DenominatorOf(node);
  const int32_t right = tour->LeftCaret == tour->RightCaret ? tour->LeftCaret + 1 : tour->RightCaret;
  const int32_t bar = entry + Tokens(numerator) + 1;
  const bool numeratorTouched = tour->LeftCaret < bar && entry + 1 < right;
  const bool barTouched = tour->LeftCaret <= bar && bar < right;
  const bool denominatorTouched = right > bar + 1 && tour->LeftCaret <= bar + Tokens(denominator);
  Porvane_Assert(barTouched || !numeratorTouched || !denominatorTouched, 1,
                 "FractNode_TokenTour() seems like it's miscategorized a selection range. Please investigate.");
  const MemRef accumulator = tour->deletionAccumulator;
  MemRef numeratorParts = accumulator, denominatorParts = accumulator, parts = kNullMemRef;
  if (barTouched) {
    // Everything is made before the fraction is touched, so a refusal leaves it whole.
    parts = MFS_NewNode(kMFSKind_Fraction, kNullMemRef, 0);
    numeratorParts = parts ? NewCollectedPart(parts, numeratorTouched) : kNullMemRef;
    denominatorParts = numeratorParts ? NewCollectedPart(parts, denominatorTouched) : kNullMemRef;
    const MemRef run = denominatorParts ? MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0) : kNullMemRef;
    if (!run) {
      MFS_DisposeSubexpression(parts);
      tour->refused = 1;
      return;
    }
    if (accumulator) {
      MFS_AddNewChild(accumulator, parts);
      MFS_MarkNeedsReintegration(accumulator);
      parts = kNullMemRef;
    }
    const bool root = MFS_Node(node)->parent == kNullMemRef;
    MFS_DemoteNodeBeneathNewParent(node, run);
    MFS_ReplaceNodeWithChildren(node);
    MFS_MarkNeedsReintegration(run);
    if (root) tour->newRoot = run;
    if (tour->LeftCaret > entry) ++tour->caretCorrection;
  } else if (numeratorTouched && tour->LeftCaret == entry) {
    --tour->caretCorrection;
  }
  if (numeratorTouched) {
    tour->deletionAccumulator = numeratorParts;
    MFS_TourVisitChild(numerator, tour, entry + 1, entry);
  }
  if (denominatorTouched) {
    tour->deletionAccumulator = denominatorParts;
    MFS_TourVisitChild(denominator, tour, bar + 1, entry);
  }
  tour->deletionAccumulator = accumulator;
  // Without a collection what was removed is not kept.
  MFS_DisposeSubexpression(parts);
}

// A part that split at a line break becomes a centred stack of its halves; the tour ends.
[[noreturn]] void FieldPartLineBreak(MemRef part, MFSTour* tour) {
  StackNode_ReplaceNodeWithNewFieldedLineBreak(&part, tour, kMFS_Center);
  MFS_EndTour(tour);
}

void RequireParts(MemRef node) {
  Porvane_Assert(NumeratorOf(node) != kNullMemRef, 2,
                 "FractNode:DoNonTerminalAction() doesn't know how to position cursor when missing numerator");
  Porvane_Assert(DenominatorOf(node) != kNullMemRef, 2,
                 "FractNode:DoNonTerminalAction() doesn't know how to position cursor when missing denominator");
}
}  // namespace

int32_t FractNode_RecalculateMetricsMethod(MemRef node, MFSDrawContext* context) {
  const int32_t fontSize = MFS_GetPhysicalFontSize_UTIL(&context->style);
  const int32_t t = fontSize > 24 ? fontSize / 12 : gDrawMetricLineWidth;
  const int32_t p = gDrawMetricBevelWidth, g = gDrawMetricNotation3;
  const MemRef numerator = NumeratorOf(node), denominator = DenominatorOf(node);
  Porvane_Assert(numerator != kNullMemRef, 1, "FractNode_RecalculateMetricsMethod found a fract node with no children.");
  Porvane_Assert(!numerator || denominator != kNullMemRef, 1,
                 "FractNode_RecalculateMetricsMethod found a fract node with only one child.");
  Porvane_Assert(!denominator || MFS_Node(denominator)->nextSibling == kNullMemRef, 1,
                 "FractNode_RecalculateMetricsMethod found a fract node with more than 2 children.");
  const MFSMetrics n = numerator ? MFS_Node(numerator)->metrics : MFSMetrics{};
  const MFSMetrics d = denominator ? MFS_Node(denominator)->metrics : MFSMetrics{};
  MFSMetrics m = {};
  m.ascent = m.alignHeight = n.ascent + n.descent + g + t / 2;
  m.descent = d.ascent + d.descent + g + (t + 1) / 2;
  m.tokenCount = n.tokenCount + d.tokenCount + 3;
  const int32_t content = std::max(n.width + n.overhang, d.width + d.overhang);
  const int32_t margin = std::max(2, content / 32);
  m.width = content + 2 * margin + 2 * p;
  MFSFractData* data = FractData(node);
  data->barThickness = t;
  data->sideMargin = margin;
  const int32_t result = MFS_StoreMetricsIfChanged(node, &m);
  const int32_t width = MFS_Node(node)->metrics.width;
  if (numerator) {
    MFSNode* num = MFS_Node(numerator);
    num->offsetY = C(-(n.descent + g + t / 2));
    num->offsetX = C((width - n.width) / 2);
  }
  if (denominator) {
    MFSNode* den = MFS_Node(denominator);
    den->offsetY = C((t + 1) / 2 + g + d.ascent);
    den->offsetX = C((width - d.width) / 2);
  }
  return result;
}

void FractNode_RenderSubtree(MemRef node, MFSRenderContext* context) {
  MFSGenericNode_RenderSubtree(node, context);
  const MFSNode* n = MFS_Node(node);
  const int32_t t = FractData(node)->barThickness, p = gDrawMetricBevelWidth;
  MFSDrawContext* c = &context->base;
  const int32_t top = c->penY - t / 2;
  const INT_Rect bar = {C(c->penX + p), C(top), C(c->penX + n->metrics.width - p), C(top + t)};
  MFS_OS_SetColor(c);
  MFS_OS_FillRectInCurrentColor(c, &bar);
  MFS_OS_ClearColor(c);
}

void FractNode_TokenTour(MemRef node, MFSTour* tour) {
  Porvane_Assert(NumeratorOf(node) != kNullMemRef, 2,
                 "FractNode_TokenTour() discovers a fract with no children. How did this happen?");
  Porvane_Assert(DenominatorOf(node) != kNullMemRef, 2,
                 "FractNode_TokenTour() discovers a fract with only one child! How did this happen?");
  const int32_t entry = tour->tokensSoFar;
  if (tour->tourAction == kMFSTour_ReplaceSubexpression) {
    ReplaceTour(node, tour, entry);
    return;
  }
  const bool breaking = tour->tourAction == kMFSTour_LineBreak;
  if (breaking && entry < tour->LeftCaret && !tour->allowNestedLineBreak) MFS_EndTour(tour);
  // Read afresh at each part: a caret on one of the node's own boundaries moves on to the
  // next position, and the part after it must then be visited for it.
  const auto right = [tour] { return tour->LeftCaret == tour->RightCaret ? tour->LeftCaret + 1 : tour->RightCaret; };
  const auto own = [&](int32_t place, int32_t index) {
    tour->tokensSoFar = index;
    FractNode_DoNonTerminalTokenAction(node, place, tour, entry);
    tour->tokensSoFar = entry;
  };
  int32_t index = entry;
  if (tour->LeftCaret <= index) own(0, index);
  index += 1;
  const int32_t numeratorTokens = Tokens(NumeratorOf(node));
  if (tour->LeftCaret < index + numeratorTokens && index < right()) {
    MFS_TourVisitChild(NumeratorOf(node), tour, index, entry);
    if (breaking) FieldPartLineBreak(NumeratorOf(node), tour);
  }
  index += numeratorTokens;
  if (tour->LeftCaret < index + 1 && index < right()) own(1, index);
  index += 1;
  const int32_t denominatorTokens = Tokens(DenominatorOf(node));
  if (tour->LeftCaret < index + denominatorTokens && index < right()) {
    MFS_TourVisitChild(DenominatorOf(node), tour, index, entry);
    if (breaking) FieldPartLineBreak(DenominatorOf(node), tour);
  }
  index += denominatorTokens;
  if (tour->LeftCaret < index + 1 && index < right()) own(2, index);
}

void FractNode_DoNonTerminalTokenAction(MemRef node, int32_t place, MFSTour* tour, int32_t entry) {
  const MFSDrawContext* c = &tour->context;
  const MFSNode* n = MFS_Node(node);
  const MemRef part = place == 1 ? NumeratorOf(node) : DenominatorOf(node);
  switch (tour->tourAction) {
    case kMFSTour_RenderSelection: {
      if (place != 1 || tour->LeftCaret == tour->RightCaret) return;
      const int32_t t = FractData(node)->barThickness, g = gDrawMetricNotation3;
      const int32_t top = c->penY - g - t / 2;
      const INT_Rect box = {C(c->penX), C(top), C(c->penX + n->metrics.width), C(top + t + 2 * g)};
      MFS_OS_FillSelectionRect(&tour->context, &box);
      return;
    }
    case kMFSTour_DoubleClickSelection:
      tour->wordLeft = entry;
      tour->wordRight = entry + n->metrics.tokenCount;
      return;
    case kMFSTour_LocateCaret: {
      if (place == 0) MFS_Tour_PlaceCaret(tour, c->penX, c->penY - n->metrics.ascent, c->penY + n->metrics.descent);
      RequireParts(node);
      const MFSNode* p = MFS_Node(part);
      const int32_t y = c->penY + p->offsetY;
      MFS_Tour_PlaceCaret(tour, c->penX + p->offsetX + p->metrics.width, y - p->metrics.ascent, y + p->metrics.descent);
    }
    case kMFSTour_IdentifyTerminalTokenBoundary:
      if (tour->tokensSoFar == tour->LeftCaret) tour->LeftCaret = tour->RightCaret = tour->RightCaret + 1;
      return;
    case kMFSTour_ApplyStyle:
    case kMFSTour_SetAlignment:
      return;
    case kMFSTour_InsertSubexpression: {
      const MemRef beside = place == 0 ? node : part;
      tour->foundNode = beside;
      tour->atLeftEdge = place == 0;
      if (!MFS_insertNodeBesideNode(tour->nodeToInsert, beside, place == 0)) tour->foundNode = kNullMemRef;
      MFS_EndTour(tour);
    }
    case kMFSTour_LineBreak: {
      if (place == 0) {
        // The whole fraction goes to the next line; the tour goes on to its parent.
        if (!MFS_LineBreakTour_HandleAtomicTerminalSplit(node, tour, 0)) MFS_EndTour(tour);
        return;
      }
      MemRef split = part;
      if (MFS_LineBreakTour_HandleAtomicTerminalSplit(split, tour, 1))
        StackNode_ReplaceNodeWithNewFieldedLineBreak(&split, tour, kMFS_Center);
      MFS_EndTour(tour);
    }
    case kMFSTour_HarvestTokenCommonStyle:
      if (place == 0 || (place == 2 && tour->harvestBegun)) {
        MFS_HarvestRunningStyle(tour);
      } else if (place == 1) {
        if (!tour->harvestBegun)
          MFS_Tour_AccumulateEdgeStyle(NumeratorOf(node), 1, tour);
        else
          MFS_Tour_AccumulateEdgeStyle(DenominatorOf(node), 0, tour);
      } else if (place == 2) {
        MFS_Tour_AccumulateEdgeStyle(DenominatorOf(node), 1, tour);
      } else {
        Porvane_Assert(0, 1, "mfs_fractnode:DoNonTerminalTokenAction:HarvestTokenCommonStyle() unknown case");
      }
      return;
    default:
      Porvane_Assert(0, 2, "FractNode::DoNonTerminalTokenAction(): Unknown tour action");
  }
}

int32_t FractNode_FindCaret(MemRef* node, MFSDrawContext* context, INT_Point point, int32_t* after) {
  const MemRef numerator = NumeratorOf(*node), denominator = DenominatorOf(*node);
  Porvane_Assert(denominator != kNullMemRef, 2, "FractNode_FindCaret() needs a numerator and a denominator.");
  const int32_t nTokens = Tokens(numerator);
  const int32_t g = FractData(*node)->barThickness / 2 + gDrawMetricNotation3;
  if (after) *after = 1;
  if (-g <= point.y && point.y <= g) return point.y > 0 ? nTokens + 2 : nTokens + 1;
  const MemRef part = point.y < -g ? numerator : denominator;
  const MFSNode* c = MFS_Node(part);
  const INT_Point inner = {C(point.x - c->offsetX), C(point.y - c->offsetY)};
  MemRef taker = part;
  const int32_t caret = MFS_KindRow(part).findCaret(&taker, context, inner, after);
  *node = taker;
  return caret;
}

int32_t FractNode_CountTokensLeftOfChild(MemRef parent, MemRef child) {
  int32_t tokens = 1;
  if (child != NumeratorOf(parent)) {
    Porvane_Assert(child == DenominatorOf(parent), 2,
                   "FractNode_CountTokensLeftOfChild() passed child neither numerator nor denominator");
    tokens = Tokens(NumeratorOf(parent)) + 2;
  }
  return tokens + MFS_TokensLeftOfNode(parent);
}

void FractNode_CountTokens(MemRef node) {
  int32_t tokens = 3;
  for (MemRef c = MFS_Node(node)->firstChild; c; c = MFS_Node(c)->nextSibling) tokens += Tokens(c);
  MFS_Node(node)->metrics.tokenCount = tokens;
}

MemRef FractNode_NewTemplate(MemRef* first, MemRef* second, MemRef* target) {
  const MemRef node = MFS_NewNode(kMFSKind_Fraction, kNullMemRef, 0);
  const MemRef numerator = node ? MFS_NewPlaceholderTextNode(node) : kNullMemRef;
  const MemRef denominator = numerator ? MFS_NewPlaceholderTextNode(node) : kNullMemRef;
  if (!denominator) {
    MFS_DisposeSubexpression(node);
    return kNullMemRef;
  }
  if (first) *first = numerator;
  if (second) *second = denominator;
  if (target) *target = numerator;
  return node;
}

int32_t FractNode_ExportPlainText(MemRef node, char** cursor, const MFS_StreamOutOptions* options) {
  int32_t bytes = PutChar(cursor, '(');
  bytes += Export(NumeratorOf(node), cursor, options);
  bytes += PutChar(cursor, '/');
  bytes += Export(DenominatorOf(node), cursor, options);
  return bytes + PutChar(cursor, ')');
}

int32_t FractNode_DataDuplicator(MemRef copy, MemRef source) {
  *FractData(copy) = *FractData(source);
  return 1;
}

void FractNode_DebugName(MemRef, char* buffer, int32_t capacity) {
  std::snprintf(buffer, static_cast<size_t>(capacity), "/");
}
