// Saving over an existing document goes through a replacement file: a save that dies or
// fails half way leaves the document that was there byte for byte.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "books/book.h"
#include "books/book_file.h"
#include "books/file_util.h"
#include "port/system/port_seams.h"
#include "porvane/os/os_files.h"
#include "porvane/stream.h"
#include "sketch/sketch.h"
#include "support/core_fixture.h"

namespace {

namespace fs = std::filesystem;

// What the document's save command does with a book.
int32_t SaveThroughReplacement(const std::u16string& path, Book* book, int32_t format) {
  // Receives the path of the replacement file, which the delete and the swap below both need after
  // the stream is closed.
  char16_t temporary[kOSMaxPath] = {};
  StreamID stream = 0;
  int32_t result = StreamCreateReplacementFile(path.c_str(), temporary, &stream);
  if (result) return result;
  result = Book_Save(stream, book, format);
  const int32_t closed = StreamClose(stream, nullptr);
  // A fatal save error outranks a close error. Otherwise a nonzero close result takes over, so a
  // close that fails fatally also leads to the delete below instead of the swap.
  if (!File_ErrorIsFatal(result) && closed) result = closed;
  if (File_ErrorIsFatal(result)) {
    StreamDeleteFile(temporary);
    return result;
  }
  // Reached only with the stream closed and no fatal error. A swap error outranks a non-fatal save
  // result, which is still returned when the swap gives 0.
  const int32_t replaced = OS_ReplaceFileWithTemporary(path.c_str(), temporary);
  return replaced ? replaced : result;
}

// Binary mode keeps the comparison byte for byte. A file that cannot be opened reads as an empty
// string, so a test must check that its first reading is not empty.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class BookSaveTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    folder_ = fs::path(Test_PrivateFolder()) / "save";
    fs::create_directories(folder_);
    target_ = folder_ / "Document.fgx";
    ASSERT_EQ(Book_New(&book_, nullptr), 0);
    book_->windowSize = BookWindowSize{400, 300};
  }
  // The sink goes first so that a cancelling one cannot outlive its test. The frontmost pointers
  // are cleared because the book they may refer to is gone.
  void TearDown() override {
    Port_SetDelayTrackingSink(nullptr);
    Book_Dispose(book_);
    Sketch_activate(nullptr, nullptr);
    gFrontmostSketch = nullptr;
    gFrontmostBook = nullptr;
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    CoreTest::TearDown();
  }
  void AddPages(int count) {
    // A failed ASSERT returns from this helper only; the calling test carries on.
    for (int i = 0; i < count; ++i) ASSERT_EQ(Book_NewComponent(book_, nullptr, kBookComponent_Page, nullptr, 0), 0);
  }
  std::u16string Target() const { return target_.u16string(); }
  int FilesInFolder() const { return static_cast<int>(std::distance(fs::directory_iterator(folder_), {})); }

  Book* book_ = nullptr;
  fs::path folder_;
  fs::path target_;
};

TEST_F(BookSaveTest, ASaveKilledHalfWayLeavesTheOldDocument) {
  AddPages(1);
  ASSERT_EQ(SaveThroughReplacement(Target(), book_, kDocFormat_Current), 0);
  const std::string before = ReadAll(target_);
  ASSERT_FALSE(before.empty());

  // With the first page this makes 401, so stopping at the 200th report leaves pages still
  // unwritten.
  AddPages(400);
  const std::vector<uint8_t> menus(1 << 20, 0x5A);
  ASSERT_EQ(Book_AddMenuSet(book_, menus.data(), static_cast<int32_t>(menus.size())), 0);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Half way through the pages the child says so and waits to be killed.
    int pages = 0;
    Port_SetDelayTrackingSink([&](int32_t, int32_t) {
      if (++pages == 200) {
        const char byte = 1;
        if (write(ready[1], &byte, 1) != 1) _exit(3);
        // pause returns after a handled signal, hence the loop.
        for (;;) pause();
      }
      return 1;
    });
    SaveThroughReplacement(Target(), book_, kDocFormat_Current);
    // _exit skips the fixture's teardown, which would otherwise remove the folder the parent is
    // still using.
    _exit(2);  // the save finished before it could be killed
  }
  // With the parent's write end closed, a child that exits early makes the read return 0 and fail
  // instead of blocking forever.
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  // SIGKILL cannot be caught, so the child gets no chance to tidy up.
  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(ReadAll(target_), before);
  // The dead save's partial replacement is beside it, never in its place.
  EXPECT_EQ(FilesInFolder(), 2);
}

TEST_F(BookSaveTest, AFatalSaveLeavesTheOldDocumentAndNoTemporaryFile) {
  AddPages(2);
  ASSERT_EQ(SaveThroughReplacement(Target(), book_, kDocFormat_Current), 0);
  const std::string before = ReadAll(target_);
  AddPages(3);
  // A sink result of 0 stops the save, where the 1 in the test above lets it go on.
  Port_SetDelayTrackingSink([](int32_t, int32_t) { return 0; });  // the user cancels
  EXPECT_EQ(SaveThroughReplacement(Target(), book_, kDocFormat_Current), kFileErr_Cancelled);
  EXPECT_EQ(ReadAll(target_), before);
  EXPECT_EQ(FilesInFolder(), 1);
  Port_SetDelayTrackingSink(nullptr);
  EXPECT_EQ(SaveThroughReplacement(Target(), book_, kDocFormat_Current), 0);
  // The book now has five pages against the two saved first, so the bytes must differ.
  EXPECT_NE(ReadAll(target_), before);
  EXPECT_EQ(FilesInFolder(), 1);
}

}  // namespace
