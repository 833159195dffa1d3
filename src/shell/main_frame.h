// CMainFrame: the program's main window. Its central widget is the MDI area that holds the
// documents' child frames; its status bar shows the core's status text.
#pragma once

#include <QMainWindow>

class QMdiArea;

class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:
  explicit CMainFrame(QWidget* parent = nullptr);

  QMdiArea* MdiArea() const { return m_pMdiArea; }
  // The status bar's text ("" clears it).
  void SetStatusText(const QString& text);

 private:
  QMdiArea* m_pMdiArea;
};
