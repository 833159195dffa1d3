#include <QApplication>
#include <cstdlib>
#include <cstring>

#include "shell/app/fgx_app.h"

namespace {

// A command-line report needs no screen: it writes text and ends. Its request is recognised
// before the application exists so that the platform can be chosen for it.
bool AsksForReport(int argc, char** argv) {
  if (argc < 2 || !argv[1]) return false;
  const char* first = argv[1];
  for (const char* prefix : {"report=", "-report=", "--report="})
    if (std::strncmp(first, prefix, std::strlen(prefix)) == 0) return true;
  return argc == 2 && std::strncmp(first, "help", 4) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (AsksForReport(argc, argv) && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  CFGXApp app;
  if (app.InitInstance(QApplication::arguments())) app.SetExitCode(QApplication::exec());
  return app.ExitInstance();
}
