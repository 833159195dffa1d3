// Soft wrapping of stacks, in its least form: the break memory of a wrapping stack and the
// joining of lines at their break characters work; lines are not re-broken to the margin
// yet, nothing is written of the breaks, and a stored soft-break element is stepped over
// (its count covers its payload exactly), so documents of wrapping stacks read as stacks.
#include "mfs/mfs_soft_wrap.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_stack_node.h"
#include "mfs/mfs_stream.h"
#include "mfs/mfs_text_node.h"
#include "porvane/debug/porv_assert.h"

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

int StackNode_AppendBreakCharacter(uint16_t c, MemRef* line) {
  // The terminal at the end of the line: through style nodes to their child and through
  // runs to their last child.
  MemRef terminal = *line;
  for (;;) {
    const MFSNode* n = MFS_Node(terminal);
    if ((n->kind != kMFSKind_Style && n->kind != kMFSKind_Horizontal) || !n->firstChild) break;
    terminal = n->kind == kMFSKind_Style ? n->firstChild : MFS_GetLastChild(terminal);
  }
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

void RewrapAndCleanDirtyChildren(MemRef stack, MFSDrawContext* context) {
  for (MemRef line = MFS_Node(stack)->firstChild; line; line = MFS_Node(line)->nextSibling)
    if (MFS_Node(line)->metricsState != kMFSMetricsClean) RecalculateSubtreeMetrics(line, context);
}

int32_t InternalizeSoftbreakDataPseudoNode(MFS_StreamCursor* c, MemRef, int, int, int) {
  // Nested elements are taken in a loop, not by recursion, whatever their number.
  int32_t open = 0;
  do {
    MFS_StreamSkipUnits(c, 3);
    const uint32_t payload = MFS_StreamReadHex(c);
    if (MFS_CONSUME_STREAM_CHAR(c) != 'x') return kMFSStream_SyntaxError;
    if (MFS_StreamSkipUnits(c, payload) != kMFSStream_OK) return kMFSStream_SyntaxError;
    ++open;
  } while (StackNode_AtSoftbreakData(c));
  for (; open > 1; --open)
    if (MFS_CONSUME_STREAM_CHAR(c) != '>') return kMFSStream_SyntaxError;
  return kMFSStream_OK;
}

int32_t StackNode_StreamOutSoftBreaks(MemRef, MFS_StreamCursor*) { return 0; }
