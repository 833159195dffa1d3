// Links inside notation: wrapping a piece, the list of records, the hover look, the search
// under the mouse and the remapping after a rebuild.
//
// The walks are iterative, so that no depth of markup costs stack; they visit children and
// siblings only, as the cases of a switch are not among its children.
#include "mfs/hyper_mfs_link.h"

#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_owner_draw.h"
#include "mfs/mfs_style_node.h"
#include "mfs/mfs_switch_node.h"
#include "porvane/debug/porv_assert.h"

namespace {

constexpr int16_t kDefaultLinkColor[3] = {96, 96, 256};
constexpr int16_t kUnderlined = 2;
constexpr int16_t kNotUnderlined = 1;

// Ids of links of every list: unique while the program runs, so that a switch node of one
// text never names a link of another. 0 is no link.
int32_t gLastLinkId = 0;

int32_t NewLinkId() {
  if (++gLastLinkId <= 0) gLastLinkId = 1;
  return gLastLinkId;
}

// Visits the node, its first child's subtree and then its next sibling's, depth first,
// until visit answers true; returns the node it stopped at, or null.
template <typename Visit>
MemRef WalkNodeAndFollowing(MemRef start, Visit visit) {
  if (!start) return kNullMemRef;
  const MemRef top = MFS_Node(start)->parent;  // the walk never climbs to it
  MemRef node = start;
  while (node) {
    if (visit(node)) return node;
    const MFSNode* n = MFS_Node(node);
    if (n->firstChild) {
      node = n->firstChild;
      continue;
    }
    while (node && !MFS_Node(node)->nextSibling) {
      node = MFS_Node(node)->parent;
      if (node == top) return kNullMemRef;
    }
    if (node) node = MFS_Node(node)->nextSibling;
  }
  return kNullMemRef;
}

HyperMFSLink* FindLink(HyperMFSLink* list, int32_t id) {
  if (id == 0) return nullptr;
  for (HyperMFSLink* link = list; link; link = link->next)
    if (link->id == id) return link;
  return nullptr;
}

bool ShowsLinkStyle(MemRef link) {
  const MemRef visible = SwitchNode_GetVisibleCase(link, nullptr);
  return visible && MFS_Node(visible)->kind == kMFSKind_Style;
}

}  // namespace

MemRef HyperMFS_FindOwnerDrawNode(MemRef node) {
  return WalkNodeAndFollowing(node, [](MemRef n) { return MFS_Node(n)->kind == kMFSKind_OwnerDraw; });
}

MemRef HyperMFS_WrapInLinkSwitch(MemRef piece) {
  const MemRef link = MFS_NewNode(kMFSKind_Switch, kNullMemRef, 0);
  if (!link) return kNullMemRef;
  const MemRef style = MFS_NewNode(kMFSKind_Style, kNullMemRef, 0);
  if (!style) {
    MFS_DisposeSubexpression(link);
    return kNullMemRef;
  }
  if (!SwitchNode_AddSwitchableExpression(link, style)) {
    MFS_DisposeSubexpression(style);
    MFS_DisposeSubexpression(link);
    return kNullMemRef;
  }
  // Nothing can fail from here on, so the piece moves only now.
  if (const MemRef parent = MFS_Node(piece)->parent) MFS_RemoveOrReplaceChild(parent, piece, link);
  MFS_AddNewChild(style, piece);
  SwitchNode_SwitchVisibility(link, 1);
  return link;
}

int HyperMFS_AddNewLinkToList(HyperMFSLink** list, MemRef* piece, int containsWidget, int32_t value, void* data) {
  auto* link = static_cast<HyperMFSLink*>(Porv_malloc(sizeof(HyperMFSLink), "HyperMFSLink"));
  if (!link) return 0;
  MemRef widget = kNullMemRef;
  if (containsWidget) {
    widget = HyperMFS_FindOwnerDrawNode(*piece);
    Porvane_Assert(widget != kNullMemRef, 2,
                   "HyperMFS_AddNewLinkToList() called with iLinkContainsWidget but no widget is found!");
  }
  const MemRef wrapped = HyperMFS_WrapInLinkSwitch(*piece);
  if (!wrapped) {
    Porv_free(link);
    return 0;
  }
  *piece = wrapped;
  link->next = *list;
  link->linkMFS = wrapped;
  link->widget = widget;
  for (int i = 0; i < 3; ++i) link->linkColor[i] = kDefaultLinkColor[i];
  link->value = value;
  link->data = data;
  link->id = NewLinkId();
  MFS_Node(wrapped)->identifier = link->id;
  *list = link;
  HyperMFS_SetLinkMouseStyle(link, 0, nullptr);
  return 1;
}

void HyperMFS_DisposeLinkList(HyperMFSLink** list) {
  HyperMFSLink* link = *list;
  while (link) {
    HyperMFSLink* next = link->next;
    Porv_free(link);
    link = next;
  }
  *list = nullptr;
}

void HyperMFS_SetLinkMouseStyle(HyperMFSLink* link, int hovered, const MFS_Style* style) {
  Porvane_Assert(link != nullptr, 2, "HyperMFS_SetLinkMouseStyle() called with no link.");
  Porvane_Assert(link->linkMFS != kNullMemRef, 2, "HyperMFS_SetLinkMouseStyle() called with a link with no MFS.");
  Porvane_Assert(MFS_Node(link->linkMFS)->kind == kMFSKind_Switch, 2,
                 "HyperMFS_SetLinkMouseStyle() called with a link whose MFS is not a switch.");
  if (style) {
    for (int i = 0; i < 3; ++i) {
      const int16_t component = style->attr[kMFSStyle_Red + i];
      Porvane_Assert(component != 0, 1, "HyperMFS_SetLinkMouseStyle() passed an undefined iOptionalLinkColor");
      link->linkColor[i] = component;
    }
  }
  if (link->widget) HyperUI_SetWidgetMouseState(link->widget, hovered ? 1 : 0);
  int32_t visible = 0;
  const MemRef styleNode = SwitchNode_GetVisibleCase(link->linkMFS, &visible);
  Porvane_Assert(styleNode != kNullMemRef && MFS_Node(styleNode)->kind == kMFSKind_Style, 2,
                 "HyperMFS_SetLinkMouseStyle(): Here's either a switchNode with no visible case or one that''s not "
                 "showing a style! What the heck?");
  // Each attribute is set on its own so that every other one is exactly 0 (inherited).
  for (int32_t a = 0; a < kMFSStyleAttributeCount; ++a) {
    int16_t v = 0;
    if (a == kMFSStyle_Underline) v = hovered ? kUnderlined : kNotUnderlined;
    if (a >= kMFSStyle_Red && a <= kMFSStyle_Blue) v = link->linkColor[a - kMFSStyle_Red];
    StyleNode_SetSingleStyle(styleNode, a, v);
  }
  // A case's dirty marks stop at its root; the switch carries them into the text.
  SwitchNode_PropagateCaseDirtiness(link->linkMFS, visible);
}

HyperMFSLink* FindBalloonUnderMouse(MemRef root, MFSDrawContext context, INT_Point point, HyperMFSLink* list) {
  if (!root || !list) return nullptr;
  MFS_EnsureMeasured(root, &context);
  const MemRef hit = MFS_FindNodeAtPoint(root, context.penX, context.penY, point);
  if (!hit || MFS_Node(hit)->kind != kMFSKind_Switch) return nullptr;
  HyperMFSLink* link = FindLink(list, MFS_Node(hit)->identifier);
  if (!link) return nullptr;
  Porvane_Assert(link->linkMFS == hit, 2,
                 "FindBalloonUnderMouse():Bidirectional map of MFS <-> HyperMFSLink seems out of date, even after "
                 "HyperMFS_UpdateMappedHyperlinks. Why? Figure out; don't just assign 'link->linkMFS = hitNode' here.");
  return link;
}

void RemapEmbeddedLinkSwitchNodes_RecursiveWorker(MemRef node, HyperMFSLink* list) {
  WalkNodeAndFollowing(node, [list](MemRef n) {
    MFSNode* rec = MFS_Node(n);
    if (rec->kind != kMFSKind_Switch || rec->identifier == 0) return false;
    HyperMFSLink* link = FindLink(list, rec->identifier);
    if (!link) {
      Porvane_Assert(0, 1,
                     "RemapEmbeddedLinkSwitchNodes_RecursiveWorker() found a switchNode pointing to no-known "
                     "embeddedLink! AIEE! MouseHandler should not assume it can jump directly from MFS->EmbeddedLink, "
                     "but instead must scan for it.");
    } else if (link->linkMFS || !ShowsLinkStyle(n)) {
      // A second copy of a link (pasted text, damaged markup), or a switch that does not
      // show a link's style node, is plain text: one well-formed switch node per link keeps
      // the map both ways and the hover look applicable.
      MFS_Node(n)->identifier = 0;
    } else {
      link->linkMFS = n;
    }
    return false;
  });
}

void HyperMFS_UpdateMappedHyperlinks(MemRef root, HyperMFSLink** list) {
  if (!root || !*list) return;
  for (HyperMFSLink* link = *list; link; link = link->next) link->linkMFS = kNullMemRef;
  RemapEmbeddedLinkSwitchNodes_RecursiveWorker(root, *list);
  for (HyperMFSLink* link = *list; link; link = link->next) {
    if (!link->widget) continue;
    const MemRef visible = link->linkMFS ? SwitchNode_GetVisibleCase(link->linkMFS, nullptr) : kNullMemRef;
    link->widget = visible ? HyperMFS_FindOwnerDrawNode(visible) : kNullMemRef;
    if (!link->widget) {
      Porvane_Assert(0, 1,
                     "HyperMFS_UpdateMappedHyperlinks() lost track of a UI widget when remapping reconstructed "
                     "link-containing MFS text.");
      link->linkMFS = kNullMemRef;
    }
  }
  HyperMFSLink** at = list;
  while (*at) {
    HyperMFSLink* link = *at;
    if (link->linkMFS) {
      at = &link->next;
    } else {
      *at = link->next;
      Porv_free(link);
    }
  }
}
