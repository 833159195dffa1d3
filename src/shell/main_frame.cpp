/*
 * Sets up the main window around an MDI area and passes status text to the status bar, where a
 * message has no timeout and stays until replaced.
 */
#include "shell/main_frame.h"

#include <QMdiArea>
#include <QStatusBar>

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent), m_pMdiArea(new QMdiArea(this)) {
  setObjectName(QStringLiteral("FGX5MainWin"));
  setWindowTitle(QStringLiteral("Drafton"));
  resize(1024, 720);
  m_pMdiArea->setObjectName(QStringLiteral("MDIClient"));
  setCentralWidget(m_pMdiArea);
  statusBar()->setSizeGripEnabled(true);
}

void CMainFrame::SetStatusText(const QString& text) {
  if (text.isEmpty())
    statusBar()->clearMessage();
  else
    statusBar()->showMessage(text);
}
