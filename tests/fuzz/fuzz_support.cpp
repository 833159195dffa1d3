// The start of every fuzz target.
#include "fuzz_support.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <memory>
#include <clocale>
#include <string>
#include <utility>

#include "porvane/porv_init.h"

void Fuzz_StartCore(int* argc, char*** argv, Port_AssertionHandler assertions, bool gui, bool widgets) {
  // A private home under TMPDIR, as the tests' main makes one.
  const char* tmp = getenv("TMPDIR");
  std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/drafton-fuzz-XXXXXX";
  if (!mkdtemp(folder.data())) abort();
  const std::string home = folder;
  mkdir((home + "/Documents").c_str(), 0700);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static std::unique_ptr<QCoreApplication> app =
      widgets ? std::make_unique<QApplication>(*argc, *argv)
      : gui   ? std::make_unique<QGuiApplication>(*argc, *argv)
              : std::make_unique<QCoreApplication>(*argc, *argv);
  std::setlocale(LC_NUMERIC, "C");
  Port_SetDocumentsFolder(home + "/Documents");
  Port_SetAssertionHandler(std::move(assertions));
  Port_SetMessageBoxHandler([](const Port_MessageBoxRequest&) { return 0; });
  if (!Porv_initialize()) abort();
}
