#include "shell/main_frame.h"

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("FGX5MainWin"));
  setWindowTitle(QStringLiteral("Drafton"));
  resize(1024, 720);
}
