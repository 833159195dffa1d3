/*
 * Exercises the file calls on real files: reading, writing and seeking, the codes that failures
 * come back as, and the safe save. Each fixture test works in a folder named after itself, which
 * teardown deletes, so counting its entries shows whether a temporary file was left behind. A safe
 * save has a fixed order: OS_GetTemporaryReplacementFile opens a file beside the target, the test
 * writes and closes it, and OS_ReplaceFileWithTemporary puts it in the target's place. Zero means
 * success, and the failure codes can be read against the errno table in the first test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "porvane/os_services.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

namespace fs = std::filesystem;

// Widens byte by byte, which is right for ASCII only. The two UTF-8 bytes of an accented letter
// would become two wrong units, so the accented name further down is written as a UTF-16 literal.
std::u16string U16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A fresh folder of its own for each test.
class OSFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::string(Test_PrivateFolder()) + "/files-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  // The stream is a temporary, so it is flushed and closed by the end of the statement and the
  // file is complete when Write returns.
  void Write(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }
  // Counts direct entries, folders included, without descending; the empty braces are the end
  // iterator.
  size_t Entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(folder_), {})); }
  std::string folder_;
};

TEST(ErrnoTest, LibraryErrorsBecomeTheCoresCodes) {
  // Several errno values share a code: EACCES, EROFS, EPERM and EISDIR all become 19, so a caller
  // cannot tell them apart afterwards.
  const struct {
    int errnum;
    int32_t code;
  } cases[] = {{ENOENT, 21}, {EBADF, 23},  {EACCES, 19}, {EEXIST, 26},       {EINVAL, 27},
               {EMFILE, 25}, {ENOSPC, 24}, {EROFS, 19},  {EPERM, 19},        {ENAMETOOLONG, 29},
               {EILSEQ, 29}, {ENFILE, 25}, {EISDIR, 19}, {ENOTDIR, 21}};
  for (const auto& k : cases) EXPECT_EQ(ErrNoToFgxErr(k.errnum), k.code) << k.errnum;
  // The listed values must raise no report. The single report below therefore belongs to EXDEV,
  // which is outside the table and gets the code 28.
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
  EXPECT_EQ(ErrNoToFgxErr(EXDEV), 28);
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "ErrnoToFgxErr found an unknown error");
}

TEST_F(OSFilesTest, ReadingWritingSeekingAndTheEndOfTheFile) {
  std::FILE* file = nullptr;
  ASSERT_EQ(OS_FileCreate(U16(Path("data.bin")).c_str(), &file), 0);
  ASSERT_EQ(OS_FileWrite(file, "0123456789", 10), 0);
  uint32_t length = 0, position = 0;
  ASSERT_EQ(OS_FileSeek(file, 4, 0), 0);
  ASSERT_EQ(OS_FileGetLength(file, &length), 0);
  EXPECT_EQ(length, 10u);
  ASSERT_EQ(OS_FileGetPosition(file, &position), 0);
  EXPECT_EQ(position, 4u) << "measuring keeps the position";
  ASSERT_EQ(OS_FileClose(file), 0);

  ASSERT_EQ(OS_FileOpenForRead(U16(Path("data.bin")).c_str(), &file), 0);
  char bytes[8] = {};
  // Three bytes before the end of ten is position 7, so the read of five below finds only "789".
  // It answers 22 but still delivers those three bytes.
  ASSERT_EQ(OS_FileSeek(file, -3, 2), 0);
  EXPECT_EQ(OS_FileRead(file, bytes, 5), 22) << "reading past the end";
  EXPECT_EQ(std::string(bytes, 3), "789");
  ASSERT_EQ(OS_FileSeek(file, 0, 0), 0);
  EXPECT_EQ(OS_FileRead(file, bytes, 2), 0);
  EXPECT_EQ(OS_FileWrite(file, "x", 1), 23) << "a file opened for reading";
  ASSERT_EQ(OS_FileClose(file), 0);

  // The variable still holds the pointer just closed, so the null check that follows proves that a
  // failed open clears it.
  EXPECT_EQ(OS_FileOpenForRead(U16(Path("missing")).c_str(), &file), 21);
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(OS_FileOpenForRead(U16(folder_).c_str(), &file), 19) << "a folder is no file";
  EXPECT_EQ(OS_FileCreate(U16(Path("no/such/folder")).c_str(), &file), 21);

  ASSERT_EQ(OS_FileCreateTemp(&file), 0);
  EXPECT_EQ(OS_FileWrite(file, "tmp", 3), 0);
  EXPECT_EQ(OS_FileClose(file), 0);
  EXPECT_EQ(OS_FileClose(stdout), 0) << "standard output is flushed, not closed";
  EXPECT_NE(std::fflush(stdout), EOF);
}

TEST_F(OSFilesTest, NamesThatCannotBeFilesAreInvalid) {
  // 0xD800 is the first half of a surrogate pair and 'x' cannot be its second, so the name has no
  // UTF-8 form. All three calls must refuse it with 29.
  const char16_t unpaired[] = {u'/', u't', 0xD800, u'x', 0};
  std::FILE* file = nullptr;
  EXPECT_EQ(OS_FileDelete(unpaired), 29);
  EXPECT_EQ(OS_FileCreate(unpaired, &file), 29);
  EXPECT_EQ(OS_FileOpenForRead(unpaired, &file), 29);
  // A name of 300 bytes exceeds the usual limit of 255 for one path component; the system's
  // ENAMETOOLONG is 29 in the table above.
  EXPECT_EQ(OS_FileDelete(U16(Path(std::string(300, 'n'))).c_str()), 29);
  EXPECT_EQ(OS_FileDelete(U16(Path("missing")).c_str()), 21);
  const std::string accented = Path("caf\xC3\xA9.fgx");
  Write("caf\xC3\xA9.fgx", "x");
  EXPECT_EQ(OS_FileDelete((U16(folder_) + u"/caf\u00E9.fgx").c_str()), 0) << "paths reach the system as UTF-8";
  EXPECT_FALSE(fs::exists(accented));
}

TEST_F(OSFilesTest, AFileWithoutWriteBitsIsReadOnlyForEveryone) {
  Write("locked.fgx", "keep");
  // On POSIX systems deleting a file needs write permission on its folder, not on the file, and
  // root passes permission checks altogether. The 19 expected from each call below thus depends on
  // the file's own mode bits being looked at.
  chmod(Path("locked.fgx").c_str(), 0444);
  const std::u16string target = U16(Path("locked.fgx"));
  std::FILE* file = nullptr;
  char16_t temporary[kOSMaxPath];
  EXPECT_EQ(OS_FileCreate(target.c_str(), &file), 19);
  EXPECT_EQ(OS_GetTemporaryReplacementFile(target.c_str(), temporary, &file), 19);
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(Entries(), 1u) << "no temporary file was made";
  EXPECT_EQ(OS_FileDelete(target.c_str()), 19);
  EXPECT_EQ(Test_ReadFile(Path("locked.fgx")), "keep");
  chmod(Path("locked.fgx").c_str(), 0644);
}

TEST_F(OSFilesTest, ASafeSaveKeepsTheModeAndReplacesInOneStep) {
  Write("book.fgx", "old");
  // 0640 differs from the temporary file's 0600 and from the common default of 0644, so finding it
  // after the save shows that the target's mode was carried over.
  chmod(Path("book.fgx").c_str(), 0640);
  const std::u16string target = U16(Path("book.fgx"));
  char16_t temporary[kOSMaxPath];
  std::FILE* file = nullptr;
  ASSERT_EQ(OS_GetTemporaryReplacementFile(target.c_str(), temporary, &file), 0);
  const std::u16string temporaryPath(temporary);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(temporaryPath.rfind(U16(folder_ + "/tmp"), 0), 0u) << "beside the target, named tmp...";
  struct stat info;
  ASSERT_EQ(stat(std::string(temporaryPath.begin(), temporaryPath.end()).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "private while it is written";
  ASSERT_EQ(OS_FileWrite(file, "new", 3), 0);
  ASSERT_EQ(OS_FileClose(file), 0);
  ASSERT_EQ(OS_ReplaceFileWithTemporary(target.c_str(), temporary), 0);
  EXPECT_EQ(Test_ReadFile(Path("book.fgx")), "new");
  ASSERT_EQ(stat(Path("book.fgx").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(Entries(), 1u);

  // A new target gets the mode of a new file.
  const std::u16string fresh = U16(Path("fresh.fgx"));
  ASSERT_EQ(OS_GetTemporaryReplacementFile(fresh.c_str(), temporary, &file), 0);
  ASSERT_EQ(OS_FileClose(file), 0);
  ASSERT_EQ(OS_ReplaceFileWithTemporary(fresh.c_str(), temporary), 0);
  // The mask can be read only by setting it, so it is put back at once. With a mask of 022 the
  // expected mode is 0666 & ~022 = 0644.
  const mode_t mask = umask(0);
  umask(mask);
  ASSERT_EQ(stat(Path("fresh.fgx").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0666u & ~mask);
}

TEST_F(OSFilesTest, ALinkedTargetIsReplacedWhereItLives) {
  fs::create_directories(Path("real"));
  Write("real/book.fgx", "old");
  fs::create_symlink(Path("real/book.fgx"), Path("link.fgx"));
  const std::u16string link = U16(Path("link.fgx"));
  char16_t temporary[kOSMaxPath];
  std::FILE* file = nullptr;
  ASSERT_EQ(OS_GetTemporaryReplacementFile(link.c_str(), temporary, &file), 0);
  // The temporary file has to lie beside the real file, not beside the link. Renaming over the
  // link's own path would replace the link and leave the old book where it was.
  EXPECT_EQ(std::u16string(temporary).rfind(U16(Path("real/tmp")), 0), 0u);
  OS_FileWrite(file, "new", 3);
  OS_FileClose(file);
  ASSERT_EQ(OS_ReplaceFileWithTemporary(link.c_str(), temporary), 0);
  EXPECT_TRUE(fs::is_symlink(Path("link.fgx")));
  EXPECT_EQ(Test_ReadFile(Path("link.fgx")), "new");
}

TEST_F(OSFilesTest, AFolderThatCannotHoldTheTemporaryFileIsRefused) {
  char16_t temporary[kOSMaxPath];
  std::FILE* file = nullptr;
  // The missing parent folder gives 19 here, where OS_FileCreate in a missing folder gave 21. The
  // failure is also logged, without a report being raised.
  EXPECT_EQ(OS_GetTemporaryReplacementFile(U16(Path("gone/book.fgx")).c_str(), temporary, &file), 19);
  EXPECT_TRUE(TestReports_TakeAssertions().empty()) << "no internal-error box";
  EXPECT_EQ(TestReports_TakeLoggedAssertions(), std::vector<std::string>{"OS_GetTemporaryReplacementFile failed."});
  // Replacing over a target that became read-only fails and leaves both files.
  Write("book.fgx", "old");
  ASSERT_EQ(OS_GetTemporaryReplacementFile(U16(Path("book.fgx")).c_str(), temporary, &file), 0);
  OS_FileClose(file);
  // The target is locked only after the temporary file exists, so the first step succeeds and the
  // replacement is what refuses. The two entries counted below are the old book and the temporary
  // file.
  chmod(Path("book.fgx").c_str(), 0444);
  EXPECT_EQ(OS_ReplaceFileWithTemporary(U16(Path("book.fgx")).c_str(), temporary), 19);
  EXPECT_EQ(Test_ReadFile(Path("book.fgx")), "old");
  EXPECT_EQ(Entries(), 2u);
  chmod(Path("book.fgx").c_str(), 0644);
}

}  // namespace
