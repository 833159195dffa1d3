// Links: file addresses lose their dot segments, documents open in the program (remote ones
// downloaded from a server on the loopback address first), and only web and mail addresses
// and local files that nothing would run reach the system's opener.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "books/book.h"
#include "port/dialogs/choose_folder.h"
#include "port/dialogs/folder_picker.h"
#include "port/front_end/front_end_app.h"
#include "port/front_end/front_end_document.h"
#include "port/front_end/open_documents.h"
#include "port/system/port_seams.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_books.h"
#include "porvane/os/os_links.h"
#include "porvane/stream.h"
#include "support/core_fixture.h"
#include "support/loopback_http.h"

namespace {

namespace fs = std::filesystem;

// Converts between the UTF-8 of the test's paths and the UTF-16 that the link calls take.
std::u16string Wide(const std::string& s) { return QString::fromStdString(s).toStdU16String(); }
std::string Narrow(const std::u16string& s) { return QString::fromStdU16String(s).toStdString(); }
// Gives the fully percent-encoded form, so a path with a space or a non-ASCII letter is still a
// valid address.
std::u16string FileURL(const fs::path& path) {
  return QUrl::fromLocalFile(QString::fromStdString(path.string())).toString(QUrl::FullyEncoded).toStdU16String();
}

TEST(OSLinksTest, DotSegmentsLeaveFileAddressesWithoutClimbingAboveTheRoot) {
  struct Case {
    const char16_t* address;
    const char16_t* cleaned;  // none: refused with 403
  };
  const std::vector<Case> cases = {
      {u"file:///a/./b/../c", u"file:///a/c"},
      {u"file:///a/b/..", u"file:///a/"},
      {u"file:///a/.", u"file:///a/"},
      {u"file:///plain/path.html", u"file:///plain/path.html"},
      {u"file:///a/../..", nullptr},
      {u"file:///../etc/passwd", nullptr},
  };
  for (const Case& c : cases) {
    // The segments are removed in place, so each case works on its own writable copy.
    std::u16string text(c.address);
    const int32_t result = URL_RemoveDotSegments(text.data());
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    if (c.cleaned) {
      EXPECT_EQ(result, 0);
      // Reading through c_str() stops at the new terminator, because the string object still has
      // its old length. The first case shrinks from 18 characters to 11 this way.
      EXPECT_EQ(std::u16string(text.c_str()), c.cleaned);
    } else {
      EXPECT_EQ(result, 403);
    }
  }
}

TEST(OSLinksTest, OnlyFileAddressesGiveALocalPathThatFits) {
  char16_t path[32] = {};
  // The last argument is the room in characters. The path comes back decoded, with %20 turned into
  // a space.
  ASSERT_TRUE(Win_PathFromFileURL(u"file:///tmp/a%20b.fgx", path, 32));
  EXPECT_EQ(std::u16string(path), u"/tmp/a b.fgx");
  EXPECT_FALSE(Win_PathFromFileURL(u"https://host.example/a.fgx", path, 32));
  // The path has 39 characters and the caller allows 16. It is refused rather than cut short,
  // since a cut path would name another file.
  EXPECT_FALSE(Win_PathFromFileURL(u"file:///a/very/long/path/that/does/not/fit.fgx", path, 16));
}

// The application as links see it: documents opened from files and from fetched streams.
class LinkApp : public Win_FrontEndApp {
 public:
  bool DefaultMenuBuilt() const override { return true; }
  QWidget* MainWindow() const override { return nullptr; }
  Win_FrontEndDocument* OpenDocumentFile(const char16_t* path) override {
    // The path is noted before the answer is chosen, so an open that is made to fail is recorded
    // as well.
    files.emplace_back(path);
    return opens ? &document : nullptr;
  }
  // Reads the whole stream into memory so that a test can compare the downloaded bytes.
  Win_FrontEndDocument* OpenDocumentFromLink(StreamID stream, const char16_t* name) override {
    names.emplace_back(name);
    uint32_t length = 0, copied = 0;
    StreamGetLength(stream, &length);
    std::string bytes(length, '\0');
    StreamCopyToBuffer(stream, bytes.data(), length, &copied);
    contents.push_back(bytes);
    // The stream belongs to this call once it is handed over, so it is disposed of even when the
    // open is then reported as failed.
    StreamDispose(stream);
    return opens ? &document : nullptr;
  }

  // Only the path matters here: links relative to a book are resolved from the folder it names.
  class Document : public Win_FrontEndDocument {
   public:
    void UpdateAllViewsNow(int32_t) override {}
    void FadeAllOverlays() override {}
    bool UpdateSketchVisibleRect() override { return false; }
    void SyncViewDrawContexts() override {}
    void UpdateViewColors() override {}
    bool RedrawPending() const override { return false; }
    int32_t LastDrawnFrame() const override { return 0; }
    std::u16string GetPath() const override { return path; }
    std::u16string path;
  } document;
  // Set to false to act as an application that cannot open the document.
  bool opens = true;
  std::vector<std::u16string> files, names;
  std::vector<std::string> contents;
};

// Replaces the system's opener with a recorder, so no test starts a browser or a program. Each
// test works in a fresh folder of its own.
class LinkTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    folder_ = fs::path(Test_PrivateFolder()) / "links";
    // Files left behind by an interrupted run would change what a link finds, so the folder is
    // emptied first.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    Port_SetLinkHandler([this](const std::u16string& url) {
      opened.push_back(url);
      return 0;
    });
    // A result of 0 cancels a wait. The flag is read at each call, so a test can turn cancelling
    // on after it has begun.
    Port_SetDelayTrackingSink([this](int32_t, int32_t) { return cancel ? 0 : 1; });
    previous_ = Win_GetFrontEndApp();
    Win_SetFrontEndApp(&app);
  }
  void TearDown() override {
    Win_SetFrontEndApp(previous_);
    // Both handlers hold a pointer to this fixture and must be removed before it is destroyed.
    Port_SetDelayTrackingSink(nullptr);
    Port_SetLinkHandler(nullptr);
    Port_SetHelpFolder("");
    fs::remove_all(folder_);
    CoreTest::TearDown();
  }
  // Creates a file in the test's folder and sets its exact mode. By default the owner may read and
  // write but not execute it, so a refusal in such a case has to come from the name or the
  // content.
  fs::path Write(const std::string& name, const std::string& text, fs::perms mode = fs::perms::owner_read |
                                                                                   fs::perms::owner_write) {
    const fs::path path = folder_ / name;
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the mode changes.
    std::ofstream(path) << text;
    fs::permissions(path, mode);
    return path;
  }

  fs::path folder_;
  LinkApp app;
  std::vector<std::u16string> opened;
  bool cancel = false;

 private:
  Win_FrontEndApp* previous_ = nullptr;
};

TEST_F(LinkTest, OnlyWebAndMailAddressesAndInertLocalFilesReachTheOpener) {
  const fs::perms exec = fs::perms::owner_all;
  const fs::path page = Write("page.html", "<html></html>");
  const fs::path notes = Write("notes.txt", "plain");
  // The literal is split because E is a hexadecimal digit and would otherwise be read as part of
  // the escape.
  const fs::path program = Write("tool", "\x7f" "ELF", exec);
  const fs::path script = Write("quiet", "#!/bin/sh\necho\n");  // no execute bit, yet a script
  // This file has neither an execute bit nor a script's first line; its ending alone marks it as
  // something that runs.
  const fs::path shell = Write("run.sh", "echo\n");
  const fs::path launcher = Write("app.desktop", "[Desktop Entry]\nExec=sh\n");
  // The link has a harmless ending but leads to the program, so the decision must rest on the
  // target.
  fs::create_symlink(program, folder_ / "alias.html");
  struct Case {
    std::u16string link;
    bool opens;
  };
  // The accepted cases cover scheme names in capitals, dot segments and a bare path. The refused
  // ones cover files that would run, a folder, a missing file, a climb above the root, other
  // schemes and a web address with no host.
  const std::vector<Case> cases = {
      {u"http://example.org/a", true},
      {u"HTTPS://example.org/x?y=1", true},
      {u"mailto:someone@example.org", true},
      {FileURL(page), true},
      {FileURL(folder_ / "sub" / ".." / "notes.txt"), true},
      {Wide(page.string()), true},  // a plain local path, as the web-export preview gives it
      {FileURL(program), false},
      {FileURL(script), false},
      {FileURL(shell), false},
      {FileURL(launcher), false},
      {FileURL(folder_ / "alias.html"), false},
      {FileURL(folder_), false},
      {FileURL(folder_ / "missing.html"), false},
      {u"file:///../../etc/passwd", false},
      {u"ms-its:help.chm::/index.htm", false},
      {u"javascript:alert(1)", false},
      {u"ftp://example.org/x", false},
      {u"sketchapp://../../bin/sh", false},
      {u"http:///no-host", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.link));
    opened.clear();
    const int32_t result = OS_OpenLink(c.link.c_str(), nullptr, 0);
    EXPECT_EQ(result, c.opens ? 0 : kLinkNotOpened);
    // The result alone is not enough: a refused link must also never have reached the handler.
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
  }
  opened.clear();
  EXPECT_EQ(OS_OpenLink(FileURL(notes).c_str(), nullptr, 0), 0);
  ASSERT_EQ(opened.size(), 1u);
  // The opener is given the canonical path, with symbolic links resolved, so it opens the very
  // file that was examined.
  EXPECT_EQ(opened[0], FileURL(fs::canonical(notes)));
  // Nothing is ever given arguments.
  EXPECT_FALSE(Win_RunProgram(u"http://example.org/", u"--flag"));
  // Empty arguments count as none, so the same address now goes through.
  EXPECT_TRUE(Win_RunProgram(u"http://example.org/", u""));
}

TEST_F(LinkTest, RunningAnOpenerDisablesTheMainWindowAndRestoresIt) {
  // Starting from a disabled window as well shows that the earlier state is restored, not simply
  // set to enabled.
  for (const bool enabled : {true, false}) {
    QWidget main;
    main.setEnabled(enabled);
    Win_SetMainWindow(&main);
    bool disabledMeanwhile = false;
    // Replaces the fixture's recorder and looks at the window while the opener is running, the
    // only moment at which it should be disabled.
    Port_SetLinkHandler([&](const std::u16string&) {
      disabledMeanwhile = !main.isEnabled();
      return 0;
    });
    EXPECT_TRUE(Win_RunProgramModal(u"https://example.org/", nullptr));
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_EQ(main.isEnabled(), enabled);
    // A refused address must not leave the window disabled either.
    EXPECT_FALSE(Win_RunProgramModal(u"ms-its:x.chm", nullptr));
    EXPECT_EQ(main.isEnabled(), enabled);
    // The window is destroyed at the end of each round, so the global pointer is cleared first.
    Win_SetMainWindow(nullptr);
  }
}

TEST_F(LinkTest, ALocalDocumentOpensAsItsFileAndARemoteOneUnderAUniqueName) {
  const fs::path local = Write("local.fgx", "book");
  EXPECT_EQ(OS_OpenLink(FileURL(local).c_str(), nullptr, 0), 0);
  ASSERT_EQ(app.files.size(), 1u);
  EXPECT_EQ(app.files[0], Wide(local.string()));

  // The server knows three paths: one with content, one with an empty body and one that never
  // finishes. An address outside this list stands for a missing file.
  LoopbackHttpServer server({{"/lessons/Triangle.fgx", Loopback_Body(200, "remote book")},
                             {"/lessons/empty.fgx", Loopback_Body(200, "")},
                             {"/lessons/slow.fgx", Loopback_Stall()}});
  const std::u16string url = Wide(server.Url("/lessons/Triangle.fgx"));
  EXPECT_EQ(OS_OpenLink(url.c_str(), u"Lesson.fgx", 0), 0);
  // Marks the suggested name as already open, so the next download of it has to become "Lesson
  // copy.fgx".
  const int32_t entry = Port_NoteOpenDocument(u"Lesson.fgx", u"");
  EXPECT_EQ(OS_OpenLink(url.c_str(), u"Lesson.fgx", 0), 0);
  // With no suggested name, the last part of the address is used, giving "Triangle.fgx".
  EXPECT_EQ(OS_OpenLink(url.c_str(), nullptr, 0), 0);
  // The list of open documents is shared, so the entry is removed before it can affect the names
  // in other tests.
  Port_ForgetOpenDocument(entry);
  EXPECT_EQ(app.names, (std::vector<std::u16string>{u"Lesson.fgx", u"Lesson copy.fgx", u"Triangle.fgx"}));
  EXPECT_EQ(app.contents[0], "remote book");
  // The download's errors pass through, and nothing opens.
  EXPECT_EQ(OS_OpenLink(Wide(server.Url("/lessons/missing.fgx")).c_str(), nullptr, 0), 408);
  EXPECT_EQ(OS_OpenLink(Wide(server.Url("/lessons/empty.fgx")).c_str(), nullptr, 0), 404);
  // The stalled download would not end by itself. From here on the delay sink answers 0, which
  // ends it with 105.
  cancel = true;
  EXPECT_EQ(OS_OpenLink(Wide(server.Url("/lessons/slow.fgx")).c_str(), nullptr, 0), 105);
  // Still the three names from before: none of the failed downloads reached the application.
  EXPECT_EQ(app.names.size(), 3u);
  // A document the application could not open has been reported there.
  app.opens = false;
  EXPECT_EQ(OS_OpenLink(FileURL(local).c_str(), nullptr, 0), 105);
}

TEST_F(LinkTest, TheProgramsOwnSchemesResolveInsideTheirFolders) {
  Book* book = nullptr;
  ASSERT_EQ(Book_New(&book, nullptr), 0);
  // The document belongs to the fixture and is only lent to the book, so the pointer is taken back
  // before the book is disposed of.
  book->document = &app.document;
  Book* savedBook = gBook;
  gBook = book;
  const fs::path notes = Write("notes.txt", "plain");
  Write("next.fgx", "book");
  // A book never saved has no folder for its links.
  EXPECT_EQ(OS_OpenLink(u"sketchdoc://notes.txt", nullptr, 0), 412);
  // The book's folder comes from its path. The file this.fgx need not exist for that.
  app.document.path = Wide((folder_ / "this.fgx").string());
  EXPECT_EQ(OS_OpenLink(u"sketchdoc://notes.txt", nullptr, 0), 0);
  // The dot segments cancel out inside the folder, so this resolves to next.fgx and opens as a
  // document, not through the opener.
  EXPECT_EQ(OS_OpenLink(u"sketchdoc://sub/../next.fgx", nullptr, 0), 0);
  // The address leads back to a file that exists in the folder, but it leaves the folder on the
  // way and is refused for that.
  EXPECT_EQ(OS_OpenLink(u"sketchdoc://../links/notes.txt", nullptr, 0), kLinkNotOpened);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], FileURL(fs::canonical(notes)));
  ASSERT_EQ(app.files.size(), 1u);
  EXPECT_EQ(app.files[0], Wide((folder_ / "next.fgx").string()));

  // Asking with 1 gives the folder with its closing slash, in a handle the caller must dispose of.
  const MemRef folder = OS_Book_GetPath(book, 1);
  ASSERT_NE(folder, kNullMemRef);
  EXPECT_EQ(std::u16string(GMem_Ptr<const char16_t>(folder)), Wide(folder_.string() + "/"));
  GMem_DisposeHandle(folder);
  // Without a book a folder still comes back, again ending in a slash.
  const MemRef program = OS_Book_GetPath(nullptr, 1);
  ASSERT_NE(program, kNullMemRef);
  EXPECT_EQ(std::u16string(GMem_Ptr<const char16_t>(program)).back(), u'/');
  GMem_DisposeHandle(program);
  // The global must stop pointing at this book before the book is disposed of.
  gBook = savedBook;
  book->document = nullptr;
  Book_Dispose(book);
}

TEST_F(LinkTest, AnIndexIsReadForTheBrowserAndADamagedOneGivesItsError) {
  const fs::path index = Write("lessons.rdb", "[CollectionInfo]\nDescription=Lessons\n[Document]\nURL=a.fgx\n");
  const fs::path junk = Write("junk.rdb", "no index here\n");
  // Without a browser (the shell registers it) a collection read opens nothing: 105.
  EXPECT_EQ(OS_OpenLink(FileURL(index).c_str(), nullptr, 0), 105);
  EXPECT_EQ(OS_OpenLink(FileURL(junk).c_str(), nullptr, 0), 413);
  // Only failure is required here; which error a missing index gives is left open.
  EXPECT_NE(OS_OpenLink(FileURL(folder_ / "missing.rdb").c_str(), nullptr, 0), 0);
  // An index is read by the program itself, so neither the opener nor the document loader may see
  // it, whether or not the reading succeeds.
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(app.files.empty());
}

TEST_F(LinkTest, ARemoteIndexIsBoundedInSizeAndASuggestedNameIsMadeHarmless) {
  // The text begins as a valid index, and the comment lines added below keep it one, so its size
  // is the only ground for refusing it.
  std::string big = "[CollectionInfo]\nDescription=Big\n";
  while (big.size() <= (size_t{1} << 20)) big += "; padding padding padding padding padding padding\n";
  // The padding stops at the first length above 1,048,576 bytes, so the index is just over the
  // limit.
  LoopbackHttpServer server({{"/big.rdb", Loopback_Body(200, big)}, {"/doc.fgx", Loopback_Body(200, "book")}});
  EXPECT_EQ(OS_OpenLink(Wide(server.Url("/big.rdb")).c_str(), nullptr, 0), 404) << "an index is 1 MiB at most";

  struct Case {
    std::u16string suggested;
    std::u16string name;
  };
  const std::u16string longStem(300, u'x');
  // A name keeps only its last path part, with either kind of slash, and loses control and
  // direction characters and outer dots and spaces. It holds at most 96 units: 92 letters plus
  // ".fgx". After 95 letters the two-unit emoji would make 97, so it is dropped whole, not split.
  const std::vector<Case> cases = {
      {u"../../.config/autostart/evil.fgx", u"evil.fgx"},
      {u"C:\\Windows\\lesson.fgx", u"lesson.fgx"},
      {u"Lesson\u202Exgf.txt", u"Lessonxgf.txt"},
      {u"Tab\there\nand\x7f there\u0085.fgx", u"Tabhereand there.fgx"},
      {u"  ..hidden.fgx. ", u"hidden.fgx"},
      {longStem + u".fgx", std::u16string(92, u'x') + u".fgx"},
      {std::u16string(95, u'x') + u"\U0001F600yy", std::u16string(95, u'x')},
      {u"/\u200F/..", u"doc.fgx"},  // nothing left: named after the address
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.suggested));
    // Each case starts with no names, so the next download is the only one counted.
    app.names.clear();
    ASSERT_EQ(OS_OpenLink(Wide(server.Url("/doc.fgx")).c_str(), c.suggested.c_str(), 0), 0);
    ASSERT_EQ(app.names.size(), 1u);
    EXPECT_EQ(app.names[0], c.name);
  }
}

TEST_F(LinkTest, TheFolderChooserGivesAFolderEndingInASlash) {
  std::string asked;
  // Takes the place of the folder dialog: it notes the title, fills in a path without a closing
  // slash and returns 1 for a choice made.
  Port_SetFolderPickerHandler([&](FolderPickerRecord* record) {
    asked = QString::fromUtf16(record->title).toStdString();
    std::snprintf(record->path, sizeof record->path, "%s", "/data/reports");
    return 1;
  });
  char16_t path[260] = {};
  ASSERT_TRUE(OS_ChooseFolder(u"Choose Report Directory", nullptr, path));
  EXPECT_EQ(std::u16string(path), u"/data/reports/");
  EXPECT_EQ(asked, "Choose Report Directory");
  // A result of 0 stands for a cancelled dialog, which must reach the caller as false.
  Port_SetFolderPickerHandler([](FolderPickerRecord*) { return 0; });
  EXPECT_FALSE(OS_ChooseFolder(u"Choose Report Directory", nullptr, path));
  // The handler is shared by the whole process, so it is removed for the tests that follow.
  Port_SetFolderPickerHandler(nullptr);
}

}  // namespace
