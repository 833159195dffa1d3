// Support-file paths: the file found in the support folder, else where it would be; names
// that are no plain file names and paths that do not fit give none.
#include "porvane/os/os_support_files.h"

#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <fstream>
#include <string>

#include "port/system/support_files.h"
#include "support/core_fixture.h"

namespace {

namespace fs = std::filesystem;

class SupportFilesTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    folder = fs::path(Test_PrivateFolder()) / "Support Files";
    fs::create_directories(folder);
    std::ofstream(folder / "SecondSplash.png") << "png";
    Port_SetSupportFolder(folder.string());
  }
  void TearDown() override {
    Port_SetSupportFolder("");
    fs::remove_all(folder);
    CoreTest::TearDown();
  }
  fs::path folder;
};

TEST_F(SupportFilesTest, PathsNameTheSupportFolderOrNothing) {
  char16_t path[260] = {};
  ASSERT_TRUE(OS_GetSecondSplashPath(path, 260));
  EXPECT_EQ(QString::fromUtf16(path).toStdString(), (folder / "SecondSplash.png").string());
  ASSERT_TRUE(OS_GetSupportFilePath(path, u"Later.fgx", 260)) << "a file not there yet has its place";
  EXPECT_EQ(QString::fromUtf16(path).toStdString(), (folder / "Later.fgx").string());
  EXPECT_FALSE(OS_GetSupportFilePath(path, u"../escape.fgx", 260));
  EXPECT_FALSE(OS_GetSupportFilePath(path, u"SecondSplash.png", 8));
  EXPECT_EQ(path[0], 0);
}

}  // namespace
