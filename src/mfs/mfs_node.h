// The notation tree: one MFSNode per gMem handle, linked by handles (first child, next
// sibling, parent). Whoever holds a root owns the whole tree and frees it by disposing the
// root. Structural edits mark nodes as needing reintegration and as metrics-dirty; the
// tree is normalised (mfs_reintegrate.h) and measured (mfs_layout.h) before it is drawn,
// toured or queried.
#pragma once

#include <cstdint>

#include "mfs/mfs_style.h"
#include "porvane/memory/gmem.h"

// Kinds: rows of gMFSNodeCatalog.
enum MFSNodeKind : int32_t {
  kMFSKind_KLOOGE = 0,       // '#' placeholder box
  kMFSKind_Horizontal = 1,   // 'H' horizontal run
  kMFSKind_Stack = 2,        // 'V' lines
  kMFSKind_Parens = 3,       // '('
  kMFSKind_Brackets = 4,     // '['
  kMFSKind_Braces = 5,       // '{'
  kMFSKind_AbsBars = 6,      // '|'
  kMFSKind_Radical = 7,      // 'R'
  kMFSKind_Text = 8,         // 'T'
  kMFSKind_Fraction = 9,     // '/'
  kMFSKind_Style = 10,       // 'S'
  kMFSKind_Superscript = 11, // '+'
  kMFSKind_Symbol = 12,      // '!'
  kMFSKind_Subscript = 13,   // '-'
  kMFSKind_Null = 14,        // '0' empty place holder
  kMFSKind_Parameter = 15,   // '%' only while markup is read; never a node
  kMFSKind_Switch = 16,      // '?'
  kMFSKind_Field = 17,       // 'F' text-like field node
  kMFSKind_OwnerDraw = 18,   // '0' drawn by a client
  kMFSKind_Overbar = 19,     // 'O'
};
constexpr int32_t kMFSNodeKindCount = 20;

// Metrics states.
constexpr int32_t kMFSMetricsClean = 0;
constexpr int32_t kMFSMetricsDirty = 1;
constexpr int32_t kMFSMetricsDescendantDirty = 2;

// The identifier that marks the empty half of a split.
constexpr int32_t kMFSEmptySplitHalfIdentifier = -3;

struct MFSMetrics {
  int32_t width;        // advance width in pixels
  int32_t overhang;     // ink right of the width (italic lean)
  int32_t alignHeight;  // height a parent aligns this node by
  int32_t ascent;       // pixels above the baseline
  int32_t descent;      // pixels below the baseline
  int32_t tokenCount;   // caret steps the node spans
};

struct MFSNode {
  int32_t kind;
  MemRef firstChild;
  MemRef nextSibling;
  int32_t identifier;  // client value given at creation, copied by duplication
  int32_t metricsState;
  int32_t childCount;  // cached by the measuring walk
  MemRef parent;
  int32_t needsReintegration;
  int16_t offsetX;  // origin relative to the parent's origin, y downward
  int16_t offsetY;
  MFSMetrics metrics;
  // kind data follows
};

// The node's record; valid until the node is disposed (nodes never resize).
inline MFSNode* MFS_Node(MemRef node) { return GMem_Ptr<MFSNode>(node); }
// The kind data that follows the common fields.
template <typename T>
inline T* MFS_KindData(MemRef node) {
  return reinterpret_cast<T*>(GMem_Ptr<unsigned char>(node) + sizeof(MFSNode));
}

// 1 when width, overhang, ascent, descent or token count differ (alignHeight is not compared).
int MFS_MetricsDiffer(const MFSMetrics* a, const MFSMetrics* b);
// Stores m into the node when it differs; 1 when it did.
int MFS_StoreMetricsIfChanged(MemRef node, const MFSMetrics* m);

// Creating and linking.
// A new node of the kind (dirty, needing reintegration) appended to the parent, or null
// when memory is refused or the kind's initialisation refuses it.
MemRef MFS_NewNode(int32_t kind, MemRef parent, int32_t identifier);
// Appends a root without siblings as the parent's last child and returns the parent; with
// no parent returns the child. Marks nothing dirty.
MemRef MFS_AddNewChild(MemRef parent, MemRef child);
// A reader that fills one node with its children in order holds this for its loop: each
// append to that node then starts at the child appended last instead of walking the chain
// from the first, so that reading an element stays linear in its children. Scopes nest,
// the innermost one counting; removing the remembered child makes the next append walk.
class MFS_AppendScope {
 public:
  explicit MFS_AppendScope(MemRef parent);
  ~MFS_AppendScope();
  MFS_AppendScope(const MFS_AppendScope&) = delete;
  MFS_AppendScope& operator=(const MFS_AppendScope&) = delete;

  MemRef parent;
  MemRef last = kNullMemRef;  // the child appended last, when it is still known
  MFS_AppendScope* outer;
};
// newParent (a childless root) takes the node's place; the node becomes its only child.
void MFS_DemoteNodeBeneathNewParent(MemRef node, MemRef newParent);
// The same for a child whose previous sibling the caller knows (none: the first child), so
// that a walk over a parent's children demotes each one without searching for it.
void MFS_DemoteChildBeneathNewParent(MemRef node, MemRef previous, MemRef newParent);
// Wraps beside in a new run and links the root before or after it. 1, or 0 when memory is
// refused (nothing changed).
int MFS_insertNodeBesideNode(MemRef insert, MemRef beside, int before);
// Inserts next to a terminal so that typed text joins the run on its left. 1 or 0.
int MFS_InsertBesideTokenNode(MemRef insert, MemRef terminal, int atLeftEdge);

// Unlinking and replacing.
// Unlinks the child, putting the replacement (a root without siblings) in its place.
void MFS_RemoveOrReplaceChild(MemRef parent, MemRef child, MemRef replacement);
// Unlinks the child whose previous sibling the caller knows (none: the first child), without
// searching the parent's children for it; the child is a root afterwards.
void MFS_RemoveChildAfter(MemRef parent, MemRef previous, MemRef child);
// Splices the node's children into its place and disposes the node.
void MFS_ReplaceNodeWithChildren(MemRef node);

// Frees the node with its whole subtree, unlinking it from its parent first.
void MFS_DisposeSubexpression(MemRef node);

// Marks the node and every ancestor as needing reintegration.
void MFS_MarkNeedsReintegration(MemRef node);

// Tokens.
// Caret index of the node's left edge in the whole tree.
int32_t MFS_TokensLeftOfNode(MemRef node);
// The first child whose span (counted from start) holds the caret, or null.
MemRef MFS_FindChildByCaretPosition(MemRef parent, int32_t start, int32_t caret);
// Recounts the tokens of every dirty node without measuring.
void MFS_RecountTokens(MemRef root);

// Navigation.
MemRef MFS_GetRightmostLeaf(MemRef node);
// Descends through last children while the kind has flag 1, adding offsets to the point
// (x, y) when given.
MemRef MFS_GetEndCaretNode(MemRef node, int16_t* x, int16_t* y);
MemRef MFS_GetRightmostTokenNode_UTIL(MemRef node);
int32_t MFS_CountLeaves(MemRef node);
MemRef MFS_GetRoot(MemRef node);
MemRef MFS_GetLastChild(MemRef node);

// Small builders; each returns null and leaves nothing behind when memory is refused.
// A horizontal run holding one null node.
MemRef MFS_NewEmptyRun(MemRef parent);
// A style node with the style whose child is an empty run; returns the run.
MemRef MFS_NewStyledEmptyRun(MemRef parent, const MFS_Style* style, MemRef* styleNode);
// The notation test window's sample: "SampleExpression", a placeholder box, "Preamble".
MemRef MFS_NewSampleExpression();

// Whether the node must be put in parentheses as an operand.
int MFS_RequiresMathParenthesization(MemRef node);
