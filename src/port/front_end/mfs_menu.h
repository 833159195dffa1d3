// CMfsMenu: a pop-up menu whose owner-drawn items each show one notation expression (the
// calculator's menus, the plot-data dialog's column menu, the variants of a merged text). An
// item's data is the root of its tree (none: the item is neither measured nor drawn), its id
// the "winItemId" property. The menu owns no tree: whoever builds it disposes the trees after
// it closes. Items are sized and painted through the menu's own style, which hands them to
// MeasureItem and DrawItem; the hovered signal tells which item the mouse is over.
#pragma once

#include <QMenu>
#include <QPointer>

#include <array>
#include <cstdint>
#include <memory>

#include "port/front_end/owner_drawn_item.h"
#include "porvane/memory/gmem.h"

class CMfsMenu : public QMenu {
 public:
  explicit CMfsMenu(QWidget* parent = nullptr);
  ~CMfsMenu() override;

  // Appends an owner-drawn item of the tree (not owned) with the id.
  QAction* AppendItem(int32_t id, MemRef tree, bool enabled = true, bool checked = false);
  // The id and the tree of an item of such a menu (0 and none for others).
  static int32_t ItemId(const QAction* action);
  static MemRef ItemTree(const QAction* action);

  // The size of an owner-drawn item (width, height), measured in the menu font when the
  // tree's metrics are dirty: the tree's height + 6, its width + the check column + 4.
  static void MeasureExpression(MemRef tree, std::array<int32_t, 2>& size);
  // The width of the check column left of every expression.
  static int32_t CheckMarkWidth();

  // Owner-draw entries: both warn for a request that is not for a menu item and go on.
  virtual void MeasureItem(Win_MeasureItem& item);
  virtual void DrawItem(const Win_DrawItem& item);

 protected:
  void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;

 private:
  std::unique_ptr<QStyle> m_style;
};
