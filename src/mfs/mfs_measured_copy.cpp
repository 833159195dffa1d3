// Twins are compared in one walk and copied in a second, so that a tree that differs
// somewhere deep is left untouched. Kinds whose measuring keeps more than the brace and
// text kinds do (stacks with their soft-wrap breaks, fractions, fields, owner-drawn nodes,
// export-only overbars) are never taken as twins: they are simply measured.
#include "mfs/mfs_measured_copy.h"

#include <cstring>

#include "mfs/mfs_brace_node.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_style.h"
#include "mfs/mfs_style_node.h"
#include "mfs/mfs_switch_node.h"
#include "mfs/mfs_symbol_node.h"
#include "mfs/mfs_text_node.h"

namespace {

bool IsBrace(int32_t kind) { return kind >= kMFSKind_Parens && kind <= kMFSKind_Radical; }

bool SameText(MemRef a, MemRef b) {
  const MFSTextData* x = MFS_KindData<MFSTextData>(a);
  const MFSTextData* y = MFS_KindData<MFSTextData>(b);
  const int32_t lx = x->text ? x->length : 0, ly = y->text ? y->length : 0;
  if (lx != ly) return false;
  return lx == 0 || std::memcmp(GMem_Ptr<char16_t>(x->text), GMem_Ptr<char16_t>(y->text), sizeof(char16_t) * lx) == 0;
}

// The node's own content, its children aside.
bool SameNode(MemRef a, MemRef b) {
  const MFSNode* x = MFS_Node(a);
  const MFSNode* y = MFS_Node(b);
  if (x->kind != y->kind || x->identifier != y->identifier) return false;
  switch (x->kind) {
    case kMFSKind_Horizontal:
    case kMFSKind_KLOOGE:
    case kMFSKind_Superscript:
    case kMFSKind_Subscript:
    case kMFSKind_Switch:  // its cases are compared as its children are
      return true;
    case kMFSKind_Text:
    case kMFSKind_Null:
      return SameText(a, b);
    case kMFSKind_Symbol:
      return SymbolNode_GetSymbol(a) == SymbolNode_GetSymbol(b);
    case kMFSKind_Style:
      return MFS_Style_Equal(StyleNode_GetStyle(a), StyleNode_GetStyle(b)) != 0;
    default:
      return IsBrace(x->kind) &&
             MFS_KindData<MFSBraceData>(a)->overlineType == MFS_KindData<MFSBraceData>(b)->overlineType;
  }
}

bool Same(MemRef a, MemRef b, int depth) {
  if (depth > 256 || !SameNode(a, b)) return false;  // a pathological tree is measured rather than walked deeper
  if (MFS_Node(a)->kind == kMFSKind_Switch) {
    const int32_t cases = SwitchNode_NumCases(a);
    int32_t shownA = 0, shownB = 0;
    SwitchNode_GetVisibleCase(a, &shownA);
    SwitchNode_GetVisibleCase(b, &shownB);
    if (cases != SwitchNode_NumCases(b) || shownA != shownB) return false;
    for (int32_t i = 1; i <= cases; ++i) {
      const MemRef ca = SwitchNode_GetCase(a, i), cb = SwitchNode_GetCase(b, i);
      if ((ca == kNullMemRef) != (cb == kNullMemRef)) return false;
      if (ca && !Same(ca, cb, depth + 1)) return false;
    }
  }
  MemRef ca = MFS_Node(a)->firstChild, cb = MFS_Node(b)->firstChild;
  for (; ca && cb; ca = MFS_Node(ca)->nextSibling, cb = MFS_Node(cb)->nextSibling)
    if (!Same(ca, cb, depth + 1)) return false;
  return ca == kNullMemRef && cb == kNullMemRef;
}

// Both trees passed Same.
void Take(MemRef to, MemRef from) {
  MFSNode* x = MFS_Node(to);
  const MFSNode* y = MFS_Node(from);
  x->metricsState = y->metricsState;
  x->childCount = y->childCount;
  x->offsetX = y->offsetX;
  x->offsetY = y->offsetY;
  x->metrics = y->metrics;
  if (x->kind == kMFSKind_Text || x->kind == kMFSKind_Null)
    MFS_KindData<MFSTextData>(to)->cache = MFS_KindData<MFSTextData>(from)->cache;
  else if (IsBrace(x->kind))
    *MFS_KindData<MFSBraceData>(to) = *MFS_KindData<MFSBraceData>(from);
  else if (x->kind == kMFSKind_Switch)
    for (int32_t i = 1; i <= SwitchNode_NumCases(to); ++i) {
      SwitchNode_SetCaseStale(to, i, SwitchNode_CaseIsStale(from, i));
      if (const MemRef c = SwitchNode_GetCase(to, i)) Take(c, SwitchNode_GetCase(from, i));
    }
  for (MemRef ca = x->firstChild, cb = y->firstChild; ca && cb;
       ca = MFS_Node(ca)->nextSibling, cb = MFS_Node(cb)->nextSibling)
    Take(ca, cb);
}

// Kinds that lay their children out in a context that only their own content and the
// child's place decide: a child there measures alike wherever the two nodes agree.
bool ChildrenMeasureByPlace(int32_t kind) {
  return kind == kMFSKind_Horizontal || kind == kMFSKind_Style || kind == kMFSKind_Superscript ||
         kind == kMFSKind_Subscript || IsBrace(kind);
}

int32_t TakeParts(MemRef to, MemRef from, int depth) {
  if (Same(to, from, depth)) {
    Take(to, from);
    return 1;
  }
  if (depth > 256 || !SameNode(to, from) || !ChildrenMeasureByPlace(MFS_Node(to)->kind)) return 0;
  int32_t taken = 0;
  for (MemRef ca = MFS_Node(to)->firstChild, cb = MFS_Node(from)->firstChild; ca && cb;
       ca = MFS_Node(ca)->nextSibling, cb = MFS_Node(cb)->nextSibling)
    if (MFS_Node(ca)->metricsState != kMFSMetricsClean) taken += TakeParts(ca, cb, depth + 1);
  return taken;
}

}  // namespace

int MFS_TakeMeasurementsOfTwin(MemRef to, MemRef from) {
  if (!to || !from || to == from || !Same(to, from, 0)) return 0;
  Take(to, from);
  return 1;
}

int32_t MFS_TakeMeasurementsOfTwinParts(MemRef to, MemRef from) {
  if (!to || !from || to == from || MFS_Node(to)->metricsState == kMFSMetricsClean) return 0;
  return TakeParts(to, from, 0);
}
