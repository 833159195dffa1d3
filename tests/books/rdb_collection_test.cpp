// Collection indexes and links: reading indexes, resolving the program's link schemes, and
// fetching indexes and documents from a server on the loopback address.
#include "books/rdb_collection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "books/book.h"
#include "books/book_file.h"
#include "port/system/port_seams.h"
#include "porvane/ini/key_file.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_text.h"
#include "porvane/stream.h"
#include "sketch/sketch.h"
#include "support/core_fixture.h"
#include "support/loopback_http.h"

namespace {

namespace fs = std::filesystem;

// Widens each char to one UTF-16 unit, which is right for the ASCII addresses used here but does
// not decode UTF-8.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Owns the collection under test and the hooks that replace progress dialogs, message boxes and
// link opening. Read fills the collection from text and Fetch downloads over HTTP; a test can join
// the two by passing fetched text to Read.
class RdbCollectionTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // Downloads never wait on a real progress dialog; a test that cancels says so.
    Port_SetDelayTrackingSink([this](int32_t, int32_t) { return cancelAfter_-- > 0 ? 1 : 0; });
  }
  void TearDown() override {
    // The sink installed in SetUp captures this fixture, so it must be gone before the fixture is
    // destroyed. The other hooks may refer to local variables of a test that has already ended.
    Port_SetDelayTrackingSink(nullptr);
    Port_SetDownloadLimit(0);
    Port_SetHelpFolder("");
    Port_SetLinkHandler(nullptr);
    Port_SetMessageBoxHandler(nullptr);
    RDB_DisposeCollection(collection_);
    // The globals for the active sketch and the front book are cleared, so they do not keep
    // pointing at something a test has disposed.
    Sketch_activate(nullptr, nullptr);
    gFrontmostSketch = nullptr;
    gFrontmostBook = nullptr;
    CoreTest::TearDown();
  }

  // Disposes the collection of the previous call first, so pointers taken from it are invalid
  // after the next Read. The address is where the index is said to come from; without one,
  // relative URLs stay relative.
  int32_t Read(const std::string& text, const char16_t* address = nullptr) {
    RDB_DisposeCollection(collection_);
    // Cleared so that after a failed read no pointer to the freed collection is left for the next
    // Read or for TearDown.
    collection_ = nullptr;
    StreamID id = 0;
    EXPECT_EQ(PtrCopyToStream(text.data(), static_cast<uint32_t>(text.size()), 0, &id), 0);
    const int32_t result = RDB_ReadCollectionIndex(id, address, &collection_);
    StreamClose(id, nullptr);
    StreamDispose(id);
    // The code and the result must agree: a collection exists exactly when the code is 0.
    EXPECT_EQ(result == 0, collection_ != nullptr);
    return result;
  }

  // Fetches the address; the bytes, or the error in *error.
  std::string Fetch(const std::string& url, int32_t* error) {
    StreamID id = 0;
    *error = RDB_FetchURLToStream(Wide(url).c_str(), 1, 5000, &id);
    if (*error) {
      // A failed fetch hands out no stream, so there is nothing to close on this path.
      EXPECT_EQ(id, 0u);
      return {};
    }
    uint32_t length = 0, copied = 0;
    StreamGetLength(id, &length);
    std::string bytes(length, '\0');
    StreamCopyToBuffer(id, bytes.data(), length, &copied);
    StreamClose(id, nullptr);
    StreamDispose(id);
    return bytes;
  }

  // Building a string from a null pointer is undefined, so a missing text becomes a visible marker
  // that a comparison can report.
  static std::u16string Text(const char16_t* s) { return s ? std::u16string(s) : std::u16string(u"(none)"); }

  RDBCollection* collection_ = nullptr;
  // Counts down with each call of the progress sink, which answers 1 to go on and 0 to cancel. The
  // large start value means no cancelling in practice.
  int cancelAfter_ = 1 << 30;
};

TEST_F(RdbCollectionTest, IndexesReadIntoCollectionsOrFailWithTheirCodes) {
  struct Case {
    const char* name;
    std::string text;
    int32_t result;
    int32_t documents;
  };
  // A document section needs exactly one URL, and none or two give 414. A text without a section
  // that the reader knows gives 413, and names are matched by case, so [document] does not count.
  // A foreign section ends the document before it, so the URL there is not a second one.
  const std::vector<Case> cases = {
      {"two documents",
       "[CollectionInfo]\nDescription=Lessons\n[Document]\nPrimaryDescription=First\nURL=a.fgx\n"
       "[Document]\r\nURL=b.fgx\r\n",
       0, 2},
      {"a document without URL", "[CollectionInfo]\nDescription=x\n[Document]\nPrimaryDescription=First\n", 414, 0},
      {"URL twice", "[Document]\nURL=a.fgx\nURL=b.fgx\n", 414, 0},
      {"an empty file", "", 413, 0},
      {"only a description", "[CollectionInfo]\nDescription=Nothing yet\n", 0, 0},
      {"a section in another case", "[document]\nURL=a.fgx\n", 413, 0},
      {"keys after another section", "[Document]\nURL=a.fgx\n[Other]\nURL=b.fgx\n", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Read(c.text), c.result);
    // After an error there is no collection to look at.
    if (collection_) {
      EXPECT_EQ(collection_->documentCount, c.documents);
    }
  }
  // Reads the first case again, because the loop ended with the collection of the last one.
  ASSERT_EQ(Read(cases[0].text), 0);
  EXPECT_EQ(Text(collection_->description), u"Lessons");
  EXPECT_EQ(Text(collection_->documents[0].primaryDescription), u"First");
  // The second document is described by its URL.
  EXPECT_EQ(Text(collection_->documents[1].primaryDescription), u"b.fgx");
  // Read from no address, the URL stays relative: no scheme, so no extension check.
  EXPECT_EQ(collection_->documents[1].linkKind, kLinkKind_Relative);
}

TEST_F(RdbCollectionTest, ValuesAreUnquotedAndUnescapedAndFileNamesAreBare) {
  // The file holds a backslash and a t inside quotes, which become a single tab. Of the file name
  // just the part after the last slash is kept, so a path in the index cannot lead out of a
  // folder.
  ASSERT_EQ(Read("[Document]\nPrimaryDescription = \"tab\\there\"\nFilename=../../etc/passwd\nURL=x.fgx\n"), 0);
  EXPECT_EQ(Text(collection_->documents[0].primaryDescription), u"tab\there");
  EXPECT_EQ(Text(collection_->documents[0].fileName), u"passwd");
  // Without a CollectionInfo description the browser's own prompt stands.
  EXPECT_EQ(Text(collection_->description), u"Choose a document to open:");
}

TEST_F(RdbCollectionTest, RelativeURLsJoinTheIndexAddress) {
  // The first URL starts with a slash and is still placed under the folder of the index, not at
  // the root of the server. The second has its own scheme and stays as it is.
  ASSERT_EQ(Read("[Document]\nURL=/folder/file.fgx\n[Document]\nURL=https://other.example/x.FGX\n",
                 u"http://127.0.0.1/lessons/index.rdb"),
            0);
  // The base is the address up to and including its last slash.
  EXPECT_EQ(Text(collection_->baseURL), u"http://127.0.0.1/lessons/");
  char16_t* allocated = nullptr;
  EXPECT_EQ(Text(RDB_GetFullyQualifiedUrl(collection_, 0, &allocated)), u"http://127.0.0.1/lessons/folder/file.fgx");
  ASSERT_NE(allocated, nullptr);
  // A joined address is a new string that the caller has to free. For one returned as it stands,
  // the pointer is set to null, as the check below shows, so nothing is freed.
  Porv_free(allocated);
  EXPECT_EQ(Text(RDB_GetFullyQualifiedUrl(collection_, 1, &allocated)), u"https://other.example/x.FGX");
  EXPECT_EQ(allocated, nullptr);
  // The extension is compared without regard to case, so .FGX counts as a document.
  EXPECT_EQ(collection_->documents[1].linkKind, kLinkKind_Document);
  // An address without a slash has no folder to serve as a base.
  EXPECT_EQ(RDB_CreateBaseURL(u"index.rdb"), nullptr);
}

TEST_F(RdbCollectionTest, LinksResolveByTheirSchemeAndOnlySafeTargetsPass) {
  const fs::path help = fs::path(Test_PrivateFolder()) / "help";
  // The folder has to exist before canonical is called, which fails on a missing path.
  fs::create_directories(help);
  Port_SetHelpFolder(help.string());
  // The resolver's answer is compared as text, so the expected address uses the real path, with
  // symbolic links followed.
  const std::u16string helpURL = u"file://" + fs::canonical(help).u16string() + u"/";
  struct Case {
    // Links of the sketchdoc scheme are relative to this folder; with none given they fail with
    // 412.
    const char16_t* documentFolder;
    const char16_t* link;
    std::u16string url;  // empty when refused
    int32_t kind;
    int32_t error;
  };
  // The rdb and rdl schemes turn into http. Dot segments are worked out before the folder test, so
  // sub/../a b.fgx stays inside while ../x.fgx gives 403. %2e%2e counts as two dots, so encoding
  // them makes no difference. Schemes that are not accepted also give 403.
  const std::vector<Case> cases = {
      {nullptr, u"rdb://host.example/lessons/index.rdb", u"http://host.example/lessons/index.rdb", 9, 0},
      {nullptr, u"rdl://host.example/a", u"http://host.example/a", 8, 0},
      {nullptr, u"http://host.example/A.FGX", u"http://host.example/A.FGX", 8, 0},
      {nullptr, u"HTTPS://host.example/page.html", u"HTTPS://host.example/page.html", 6, 0},
      {nullptr, u"mailto:someone@host.example", u"mailto:someone@host.example", 1, 0},
      {nullptr, u"sketchdoc://a.fgx", u"", 8, 412},
      {u"/data/my docs", u"sketchdoc://sub/../a b.fgx", u"file:///data/my%20docs/a%20b.fgx", 8, 0},
      {u"/data/docs/", u"sketchdoc://../x.fgx", u"", 8, 403},
      {u"/data/docs", u"sketchdoc://%2e%2e/%2E%2E/x.fgx", u"", 8, 403},
      {u"/data/docs", u"sketchdoc://notes.txt", u"file:///data/docs/notes.txt", 3, 0},
      {nullptr, u"javascript:alert(1)", u"", 1, 403},
      {nullptr, u"data:text/html,hello", u"", 1, 403},
      {nullptr, u"file:///etc/passwd", u"file:///etc/passwd", 7, 0},  // the opener tests the file
      {nullptr, u"gopher://host.example/x", u"", 1, 403},
      {nullptr, u"help://intro.html", helpURL + u"intro.html", 4, 0},
      {nullptr, u"help://../../etc/passwd", u"", 4, 403},
  };
  for (const Case& c : cases) {
    // The link itself names the case in a failure message. Its units are narrowed one by one,
    // which is enough for ASCII.
    SCOPED_TRACE(std::string(c.link, c.link + std::char_traits<char16_t>::length(c.link)));
    // Started at -1 so that a call that leaves either output unset is noticed; the kind is
    // reported for refused links as well.
    int32_t kind = -1, error = -1;
    char16_t* url = RDB_ResolveLinkToURL(c.documentFolder, u"/opt/drafton", c.link, &kind, &error);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(url ? std::u16string(url) : std::u16string(), c.url);
    if (url) Porv_free(url);
  }
  // A file link into the help folder is a help page.
  int32_t kind = 0, error = 0;
  char16_t* url = RDB_ResolveLinkToURL(nullptr, nullptr, (helpURL + u"a/../b.html").c_str(), &kind, &error);
  EXPECT_EQ(error, 0);
  if (url) Porv_free(url);
  // Now the help folder does not exist, which has its own code, 416, apart from the 403 for a link
  // that leaves the folder.
  Port_SetHelpFolder((help / "missing").string());
  EXPECT_EQ(RDB_ResolveLinkToURL(nullptr, nullptr, u"help://intro.html", &kind, &error), nullptr);
  EXPECT_EQ(error, 416);
}

TEST_F(RdbCollectionTest, OpenIsAvailableForOneIndexAloneOrAnyDocument) {
  ASSERT_EQ(Read("[Document]\nURL=a.rdb\n[Document]\nURL=b.rdb\n[Document]\nURL=c.fgx\n",
                 u"http://127.0.0.1/lessons/index.rdb"),
            0);
  // Positions in the collection, where 0 and 1 are indexes and 2 is a document. Two indexes
  // together are refused, but an index beside a document is accepted. The last list is passed with
  // a count of 0, which gives false.
  const int32_t one[] = {0}, two[] = {0, 1}, mixed[] = {0, 2}, none[] = {5};
  EXPECT_TRUE(RDB_CanLaunchItems(collection_, one, 1));
  EXPECT_FALSE(RDB_CanLaunchItems(collection_, two, 2));
  EXPECT_TRUE(RDB_CanLaunchItems(collection_, mixed, 2));
  EXPECT_FALSE(RDB_CanLaunchItems(collection_, none, 0));
}

TEST_F(RdbCollectionTest, LaunchingOpensEachItemAndReportsTheOnesThatFail) {
  ASSERT_EQ(Read("[Document]\nURL=http://127.0.0.1:9/a.html\n[Document]\nURL=javascript:void(0)\n"
                 "[Document]\nURL=http://127.0.0.1:9/c.rdb\n"),
            0);
  std::vector<std::u16string> opened;
  // Stands in for the system's opener: it notes the address and reports success, so no browser is
  // started.
  Port_SetLinkHandler([&](const std::u16string& url) {
    opened.push_back(url);
    return 0;
  });
  int reports = 0;
  // Counts the report and answers 1, the value after the comma.
  Port_SetMessageBoxHandler([&](const Port_MessageBoxRequest&) { return ++reports, 1; });
  const int32_t all[] = {0, 1, 2};
  // The result is 0 although one item fails, so a caller learns of single failures from the
  // message boxes and not from the code.
  EXPECT_EQ(RDB_LaunchItems(collection_, all, 3), 0);
  // The index is skipped among several; the script address is refused and reported.
  EXPECT_EQ(opened, (std::vector<std::u16string>{u"http://127.0.0.1:9/a.html"}));
  EXPECT_EQ(reports, 1);
}

TEST_F(RdbCollectionTest, AnIndexAndABookAreFetchedAndTheBookOpens) {
  Book* book = nullptr;
  ASSERT_EQ(Book_New(&book, nullptr), 0);
  book->windowSize = BookWindowSize{400, 300};
  // Gives the book one page, whose sketch is looked up after loading to show that the content made
  // the whole trip.
  ASSERT_EQ(Book_NewComponent(book, nullptr, kBookComponent_Page, nullptr, 0), 0);
  StreamID out = 0;
  ASSERT_EQ(StreamCreateMemInternal(0, 0, 0, 1, &out), 0);
  ASSERT_EQ(Book_Save(out, book, kDocFormat_Current), 0);
  uint32_t length = 0, copied = 0;
  // The saved book is copied out of its memory stream, because the server hands out plain strings.
  StreamGetLength(out, &length);
  std::string bytes(length, '\0');
  StreamCopyToBuffer(out, bytes.data(), length, &copied);
  StreamClose(out, nullptr);
  StreamDispose(out);
  Book_Dispose(book);

  // The index names /book.fgx, while the server has the book under /lessons/. The fetch therefore
  // succeeds only if the URL is joined to the folder of the index.
  LoopbackHttpServer server({
      {"/lessons/index.rdb", Loopback_Body(200, "[CollectionInfo]\nDescription=Lessons\n[Document]\nURL=/book.fgx\n")},
      {"/lessons/book.fgx", Loopback_Body(200, bytes)},
  });
  int32_t error = -1;
  // The server's address is known only once it runs, so each URL is built through it, and the
  // index is read under the address it was fetched from.
  const std::string index = Fetch(server.Url("/lessons/index.rdb"), &error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(Read(index, Wide(server.Url("/lessons/index.rdb")).c_str()), 0);
  ASSERT_EQ(collection_->documentCount, 1);
  char16_t* allocated = nullptr;
  const std::u16string url = Text(RDB_GetFullyQualifiedUrl(collection_, 0, &allocated));
  if (allocated) Porv_free(allocated);
  EXPECT_EQ(url, Wide(server.Url("/lessons/book.fgx")));

  StreamID in = 0;
  ASSERT_EQ(RDB_FetchURLToStream(url.c_str(), 1, 5000, &in), 0);
  Book* back = nullptr;
  MemRef message = kNullMemRef;
  int32_t copy = 0;
  EXPECT_EQ(Book_LoadFromFile(in, &back, &copy, nullptr, &message, 0), 0);
  StreamClose(in, nullptr);
  StreamDispose(in);
  // The loader may hand back a message even when it succeeds, and the caller has to dispose of it.
  if (message) GMem_DisposeHandle(message);
  ASSERT_NE(back, nullptr);
  EXPECT_NE(Book_Sketch(back, 0), nullptr);
  Book_Dispose(back);
}

TEST_F(RdbCollectionTest, DownloadsRefuseWhatTheyMustNotFetch) {
  std::map<std::string, LoopbackRoute> routes = {
      {"/big", Loopback_Body(200, std::string(5000, 'x'))},
      {"/empty", Loopback_Body(200, "")},
      {"/server-error", Loopback_Body(500, "oops")},
      {"/to-file", Loopback_Redirect("file:///etc/passwd")},
  };
  // /c<k> redirects to /c<k-1>; /c0 answers.
  routes["/c0"] = Loopback_Body(200, "arrived");
  // Builds a chain in which /c10 needs ten redirects to arrive and /c11 needs eleven.
  for (int k = 1; k <= 11; ++k) routes["/c" + std::to_string(k)] = Loopback_Redirect("/c" + std::to_string(k - 1));
  LoopbackHttpServer server(routes);
  // Below the 5000 bytes of /big, which is therefore refused; the short answer of /c0 passes.
  Port_SetDownloadLimit(1000);
  struct Case {
    const char* path;
    int32_t error;
  };
  // The last two rows mark the limit: ten redirects are followed and the eleventh ends in 404. A
  // missing page has its own code 408, while an empty body, a server error and a redirect to a
  // file address share 404.
  for (const Case& c : std::vector<Case>{{"/big", 404},
                                         {"/empty", 404},
                                         {"/missing", 408},
                                         {"/server-error", 404},
                                         {"/to-file", 404},
                                         {"/c11", 404},
                                         {"/c10", 0}}) {
    SCOPED_TRACE(c.path);
    int32_t error = -1;
    const std::string body = Fetch(server.Url(c.path), &error);
    EXPECT_EQ(error, c.error);
    if (!c.error) {
      EXPECT_EQ(body, "arrived");
    }
  }
  int32_t error = -1;
  // The scheme is refused before it matters whether a server answers there.
  Fetch("ftp://127.0.0.1/x", &error);
  EXPECT_EQ(error, 404);
}

TEST_F(RdbCollectionTest, ACancelledDownloadEndsAtOnce) {
  LoopbackHttpServer server({{"/stall", Loopback_Stall()}});
  // Three progress calls go on and the fourth cancels, so the transfer has begun by then.
  cancelAfter_ = 3;
  const auto start = std::chrono::steady_clock::now();
  int32_t error = -1;
  Fetch(server.Url("/stall"), &error);
  EXPECT_EQ(error, 105);
  // The server stalls on this path, so a quick return shows that cancelling does not wait for it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(RdbCollectionTest, TheKeyFileReaderHandsSectionsAndKeysAndStopsWhenAsked) {
  // Mixes the three line endings, puts blanks around a section name and adds a line without an
  // equals sign.
  const std::string text = "  [One]  \r\nignored line\nkey = \"value = 1\"\r[Two]\nlast=x";
  StreamID id = 0;
  ASSERT_EQ(PtrCopyToStream(text.data(), static_cast<uint32_t>(text.size()), 0, &id), 0);
  struct Seen {
    std::vector<std::u16string> lines;
    size_t stopAfter;
  } seen{{}, 3};
  // Captures nothing, so it can be passed as a plain function; what it collects goes through the
  // data pointer.
  const auto proc = [](void* data, int32_t kind, const char16_t* name, const char16_t* value) -> int32_t {
    auto* s = static_cast<Seen*>(data);
    // A section comes without a value and is marked with a bracket, which tells it apart from a
    // key of the same name.
    s->lines.push_back((kind == kKeyFile_Section ? u"[" : u"") + std::u16string(name) +
                       (value ? u"=" + std::u16string(value) : u""));
    // A nonzero answer stops the reader and becomes its result. It is given at the third call, so
    // last=x is not handed over.
    return s->lines.size() == s->stopAfter ? 7 : 0;
  };
  EXPECT_EQ(KeyFile_Read(id, kTextEncoding_UTF8, proc, &seen), 7);
  // The line without an equals sign is passed over, the quotes are removed, and the second equals
  // sign stays part of the value.
  EXPECT_EQ(seen.lines, (std::vector<std::u16string>{u"[One", u"key=value = 1", u"[Two"}));
  StreamClose(id, nullptr);
  StreamDispose(id);
}

}  // namespace
