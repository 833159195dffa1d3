// Links inside notation: pieces of a text (an information balloon's, above all) that react
// to the mouse. A link is a switch node whose one, visible case is a style node holding the
// piece; the style draws it in the link colour and underlines it while the mouse is over it.
// The user of a text keeps its links in a list of plain records and asks which one lies
// under the mouse; what a click does is the user's business.
//
// Invariants: a link's switch node carries the link's id in its identifier, and the record
// names the switch node, so the map runs both ways. Ids are looked up in the list, never
// taken for addresses, so a switch node of another text or of damaged markup finds nothing.
// Copies and markup keep identifiers: after a text is rebuilt, HyperMFS_UpdateMappedHyperlinks
// points the records at the new switch nodes and frees those that were lost.
#pragma once

#include <cstdint>

#include "mfs/mfs_context.h"
#include "mfs/mfs_style.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/memory/gmem.h"

// One link. The user owns the records (through the list); the tree owns the nodes.
struct HyperMFSLink {
  HyperMFSLink* next;  // the next link of the list, or null
  MemRef linkMFS;      // the link's switch node in the text; null while lost
  MemRef widget;       // the owner-draw node of the link's widget, or null
  int16_t linkColor[3];  // the 'R', 'G', 'L' attributes drawn; 96, 96, 256 at creation
  int32_t value;       // the user's value
  void* data;          // the user's data
  int32_t id;          // what the switch node's identifier holds; never 0
};

// Wraps the piece (a free tree, or a node of a tree, which the link then replaces there) in
// a new link, put at the front of the list: *piece becomes the link's switch node, which the
// caller puts where the piece was when the piece was free. With containsWidget the piece's
// first owner-draw node is the link's widget (fatal when it has none). 1, or 0 when memory
// is refused (the list and the piece unchanged).
int HyperMFS_AddNewLinkToList(HyperMFSLink** list, MemRef* piece, int containsWidget, int32_t value, void* data);
// Frees every record and leaves the list empty; the nodes are not touched.
void HyperMFS_DisposeLinkList(HyperMFSLink** list);
// The link's look: underlined while hovered, in its colour (taken from style's 'R', 'G' and
// 'L' when a style is given); its widget's hover follows. The caller re-measures and redraws.
void HyperMFS_SetLinkMouseStyle(HyperMFSLink* link, int hovered, const MFS_Style* style);
// The link of the list under the point, the root's origin being the context's pen; null
// over ordinary text or a switch node of no link of the list.
HyperMFSLink* FindBalloonUnderMouse(MemRef root, MFSDrawContext context, INT_Point point, HyperMFSLink* list);
// After the text that holds the links was rebuilt (from a copy or from markup): the records
// name the new switch nodes and widgets; links that are no longer in the text are freed.
void HyperMFS_UpdateMappedHyperlinks(MemRef root, HyperMFSLink** list);
// The walk of the update: every switch node with an identifier, in the node's subtree and
// those of its following siblings, becomes its link's switch node.
void RemapEmbeddedLinkSwitchNodes_RecursiveWorker(MemRef node, HyperMFSLink* list);
// A new switch node whose visible case is a new style node holding the piece (a free tree),
// or null when a node cannot be made (the piece is left as it was).
MemRef HyperMFS_WrapInLinkSwitch(MemRef piece);
// The first owner-draw node depth first: the node, its first child's subtree, then its next
// sibling's; null when none.
MemRef HyperMFS_FindOwnerDrawNode(MemRef node);
