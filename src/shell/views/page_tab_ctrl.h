// The page tabs below a sketch view draw their own faces: white for the page shown, the
// button face for the others, and the page's name as plain text, so that an "&" in a name is
// shown as itself and long names are cut.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QTabBar>

#include <cstdint>

class QPainter;

class CPageTabCtrl : public QTabBar {
  Q_OBJECT

 public:
  explicit CPageTabCtrl(QWidget* parent = nullptr);

  // Draws one tab's face and name into the rectangle.
  void DrawItem(QPainter* dc, const QRect& rect, int32_t index, bool selected) const;
  // The name that a tab shows: the page's name, "&" as itself, at most 39 characters.
  QString DrawnText(int32_t index) const;
  // Where a tab's text is drawn (its top left): a little above the rectangle's top, lower
  // and further right for the selected tab.
  static QPoint TextOrigin(const QRect& rect, bool selected, int32_t scrollBarHeight);
  // The face drawn inside a tab's rectangle: the shown page's stands taller, toward the view.
  static QRect FaceRect(const QRect& tab, bool selected);
  // The least tab height at which the shown page's lowered text is not cut at the bottom.
  static int32_t NeededHeight(const QFontMetrics& metrics, int32_t scrollBarHeight);
  // The style's size for the name, with room for the shift of the shown page's name: any tab
  // may be the shown one.
  QSize tabSizeHint(int index) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
