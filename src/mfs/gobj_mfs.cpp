// Object notation. Labels, variable names and pi follow the sketch's italic-labels
// preference, so they read the same in every caption and measurement of a page.
#include "mfs/gobj_mfs.h"

#include "mfs/mfs_node.h"
#include "mfs/mfs_style_node.h"
#include "sketch/sketch.h"

MemRef GObjMFS_ItalicizeIfPreferred(MemRef node) {
  const SketchPrefs* prefs = Sketch_GetCurrentPrefs();
  if (!prefs || !prefs->italicLabels) return node;
  const MemRef style = MFS_NewNode(kMFSKind_Style, kNullMemRef, 0);
  if (!style) return kNullMemRef;
  StyleNode_SetSingleStyle(style, kMFSStyle_Slant, 2);
  MFS_DemoteNodeBeneathNewParent(node, style);
  return style;
}
