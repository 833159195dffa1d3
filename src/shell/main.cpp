#include <QApplication>

#include "shell/cfgx_app.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  CFGXApp app;
  if (app.InitInstance(QApplication::arguments())) app.SetExitCode(QApplication::exec());
  return app.ExitInstance();
}
