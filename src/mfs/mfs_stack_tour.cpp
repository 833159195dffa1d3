// Tours through stacks. Besides its lines a stack has one token of its own after every line
// but the last, the line break: the caret can stand before it (end of a line) and after it
// (start of the next). A replacement that deletes a line break joins the two lines; a line
// break typed inside a line splits it into two lines, one typed at a line's end adds an
// empty line after it.
#include "mfs/mfs_generic_node.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_soft_wrap.h"
#include "mfs/mfs_stack_node.h"
#include "mfs/mfs_tour.h"
#include "porvane/debug/porv_assert.h"

namespace {
// Walks a tour through a stack's lines and the break tokens between them, and carries out what the
// tour does at a break. StackNode_TokenTour keeps a running token index, hands each line in the
// tour's range to the action procedure and passes breaks in the range to
// StackNode_DoNonTerminalTokenAction, except in a replacement, which joins lines itself. Splits
// travel through the tour's leftLineHalf and rightLineHalf, which are emptied once a stack owns
// the halves. In a wrapping stack, every line added or joined is matched by a change to the break
// characters.
MFSStackData* StackData(MemRef node) { return MFS_KindData<MFSStackData>(node); }


// Gives the line's index in the break array. A node that is not a line of the stack gives the
// number of lines.
int32_t LineNumber(MemRef stack, MemRef line) {
  int32_t i = 0;
  for (MemRef c = MFS_Node(stack)->firstChild; c && c != line; c = MFS_Node(c)->nextSibling) ++i;
  return i;
}

// The line and the one after it become one run in the line's place; the run, or the next
// line when memory is refused.
MemRef JoinLines(MemRef stack, MemRef line, MemRef next) {
  const MemRef run = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0);
  if (!run) return next;
  // The run takes the line's place while the line is still a child of the stack; only then are
  // both lines free to be added to the run, in reading order.
  MFS_RemoveOrReplaceChild(stack, line, run);
  MFS_RemoveOrReplaceChild(stack, next, kNullMemRef);
  MFS_AddNewChild(run, line);
  MFS_AddNewChild(run, next);
  MFS_MarkNodeMetricsDirty_UTIL(line);
  MFS_MarkNodeMetricsDirty_UTIL(next);
  MFS_MarkNeedsReintegration(stack);
  return run;
}

// The visit of a line split it: its two halves take its place and the tour ends.
[[noreturn]] void FieldSplitLine(MemRef stack, MemRef line, int32_t lineNumber, MFSTour* tour) {
  Porvane_Assert(tour->leftLineHalf != kNullMemRef, 2,
                 "VStackChildError: returned out of HandleLineBreak without splitting left");
  Porvane_Assert(tour->rightLineHalf != kNullMemRef, 2,
                 "VStackChildError: returned out of HandleLineBreak without splitting right");
  const MemRef left = tour->leftLineHalf, right = tour->rightLineHalf;
  // The halves are about to belong to the stack, so the tour must stop referring to them.
  tour->leftLineHalf = tour->rightLineHalf = kNullMemRef;
  MFS_RemoveOrReplaceChild(stack, line, left);
  MFS_MarkNodeMetricsDirty_UTIL(left);
  StackNode_InsertLineAfter(stack, left, right);
  // The left half now ends at a hard break, so a 0 goes in at its index and the line's former
  // entry moves on to the right half.
  if (StackNode_Wraps(stack)) InsertBreakChar(stack, lineNumber, 0);
  MFS_DisposeSubexpression(line);
  tour->lineBreakNotFielded = 0;
  MFS_EndTour(tour);
}
}  // namespace

// Token indices refer to the stack as it was before the tour: index advances by metrics saved
// before each visit, so edits made on the way do not shift the range being compared.
void StackNode_TokenTour(MemRef stack, MFSTour* tour) {
  const int32_t entry = tour->tokensSoFar;
  const bool replacing = tour->tourAction == kMFSTour_ReplaceSubexpression;
  // A bare caret is treated as a range of one token, so caret 4 gives the range 4 to 5. It is
  // evaluated anew at each use because an action may move the carets.
  const auto right = [tour] { return tour->LeftCaret == tour->RightCaret ? tour->LeftCaret + 1 : tour->RightCaret; };
  const MemRef outerAccumulator = tour->deletionAccumulator;
  MemRef deleted = kNullMemRef;
  if (replacing) {
    // What a replacement deletes is collected in a stack of its own, one run per line, so the
    // deleted part keeps its line structure and alignment.
    deleted = MFS_NewNode(kMFSKind_Stack, kNullMemRef, 0);
    if (!deleted) {
      tour->refused = 1;
      return;
    }
    StackData(deleted)->alignment = StackData(stack)->alignment;
    tour->deletionAccumulatorNeedsNewLine = 1;
  }
  const int16_t penX = tour->context.penX, penY = tour->context.penY;
  int32_t index = entry, i = 0;
  bool joinPending = false;
  MemRef previous = kNullMemRef;
  for (MemRef line = MFS_Node(stack)->firstChild; line;) {
    const MemRef next = MFS_Node(line)->nextSibling;
    const MFSNode* l = MFS_Node(line);
    const int16_t savedX = l->offsetX, savedY = l->offsetY;
    // Copied because the visit may change or replace the line, while the break action still needs
    // the old size.
    const MFSMetrics saved = l->metrics;
    // With two lines of 3 tokens and the caret at 3, the first line is passed over (3 < 0 + 3
    // fails) and the break at index 3 takes the caret; at 4 the second line takes it.
    if (tour->LeftCaret < index + saved.tokenCount && index < right()) {
      tour->tokensSoFar = index;
      tour->context.penX = static_cast<int16_t>(penX + savedX);
      tour->context.penY = static_cast<int16_t>(penY + savedY);
      if (replacing && tour->deletionAccumulatorNeedsNewLine) {
        const MemRef newLine = MFS_NewEmptyRun(deleted);
        if (!newLine) {
          MFS_DisposeSubexpression(deleted);
          tour->deletionAccumulator = outerAccumulator;
          tour->refused = 1;
          return;
        }
        tour->deletionAccumulator = newLine;
        tour->deletionAccumulatorNeedsNewLine = 0;
      }
      tour->actionProc(line, tour);
      // The action may have put another node in the line's place, so the line is found again
      // through its predecessor.
      line = previous ? MFS_Node(previous)->nextSibling : MFS_Node(stack)->firstChild;
      tour->context.penX = penX;
      tour->context.penY = penY;
      tour->tokensSoFar = index;
      // Returning from a line-break visit means that the line was split; the halves are put in and
      // the tour ends here.
      if (tour->tourAction == kMFSTour_LineBreak) FieldSplitLine(stack, line, i, tour);
    }
    index += saved.tokenCount;
    // The join waits until the second line has been visited, so that the deletion in that line is
    // done before the two become one.
    if (joinPending) {
      const MemRef joined = JoinLines(stack, previous, line);
      if (joined != line) {
        line = joined;
        if (StackNode_Wraps(stack)) DeleteBreakChars(stack, i - 1, 1);
        --i;
      } else {
        tour->refused = 1;  // the line break stays
      }
      joinPending = false;
    }
    if (tour->LeftCaret < index + 1 && index < right()) {
      if (replacing) {
        joinPending = true;
        const uint16_t breakChar = StackNode_Wraps(stack) ? GetBreakChar(stack, i) : 0;
        MemRef accumulated = tour->deletionAccumulator;
        // A soft break's character is kept in the deleted text and the following line continues
        // the same run. A hard break starts a new line, as does a soft break met before any line
        // of the deletion was begun.
        if (breakChar != 0 && accumulated != outerAccumulator &&
            StackNode_AppendBreakCharacter(breakChar, &accumulated)) {
          tour->deletionAccumulator = accumulated;
          tour->deletionAccumulatorNeedsNewLine = 0;
        } else {
          tour->deletionAccumulatorNeedsNewLine = 1;
        }
      } else {
        tour->tokensSoFar = index;
        StackNode_DoNonTerminalTokenAction(stack, line, savedX, savedY, &saved, tour, entry);
      }
    }
    ++index;
    ++i;
    previous = line;
    line = next;
  }
  tour->tokensSoFar = entry;
  if (replacing) {
    tour->deletionAccumulator = outerAccumulator;
    // An empty collection, or one that no outer accumulator wants, is dropped; otherwise it is
    // handed over as one nested stack.
    if (!MFS_Node(deleted)->firstChild || !outerAccumulator) {
      MFS_DisposeSubexpression(deleted);
    } else {
      MFS_AddNewChild(outerAccumulator, deleted);
      MFS_MarkNeedsReintegration(deleted);
    }
  } else if (tour->tourAction == kMFSTour_LineBreak) {
    Porvane_Assert(index != tour->LeftCaret, 2,
                   "StackNode_TokenTour() got to end of tour without either fielding lineBreak @ non-terminal or "
                   "pushing it into child.. Crash to follow!");
  }
}

void StackNode_DoNonTerminalTokenAction(MemRef stack, MemRef line, int16_t savedX, int16_t savedY,
                                        const MFSMetrics* saved, MFSTour* tour, int32_t) {
  const MFSDrawContext* c = &tour->context;
  switch (tour->tourAction) {
    // The break has no node of its own to draw, style or align, so these actions pass over it.
    case kMFSTour_RenderSelection:
    case kMFSTour_DoubleClickSelection:
    case kMFSTour_ApplyStyle:
    case kMFSTour_SetAlignment:
      return;
    case kMFSTour_LocateCaret: {
      const int32_t y = c->penY + savedY;
      // The caret goes to the line's right edge and spans its height. With the pen at 10,100, a
      // line at 5,20 and width 40, ascent 12 and descent 4, it stands at x 55 from 108 to 124.
      MFS_Tour_PlaceCaret(tour, c->penX + savedX + saved->width, y - saved->ascent, y + saved->descent);
    }
    case kMFSTour_IdentifyTerminalTokenBoundary:
      // The caret moves to the start of the next line.
      if (tour->tokensSoFar == tour->LeftCaret) tour->LeftCaret = tour->RightCaret = tour->RightCaret + 1;
      return;
    case kMFSTour_InsertSubexpression:
      // Inserting at a break means adding to the end of the line before it; foundNode becomes null
      // when the insertion fails.
      tour->foundNode = line;
      tour->atLeftEdge = 0;
      if (!MFS_insertNodeBesideNode(tour->nodeToInsert, line, 0)) tour->foundNode = kNullMemRef;
      MFS_EndTour(tour);
    case kMFSTour_LineBreak: {
      Porvane_Assert(tour->leftLineHalf == kNullMemRef, 2,
                     "VStackChildError: non-terminal handler found child already handling split");
      Porvane_Assert(tour->rightLineHalf == kNullMemRef, 2,
                     "VStackChildError: non-terminal handler found child already handling split");
      const MemRef empty = MFS_NewNode(kMFSKind_Null, kNullMemRef, 0);
      if (empty) {
        StackNode_InsertLineAfter(stack, line, empty);
        // The line now ends at a hard break, and its former entry passes to the empty line after
        // it.
        if (StackNode_Wraps(stack)) InsertBreakChar(stack, LineNumber(stack, line), 0);
      }
      tour->lineBreakNotFielded = 0;
      MFS_EndTour(tour);
    }
    case kMFSTour_HarvestTokenCommonStyle: {
      const bool begun = tour->harvestBegun != 0;
      if (!begun) MFS_Tour_AccumulateEdgeStyle(line, 1, tour);
      const MemRef next = MFS_Node(line)->nextSibling;
      // The next line counts only if the range goes beyond the break or harvesting had already
      // begun. For a break at 5, right caret 6 takes just the line's own edge, while 7 takes the
      // next line's too.
      if (next && (begun || tour->tokensSoFar + 1 < tour->RightCaret)) MFS_Tour_AccumulateEdgeStyle(next, 0, tour);
      return;
    }
    default:
      Porvane_Assert(0, 2, "StackNode::DoNonTerminalTokenAction(): Unknown tour action");
  }
}

void StackNode_ReplaceNodeWithNewFieldedLineBreak(MemRef* node, MFSTour* tour, int32_t alignment) {
  // Set first, so that each early return leaves the break marked as not fielded.
  tour->lineBreakNotFielded = 1;
  if (!tour->leftLineHalf || !tour->rightLineHalf) {
    Porvane_Assert(!tour->leftLineHalf && !tour->rightLineHalf, 2,
                   "StackNode_ReplaceNodeWithNewFieldedLineBreak() finds only partial split. Child must longjump if it "
                   "cant split successfully.");
    if (!MFS_LineBreakTour_HandleAtomicTerminalSplit(*node, tour, 1)) return;
  }
  // The stack is created before the tree is touched, so a refusal leaves the old node in its
  // place.
  const MemRef stack = MFS_NewNode(kMFSKind_Stack, kNullMemRef, 0);
  if (!stack) return;
  StackData(stack)->alignment = alignment;
  const MemRef old = *node;
  const MemRef parent = MFS_Node(old)->parent;
  if (parent) MFS_RemoveOrReplaceChild(parent, old, stack);
  // The old node is disposed of only after the new stack has replaced it under the parent.
  MFS_DisposeSubexpression(old);
  MFS_AddNewChild(stack, tour->leftLineHalf);
  MFS_AddNewChild(stack, tour->rightLineHalf);
  tour->leftLineHalf = tour->rightLineHalf = kNullMemRef;
  *node = stack;
  tour->lineBreakNotFielded = 0;
}
