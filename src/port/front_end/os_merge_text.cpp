// The variant menu of a merged text: one checkable item per appearance of the provider,
// each drawn as its notation, tracked through the menu seam over the reference's point.
// The trees live until the menu has closed.
#include <QApplication>
#include <QCursor>

#include <vector>

#include "mfs/merge_text.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_reintegrate.h"
#include "port/front_end/front_end_document.h"
#include "port/front_end/mfs_menu.h"
#include "port/system/port_seams.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/os/os_mouse.h"
#include "sketch/sketch.h"

int32_t OS_MergeText_TrackTextVariantsPopupMenu(INT_Point point, int32_t count, int32_t current, MemRef provider) {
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
  // The menu opens over the reference's point with the variant shown now under it, so that
  // a click without a move keeps it.
  QPoint at = QCursor::pos();
  const Win_FrontEndDocument* document = Win_DocumentOf(gSketch);
  if (document && document->CurrentViewSketchToScreen(point, &at) && current >= 1 && current <= menu.actions().size())
    at.ry() -= menu.actionGeometry(menu.actions().at(current - 1)).center().y();
  QAction* chosen = Port_ExecMenu(&menu, at);
  const int32_t result = chosen ? CMfsMenu::ItemId(chosen) : 0;
  for (const MemRef tree : trees) MFS_DisposeSubexpression(tree);
  return result;
}
