#include <QApplication>

#include "shell/cfgx_app.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  CFGXApp app;
  if (!app.InitInstance(QApplication::arguments())) return 1;
  const int result = QApplication::exec();
  app.ExitInstance();
  return result;
}
