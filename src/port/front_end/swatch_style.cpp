/*
 * Gives a menu a proxy style that takes over the measuring and painting of colour swatch items and
 * passes everything else on to the base style. Measuring recognises a swatch by its empty text and
 * its icon, while painting recognises it by the id in the action's data, so an item must satisfy
 * both to look right. The id, less the first swatch id, is the index into the colour table. One
 * style object serves every menu handed in.
 */
#include "port/front_end/swatch_style.h"

#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include "porvane/os/os_colors.h"

namespace {

constexpr int kSwatchWidth = 40;
constexpr int kSwatchHeight = 16;
constexpr uint32_t kFirstSwatch = 32859;
constexpr int kGrey = 192;

// The swatch under the item's rectangle, or -1.
int SwatchIndexAt(const QWidget* widget, const QRect& rect) {
  // The style option doesn't carry the action, so it is looked up by position, which works only
  // when the widget is the menu itself and has laid out its items.
  const auto* menu = qobject_cast<const QMenu*>(widget);
  const QAction* action = menu ? menu->actionAt(rect.center()) : nullptr;
  if (!action) return -1;
  bool ok = false;
  const uint32_t id = action->data().toUInt(&ok);
  // Id 32861 gives index 2. Data that isn't a number, or an id past the colour table, gives -1, so
  // the table is never read out of bounds.
  return ok && id >= kFirstSwatch && id < kFirstSwatch + kOSColorTableSize ? static_cast<int>(id - kFirstSwatch) : -1;
}

class SwatchMenuStyle : public QProxyStyle {
 public:
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    // The action can't be looked up by position here, because the menu's item rectangles are still
    // being worked out from these sizes. The icon only marks the item; painting doesn't use it.
    if (type == CT_MenuItem) {
      const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
      if (item && item->menuItemType == QStyleOptionMenuItem::Normal && item->text.isEmpty() && !item->icon.isNull())
        return QSize(kSwatchWidth, kSwatchHeight);
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const int index = element == CE_MenuItem && item ? SwatchIndexAt(widget, option->rect) : -1;
    if (index < 0) {
      QProxyStyle::drawControl(element, option, painter, widget);
      return;
    }
    const QRect r = option->rect;
    const bool selected = option->state & State_Selected;
    const bool greyed = !(option->state & State_Enabled);
    // The pen and the antialiasing hint set for the check mark would otherwise carry over to the
    // items painted next.
    painter->save();
    painter->fillRect(r, option->palette.color(QPalette::Window));
    const OS_Color colour = OS_GetColorMenuColors()[index];
    // Greying mixes one part colour with two parts grey: 0 becomes 128 and 255 becomes 213.
    const auto channel = [greyed](uint32_t c) { return static_cast<int>(greyed ? (c + 2 * kGrey) / 3 : c); };
    // In a 40 x 16 item at (0, 0) the swatch covers x 12 to 35 and y 1 to 14, which leaves the
    // left for the check mark.
    const QRect swatch(QPoint(r.left() + 12, r.top() + 1), QPoint(r.right() - 4, r.bottom() - 1));
    // The frame lies around the swatch, inside the item.
    const int width = selected ? 3 : 1;
    // The frame is a larger rectangle that the swatch then covers, so it must be filled first.
    // Cutting it to the item leaves a selected frame 3 pixels wide at the sides but 1 above and
    // below.
    painter->fillRect(swatch.adjusted(-width, -width, width, width) & r, greyed ? QColor(kGrey, kGrey, kGrey) : QColor(Qt::black));
    painter->fillRect(swatch, QColor(channel(colour & 0xFF), channel((colour >> 8) & 0xFF), channel((colour >> 16) & 0xFF)));
    if (item->checked) {
      // The check mark, in 12 x 10 at the item's left, 3 below its top.
      const QPointF origin(r.left(), r.top() + 3);
      const QPointF tick[] = {origin + QPointF(2, 5), origin + QPointF(5, 8), origin + QPointF(10, 1)};
      painter->setRenderHint(QPainter::Antialiasing);
      painter->setPen(QPen(greyed ? QColor(kGrey, kGrey, kGrey) : Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      painter->drawPolyline(tick, 3);
    }
    painter->restore();
  }
};

QStyle* SharedStyle() {
  static QPointer<SwatchMenuStyle> style;
  // The guarded pointer turns null if the style is deleted, and the next call then makes a new
  // one.
  if (!style) style = new SwatchMenuStyle;  // lives with the application
  return style;
}

}  // namespace

void Win_UseSwatchMenuStyle(QMenu* menu) {
  // setStyle doesn't take ownership, which is what lets many menus share the one object.
  if (menu) menu->setStyle(SharedStyle());
}
