// The platform's side of the reports: the documents of a folder walked in turn, one document
// alone, and a page's picture written under a name safe for a file.
#include "porvane/os/os_reports.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "books/book.h"
#include "books/book_file.h"
#include "books/reports.h"
#include "porvane/stream.h"
#include "sketch/sketch.h"
#include "support/core_fixture.h"

namespace {

namespace fs = std::filesystem;

// Adds to the core fixture an emptied folder for each test, a helper that puts real documents into
// it, and a callback that counts its visits. The core is set up before the folder is used and torn
// down last.
class OSReportsTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    folder_ = fs::path(Test_PrivateFolder()) / "report-folder";
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "sub");
    DEBUG_Report_SetOutputToLog(false);
  }
  void TearDown() override {
    fs::remove_all(folder_);
    CoreTest::TearDown();
  }
  // A book of one page as a document file.
  void WriteBook(const fs::path& path) {
    Book* book = nullptr;
    ASSERT_EQ(Book_New(&book, nullptr), 0);
    ASSERT_EQ(Book_NewComponent(book, nullptr, kBookComponent_Page, nullptr, 0), 0);
    // The book is saved to a memory stream first. Its length is known only after the save and
    // sizes the buffer that is then written to disk. A failed ASSERT leaves this helper alone, so
    // the calling test would go on without the file.
    StreamID out = 0;
    ASSERT_EQ(StreamCreateMemInternal(0, 0, 0, 1, &out), 0);
    ASSERT_EQ(Book_Save(out, book, kDocFormat_Current), 0);
    uint32_t length = 0, copied = 0;
    StreamGetLength(out, &length);
    std::string bytes(length, '\0');
    StreamCopyToBuffer(out, bytes.data(), length, &copied);
    StreamClose(out, nullptr);
    StreamDispose(out);
    Book_Dispose(book);
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Passed to the callback as its untyped data pointer, so a run and its test share the same
  // counter.
  struct Seen {
    int calls = 0;
    int stopAt = 0;  // the call that answers 0; 0 never
  };
  static int Count(void* data, Book* book) {
    auto* seen = static_cast<Seen*>(data);
    EXPECT_NE(book, nullptr);
    EXPECT_EQ(gFrontmostBook, book);
    // The count rises before it is compared, so stopAt 1 refuses the first document, while 0 can
    // never match.
    return ++seen->calls != seen->stopAt;
  }
  fs::path folder_;
};

TEST_F(OSReportsTest, AFolderRunVisitsDocumentsOnlyAndStopsAfterTheFirstRefusal) {
  WriteBook(folder_ / "a.fgx");
  WriteBook(folder_ / "b.FGX");
  WriteBook(folder_ / "sub" / "c.fgx");
  WriteBook(folder_ / "d.fg4");           // no document by its name
  std::ofstream(folder_ / ".fgx") << "x";  // nor is a bare extension
  Seen all;
  // With a depth of 6 the run finds a.fgx, b.FGX and sub/c.fgx, three in all; with 0 it stays out
  // of sub and finds two.
  EXPECT_EQ(OS_Debug_ChooseReportFolder(Count, &all, folder_.string().c_str(), 6), 0);
  EXPECT_EQ(all.calls, 3);
  Seen shallow;
  EXPECT_EQ(OS_Debug_ChooseReportFolder(Count, &shallow, folder_.string().c_str(), 0), 0);
  EXPECT_EQ(shallow.calls, 2);
  // No calls yet, and the first one refuses. The run then answers 1, as it also does for a folder
  // that does not exist.
  Seen stopped{0, 1};
  EXPECT_EQ(OS_Debug_ChooseReportFolder(Count, &stopped, folder_.string().c_str(), 6), 1);
  EXPECT_EQ(stopped.calls, 1);
  EXPECT_EQ(OS_Debug_ChooseReportFolder(Count, &stopped, (folder_ / "none").string().c_str(), 6), 1);

  Seen one{0, 1};
  // The file is skipped for its name, so the callback is never reached and the answer is 0,
  // although the file holds a valid book.
  EXPECT_EQ(OS_Debug_RunReportOnDocument(Count, &one, (folder_ / "d.fg4").string().c_str()), 0);
  EXPECT_EQ(one.calls, 0);
  EXPECT_EQ(OS_Debug_RunReportOnDocument(Count, &one, (folder_ / "a.fgx").string().c_str()), 1);
  EXPECT_EQ(one.calls, 1);
  EXPECT_FALSE(IsFgxDocumentPath(".fgx"));
  EXPECT_TRUE(IsFgxDocumentPath("x.Fgx"));
}

TEST_F(OSReportsTest, APicturesNameHasUnderscoresForSlashSpaceAndDot) {
  Book* book = nullptr;
  Sketch* page = nullptr;
  ASSERT_EQ(Book_New(&book, nullptr), 0);
  ASSERT_EQ(Book_NewComponent(book, &page, kBookComponent_Page, nullptr, 0), 0);
  // The page made active belongs to the book disposed of below, so the earlier sketch is made
  // active again before that happens.
  Sketch* saved = gSketch;
  Sketch_activate(page, nullptr);
  testing::internal::CaptureStdout();
  const bool written = OS_Debug_ExportPictureIndexEntry(folder_.string().c_str(), "a/b c.d", 64, 64);
  const std::string out = testing::internal::GetCapturedStdout();
  Sketch_activate(saved, nullptr);
  Book_Dispose(book);
  // Asserted only after the capture has ended and the book is gone, so a failure leaves neither
  // behind.
  ASSERT_TRUE(written);
  // The slash, the space and the dot of "a/b c.d" each become an underscore; the dot of the added
  // extension stays.
  EXPECT_TRUE(fs::is_regular_file(folder_ / "a_b_c_d.png"));
  EXPECT_EQ(out, "<image src=\"" + folder_.string() + "/a_b_c_d.png\"> </image><br>");
  std::string path;
  // A name of 300 characters is too long for a file, and the answer is false.
  EXPECT_FALSE(OS_Debug_ExportDocuments_CreateOutfileSpec(folder_.string().c_str(), std::string(300, 'n').c_str(), 1,
                                                          &path));
}

}  // namespace
