// Built-in documents: the Example Tools support file read and copied by its names in string
// table 28, and the web page template slot that has no file.
#include <filesystem>
#include <fstream>
#include <string>

#include "books/builtin_documents.h"
#include "port/system/support_files.h"
#include "porvane/os/os_support_files.h"
#include "support/core_fixture.h"

namespace fs = std::filesystem;

namespace {

const std::string kSupportFolder = std::string(DRAFTON_FIXTURES_DIR) + "/../../resources/documents";

class BuiltInDocumentTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Port_SetSupportFolder(kSupportFolder);
    target = fs::path(Test_PrivateFolder()) / "Copies";
    // Clears copies left by a run that ended before its teardown.
    fs::remove_all(target);
    fs::create_directories(target);
  }
  void TearDown() override {
    Port_SetSupportFolder("");
    fs::remove_all(target);
    CoreTest::TearDown();
  }
  std::u16string Target() const { return fs::path(target).u16string(); }
  fs::path target;
};

TEST_F(BuiltInDocumentTest, ExampleToolsAreReadWholeWithAZeroAfterThem) {
  uint32_t size = 0;
  const MemRef bytes = BuiltInDocument_Read(kBuiltInDocument_ExampleTools, &size);
  ASSERT_NE(bytes, kNullMemRef);
  EXPECT_EQ(size, fs::file_size(kSupportFolder + "/Example Tools.fgx"));
  // The terminator lies just past the counted bytes, so size does not include it.
  EXPECT_EQ(GMem_Ptr<char>(bytes)[size], 0);
  GMem_DisposeHandle(bytes);
  // Starts at a nonzero value so that the 0 expected below proves the failed read wrote it.
  size = 7;
  EXPECT_EQ(BuiltInDocument_Read(kBuiltInDocument_WebTemplate, &size), kNullMemRef);
  EXPECT_EQ(size, 0u);
}

TEST_F(BuiltInDocumentTest, CopyingReplacesAnOlderExampleTools) {
  // The temporary stream is destroyed at the end of this statement, so the five bytes are on file
  // before the copy starts.
  std::ofstream(target / "Example Tools.fgx") << "older";
  EXPECT_EQ(BuiltInDocument_CopyTo(kBuiltInDocument_ExampleTools, Target().c_str()), 0);
  EXPECT_EQ(fs::file_size(target / "Example Tools.fgx"), fs::file_size(kSupportFolder + "/Example Tools.fgx"));
  // This folder is never created, and the copy is expected to report that rather than make it.
  const std::u16string missing = (target / "missing").u16string();
  EXPECT_EQ(BuiltInDocument_CopyTo(kBuiltInDocument_ExampleTools, missing.c_str()), kSupportErr_NotFound);
  EXPECT_EQ(BuiltInDocument_CopyTo(kBuiltInDocument_WebTemplate, Target().c_str()), kSupportErr_NoPath);
}

TEST_F(BuiltInDocumentTest, SupportNamesNeverLeaveTheSupportFolder) {
  uint32_t size = 0;
  // The path leads back into the support folder to a file that exists, so the refusal comes from
  // the form of the name and not from a missing file.
  EXPECT_EQ(OS_ReadSupportFile(u"../documents/Example Tools.fgx", &size), kNullMemRef);
  EXPECT_EQ(OS_CopySupportFile(u"Example Tools.fgx", Target().c_str(), u"../escaped.fgx"), kSupportErr_NoPath);
  // This is where the name above would land if its parent step were followed from the target
  // folder.
  EXPECT_FALSE(fs::exists(target.parent_path() / "escaped.fgx"));
  // A plain name with no file behind it gets a different error from a name that is refused.
  EXPECT_EQ(OS_CopySupportFile(u"No Such.fgx", Target().c_str(), u"x.fgx"), kSupportErr_NotFound);
}

}  // namespace
