// Switch nodes. The case trees are not children of the switch: they are free roots held in
// the case array, measured and drawn in the switch's place when visible.
#include "mfs/mfs_switch_node.h"

#include <cstdio>

#include "mfs/mfs_duplicate.h"
#include "mfs/mfs_layout.h"
#include "porvane/debug/porv_assert.h"

namespace {
constexpr int32_t kCaseArrayGrowth = 5;

struct CaseEntry {
  MemRef root;
  int32_t stale;
};

MFSSwitchData* SwitchData(MemRef node) { return MFS_KindData<MFSSwitchData>(node); }

void AssertSwitch(MemRef node, const char* message) {
  Porvane_Assert(MFS_Node(node)->kind == kMFSKind_Switch, 2, message);
}

CaseEntry* Entries(const MFSSwitchData* d) { return GMem_Ptr<CaseEntry>(d->cases); }
}  // namespace

int32_t SwitchNode_AddSwitchableExpression(MemRef node, MemRef tree) {
  AssertSwitch(node, "SwitchNode_AddSwitchableExpression() called on non-switch node.");
  MFSSwitchData* d = SwitchData(node);
  if (d->caseCount == d->capacity) {
    MemRef cases = d->cases;
    const int32_t capacity = d->capacity + kCaseArrayGrowth;
    if (!GMem_SetHandleSize(&cases, static_cast<uint32_t>(capacity * sizeof(CaseEntry)), 1)) return 0;
    d = SwitchData(node);
    d->cases = cases;
    d->capacity = capacity;
  }
  Entries(d)[d->caseCount] = {tree, 1};
  return ++d->caseCount;
}

void SwitchNode_SwitchVisibility(MemRef node, int32_t caseNumber) {
  AssertSwitch(node, "SwitchNode_SwitchVisibility() called on non-switch node.");
  MFSSwitchData* d = SwitchData(node);
  Porvane_Assert(caseNumber >= 0 && caseNumber <= d->caseCount, 2,
                 "SwitchNode_SwitchVisibility() called on unregistered case.");
  if (d->visibleCase == caseNumber) return;
  d->visibleCase = caseNumber;
  MFS_MarkNodeMetricsDirty_UTIL(node);
}

MemRef SwitchNode_GetVisibleCase(MemRef node, int32_t* caseNumber) {
  const MFSSwitchData* d = SwitchData(node);
  if (caseNumber) *caseNumber = d->visibleCase;
  return d->visibleCase > 0 ? Entries(d)[d->visibleCase - 1].root : kNullMemRef;
}

int32_t SwitchNode_NumCases(MemRef node) {
  AssertSwitch(node, "SwitchNode_NumCases() called on non-switch node.");
  return SwitchData(node)->caseCount;
}

MemRef SwitchNode_GetCase(MemRef node, int32_t caseNumber) {
  const MFSSwitchData* d = SwitchData(node);
  Porvane_Assert(caseNumber >= 1 && caseNumber <= d->caseCount, 2, "SwitchNode_GetCase() called on invalid case.");
  return Entries(d)[caseNumber - 1].root;
}

int32_t SwitchNode_GetAlignment(MemRef node, int32_t leftEdge, int32_t* shift, int32_t* height) {
  const MemRef visible = SwitchNode_GetVisibleCase(node, nullptr);
  if (visible) return MFS_KindRow(visible).getAlignment(visible, leftEdge, shift, height);
  if (height) *height = 0;
  return kMFS_BaselineAligned;
}

int32_t SwitchNode_RecalculateMetrics(MemRef node, MFSDrawContext* context) {
  MFSSwitchData* d = SwitchData(node);
  for (int32_t i = 0; i < d->caseCount; ++i) Entries(d)[i].stale = 1;
  MFSMetrics m = {};
  const MemRef visible = SwitchNode_GetVisibleCase(node, nullptr);
  if (visible) {
    // The running style may differ from the one the case was last measured in.
    MFS_MarkSubtreeMetricsDirty(visible);
    RecalculateSubtreeMetrics(visible, context);
    d = SwitchData(node);
    Entries(d)[d->visibleCase - 1].stale = 0;
    MFSNode* v = MFS_Node(visible);
    v->offsetX = 0;
    v->offsetY = 0;
    m = v->metrics;
    m.tokenCount = 1;
  }
  return MFS_StoreMetricsIfChanged(node, &m);
}

void SwitchNode_RenderSubtree(MemRef node, MFSRenderContext* context) {
  const MemRef visible = SwitchNode_GetVisibleCase(node, nullptr);
  if (!visible) return;
  MFSSwitchData* d = SwitchData(node);
  if (Entries(d)[d->visibleCase - 1].stale) {
    MFS_MarkSubtreeMetricsDirty(visible);
    RecalculateSubtreeMetrics(visible, &context->base);
    d = SwitchData(node);
    Entries(d)[d->visibleCase - 1].stale = 0;
  }
  MFS_KindRow(visible).renderSubtree(visible, context);
}

int32_t SwitchNode_PostAllocInit(MemRef node) {
  const MemRef cases = GMem_NewHandle(kCaseArrayGrowth * sizeof(CaseEntry), kGMemFlag_Clear, "SwitchNodeCaseArray", 0);
  if (!cases) return 0;
  MFSSwitchData* d = SwitchData(node);
  *d = {0, kCaseArrayGrowth, 0, cases};
  return 1;
}

void SwitchNode_DisposeData(MemRef node) {
  MFSSwitchData* d = SwitchData(node);
  if (!d->cases) return;
  for (int32_t i = d->caseCount - 1; i >= 0; --i) {
    const MemRef root = Entries(SwitchData(node))[i].root;
    MFS_DisposeSubexpression(root);
  }
  d = SwitchData(node);
  GMem_DisposeHandle(d->cases);
  d->cases = kNullMemRef;
  d->caseCount = 0;
  d->visibleCase = 0;
}

int32_t SwitchNode_ExportPlainText(MemRef node, char** cursor, const MFS_StreamOutOptions* options) {
  const MemRef visible = SwitchNode_GetVisibleCase(node, nullptr);
  return visible ? MFS_KindRow(visible).textExport(visible, cursor, options) : 0;
}

int32_t SwitchNode_DataDuplicator(MemRef copy, MemRef source) {
  const int32_t count = SwitchNode_NumCases(source);
  for (int32_t i = 1; i <= count; ++i) {
    const MemRef duplicate = MFS_DuplicateFullSubexpression(SwitchNode_GetCase(source, i));
    if (!duplicate) return 0;
    if (!SwitchNode_AddSwitchableExpression(copy, duplicate)) {
      MFS_DisposeSubexpression(duplicate);
      return 0;
    }
  }
  SwitchData(copy)->visibleCase = SwitchData(source)->visibleCase;
  return 1;
}

int32_t SwitchNode_RequiresMathParenthesization(MemRef node) {
  const MemRef visible = SwitchNode_GetVisibleCase(node, nullptr);
  return visible ? MFS_RequiresMathParenthesization(visible) : 0;
}

void SwitchNode_DebugName(MemRef, char* buffer, int32_t capacity) {
  std::snprintf(buffer, static_cast<size_t>(capacity), "<?>");
}
