// Stacks: lines one above the other, each line's top touching the previous line's bottom,
// aligned left, centred or right within the widest line (or the wrap margin). The stack's
// reference line is its first line's baseline. The stack measures its own lines, so the
// generic measuring walk never descends into it.
#include "mfs/mfs_stack_node.h"

#include <algorithm>
#include <cstdio>

#include "mfs/mfs_duplicate.h"
#include "mfs/mfs_generic_node.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_reintegrate.h"
#include "mfs/mfs_style_node.h"
#include "mfs/mfs_soft_wrap.h"
#include "mfs/mfs_stream.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/int_rect.h"

namespace {
// Keeps the data and the behaviour of a stack node: reading and writing it, measuring and placing
// its lines, hit testing, text export, copying, and the restructuring of nested or single-line
// stacks. The lines are the stack's children, linked by nextSibling, while MFSStackData holds the
// alignment, the wrap margin and a break array that runs parallel to the lines. Code that adds,
// removes or splices lines of a wrapping stack must therefore change the break characters in step.
// Structural changes mark the stack for reintegration or measuring, and the metrics method then
// sets the line offsets that FindCaret relies on.
INT_Coord C(int32_t v) { return static_cast<INT_Coord>(v); }

MFSStackData* StackData(MemRef node) { return MFS_KindData<MFSStackData>(node); }
}  // namespace

void StackNode_SetAlignment(MemRef stack, int32_t alignment) {
  Porvane_Assert(MFS_Node(stack)->kind == kMFSKind_Stack, 2, "StackNode_SetAlignment() called on non-stack node.");
  MFSStackData* d = StackData(stack);
  if (d->alignment == alignment) return;
  d->alignment = alignment;
  // The metrics method derives each line's offsetX from the alignment, so the stack must be
  // measured again although no line changed size.
  MFS_MarkNodeMetricsDirty_UTIL(stack);
}

// Only the links and marks are handled here. The break array is left alone, so a caller working on
// a wrapping stack inserts the matching entry itself, as the tour code does.
void StackNode_InsertLineAfter(MemRef stack, MemRef line, MemRef added) {
  MFSNode* a = MFS_Node(added);
  a->parent = stack;
  // The new line takes over the old successor before the line is pointed at it; in the other order
  // the added node would become its own successor and the rest of the lines would be lost.
  a->nextSibling = MFS_Node(line)->nextSibling;
  MFS_Node(line)->nextSibling = added;
  MFS_MarkNeedsReintegration(stack);
  MFS_MarkNodeMetricsDirty_UTIL(stack);
  MFS_MarkNodeMetricsDirty_UTIL(added);
}

int32_t StackNode_GetAlignmentCode(MemRef stack) { return StackData(stack)->alignment; }

// A fresh stack is left aligned with margin 0, so it does not wrap, and it owns no break array
// until one is allocated.
int32_t StackNode_PostAllocInit(MemRef node) {
  *StackData(node) = {kMFS_Left, 0, 1, 0, 0, kNullMemRef};
  return 1;
}

void StackNode_DisposeData(MemRef node) {
  MFSStackData* d = StackData(node);
  if (d->breaksArray) GMem_DisposeHandle(d->breaksArray);
  // Clearing the reference makes a second call find nothing to dispose.
  d->breaksArray = kNullMemRef;
}

int32_t StackNode_StreamIn(int32_t kind, MemRef* node, MemRef parent, MFS_StreamCursor* c) {
  // The letter comes before the lines in the markup, when there is no node yet to store it in, so
  // it is held until the lines have been read.
  const int32_t letter = MFS_CONSUME_STREAM_CHAR(c);
  int32_t result = StackNode_StreamInLines(kind, node, parent, c);
  // After anything worse than a warning the lines reader has disposed of the stack and set *node
  // to null, so there is no data to write to.
  if (result > kMFSStream_Warning) return result;
  // Centre is also the fallback: an unknown letter gives a centred stack and a warning, not a
  // refusal.
  int32_t alignment = kMFS_Center;
  if (letter == 'L')
    alignment = kMFS_Left;
  else if (letter == 'R')
    alignment = kMFS_Right;
  else if (letter != 'C')
    result = kMFSStream_Warning;
  StackData(*node)->alignment = alignment;
  return result;
}

// Looks ahead without consuming. The length test has to come first, because MFS_StreamUnitAt does
// not check the end of the input.
int StackNode_AtSoftbreakData(MFS_StreamCursor* c) {
  return MFS_StreamUnitsLeft(c) >= 3 && MFS_StreamUnitAt(c, 0) == '<' && MFS_StreamUnitAt(c, 1) == 'F' &&
         MFS_StreamUnitAt(c, 2) == '1';
}

int32_t StackNode_StreamInLines(int32_t kind, MemRef* node, MemRef parent, MFS_StreamCursor* c) {
  const MemRef stack = MFS_NewNode(kind, parent, 0);
  *node = stack;
  if (!stack) return kMFSStream_NoMemory;
  int32_t result = kMFSStream_OK;
  int32_t lines = 0;
  const uint16_t flags = c->inOptions->flags;
  {
    MFS_AppendScope appending(stack);
    // The loop ends at the first unit that is not '<'. The stack's own '>' stays in the stream for
    // MFS_StreamInNode, which called this reader through the catalog.
    while (MFS_PEEK_STREAM_CHAR(c) == '<') {
      int32_t r;
      if (StackNode_AtSoftbreakData(c)) {
        r = InternalizeSoftbreakDataPseudoNode(c, stack, !(flags & kMFS_KeepSoftWrapMargin),
                                               (flags & kMFS_IgnoreSoftBreakData) != 0, 0);
        if (r == kMFSStream_OK) {
          // Markup comes from documents and the clipboard: extra data is logged, not reported.
          Porvane_Assert(MFS_PEEK_STREAM_CHAR(c) == '>', 0,
                         "FYI: StackNodes surprised to find more data in stream after their allegedly terminal "
                         "breakData-F1\tnode!");
          // A line's closing '>' is taken by MFS_StreamInNode, but the soft-break element is read
          // without it, so its '>' is consumed here.
          MFS_CONSUME_STREAM_CHAR(c);
        }
      } else {
        MemRef line = kNullMemRef;
        r = MFS_StreamInNode(&line, stack, c);
        // A line counts even when its reading failed; the count only decides whether an empty line
        // has to be supplied.
        ++lines;
      }
      // A warning is remembered and reading goes on; anything above it stops the loop and leads to
      // the disposal below.
      if (r != kMFSStream_OK) result = r;
      if (r > kMFSStream_Warning) break;
    }
  }
  // A stack without lines gets an empty one.
  if (result <= kMFSStream_Warning && lines == 0) result = std::max(result, MFS_StreamInRepairChildren(kind, stack));
  // Lines the soft-break element did not cover end at hard breaks.
  if (result <= kMFSStream_Warning && StackNode_Wraps(stack)) {
    int32_t count = 0;
    for (MemRef line = MFS_Node(stack)->firstChild; line; line = MFS_Node(line)->nextSibling) ++count;
    // Setting the last entry extends the list to the number of lines. With 5 lines and 3 entries
    // read, index 4 is set to 0 and the count becomes 5.
    if (StackData(stack)->breakCount < count) SetBreakChar(stack, count - 1, 0);
  }
  if (result > kMFSStream_Warning) {
    // Lines already read hang below the stack, so disposing of the whole subexpression leaves no
    // partial tree behind.
    MFS_DisposeSubexpression(stack);
    *node = kNullMemRef;
  }
  return result;
}

int32_t VerticalNode_StreamDataOut(MemRef node, MFS_StreamCursor* c) {
  Porvane_Assert(!(c->outOptions->flags & kMFS_ConvertVerticalsToHorizontals), 2,
                 "VerticalNode_StreamDataOut:Caller shouldn't be streaming a vertical output node when "
                 "ConvertVerticalsToHorizontals is true!");
  const int32_t alignment = StackData(node)->alignment;
  // These are the letters StackNode_StreamIn accepts; a code other than left or right is written
  // as 'C'.
  return MFS_StreamWriteChar(c, alignment == kMFS_Left ? 'L' : alignment == kMFS_Right ? 'R' : 'C');
}

// A stack of one line answers with that line's own alignment, so it lines up with its surroundings
// as the bare line would. With several lines, or none, the generic axis alignment is used.
int32_t StackNode_GetAlignment(MemRef node, int32_t leftEdge, int32_t* shift, int32_t* height) {
  const MemRef first = MFS_Node(node)->firstChild;
  if (first && !MFS_Node(first)->nextSibling) return MFS_KindRow(first).getAlignment(first, leftEdge, shift, height);
  return MFSGenericNode_GetAxisAlignment(node, leftEdge, shift, height);
}

// Measures the lines first, then sums them into the stack's metrics, and last places each line,
// since centring and right alignment need the final width.
int32_t StackNode_RecalculateMetricsMethod(MemRef node, MFSDrawContext* context) {
  const MemRef first = MFS_Node(node)->firstChild;
  Porvane_Assert(first != kNullMemRef, 1, "StackNode_RecalculateMetricsMethod found a stack node with no children.");
  MFSMetrics m = {};
  // The awaiting value -1 fails this test too, so such a stack is measured unwrapped once and gets
  // its margin from the resulting width further down.
  if (gSoftWrappingEnabled && StackData(node)->margin > 0) {
    RewrapAndCleanDirtyChildren(node, context);
    m.width = StackData(node)->margin;
  } else {
    for (MemRef c = first; c; c = MFS_Node(c)->nextSibling)
      if (MFS_Node(c)->metricsState != kMFSMetricsClean) RecalculateSubtreeMetrics(c, context);
  }
  // The first child is read again because rewrapping may have changed the lines.
  const MemRef top = MFS_Node(node)->firstChild;
  m.alignHeight = m.ascent = top ? MFS_Node(top)->metrics.ascent : 0;
  // Starting at minus the first ascent and adding every line's full height leaves the distance
  // from the first baseline to the bottom. Lines of 10 over 3 and 8 over 2 give -10 + 13 + 10 =
  // 13.
  m.descent = -m.ascent;
  int32_t lines = 0;
  for (MemRef c = top; c; c = MFS_Node(c)->nextSibling, ++lines) {
    MFSNode* line = MFS_Node(c);
    line->parent = node;
    // Each line adds one step for its break, and the surplus one after the last line is taken off
    // below: lines of 3 and 2 tokens give 4 + 3 - 1 = 6.
    m.tokenCount += line->metrics.tokenCount + 1;
    m.descent += line->metrics.ascent + line->metrics.descent;
    // The overhang follows the widest line. In a wrapping stack the width starts at the margin, so
    // only a line wider than the margin sets either value.
    if (line->metrics.width > m.width) {
      m.width = line->metrics.width;
      m.overhang = line->metrics.overhang;
    }
  }
  if (m.tokenCount > 0) --m.tokenCount;
  MFS_Node(node)->childCount = lines;
  const int32_t changed = MFS_StoreMetricsIfChanged(node, &m);
  const int32_t width = MFS_Node(node)->metrics.width;
  MFSStackData* d = StackData(node);
  if (d->margin == kSoftWrappedAwaitingFirstMarginComputation) {
    if (gSoftWrappingEnabled)
      d->margin = width + 1;
    else
      Porvane_Assert(0, 1,
                     "StackNode_RecalculateMetrics detecting an evaluation of kSoftWrappedAwaitingFirstMarginComputation "
                     "while wrapping is disabled---see comment");
  }
  const int32_t alignment = d->alignment;
  int32_t y = 0, previousDescent = 0;
  for (MemRef c = top; c; c = MFS_Node(c)->nextSibling) {
    MFSNode* line = MFS_Node(c);
    // Offsets are baselines relative to the first line's. With lines of 10 over 3 and 8 over 2,
    // the second stands at 3 + 8 = 11 and its bottom at 13, which matches the stack's descent.
    if (c != top) y += previousDescent + line->metrics.ascent;
    previousDescent = line->metrics.descent;
    line->offsetY = C(y);
    if (alignment == kMFS_Left)
      line->offsetX = 0;
    else if (alignment == kMFS_Center)
      line->offsetX = C((width - line->metrics.width) / 2);
    else if (alignment == kMFS_Right)
      line->offsetX = C(width - line->metrics.width);
  }
  return changed;
}

// Finds the first line whose bottom is not above the point and hands the search to it; *node
// becomes the node that took the point.
int32_t StackNode_FindCaret(MemRef* node, MFSDrawContext* context, INT_Point point, int32_t* after) {
  if (after) *after = 0;
  int32_t tokens = 0;
  for (MemRef c = MFS_Node(*node)->firstChild; c; c = MFS_Node(c)->nextSibling) {
    const MFSNode* line = MFS_Node(c);
    // A point exactly on a line's bottom still belongs to that line.
    if (line->offsetY + line->metrics.descent < point.y) {
      tokens += line->metrics.tokenCount + 1;
      continue;
    }
    const int32_t x = point.x - line->offsetX;
    // The point is moved inside the line before the child sees it. For a line at offset 10 with
    // width 40, a point at 60 becomes 50, is clamped to 40 and sets *after to 1; a point at 4
    // becomes -6, is clamped to 0 and sets it to 0.
    const int32_t clampedX = std::clamp<int32_t>(x, 0, line->metrics.width);
    const INT_Point inside = {
        C(clampedX), C(std::clamp<int32_t>(point.y - line->offsetY, -line->metrics.ascent, line->metrics.descent))};
    MemRef taker = c;
    const int32_t caret = MFS_KindRow(c).findCaret(&taker, context, inside, after);
    // A point left of the line is before it, one right of it after it.
    if (clampedX != x && after) *after = clampedX != 0;
    *node = taker;
    return caret;
  }
  // Points are kept inside the stack's box, so a line always takes them; the end of the
  // stack is the nearest caret otherwise.
  return std::min(tokens, MFS_Node(*node)->metrics.tokenCount);
}

int32_t StackNode_ExportPlainText(MemRef node, char** cursor, const MFS_StreamOutOptions* options) {
  const bool wraps = StackNode_Wraps(node) != 0;
  const bool spaces = options && (options->flags & kMFS_ConvertVerticalsToHorizontals);
  // Without a cursor nothing is stored but the byte is still counted, so one routine serves for
  // both measuring and writing.
  const auto put = [cursor](char c) {
    if (cursor && *cursor) *(*cursor)++ = c;
    return 1;
  };
  int32_t bytes = 0, i = 0;
  for (MemRef c = MFS_Node(node)->firstChild; c; c = MFS_Node(c)->nextSibling, ++i) {
    bytes += MFS_KindRow(c).textExport(c, cursor, options);
    // The last line gets no separator, even if the break array holds an entry for it.
    if (!MFS_Node(c)->nextSibling) break;
    // A break character of 0 means a hard break, which is written as a space or CR LF; a soft
    // break gives back its own character, or a space if it does not fit in one byte.
    const uint16_t breakChar = wraps ? GetBreakChar(node, i) : 0;
    if (breakChar != 0)
      bytes += put(breakChar > 255 ? ' ' : static_cast<char>(breakChar));
    else if (spaces)
      bytes += put(' ');
    else
      bytes += put('\r') + put('\n');
  }
  return bytes;
}

int32_t StackNode_DataDuplicator(MemRef copy, MemRef source) {
  const MFSStackData* s = StackData(source);
  MFSStackData* d = StackData(copy);
  d->alignment = s->alignment;
  d->margin = s->margin;
  d->growFlag = s->growFlag;
  if (!StackNode_Wraps(source)) return 1;
  AllocateInitialBreaksArray(copy);
  if (!StackData(copy)->breaksArray) return 0;
  const int32_t count = StackData(source)->breakCount;
  for (int32_t i = 0; i < count; ++i) SetBreakChar(copy, i, GetBreakChar(source, i));
  // A shorter list in the copy means that entries could not be stored, and this is reported as
  // failure, as is a missing array.
  return StackData(copy)->breakCount == count ? 1 : 0;
}

// Simplifies the stack and returns the node now standing in its place: a single unwrapped line
// replaces the stack, a common style may be hoisted above it, and stacks used as lines are
// dissolved into it.
MemRef StackNode_ReintegrateSubtree(MemRef node, const MFS_Style* style) {
  const MemRef first = MFS_Node(node)->firstChild;
  Porvane_Assert(first != kNullMemRef, 2, "StackNode_ReintegrateSubtree() not expecting to find no children.");
  if (!MFS_Node(first)->nextSibling && !StackNode_Wraps(node)) {
    MFS_ReplaceNodeWithChildren(node);
    MFS_MarkNeedsReintegration(first);
    return first;
  }
  const MemRef hoisted = MFSGenericNode_HoistCommonStyle(node, style);
  if (hoisted != node) return hoisted;
  const bool wraps = StackNode_Wraps(node) != 0;
  int32_t k = 0;
  for (MemRef line = first; line;) {
    const MemRef next = MFS_Node(line)->nextSibling;
    MemRef styleNode = kNullMemRef, inner = kNullMemRef;
    if (MFS_Node(line)->kind == kMFSKind_Stack) {
      inner = line;
    } else if (MFS_Node(line)->kind == kMFSKind_Style) {
      const MemRef child = MFS_Node(line)->firstChild;
      // A style node counts only when a stack is its sole child; with other content beside the
      // stack it is an ordinary line.
      if (child && !MFS_Node(child)->nextSibling && MFS_Node(child)->kind == kMFSKind_Stack) {
        styleNode = line;
        inner = child;
      }
    }
    if (!inner) {
      ++k;
      line = next;
      continue;
    }
    int32_t innerLines = 0;
    for (MemRef c = MFS_Node(inner)->firstChild; c; c = MFS_Node(c)->nextSibling) ++innerLines;
    if (wraps) {
      DeleteBreakChars(node, k, 1);
      const bool innerWraps = StackNode_Wraps(inner) != 0;
      for (int32_t j = 0; j < innerLines; ++j) InsertBreakChar(node, k + j, innerWraps ? GetBreakChar(inner, j) : 0);
    }
    if (styleNode) {
      // The style must reach the inner lines before the style node that holds it is removed.
      StackNode_PushStyleIntoLines(inner, StyleNode_GetStyle(styleNode));
      MFS_ReplaceNodeWithChildren(styleNode);
    }
    MFS_ReplaceNodeWithChildren(inner);
    MFS_MarkNeedsReintegration(node);
    k += innerLines;
    line = next;
  }
  return node;
}

void StackNode_PushStyleIntoLines(MemRef stack, const MFS_Style* style) {
  // The caller may pass a pointer into a style node's data, so the loop works from its own copy.
  const MFS_Style own = *style;
  // Each line is demoted in the place its previous sibling names: a stack of many lines is
  // wrapped in one walk.
  MemRef previous = kNullMemRef;
  for (MemRef line = MFS_Node(stack)->firstChild; line;) {
    const MemRef next = MFS_Node(line)->nextSibling;
    const MemRef wrap = MFS_NewNode(kMFSKind_Style, kNullMemRef, 0);
    if (wrap) {
      StyleNode_SetStyle(wrap, &own);
      MFS_DemoteChildBeneathNewParent(line, previous, wrap);
      MFS_MarkNeedsReintegration(wrap);
    }
    // The wrapper now stands where the line stood, so it is the previous sibling of the next line.
    previous = wrap ? wrap : line;
    line = next;
  }
}

// Works on copies, so the stack stays whole until the run is complete and any refusal can simply
// drop the run.
void StackNode_ConvertStackToHorizontalRun(MemRef* stack) {
  const MemRef node = *stack;
  Porvane_Assert(MFS_Node(node)->kind == kMFSKind_Stack, 2,
                 "StackNode_ConvertStackToHorizontalRun() called with non-stack node");
  MemRef run = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0);
  if (!run) return;
  const bool wraps = StackNode_Wraps(node) != 0;
  int32_t i = 0;
  for (MemRef line = MFS_Node(node)->firstChild; line; line = MFS_Node(line)->nextSibling, ++i) {
    MemRef copy = MFS_DuplicateFullSubexpression(line);
    const uint16_t breakChar = wraps ? GetBreakChar(node, i) : 0;
    // The character consumed by a soft break is put back at the end of its line, so that words do
    // not run together in the run.
    if (copy && breakChar != 0 && !StackNode_AppendBreakCharacter(breakChar, &copy)) {
      MFS_DisposeSubexpression(copy);
      copy = kNullMemRef;
    }
    if (!copy) {
      MFS_DisposeSubexpression(run);
      return;
    }
    MFS_AddNewChild(run, copy);
  }
  if (wraps) run = MFS_ReintegrateNode(run, nullptr);
  const MemRef parent = MFS_Node(node)->parent;
  // A stack without a parent is a root; the caller then gets the run only through *stack.
  if (parent) MFS_RemoveOrReplaceChild(parent, node, run);
  MFS_DisposeSubexpression(node);
  *stack = run;
}

void StackNode_DebugName(MemRef, char* buffer, int32_t capacity) {
  std::snprintf(buffer, static_cast<size_t>(capacity), "<V>");
}
