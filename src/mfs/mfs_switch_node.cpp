// Switch nodes. The case trees are not children of the switch: they are free roots held in
// the case array, measured and drawn in the switch's place when visible. The array grows
// by five entries first and then doubles, so a switch read with many cases is read in
// linear time.
#include "mfs/mfs_switch_node.h"

#include <cstdio>

#include "mfs/mfs_duplicate.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_stream.h"
#include "porvane/debug/porv_assert.h"

namespace {
// Keeps a switch's cases in a growable array and lets the node stand in for the visible one. Cases
// are numbered from 1, so case n sits in entry n - 1, and visible number 0 means none. Alignment,
// measuring, drawing and plain text get their root from getSwitchedChild and pass the work to that
// case. A stale flag is raised when a case is added or the switch is measured, and
// CleanVisibleCase clears it after measuring. SwitchNode_PostAllocInit must have made the array
// before a case is added, and SwitchNode_DisposeData frees the trees before the array.
constexpr int32_t kFirstCaseCapacity = 5;
// Beyond this many entries the array's byte size would leave 32 bits.
constexpr int32_t kMaxCaseCapacity = 1 << 27;

// One case: the root of its free tree, and a flag that is nonzero while the tree must be measured
// again before drawing. The two move together when a deletion closes a gap.
struct CaseEntry {
  MemRef root;
  int32_t stale;
};

MFSSwitchData* SwitchData(MemRef node) { return MFS_KindData<MFSSwitchData>(node); }

void AssertSwitch(MemRef node, const char* message) {
  Porvane_Assert(MFS_Node(node)->kind == kMFSKind_Switch, 2, message);
}

// The pointer is good only until memory is next resized or freed, so the methods here fetch it
// again after such calls and do not keep it.
CaseEntry* Entries(const MFSSwitchData* d) { return GMem_Ptr<CaseEntry>(d->cases); }

// Capacities run 5, 10, 20, 40 and so on: below 10 the step is 5, from 10 on it doubles.
int32_t GrownCapacity(int32_t capacity) {
  return capacity < 2 * kFirstCaseCapacity ? capacity + kFirstCaseCapacity : capacity * 2;
}
}  // namespace

int32_t SwitchNode_AddSwitchableExpression(MemRef node, MemRef tree) {
  AssertSwitch(node, "SwitchNode_AddSwitchableExpression() called on non-switch node.");
  MFSSwitchData* d = SwitchData(node);
  if (d->caseCount == d->capacity) {
    // The last growth allowed goes from 83,886,080 to 167,772,160 entries. That is over the limit,
    // so the next one is refused before the byte size is worked out.
    if (d->capacity >= kMaxCaseCapacity) return 0;
    MemRef cases = d->cases;
    const int32_t capacity = GrownCapacity(d->capacity);
    // The resize works on a local copy of the handle. If it fails, the switch's fields are as
    // before and the tree still belongs to the caller, who must free it.
    if (!GMem_SetHandleSize(&cases, static_cast<uint32_t>(capacity) * sizeof(CaseEntry), 1)) return 0;
    d = SwitchData(node);
    d->cases = cases;
    d->capacity = capacity;
  }
  // A new case starts stale, as it has not been measured in the switch's running style. The number
  // returned is the new count, so the first case gets 1.
  Entries(d)[d->caseCount] = {tree, 1};
  return ++d->caseCount;
}

void SwitchNode_DeleteCase(MemRef node, int32_t caseNumber) {
  AssertSwitch(node, "SwitchNode_DeleteCase() called on non-switch node.");
  MFSSwitchData* d = SwitchData(node);
  Porvane_Assert(caseNumber >= 1 && caseNumber <= d->caseCount, 2, "SwitchNode_DeleteCase() called on invalid case.");
  const MemRef root = Entries(d)[caseNumber - 1].root;
  // The tree is freed while its entry is still in the array. The data pointer is fetched again
  // afterwards, and only then is the gap closed.
  MFS_DisposeSubexpression(root);
  d = SwitchData(node);
  CaseEntry* entries = Entries(d);
  // Deleting case 2 of 4 moves entry 2 to 1 and entry 3 to 2, counted from 0, so old cases 3 and 4
  // become 2 and 3. The capacity stays as it was.
  for (int32_t i = caseNumber; i < d->caseCount; ++i) entries[i - 1] = entries[i];
  --d->caseCount;
  // The visible number may now name another case or none: nothing stays visible.
  if (d->visibleCase != 0) {
    d->visibleCase = 0;
    MFS_MarkNodeMetricsDirty_UTIL(node);
  }
}

void SwitchNode_SwitchVisibility(MemRef node, int32_t caseNumber) {
  AssertSwitch(node, "SwitchNode_SwitchVisibility() called on non-switch node.");
  MFSSwitchData* d = SwitchData(node);
  Porvane_Assert(caseNumber >= 0 && caseNumber <= d->caseCount, 2,
                 "SwitchNode_SwitchVisibility() called on unregistered case.");
  // Choosing the case already shown leaves the metrics alone, so no new layout is asked for.
  if (d->visibleCase == caseNumber) return;
  d->visibleCase = caseNumber;
  MFS_MarkNodeMetricsDirty_UTIL(node);
}

MemRef getSwitchedChild(MemRef node) {
  AssertSwitch(node, "getSwitchedChild() called on non-switchNode.");
  const MFSSwitchData* d = SwitchData(node);
  Porvane_AssertFormatted(d->visibleCase <= d->caseCount, 2, d->visibleCase,
                          "getSwitchedCase(%li) called on a switchNode with too few cases.");
  // Visible number 3 reads entry 2. Zero must be caught first, since it would index the entry
  // before the array.
  return d->visibleCase > 0 ? Entries(d)[d->visibleCase - 1].root : kNullMemRef;
}

MemRef SwitchNode_GetVisibleCase(MemRef node, int32_t* caseNumber) {
  const MFSSwitchData* d = SwitchData(node);
  if (caseNumber) *caseNumber = d->visibleCase;
  return getSwitchedChild(node);
}

int32_t SwitchNode_NumCases(MemRef node) {
  AssertSwitch(node, "SwitchNode_NumCases() called on non-switch node.");
  return SwitchData(node)->caseCount;
}

MemRef SwitchNode_GetCase(MemRef node, int32_t caseNumber) {
  AssertSwitch(node, "SwitchNode_GetCase() called on non-switch node.");
  const MFSSwitchData* d = SwitchData(node);
  Porvane_Assert(caseNumber >= 1 && caseNumber <= d->caseCount, 2, "SwitchNode_GetCase() called on invalid case.");
  return Entries(d)[caseNumber - 1].root;
}

int32_t SwitchNode_CaseIsStale(MemRef node, int32_t caseNumber) {
  AssertSwitch(node, "SwitchNode_CaseIsStale() called on non-switch node.");
  const MFSSwitchData* d = SwitchData(node);
  Porvane_Assert(caseNumber >= 1 && caseNumber <= d->caseCount, 2, "SwitchNode_CaseIsStale() called on invalid case.");
  return Entries(d)[caseNumber - 1].stale;
}

void SwitchNode_SetCaseStale(MemRef node, int32_t caseNumber, int32_t stale) {
  AssertSwitch(node, "SwitchNode_SetCaseStale() called on non-switch node.");
  const MFSSwitchData* d = SwitchData(node);
  Porvane_Assert(caseNumber >= 1 && caseNumber <= d->caseCount, 2, "SwitchNode_SetCaseStale() called on invalid case.");
  Entries(d)[caseNumber - 1].stale = stale;
}

void SwitchNode_PropagateCaseDirtiness(MemRef node, int32_t caseNumber) {
  AssertSwitch(node, "SwitchNode_PropagateCaseDirtiness() called on non-switch node.");
  const MFSSwitchData* d = SwitchData(node);
  // With no case visible, number 0 would pass the first test, so the second keeps it from indexing
  // entry -1.
  if (caseNumber != d->visibleCase || caseNumber == 0) return;
  if (MFS_Node(Entries(d)[caseNumber - 1].root)->metricsState != kMFSMetricsClean) MFS_MarkNodeMetricsDirty_UTIL(node);
}

void CleanVisibleCase(MemRef node, MFSDrawContext* context, int force) {
  const MemRef visible = getSwitchedChild(node);
  // The caller must check that a case is visible, because the entry index below is the visible
  // number minus 1.
  Porvane_Assert(visible != kNullMemRef, 2, "CleanVisibleCase() called when no case is visible.");
  // The running style may differ from the one the case was last measured in.
  if (force) MFS_MarkSubtreeMetricsDirty(visible);
  // Without force, a case whose root is clean is not measured, yet its stale flag is still
  // cleared.
  if (MFS_Node(visible)->metricsState != kMFSMetricsClean) RecalculateSubtreeMetrics(visible, context);
  const MFSSwitchData* d = SwitchData(node);
  Entries(d)[d->visibleCase - 1].stale = 0;
}

int32_t SwitchNode_StreamOutVisibleCase(MemRef node, MFS_StreamCursor* c) {
  const MemRef visible = getSwitchedChild(node);
  if (visible) return MFS_StreamOutNested(visible, c);
  MFS_StreamWriteChar(c, '<');
  MFS_StreamWriteChar(c, gMFSNodeCatalog[kMFSKind_Null].streamToken);
  MFS_StreamWriteChar(c, '>');
  // The three units are the two brackets and the token between them.
  return 3;
}

int32_t SwitchNode_GetAlignment(MemRef node, int32_t leftEdge, int32_t* shift, int32_t* height) {
  const MemRef visible = getSwitchedChild(node);
  if (visible) return MFS_KindRow(visible).getAlignment(visible, leftEdge, shift, height);
  if (height) *height = 0;
  return kMFS_BaselineAligned;
}

int32_t SwitchNode_RecalculateMetrics(MemRef node, MFSDrawContext* context) {
  MFSSwitchData* d = SwitchData(node);
  // The running style may have changed for hidden cases too, so all are marked. With three cases
  // and case 2 visible, the flags end as 1, 0, 1, because CleanVisibleCase clears the visible one.
  for (int32_t i = 0; i < d->caseCount; ++i) Entries(d)[i].stale = 1;
  MFSMetrics m = {};
  const MemRef visible = getSwitchedChild(node);
  if (visible) {
    CleanVisibleCase(node, context, 1);
    MFSNode* v = MFS_Node(visible);
    // The case takes the switch's own place, so its root has no offset from it, and its metrics
    // become the switch's. Without a visible case the metrics stay zero but for the token count.
    v->offsetX = 0;
    v->offsetY = 0;
    m = v->metrics;
  }
  // Hidden or not, the switch is one caret step, as its token count slot says: carets
  // counted without measuring must agree with carets counted by measuring.
  m.tokenCount = 1;
  return MFS_StoreMetricsIfChanged(node, &m);
}

void SwitchNode_RenderSubtree(MemRef node, MFSRenderContext* context) {
  const MemRef visible = getSwitchedChild(node);
  if (!visible) return;
  const MFSSwitchData* d = SwitchData(node);
  // A client can set the flag after layout through SwitchNode_SetCaseStale, so the case is
  // measured here in the drawing context before it is drawn.
  if (Entries(d)[d->visibleCase - 1].stale) CleanVisibleCase(node, &context->base, 1);
  MFS_KindRow(visible).renderSubtree(visible, context);
}

// Gives a new switch an empty array of five entries with no case visible. Returns 0, with the
// node's data not written, when memory is refused.
int32_t SwitchNode_PostAllocInit(MemRef node) {
  const MemRef cases = GMem_NewHandle(kFirstCaseCapacity * sizeof(CaseEntry), kGMemFlag_Clear, "SwitchNodeCaseArray", 0);
  if (!cases) return 0;
  MFSSwitchData* d = SwitchData(node);
  *d = {0, kFirstCaseCapacity, 0, cases};
  return 1;
}

void SwitchNode_DisposeData(MemRef node) {
  MFSSwitchData* d = SwitchData(node);
  // A null array means there is nothing to free. The field is set to null at the end, so a second
  // call does nothing.
  if (!d->cases) return;
  for (int32_t i = d->caseCount - 1; i >= 0; --i) {
    // The switch's data is fetched anew in each round, since freeing a tree may move memory.
    const MemRef root = Entries(SwitchData(node))[i].root;
    MFS_DisposeSubexpression(root);
  }
  d = SwitchData(node);
  GMem_DisposeHandle(d->cases);
  d->cases = kNullMemRef;
  d->caseCount = 0;
  d->visibleCase = 0;
}

// Reads the visible number, an optional tag and then cases up to the closing '>', which is left
// unread. "2x10" before two cases makes case 2 visible and sets the identifier to 16.
int32_t SwitchNode_StreamIn(int32_t kind, MemRef* node, MemRef parent, MFS_StreamCursor* c) {
  const MemRef made = MFS_NewNode(kind, parent, 0);
  *node = made;
  if (!made) return kMFSStream_NoMemory;
  const uint32_t visible = MFS_StreamReadHex(c);
  if (MFS_PEEK_STREAM_CHAR(c) == 'x') {
    MFS_CONSUME_STREAM_CHAR(c);
    MFS_Node(made)->identifier = static_cast<int32_t>(MFS_StreamReadHex(c));
  }
  int32_t result = kMFSStream_OK;
  // The end of the input reads as character 0, which the element reader refuses.
  while (result <= kMFSStream_Warning && MFS_PEEK_STREAM_CHAR(c) != '>') {
    MemRef root = kNullMemRef;
    const int32_t r = MFS_StreamInNode(&root, kNullMemRef, c);
    // The result keeps the worst code met so far. Codes up to kMFSStream_Warning let reading go
    // on; a higher one ends the loop.
    if (r > result) result = r;
    if (result > kMFSStream_Warning || !root) {
      MFS_DisposeSubexpression(root);
      continue;
    }
    // A case that could not be added is not yet the switch's, so it is freed here.
    if (!SwitchNode_AddSwitchableExpression(made, root)) {
      MFS_DisposeSubexpression(root);
      result = kMFSStream_NoMemory;
    }
  }
  // The number is compared unsigned, so a huge value counts as too large and does not turn
  // negative.
  if (result <= kMFSStream_Warning && visible > static_cast<uint32_t>(SwitchData(made)->caseCount))
    result = kMFSStream_SyntaxError;
  if (result > kMFSStream_Warning) {
    // Freeing the switch frees the cases already added to it, and the caller gets a null node.
    MFS_DisposeSubexpression(made);
    *node = kNullMemRef;
    return result;
  }
  // This must come after the cases are in, as a number above the count is fatal.
  SwitchNode_SwitchVisibility(made, static_cast<int32_t>(visible));
  return result;
}

int32_t SwitchNode_StreamDataOut(MemRef node, MFS_StreamCursor* c) {
  int32_t count = MFS_StreamWriteHex(c, static_cast<uint32_t>(SwitchData(node)->visibleCase));
  const int32_t tag = MFS_Node(node)->identifier;
  // Tag 0 is left out, and the reader then leaves the new node's identifier alone.
  if (tag != 0) {
    count += MFS_StreamWriteChar(c, 'x');
    count += MFS_StreamWriteHex(c, static_cast<uint32_t>(tag));
  }
  const int32_t cases = SwitchData(node)->caseCount;
  for (int32_t i = 0; i < cases; ++i) {
    count += MFS_StreamOutNested(Entries(SwitchData(node))[i].root, c);
  }
  return count;
}

int32_t SwitchNode_ExportPlainText(MemRef node, char** cursor, const MFS_StreamOutOptions* options) {
  const MemRef visible = getSwitchedChild(node);
  return visible ? MFS_KindRow(visible).textExport(visible, cursor, options) : 0;
}

int32_t SwitchNode_DataDuplicator(MemRef copy, MemRef source) {
  const int32_t count = SwitchNode_NumCases(source);
  for (int32_t i = 1; i <= count; ++i) {
    const MemRef duplicate = MFS_DuplicateFullSubexpression(SwitchNode_GetCase(source, i));
    // On failure the cases copied so far stay in the copy and go when it is freed.
    if (!duplicate) return 0;
    if (!SwitchNode_AddSwitchableExpression(copy, duplicate)) {
      MFS_DisposeSubexpression(duplicate);
      return 0;
    }
  }
  // The cases are in by now, so the source's visible number is in range for the copy. The copied
  // cases are all stale.
  SwitchNode_SwitchVisibility(copy, SwitchData(source)->visibleCase);
  return 1;
}

int32_t SwitchNode_RequiresMathParenthesization(MemRef node) {
  const MemRef visible = getSwitchedChild(node);
  return visible ? MFS_RequiresMathParenthesization(visible) : 0;
}

void SwitchNode_DebugName(MemRef, char* buffer, int32_t capacity) {
  std::snprintf(buffer, static_cast<size_t>(capacity), "<?>");
}
