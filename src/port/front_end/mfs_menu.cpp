// The notation menu. Qt menus measure and paint their items through the style, so the menu
// has a proxy style of its own that hands the owner-drawn items to the menu; each item's
// action travels to the style as the style object of its option.
#include "port/front_end/mfs_menu.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include <algorithm>

#include "mfs/mfs_context.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "port/render/drawing_window.h"
#include "port/text/mfs_gdi.h"
#include "port/render/render_context.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_colors.h"

namespace {

// Lets a menu show formula trees as items, sized and painted from the trees' own metrics. Appended
// actions carry a tree, an id and a marker property; when Qt builds an item's style option the
// menu puts the action into it, and the menu's style recognises the marker there. Such items go
// back to the menu for measuring and drawing, while other items take the normal style path.
// Measuring and drawing share one font, one check mark width and the metrics stored in the tree's
// node, so their offsets must be changed together.
constexpr const char* kItemIdProperty = "winItemId";
constexpr const char* kOwnerDrawnProperty = "mfsOwnerDrawn";
constexpr const char* kUnexpected = "CMfsMenu::DrawItem called unexpectedly.";

QFont MenuFont() { return QApplication::font("QMenu"); }

QPalette MenuPalette() { return QApplication::palette("QMenu"); }

// Null means the item takes the normal path: there is no option, its style object is not an
// action, or the action lacks the marker.
const QAction* OwnerDrawnAction(const QStyleOption* option) {
  const auto* action = qobject_cast<const QAction*>(option ? option->styleObject : nullptr);
  return action && action->property(kOwnerDrawnProperty).toBool() ? action : nullptr;
}

class CMfsMenuStyle final : public QProxyStyle {
 public:
  explicit CMfsMenuStyle(CMfsMenu* menu) : menu_(menu) {}

  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    const QAction* action = type == CT_MenuItem ? OwnerDrawnAction(option) : nullptr;
    if (!action) return QProxyStyle::sizeFromContents(type, option, size, widget);
    Win_MeasureItem item;
    item.ctlType = Win_OwnerDrawType::Menu;
    item.itemId = CMfsMenu::ItemId(action);
    item.itemData = CMfsMenu::ItemTree(action);
    menu_->MeasureItem(item);
    return QSize(item.itemWidth, item.itemHeight);
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const QAction* action = element == CE_MenuItem ? OwnerDrawnAction(option) : nullptr;
    if (!action) {
      QProxyStyle::drawControl(element, option, painter, widget);
      return;
    }
    Win_DrawItem item;
    item.ctlType = Win_OwnerDrawType::Menu;
    item.itemId = CMfsMenu::ItemId(action);
    item.dc = painter;
    item.rect = option->rect;
    item.itemData = CMfsMenu::ItemTree(action);
    if (option->state & State_Selected) item.itemState |= kODS_Selected;
    // An action disabled in AppendItem arrives here without State_Enabled and is drawn greyed.
    if (!(option->state & State_Enabled)) item.itemState |= kODS_Grayed;
    if (action->isChecked()) item.itemState |= kODS_Checked;
    menu_->DrawItem(item);
  }

 private:
  CMfsMenu* menu_;
};

// The check mark in the colour, inside the box.
void DrawCheckMark(QPainter* dc, const QRect& box, const QColor& color) {
  dc->save();
  dc->setRenderHint(QPainter::Antialiasing, true);
  dc->setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  dc->setBrush(Qt::NoBrush);
  const QPointF points[] = {QPointF(box.left() + box.width() * 0.15, box.top() + box.height() * 0.5),
                            QPointF(box.left() + box.width() * 0.4, box.top() + box.height() * 0.78),
                            QPointF(box.left() + box.width() * 0.85, box.top() + box.height() * 0.2)};
  dc->drawPolyline(points, 3);
  dc->restore();
}

}  // namespace

CMfsMenu::CMfsMenu(QWidget* parent) : QMenu(parent), m_style(std::make_unique<CMfsMenuStyle>(this)) {
  setStyle(m_style.get());
}

// The widget does not own its style, and m_style is destroyed before the QMenu base. Detaching it
// first keeps the base destructor from using a deleted style.
CMfsMenu::~CMfsMenu() { setStyle(nullptr); }

QAction* CMfsMenu::AppendItem(int32_t id, MemRef tree, bool enabled, bool checked) {
  QAction* action = addAction(QString());
  // The data slot holds the tree, so the id travels in a property of its own.
  action->setData(QVariant::fromValue<uint32_t>(tree));
  action->setProperty(kItemIdProperty, id);
  action->setProperty(kOwnerDrawnProperty, true);
  action->setEnabled(enabled);
  // Only checked items become checkable; choosing an unchecked one therefore does not toggle it.
  if (checked) {
    action->setCheckable(true);
    action->setChecked(true);
  }
  return action;
}

int32_t CMfsMenu::ItemId(const QAction* action) { return action ? action->property(kItemIdProperty).toInt() : 0; }

// The marker is tested first because an ordinary action's data may be something other than a tree.
MemRef CMfsMenu::ItemTree(const QAction* action) {
  return action && action->property(kOwnerDrawnProperty).toBool() ? action->data().value<uint32_t>() : kNullMemRef;
}

int32_t CMfsMenu::CheckMarkWidth() {
  // At least 1, so the box of side check - 1 in DrawItem never gets a negative size.
  return std::max(1, QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth));
}

void CMfsMenu::MeasureExpression(MemRef tree, std::array<int32_t, 2>& size) {
  size = {0, 0};
  if (!tree) return;
  if (MFS_Node(tree)->metricsState != kMFSMetricsClean) {
    // Nothing is painted on this single pixel; it only gives the painter a device, as measuring
    // happens outside any paint event.
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter dc(&image);
    dc.setFont(MenuFont());
    OS_DrawingWindow window;
    MFSDrawContext context{};
    MFS_OS_InitContextForDC(&context, &window, &dc, nullptr, 0);
    MFS_RecalculateMetrics(tree, &context);
    MFS_OS_ReleaseContextForDC(&context);
  }
  const MFSMetrics& m = MFS_Node(tree)->metrics;
  // With a width of 50 and a check width of 13 the item is 67 wide: DrawItem starts the expression
  // at 16, which leaves one pixel at the right.
  size[0] = m.width + CheckMarkWidth() + 4;
  size[1] = m.ascent + m.descent + 6;
}

void CMfsMenu::MeasureItem(Win_MeasureItem& item) {
  Porvane_Assert(item.ctlType == Win_OwnerDrawType::Menu, 1, kUnexpected);
  const auto tree = static_cast<MemRef>(item.itemData);
  // Without a tree the item keeps the size it came with.
  if (!tree) return;
  std::array<int32_t, 2> size{};
  MeasureExpression(tree, size);
  item.itemWidth = size[0];
  item.itemHeight = size[1];
}

void CMfsMenu::DrawItem(const Win_DrawItem& item) {
  Porvane_Assert(item.ctlType == Win_OwnerDrawType::Menu, 1, kUnexpected);
  const auto tree = static_cast<MemRef>(item.itemData);
  if (!tree || !item.dc) return;
  QPainter* dc = item.dc;
  dc->save();
  dc->setBackgroundMode(Qt::TransparentMode);
  dc->setFont(MenuFont());
  OS_DrawingWindow window;
  MFSDrawContext context{};
  MFS_OS_InitContextForDC(&context, &window, dc, nullptr, 0);
  if (MFS_Node(tree)->metricsState != kMFSMetricsClean) MFS_RecalculateMetrics(tree, &context);
  const int32_t check = CheckMarkWidth();
  const QRect& r = item.rect;
  // Clamped before narrowing to 16 bits, since a coordinate such as 40000 would otherwise wrap to
  // a negative one.
  context.penX = static_cast<int16_t>(std::clamp(r.left() + check + 3, -32768, 32767));
  // The pen sits on the baseline. With ascent 10 and descent 4 the item is 20 high and the
  // baseline 11 below its top, leaving 5 under the descent.
  context.penY = static_cast<int16_t>(std::clamp(r.top() + MFS_Node(tree)->metrics.ascent + 1, -32768, 32767));

  const QPalette colors = MenuPalette();
  const bool selected = (item.itemState & kODS_Selected) != 0;
  dc->fillRect(r, colors.color(QPalette::Active, selected ? QPalette::Highlight : QPalette::Window));
  QColor text = colors.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::WindowText);
  // Comes after the selection colour so that grey wins: a selected disabled item keeps the
  // highlight background but has disabled text and check mark.
  if (item.itemState & kODS_Grayed) text = colors.color(QPalette::Disabled, QPalette::Text);
  if (item.itemState & kODS_Checked) DrawCheckMark(dc, QRect(r.left() + 2, r.top() + 4, check - 1, check - 1), text);

  OS_SetStyleColor(Win_COLORREFFromQColor(text), &context.style);
  MFS_Render(tree, &context, nullptr);
  MFS_OS_ReleaseContextForDC(&context);
  dc->restore();
}

void CMfsMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
  QMenu::initStyleOption(option, action);
  // Must follow the base call, which sets the style object to the menu itself. The cast is needed
  // because that field is not const; the style only reads the action.
  if (action && action->property(kOwnerDrawnProperty).toBool()) option->styleObject = const_cast<QAction*>(action);
}
