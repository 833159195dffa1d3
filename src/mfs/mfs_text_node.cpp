// Text runs and null nodes. The text block keeps spare units after each change, so typing
// appends without reallocating each time. Every change of the characters marks the node
// metrics-dirty and tells the platform's text cache; setting the same text changes nothing.
// Markup carries text quoted (no escapes, so it cannot hold its quote) or counted (a
// hexadecimal count of units, "x", then exactly that many units of anything).
#include "mfs/mfs_text_node.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_overbar.h"
#include "mfs/mfs_stream.h"
#include "mfs/mfs_tour.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/memory/gmem.h"
#include "porvane/os_services.h"
#include "porvane/text/utf16char.h"

namespace {
// One of the 17 units holds the terminator, which leaves 16 spare. MetaTextNode_AppendText counts
// the terminator separately, so its constant of 16 gives the same slack.
constexpr int32_t kSpareUnitsAfterSet = 17;
constexpr int32_t kSpareUnitsAfterGrow = 16;
// Texts shorter than this many bytes are converted on reading without allocating.
constexpr int32_t kShortTextBytes = 256;
// Must hold two units for each byte of a short text and a terminator: 255 bytes need at most 511
// units.
constexpr int32_t kShortTextUnits = 769;
constexpr char16_t kEnDash = 0x2013;

MFSTextData* TextData(MemRef node) { return MFS_KindData<MFSTextData>(node); }

// The pointer leads into the node's own block, so it is good only while that block stays in place.
// Callers fetch it again after making nodes.
const char16_t* Units(const MFSTextData* d) { return d->text ? GMem_Ptr<char16_t>(d->text) : nullptr; }

void AssertTextNode(MemRef node) {
  Porvane_Assert(MFS_Node(node)->kind == kMFSKind_Text, 2, "MetaTextNode_SetText() called on non-text node.");
}

void TextChanged(MemRef node) {
  MFS_MarkNodeMetricsDirty_UTIL(node);
  MFSTextData* d = TextData(node);
  if (d->cache) MFS_OS_TextNodeEvent(&d->cache, kMFSTextEvent_Changed);
}

// Whether the bytes of source may lie in the node's text block.
bool InBlock(const MFSTextData* d, const void* source) {
  // The whole capacity counts, not just the current length, because an in-place write may also
  // reach the spare units.
  const auto* first = reinterpret_cast<const unsigned char*>(Units(d));
  const auto* p = static_cast<const unsigned char*>(source);
  return first && p >= first && p < first + static_cast<size_t>(d->capacity) * sizeof(char16_t);
}

// Sets the text from count units produced by unit(i), read from source. A text that fits
// the block is written in place, so a live value shown again and again allocates nothing.
template <typename UnitAt>
int SetText(MemRef node, int32_t count, const void* source, UnitAt unit) {
  AssertTextNode(node);
  if (count < 0) count = 0;
  MFSTextData* d = TextData(node);
  // Equal text returns before TextChanged, so the metrics stay clean and the platform's cache is
  // kept. A node without a block does not take this way, even for a count of 0: it gets a block,
  // which makes it empty rather than without text.
  if (d->text && d->length == count) {
    const char16_t* old = Units(d);
    int32_t i = 0;
    while (i < count && old[i] == unit(i)) ++i;
    if (i == count) return 1;
  }
  // The capacity must exceed count by at least the terminator's unit. A source inside the block is
  // excluded because writing the first units could overwrite source units not yet read, above all
  // when bytes are being widened to twice their size.
  if (d->text && d->capacity > count && !InBlock(d, source)) {
    char16_t* units = GMem_Ptr<char16_t>(d->text);
    for (int32_t i = 0; i < count; ++i) units[i] = unit(i);
    units[count] = 0;
    d->length = count;
    TextChanged(node);
    return 1;
  }
  const int32_t capacity = count + kSpareUnitsAfterSet;
  const MemRef block = GMem_NewHandle(static_cast<uint32_t>(capacity) * 2, 0, "MFS_TextNode text", 0);
  // Nothing in the node has changed yet, so a failed allocation leaves the old text whole.
  if (!block) return 0;
  char16_t* units = GMem_Ptr<char16_t>(block);
  for (int32_t i = 0; i < count; ++i) units[i] = unit(i);
  units[count] = 0;
  d = TextData(node);
  const MemRef old = d->text;
  d->text = block;
  d->length = count;
  d->capacity = capacity;
  // The old block goes last because source may point into it, and the copying above still needed
  // it.
  if (old) GMem_DisposeHandle(old);
  TextChanged(node);
  return 1;
}

int SetTextFromBytes(MemRef node, const char* text, int32_t count) {
  // Going through unsigned char keeps high bytes from being sign-extended: byte 0xE9 becomes unit
  // 0x00E9, not 0xFFE9.
  return SetText(node, count, text,
                 [text](int32_t i) { return static_cast<char16_t>(static_cast<unsigned char>(text[i])); });
}

// The text of a node being made; a node that cannot get it is disposed.
MemRef FinishNewText(MemRef node, int ok) {
  if (ok) return node;
  MFS_DisposeSubexpression(node);
  return kNullMemRef;
}

// The width of count units from first; the cache only for the whole text.
int32_t MeasureUnits(MFSTextData* d, MFSDrawContext* context, int32_t first, int32_t count) {
  if (count <= 0 || !d->text) return 0;
  // MetaTextNode_MeasureRun asserts just that a cached run starts at 0, so the test of count here
  // is what keeps a prefix from being measured with the cache of the full text.
  uint32_t* cache = first == 0 && count == d->length ? &d->cache : nullptr;
  return MetaTextNode_MeasureRun(cache, context, d->text, first, count);
}

bool IsSpace(char16_t c) { return c == u' '; }

bool NeedsEscape(char16_t c) { return c == u'\'' || c == u'"' || c == u'\\'; }

// The word around the local range [start, end) inside this text.
void SelectWord(MemRef node, MFSTour* tour, int32_t start, int32_t end) {
  MFSTextData* d = TextData(node);
  const char16_t* units = Units(d);
  const int32_t length = d->length;
  int32_t left = start, right = end;
  bool leftOpen = true, rightOpen = true;
  // A caret on a space lies between two words, and spaceFlag picks one. In "one two" with the
  // caret at 3, a set flag starts at 4 and grows right to 7, while a clear flag keeps the right
  // end at 3 and grows left to 0. With tokensSoFar 10 these are 14 to 17 and 10 to 13.
  if (start < length && IsSpace(units[start])) {
    if (tour->spaceFlag) {
      left = start + 1;
      right = end + 1;
      leftOpen = false;
    } else {
      rightOpen = false;
    }
  }
  if (leftOpen) {
    while (left > 0 && !IsSpace(units[left - 1])) --left;
    // Stopping at a space closes the side; only a word that runs up to position 0 is continued
    // across nodes.
    leftOpen = left == 0;
  }
  if (rightOpen) {
    while (right < length && !IsSpace(units[right])) ++right;
    rightOpen = right == length;
  }
  tour->wordLeft = tour->tokensSoFar + left;
  tour->wordRight = tour->tokensSoFar + right;
  if (leftOpen) ExtendDoubleClickSelectionAcrossNodes(node, 1, &tour->wordLeft, tour);
  if (rightOpen) ExtendDoubleClickSelectionAcrossNodes(node, 0, &tour->wordRight, tour);
}

// The boundary at the local caret: before or after the node, or inside it, where the text
// is split into a run of two texts. For insertion the tour's node goes in at the boundary.
void FindBoundary(MemRef node, MFSTour* tour, int32_t at, bool insert) {
  MFSTextData* d = TextData(node);
  tour->foundNode = node;
  const MemRef insertion = tour->nodeToInsert;
  // A node without text has a single boundary, which counts as its left edge. So does position 0
  // of an empty text, since that test comes before the one for the end.
  if (!d->text || at == 0 || at >= d->length) {
    const bool before = !d->text || at == 0;
    tour->atLeftEdge = before ? 1 : 0;
    if (insert && !MFS_insertNodeBesideNode(insertion, node, before)) tour->foundNode = kNullMemRef;
    return;
  }
  const MemRef run = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0);
  // The right part is copied out before the original is cut, so if either allocation fails the
  // node still has its full text and the tour is just marked refused.
  const MemRef rest = run ? MFS_NewTextNodeW(Units(TextData(node)) + at, TextData(node)->length - at, kNullMemRef)
                          : kNullMemRef;
  if (!rest) {
    MFS_DisposeSubexpression(run);
    tour->foundNode = kNullMemRef;
    tour->refused = 1;
    return;
  }
  d = TextData(node);
  // The node keeps its identity and its block and becomes the left part; the units after the cut
  // turn into spare capacity.
  GMem_Ptr<char16_t>(d->text)[at] = 0;
  d->length = at;
  TextChanged(node);
  // The run takes the node's place in the tree first, then the other children follow in reading
  // order. Inserting X at 2 in "abcd" gives a run of "ab", X and "cd".
  MFS_DemoteNodeBeneathNewParent(node, run);
  if (insert) MFS_AddNewChild(run, insertion);
  MFS_AddNewChild(run, rest);
  // The found node is now the left part, so the boundary lies after it.
  tour->atLeftEdge = 0;
  MFS_MarkNeedsReintegration(run);
  if (insert) {
    MFS_MarkNeedsReintegration(insertion);
    MFS_MarkNodeMetricsDirty_UTIL(insertion);
  }
  MFS_MarkNodeMetricsDirty_UTIL(rest);
}

// The line-break halves at the local caret: two texts inside, a copy and a null node at
// either end.
void SplitLine(MemRef node, MFSTour* tour, int32_t at) {
  MFSTextData* d = TextData(node);
  if (!d->text || at <= 0 || at >= d->length) {
    // The last argument tells whether the split is at the end of the text; a node without text
    // counts as split at its start.
    if (!MFS_LineBreakTour_HandleAtomicTerminalSplit(node, tour, d->text && at >= d->length)) MFS_EndTour(tour);
    return;
  }
  Porvane_Assert(!tour->leftLineHalf && !tour->rightLineHalf, 2,
                 "MetaTextNode_Tour:LineBreak_TourAction found halves already accumulated.");
  // Both halves are fresh parentless copies and the node itself keeps its text. Splitting "abcd"
  // at 1 gives "a" and "bcd".
  const MemRef left = MFS_NewTextNodeW(Units(d), at, kNullMemRef);
  const MemRef right = left ? MFS_NewTextNodeW(Units(TextData(node)) + at, TextData(node)->length - at, kNullMemRef)
                            : kNullMemRef;
  if (!right) {
    MFS_DisposeSubexpression(left);
    MFS_EndTour(tour);
  }
  tour->leftLineHalf = left;
  tour->rightLineHalf = right;
}

// A half of a soft-broken text: the units, or an empty split half when there are none.
MemRef SoftBreakHalf(const char16_t* units, int32_t count) {
  if (count > 0) return MFS_NewTextNodeW(units, count, kNullMemRef);
  // The identifier marks a half that is empty on purpose, so a caller can tell it from
  // kNullMemRef, which means that no node could be made.
  return MFS_NewNode(kMFSKind_Null, kNullMemRef, kMFSEmptySplitHalfIdentifier);
}

// Writes units as the stream's units (converted for 8-bit streams); returns the units.
int32_t WritePiece(MFS_StreamCursor* c, const char16_t* units, int32_t count, int32_t* lossy) {
  if (count <= 0) return 0;
  if (c->unitWidth == 2) return MFS_StreamWriteUnits(c, units, count);
  int32_t pieceLossy = 0;
  char* position = reinterpret_cast<char*>(c->position);
  // With no position the conversion just counts. The converter gets a local copy of the position,
  // and the cursor moves by the returned byte count, so the two modes report the same number.
  const int32_t bytes = OS_TextConvert_ConvertTo8BitText(units, count, position ? &position : nullptr, 0,
                                                         c->outOptions->encoding, &pieceLossy);
  if (c->position) c->position += bytes;
  // The flag is only ever set here, so a later piece that converts without loss does not hide an
  // earlier loss.
  if (pieceLossy) *lossy = 1;
  return bytes;
}

// Writes the text, with a backslash before each character that needs one when escaping;
// escaping never allocates, so counting and writing always agree.
int32_t WriteContent(MFS_StreamCursor* c, const char16_t* units, int32_t length, bool escape, int32_t* lossy) {
  if (!escape) return WritePiece(c, units, length, lossy);
  int32_t written = 0, from = 0;
  // Runs between escaped characters go out in one piece each. The text it's is written as it, a
  // backslash with the quote, then s: 5 units for 4. The narrowing to char loses nothing, as the
  // three escaped characters are 7-bit.
  for (int32_t i = 0; i < length; ++i) {
    if (!NeedsEscape(units[i])) continue;
    written += WritePiece(c, units + from, i - from, lossy);
    written += MFS_StreamWriteChar(c, '\\');
    written += MFS_StreamWriteChar(c, static_cast<char>(units[i]));
    from = i + 1;
  }
  return written + WritePiece(c, units + from, length - from, lossy);
}

// Writes the plain UTF-8 form of units, advancing the cursor; the bytes.
int32_t WriteUTF8(char** cursor, const char16_t* units, int32_t count) {
  if (count <= 0) return 0;
  char* position = cursor ? *cursor : nullptr;
  const int32_t bytes =
      OS_TextConvert_ConvertTo8BitText(units, count, position ? &position : nullptr, 0, kTextEncoding_UTF8, nullptr);
  if (cursor && *cursor) *cursor += bytes;
  return bytes;
}
}  // namespace

MemRef MFS_NewTextNodeW(const char16_t* text, int32_t length, MemRef parent) {
  const MemRef node = MFS_NewNode(kMFSKind_Text, parent, 0);
  if (!node) return kNullMemRef;
  return FinishNewText(node, MetaTextNode_SetTextW(node, text, length));
}

MemRef MFS_NewTextNodeA(const char* text, int32_t length, MemRef parent) {
  const MemRef node = MFS_NewNode(kMFSKind_Text, parent, 0);
  if (!node) return kNullMemRef;
  return FinishNewText(node, SetTextFromBytes(node, text, length));
}

MemRef MFS_NewPlaceholderTextNode(MemRef parent) { return MFS_NewTextNodeA("?", 1, parent); }

int MetaTextNode_SetTextW(MemRef node, const char16_t* units, int32_t count) {
  return SetText(node, count, units, [units](int32_t i) { return units[i]; });
}

int MetaTextNode_SetTextA(MemRef node, const char* text, int32_t count) { return SetTextFromBytes(node, text, count); }

int MetaTextNode_SetCStringW(MemRef node, const char16_t* text) {
  return MetaTextNode_SetTextW(node, text, static_cast<int32_t>(std::char_traits<char16_t>::length(text)));
}

int MetaTextNode_SetCStringA(MemRef node, const char* text) {
  return SetTextFromBytes(node, text, static_cast<int32_t>(std::strlen(text)));
}

int MetaTextNode_AppendText(MemRef node, const char16_t* units, int32_t count) {
  AssertTextNode(node);
  // An empty addition succeeds without dirtying the metrics and without giving a block to a node
  // that has none.
  if (count <= 0) return 1;
  MFSTextData* d = TextData(node);
  const int32_t length = d->text ? d->length : 0;
  const int32_t needed = length + count + 1;
  // A text set to 5 units has a capacity of 22. Appending 16 more needs exactly 22 and stays in
  // the block; appending 17 needs 23 and grows it to 39.
  if (!d->text || d->capacity < needed) {
    const int32_t capacity = needed + kSpareUnitsAfterGrow;
    // The handle is resized through a local copy because the call may change it. The node's fields
    // are written after success, through a pointer fetched again.
    MemRef block = d->text;
    if (block) {
      if (!GMem_SetHandleSize(&block, static_cast<uint32_t>(capacity) * 2, 1)) return 0;
    } else {
      block = GMem_NewHandle(static_cast<uint32_t>(capacity) * 2, 0, "MFS_TextNode text", 0);
      if (!block) return 0;
    }
    d = TextData(node);
    d->text = block;
    d->length = length;
    d->capacity = capacity;
  }
  char16_t* text = GMem_Ptr<char16_t>(d->text);
  std::memcpy(text + d->length, units, static_cast<size_t>(count) * 2);
  d->length += count;
  text[d->length] = 0;
  TextChanged(node);
  return 1;
}

// Gives none for an empty text as well as for a missing one. The handle still belongs to the node,
// so the caller must not dispose it.
MemRef MetaTextNode_GetText(MemRef node, int32_t* length) {
  const MFSTextData* d = TextData(node);
  if (length) *length = d->text ? d->length : 0;
  return d->text && d->length > 0 ? d->text : kNullMemRef;
}

int32_t MetaTextNode_MeasureRun(uint32_t* cache, MFSDrawContext* context, MemRef block, int32_t first, int32_t count) {
  Porvane_Assert(!cache || first == 0, 1,
                 "Passing a non-NULL text-cache to a substring - almost certainly the 'wrong' cache.");
  if (!block || count <= 0) return 0;
  int32_t width = 0;
  MFS_OS_MeasureText(cache, context, GMem_Ptr<char16_t>(block) + first, count, &width);
  return width;
}

// The length goes in as the count of source units and comes back as the count with backslashes,
// without the terminator. When memory runs out the result is null and the length is unchanged. The
// caller owns the result, which comes from Porv_malloc.
char16_t* ProduceEscapedText(const char16_t* units, int32_t* length) {
  int32_t escapes = 0;
  for (int32_t i = 0; i < *length; ++i)
    if (NeedsEscape(units[i])) ++escapes;
  const int32_t total = *length + escapes;
  auto* out = static_cast<char16_t*>(Porv_malloc(static_cast<size_t>(total + 1) * 2, "ProduceEscapedText"));
  if (!out) return nullptr;
  int32_t j = 0;
  for (int32_t i = 0; i < *length; ++i) {
    if (NeedsEscape(units[i])) out[j++] = u'\\';
    out[j++] = units[i];
  }
  out[j] = 0;
  *length = total;
  return out;
}

int32_t MetaTextNode_RecalculateMetrics(MemRef node, MFSDrawContext* context) {
  int32_t ascent = 0, descent = 0, leading = 0;
  MFS_OS_GetFontMetrics(context, &ascent, &descent, &leading);
  MFSTextData* d = TextData(node);
  MFSMetrics m = {};
  // The heights come from the font alone, so a node without text still takes up a line's height
  // with a width of 0.
  m.alignHeight = ascent;
  m.ascent = ascent;
  m.descent = descent;
  if (d->text) {
    m.width = MeasureUnits(d, context, 0, d->length);
    // Slanted text leans past its measured width, so extra room is recorded apart from the width:
    // an ascent of 12 gives an overhang of 2.
    if (context->style.attr[kMFSStyle_Slant] == 2) m.overhang = ascent / 8 + 1;
    // One unit is one token. This is why the tour can turn carets into text positions by
    // subtracting tokensSoFar.
    m.tokenCount = d->length;
  }
  MFS_AddOverbarHeight_UTIL(&m, &context->style);
  return MFS_StoreMetricsIfChanged(node, &m);
}

void MetaTextNode_RenderSubtree(MemRef node, MFSRenderContext* context) {
  const MFSNode* n = MFS_Node(node);
  Porvane_Assert(n->firstChild == kNullMemRef, 2, "MetaTextNode_RenderSubtree() found unwelcome children.");
  MFSTextData* d = TextData(node);
  if (!d->text) return;
  MFS_OS_DrawText(&d->cache, &context->base, Units(d), d->length, n->metrics.alignHeight, n->metrics.descent);
  MFS_RenderOverbar_UTIL(&context->base, &MFS_Node(node)->metrics);
}

int32_t MetaTextNode_PostAllocInit(MemRef node) {
  MFSTextData* d = TextData(node);
  *d = MFSTextData{};
  // The event must follow the clearing above, or whatever it stores in the cache field would be
  // wiped.
  MFS_OS_TextNodeEvent(&d->cache, kMFSTextEvent_Made);
  return 1;
}

void MetaTextNode_DisposeData(MemRef node) {
  MFSTextData* d = TextData(node);
  if (d->cache) MFS_OS_TextNodeEvent(&d->cache, kMFSTextEvent_Freed);
  if (d->text) GMem_DisposeHandle(d->text);
  // Clearing the handle keeps a later look at the data from using or disposing the freed block.
  d->text = kNullMemRef;
}

void MetaTextNode_Tour(MemRef node, MFSTour* tour) {
  MFSTextData* d = TextData(node);
  const int32_t length = d->text ? d->length : 0;
  // Carets are counted over the whole tour and are made local here. With tokensSoFar 10 and 7
  // units, carets 12 and 30 become 2 and 7. A selection wholly outside this node collapses to an
  // empty range at one end.
  const int32_t start = std::clamp(tour->LeftCaret - tour->tokensSoFar, 0, length);
  const int32_t end = std::clamp(tour->RightCaret - tour->tokensSoFar, 0, length);
  MFSDrawContext* context = &tour->context;
  switch (tour->tourAction) {
    case kMFSTour_RenderSelection: {
      if (start >= end) return;
      const MFSNode* n = MFS_Node(node);
      const int32_t left = context->penX + MeasureUnits(d, context, 0, start);
      const int32_t right = left + MeasureUnits(d, context, start, end - start);
      const INT_Rect r = {static_cast<INT_Coord>(left), static_cast<INT_Coord>(context->penY - n->metrics.ascent),
                          static_cast<INT_Coord>(right), static_cast<INT_Coord>(context->penY + n->metrics.descent)};
      MFS_OS_FillSelectionRect(context, &r);
      return;
    }
    case kMFSTour_DoubleClickSelection:
      if (d->text) SelectWord(node, tour, start, end);
      return;
    case kMFSTour_LocateCaret: {
      // The font must be set before the prefix is measured, since the caret's x is the pen
      // position plus that width.
      MFS_OS_RealizeFontStyle(context);
      const MFSNode* n = MFS_Node(node);
      const auto x = static_cast<INT_Coord>(context->penX + MeasureUnits(TextData(node), context, 0, start));
      INT_Point top = {x, static_cast<INT_Coord>(context->penY - n->metrics.alignHeight)};
      INT_Point bottom = {x, static_cast<INT_Coord>(context->penY + n->metrics.descent)};
      MFS_OS_AdjustCaretExtent(&top, &bottom, &context->style);
      if (tour->caretTop) *tour->caretTop = top;
      if (tour->caretBottom) *tour->caretBottom = bottom;
      MFS_EndTour(tour);
    }
    case kMFSTour_IdentifyTerminalTokenBoundary:
    case kMFSTour_InsertSubexpression:
      // An insertion point is a single caret, so a range here means that the caller set up the
      // tour wrongly.
      Porvane_Assert(start == end, 2,
                     "MetaTextNode_Tour:IdentifyTerminalTokenBoundary_TourAction::Min != Max when searching for a "
                     "boundary!");
      FindBoundary(node, tour, start, tour->tourAction == kMFSTour_InsertSubexpression);
      if (tour->tourAction == kMFSTour_InsertSubexpression) MFS_EndTour(tour);
      return;
    case kMFSTour_ApplyStyle:
    case kMFSTour_SetAlignment:
    case kMFSTour_HarvestTokenCommonStyle:
      tour->actionProc(node, tour);
      return;
    case kMFSTour_LineBreak:
      SplitLine(node, tour, start);
      return;
    default:
      Porvane_Assert(0, 2, "MetaTextNode_TokenTour doesn't recognize this tourAction.");
  }
}

int32_t MetaTextNode_FindCaret(MemRef* node, MFSDrawContext* context, INT_Point point, int32_t* after) {
  MFSTextData* d = TextData(*node);
  // There is nothing to hit in an empty text, so the answer is position 0 with the flag set,
  // without asking the platform.
  if (!d->text || d->length == 0) {
    if (after) *after = 1;
    return 0;
  }
  MFS_OS_RealizeFontStyle(context);
  d = TextData(*node);
  int32_t index = 0;
  const int32_t flag = MFS_OS_FindTextCaretFromPixel(&d->cache, Units(d), d->length, context, point.x, &index);
  if (after) *after = flag;
  return index;
}

int32_t TextNode_StreamIn(int32_t kind, MemRef* node, MemRef parent, MFS_StreamCursor* c) {
  *node = kNullMemRef;
  const int32_t first = MFS_PEEK_STREAM_CHAR(c);
  const bool quoted = first == '\'' || first == '"';
  int32_t length;
  if (quoted) {
    MFS_CONSUME_STREAM_CHAR(c);
    // The text ends at the next quote of the same kind, so '"' may hold a double quote and the
    // other way round. Without a closing quote the read fails.
    length = MFS_StreamFindUnit(c, static_cast<uint32_t>(first));
    if (length < 0) return kMFSStream_SyntaxError;
  } else {
    const uint32_t count = MFS_StreamReadHex(c);
    if (MFS_CONSUME_STREAM_CHAR(c) != 'x') return kMFSStream_SyntaxError;
    // Compared unsigned and before the conversion to int32_t, so a huge count such as ffffffff is
    // refused instead of turning negative, and no unit past the end of the stream is read.
    if (count > static_cast<uint32_t>(MFS_StreamUnitsLeft(c))) return kMFSStream_SyntaxError;
    length = static_cast<int32_t>(count);
  }
  const MemRef made = MFS_NewNode(kind, parent, 0);
  if (!made) return kMFSStream_NoMemory;
  const unsigned char* units = c->position;
  int ok;
  if (c->unitWidth == 2) {
    ok = SetText(made, length, units, [units](int32_t i) {
      char16_t u;
      // Copied bytewise because a 16-bit unit in the stream need not lie at an even address.
      std::memcpy(&u, units + 2 * static_cast<size_t>(i), sizeof u);
      return u;
    });
  } else {
    // A byte never gives more than two units; a text that does not fit anyway counts as
    // lost in conversion.
    char16_t fixed[kShortTextUnits];
    char16_t* converted = fixed;
    // The fixed buffer serves more than the short texts: 384 bytes need 769 units and still fit,
    // while 385 need 771 and are allocated.
    const int32_t capacity = length < kShortTextBytes ? kShortTextUnits : length * 2 + 1;
    if (capacity > kShortTextUnits)
      converted = static_cast<char16_t*>(Porv_malloc(static_cast<size_t>(capacity) * 2, "TextNode_StreamIn"));
    ok = converted != nullptr;
    if (ok) {
      int32_t lossy = 0;
      const int32_t n = OS_TextConvert_ConvertToUTF16(reinterpret_cast<const char*>(units), length,
                                                      c->inOptions->encoding, &converted, capacity, &lossy);
      if (lossy || (n == 0 && length > 0)) c->inOptions->conversionLoss = 1;
      ok = MetaTextNode_SetTextW(made, converted, n);
      if (converted != fixed) Porv_free(converted);
    }
  }
  if (!ok) {
    MFS_DisposeSubexpression(made);
    return kMFSStream_NoMemory;
  }
  *node = made;
  // The cursor still stands at the first unit of the text here. The extra unit steps over the
  // closing quote, which the counted form does not have.
  c->position += static_cast<size_t>(length + (quoted ? 1 : 0)) * static_cast<size_t>(c->unitWidth);
  return kMFSStream_OK;
}

int32_t TextNode_StreamDataOut(MemRef node, MFS_StreamCursor* c) {
  const MFSTextData* d = TextData(node);
  const int32_t length = d->text ? d->length : 0;
  // Empty text has one form, a pair of quotes, whatever the flags say.
  if (length == 0) {
    MFS_StreamWriteChar(c, '\'');
    MFS_StreamWriteChar(c, '\'');
    return 2;
  }
  const uint16_t flags = c->outOptions->flags;
  const char16_t* units = Units(d);
  const bool escape = (flags & kMFS_EscapedQuotedText) != 0;
  char quote = 0;
  if (escape) {
    quote = '\'';
  } else if (flags & kMFS_QuoteTextWhenPossible) {
    // The single quote is tried first, then the double. A text holding both leaves quote at 0 and
    // falls to the counted form, which can carry anything.
    if (!std::char_traits<char16_t>::find(units, static_cast<size_t>(length), u'\''))
      quote = '\'';
    else if (!std::char_traits<char16_t>::find(units, static_cast<size_t>(length), u'"'))
      quote = '"';
  }
  int32_t lossy = 0;
  int32_t count = 0;
  if (quote) {
    count += MFS_StreamWriteChar(c, quote);
    count += WriteContent(c, units, length, escape, &lossy);
    count += MFS_StreamWriteChar(c, quote);
  } else {
    // The count precedes the text, so a copy of the cursor without a position runs through the
    // conversion first. It counts stream units, not UTF-16 units: one é is 1 in a 16-bit stream
    // but 2 in UTF-8, and 16 units are written as 10 followed by x.
    MFS_StreamCursor counting = *c;
    counting.position = nullptr;
    const int32_t n = WriteContent(&counting, units, length, false, &lossy);
    count += MFS_StreamWriteHex(c, static_cast<uint32_t>(n));
    count += MFS_StreamWriteChar(c, 'x');
    count += WriteContent(c, units, length, false, &lossy);
  }
  if (lossy) c->outOptions->flags |= kMFS_ConversionLossy;
  return count;
}

int32_t TextNode_ExportPlainText(MemRef node, char** cursor, const MFS_StreamOutOptions* options) {
  const MFSTextData* d = TextData(node);
  if (!d->text || d->length == 0) return 0;
  const char16_t* units = Units(d);
  // Without the flag the text goes out in one piece. With it an en dash shrinks from three UTF-8
  // bytes to one, so "a–b" takes 3 bytes instead of 5.
  if (!options || !(options->flags & kMFS_DashesAsHyphens)) return WriteUTF8(cursor, units, d->length);
  int32_t bytes = 0, from = 0;
  for (int32_t i = 0; i < d->length; ++i) {
    if (units[i] != kEnDash) continue;
    bytes += WriteUTF8(cursor, units + from, i - from);
    // The byte is counted even when there is no cursor, so a measuring call and a writing call
    // agree.
    if (cursor && *cursor) *(*cursor)++ = '-';
    ++bytes;
    from = i + 1;
  }
  return bytes + WriteUTF8(cursor, units + from, d->length - from);
}

int32_t TextNode_StreamOutTextNodeWithReplacement(MemRef node, const char16_t* search, MemRef replacement,
                                                  unsigned char** position, MFS_StreamOutOptions* options) {
  Porvane_Assert(MFS_Node(node)->kind == kMFSKind_Text, 2,
                 "TextNode_StreamOutTextNodeWithReplacement() called on non-textnode.");
  const int32_t width = options && options->encoding != kTextEncoding_UTF16 ? 1 : 2;
  const auto written = [&](MemRef tree, MFS_StreamOutOptions* o) {
    const int32_t count = MFS_StreamOut(tree, position ? *position : nullptr, o);
    // MFS_StreamOut counts in stream units, so the position moves by count times the unit width.
    if (position && *position) *position += static_cast<size_t>(count) * static_cast<size_t>(width);
    return count;
  };
  const MFSTextData* d = TextData(node);
  const char16_t* units = Units(d);
  const int32_t length = d->text ? d->length : 0;
  const auto k = static_cast<int32_t>(std::char_traits<char16_t>::length(search));
  int32_t found = -1;
  // Finds the first occurrence only. An empty search text matches nothing, and a node without text
  // ends the loop at once.
  for (int32_t i = 0; k > 0 && i + k <= length && found < 0; ++i)
    if (std::char_traits<char16_t>::compare(units + i, search, static_cast<size_t>(k)) == 0) found = i;
  if (found >= 0) {
    const int32_t suffix = length - found - k;
    if (found == 0 && suffix == 0) return written(replacement, options);
    // A temporary run holds the text before the match, the replacement and the text after it. For
    // "ab@cd" with "@" replaced, found is 2 and suffix is 2. The node itself is not changed.
    const MemRef run = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0);
    bool built = run != kNullMemRef;
    if (built && found > 0) built = MFS_NewTextNodeW(Units(TextData(node)), found, run) != kNullMemRef;
    if (built) MFS_AddNewChild(run, replacement);
    if (built && suffix > 0) built = MFS_NewTextNodeW(Units(TextData(node)) + found + k, suffix, run) != kNullMemRef;
    if (built) {
      const int32_t count = written(run, options);
      // The replacement is only borrowed, so it must leave the run before the run is disposed, or
      // the caller's tree would go with it.
      MFS_RemoveOrReplaceChild(run, replacement, kNullMemRef);
      MFS_DisposeSubexpression(run);
      return count;
    }
    // Building may have failed before or after the replacement was attached, hence the look at its
    // parent. Either way the node is then written unreplaced.
    if (run && MFS_Node(replacement)->parent == run) MFS_RemoveOrReplaceChild(run, replacement, kNullMemRef);
    MFS_DisposeSubexpression(run);
  }
  // The node itself, without asking the filter that called this procedure again.
  MFS_StreamOutOptions plain = options ? *options : MFS_StreamOutOptions{nullptr, nullptr, 0, kTextEncoding_UTF16};
  plain.filter = nullptr;
  const int32_t count = written(node, &plain);
  // The writing used a copy of the options, so a loss noted there has to be carried back to the
  // caller's flags.
  if (options) options->flags |= plain.flags & kMFS_ConversionLossy;
  return count;
}

int32_t MetaTextNode_DataDuplicator(MemRef copy, MemRef source) {
  const MFSTextData* s = TextData(source);
  if (!s->text) return 1;
  return MetaTextNode_SetTextW(copy, Units(s), s->length);
}

int32_t MetaTextNode_RequiresMathParenthesization(MemRef node) {
  const MFSTextData* d = TextData(node);
  const char16_t* units = Units(d);
  // Judges by characters, not by grammar: "a+b" and "-5" both give 1, while "ab" gives 0.
  for (int32_t i = 0; units && i < d->length; ++i) {
    switch (units[i]) {
      case u' ': case u'+': case u'-': case u'/': case u'*': case u'<': case u'>': case u'!':
        return 1;
      default:
        break;
    }
  }
  return 0;
}

int32_t MetaTextNode_SoftbreakSplit(MemRef node, MFS_SoftBreakRequest* request) {
  MFSTextData* d = TextData(node);
  if (!d->text) return 0;
  int32_t breakAt = -1;
  // The width before a space grows with its position, so the first space at or past the target
  // ends the search. With spaces at widths 30, 70 and 110 and a target of 100, a forward search
  // breaks at 110 and a backward one at 70. A space at exactly 100 suits the forward search alone.
  for (int32_t i = 0; i < TextData(node)->length; ++i) {
    d = TextData(node);
    if (!IsSpace(Units(d)[i])) continue;
    // The flag lives in the request, so the font is set once and not again for later spaces.
    if (!request->fontStillRealized) {
      MFS_OS_RealizeFontStyle(&request->context);
      request->fontStillRealized = 1;
    }
    const int32_t width = i == 0 ? 0 : MeasureUnits(d, &request->context, 0, i);
    if (width >= request->targetOffset) {
      if (!request->searchBackward) breakAt = i;
      break;
    }
    if (request->searchBackward) breakAt = i;
  }
  if (breakAt < 0) return 0;
  d = TextData(node);
  // The space belongs to neither half, so it is kept in the request. A space at either end of the
  // text makes that half an empty split half.
  request->breakChar = static_cast<int16_t>(Units(d)[breakAt]);
  const MemRef left = SoftBreakHalf(Units(d), breakAt);
  d = TextData(node);
  const MemRef right = left ? SoftBreakHalf(Units(d) + breakAt + 1, d->length - breakAt - 1) : kNullMemRef;
  if (!right) {
    MFS_DisposeSubexpression(left);
    // A return of 0 means that there is no place to break here, so running out of memory is
    // reported by a throw. The halves in the request are not yet set at this point.
    throw MFSSoftBreakEscape{};
  }
  request->ioAccumulatedLeftBreak = left;
  request->ioAccumulatedRightBreak = right;
  return 1;
}

void MetaTextNode_CountTokens(MemRef node) {
  MFSNode* n = MFS_Node(node);
  const MFSTextData* d = TextData(node);
  n->metrics.tokenCount = d->text ? d->length : 0;
}

void MetaTextNode_DebugName(MemRef node, char* buffer, int32_t capacity) {
  const MFSTextData* d = TextData(node);
  const char16_t* units = Units(d);
  if (!units) {
    std::snprintf(buffer, static_cast<size_t>(capacity), "Text [NULL]");
  } else if (d->length == 0) {
    std::snprintf(buffer, static_cast<size_t>(capacity), "Text [empty]");
  } else if (d->length >= capacity) {
    // The test is >= because the terminator also needs a place: a capacity of 32 shows up to 31
    // units.
    std::snprintf(buffer, static_cast<size_t>(capacity), "Text [big]");
  } else if (!std::all_of(units, units + d->length, [](char16_t c) { return UTF16char_is7bit(c) != 0; })) {
    std::snprintf(buffer, static_cast<size_t>(capacity), "Text [non7bit]");
  } else {
    for (int32_t i = 0; i < d->length; ++i) buffer[i] = static_cast<char>(units[i]);
    buffer[d->length] = 0;
  }
}

void NullNode_DebugName(MemRef, char* buffer, int32_t capacity) {
  std::snprintf(buffer, static_cast<size_t>(capacity), "<NULL>");
}
