// CMfsWnd: a plain child window in which one notation expression is edited by the core's
// notation editor outside any sketch. Shown, it owns one editing session on a sample
// expression and covers its parent; hidden, it owns none. The session draws into the
// window's own off-screen image, which the window shows under a one-pixel frame with a
// resize handle in its bottom-right corner.
#pragma once

#include <QWidget>

#include "mfs/mfs_context.h"
#include "mfs/mfs_edit.h"
#include "port/render/drawing_window.h"

class CMfsWnd : public QWidget {
 public:
  // The handle in the bottom-right corner: presses within this many pixels of the right and
  // bottom edges resize the window.
  static constexpr int kResizeHandleReach = 6;

  CMfsWnd();
  ~CMfsWnd() override;
  CMfsWnd(const CMfsWnd&) = delete;
  CMfsWnd& operator=(const CMfsWnd&) = delete;

  // Creates the window as a child of the parent at the rectangle (hidden until shown).
  bool Create(QWidget* parent, const QRect& rect);

  // Opens the session (start; none may be open) or ends it (none must be open otherwise).
  void StartSession(bool start);
  MFS_EditContext* Session() const { return m_pSession; }
  bool IsResizing() const { return m_bResizing; }
  OS_DrawingWindow* DrawWindow() { return &m_drawWnd; }

  // The keys of the session, before the frame's key routing sees them: true when taken.
  bool PreTranslateMessage(QObject* watched, QEvent* event);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnLButtonDown(QMouseEvent* event);
  // Fits the off-screen image to the client size, white.
  void RebuildImage();
  void ResetStyle();
  void EndSession();

  MFS_EditContext* m_pSession = nullptr;
  bool m_bResizing = false;
  OS_DrawingWindow m_drawWnd;
  MFSDrawContext m_context{};
  MFS_EditTrackerHead* m_pTracker = nullptr;
  bool m_bFiltering = false;
};

// The session key code of a virtual key in the notation windows (Backspace 6, the arrows
// 2-5, Delete 7), or 0 for any other key.
int32_t MfsWnd_SessionKeyCode(int32_t virtualKey);
