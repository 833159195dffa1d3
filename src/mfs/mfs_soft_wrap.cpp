// Soft wrapping of stacks. A wrapping stack keeps one break character per line: the
// character removed where the line was broken (a space), 0 for a hard break. At metrics
// time the stack re-breaks its lines to the margin, starting from the dirty ones: a change
// flows into the next line only across a soft break, so lines after a hard break, and clean
// lines the change does not reach, are neither measured nor touched. Joining lines puts the
// break character back, so no text is lost by wrapping and unwrapping.
#include "mfs/mfs_soft_wrap.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_stack_node.h"
#include "mfs/mfs_stream.h"
#include "mfs/mfs_reintegrate.h"
#include "mfs/mfs_style_node.h"
#include "mfs/mfs_text_node.h"
#include "mfs/mfs_tour.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os_services.h"

int32_t gSoftWrappingEnabled = 1;

namespace {
constexpr int32_t kBreakGrowth = 32;

MFSStackData* StackData(MemRef stack) { return MFS_KindData<MFSStackData>(stack); }

uint16_t* Breaks(const MFSStackData* d) { return GMem_Ptr<uint16_t>(d->breaksArray); }

bool Grow(MemRef stack, int32_t capacity) {
  MemRef block = StackData(stack)->breaksArray;
  if (!GMem_SetHandleSize(&block, static_cast<uint32_t>(capacity) * 2, 1)) return false;
  MFSStackData* d = StackData(stack);
  d->breaksArray = block;
  std::memset(Breaks(d) + d->breakCapacity, 0, static_cast<size_t>(capacity - d->breakCapacity) * 2);
  d->breakCapacity = capacity;
  return true;
}

void AssertWraps(MemRef stack, const char* message) { Porvane_Assert(StackNode_Wraps(stack), 2, message); }
}  // namespace

int32_t StackNode_EnableSoftWrapping(int32_t value) { return std::exchange(gSoftWrappingEnabled, value); }

int StackNode_Wraps(MemRef stack) {
  const MFSStackData* d = StackData(stack);
  return d->breaksArray && d->breakCapacity > 0 && d->margin != 0;
}

void AllocateInitialBreaksArray(MemRef stack) {
  Porvane_Assert(!StackData(stack)->breaksArray, 2, "AllocateInitialBreaksArray() called when breaksArray already exists!");
  int32_t lines = 0;
  for (MemRef c = MFS_Node(stack)->firstChild; c; c = MFS_Node(c)->nextSibling) ++lines;
  const int32_t capacity = std::max(lines, kBreakGrowth);
  const MemRef block = GMem_NewHandle(static_cast<uint32_t>(capacity) * 2, kGMemFlag_Clear, "StackNode:BreakChars", 0);
  if (!block) return;
  MFSStackData* d = StackData(stack);
  d->breaksArray = block;
  d->breakCapacity = capacity;
  d->breakCount = lines;
}

uint16_t GetBreakChar(MemRef stack, int32_t line) {
  AssertWraps(stack, "GetBreakChar(): wrapping is not enabled for this node.");
  Porvane_Assert(line >= 0, 2, "StackNode:GetBreakChar() called with a negative number.");
  const MFSStackData* d = StackData(stack);
  if (line >= d->breakCount) {
    Porvane_Assert(0, 1, "StackNode:GetBreakChar() called on a previously unstored breakChar! Assuming memfailure, returning hardBreak");
    return 0;
  }
  return Breaks(d)[line];
}

void SetBreakChar(MemRef stack, int32_t line, uint16_t c) {
  AssertWraps(stack, "SetBreakChar(): wrapping is not enabled for this node.");
  MFSStackData* d = StackData(stack);
  if (line >= d->breakCapacity && !Grow(stack, std::max(line + 1, d->breakCapacity + kBreakGrowth))) return;
  d = StackData(stack);
  for (; d->breakCount <= line; ++d->breakCount) Breaks(d)[d->breakCount] = 0;
  Breaks(d)[line] = c;
}

void InsertBreakChar(MemRef stack, int32_t index, uint16_t c) {
  AssertWraps(stack, "InsertBreakChar(): wrapping is not enabled for this node.");
  MFSStackData* d = StackData(stack);
  Porvane_Assert(index >= 0 && index <= d->breakCount, 2, "InsertBreakChar() called beyond the stored entries.");
  if (d->breakCount == d->breakCapacity && !Grow(stack, d->breakCapacity + kBreakGrowth)) return;
  d = StackData(stack);
  uint16_t* b = Breaks(d);
  std::memmove(b + index + 1, b + index, static_cast<size_t>(d->breakCount - index) * 2);
  b[index] = c;
  ++d->breakCount;
}

void DeleteBreakChars(MemRef stack, int32_t index, int32_t count) {
  AssertWraps(stack, "DeleteBreakChars(): wrapping is not enabled for this node.");
  MFSStackData* d = StackData(stack);
  Porvane_Assert(index + count <= d->breakCount, 1, "DeleteBreakChars() deleting undefined storage..probable caller error");
  const int32_t end = std::min(index + count, d->breakCount);
  if (index >= end) return;
  uint16_t* b = Breaks(d);
  std::memmove(b + index, b + end, static_cast<size_t>(d->breakCount - end) * 2);
  d->breakCount -= end - index;
}

MemRef StackNode_FindLineEndTerminal(MemRef node, int* styled, MFS_Style* style) {
  if (styled) *styled = 0;
  MFS_Style accumulated = {};
  bool anyStyle = false;
  for (;;) {
    const MFSNode* n = MFS_Node(node);
    if (n->kind == kMFSKind_Style && n->firstChild) {
      MFS_Style_Cascade(&accumulated, StyleNode_GetStyle(node), &accumulated);
      anyStyle = true;
      node = n->firstChild;
    } else if (n->kind == kMFSKind_Horizontal && n->firstChild) {
      node = MFS_GetLastChild(node);
    } else {
      break;
    }
  }
  if (styled) *styled = anyStyle;
  if (style) *style = accumulated;
  return node;
}

int StackNode_AppendBreakCharacter(uint16_t c, MemRef* line) {
  const MemRef terminal = StackNode_FindLineEndTerminal(*line, nullptr, nullptr);
  MemRef run = MFS_Node(terminal)->parent;
  if (!run || MFS_Node(run)->kind != kMFSKind_Horizontal) {
    run = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0);
    if (!run) return 0;
    MFS_DemoteNodeBeneathNewParent(terminal, run);
    if (terminal == *line) *line = run;
  }
  const char16_t unit = c;
  if (!MFS_NewTextNodeW(&unit, 1, run)) return 0;
  MFS_MarkNeedsReintegration(run);
  return 1;
}

int StackNode_PrepareLineForJoin(MemRef* line, uint16_t c) {
  // The run comes first, so that a refusal leaves nothing appended.
  if (MFS_Node(*line)->kind == kMFSKind_Horizontal) {
    MFS_MarkNodeMetricsDirty_UTIL(*line);
  } else {
    const MemRef run = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0);
    if (!run) return 0;
    MFS_DemoteNodeBeneathNewParent(*line, run);
    MFS_MarkNeedsReintegration(run);
    *line = run;
  }
  return c == 1 || StackNode_AppendBreakCharacter(c, line);
}

void ReintegrateExistingChild(MemRef* line, MemRef previous) {
  MFSNode* l = MFS_Node(*line);
  const MemRef parent = l->parent, next = l->nextSibling;
  Porvane_Assert(!previous || MFS_Node(previous)->nextSibling == *line, 2,
                 "ReintegrateExistingChild() called with improper prevSibling!");
  l->parent = kNullMemRef;
  l->nextSibling = kNullMemRef;
  const MemRef result = MFS_ReintegrateNode(*line, nullptr);
  MFSNode* r = MFS_Node(result);
  r->parent = parent;
  r->nextSibling = next;
  if (previous)
    MFS_Node(previous)->nextSibling = result;
  else if (parent)
    MFS_Node(parent)->firstChild = result;
  *line = result;
}

int32_t BreakCharWidth(MFSDrawContext* context, MemRef line, uint16_t c) {
  Porvane_Assert(c != 0, 2, "BreakCharWidth(): caller should not be measuring hard-breaks; that suggests a caller logic error.");
  int styled = 0;
  MFS_Style style;
  StackNode_FindLineEndTerminal(line, &styled, &style);
  const MFS_Style saved = context->style;
  if (styled) {
    MFS_Style_Cascade(&context->style, &style, &saved);
    MFS_OS_RealizeFontStyle(context);
  }
  const char16_t unit = c;
  int32_t width = 0;
  MFS_OS_MeasureText(nullptr, context, &unit, 1, &width);
  if (styled) {
    context->style = saved;
    MFS_OS_RealizeFontStyle(context);
  }
  return width;
}

int StackNode_SoftbreakSplit(MemRef line, int32_t target, int32_t backward, MFSDrawContext* context, MemRef* left,
                             MemRef* right, uint16_t* breakChar) {
  *left = *right = kNullMemRef;
  MFS_SoftBreakRequest request = {};
  request.context = *context;
  request.targetOffset = target;
  request.searchBackward = backward;
  request.fontStillRealized = 1;
  int split = 0;
  try {
    split = MFS_KindRow(line).softbreakSplit(line, &request);
  } catch (const MFSSoftBreakEscape&) {
    split = 0;
  }
  if (!request.fontStillRealized || !MFS_Style_Equal(&request.context.style, &context->style))
    MFS_OS_RealizeFontStyle(context);
  if (!split) {
    if (request.ioAccumulatedLeftBreak || request.ioAccumulatedRightBreak) {
      Porvane_Assert(0, 1, "FYI:StackNode SoftbreakSplit_tourAction aborted with partial contents. Should only happen if noMem.");
      MFS_DisposeSubexpression(request.ioAccumulatedLeftBreak);
      MFS_DisposeSubexpression(request.ioAccumulatedRightBreak);
    }
    return 0;
  }
  Porvane_Assert(request.ioAccumulatedLeftBreak != kNullMemRef, 2,
                 "Some node's softBreak method returned T without setting up ioAccumulatedLeftBreak");
  Porvane_Assert(request.ioAccumulatedRightBreak != kNullMemRef, 2,
                 "Some node's softBreak method returned T without setting up ioAccumulatedRightBreak");
  *left = MFS_ReintegrateNode(request.ioAccumulatedLeftBreak, &context->style);
  *right = MFS_ReintegrateNode(request.ioAccumulatedRightBreak, &context->style);
  *breakChar = static_cast<uint16_t>(request.breakChar);
  return 1;
}

namespace {
int32_t Width(MemRef node) { return MFS_Node(node)->metrics.width; }

bool Dirty(MemRef node) { return MFS_Node(node)->metricsState != kMFSMetricsClean; }

void Measure(MemRef line, MFSDrawContext* context) {
  if (Dirty(line)) RecalculateSubtreeMetrics(line, context);
}

void MarkLinesDirty(MemRef stack) {
  for (MemRef line = MFS_Node(stack)->firstChild; line; line = MFS_Node(line)->nextSibling)
    MFS_MarkNodeMetricsDirty_UTIL(line);
}

// Replaces the line by the free node in the stack and disposes the line.
void ReplaceLine(MemRef stack, MemRef line, MemRef by) {
  MFS_RemoveOrReplaceChild(stack, line, by);
  MFS_DisposeSubexpression(line);
  MFS_MarkNodeMetricsDirty_UTIL(by);
}

int32_t LineCount(MemRef stack) {
  int32_t lines = 0;
  for (MemRef c = MFS_Node(stack)->firstChild; c; c = MFS_Node(c)->nextSibling) ++lines;
  return lines;
}

// One pass of the re-wrap at the stack's margin; false when the margin grew and the pass
// must start again.
bool RewrapPass(MemRef stack, MFSDrawContext* context) {
  const int32_t margin = StackData(stack)->margin;
  // Lines a tour added without their entries end at hard breaks.
  const int32_t lines = LineCount(stack);
  if (StackData(stack)->breakCount < lines) SetBreakChar(stack, lines - 1, 0);
  MemRef prev2 = kNullMemRef, prev = kNullMemRef, cur = MFS_Node(stack)->firstChild;
  const auto soft = [stack](int32_t line) { return GetBreakChar(stack, line) != 0; };
  bool carry = false;
  for (int32_t i = 0; cur; ++i) {
    bool work = carry;
    if (Dirty(cur)) {
      RecalculateSubtreeMetrics(cur, context);
      work = carry = true;
    } else {
      carry = false;
    }
    // A clean line as wide as the margin is broken like a changed one before it may grow the
    // margin: a join whose parts measured below the margin can measure at it as one text.
    if (Width(cur) >= margin) work = true;
    if (work) {
      // Whole lines come up behind the previous line while they fit after its break.
      while (prev && soft(i - 1)) {
        const uint16_t c = GetBreakChar(stack, i - 1);
        if (Width(prev) + BreakCharWidth(context, prev, c) + Width(cur) >= margin) break;
        carry = true;
        if (!StackNode_PrepareLineForJoin(&prev, c)) break;
        const MemRef next = MFS_Node(cur)->nextSibling;
        MFS_RemoveOrReplaceChild(stack, cur, kNullMemRef);
        DeleteBreakChars(stack, i - 1, 1);
        MFS_AddNewChild(prev, cur);
        MFS_MarkNodeMetricsDirty_UTIL(cur);
        ReintegrateExistingChild(&prev, prev2);
        RecalculateSubtreeMetrics(prev, context);
        cur = next;
        if (!cur) break;
        Measure(cur, context);
      }
      // Then as much of the next one as fits.
      if (cur && prev && soft(i - 1)) {
        const uint16_t c = GetBreakChar(stack, i - 1);
        const int32_t room = margin - Width(prev) - BreakCharWidth(context, prev, c);
        MemRef left = kNullMemRef, right = kNullMemRef;
        uint16_t breakChar = 0;
        if (StackNode_SoftbreakSplit(cur, room, 1, context, &left, &right, &breakChar)) {
          carry = true;
          if (StackNode_PrepareLineForJoin(&prev, c)) {
            MFS_AddNewChild(prev, left);
            MFS_MarkNodeMetricsDirty_UTIL(left);
            ReintegrateExistingChild(&prev, prev2);
            SetBreakChar(stack, i - 1, breakChar);
            ReplaceLine(stack, cur, right);
            cur = right;
            RecalculateSubtreeMetrics(prev, context);
            RecalculateSubtreeMetrics(cur, context);
          } else {
            MFS_DisposeSubexpression(left);
            MFS_DisposeSubexpression(right);
          }
        }
      }
      if (!cur) return true;
      // A line too long for the margin breaks at its last break before it, or else at its
      // first one after it.
      if (Width(cur) >= margin) {
        MemRef left = kNullMemRef, right = kNullMemRef;
        uint16_t breakChar = 0;
        if (StackNode_SoftbreakSplit(cur, margin, 1, context, &left, &right, &breakChar) ||
            StackNode_SoftbreakSplit(cur, margin, 0, context, &left, &right, &breakChar)) {
          carry = true;
          const uint16_t old = GetBreakChar(stack, i);
          ReplaceLine(stack, cur, left);
          cur = left;
          const MemRef next = MFS_Node(cur)->nextSibling;
          MemRef joined = right;
          if (old != 0 && next && StackNode_PrepareLineForJoin(&joined, old)) {
            // The rest goes to the front of the next line, with the old break after it.
            MFS_RemoveOrReplaceChild(stack, next, joined);
            MFS_AddNewChild(joined, next);
            MFS_MarkNodeMetricsDirty_UTIL(next);
            ReintegrateExistingChild(&joined, cur);
          } else {
            // A new line of its own; when it could not join the next line, it keeps the old
            // break, so that no text is lost.
            StackNode_InsertLineAfter(stack, cur, joined);
            InsertBreakChar(stack, i + 1, next ? old : 0);
          }
          SetBreakChar(stack, i, breakChar);
          RecalculateSubtreeMetrics(cur, context);
        }
      }
      carry = carry && soft(i);
    }
    if (Width(cur) >= margin && StackData(stack)->growFlag) {
      StackData(stack)->margin = Width(cur) + 1;
      MarkLinesDirty(stack);
      return false;
    }
    prev2 = prev;
    prev = cur;
    cur = MFS_Node(cur)->nextSibling;
  }
  return true;
}
}  // namespace

void RewrapAndCleanDirtyChildren(MemRef stack, MFSDrawContext* context) {
  Porvane_Assert(StackData(stack)->margin > 0, 2, "RewrapAndCleanDirtyChildren() called when not wrapping!");
  Porvane_Assert(gSoftWrappingEnabled != 0, 2, "RewrapAndCleanDirtyChildren() should never be called when wrapping is disabled.");
  // A margin that grew starts the re-wrap again; it only ever grows, to a line's width + 1.
  while (!RewrapPass(stack, context)) {
  }
}

MemRef StackNode_FindRootStack(MemRef root) {
  MemRef node = root;
  while (node && MFS_Node(node)->kind == kMFSKind_Style) node = MFS_Node(node)->firstChild;
  return node && MFS_Node(node)->kind == kMFSKind_Stack ? node : kNullMemRef;
}

void StackNode_GetSoftWrapInfo(MemRef root, int32_t* margin, int32_t* lines, MemRef* stack, int32_t* alignment) {
  const MemRef found = root ? StackNode_FindRootStack(root) : kNullMemRef;
  if (margin) *margin = found ? StackData(found)->margin : 0;
  if (lines) *lines = found ? LineCount(found) : 1;
  if (stack) *stack = found;
  if (alignment) *alignment = found ? StackData(found)->alignment : kMFS_Left;
}

int StackNode_IsFittedToOneLine(MemRef root) {
  int32_t margin = 0, lines = 0;
  MemRef stack = kNullMemRef;
  StackNode_GetSoftWrapInfo(root, &margin, &lines, &stack, nullptr);
  return stack && margin > 0 && lines == 1 && margin <= MFS_Node(stack)->metrics.width + 1 ? 1 : 0;
}

void StackNode_RefitMarginToOneLine(MemRef* root) {
  StackNode_SetSoftWrap(root, kSoftWrappedAwaitingFirstMarginComputation, 1);
}

void StackNode_SetSoftWrap(MemRef* root, int32_t margin, int32_t growFlag) {
  MemRef stack = StackNode_FindRootStack(*root);
  if (!stack) {
    stack = MFS_NewNode(kMFSKind_Stack, kNullMemRef, 0);
    if (!stack) return;
    MFS_AddNewChild(stack, *root);
    MFS_MarkNeedsReintegration(stack);
    *root = stack;
  }
  MFSStackData* d = StackData(stack);
  if (d->margin == margin && d->growFlag == growFlag) return;
  d->margin = margin;
  d->growFlag = growFlag;
  MarkLinesDirty(stack);
  if (margin != 0 && !StackData(stack)->breaksArray) AllocateInitialBreaksArray(stack);
  d = StackData(stack);
  if (margin == 0 && d->breaksArray) {
    GMem_DisposeHandle(d->breaksArray);
    d->breaksArray = kNullMemRef;
    d->breakCapacity = d->breakCount = 0;
  }
}

int32_t StackExpression_TrimMarginSlop(MemRef* root, const MFSDrawContext* context, int32_t unwrapSingleLine) {
  MFS_EnsureMeasured(*root, context);
  int32_t margin = 0, lines = 0, alignment = kMFS_Left;
  MemRef stack = kNullMemRef;
  StackNode_GetSoftWrapInfo(*root, &margin, &lines, &stack, &alignment);
  if (margin == 0) return 0;
  if (lines == 1 && unwrapSingleLine) {
    StackNode_SetSoftWrap(root, 0, 0);
  } else {
    // The next metrics pass makes the margin the widest line + 1 without re-breaking.
    StackNode_SetSoftWrap(root, kSoftWrappedAwaitingFirstMarginComputation, 1);
  }
  MFS_EnsureMeasured(*root, context);
  const int32_t trimmed = StackNode_Wraps(stack) ? StackData(stack)->margin : 0;
  if (alignment == kMFS_Left) return 0;
  const int32_t shift = margin - trimmed;
  if (shift == 0 || alignment == kMFS_Right) return shift;
  Porvane_Assert(alignment == kMFS_Center, 1,
                 "StackExpression_TrimMarginSlop doesn't recognize this alignment; assuming MFS_Center.");
  return shift / 2;
}

namespace {
// Soft-break elements nested in one another beyond this many are refused: each stands for
// another break character, and lines break at spaces only.
constexpr int32_t kMaxNestedSoftBreakElements = 16;

int32_t HexDigitValue(int32_t ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// One element up to the 'x' after its bitmap. Bits are stored for the stack's lines (not
// when skipping, nor when the break array could not be had); bits past the lines are
// ignored, so a file never grows the array. Every scan stops at the end of the input.
int32_t ReadSoftBreakElement(MFS_StreamCursor* c, MemRef stack, int32_t lines, int awaiting, int skip, int nested) {
  if (!StackNode_AtSoftbreakData(c)) return kMFSStream_SyntaxError;
  MFS_StreamSkipUnits(c, 3);
  const uint32_t count = MFS_StreamReadHex(c);
  if (MFS_CONSUME_STREAM_CHAR(c) != 'x') return kMFSStream_SyntaxError;
  if (count >= static_cast<uint32_t>(MFS_StreamUnitsLeft(c))) return kMFSStream_SyntaxError;
  const uint32_t after = MFS_StreamUnitAt(c, static_cast<int32_t>(count));
  if (after != '>' && after != '<') return kMFSStream_SyntaxError;
  for (int32_t ch = MFS_CONSUME_STREAM_CHAR(c); ch != 'x'; ch = MFS_CONSUME_STREAM_CHAR(c))
    if (ch == 0) return kMFSStream_SyntaxError;
  const auto margin = static_cast<int32_t>(MFS_StreamReadHex(c));
  if (MFS_CONSUME_STREAM_CHAR(c) != 'x' || margin == 0) return kMFSStream_SyntaxError;
  const auto breakChar = static_cast<uint16_t>(MFS_StreamReadHex(c));
  if (MFS_CONSUME_STREAM_CHAR(c) != 'x') return kMFSStream_SyntaxError;
  if (!nested && !skip) {
    if (!StackData(stack)->breaksArray) AllocateInitialBreaksArray(stack);
    StackData(stack)->margin = awaiting ? kSoftWrappedAwaitingFirstMarginComputation : margin;
  }
  const bool store = !skip && StackData(stack)->breaksArray;
  int32_t line = 0;
  for (int32_t ch = MFS_CONSUME_STREAM_CHAR(c); ch != 'x'; ch = MFS_CONSUME_STREAM_CHAR(c)) {
    if (ch == 0) return kMFSStream_SyntaxError;
    if (skip) continue;
    const int32_t digit = HexDigitValue(ch);
    if (digit < 0) return kMFSStream_SyntaxError;
    for (int32_t bit = 8; bit > 0; bit >>= 1, ++line)
      if ((digit & bit) && line < lines && store) SetBreakChar(stack, line, breakChar);
  }
  return kMFSStream_OK;
}
}  // namespace

int32_t InternalizeSoftbreakDataPseudoNode(MFS_StreamCursor* c, MemRef stack, int awaiting, int skip, int nested) {
  const int32_t lines = LineCount(stack);
  // Nested elements, each for a larger break character, are read in a loop: their number
  // comes from the file.
  int32_t depth = 0;
  for (;;) {
    const int32_t result = ReadSoftBreakElement(c, stack, lines, awaiting, skip, nested || depth > 0);
    if (result != kMFSStream_OK) return result;
    if (!StackNode_AtSoftbreakData(c)) break;
    if (++depth > kMaxNestedSoftBreakElements) return kMFSStream_SyntaxError;
  }
  if (depth > 0)
    Porvane_Assert(0, 0,
                   "mfs_stackNode:InternalizeSoftbreakDataPseudoNode() has encountered a recursive F1 "
                   "node--internalizing as normal");
  // Each nested element closes here; the outermost one's bracket is the stack reader's.
  for (; depth > 0; --depth)
    if (MFS_CONSUME_STREAM_CHAR(c) != '>') return kMFSStream_SyntaxError;
  return kMFSStream_OK;
}

namespace {
int32_t HexDigits(uint32_t value) {
  int32_t digits = 0;
  for (; value; value >>= 4) ++digits;
  return digits;
}

// The smallest break character above the floor among the first lines, 0 when none is.
uint16_t NextBreakChar(MemRef stack, int32_t lines, uint16_t floor) {
  uint16_t found = 0;
  for (int32_t i = 0; i < lines; ++i) {
    const uint16_t c = GetBreakChar(stack, i);
    if (c > floor && (found == 0 || c < found)) found = c;
  }
  return found;
}

// One element up to the 'x' after its bitmap; the closing brackets are the caller's.
int32_t StreamOutSoftBreakBitmapNodeData(MemRef stack, MFS_StreamCursor* c, int32_t lines, int32_t stored,
                                         uint16_t breakChar) {
  const auto margin = static_cast<uint32_t>(StackData(stack)->margin);
  const int32_t groups = (lines + 3) / 4;
  const int32_t payload = HexDigits(margin) + HexDigits(breakChar) + groups + 4;
  int32_t count = 0;
  for (const char ch : {'<', 'F', '1'}) count += MFS_StreamWriteChar(c, ch);
  count += MFS_StreamWriteHex(c, static_cast<uint32_t>(payload));
  count += MFS_StreamWriteChar(c, 'x');
  count += MFS_StreamWriteChar(c, 'x');
  count += MFS_StreamWriteHex(c, margin);
  count += MFS_StreamWriteChar(c, 'x');
  count += MFS_StreamWriteHex(c, breakChar);
  count += MFS_StreamWriteChar(c, 'x');
  static const char kDigits[] = "0123456789ABCDEF";
  for (int32_t g = 0; g < groups; ++g) {
    int32_t digit = 0;
    for (int32_t k = 0; k < 4; ++k) {
      const int32_t line = 4 * g + k;
      if (line < stored && GetBreakChar(stack, line) == breakChar) digit |= 8 >> k;
    }
    Porvane_Assert(digit < 16, 2, "StreamOutSoftBreakBitmapNodeData() has bad hex arithmetic!");
    count += MFS_StreamWriteChar(c, kDigits[digit]);
  }
  count += MFS_StreamWriteChar(c, 'x');
  return count;
}
}  // namespace

int32_t StackNode_StreamOutSoftBreaks(MemRef stack, MFS_StreamCursor* c) {
  Porvane_Assert(MFS_Node(stack)->kind == kMFSKind_Stack, 2, "StackNode_StreamOutSoftBreaks() called on a non-stacknode.");
  if (!StackNode_Wraps(stack)) return 0;
  const int32_t lines = LineCount(stack);
  const int32_t stored = std::min(lines, StackData(stack)->breakCount);
  const uint16_t first = NextBreakChar(stack, stored, 0);
  if (first == 0 || lines == 1) return 0;
  // Each larger break character gets an element nested inside the previous one.
  int32_t count = 0, open = 0;
  for (uint16_t b = first; b != 0; b = NextBreakChar(stack, stored, b), ++open) {
    if (open == 1)
      Porvane_Assert(0, 1,
                     "FYI: MFS 1.1 finding multiple soft breakChars where it expects only SPACE as a legal breakchar. "
                     "Writing recursive format...");
    count += StreamOutSoftBreakBitmapNodeData(stack, c, lines, stored, b);
  }
  for (; open > 0; --open) count += MFS_StreamWriteChar(c, '>');
  return count;
}
