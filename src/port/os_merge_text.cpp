// The variant menu of a merged text: one checkable item per appearance of the provider,
// each drawn as its notation, tracked at the mouse through the menu seam. The trees live
// until the menu has closed.
#include <QApplication>
#include <QCursor>

#include <vector>

#include "mfs/merge_text.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_reintegrate.h"
#include "port/mfs_menu.h"
#include "port/port_seams.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/os/os_mouse.h"

int32_t OS_MergeText_TrackTextVariantsPopupMenu(INT_Point, int32_t count, int32_t current, MemRef provider) {
  if (count <= 0 || !qobject_cast<QApplication*>(QCoreApplication::instance())) return 0;
  CMfsMenu menu;
  std::vector<MemRef> trees;
  trees.reserve(static_cast<size_t>(count));
  for (int32_t n = 1; n <= count; ++n) {
    MemRef tree = MergeText_BuildVariantMenuItem(n, provider);
    if (tree) tree = MFS_ReintegrateNode(tree, nullptr);
    if (tree) trees.push_back(tree);
    QAction* item = menu.AppendItem(n, tree);
    item->setCheckable(true);
    item->setChecked(n == current);
  }
  // The menu is asked for by a click on the reference, so it opens where the mouse is.
  QAction* chosen = Port_ExecMenu(&menu, QCursor::pos());
  const int32_t result = chosen ? CMfsMenu::ItemId(chosen) : 0;
  for (const MemRef tree : trees) MFS_DisposeSubexpression(tree);
  return result;
}
