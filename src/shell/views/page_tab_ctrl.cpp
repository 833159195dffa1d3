#include "shell/views/page_tab_ctrl.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionTab>
#include <QStylePainter>

namespace {

constexpr qsizetype kMostShownCharacters = 39;
constexpr int kSelectedShift = 5;

}  // namespace

CPageTabCtrl::CPageTabCtrl(QWidget* parent) : QTabBar(parent) {}

QString CPageTabCtrl::DrawnText(int32_t index) const {
  // The tab bar keeps a name's "&" doubled, so that it measures the character itself.
  QString text = tabText(index);
  text.replace(QStringLiteral("&&"), QStringLiteral("&"));
  if (text.size() > kMostShownCharacters) {
    qsizetype cut = kMostShownCharacters;
    if (text.at(cut - 1).isHighSurrogate()) --cut;
    text.truncate(cut);
  }
  return text;
}

QPoint CPageTabCtrl::TextOrigin(const QRect& rect, bool selected, int32_t scrollBarHeight) {
  int x = rect.left();
  int y = rect.top() - (scrollBarHeight < 12 ? 3 : 2);
  if (selected) {
    x += kSelectedShift;
    y += kSelectedShift;
  }
  return QPoint(x + 4, y + 1);
}

QRect CPageTabCtrl::FaceRect(const QRect& tab, bool selected) {
  QRect face = tab.adjusted(2, 1, -2, -1);
  if (selected) face.setTop(face.top() - 2);
  return face;
}

int32_t CPageTabCtrl::NeededHeight(const QFontMetrics& metrics, int32_t scrollBarHeight) {
  // The lowered text, its line and a pixel of the face below it, within the tab's frame.
  const QRect tab(0, 0, 100, 100);
  const int32_t textTop = TextOrigin(FaceRect(tab, true), true, scrollBarHeight).y();
  return textTop + metrics.height() + (tab.bottom() - FaceRect(tab, true).bottom()) + 1;
}

QSize CPageTabCtrl::tabSizeHint(int index) const { return QTabBar::tabSizeHint(index) + QSize(kSelectedShift, 0); }

void CPageTabCtrl::DrawItem(QPainter* dc, const QRect& rect, int32_t index, bool selected) const {
  dc->fillRect(rect, selected ? QBrush(Qt::white) : palette().brush(QPalette::Button));
  const int32_t scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  const QPoint at = TextOrigin(rect, selected, scrollBar);
  dc->setPen(palette().color(QPalette::ButtonText));
  dc->setFont(font());
  // The text's top edge at the origin, as text is placed on a device context.
  dc->drawText(QPoint(at.x(), at.y() + dc->fontMetrics().ascent()), DrawnText(index));
}

void CPageTabCtrl::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  for (int i = 0; i < count(); ++i) {
    QStyleOptionTab option;
    initStyleOption(&option, i);
    option.text.clear();
    const bool selected = i == currentIndex();
    if (selected) {
      painter.drawControl(QStyle::CE_TabBarTabShape, option);
    } else {
      // The style draws the other tabs lower and framed; the face drawn over that frame would
      // leave bits of it showing between the tabs. They are flat, with one divider each.
      painter.fillRect(option.rect, palette().brush(QPalette::Button));
      painter.setPen(palette().color(QPalette::Mid));
      painter.drawLine(option.rect.topRight() + QPoint(0, 1), option.rect.bottomRight() - QPoint(0, 1));
    }
    const QRect face = FaceRect(option.rect, selected);
    painter.save();
    painter.setClipRect(option.rect);
    DrawItem(&painter, face, i, selected);
    painter.restore();
  }
}
