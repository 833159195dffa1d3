// The main of every test program: a private home for the run (so no test touches the
// user's files), the offscreen platform and the tests' own fonts unless they are set, then
// the QApplication.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QApplication>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <string>

#include "port/system/port_seams.h"
#include "porvane/uicommnd/command_table.h"
#include "porvane/uicommnd/selection_grammar.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {
std::string gPrivateFolder;

void MakePrivateHome() {
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/drafton-test-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::exit(2);
  }
  gPrivateFolder = pattern;
  const std::string runtime = gPrivateFolder + "/runtime";
  const std::string docs = gPrivateFolder + "/Documents";
  mkdir(runtime.c_str(), 0700);
  mkdir(docs.c_str(), 0700);
  setenv("HOME", gPrivateFolder.c_str(), 1);
  // Temporary files go inside it too, and so does the home of every program this one starts
  // (a death test's child ends at once, without the clean-up below): removing the folder at
  // the end takes theirs with it.
  setenv("TMPDIR", gPrivateFolder.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (gPrivateFolder + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (gPrivateFolder + "/data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (gPrivateFolder + "/cache").c_str(), 1);
  if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The same fonts on every machine, so that font lookups and measured text agree.
  if (!getenv("FONTCONFIG_FILE")) setenv("FONTCONFIG_FILE", DRAFTON_FIXTURES_DIR "/fontconfig/fonts.conf", 1);
}
}  // namespace

const char* Test_PrivateFolder() { return gPrivateFolder.c_str(); }

int main(int argc, char** argv) {
  MakePrivateHome();
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Drafton"));
  std::setlocale(LC_NUMERIC, "C");
  Port_SetDocumentsFolder(gPrivateFolder + "/Documents");

  ::testing::InitGoogleMock(&argc, argv);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TestReports_Install();
  // The constant tables every program checks at start-up, checked once per test program
  // too, whether or not its tests start the framework.
  UIC_CheckCommandTable();
  UIC_CheckGrammarTable();
  int result = RUN_ALL_TESTS();
  if (gTestReportsUnclaimed) result = 1;
  std::error_code ignored;
  std::filesystem::remove_all(gPrivateFolder, ignored);
  return result;
}

// Leaks inside system libraries that tests reach, for the leak checker of the sanitized
// builds (it asks for this list at start-up; other builds never call it). None of them is
// the program's: the metafile converter keeps a small block of each conversion. It lives
// beside main so that every test program links it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libemf2svg.so\n"; }
