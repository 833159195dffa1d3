// Style nodes. A change of style changes the fonts of the whole content, so it dirties the
// subtree, not just the node. The running style of a walk is changed only while the walk
// is inside the node and restored on the way out.
#include "mfs/mfs_style_node.h"

#include <cstdio>

#include "mfs/mfs_duplicate.h"
#include "mfs/mfs_generic_node.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_stream.h"
#include "mfs/mfs_tour.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os_services.h"

namespace {
// Writes through this pointer change the node's own style; marking the node dirty is left to the
// caller.
MFS_Style* StyleOf(MemRef node) { return MFS_KindData<MFS_Style>(node); }

bool IsStyleNode(MemRef node) { return MFS_Node(node)->kind == kMFSKind_Style; }

// The node's only child takes its place (the node being a free root during reintegration);
// the child is marked for reintegration and returned.
MemRef ReplaceByChild(MemRef node, MemRef child) {
  MFS_ReplaceNodeWithChildren(node);
  MFS_MarkNeedsReintegration(child);
  return child;
}
}  // namespace

void StyleNode_SetStyle(MemRef node, const MFS_Style* style) {
  Porvane_Assert(IsStyleNode(node), 2, "StyleNode_SetStyle() called on non-style node.");
  // The node's present style acts as the enclosing one, so levels pile up: level 1 set on a node
  // that has level 1 gives 2. A new node starts with zeros and takes the given style as it is.
  MFS_Style_Cascade(StyleOf(node), style, StyleOf(node));
  MFS_MarkSubtreeMetricsDirty(node);
}

void StyleNode_SetSingleStyle(MemRef node, int32_t attribute, int16_t value) {
  Porvane_Assert(IsStyleNode(node), 2, "StyleNode_SetSingleStyle() called on non-style node.");
  Porvane_Assert(attribute >= 0 && attribute < kMFSStyleAttributeCount, 2,
                 "StyleNode_SetSingleStyle() called with an unknown attribute.");
  MFS_Style* s = StyleOf(node);
  // A value of 0 is accepted and puts the attribute back to inherited, which StyleNode_SetStyle
  // cannot do because it skips zeros.
  if (s->attr[attribute] == value) return;
  s->attr[attribute] = value;
  MFS_MarkSubtreeMetricsDirty(node);
}

const MFS_Style* StyleNode_GetStyle(MemRef node) {
  Porvane_Assert(IsStyleNode(node), 2, "StyleNode_GetStyle() called on non-style node.");
  return StyleOf(node);
}

int StyleNode_WrapSplitHalves(MemRef node, int wrapLeft, int wrapRight, MemRef* leftHalf, MemRef* rightHalf) {
  const struct {
    int wrap;
    MemRef* half;
  } halves[] = {{wrapLeft, leftHalf}, {wrapRight, rightHalf}};
  for (const auto& h : halves) {
    // A half that does not exist is passed over, so callers may ask for both without checking.
    if (!h.wrap || !*h.half) continue;
    const MemRef copy = MFS_DuplicateSingleNode(node);
    // When the second copy is refused, the left half is already wrapped and stays so; the right
    // half is as it was.
    if (!copy) return 0;
    MFS_AddNewChild(copy, *h.half);
    // This must come before the next statement, while *h.half still names the inner half and not
    // the copy.
    MFS_MarkNodeMetricsDirty_UTIL(*h.half);
    *h.half = copy;
  }
  return 1;
}

// The identifier matters in reintegration: another null child replaces its style node at once, but
// this one does so only when the style turns out to be redundant.
MemRef MFS_NewSplitNullNode() { return MFS_NewNode(kMFSKind_Null, kNullMemRef, kMFSEmptySplitHalfIdentifier); }

void StyleNode_RenderSubtree(MemRef node, MFSRenderContext* context) {
  const MFS_Style saved = context->base.style;
  MFS_Style_Cascade(&context->base.style, StyleOf(node), &saved);
  MFS_OS_RealizeFontStyle(&context->base);
  MFSGenericNode_RenderChildren(node, context);
  context->base.style = saved;
  // Putting back the record alone would leave the platform font on this node's style for whatever
  // is drawn next.
  MFS_OS_RealizeFontStyle(&context->base);
}

int32_t StyleNode_PostAllocInit(MemRef node) {
  // StyleNode_SetStyle cascades over what is already there, so a new node must start with nothing
  // but inherited attributes.
  MFS_Style_SetAllAttributes(StyleOf(node), 0);
  return 1;
}

void StyleNode_TokenTour(MemRef node, MFSTour* tour) {
  const MemRef child = MFS_Node(node)->firstChild;
  if (!child) return;
  // Above 0 the running style has to be kept up; at 2 the platform font must follow it too.
  const int32_t needs = MFS_TourStyleNeeds(tour);
  const MFS_Style saved = tour->context.style;
  if (needs > 0) {
    MFS_Style_Cascade(&tour->context.style, StyleOf(node), &saved);
    if (needs == 2) MFS_OS_RealizeFontStyle(&tour->context);
  }
  // Both ends are taken before the child is visited, since the visit may split or change the
  // content they describe.
  const int32_t first = tour->tokensSoFar;
  const int32_t last = first + MFS_Node(node)->metrics.tokenCount;
  if (tour->tourAction == kMFSTour_ReplaceSubexpression) {
    // What the replacement removes keeps this style.
    const MemRef accumulator = tour->deletionAccumulator;
    const MemRef inner = accumulator ? MFS_NewStyledEmptyRun(accumulator, StyleOf(node), nullptr) : kNullMemRef;
    // The refusal comes before the child is visited, so nothing below this node has been removed
    // yet.
    if (accumulator && !inner) {
      tour->context.style = saved;
      tour->refused = 1;
      return;
    }
    if (inner) tour->deletionAccumulator = inner;
    tour->actionProc(child, tour);
    // The outer collection comes back here, or later removals outside this node would take on its
    // style.
    tour->deletionAccumulator = accumulator;
  } else {
    tour->actionProc(child, tour);
  }
  if (tour->tourAction == kMFSTour_LineBreak) {
    // Reached when the child left its halves in the tour instead of ending it. A half that holds
    // nothing of this node is not wrapped: for a node from 5 to 8, a caret at 5 leaves the left
    // half bare, at 8 the right one, and at 6 both are wrapped.
    const int wrapLeft = tour->LeftCaret != first, wrapRight = tour->LeftCaret != last;
    if (!StyleNode_WrapSplitHalves(node, wrapLeft, wrapRight, &tour->leftLineHalf, &tour->rightLineHalf))
      MFS_EndTour(tour);
  }
  if (needs > 0) {
    tour->context.style = saved;
    if (needs == 2) MFS_OS_RealizeFontStyle(&tour->context);
  }
}

// Gives just what this node adds; the running style is not consulted, so the two still have to be
// cascaded.
void StyleNode_GetChildStyle(MemRef node, MemRef, const MFS_Style*, MFS_Style* out) { *out = *StyleOf(node); }

MemRef StyleNode_ReintegrateSubtreeMethod(MemRef node, const MFS_Style* enclosing) {
  const MemRef child = MFS_Node(node)->firstChild;
  // Only a node with one child can give way to it.
  if (!child || MFS_Node(child)->nextSibling) return node;
  const MFSNode* c = MFS_Node(child);
  if (c->kind == kMFSKind_Style) {
    // The inner style wins where both set an attribute, and the levels add. This must happen
    // before the outer node goes, as its style would be lost with it. The merged child is compared
    // with the enclosing style when it is reintegrated itself.
    MFS_Style_Cascade(StyleOf(child), StyleOf(child), StyleOf(node));
    return ReplaceByChild(node, child);
  }
  if (c->kind == kMFSKind_Null && c->identifier != kMFSEmptySplitHalfIdentifier) return ReplaceByChild(node, child);
  const MFS_Style none = {};
  // The call strips the node's style in place even when the node stays, so what remains is its
  // difference from the enclosing style. With no enclosing style, a node gives way here only if
  // its style is empty.
  if (MFS_Style_RemoveRedundant(StyleOf(node), enclosing ? enclosing : &none)) return ReplaceByChild(node, child);
  return node;
}

namespace {

// Whether a stored colour part is one the platform can draw in; 0 (inherited) always is.
// Markup comes from documents, and a colour that cannot be drawn is dropped when it is read
// rather than met at every layout.
bool StoredValueIsUsable(int32_t index, int32_t value) {
  if (index < kMFSStyle_Red || index > kMFSStyle_Blue) return true;
  return value >= 0 && value <= 256;
}

}  // namespace

int32_t StyleNode_StreamIn(int32_t kind, MemRef* node, MemRef parent, MFS_StreamCursor* c) {
  MFS_Style style = {};
  int32_t warning = kMFSStream_OK;
  for (int32_t ch = MFS_PEEK_STREAM_CHAR(c); ch != '<' && ch != '>' && ch != 0; ch = MFS_PEEK_STREAM_CHAR(c)) {
    const int32_t index = MFS_Style_TokenIndex(ch);
    // The letter and its number are consumed before either is judged, so an unknown pair is
    // skipped whole and reading goes on with the next one.
    MFS_CONSUME_STREAM_CHAR(c);
    // Keeping the low 16 bits turns the eight digits written for a negative value back into it:
    // FFFFFFFE becomes FFFE, which is -2.
    auto value = static_cast<int16_t>(MFS_StreamReadHex(c) & 0xFFFF);
    if (index >= kMFSStyleAttributeCount || !StoredValueIsUsable(index, value)) {
      warning = kMFSStream_Warning;
      continue;
    }
    if (index == kMFSStyle_Font && c->inOptions->typefaceMapper)
      value = c->inOptions->typefaceMapper(value, c->inOptions);
    style.attr[index] = value;
  }
  // The colour is one attribute of three parts: all of them, or none.
  int16_t* rgb = &style.attr[kMFSStyle_Red];
  // Black is stored as 1, so a 0 here means a part that was not given. R100 and G1 without L would
  // mix with an inherited blue, and all three are dropped.
  if ((rgb[0] || rgb[1] || rgb[2]) && !(rgb[0] && rgb[1] && rgb[2])) {
    rgb[0] = rgb[1] = rgb[2] = 0;
    warning = kMFSStream_Warning;
  }
  const int32_t result = MFSGenericNode_StreamIn(kind, node, parent, c);
  // Results above the warning are failures, and *node is not used after them.
  if (result > kMFSStream_Warning) return result;
  StyleNode_SetStyle(*node, &style);
  return result > warning ? result : warning;
}

int32_t StyleNode_StreamDataOut(MemRef node, MFS_StreamCursor* c) {
  const MFS_StreamOutOptions* options = c->outOptions;
  Porvane_Assert(!(options->flags & kMFS_SuppressStyleOutput), 2,
                 "StyleNode_StreamDataOut:Caller shouldn't be streaming a styled output node when SuppressStyleOutput "
                 "is true!");
  const MFS_Style* s = StyleOf(node);
  int32_t count = 0;
  for (int32_t i = 0; i < kMFSStyleAttributeCount; ++i) {
    int16_t value = s->attr[i];
    // Zeros are left out because the reader starts from an empty style. Size 9 and weight 2 are
    // written as #9 and then W2.
    if (value == 0) continue;
    if (i == kMFSStyle_Font && options->typefaceMapper) value = options->typefaceMapper(value, options);
    count += MFS_StreamWriteChar(c, gStyleTokens[i]);
    // Sign-extended: a negative value writes eight digits.
    count += MFS_StreamWriteHex(c, static_cast<uint32_t>(static_cast<int32_t>(value)));
  }
  return count;
}

int32_t StyleNode_DataDuplicator(MemRef copy, MemRef source) {
  *StyleOf(copy) = *StyleOf(source);
  return 1;
}

int32_t StyleNode_SoftbreakSplit(MemRef node, MFS_SoftBreakRequest* request) {
  const MemRef child = MFS_Node(node)->firstChild;
  if (!child) return 0;
  const MFS_Style saved = request->context.style;
  MFS_Style_Cascade(&request->context.style, StyleOf(node), &saved);
  // The style has changed but no font is realized here, so the flag tells the child that it must
  // do so before measuring.
  request->fontStillRealized = 0;
  const int32_t split = MFS_KindRow(child).softbreakSplit(child, request);
  // When the node changed nothing in the running style, the font the child realized still fits and
  // its flag is kept.
  if (!MFS_Style_Equal(&request->context.style, &saved)) {
    request->context.style = saved;
    request->fontStillRealized = 0;
  }
  // Both halves are wrapped wherever the break fell, unlike in the tour. A refused copy leaves by
  // exception, because the content is already split and returning 0 would report that no split
  // took place.
  if (split &&
      !StyleNode_WrapSplitHalves(node, 1, 1, &request->ioAccumulatedLeftBreak, &request->ioAccumulatedRightBreak))
    throw MFSSoftBreakEscape{};
  return split;
}

void StyleNode_DebugName(MemRef, char* buffer, int32_t capacity) {
  std::snprintf(buffer, static_cast<size_t>(capacity), "<S>");
}
