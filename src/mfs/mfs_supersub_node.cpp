// Super- and subscripts. The script's smaller font comes from its script level, which the
// walks cascade through this kind's per-child style. The node has two caret steps of its
// own: after the base (end of the base, before the script) and after the script.
#include "mfs/mfs_supersub_node.h"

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

namespace {
INT_Coord C(int32_t v) { return static_cast<INT_Coord>(v); }

MemRef BaseOf(MemRef node) { return MFS_Node(node)->firstChild; }

// Null both when the script is missing and when there is no base to reach it from.
MemRef ScriptOf(MemRef node) {
  const MemRef base = BaseOf(node);
  return base ? MFS_Node(base)->nextSibling : kNullMemRef;
}

// Both children, fatal when one is missing (the caret and harvest steps need them).
void RequireChildren(MemRef node, MemRef* base, MemRef* script, const char* noBase, const char* noScript) {
  *base = BaseOf(node);
  Porvane_Assert(*base != kNullMemRef, 2, noBase);
  *script = ScriptOf(node);
  Porvane_Assert(*script != kNullMemRef, 2, noScript);
}

constexpr char kNoBaseForCaret[] = "SuperSubNode:DoNonTerminalAction() doesn't know how to position cursor when missing base";
constexpr char kNoScriptForCaret[] =
    "SuperSubNode:DoNonTerminalAction() doesn't know how to position cursor when missing exponent";

// With no buffer the character is counted but not stored, so the same export code can measure a
// text and then write it.
int32_t PutChar(char** cursor, char ch) {
  if (cursor && *cursor) *(*cursor)++ = ch;
  return 1;
}

int32_t Export(MemRef node, char** cursor, const MFS_StreamOutOptions* options) {
  return node ? MFS_KindRow(node).textExport(node, cursor, options) : 0;
}

// The script's visit: one script level deeper while the action tracks the running style.
void VisitScript(MemRef script, MFSTour* tour, int32_t index, int32_t restoreIndex) {
  const int32_t needs = MFS_TourStyleNeeds(tour);
  const MFS_Style saved = tour->context.style;
  if (needs > 0) {
    // The script node does not hold this level itself; it comes from its place as second child, so
    // each walk has to add it on the way in.
    ++tour->context.style.attr[kMFSStyle_ScriptLevel];
    if (needs == 2) MFS_OS_RealizeFontStyle(&tour->context);
  }
  MFS_TourVisitChild(script, tour, index, restoreIndex);
  if (needs > 0) {
    tour->context.style = saved;
    if (needs == 2) MFS_OS_RealizeFontStyle(&tour->context);
  }
}

// A line break that a child split without fielding it: the child becomes a stack of its
// two halves, and the tour ends.
[[noreturn]] void FieldChildLineBreak(MemRef child, MFSTour* tour, int32_t alignment) {
  // The address is that of the local parameter, so a replaced handle does not reach the caller;
  // that does no harm, as the tour ends at once.
  StackNode_ReplaceNodeWithNewFieldedLineBreak(&child, tour, alignment);
  MFS_EndTour(tour);
}

// The replacement tour: a range across base and script leaves a node of the same kind
// in the collection, so the removed parts keep their base and script roles.
void ReplaceTour(MemRef node, MFSTour* tour, int32_t entry) {
  // A bare caret counts as a range of one token: carets 4 and 4 give a right end of 5.
  const int32_t right = tour->LeftCaret == tour->RightCaret ? tour->LeftCaret + 1 : tour->RightCaret;
  const int32_t baseEnd = entry + MFS_Node(BaseOf(node))->metrics.tokenCount;
  // With entry 10, a base of 3 tokens and a script of 2, the base is 10 to 12, the step after it
  // 13, the script 14 and 15, and the last step 16. So baseEnd is 13 and scriptEnd 16.
  const int32_t scriptEnd = baseEnd + MFS_Node(ScriptOf(node))->metrics.tokenCount + 1;
  const bool baseTouched = tour->LeftCaret < baseEnd;
  // In that layout a range from 11 to 14 stops before the script and touches the base alone, while
  // 11 to 15 touches both. A caret on 13 or 16 touches neither part, and no child is visited.
  const bool scriptTouched = right > baseEnd + 1 && tour->LeftCaret < scriptEnd;
  const MemRef accumulator = tour->deletionAccumulator;
  MemRef baseParts = accumulator, scriptParts = accumulator;
  if (baseTouched && scriptTouched && accumulator) {
    // Built only when both parts lose something; otherwise the removed pieces go straight into the
    // caller's collection. The run for the base is made first, because a node of this kind takes
    // its first child as base and the second as script.
    const MemRef shape = MFS_NewNode(MFS_Node(node)->kind, accumulator, 0);
    baseParts = shape ? MFS_NewEmptyRun(shape) : kNullMemRef;
    scriptParts = baseParts ? MFS_NewEmptyRun(shape) : kNullMemRef;
    // A null here covers a failure of any of the three allocations, since each is tried only after
    // the one before it succeeded. No child has been visited yet, so the expression itself is
    // unchanged.
    if (!scriptParts) {
      MFS_DisposeSubexpression(shape);
      tour->refused = 1;
      return;
    }
  }
  if (baseTouched) {
    tour->deletionAccumulator = baseParts;
    MFS_TourVisitChild(BaseOf(node), tour, entry, entry);
  }
  if (scriptTouched) {
    tour->deletionAccumulator = scriptParts;
    // The script is looked up again after the base's visit, but its index still uses the base
    // length from before that visit, so edits in the base do not shift it.
    MFS_TourVisitChild(ScriptOf(node), tour, baseEnd + 1, entry);
  }
  // Later nodes must collect into the outer list again and not into one of the two runs made here.
  tour->deletionAccumulator = accumulator;
}
}  // namespace

// The script plays no part: neighbours line up with the base, however high or low the script
// stands.
int32_t SuperSubNode_GetAlignment(MemRef node, int32_t leftEdge, int32_t* shift, int32_t* height) {
  const MemRef base = BaseOf(node);
  if (!base) return MFSGenericNode_GetBaselineAlignment(node, leftEdge, shift, height);
  // The offset is added before the base is asked, so the base can add its own shift on top. Layout
  // stores 0 here, which leaves the shift unchanged.
  if (!leftEdge && shift) *shift += MFS_Node(base)->offsetY;
  return MFS_KindRow(base).getAlignment(base, leftEdge, shift, height);
}

int32_t SuperSubNode_RecalculateMetricsMethod(MemRef node, MFSDrawContext*) {
  const MemRef base = BaseOf(node), script = ScriptOf(node);
  Porvane_Assert(base != kNullMemRef, 1, "SuperSubNode_RecalculateMetricsMethod found an exponent node with no children.");
  Porvane_Assert(!base || script != kNullMemRef, 1,
                 "SuperSubNode_RecalculateMetricsMethod found an exponent node with only one child.");
  Porvane_Assert(!script || MFS_Node(script)->nextSibling == kNullMemRef, 1,
                 "SuperSubNode_RecalculateMetricsMethod found an exponent node with more than 2 children.");
  const int32_t kind = MFS_Node(node)->kind;
  Porvane_Assert(kind == kMFSKind_Superscript || kind == kMFSKind_Subscript, 1,
                 "SuperSubNode_RecalculateMetricsMethod called with a node which is neither a superscript nor a "
                 "subscript.");
  // A missing child counts as having no size, so layout still gives a usable result after the
  // warnings above.
  const MFSMetrics b = base ? MFS_Node(base)->metrics : MFSMetrics{};
  const MFSMetrics s = script ? MFS_Node(script)->metrics : MFSMetrics{};
  int32_t raise;
  if (kind == kMFSKind_Superscript) {
    // raise is the height of the script's baseline above the base's. For a base ascent of 14 and a
    // script with ascent 7 and descent 2 it starts at 6; the script's top would be at 13, below
    // the base's top, so it becomes 7.
    raise = (b.ascent * 3) / 7;
    if (raise + s.ascent < b.ascent) raise = b.ascent - s.ascent;
    // Keeps the script's bottom from going below the baseline: a descent of 9 against a raise of 6
    // lifts it to 9.
    if (raise - s.descent < 0) raise = s.descent;
  } else {
    // The script's top starts at half the base's ascent, and the script is then lowered if its
    // bottom is above the base's. With base 14 and 4 and script 7 and 2, raise goes from 0 to -2,
    // which puts both bottoms 4 below the baseline.
    raise = b.ascent / 2 - s.ascent;
    if (raise - s.descent > -b.descent) raise = s.descent - b.descent;
  }
  MFSMetrics m = {};
  m.width = b.width + s.width;
  // The right edge of the node is the script's, so its overhang is the one that counts.
  m.overhang = s.overhang;
  m.alignHeight = m.ascent = std::max(raise + s.ascent, b.ascent);
  m.descent = std::max(b.descent, s.descent - raise);
  // The 2 are the caret steps after the base and after the script: 3 and 2 tokens make 7.
  // SuperSubNode_CountTokens has to give the same sum.
  m.tokenCount = b.tokenCount + s.tokenCount + 2;
  if (base) {
    MFSNode* bn = MFS_Node(base);
    bn->offsetX = 0;
    bn->offsetY = 0;
  }
  if (script) {
    MFSNode* sn = MFS_Node(script);
    sn->offsetX = C(b.width);
    // Offsets grow downwards, so a positive raise becomes a negative offset.
    sn->offsetY = C(-raise);
  }
  return MFS_StoreMetricsIfChanged(node, &m);
}

void SuperSubNode_RenderSubtree(MemRef node, MFSRenderContext* context) {
  MFSDrawContext* c = &context->base;
  const int16_t penX = c->penX, penY = c->penY;
  const MemRef base = BaseOf(node), script = ScriptOf(node);
  if (base) {
    c->penX = static_cast<int16_t>(penX + MFS_Node(base)->offsetX);
    c->penY = static_cast<int16_t>(penY + MFS_Node(base)->offsetY);
    MFS_KindRow(base).renderSubtree(base, context);
    // The pen goes back here as well, because the next line may return without drawing a script.
    c->penX = penX;
    c->penY = penY;
  }
  if (!script) return;
  // Undone below by counting down rather than from a saved style, so this relies on the script's
  // drawing to leave the level as it found it.
  ++c->style.attr[kMFSStyle_ScriptLevel];
  c->penX = static_cast<int16_t>(penX + MFS_Node(script)->offsetX);
  c->penY = static_cast<int16_t>(penY + MFS_Node(script)->offsetY);
  MFS_OS_RealizeFontStyle(c);
  MFS_KindRow(script).renderSubtree(script, context);
  c->penX = penX;
  c->penY = penY;
  --c->style.attr[kMFSStyle_ScriptLevel];
  MFS_OS_RealizeFontStyle(c);
}

void SuperSubNode_TokenTour(MemRef node, MFSTour* tour) {
  Porvane_Assert(ScriptOf(node) != kNullMemRef, 2, "SuperSubNode_TokenTour() discovers a script node without both children.");
  // The count at the node's left edge. It is moved onto the node's own steps for their actions and
  // must be back at this value on return.
  const int32_t entry = tour->tokensSoFar;
  if (tour->tourAction == kMFSTour_ReplaceSubexpression) {
    ReplaceTour(node, tour, entry);
    return;
  }
  // A node that may not be broken inside ends the tour before anything is split.
  if (tour->tourAction == kMFSTour_LineBreak && !tour->allowNestedLineBreak) MFS_EndTour(tour);
  // Read afresh at each part: a caret on one of the node's own boundaries moves on to the
  // next position, and the part after it must then be visited for it.
  const auto right = [tour] { return tour->LeftCaret == tour->RightCaret ? tour->LeftCaret + 1 : tour->RightCaret; };
  const bool breaking = tour->tourAction == kMFSTour_LineBreak;
  int32_t index = entry;
  const int32_t baseTokens = MFS_Node(BaseOf(node))->metrics.tokenCount;
  // A part is visited when its token span overlaps the range from LeftCaret up to right(), with
  // the right end left out.
  if (tour->LeftCaret < index + baseTokens && index < right()) {
    MFS_TourVisitChild(BaseOf(node), tour, index, entry);
    // Reached when the base was split without ending the tour. The call does not return, so one
    // break splits one part. The base is read again because the visit may have replaced it.
    if (breaking) FieldChildLineBreak(BaseOf(node), tour, kMFS_Right);
  }
  index += baseTokens;
  if (tour->LeftCaret < index + 1 && index < right()) {
    // The action compares this count with the caret, so it must stand on the step itself and not
    // on the node's start.
    tour->tokensSoFar = index;
    SuperSubNode_DoNonTerminalTokenAction(node, 0, tour, entry);
    tour->tokensSoFar = entry;
  }
  index += 1;
  const int32_t scriptTokens = MFS_Node(ScriptOf(node))->metrics.tokenCount;
  // In a node from entry 10 with 3 base and 2 script tokens, a caret at 13 that the step has moved
  // to 14 makes right() 15, so the script at 14 is still visited. A value read at the start would
  // have been 14 and missed it.
  if (tour->LeftCaret < index + scriptTokens && index < right()) {
    VisitScript(ScriptOf(node), tour, index, entry);
    if (breaking) FieldChildLineBreak(ScriptOf(node), tour, kMFS_Left);
  }
  index += scriptTokens;
  if (tour->LeftCaret < index + 1 && index < right()) {
    tour->tokensSoFar = index;
    SuperSubNode_DoNonTerminalTokenAction(node, 1, tour, entry);
  }
  tour->tokensSoFar = entry;
}

void SuperSubNode_DoNonTerminalTokenAction(MemRef node, int32_t which, MFSTour* tour, int32_t entry) {
  const MFSDrawContext* c = &tour->context;
  switch (tour->tourAction) {
    // These work on the content of base and script; the node's own steps have nothing to draw or
    // restyle.
    case kMFSTour_RenderSelection:
    case kMFSTour_ApplyStyle:
    case kMFSTour_SetAlignment:
      return;
    case kMFSTour_DoubleClickSelection:
      // A double click on one of the node's own steps selects the whole node: entry 10 with 7
      // tokens gives 10 to 17.
      tour->wordLeft = entry;
      tour->wordRight = entry + MFS_Node(node)->metrics.tokenCount;
      return;
    case kMFSTour_LocateCaret: {
      MemRef base, script;
      RequireChildren(node, &base, &script, kNoBaseForCaret, kNoScriptForCaret);
      // The caret stands at the right end of the part just passed and is as tall as that part, so
      // after a script it is small and raised or lowered with it.
      const MFSNode* part = MFS_Node(which == 0 ? base : script);
      const int32_t y = c->penY + part->offsetY;
      MFS_Tour_PlaceCaret(tour, c->penX + part->offsetX + part->metrics.width, y - part->metrics.ascent,
                          y + part->metrics.descent);
    }
    case kMFSTour_IdentifyTerminalTokenBoundary:
      // A caret that sits on this step moves one position on, from 13 to 14, and a range collapses
      // to that point. Carets elsewhere are left alone.
      if (tour->tokensSoFar == tour->LeftCaret) tour->LeftCaret = tour->RightCaret = tour->RightCaret + 1;
      return;
    case kMFSTour_InsertSubexpression: {
      const MemRef after = which == 0 ? BaseOf(node) : ScriptOf(node);
      // The new node goes right after the part just passed. Its neighbour is reported as the found
      // node, or null when the insertion is refused.
      tour->foundNode = after;
      tour->atLeftEdge = 0;
      if (!MFS_insertNodeBesideNode(tour->nodeToInsert, after, 0)) tour->foundNode = kNullMemRef;
      MFS_EndTour(tour);
    }
    case kMFSTour_LineBreak: {
      MemRef part = which == 0 ? BaseOf(node) : ScriptOf(node);
      // The break falls behind the part just passed, so that part is the one to be stacked. The
      // tour ends whether or not a stack was made.
      if (MFS_LineBreakTour_HandleAtomicTerminalSplit(part, tour, 1))
        StackNode_ReplaceNodeWithNewFieldedLineBreak(&part, tour, which == 0 ? kMFS_Right : kMFS_Left);
      MFS_EndTour(tour);
    }
    case kMFSTour_HarvestTokenCommonStyle: {
      const MemRef base = BaseOf(node);
      Porvane_Assert(base != kNullMemRef, 2, "SuperSubNode:DoNonTerminalAction() can't harvest with null base!");
      const MemRef script = ScriptOf(node);
      Porvane_Assert(script != kNullMemRef, 2,
                     "SuperSubNode:DoNonTerminalAction() doesn't know how to harvest when missing exponent");
      // A harvest that starts on this step takes the style of the base, which lies before it; one
      // already under way is moving into the script and takes the script's.
      if (which == 0) {
        if (!tour->harvestBegun)
          MFS_Tour_AccumulateEdgeStyle(base, 1, tour);
        else
          MFS_Tour_AccumulateEdgeStyle(script, 0, tour);
      } else if (!tour->harvestBegun) {
        MFS_Tour_AccumulateEdgeStyle(script, 1, tour);
      } else {
        // The script's visit has put the running style back by now, so this adds the style at the
        // node's own level.
        MFS_HarvestRunningStyle(tour);
      }
      return;
    }
    default:
      Porvane_Assert(0, 2, "SuperSubNode::DoNonTerminalTokenAction(): Unknown tour action");
  }
}

int32_t SuperSubNode_FindCaret(MemRef* node, MFSDrawContext* context, INT_Point point, int32_t* after) {
  MemRef base, script;
  RequireChildren(*node, &base, &script, kNoBaseForCaret, kNoScriptForCaret);
  const MFSMetrics n = MFS_Node(*node)->metrics, b = MFS_Node(base)->metrics, s = MFS_Node(script)->metrics;
  if (after) *after = 1;
  MemRef taker = kNullMemRef;
  if (point.x < b.width) {
    if (point.y > b.ascent) taker = base;
    else return point.x > b.width / 2 ? b.tokenCount + 1 : 0;
  } else if (point.x > n.width) {
    // Right of the node the caret goes behind its last step.
    return n.tokenCount;
  } else if (point.y < -n.ascent + s.ascent + s.descent) {
    taker = script;
  } else {
    // The middle of the script decides. With a base 10 wide and a script 6 wide, x up to 13 gives
    // the place after the base and anything beyond it the end of the node.
    return point.x <= b.width + s.width / 2 ? b.tokenCount : n.tokenCount;
  }
  const MFSNode* c = MFS_Node(taker);
  // The child works from its own origin, so its offsets are taken off the point.
  const INT_Point inner = {C(point.x - c->offsetX), C(point.y - c->offsetY)};
  const MFS_Style saved = context->style;
  // The child must measure with the smaller script font. Just the record changes here; the saved
  // style is put back after the call.
  if (taker == script) ++context->style.attr[kMFSStyle_ScriptLevel];
  // The child may pass the search further down, so the caret it returns belongs to the node left
  // in this handle, which is handed on to the caller.
  MemRef deeper = taker;
  const int32_t caret = MFS_KindRow(taker).findCaret(&deeper, context, inner, after);
  context->style = saved;
  *node = deeper;
  return caret;
}

int32_t SuperSubNode_CountTokensLeftOfChild(MemRef parent, MemRef child) {
  const MemRef base = BaseOf(parent);
  int32_t tokens = 0;
  if (child != base) {
    Porvane_Assert(child == ScriptOf(parent), 2,
                   "SuperSubNode_CountTokensLeftOfChild() passed child neither base nor exponent");
    // The added 1 is the step after the base, so a base of 3 tokens puts 4 before the script, as
    // in the tour. Tokens left of the node itself are added on return.
    tokens = MFS_Node(base)->metrics.tokenCount + 1;
  }
  return tokens + MFS_TokensLeftOfNode(parent);
}

void SuperSubNode_CountTokens(MemRef node) {
  // Starts from the node's two caret steps, to agree with the count that layout stores.
  int32_t tokens = 2;
  for (MemRef c = MFS_Node(node)->firstChild; c; c = MFS_Node(c)->nextSibling) tokens += MFS_Node(c)->metrics.tokenCount;
  MFS_Node(node)->metrics.tokenCount = tokens;
}

void SuperSubNode_GetChildStyle(MemRef node, MemRef child, const MFS_Style*, MFS_Style* out) {
  *out = MFS_Style{};
  // The base gets an empty style, which inherits all; the script gets one level more, matching
  // what drawing and the tours add.
  if (child != MFS_Node(node)->firstChild) out->attr[kMFSStyle_ScriptLevel] = 1;
}

MemRef SuperSubNode_ReintegrateSubtreeMethod(MemRef node, const MFS_Style* style) {
  Porvane_Assert(BaseOf(node) != kNullMemRef, 2,
                 "SuperSubNode_ReintegrateSubtreeMethod() not expecting to find no children!");
  const MemRef hoisted = MFSGenericNode_HoistCommonStyle(node, style);
  // When hoisting put another node in this one's place, that node is the result and the script is
  // not looked at in this call.
  if (hoisted != node) return hoisted;
  const MemRef script = ScriptOf(node);
  Porvane_Assert(script != kNullMemRef, 2,
                 "SuperSubNode_ReintegrateSubtreeMethod() not expecting to find only one child.");
  if (MFS_Node(script)->kind != kMFSKind_Null) return node;
  // An empty exponent or index disappears.
  MFS_DisposeSubexpression(script);
  // The script has to be gone first, or replacing the node by its children would leave it standing
  // beside the base.
  const MemRef base = BaseOf(node);
  MFS_ReplaceNodeWithChildren(node);
  MFS_MarkNeedsReintegration(base);
  return base;
}

MemRef SuperSubNode_NewTemplate(int32_t kind, MemRef* first, MemRef* second, MemRef* target) {
  const MemRef node = MFS_NewNode(kind, kNullMemRef, 0);
  const MemRef base = node ? MFS_NewPlaceholderTextNode(node) : kNullMemRef;
  const MemRef script = base ? MFS_NewPlaceholderTextNode(node) : kNullMemRef;
  // Each step runs only if the one before it succeeded, so a null script stands for any failure.
  // The output handles are then left untouched.
  if (!script) {
    MFS_DisposeSubexpression(node);
    return kNullMemRef;
  }
  if (first) *first = base;
  if (second) *second = script;
  // The target is the base, the same node as first.
  if (target) *target = base;
  return node;
}

MemRef SuperSubNode_NewSuperscriptTemplate(MemRef* first, MemRef* second, MemRef* target) {
  return SuperSubNode_NewTemplate(kMFSKind_Superscript, first, second, target);
}

MemRef SuperSubNode_NewSubscriptTemplate(MemRef* first, MemRef* second, MemRef* target) {
  return SuperSubNode_NewTemplate(kMFSKind_Subscript, first, second, target);
}

int32_t SuperSubNode_ExportSuperscriptPlainText(MemRef node, char** cursor, const MFS_StreamOutOptions* options) {
  const MemRef script = ScriptOf(node);
  // Without a script there is nothing to group, so the base goes out with no brackets.
  if (!script) return Export(BaseOf(node), cursor, options);
  // The outer brackets keep base and exponent together in surrounding text: x and 2 give (x^2),
  // which counts 5 bytes.
  int32_t bytes = PutChar(cursor, '(');
  bytes += Export(BaseOf(node), cursor, options);
  bytes += PutChar(cursor, '^');
  bytes += Export(script, cursor, options);
  return bytes + PutChar(cursor, ')');
}

int32_t SuperSubNode_ExportSubscriptPlainText(MemRef node, char** cursor, const MFS_StreamOutOptions* options) {
  int32_t bytes = Export(BaseOf(node), cursor, options);
  const MemRef script = ScriptOf(node);
  if (!script) return bytes;
  // The square brackets already mark where the index ends, so no outer pair is written: x and i
  // give x[i], 4 bytes.
  bytes += PutChar(cursor, '[');
  bytes += Export(script, cursor, options);
  return bytes + PutChar(cursor, ']');
}

int32_t SubscriptNode_RequiresMathParenthesization(MemRef node) {
  const MemRef base = BaseOf(node);
  Porvane_Assert(base != kNullMemRef, 2, "SubscriptNode_RequiresMathParenthesization() finds a missing base! Graph is corrupt.");
  // The index is closed off by its own brackets in plain text, so the base alone decides.
  return MFS_RequiresMathParenthesization(base);
}

void SuperSubNode_DebugName(MemRef node, char* buffer, int32_t capacity) {
  std::snprintf(buffer, static_cast<size_t>(capacity), "%s", MFS_Node(node)->kind == kMFSKind_Superscript ? "^" : "v");
}
