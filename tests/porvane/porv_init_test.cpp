/*
 * Starts and terminates the whole library repeatedly to check what start-up leaves behind, what a
 * quit request permits, and when preferences are written. The tests share global state: the
 * preferences file, the stage set to fail and the library itself. The fixture therefore removes
 * the file first and afterwards clears the failing stage and shuts down whatever is still running.
 */
#include "porvane/porv_init.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/status.h"
#include "books/prefs.h"
#include "porvane/memory/gmem.h"
#include "porvane/os_services.h"
#include "porvane/stream.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

std::string PrefsPath() { return std::string(Test_PrivateFolder()) + "/config/Drafton/Drafton 5 Preferences.dat"; }

class StartupTest : public ::testing::Test {
 protected:
  // With no file left from an earlier test, the launch count starts from 1.
  void SetUp() override { std::remove(PrefsPath().c_str()); }
  void TearDown() override {
    Porv_Debug_FailStage(0);
    // Some tests have terminated the library themselves or never got it started.
    if (Porv_IsInitialized()) Porv_terminate();
  }
};

TEST_F(StartupTest, StartsWithoutAPreferencesFileAndWritesNoneWithoutAQuit) {
  ASSERT_EQ(Porv_initialize(), 1);
  EXPECT_TRUE(GMem_IsInitialized());
  EXPECT_NE(gGlobalBlobLibrary, nullptr);
  EXPECT_NE(OS_GetDocumentColorTable(), kNullMemRef);
  Porv_terminate();
  EXPECT_FALSE(GMem_IsInitialized());
  EXPECT_EQ(Test_ReadFile(PrefsPath()), "");
}

TEST_F(StartupTest, AQuitThatAllowedSavesWritesThePreferencesEvenWhenCancelled) {
  ASSERT_EQ(Porv_initialize(), 1);
  EXPECT_EQ(gPrefs.launchCount, 1);
  gPrefs.locusSamples = 321;
  Porvane_RequestApplicationQuit(1, 1);
  int saves = 0, cancel = 0;
  EXPECT_EQ(Porvane_IsQuitRequested(&saves, &cancel), 1);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(cancel, 1);
  // Withdraws the quit but not the permission to save, so the terminate below still writes the
  // file.
  Porvane_CancelQuitRequest();
  EXPECT_EQ(Porvane_IsQuitRequested(nullptr, nullptr), 0);
  Porv_terminate();

  const std::string prefs = Test_ReadFile(PrefsPath());
  ASSERT_GT(prefs.size(), 8u);
  // The length is passed because the literal begins with zero bytes and would otherwise give an
  // empty string. The key is stored low byte first: 21 4e is 0x4e21, or 20001.
  EXPECT_EQ(prefs.substr(0, 8), std::string("\0\0\0\0\x21\x4e\x00\x00", 8));  // header key 20001, size 0

  // It reads back at the next start, which counts one more launch.
  ASSERT_EQ(Porv_initialize(), 1);
  EXPECT_EQ(gPrefs.launchCount, 2);
  EXPECT_EQ(gPrefs.locusSamples, 321);
  Porv_terminate();
}

TEST_F(StartupTest, ContradictoryOrUncancellableQuitRequests) {
  ASSERT_EQ(Porv_initialize(), 1);
  Porvane_RequestApplicationQuit(0, 1);
  const auto warnings = TestReports_TakeAssertions();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].message.find("allowing cancellation but not saves"), std::string::npos);
  // The contradiction is just reported; the request itself stands.
  EXPECT_EQ(Porvane_IsQuitRequested(nullptr, nullptr), 1);

  Porvane_RequestApplicationQuit(0, 0);
  // The exit happens in a child process, so the library here is still running for the teardown to
  // terminate.
  EXPECT_EXIT(Porvane_CancelQuitRequest(), ::testing::ExitedWithCode(1), "prohibit cancellation");
}

TEST_F(StartupTest, AFailingStageUndoesExactlyTheStagesBeforeIt) {
  struct Case {
    int32_t stage;
    bool colourTableWasSet;
  };
  for (const Case c : {Case{2, false}, Case{3, false}, Case{7, false}, Case{11, true}, Case{12, true}, Case{17, true}}) {
    Porv_Debug_FailStage(c.stage);
    EXPECT_EQ(Porv_initialize(), 0) << c.stage;
    // A failed start-up cleans up after itself, which is why the loop goes on to the next stage
    // without a terminate.
    EXPECT_FALSE(GMem_IsInitialized()) << c.stage;
    EXPECT_FALSE(Stream_IsInitialized()) << c.stage;
    EXPECT_EQ(OS_GetDocumentColorTable(), kNullMemRef) << c.stage;
    EXPECT_FALSE(Status_IsInitialized()) << c.stage;
    EXPECT_EQ(gGlobalBlobLibrary, nullptr) << c.stage;
    EXPECT_FALSE(Porv_IsInitialized()) << c.stage;
  }
  Porv_Debug_FailStage(0);
  ASSERT_EQ(Porv_initialize(), 1);  // nothing was left behind that a new start-up trips on
}

TEST_F(StartupTest, LowMemoryIsReportedOnce) {
  ASSERT_EQ(Porv_initialize(), 1);
  EXPECT_EQ(Porvane_ReportIfMemoryLow(), 0);
  GMem_Debug_FailSystemAllocations(3);
  EXPECT_EQ(GMem_NewHandle(8, 0, "refused", 0), kNullMemRef);
  // Allocations work again before the report, so the 1 below comes from the remembered refusal.
  GMem_Debug_FailSystemAllocations(0);
  EXPECT_EQ(Porvane_ReportIfMemoryLow(), 1);
  const auto boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, u"Memory");
}

}  // namespace
