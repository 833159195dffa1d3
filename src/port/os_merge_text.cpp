// The variant menu of a merged text: one checkable item per appearance of the provider,
// each showing its notation as a picture, tracked at the mouse through the menu seam.
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include <algorithm>

#include "mfs/merge_text.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_reintegrate.h"
#include "port/drawing_window.h"
#include "port/port_seams.h"
#include "port/render_context.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/os/os_mouse.h"

namespace {

constexpr int32_t kItemMargin = 2;
constexpr int32_t kCheckColumn = 24;  // the check mark's column left of the notation

QSize PictureSize(const QIcon& icon) {
  const QList<QSize> sizes = icon.availableSizes();
  return sizes.isEmpty() ? QSize() : sizes.first();
}

// Menu items whose icon is a picture of notation: sized to the picture and drawn at its own
// size after the check column, not shrunk to an icon.
class NotationMenuStyle final : public QProxyStyle {
 public:
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const QSize picture = item && type == CT_MenuItem ? PictureSize(item->icon) : QSize();
    if (!picture.isValid()) return QProxyStyle::sizeFromContents(type, option, size, widget);
    return QSize(kCheckColumn + picture.width() + 2 * kItemMargin, std::max(size.height(), picture.height() + 2 * kItemMargin));
  }
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const QSize picture = item && element == CE_MenuItem ? PictureSize(item->icon) : QSize();
    if (!picture.isValid()) {
      QProxyStyle::drawControl(element, option, painter, widget);
      return;
    }
    QStyleOptionMenuItem plain(*item);
    plain.icon = QIcon();
    plain.text.clear();
    QProxyStyle::drawControl(element, &plain, painter, widget);
    const QRect& r = item->rect;
    painter->drawPixmap(r.left() + kCheckColumn, r.top() + (r.height() - picture.height()) / 2, item->icon.pixmap(picture));
  }
};

// The tree drawn on white in the user-interface font; the tree is disposed.
QImage NotationPicture(MemRef tree) {
  MFS_Style style{};
  tree = MFS_ReintegrateNode(tree, &style);
  const MFSDrawContext measuring = MFS_MakeDrawContext(nullptr, &style);
  MFS_EnsureMeasured(tree, &measuring);
  const MFSMetrics m = MFS_Node(tree)->metrics;
  QImage picture;
  {
    OffscreenDC dc(nullptr, m.width + m.overhang + 2 * kItemMargin, m.ascent + m.descent + 2 * kItemMargin);
    if (dc.dc) {
      OS_DrawingWindow window;
      OS_Draw_InitDrawingWindowForDC(&window, dc.dc);
      MFSDrawContext context = MFS_MakeDrawContext(&window, &style);
      context.penX = kItemMargin;
      context.penY = static_cast<int16_t>(kItemMargin + m.ascent);
      MFS_Render(tree, &context, nullptr);
      OS_Draw_DisposeDrawingWindowForDC(&window);
      picture = dc.Image().copy();
    }
  }
  MFS_DisposeSubexpression(tree);
  return picture;
}

}  // namespace

int32_t OS_MergeText_TrackTextVariantsPopupMenu(INT_Point, int32_t count, int32_t current, MemRef provider) {
  if (count <= 0 || !qobject_cast<QApplication*>(QCoreApplication::instance())) return 0;
  NotationMenuStyle style;
  QMenu menu;
  menu.setStyle(&style);
  for (int32_t n = 1; n <= count; ++n) {
    QAction* item = menu.addAction(QString());
    if (const MemRef notation = MergeText_BuildVariantMenuItem(n, provider)) {
      const QImage picture = NotationPicture(notation);
      item->setIcon(QIcon(QPixmap::fromImage(picture)));
    }
    item->setData(n);
    item->setCheckable(true);
    item->setChecked(n == current);
  }
  // The menu is asked for by a click on the reference, so it opens where the mouse is.
  QAction* chosen = Port_ExecMenu(&menu, QCursor::pos());
  return chosen ? chosen->data().toInt() : 0;
}
