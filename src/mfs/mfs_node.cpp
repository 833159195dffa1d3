// The notation tree's records and links. Every link is a handle, so records may be looked
// up again after any allocation; a record address is only held across code that neither
// allocates nor disposes nodes. Invariants: a node occurs once in its parent's chain; a
// root has no parent and no siblings; a dirty node has no clean ancestor; a node that needs
// reintegration has no ancestor that does not.
#include "mfs/mfs_node.h"

#include "mfs/mfs_catalog.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_style_node.h"
#include "mfs/mfs_text_node.h"
#include "porvane/debug/porv_assert.h"

namespace {
// Passed with each node allocation and raised before use, so the first node asked for gets 1; a
// refused allocation uses up a number too.
int32_t gMFSAllocationNumber = 0;
// Head of a per-thread stack of scopes linked through outer; null while no reader is filling a
// node.
thread_local MFS_AppendScope* gAppendScope = nullptr;

// The innermost append scope when it fills the parent.
MFS_AppendScope* ScopeOf(MemRef parent) {
  // An append to an outer scope's node finds no scope here and walks from the first child. The
  // outer scope's memory may then lag behind the chain, which MFS_AddNewChild tolerates by walking
  // on from it.
  return gAppendScope && gAppendScope->parent == parent ? gAppendScope : nullptr;
}

// The child leaves the parent's chain, the replacement (or none) taking its place.
void ForgetAppended(MemRef parent, MemRef child, MemRef replacement) {
  // Without this the scope would go on naming a node that is no longer a direct child. With no
  // replacement the memory becomes null and the next append walks the chain.
  if (MFS_AppendScope* scope = ScopeOf(parent); scope && scope->last == child) scope->last = replacement;
}

// The link that names the child in its parent's chain, or null when it is not there.
MemRef* LinkToChild(MemRef parent, MemRef child) {
  // Handing back the address of the link lets callers relink a first child and a later one with
  // the same assignment. The address lies inside a node's record, so it must be used before that
  // node is disposed.
  MemRef* link = &MFS_Node(parent)->firstChild;
  while (*link) {
    if (*link == child) return link;
    link = &MFS_Node(*link)->nextSibling;
  }
  return nullptr;
}

// Linking a node that still has a parent or a sibling would put it in two chains at once; the
// callers supply the messages so that a failure names the operation.
void AssertFreeRoot(MemRef node, const char* notRoot, const char* hasSiblings) {
  const MFSNode* n = MFS_Node(node);
  Porvane_Assert(n->parent == kNullMemRef, 2, notRoot);
  Porvane_Assert(n->nextSibling == kNullMemRef, 2, hasSiblings);
}

// The kind's data goes first, because both the row lookup and the release need the record alive.
// Children are not looked at: the caller must have freed or detached them.
void FreeNodeBlock(MemRef node) {
  MFS_KindRow(node).disposeData(node);
  GMem_DisposeHandle(node);
}
}  // namespace

int MFS_MetricsDiffer(const MFSMetrics* a, const MFSMetrics* b) {
  return a->width != b->width || a->overhang != b->overhang || a->ascent != b->ascent ||
         a->descent != b->descent || a->tokenCount != b->tokenCount;
}

// A result of 0 does not mean that nothing was written: a node with width 10 and align height 12,
// given the same metrics with align height 14, returns 0 and yet holds 14 afterwards.
int MFS_StoreMetricsIfChanged(MemRef node, const MFSMetrics* m) {
  MFSNode* n = MFS_Node(node);
  const int changed = MFS_MetricsDiffer(&n->metrics, m);
  // The align height is not compared but always kept current.
  n->metrics.alignHeight = m->alignHeight;
  if (changed) n->metrics = *m;
  return changed;
}

MemRef MFS_NewNode(int32_t kind, MemRef parent, int32_t identifier) {
  Porvane_Assert(kind >= 0 && kind < kMFSNodeKindCount, 2, "MFS_NewNode() called with an unknown node kind.");
  const MFSNodeKindRow& row = gMFSNodeCatalog[kind];
  Porvane_Assert(row.size >= sizeof(MFSNode), 2, "MFS_NewNode() called with a kind that is never a node.");
  // Nothing below sets the links or the parent, so the node passes as a free root in
  // MFS_AddNewChild only because the block is asked for cleared.
  const MemRef node = GMem_NewHandle(row.size, kGMemFlag_Clear, "MFS_NewNode()", ++gMFSAllocationNumber);
  if (!node) return kNullMemRef;
  MFSNode* n = MFS_Node(node);
  n->kind = kind;
  n->identifier = identifier;
  n->needsReintegration = 1;
  // The kind's initialisation runs before the node is linked, so a refusal is undone by freeing
  // the block alone. disposeData is not called then, so an initialiser that refuses must leave
  // nothing of its own behind.
  if (!row.postAllocInit(node)) {
    GMem_DisposeHandle(node);
    return kNullMemRef;
  }
  if (parent) {
    MFS_AddNewChild(parent, node);
    // A new child must be looked at by the next reintegration even under a parent that
    // has been reintegrated already.
    MFS_MarkNeedsReintegration(parent);
  }
  // This follows the linking so that the mark can reach the new ancestors; marked earlier, a dirty
  // node could end up under a clean parent.
  MFS_MarkNodeMetricsDirty_UTIL(node);
  return node;
}

// Scopes must end in the reverse order of their making and on the same thread, as local variables
// do, since the destructor simply puts outer back.
MFS_AppendScope::MFS_AppendScope(MemRef node) : parent(node), outer(gAppendScope) { gAppendScope = this; }
MFS_AppendScope::~MFS_AppendScope() { gAppendScope = outer; }

MemRef MFS_AddNewChild(MemRef parent, MemRef child) {
  AssertFreeRoot(child, "MFS_AddNewChild() called with a non-root child.",
                 "MFS_AddNewChild() called with a root with siblings--corrupt graph!");
  if (!parent) return child;
  MemRef* link = &MFS_Node(parent)->firstChild;
  // The remembered child is just a starting point. The loop still runs to the end of the chain, so
  // children linked behind it by other means are not cut off.
  MFS_AppendScope* scope = ScopeOf(parent);
  // The remembered child is trusted only while it is still one of the parent's.
  if (scope && GMem_IsLive(scope->last) && MFS_Node(scope->last)->parent == parent)
    link = &MFS_Node(scope->last)->nextSibling;
  while (*link) link = &MFS_Node(*link)->nextSibling;
  *link = child;
  MFS_Node(child)->parent = parent;
  if (scope) scope->last = child;
  return parent;
}

namespace {

// The link that names the child, found from its previous sibling (none: the first child).
MemRef* LinkAfter(MemRef parent, MemRef previous) {
  // The previous sibling is taken at its word here; the callers check that the link found really
  // names the child.
  return previous ? &MFS_Node(previous)->nextSibling : &MFS_Node(parent)->firstChild;
}

// newParent takes the place that link names in the node's parent (none for a root).
void DemoteAt(MemRef* link, MemRef node, MemRef newParent) {
  MFSNode* np = MFS_Node(newParent);
  Porvane_Assert(np->parent == kNullMemRef && np->nextSibling == kNullMemRef && np->firstChild == kNullMemRef, 2,
                 "MFS_DemoteNodeBeneathNewParent() needs a childless root as the new parent.");
  MFSNode* n = MFS_Node(node);
  // The old parent is read before the node's parent is overwritten below. For children a, b, c,
  // demoting b beneath r leaves a, r, c, with b as the only child of r.
  const MemRef oldParent = n->parent;
  if (oldParent) {
    Porvane_Assert(link != nullptr && *link == node, 2,
                   "MFS_DemoteNodeBeneathNewParent() can't find the node in its parent's children.");
    *link = newParent;
    ForgetAppended(oldParent, node, newParent);
  }
  np->parent = oldParent;
  // The new parent must take over the following siblings before the node's own link is cleared, or
  // the rest of the chain would be lost.
  np->nextSibling = n->nextSibling;
  np->firstChild = node;
  n->parent = newParent;
  n->nextSibling = kNullMemRef;
  if (oldParent) MFS_MarkNodeMetricsDirty_UTIL(oldParent);
  MFS_MarkNodeMetricsDirty_UTIL(newParent);
  MFS_MarkNodeMetricsDirty_UTIL(node);
}

}  // namespace

void MFS_DemoteNodeBeneathNewParent(MemRef node, MemRef newParent) {
  const MemRef parent = MFS_Node(node)->parent;
  // A root has no link that names it, so null is passed, and DemoteAt does not touch the link when
  // there is no old parent.
  DemoteAt(parent ? LinkToChild(parent, node) : nullptr, node, newParent);
}

// Afterwards newParent stands in the node's place, so a walk must pass newParent, not the node, as
// the previous sibling of the next child.
void MFS_DemoteChildBeneathNewParent(MemRef node, MemRef previous, MemRef newParent) {
  const MemRef parent = MFS_Node(node)->parent;
  DemoteAt(parent ? LinkAfter(parent, previous) : nullptr, node, newParent);
}

int MFS_insertNodeBesideNode(MemRef insert, MemRef beside, int before) {
  AssertFreeRoot(insert, "MFS_insertNodeBesideNode() called with a non-root to insert.",
                 "MFS_insertNodeBesideNode() called with a node to insert that has siblings.");
  // The run is allocated before anything is relinked, which is what lets a refusal leave both
  // trees as they were.
  const MemRef run = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0);
  if (!run) return 0;
  MFS_DemoteNodeBeneathNewParent(beside, run);
  MFSNode* r = MFS_Node(run);
  MFSNode* b = MFS_Node(beside);
  MFSNode* i = MFS_Node(insert);
  // The demotion left beside as the run's only child with no next sibling, so one more link
  // completes either order: insert, beside or beside, insert.
  if (before) {
    i->nextSibling = beside;
    r->firstChild = insert;
  } else {
    b->nextSibling = insert;
  }
  i->parent = run;
  // The nodes were linked by hand, so the marks are made by hand. Marks climb but never descend,
  // hence one call for each of the two children of the run.
  MFS_MarkNeedsReintegration(insert);
  MFS_MarkNeedsReintegration(beside);
  MFS_MarkNodeMetricsDirty_UTIL(insert);
  return 1;
}

int MFS_InsertBesideTokenNode(MemRef insert, MemRef terminal, int atLeftEdge) {
  if (!atLeftEdge) return MFS_insertNodeBesideNode(insert, MFS_GetRightmostTokenNode_UTIL(terminal), 0);
  // Climbs while the node is a first child, to reach the nearest ancestor that has something on
  // its left. If that climb ends at the root, the terminal is the leftmost of the tree and the
  // insert goes before it.
  MemRef current = terminal;
  while (MFS_Node(current)->parent && MFS_Node(MFS_Node(current)->parent)->firstChild == current)
    current = MFS_Node(current)->parent;
  const MemRef parent = MFS_Node(current)->parent;
  if (parent) {
    // The climb stopped at a node that is not its parent's first child, so this search meets
    // current before the chain ends.
    MemRef previous = MFS_Node(parent)->firstChild;
    while (MFS_Node(previous)->nextSibling != current) previous = MFS_Node(previous)->nextSibling;
    const MemRef rightmost = MFS_GetRightmostTokenNode_UTIL(previous);
    // The two nodes touch when the left one ends at the caret index where the terminal begins. A
    // left node at 4 with 3 tokens touches a terminal at 7, and the insert goes after it; a
    // terminal at 8 has a caret step between, and the insert goes before the terminal. The token
    // counts must be up to date.
    if (MFS_TokensLeftOfNode(rightmost) + MFS_Node(rightmost)->metrics.tokenCount == MFS_TokensLeftOfNode(terminal))
      return MFS_insertNodeBesideNode(insert, rightmost, 0);
  }
  return MFS_insertNodeBesideNode(insert, terminal, 1);
}

void MFS_RemoveOrReplaceChild(MemRef parent, MemRef child, MemRef replacement) {
  Porvane_Assert(MFS_Node(child)->parent == parent, 1,
                 "MFS_RemoveOrReplaceChild() doesn't find iExistingChild parented by iParent. Does caller assume "
                 "reciprocity?");
  MemRef* link = LinkToChild(parent, child);
  Porvane_Assert(link != nullptr, 2, "MFS_RemoveOrReplaceChild() can't find iExistingChild in iParent's children.");
  MFSNode* c = MFS_Node(child);
  if (replacement) {
    AssertFreeRoot(replacement, "MFS_RemoveOrReplaceChild() called with a non-root replacement.",
                   "MFS_RemoveOrReplaceChild() called with a replacement that has siblings.");
    MFSNode* r = MFS_Node(replacement);
    // The replacement copies the child's next sibling while the child still has it; the child's
    // links are cleared further down.
    r->nextSibling = c->nextSibling;
    r->parent = parent;
    *link = replacement;
  } else {
    *link = c->nextSibling;
  }
  ForgetAppended(parent, child, replacement);
  // The child is not freed. It leaves as a root with its subtree intact, and the caller owns it
  // from here on.
  c->parent = kNullMemRef;
  c->nextSibling = kNullMemRef;
  MFS_MarkNeedsReintegration(parent);
  MFS_MarkNodeMetricsDirty_UTIL(parent);
}

void MFS_RemoveChildAfter(MemRef parent, MemRef previous, MemRef child) {
  MemRef* link = LinkAfter(parent, previous);
  Porvane_Assert(*link == child && MFS_Node(child)->parent == parent, 2,
                 "MFS_RemoveChildAfter() called with a sibling that does not precede the child.");
  MFSNode* c = MFS_Node(child);
  *link = c->nextSibling;
  ForgetAppended(parent, child, kNullMemRef);
  c->parent = kNullMemRef;
  c->nextSibling = kNullMemRef;
  MFS_MarkNeedsReintegration(parent);
  MFS_MarkNodeMetricsDirty_UTIL(parent);
}

void MFS_ReplaceNodeWithChildren(MemRef node) {
  MFSNode* n = MFS_Node(node);
  const MemRef parent = n->parent;
  const MemRef first = n->firstChild;
  // A root has no chain to splice into, so at most one child can survive, becoming a root itself.
  if (!parent) {
    Porvane_Assert(!first || MFS_Node(first)->nextSibling == kNullMemRef, 2,
                   "MFS_ReplaceNodeWithChildren() called to replace root with multiple children. Impossible!");
    if (first) MFS_Node(first)->parent = kNullMemRef;
    // Without this the disposal below would free the surviving child together with the node.
    n->firstChild = kNullMemRef;
    MFS_DisposeSubexpression(node);
    return;
  }
  MemRef* link = LinkToChild(parent, node);
  Porvane_Assert(link != nullptr, 2, "MFS_ReplaceNodeWithChildren() can't find the node in its parent's children.");
  ForgetAppended(parent, node, kNullMemRef);
  const MemRef after = n->nextSibling;
  if (first) {
    *link = first;
    MemRef last = first;
    // The children's chain still ends in null here, so the loop gives the new parent to just these
    // children; it is joined to the node's old siblings only afterwards.
    for (MemRef c = first; c; c = MFS_Node(c)->nextSibling) {
      MFS_Node(c)->parent = parent;
      last = c;
    }
    MFS_Node(last)->nextSibling = after;
  } else {
    *link = after;
  }
  n = MFS_Node(node);
  // Emptied and detached, the node is a lone root, so its disposal neither frees the spliced
  // children nor searches the old parent.
  n->firstChild = kNullMemRef;
  n->nextSibling = kNullMemRef;
  n->parent = kNullMemRef;
  MFS_MarkNodeMetricsDirty_UTIL(parent);
  // The children now run on into the old siblings, so the walk has to stop at after. With a, n(x,
  // y), b turned into a, x, y, b, it marks x and y but not b.
  for (MemRef c = first; c && c != after; c = MFS_Node(c)->nextSibling) MFS_MarkNodeMetricsDirty_UTIL(c);
  MFS_DisposeSubexpression(node);
}

void MFS_DisposeSubexpression(MemRef node) {
  if (!node) return;
  const MemRef parent = MFS_Node(node)->parent;
  if (parent) {
    MFS_MarkNodeMetricsDirty_UTIL(node);
    MFS_RemoveOrReplaceChild(parent, node, kNullMemRef);
  }
  // The subtree is freed children first without recursion, so that no depth of nesting can
  // exhaust the stack; only the surviving tree needed the marks above.
  MemRef current = node;
  // Goes down to a childless node, frees it, then moves to its sibling or back to its parent. For
  // n(a(b), c) the order is b, a, c, n.
  while (current) {
    MFSNode* c = MFS_Node(current);
    if (c->firstChild) {
      current = c->firstChild;
      continue;
    }
    const MemRef next = c->nextSibling;
    // The top node gets no parent here, which ends the walk once it is freed. Both handles are
    // read now because the record is gone after FreeNodeBlock.
    const MemRef up = current == node ? kNullMemRef : c->parent;
    // Moving the parent's first link past the freed child leaves the parent childless after its
    // last one, so that it is freed in turn when the walk returns to it.
    if (up) MFS_Node(up)->firstChild = next;
    FreeNodeBlock(current);
    current = next && up ? next : up;
  }
}

void MFS_MarkNeedsReintegration(MemRef node) {
  for (MemRef n = node; n; n = MFS_Node(n)->parent) MFS_Node(n)->needsReintegration = 1;
}

int32_t MFS_TokensLeftOfNode(MemRef node) {
  const MemRef parent = MFS_Node(node)->parent;
  if (!parent) return 0;
  // The parent's kind does the counting, since it decides which tokens lie before a child.
  return MFS_KindRow(parent).countTokensLeftOfChild(parent, node);
}

MemRef MFS_FindChildByCaretPosition(MemRef parent, int32_t start, int32_t caret) {
  MemRef child = MFS_Node(parent)->firstChild;
  Porvane_Assert(child != kNullMemRef, 1, "MFS_FindChildByCaretPosition() called on a node without children.");
  for (; child; child = MFS_Node(child)->nextSibling) {
    // start becomes the child's right edge, and a caret on an edge belongs to the next child. From
    // 0 with spans 3 and 2, caret 2 finds the first child, 3 the second and 5 none.
    start += MFS_Node(child)->metrics.tokenCount;
    if (caret < start) return child;
  }
  return kNullMemRef;
}

void MFS_RecountTokens(MemRef root) {
  // A clean node ends the descent because nothing below it can be dirty. Children are recounted
  // before their parent, whose count may rest on theirs.
  if (!root || MFS_Node(root)->metricsState == kMFSMetricsClean) return;
  for (MemRef c = MFS_Node(root)->firstChild; c; c = MFS_Node(c)->nextSibling) MFS_RecountTokens(c);
  MFS_KindRow(root).countTokens(root);
}

MemRef MFS_GetLastChild(MemRef node) {
  MemRef c = MFS_Node(node)->firstChild;
  if (!c) return kNullMemRef;
  while (MFS_Node(c)->nextSibling) c = MFS_Node(c)->nextSibling;
  return c;
}

MemRef MFS_GetRoot(MemRef node) {
  while (MFS_Node(node)->parent) node = MFS_Node(node)->parent;
  return node;
}

MemRef MFS_GetRightmostLeaf(MemRef node) {
  for (MemRef last = MFS_GetLastChild(node); last; last = MFS_GetLastChild(node)) node = last;
  return node;
}

MemRef MFS_GetEndCaretNode(MemRef node, int16_t* x, int16_t* y) {
  // The offsets are added to what the caller passed in, so a point given at the node's origin ends
  // at the origin of the node returned. The offsets come from measuring, so the tree must be
  // measured for the point to mean anything.
  while (MFS_KindRow(node).flags & kMFSFlag_CaretEndInLastChild) {
    const MemRef last = MFS_GetLastChild(node);
    if (!last) break;
    if (x) *x = static_cast<int16_t>(*x + MFS_Node(last)->offsetX);
    if (y) *y = static_cast<int16_t>(*y + MFS_Node(last)->offsetY);
    node = last;
  }
  return node;
}

MemRef MFS_GetRightmostTokenNode_UTIL(MemRef node) {
  while (MFS_KindRow(node).flags & kMFSFlag_RightmostInLastChild) {
    const MemRef last = MFS_GetLastChild(node);
    // Here a childless node of such a kind is an error, whereas MFS_GetEndCaretNode settles for
    // the node itself.
    Porvane_Assert(last != kNullMemRef, 2, "MFS_GetRightmostTokenNode_UTIL() called on a poorly integrated graph.");
    node = last;
  }
  return node;
}

int32_t MFS_CountLeaves(MemRef node) {
  const MemRef first = MFS_Node(node)->firstChild;
  // A childless node counts as its own leaf, so the result is never 0; a run of one text and a
  // fraction of two texts gives 3.
  if (!first) return 1;
  int32_t leaves = 0;
  for (MemRef c = first; c; c = MFS_Node(c)->nextSibling) leaves += MFS_CountLeaves(c);
  return leaves;
}

MemRef MFS_NewEmptyRun(MemRef parent) {
  const MemRef run = MFS_NewNode(kMFSKind_Horizontal, parent, 0);
  if (!run) return kNullMemRef;
  if (!MFS_NewNode(kMFSKind_Null, run, 0)) {
    // Disposing the run also unlinks it from the parent, so the caller's tree keeps no half-built
    // child.
    MFS_DisposeSubexpression(run);
    return kNullMemRef;
  }
  return run;
}

MemRef MFS_NewStyledEmptyRun(MemRef parent, const MFS_Style* style, MemRef* styleNode) {
  // Cleared first and set only at the end, so the caller sees a style node just when a run is
  // returned.
  if (styleNode) *styleNode = kNullMemRef;
  const MemRef s = MFS_NewNode(kMFSKind_Style, parent, 0);
  if (!s) return kNullMemRef;
  StyleNode_SetStyle(s, style);
  const MemRef run = MFS_NewEmptyRun(s);
  if (!run) {
    MFS_DisposeSubexpression(s);
    return kNullMemRef;
  }
  if (styleNode) *styleNode = s;
  return run;
}

MemRef MFS_NewSampleExpression() {
  const MemRef run = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 2);
  if (!run) return kNullMemRef;
  // Each call appends to the run, so the order of the operands is the order shown, and the first
  // refusal skips the rest. The lengths count the characters without a terminator.
  if (!MFS_NewTextNodeA("SampleExpression", 16, run) || !MFS_NewNode(kMFSKind_KLOOGE, run, 0) ||
      !MFS_NewTextNodeA("Preamble", 8, run)) {
    MFS_DisposeSubexpression(run);
    return kNullMemRef;
  }
  return run;
}

int MFS_RequiresMathParenthesization(MemRef node) {
  return MFS_KindRow(node).requiresMathParenthesization(node);
}
