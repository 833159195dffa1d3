// The program's preferences file in the tests' private home: a quit that allows saves
// writes it at shutdown, and the next start reads it back and counts one more launch.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <string>

#include "books/prefs.h"
#include "porvane/os_services.h"
#include "porvane/porv_init.h"
#include "port/front_end/front_end_app.h"
#include "shell/app/fgx_app.h"
#include "support/core_fixture.h"

namespace {

class PrefsAtQuitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CFGXApp::SetInstanceName(QString::fromUtf8(Test_PrivateFolder()) + "/instance");
    std::remove(path_.c_str());
  }
  void TearDown() override {
    CFGXApp::SetInstanceName({});
    gPreferencesFilePath[0] = 0;
    std::remove(path_.c_str());
  }
  // Runs the program from start to shutdown; during runs the preferences as it found them.
  void Run(bool quitWithSaves, Prefs* seen, int32_t locusSamples) {
    CFGXApp app;
    ASSERT_TRUE(app.InitInstance({QStringLiteral("drafton"), QStringLiteral("-pref"), QString::fromStdString(path_)}));
    *seen = gPrefs;
    gPrefs.locusSamples = locusSamples;
    if (quitWithSaves) Porvane_RequestApplicationQuit(1, 1);
    app.ExitInstance();
  }
  std::string path_ = std::string(Test_PrivateFolder()) + "/quit prefs.dat";
};

TEST_F(PrefsAtQuitTest, AQuitWithSavesWritesThePreferencesAndTheNextStartReadsThem) {
  Prefs seen;
  Run(false, &seen, 300);
  EXPECT_EQ(seen.launchCount, 1);
  EXPECT_EQ(Test_ReadFile(path_), "") << "no quit request, no file";

  Run(true, &seen, 400);
  EXPECT_EQ(seen.locusSamples, 500);
  EXPECT_EQ(Test_ReadFile(path_).substr(0, 8), std::string("\0\0\0\0\x21\x4e\0\0", 8));

  Run(false, &seen, 600);
  EXPECT_EQ(seen.locusSamples, 400);
  EXPECT_EQ(seen.launchCount, 2);
}

}  // namespace
