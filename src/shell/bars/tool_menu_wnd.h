// The sub-tool palette: a small pop-out beside a pressed group button of the toolbox bar
// showing the group's current tool followed by each tool of the group. It runs its own event
// loop until the first key, mouse button or wheel turn, and reports the cell under the
// pointer at that moment: -1 none, 0 the group's current tool, j the group's j-th tool.
#pragma once

#include <QEventLoop>
#include <QPoint>
#include <QSize>
#include <QWidget>
#include <cstdint>

#include "shell/app/idle_timer.h"

class FGXToolBar;

// The distance from the palette's edge to its first cell, and the frame metric that Qt
// cannot ask for.
constexpr int kToolMenuInset = 3;
constexpr int kToolMenuFrameMetric = 3;

// Directions: 0 to the right of the button, 1 to the left, 2 downward.
class CToolMenuWnd : public QWidget {
  Q_OBJECT

 public:
  explicit CToolMenuWnd(FGXToolBar* toolBar);
  ~CToolMenuWnd() override;

  // Sizes and places the palette at the anchor and shows it; the hover becomes 0.
  void ShowAtAnchor();
  // Runs the palette's loop until it is hidden (or the application leaves its loops).
  void RunLoop();

  uint16_t m_group = 0;
  QPoint m_anchor;
  int32_t m_toolCount = 0;
  int32_t m_hover = 0;
  int32_t m_direction = 0;

  // The cell at a point of the palette (which may lie outside it): -1 for none.
  int32_t HoverAt(QPoint point) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Dismiss();

  IdleTimerHolder m_idleTimer;
  FGXToolBar* m_pToolBar;
  QSize m_buttonSize;
  QSize m_imageSize;
  QEventLoop* m_pLoop = nullptr;
};

// Shows the palette of the group (its top-level position) at the anchor (the pressed
// button's top-left corner on the screen) in the direction and returns the chosen cell.
int32_t ToolMenu_TrackSubToolPalette(FGXToolBar* toolBar, uint16_t group, QPoint anchor, int32_t direction);
