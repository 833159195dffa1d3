// Duplication. Children are copied in order and linked after the last copy, so a wide node
// copies in linear time; any refusal disposes what was built so far.
#include "mfs/mfs_duplicate.h"

#include "mfs/mfs_brace_node.h"
#include "mfs/mfs_catalog.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_style_node.h"
#include "mfs/mfs_switch_node.h"
#include "porvane/debug/porv_assert.h"

namespace {
// Links child (a free root) after last under parent; returns the new last child.
MemRef AppendAfter(MemRef parent, MemRef last, MemRef child) {
  // Linking after a remembered last child avoids walking the sibling list for each addition. The
  // child's own nextSibling is left as it is, so it must be a root without siblings.
  if (last)
    MFS_Node(last)->nextSibling = child;
  else
    MFS_Node(parent)->firstChild = child;
  MFS_Node(child)->parent = parent;
  return child;
}

using CopyChildProc = MemRef (*)(MemRef child, int32_t overlineType);

// Copies every child of source under copy; 0 (copy left for the caller to dispose) when a
// child cannot be copied.
int CopyChildren(MemRef copy, MemRef source, CopyChildProc copyChild, int32_t overlineType) {
  MemRef last = kNullMemRef;
  for (MemRef c = MFS_Node(source)->firstChild; c; c = MFS_Node(c)->nextSibling) {
    const MemRef childCopy = copyChild(c, overlineType);
    // The children copied so far are already linked under copy, so the caller frees them by
    // disposing copy.
    if (!childCopy) return 0;
    last = AppendAfter(copy, last, childCopy);
  }
  return 1;
}

MemRef CopyFull(MemRef node, int32_t) {
  const MemRef copy = MFS_DuplicateSingleNode(node);
  if (!copy) return kNullMemRef;
  if (!CopyChildren(copy, node, CopyFull, 0)) {
    MFS_DisposeSubexpression(copy);
    return kNullMemRef;
  }
  return copy;
}

MemRef CopyFiltered(MemRef node, int32_t overlineType);

MemRef CopySwitchCasesFiltered(MemRef node, int32_t overlineType) {
  // Starts from an empty switch and adds filtered cases one at a time, since CopyChildren follows
  // just the child list.
  const MemRef copy = MFS_NewNode(kMFSKind_Switch, kNullMemRef, MFS_Node(node)->identifier);
  if (!copy) return kNullMemRef;
  const int32_t count = SwitchNode_NumCases(node);
  // Cases are numbered from 1, not 0.
  for (int32_t i = 1; i <= count; ++i) {
    const MemRef caseCopy = CopyFiltered(SwitchNode_GetCase(node, i), overlineType);
    // Until it has been added, a case copy does not belong to the switch, so a refusal disposes
    // the two separately.
    if (!caseCopy || !SwitchNode_AddSwitchableExpression(copy, caseCopy)) {
      MFS_DisposeSubexpression(caseCopy);
      MFS_DisposeSubexpression(copy);
      return kNullMemRef;
    }
  }
  int32_t visible = 0;
  SwitchNode_GetVisibleCase(node, &visible);
  // Done last, because the visible case is given by its number and must exist by then.
  SwitchNode_SwitchVisibility(copy, visible);
  return copy;
}

MemRef CopyTerminalWithOverbar(MemRef node, int32_t overlineType) {
  const MemRef copy = MFS_DuplicateSingleNode(node);
  // Types 0 and 1 both leave the terminal bare. Because a style's own nonzero value replaces the
  // inherited one, an inner 1 under an outer 3 stops the overbar for the terminals it covers.
  if (!copy || overlineType == 0 || overlineType == 1) return copy;
  const MemRef overbar = MFS_NewNode(kMFSKind_Overbar, kNullMemRef, 0);
  if (!overbar) {
    MFS_DisposeSubexpression(copy);
    return kNullMemRef;
  }
  MFS_KindData<MFSBraceData>(overbar)->overlineType = overlineType;
  MFS_AddNewChild(overbar, copy);
  return overbar;
}

MemRef CopyFiltered(MemRef node, int32_t overlineType) {
  switch (MFS_Node(node)->kind) {
    case kMFSKind_Style: {
      const int16_t own = StyleNode_GetStyle(node)->attr[kMFSStyle_Overline];
      // 0 inherits: the overline from above goes on.
      const int32_t carried = own != 0 ? own : overlineType;
      const MemRef first = MFS_Node(node)->firstChild;
      // The style node vanishes and its first child takes its place. A childless style yields a
      // null node, since a null reference would be read as a refusal and abandon the whole copy.
      if (MFS_GetOverlineOnlyStyle(node) != 0 || MFS_Style_IsEmpty(StyleNode_GetStyle(node)))
        return first ? CopyFiltered(first, carried) : MFS_NewNode(kMFSKind_Null, kNullMemRef, 0);
      const MemRef copy = MFS_DuplicateSingleNode(node);
      if (!copy) return kNullMemRef;
      // The terminals below receive the overline as overbar nodes, so leaving it in the style
      // would state it twice.
      StyleNode_SetSingleStyle(copy, kMFSStyle_Overline, 0);
      if (!CopyChildren(copy, node, CopyFiltered, carried)) {
        MFS_DisposeSubexpression(copy);
        return kNullMemRef;
      }
      return copy;
    }
    case kMFSKind_Text:
    case kMFSKind_Symbol:
      return CopyTerminalWithOverbar(node, overlineType);
    case kMFSKind_Switch:
      return CopySwitchCasesFiltered(node, overlineType);
    default: {
      const MemRef copy = MFS_DuplicateSingleNode(node);
      if (!copy) return kNullMemRef;
      if (!CopyChildren(copy, node, CopyFiltered, overlineType)) {
        MFS_DisposeSubexpression(copy);
        return kNullMemRef;
      }
      return copy;
    }
  }
}
}  // namespace

MemRef MFS_DuplicateSingleNode(MemRef node) {
  const MFSNode* n = MFS_Node(node);
  const MemRef copy = MFS_NewNode(n->kind, kNullMemRef, n->identifier);
  if (!copy) return kNullMemRef;
  // The new node has no children at this point, so a refusal disposes a single node.
  if (!MFS_KindRow(copy).dataDuplicator(copy, node)) {
    MFS_DisposeSubexpression(copy);
    return kNullMemRef;
  }
  return copy;
}

MemRef MFS_DuplicateFullSubexpression(MemRef root) {
  Porvane_Assert(root != kNullMemRef, 2, "MFS_DuplicateFullSubexpression() called on MemNil.");
  return CopyFull(root, 0);
}

MemRef MFS_DuplicateSubexpressionOrNil(MemRef root) { return root ? CopyFull(root, 0) : kNullMemRef; }

MemRef MFS_DuplicateSubexpressionFiltered(MemRef root, int32_t overlineType) {
  return root ? CopyFiltered(root, overlineType) : kNullMemRef;
}

int32_t MFS_GetOverlineOnlyStyle(MemRef styleNode) {
  const MFS_Style* s = StyleNode_GetStyle(styleNode);
  // The answer 0 covers both an empty style and one that sets something else, which is why
  // CopyFiltered tests for emptiness separately.
  for (int32_t i = 0; i < kMFSStyleAttributeCount; ++i)
    if (i != kMFSStyle_Overline && s->attr[i] != 0) return 0;
  return s->attr[kMFSStyle_Overline];
}
