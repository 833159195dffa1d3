// Bracket nodes. Caret positions inside a node starting at s with contents of n tokens:
// s before the left sign, s + 1 .. s + n the contents' positions 0 .. n - 1, s + n + 1 just
// inside the right sign, s + n + 2 the next node's left edge. The signs' geometry is kept in
// the kind data by the layout, so drawing, highlighting and caret placement read it back
// instead of working it out again.
#include "mfs/mfs_brace_node.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "mfs/mfs_generic_node.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_stack_node.h"
#include "mfs/mfs_text_node.h"
#include "mfs/mfs_tour.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/os/os_render.h"
#include "porvane/os_services.h"

namespace {
MFSBraceData* BraceData(MemRef node) { return MFS_KindData<MFSBraceData>(node); }

INT_Coord C(int32_t v) { return static_cast<INT_Coord>(v); }

INT_Rect Box(int32_t left, int32_t top, int32_t right, int32_t bottom) { return {C(left), C(top), C(right), C(bottom)}; }

// The gaps count only for signs drawn by hand. The layout does not refresh them in the glyph
// modes, so a node that left that mode can still hold old gaps, and adding them without this test
// would misplace the contents.
int32_t LeftSide(const MFSBraceData* b) {
  return b->drawMode == kBraceDraw_ByHand ? b->sideWidth + b->leftGap + b->rightGap : b->sideWidth;
}

// The radical has no right sign: only the gaps after its contents.
int32_t RightSide(const MFSBraceData* b, int32_t kind) {
  if (b->drawMode != kBraceDraw_ByHand) return b->sideWidth;
  const int32_t gaps = b->leftGap + b->rightGap;
  return kind == kMFSKind_Radical ? gaps : b->sideWidth + gaps;
}

// Returns the length whether or not it writes, so the same export code measures when cursor or
// *cursor is null and copies otherwise. Only the characters are copied, without a terminating
// zero, and *cursor ends up after them.
int32_t Write(char** cursor, const char* bytes) {
  const auto n = static_cast<int32_t>(std::strlen(bytes));
  if (cursor && *cursor) {
    std::memcpy(*cursor, bytes, static_cast<size_t>(n));
    *cursor += n;
  }
  return n;
}

// The contents' span [first, first + count) meets the tour's range (for a caret: holds it).
bool SpanMeets(const MFSTour* tour, int32_t first, int32_t count) {
  if (tour->LeftCaret == tour->RightCaret) return first <= tour->LeftCaret && tour->LeftCaret < first + count;
  return first < tour->RightCaret && tour->LeftCaret < first + count;
}

// The position lies in the range (for a caret: is it).
bool PositionIn(const MFSTour* tour, int32_t position) {
  if (tour->LeftCaret == tour->RightCaret) return position == tour->LeftCaret;
  return tour->LeftCaret <= position && position < tour->RightCaret;
}

// Carries the tour into the contents, which start at start + 1.
void VisitContents(MemRef node, MFSTour* tour, int32_t start) {
  const MemRef child = MFS_Node(node)->firstChild;
  const int16_t penX = tour->context.penX, penY = tour->context.penY;
  tour->tokensSoFar = start + 1;
  tour->context.penX = static_cast<int16_t>(penX + MFS_Node(child)->offsetX);
  tour->context.penY = static_cast<int16_t>(penY + MFS_Node(child)->offsetY);
  tour->actionProc(child, tour);
  tour->context.penX = penX;
  tour->context.penY = penY;
  tour->tokensSoFar = start;
}

// A replacement that takes a sign away takes both: the contents stand in the node's place,
// and the node goes to the removed nodes with an empty run inside, which collects what is
// removed from the contents, so the removed part keeps its brackets.
void ReplaceThrough(MemRef node, MFSTour* tour, int32_t start) {
  const MemRef child = MFS_Node(node)->firstChild;
  if (!child) return;
  const int32_t count = MFS_Node(child)->metrics.tokenCount;
  // Position after the closing sign: with start 10 and 3 tokens of contents it is 15. A range of
  // 12 to 15 takes the closing sign and so unwraps brackets, but in a radical it only changes the
  // contents, because a radical is unwrapped only through its root sign.
  const int32_t end = start + count + 2;
  const bool unwrap = tour->LeftCaret <= start ||
                      (tour->RightCaret >= end && MFS_Node(node)->kind != kMFSKind_Radical);
  if (!unwrap) {
    if (SpanMeets(tour, start + 1, count)) VisitContents(node, tour, start);
    return;
  }
  // Made before the tree is touched, so that a refusal of memory leaves the brackets and their
  // contents as they were.
  const MemRef collector = MFS_NewEmptyRun(kNullMemRef);
  if (!collector) {
    tour->refused = 1;
    return;
  }
  // The offsets are read while the child still stands in the brackets; they are needed below to
  // place the pen for the visit.
  const int16_t offsetX = MFS_Node(child)->offsetX, offsetY = MFS_Node(child)->offsetY;
  // The order matters: the collector first takes the child's place, which frees the child to take
  // the node's place under the parent. A node without a parent was the root, so the child is
  // handed back as the new root.
  MFS_RemoveOrReplaceChild(node, child, collector);
  const MemRef parent = MFS_Node(node)->parent;
  if (parent)
    MFS_RemoveOrReplaceChild(parent, node, child);
  else
    tour->newRoot = child;
  MFS_MarkNeedsReintegration(child);
  MFS_MarkNodeMetricsDirty_UTIL(child);
  // A null accumulator means that the caller does not keep what is removed; the detached node is
  // then disposed at the end instead of being handed over.
  const MemRef accumulator = tour->deletionAccumulator;
  if (accumulator) {
    MFS_AddNewChild(accumulator, node);
    MFS_MarkNeedsReintegration(node);
    MFS_MarkNodeMetricsDirty_UTIL(node);
  }
  // The opening sign lay left of a range that starts inside.
  if (tour->LeftCaret > start) tour->caretCorrection += 1;
  // The tour's positions still count the opening sign although it has left the tree, so the
  // contents start at start + 1 as before. During the visit the collector stands in as
  // accumulator, which puts the removed pieces between the removed brackets; the outer accumulator
  // is put back afterwards.
  if (SpanMeets(tour, start + 1, count)) {
    const int16_t penX = tour->context.penX, penY = tour->context.penY;
    tour->deletionAccumulator = collector;
    tour->tokensSoFar = start + 1;
    tour->context.penX = static_cast<int16_t>(penX + offsetX);
    tour->context.penY = static_cast<int16_t>(penY + offsetY);
    tour->actionProc(child, tour);
    tour->context.penX = penX;
    tour->context.penY = penY;
    tour->tokensSoFar = start;
    tour->deletionAccumulator = accumulator;
  }
  // Only now can the node go, since the collector inside it was in use during the visit.
  if (!accumulator) MFS_DisposeSubexpression(node);
}

// A selected sign highlights both signs (the radical: its root sign and its bar).
void HighlightSigns(MemRef node, int32_t side, MFSDrawContext* c) {
  const MFSNode* n = MFS_Node(node);
  const MFSBraceData* b = BraceData(node);
  const int32_t x0 = c->penX, top = c->penY - n->metrics.ascent, bottom = c->penY + n->metrics.descent;
  const int32_t left = LeftSide(b), right = RightSide(b, n->kind);
  if (n->kind == kMFSKind_Radical) {
    // The radical answers for its opening position only; at its closing position there is no sign
    // to show.
    if (side != 0) return;
    const INT_Rect sign = Box(x0, top, x0 + left, bottom);
    const INT_Rect bar = Box(x0 + left, top, x0 + n->metrics.width, top + b->stroke[0] + 2);
    MFS_OS_FillSelectionRect(c, &sign);
    MFS_OS_FillSelectionRect(c, &bar);
    return;
  }
  const INT_Rect opening = Box(x0, top, x0 + left, bottom);
  const INT_Rect closing = Box(x0 + n->metrics.width - right, top, x0 + n->metrics.width, bottom);
  MFS_OS_FillSelectionRect(c, &opening);
  MFS_OS_FillSelectionRect(c, &closing);
}

// Draws the root sign and its bar as one line of five points. With a sign height of 42 and a side
// width of 21, the points lie 0, 5, 10 and 21 to the right of the sign's left edge, the first two
// 14 above the bottom, the third one pen width above it, the fourth at the top, where the bar
// begins.
void DrawRadical(MFSDrawContext* c, const MFSNode* n, const MFSBraceData* b) {
  // The primitives draw on the platform's drawing window; a context without one (a
  // measuring target) has nothing to draw on.
  auto* window = static_cast<OS_DrawingWindow*>(c->window);
  if (!window) return;
  const int32_t x0 = c->penX;
  const float w = static_cast<float>((n->metrics.ascent + n->metrics.descent) / 50 + 1);
  // The layout's ascent includes a margin above the sign, and thickness skips its outer part. The
  // same formula is used for arcs and bars, so a change to the layout's margins must be matched in
  // all three.
  const int32_t top = c->penY + b->thickness - n->metrics.ascent;
  const int32_t bottom = top + b->signHeight;
  const int32_t left = x0 + b->rightGap;
  const auto P = [](int32_t x, int32_t y) { return RenderPrim_PointType{static_cast<float>(x), static_cast<float>(y)}; };
  const RenderPrim_PointType points[5] = {
      P(left, bottom - b->signHeight / 3),
      P(left + b->sideWidth / 4, bottom - b->signHeight / 3),
      P(left + b->sideWidth / 2, bottom - static_cast<int32_t>(w)),
      P(left + b->sideWidth, top),
      P(x0 + n->metrics.width - b->rightGap, top),
  };
  // The target and pen set here are not the caller's, so the previous state is saved first and
  // restored once the line is drawn.
  RenderPrimState saved;
  OS_RenderPrim_SaveState(&saved);
  OS_RenderPrim_SetTarget(window);
  OS_RenderPrim_SetDefaultPen();
  OS_RenderPrim_SetPenSize(w, 2, 0);
  OS_RenderPrim_Polyline(points, 5);
  OS_RenderPrim_RestoreState(&saved);
  OS_RenderPrim_Finish();
}

// Each sign is a 60-degree arc of a circle whose radius is the sign height h, because the chord of
// such an arc equals the radius. The circle's box is therefore 2h wide and high and centred on the
// sign: for h = 42 it runs from 21 above the sign's top to 21 below its bottom.
void DrawParenArcs(MFSDrawContext* c, const MFSNode* n, const MFSBraceData* b) {
  const int32_t w = (n->metrics.ascent + n->metrics.descent) / 50 + 1;
  const int32_t a = c->penY + b->thickness - n->metrics.ascent;
  const int32_t h = b->signHeight;
  const int32_t top = a - h / 2, bottom = a + 2 * h - h / 2;
  // The outer margin on both sides is rightGap; leftGap lies between a sign and the contents.
  // Parentheses have a leftGap of 0, so the arc's ends come right up to the contents.
  const int32_t left = c->penX + b->rightGap, right = c->penX + n->metrics.width - b->rightGap;
  const INT_Rect opening = Box(left, top, left + 2 * h, bottom);
  const INT_Rect closing = Box(right - 2 * h, top, right, bottom);
  MFS_OS_DrawParenArc(c, &opening, 1, w);
  MFS_OS_DrawParenArc(c, &closing, 0, w);
}

// Draws absolute value bars as two filled uprights; square brackets get four short serifs as well,
// which point inwards from the uprights and are sideWidth long.
void DrawBars(MFSDrawContext* c, const MFSNode* n, const MFSBraceData* b) {
  const int32_t top = c->penY + b->thickness - n->metrics.ascent;
  const int32_t bottom = top + b->signHeight;
  const int32_t left = c->penX + b->rightGap, right = c->penX + n->metrics.width - b->rightGap;
  const INT_Rect bars[2] = {Box(left, top, left + b->stroke[0], bottom), Box(right - b->stroke[0], top, right, bottom)};
  for (const INT_Rect& bar : bars) MFS_OS_FillRectInCurrentColor(c, &bar);
  if (n->kind != kMFSKind_Brackets) return;
  // Ties drawing to layout: ascent and descent each exceed the contents by 2t and the sign by t.
  // With contents of 30 and 10 and t = 1, the sign runs from 31 above the baseline to 11 below it,
  // and the descent of 12 less 1 gives the same bottom.
  Porvane_Assert(bottom == c->penY + n->metrics.descent - b->thickness, 1,
                 "BraceNode_RecalculateMetricsMethod drawing inconsistent.");
  const int32_t serif = b->stroke[1];
  const INT_Rect serifs[4] = {
      Box(left, top, left + b->sideWidth, top + serif), Box(left, bottom - serif, left + b->sideWidth, bottom),
      Box(right - b->sideWidth, top, right, top + serif), Box(right - b->sideWidth, bottom - serif, right, bottom)};
  for (const INT_Rect& s : serifs) MFS_OS_FillRectInCurrentColor(c, &s);
}
}  // namespace

// Only for kinds with a pair of characters. A radical has none and would get parentheses here; the
// layout gives it the drawn mode, so the glyph branches that call this do not meet it.
void MapBraceNodeTypeToMFSSymbols(int32_t kind, int32_t* left, int32_t* right) {
  switch (kind) {
    case kMFSKind_Parens:
      *left = '(';
      *right = ')';
      return;
    case kMFSKind_Brackets:
      *left = '[';
      *right = ']';
      return;
    case kMFSKind_Braces:
      *left = '{';
      *right = '}';
      return;
    case kMFSKind_AbsBars:
      *left = *right = '|';
      return;
    default:
      Porvane_Assert(0, 0, "MapBraceNodeTypeToMFSSymbols: Unknown brace type --substituting parentheses.");
      *left = '(';
      *right = ')';
  }
}

// Builds brackets around one placeholder. Since there is a single field, the field, the first and
// the last output are all that placeholder; they are set only once both nodes exist. If the
// placeholder is refused, the new node is disposed and null returned.
MemRef BraceNode_NewTemplateOfKind(int32_t kind, MemRef* field, MemRef* first, MemRef* last) {
  MFSGenericNode_NoTemplate(field, first, last);
  const MemRef node = MFS_NewNode(kind, kNullMemRef, 0);
  if (!node) return kNullMemRef;
  const MemRef placeholder = MFS_NewPlaceholderTextNode(node);
  if (!placeholder) {
    MFS_DisposeSubexpression(node);
    return kNullMemRef;
  }
  if (field) *field = placeholder;
  if (first) *first = placeholder;
  if (last) *last = placeholder;
  return node;
}

// Works from the contents' stored metrics, so the contents must be measured first. It picks the
// draw mode, fixes the signs' geometry, places the child and returns what storing the metrics
// reports. Rendering, highlighting and caret placement rely on the mode and geometry left here.
int32_t BraceNode_RecalculateMetricsMethod(MemRef node, MFSDrawContext* context) {
  const int32_t kind = MFS_Node(node)->kind;
  const MemRef child = MFS_Node(node)->firstChild;
  Porvane_Assert(child != kNullMemRef, 1, "BraceNode_RecalculateMetricsMethod found a brace node with no children.");
  MFSMetrics m = {};
  if (!child) return MFS_StoreMetricsIfChanged(node, &m);
  const MFSMetrics contents = MFS_Node(child)->metrics;
  const int32_t a = contents.ascent, d = contents.descent;
  // Works on a copy, written back once the geometry is complete. Fields that the chosen mode does
  // not set keep their earlier values, so readers must look at drawMode before using them.
  MFSBraceData b = *BraceData(node);
  int32_t fontAscent = 0, fontDescent = 0, leading = 0;
  if (kind == kMFSKind_AbsBars || kind == kMFSKind_Radical) {
    b.drawMode = kBraceDraw_ByHand;
  } else {
    MFS_OS_GetFontMetrics(context, &fontAscent, &fontDescent, &leading);
    // Contents exactly as high as the font's line can take ordinary characters. Any other height
    // needs signs fitted to it, even when only the ascent or the descent differs.
    if (fontAscent == a && fontDescent == d)
      b.drawMode = kBraceDraw_Characters;
    else if (kind == kMFSKind_Parens || kind == kMFSKind_Brackets || kind == kMFSKind_Braces)
      b.drawMode = kBraceDraw_StretchedGlyphs;
    else
      b.drawMode = kBraceDraw_ByHand;
  }
  int32_t open = '(', close = ')';
  if (b.drawMode == kBraceDraw_Characters) {
    MapBraceNodeTypeToMFSSymbols(kind, &open, &close);
    // Both sides get the wider symbol's width, so one field serves for the opening and the closing
    // side.
    b.sideWidth = std::max(OS_MFS_GetSymbolWidth(context, open, fontAscent, fontDescent),
                           OS_MFS_GetSymbolWidth(context, close, fontAscent, fontDescent));
    m.ascent = m.alignHeight = fontAscent;
    m.descent = fontDescent;
  } else if (b.drawMode == kBraceDraw_StretchedGlyphs) {
    MapBraceNodeTypeToMFSSymbols(kind, &open, &close);
    int32_t openWidth = 0, closeWidth = 0;
    // In this mode signHeight and thickness are the glyphs' extents above and below their
    // baseline, not a drawn height and a margin as in the mode by hand.
    MFS_OS_MeasureBraceGlyphs(context, open, close, a + d, &openWidth, &closeWidth, &b.signHeight, &b.thickness);
    b.sideWidth = std::max(openWidth, closeWidth);
    m.ascent = m.alignHeight = a;
    m.descent = d;
    // Glyphs taller than the contents grow the node evenly above and below.
    const int32_t excess = b.signHeight + b.thickness - (a + d);
    // For contents 40 high and glyphs 47 high the excess is 7: 3 go to the ascent and 4 to the
    // descent, so no unit is lost to the division.
    if (excess > 0) {
      m.ascent += excess / 2;
      m.alignHeight += excess / 2;
      m.descent += excess - excess / 2;
    }
  } else {
    Porvane_Assert(MFS_Node(child)->nextSibling == kNullMemRef, 1,
                   "BraceNode_RecalculateMetricsMethod found a brace node with more than one child.");
    // The margin unit is an eightieth of the contents' height, rounded to the nearest and at least
    // 1: heights up to 119 give 1, and 120 gives 2.
    const int32_t t = std::max(1, (a + d + 40) / 80);
    b.thickness = t;
    b.leftGap = b.rightGap = t;
    b.signHeight = a + d + 2 * t;
    // One t of the 2t on each side lies inside the sign's height, the other outside it.
    m.ascent = m.alignHeight = a + 2 * t;
    m.descent = d + 2 * t;
    b.stroke[0] = std::max(1, (b.signHeight + 20) / 40);
    b.stroke[1] = std::max(1, (b.signHeight + 25) / 70);
    switch (kind) {
      case kMFSKind_Brackets:
        b.sideWidth = (b.signHeight + 3) / 6;
        break;
      case kMFSKind_AbsBars:
        b.sideWidth = b.stroke[0];
        b.leftGap = b.rightGap = 2 * t;
        break;
      case kMFSKind_Parens:
        // 1 - cos 30 degrees: the sagitta of a 60-degree arc of radius signHeight.
        b.sideWidth = static_cast<int32_t>(b.signHeight * 0.133974596 + 1);
        b.leftGap = 0;
        b.rightGap = 2 * t;
        break;
      case kMFSKind_Radical:
        // For contents of 30 and 10, t and both strokes are 1 and the sign is 42 high and 21 wide.
        // The ascent becomes 33 and the descent stays 10; the contents start at 23, and 2 more
        // units follow them.
        b.sideWidth = b.signHeight / 2;
        m.ascent = m.alignHeight = a + 2 * t + b.stroke[1];
        b.signHeight += b.stroke[1] / 2;
        m.descent = d;
        break;
      case kMFSKind_Braces:
        Porvane_Assert(0, 2,
                       "BraceNode must provide hand-rendering of curly braces if your platform can't support "
                       "renderingUsingCharacters!");
        break;
      default:
        Porvane_Assert(0, 2, "BraceNode_RecalculateMetricsMethod found a brace it doesn't recognize");
    }
  }
  *BraceData(node) = b;
  const int32_t left = LeftSide(&b), right = RightSide(&b, kind);
  m.width = contents.width + left + right;
  m.overhang = 0;
  // The two signs count as one token each, which is what makes the next node start at s + n + 2.
  m.tokenCount = contents.tokenCount + 2;
  MFSNode* c = MFS_Node(child);
  c->offsetX = C(left);
  c->offsetY = 0;
  return MFS_StoreMetricsIfChanged(node, &m);
}

void BraceNode_RenderSubtree(MemRef node, MFSRenderContext* context) {
  MFSGenericNode_RenderSubtree(node, context);
  const MFSNode* n = MFS_Node(node);
  const MemRef child = n->firstChild;
  if (!child) return;
  const MFSMetrics contents = MFS_Node(child)->metrics;
  const MFSBraceData* b = BraceData(node);
  MFSDrawContext* c = &context->base;
  const int16_t x0 = c->penX, y0 = c->penY;
  int32_t open = '(', close = ')';
  if (b->drawMode == kBraceDraw_Characters) {
    MapBraceNodeTypeToMFSSymbols(n->kind, &open, &close);
    MFS_OS_DrawSymbol(c, open, n->metrics.alignHeight, n->metrics.descent);
    // There are no gaps in this mode, so the closing character stands directly after the opening
    // side and the contents.
    c->penX = C(x0 + b->sideWidth + contents.width);
    MFS_OS_DrawSymbol(c, close, n->metrics.alignHeight, n->metrics.descent);
    c->penX = x0;
    return;
  }
  if (n->kind < kMFSKind_Parens || n->kind > kMFSKind_Radical) {
    Porvane_Assert(0, 1, "BraceNode_RenderSubtree found a brace type it doesn't know how to draw yet.");
    return;
  }
  MFS_OS_SetColor(c);
  if (b->drawMode == kBraceDraw_StretchedGlyphs) {
    MapBraceNodeTypeToMFSSymbols(n->kind, &open, &close);
    const int32_t ascent = n->metrics.ascent, descent = n->metrics.descent;
    // Puts the pen on the glyphs' baseline: from the node's top, down by half of the height the
    // glyphs leave free, then by their extent above the baseline. Glyphs 6 lower than the node
    // thus start 3 below its top; where the layout grew the node, nothing is free.
    c->penY = C(y0 - ascent + (ascent + descent - (b->signHeight + b->thickness)) / 2 + b->signHeight);
    MFS_OS_DrawBraceGlyphs(c, open, close, contents.ascent + contents.descent, b->sideWidth + contents.width);
    c->penY = y0;
  } else {
    switch (n->kind) {
      case kMFSKind_Radical:
        DrawRadical(c, n, b);
        break;
      case kMFSKind_Parens:
        DrawParenArcs(c, n, b);
        break;
      case kMFSKind_Brackets:
      case kMFSKind_AbsBars:
        DrawBars(c, n, b);
        break;
      default:
        Porvane_Assert(0, 1, "BraceNode_RenderSubtree encountered a brace it doesn't know how to render.");
    }
  }
  MFS_OS_ClearColor(c);
}

// Handles one sign of the node: side 0 is the opening sign at start, side 1 the closing sign. The
// contents are not visited from here, so actions that concern only them return at once.
void BraceNode_DoNonTerminalTokenAction(MemRef node, int32_t side, MFSTour* tour, int32_t start) {
  MFSDrawContext* c = &tour->context;
  switch (tour->tourAction) {
    case kMFSTour_RenderSelection:
      HighlightSigns(node, side, c);
      return;
    case kMFSTour_DoubleClickSelection:
      tour->wordLeft = start;
      // A double click on either sign selects the whole expression with both signs: a node at 10
      // with 5 tokens gives 10 to 15.
      tour->wordRight = start + MFS_Node(node)->metrics.tokenCount;
      return;
    case kMFSTour_LocateCaret: {
      const MFSNode* n = MFS_Node(node);
      Porvane_Assert(n->firstChild != kNullMemRef, 2,
                     "BraceNode:DoNonTerminalAction() doesn't know how to position cursor when missing contents");
      const MFSNode* contents = MFS_Node(n->firstChild);
      Porvane_Assert(contents->nextSibling == kNullMemRef, 2, "BraceNode:DoNonTerminalAction() found two children.");
      // The opening caret stands at the node's outer left edge, the closing one where the contents
      // end. Its height follows the contents, not the taller signs.
      const int32_t x = side == 0 ? c->penX : c->penX + n->metrics.width - RightSide(BraceData(node), n->kind);
      MFS_Tour_PlaceCaret(tour, x, c->penY - contents->metrics.ascent, c->penY + contents->metrics.descent);
    }
    case kMFSTour_IdentifyTerminalTokenBoundary:
      // A split at the opening sign happens inside the brackets.
      if (side == 0 && tour->LeftCaret == start) {
        ++tour->LeftCaret;
        ++tour->RightCaret;
      }
      return;
    case kMFSTour_ApplyStyle:
    case kMFSTour_SetAlignment:
      return;
    case kMFSTour_InsertSubexpression: {
      const MemRef child = MFS_Node(node)->firstChild;
      // A caret at the closing sign is still inside the brackets, so the new node goes beside the
      // contents' rightmost token; at the opening sign it goes beside the brackets themselves. A
      // failed insertion leaves foundNode null.
      const int ok = side == 1 ? MFS_insertNodeBesideNode(tour->nodeToInsert, MFS_GetRightmostTokenNode_UTIL(child), 0)
                               : MFS_InsertBesideTokenNode(tour->nodeToInsert, node, 1);
      tour->foundNode = ok ? node : kNullMemRef;
      tour->atLeftEdge = side == 0;
      MFS_EndTour(tour);
    }
    case kMFSTour_LineBreak:
      if (side == 0) {
        // The whole node goes to the second line.
        if (!MFS_LineBreakTour_HandleAtomicTerminalSplit(node, tour, 0)) MFS_EndTour(tour);
        return;
      } else {
        // The contents become the first of two lines inside the brackets.
        MemRef child = MFS_Node(node)->firstChild;
        if (MFS_LineBreakTour_HandleAtomicTerminalSplit(child, tour, 1))
          StackNode_ReplaceNodeWithNewFieldedLineBreak(&child, tour, kMFS_Left);
        MFS_EndTour(tour);
      }
    case kMFSTour_HarvestTokenCommonStyle: {
      // The token before a caret after the opening sign is inside the brackets, and the one
      // after the closing sign outside them.
      const bool own = (side == 0) != (tour->caretFlag != 0);
      if (own)
        MFS_HarvestRunningStyle(tour);
      else
        MFS_Tour_AccumulateEdgeStyle(MFS_Node(node)->firstChild, side, tour);
      return;
    }
    default:
      Porvane_Assert(0, 2, "BraceNode::DoNonTerminalTokenAction(): Unknown tour action");
  }
}

// Goes through the node in token order: opening sign, contents, closing sign. Replacement is split
// off first because it may take the node itself out of the tree, after which the later steps would
// have nothing valid to work on.
void BraceNode_TokenTour(MemRef node, MFSTour* tour) {
  const int32_t start = tour->tokensSoFar;
  if (tour->tourAction == kMFSTour_ReplaceSubexpression) {
    ReplaceThrough(node, tour, start);
    return;
  }
  const MemRef child = MFS_Node(node)->firstChild;
  const int32_t count = child ? MFS_Node(child)->metrics.tokenCount : 0;
  // Plain Enter inside brackets is refused; a break inside template fields is asked for.
  if (tour->tourAction == kMFSTour_LineBreak && !tour->allowNestedLineBreak && tour->LeftCaret > start &&
      tour->LeftCaret < start + count + 2)
    MFS_EndTour(tour);
  if (start >= tour->LeftCaret) BraceNode_DoNonTerminalTokenAction(node, 0, tour, start);
  if (child && SpanMeets(tour, start + 1, count)) {
    VisitContents(node, tour, start);
    if (tour->tourAction == kMFSTour_LineBreak) {
      // Takes the child afresh instead of using the one read before the visit, since an action on
      // the contents can change which node stands first in the brackets.
      MemRef contents = MFS_Node(node)->firstChild;
      StackNode_ReplaceNodeWithNewFieldedLineBreak(&contents, tour, kMFS_Left);
      MFS_EndTour(tour);
    }
  }
  if (PositionIn(tour, start + count + 1)) BraceNode_DoNonTerminalTokenAction(node, 1, tour, start);
  tour->tokensSoFar = start;
}

// Maps a point, relative to the node, to a token position from 0 to count + 2. The left half
// yields 0 or 1 and the right half count + 1 or count + 2, divided at the middle of the sign.
// *after is 1 when the point is past that middle. Points outside the node are first drawn to its
// nearest edge.
int32_t BraceNode_FindCaret(MemRef* node, MFSDrawContext*, INT_Point point, int32_t* after) {
  const MFSNode* n = MFS_Node(*node);
  const MFSBraceData* b = BraceData(*node);
  const int32_t count = n->firstChild ? MFS_Node(n->firstChild)->metrics.tokenCount : 0;
  int32_t x = std::clamp<int32_t>(point.x, 0, std::max(0, n->metrics.width - 1));
  if (after) *after = 0;
  if (x <= n->metrics.width / 2) {
    if (x > b->sideWidth / 2) {
      if (after) *after = 1;
      return 1;
    }
    return 0;
  }
  // Makes x relative to the closing sign. With a width of 40 and characters 6 wide, a point at 38
  // becomes 4, more than 3, so the caret goes after the sign; a point at 36 becomes 2 and stays
  // inside.
  x = x + (b->drawMode == kBraceDraw_ByHand ? 2 * b->thickness : 0) + b->sideWidth - n->metrics.width;
  if (x > b->sideWidth / 2) {
    if (after) *after = 1;
    return count + 2;
  }
  return count + 1;
}

int32_t BraceNode_CountTokensLeftOfChildMethod(MemRef parent, MemRef child) {
  Porvane_Assert(MFS_Node(parent)->firstChild == child, 2,
                 "BraceNode_CountTokensLeftOfChildMethod() doesn't recognize child");
  // The one added is the opening sign: with 10 tokens before the brackets, the contents start at
  // 11, the same start + 1 that the tours use.
  return MFS_TokensLeftOfNode(parent) + 1;
}

// Returns the number of bytes of both signs and the contents, also when nothing is written. A
// radical keeps the closing parenthesis set above, since plain text has no bar to show where the
// root ends: its opening takes 4 bytes and its end 1.
int32_t BraceNode_ExportPlainText(MemRef node, char** cursor, const MFS_StreamOutOptions* options) {
  const char* open = "(";
  const char* close = ")";
  switch (MFS_Node(node)->kind) {
    case kMFSKind_Parens:
      break;
    case kMFSKind_Brackets:
      open = "[";
      close = "]";
      break;
    case kMFSKind_Braces:
      open = "{";
      close = "}";
      break;
    case kMFSKind_AbsBars:
      open = close = "|";
      break;
    case kMFSKind_Radical:
      open = "\xE2\x88\x9A(";  // U+221A SQUARE ROOT
      break;
    default:
      Porvane_Assert(0, 0, "Unknown brace type on text export--substituting parentheses.");
  }
  int32_t bytes = Write(cursor, open);
  bytes += MFSGenericNode_SumChildrenPlainText(node, cursor, options);
  return bytes + Write(cursor, close);
}

// Copies the kind data as it stands, so the copy has the source's draw mode and sign geometry even
// before it is laid out itself.
int32_t BraceNode_DataDuplicator(MemRef copy, MemRef source) {
  *BraceData(copy) = *BraceData(source);
  return 1;
}

// An unknown kind leaves the buffer unwritten. Otherwise the label is cut to the capacity, its
// terminating zero included.
void BraceNode_GetNodeLabel_DEBUG(MemRef node, char* buffer, int32_t capacity) {
  const char* label = nullptr;
  switch (MFS_Node(node)->kind) {
    case kMFSKind_Parens:
      label = "()";
      break;
    case kMFSKind_Brackets:
      label = "[]";
      break;
    case kMFSKind_Braces:
      label = "{}";
      break;
    case kMFSKind_AbsBars:
      label = "||";
      break;
    case kMFSKind_Radical:
      label = "Q";
      break;
    default:
      Porvane_Assert(0, 2, "BraceNode_GetNodeLabel_DEBUG found a brace it doesn't recognize");
      return;
  }
  std::snprintf(buffer, static_cast<size_t>(capacity), "%s", label);
}
