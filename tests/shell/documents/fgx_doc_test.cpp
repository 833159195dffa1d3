// The document with its child frame and view: a new book, the checks and codes of opening
// (each reported once; a fatal one takes the new frame away), the same file reached twice,
// the loaded format, frame titles, page tabs, the book's window size, typed characters and
// the close box. Windows run under the offscreen platform.
#include <gtest/gtest.h>
#include "developer_tools.h"
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QImage>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "books/book.h"
#include "books/book_file.h"
#include "books/file_util.h"
#include "gobjdefs/caption_editing.h"
#include "gobjdefs/picture_import.h"
#include "gobjdefs/picture_kind.h"
#include "mfs/merge_text.h"
#include "books/embedded_text.h"
#include "mfs/mfs_edit.h"
#include "port/text/mfs_gdi.h"
#include "port/text/mfs_gdi_internal.h"
#include "sketch/sketch_mfs_session.h"
#include "porvane/modal_states.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/os/os_books.h"
#include "porvane/user_errors.h"
#include "porvane/os_services.h"
#include "porvane/stream.h"
#include "port/front_end/front_end_app.h"
#include "port/system/port_seams.h"
#include "shell/app/fgx_app.h"
#include "shell/documents/fgx_doc.h"
#include "shell/views/fgx_view.h"
#include "shell/views/child_frame.h"
#include "shell/documents/doc_template.h"
#include "shell/views/main_frame.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mouse.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

// Both fixtures below write here, but only DocTest empties the folder before each test.
QString Folder() { return QString::fromUtf8(Test_PrivateFolder()) + QStringLiteral("/docs"); }

// Creates the parent folders first, so a name such as "b.fg4/x.fgx" works, and truncates a file
// already there. The local QFile closes on return, so the bytes are on disk before the caller
// opens the path.
QString WriteFile(const QString& name, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(Folder() + "/" + name).absolutePath());
  QFile file(Folder() + "/" + name);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  return file.fileName();
}

// The message a code shows, as the core's error table gives it.
std::u16string MessageOf(int32_t code) {
  // Raises the code for real and takes the box that results. Taking empties the record, so a test
  // must ask for its expected text before the action it checks; a box still waiting from earlier
  // would be returned in its place.
  SoftError_ReportUserError(code, 0);
  std::vector<Port_MessageBoxRequest> boxes = TestReports_TakeMessageBoxes();
  return boxes.empty() ? std::u16string() : boxes.front().message;
}

// Hands over the texts of the waiting boxes in order and leaves none behind, so a comparison with
// a one-element vector also proves that nothing was reported twice.
std::vector<std::u16string> TakeMessages() {
  std::vector<std::u16string> out;
  for (const Port_MessageBoxRequest& box : TestReports_TakeMessageBoxes()) out.push_back(box.message);
  return out;
}

// Loaders in place of the book reader, for the outcomes a file cannot easily give.
int32_t gLoaderCalls = 0;
// These values are read at the moment of loading, so a test sets them before it opens a file.
// DocTest's SetUp puts the defaults back.
int32_t gLoaderPages = 1;
int32_t gLoaderResult = 0;
const char16_t* gLoaderMessage = nullptr;
BookWindowSize gLoaderWindowSize = {0, 0};

// Never looks at the stream, so the bytes of the file do not matter. It builds a book from the
// gLoader values and returns gLoaderResult, counting its calls so that a test can prove it was not
// reached.
int32_t FakeLoader(StreamID, Book** book, int32_t*, void* document, MemRef* message, int32_t) {
  ++gLoaderCalls;
  Book_New(book, document);
  (*book)->windowSize = gLoaderWindowSize;
  // With gLoaderPages at 0 the book exists but holds no page, which is the case that must end in
  // code 42.
  for (int32_t i = 0; i < gLoaderPages; ++i) {
    Sketch* page = nullptr;
    Book_NewComponent(*book, &page, kBookComponent_Page, document, 0);
  }
  if (gLoaderMessage) {
    // Counts the closing zero as well: a text of 32 characters takes (32 + 1) * 2 = 66 bytes.
    const size_t bytes = (std::char_traits<char16_t>::length(gLoaderMessage) + 1) * sizeof(char16_t);
    *message = GMem_NewHandle(static_cast<uint32_t>(bytes), 0, "test message", 0);
    std::memcpy(GMem_Deref(*message), gLoaderMessage, bytes);
  }
  // A fatal result hands back no book, so the one just built has to be disposed of here. The
  // message handle is left set, because the caller still shows it.
  if (File_ErrorIsFatal(gLoaderResult)) {
    Book_Dispose(*book);
    *book = nullptr;
  }
  return gLoaderResult;
}

// Runs documents on a bare template with no CFGXApp or main window. Each test gets an empty
// folder, default loader values and a template of its own, and TearDown takes the documents down
// before the core fixture closes.
class DocTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    QDir(Folder()).removeRecursively();
    QDir().mkpath(Folder());
    gLoaderCalls = 0;
    gLoaderPages = 1;
    gLoaderResult = 0;
    gLoaderMessage = nullptr;
    gLoaderWindowSize = {0, 0};
    docs = std::make_unique<CFGXDocTemplate>();
  }
  void TearDown() override {
    // The template goes first, while the core its documents use is still up.
    docs.reset();
    // Objects given to deleteLater() would otherwise wait for an event loop that a test never
    // returns to. They are deleted here, before the core goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Win_SetBookLoader(nullptr);
    gRendererChoice = 0;
    // The active and frontmost pointers are globals and would still point at sketches and books of
    // the documents just destroyed.
    Sketch_activate(nullptr, nullptr);
    gFrontmostSketch = nullptr;
    gFrontmostBook = nullptr;
    CoreTest::TearDown();
  }

  // An empty path makes a new untitled document; any other path is read through whichever loader
  // is set.
  CFGXAppDoc* Open(const QString& path) { return docs->OpenDocumentFile(path, true); }
  // The fake loader stays set until TearDown, so a plain Open later in the same test uses it too.
  CFGXAppDoc* OpenFake(const QString& name) {
    Win_SetBookLoader(FakeLoader);
    return Open(WriteFile(name, "book"));
  }

  // Tests keep plain pointers to documents that come from this template, so none of them may be
  // used once it has been reset.
  std::unique_ptr<CFGXDocTemplate> docs;
};

// The number after "Untitled " depends on how many documents came before, so just the start of the
// title is compared.
TEST_F(DocTest, ANewDocumentHasOneUnmodifiedPageShownInItsFramesView) {
  CFGXAppDoc* doc = Open(QString());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(Book_NumSketches(doc->GetBook()), 1);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_TRUE(doc->GetTitleText().startsWith(QStringLiteral("Untitled ")));
  ASSERT_EQ(doc->Frames().size(), 1u);
  CChildFrame* frame = doc->Frames().front();
  EXPECT_EQ(frame->windowTitle(), doc->GetTitleText()) << "one frame, one page: no number, no page part";
  ASSERT_NE(frame->GetView(), nullptr);
  EXPECT_EQ(frame->GetView()->GetSketch(), doc->GetFrontSketch());
  EXPECT_EQ(doc->GetFrontSketch()->frontEndDocument, doc);
}

// Each failing open must give exactly one message, no document, and leave the template's count at
// 0.
TEST_F(DocTest, TheOpenTableReportsOnceAndTakesTheNewFrameAway) {
  // Sixteen bytes: four control bytes, eleven characters of text and the closing zero of the
  // literal.
  const QByteArray damaged("\x01\x02\x03\x04 not a book", 16);
  StreamID probe = 0;
  ASSERT_EQ(PtrCopyToStream(damaged.constData(), static_cast<uint32_t>(damaged.size()), 0, &probe), 0);
  Book* none = nullptr;
  int32_t readOnly = 0;
  MemRef message = kNullMemRef;
  // The reader is asked directly what it makes of these bytes, so the table below can expect the
  // same code without fixing its number here.
  const int32_t readerCode = Book_LoadFromFile(probe, &none, &readOnly, nullptr, &message, 0);
  StreamDispose(probe);
  // The reader may hand back a message handle, which then belongs to the caller.
  if (message) GMem_DisposeHandle(message);
  // The table expects no document at all, so the code must be above 16. Compare code 6, with which
  // a document still opens.
  ASSERT_GT(readerCode, 16);
  struct Case {
    const char* name;
    int32_t code;
  };
  // The suffix decides before the content does: .doc gives 35 and .FGQ gives 40, even in capitals,
  // for the very same bytes. A name without a suffix goes to the reader, and a suffix on the
  // folder, as in dir.fgq/x, does not count.
  const Case cases[] = {{"x.fgx", readerCode}, {"x.doc", 35}, {"x.FGQ", 40}, {"x", readerCode}, {"dir.fgq/x", readerCode}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string expected = MessageOf(c.code);
    EXPECT_EQ(Open(WriteFile(QString::fromUtf8(c.name), damaged)), nullptr);
    EXPECT_EQ(TakeMessages(), std::vector<std::u16string>{expected});
    EXPECT_EQ(docs->DocumentCount(), 0);
  }
  EXPECT_EQ(Open(Folder() + "/missing.fgx"), nullptr);
  const std::vector<std::u16string> missing = TakeMessages();
  ASSERT_EQ(missing.size(), 1u);
  // The text also carries the path in front of the file name, which differs from run to run, so a
  // part of it is searched for.
  EXPECT_NE(missing[0].find(u"missing.fgx\nCannot find this file."), std::u16string::npos);
}

// Calls OpenBook on a document of its own, with no template or frame. The stream argument 0 means
// that the path itself is opened.
TEST_F(DocTest, ABookWithoutPagesGives42AndLeavesNoBook) {
  Win_SetBookLoader(FakeLoader);
  gLoaderPages = 0;
  const std::u16string expected = MessageOf(42);
  CFGXAppDoc doc;
  EXPECT_FALSE(doc.OpenBook(WriteFile("empty.fgx", "book"), 0));
  EXPECT_EQ(TakeMessages(), std::vector<std::u16string>{expected});
  EXPECT_EQ(doc.GetBook(), nullptr);
}

TEST_F(DocTest, AStickyStreamErrorIsReportedWithoutReading) {
  Win_SetBookLoader(FakeLoader);
  StreamID stream = 0;
  ASSERT_EQ(PtrCopyToStream("ab", 2, 0, &stream), 0);
  char bytes[8];
  // Asking for eight bytes of a two-byte stream fails, and the stream keeps that error. OpenBook
  // must notice it before calling the loader, hence the count of 0 below.
  const int32_t sticky = StreamReadBytes(stream, bytes, sizeof bytes);
  ASSERT_GT(sticky, 16);
  const std::u16string expected = MessageOf(sticky);
  CFGXAppDoc doc;
  EXPECT_FALSE(doc.OpenBook(QStringLiteral("fetched.fgx"), stream));
  EXPECT_EQ(gLoaderCalls, 0);
  EXPECT_EQ(TakeMessages(), std::vector<std::u16string>{expected});
  TestReports_TakeAssertions();  // the error table has no row of its own for the end of the data
}

// The loader's own text replaces the table's message for 37; showing both would make the vector
// two long.
TEST_F(DocTest, TheLoadersMessageIsShownAloneAlsoWhenTheOpenFails) {
  gLoaderResult = 37;
  gLoaderMessage = u"This tool needs a newer version.";
  EXPECT_EQ(OpenFake(QStringLiteral("x.fgx")), nullptr);
  EXPECT_EQ(TakeMessages(), std::vector<std::u16string>{u"This tool needs a newer version."});
}

TEST_F(DocTest, TheSameFileReachedAgainOpensReadOnlyWith6) {
  CFGXAppDoc* first = OpenFake(QStringLiteral("a.fgx"));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsWritable());
  const QString link = Folder() + "/link.fgx";
  // A hard link gives the same file a second name. Comparing paths would miss it, so this shows
  // that the file's identity is what counts. Both names lie in one folder because a hard link
  // cannot cross file systems.
  ASSERT_EQ(::link(QFile::encodeName(first->GetPathName()).constData(), QFile::encodeName(link).constData()), 0);
  const std::u16string expected = MessageOf(6);
  for (const QString& path : {first->GetPathName(), link}) {
    SCOPED_TRACE(path.toStdString());
    CFGXAppDoc* again = Open(path);
    ASSERT_NE(again, nullptr) << "6 is not fatal";
    EXPECT_EQ(again->m_bReadOnly, 1);
    EXPECT_FALSE(again->IsWritable());
    EXPECT_EQ(TakeMessages(), std::vector<std::u16string>{expected});
  }
  // Another file whose name differs only in case is another document.
  CFGXAppDoc* other = Open(WriteFile(QStringLiteral("A.fgx"), "book"));
  // The new file "A.fgx" is distinct from "a.fgx" only on a case-sensitive file system, which this
  // step relies on.
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->m_bReadOnly, 0);
  EXPECT_TRUE(TakeMessages().empty());
}

// The super-user may write to a file whatever its mode, so trying to open it for writing would
// succeed under root. The answer has to come from the permission bits.
TEST_F(DocTest, AFileWithoutWriteBitsIsNotWritableEvenForTheSuperUser) {
  Win_SetBookLoader(FakeLoader);
  const QString path = WriteFile(QStringLiteral("locked.fgx"), "book");
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
  CFGXAppDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  EXPECT_FALSE(doc->IsWritable());
  // m_bReadOnly marks a file that was already open, not one without write permission, so it stays
  // 0 although IsWritable() is false.
  EXPECT_EQ(doc->m_bReadOnly, 0);
}

TEST_F(DocTest, TheLoadedFormatComesFromTheFileNameAlone) {
  struct Case {
    const char* name;
    int32_t format;
  };
  // The match is case-sensitive and looks at the file's own suffix: a.fg4 gives 0, while A.FG4 and
  // a file inside a folder named b.fg4 both give 2. The fake loader returns the same book each
  // time, so nothing but the name can make the difference.
  for (const Case& c : {Case{"A.FG4", 2}, Case{"a.fg4", 0}, Case{"b.fg4/x.fgx", 2}, Case{"c.fgx", 2}}) {
    SCOPED_TRACE(c.name);
    CFGXAppDoc* doc = OpenFake(QString::fromUtf8(c.name));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->m_loadedFormat, c.format);
  }
}

TEST_F(DocTest, FrameTitlesNumberTheFramesAndNameThePage) {
  CFGXAppDoc* doc = Open(QString());
  ASSERT_NE(doc, nullptr);
  doc->SetTitle(QStringLiteral("Doc"));
  Book* book = doc->GetBook();
  // The first entry is the page the new document already has; the loop adds the other two.
  Sketch* pages[3] = {book->activePage, nullptr, nullptr};
  for (int i = 1; i < 3; ++i) ASSERT_EQ(Book_NewComponent(book, &pages[i], kBookComponent_Page, doc, 0), 0);
  Sketch_SetName(pages[2], u"Proof");
  struct Case {
    int page;
    bool twoFrames;
    const char* first;
  };
  // The case with two frames comes last because the extra frame stays for the rest of the test. An
  // unnamed page shows its number counted from 1, so index 1 gives "Doc - 2", and the named one
  // shows "Proof".
  for (const Case& c : {Case{1, false, "Doc - 2"}, Case{2, false, "Doc - Proof"}, Case{0, true, "Doc:1 - 1"}}) {
    SCOPED_TRACE(c.first);
    if (c.twoFrames) docs->CreateNewFrame(doc);
    doc->SetFrontSketch(pages[c.page]);
    doc->UpdateFrameTitles();
    EXPECT_EQ(doc->Frames().front()->windowTitle(), QString::fromUtf8(c.first));
  }
  EXPECT_EQ(doc->Frames()[1]->windowTitle(), QStringLiteral("Doc:2 - 1"));
  // The second frame's close box closes it alone: the first loses its number.
  doc->Frames()[1]->close();
  ASSERT_EQ(doc->Frames().size(), 1u);
  // The page part stays, since the book still has three pages; just the ":1" goes.
  EXPECT_EQ(doc->Frames().front()->windowTitle(), QStringLiteral("Doc - 1"));
}

TEST_F(DocTest, PageTabsShowEveryPageOfABookOfSeveral) {
  CFGXAppDoc* doc = Open(QString());
  ASSERT_NE(doc, nullptr);
  CFgxSplitter& splitter = doc->Frames().front()->Splitter();
  OS_Book_RebuildPageTabs(doc->GetBook());
  EXPECT_TRUE(splitter.TabBar()->isHidden()) << "one page shows no tab strip";
  Book* book = doc->GetBook();
  Sketch* second = nullptr;
  Sketch* third = nullptr;
  Book_NewComponent(book, &second, kBookComponent_Page, doc, 0);
  Book_NewComponent(book, &third, kBookComponent_Page, doc, 0);
  Sketch_SetName(second, u"R&D");
  OS_Book_RebuildPageTabs(book);
  ASSERT_EQ(splitter.TabBar()->count(), 3);
  EXPECT_FALSE(splitter.TabBar()->isHidden());
  EXPECT_EQ(splitter.TabText(0), QStringLiteral("1"));
  EXPECT_EQ(splitter.TabText(1), QStringLiteral("R&D"));
  // Qt reads a single ampersand in a tab's text as a mnemonic mark, so the bar holds it doubled
  // while TabText() gives the page's real name.
  EXPECT_EQ(splitter.TabBar()->tabText(1), QStringLiteral("R&&D")) << "the ampersand shows itself";
  EXPECT_EQ(splitter.TabText(2), QStringLiteral("3"));
  EXPECT_EQ(splitter.TabBar()->currentIndex(), 0);
  // Saves a picture of the frame when the variable names a file; otherwise nothing is written.
  if (const char* out = getenv("DRAFTON_SHOT_TABS")) doc->Frames().front()->grab().save(QString::fromUtf8(out));
  // Choosing a tab switches the page; the view and the title follow.
  splitter.TabBar()->setCurrentIndex(2);
  EXPECT_EQ(doc->GetFrontSketch(), third);
  EXPECT_EQ(doc->Frames().front()->GetView()->GetSketch(), third);
  EXPECT_TRUE(doc->Frames().front()->windowTitle().endsWith(QStringLiteral(" - 3")));
  // The book's own switch hides the strip even with three pages, but the current tab must still
  // follow the front page.
  book->showTabs = 0;
  OS_Book_RebuildPageTabs(book);
  EXPECT_TRUE(splitter.TabBar()->isHidden());
  EXPECT_EQ(splitter.TabBar()->currentIndex(), 2);
}

// Saves the size measured from one frame, opens a second book that carries it, and measures again.
// Equal numbers mean that the frame's borders are neither lost nor added twice.
TEST_F(DocTest, ABookReopensWithTheClientSizeItWasSavedWith) {
  CFGXAppDoc* first = Open(QString());
  ASSERT_NE(first, nullptr);
  CChildFrame* frame = first->Frames().front();
  frame->resize(420, 330);
  frame->UpdateBookWindowSize();
  const BookWindowSize saved = first->GetBook()->windowSize;
  EXPECT_GT(saved.width, 100);
  EXPECT_GT(saved.height, 100);
  // Set before the open, because the loader copies it into the book while loading.
  gLoaderWindowSize = saved;
  CFGXAppDoc* again = OpenFake(QStringLiteral("saved.fgx"));
  ASSERT_NE(again, nullptr);
  CChildFrame* reopened = again->Frames().front();
  // Clears the size the loader stored, so that the numbers compared below can only come from
  // measuring the reopened frame.
  again->GetBook()->windowSize = {0, 0};
  reopened->UpdateBookWindowSize();
  EXPECT_EQ(again->GetBook()->windowSize.width, saved.width);
  EXPECT_EQ(again->GetBook()->windowSize.height, saved.height);
}

TEST_F(DocTest, TheBookWindowSizeStaysWithinSixteenBits) {
  CFGXAppDoc* doc = Open(QString());
  ASSERT_NE(doc, nullptr);
  CChildFrame* frame = doc->Frames().front();
  CFGXView* view = frame->GetView();
  frame->resize(400, 300);
  // The stored size is the client size with the view's scale taken out. About 400 pixels at 1e-6
  // would be some 400 million, far beyond a 16-bit field, so it stops at 32767; a zero or negative
  // scale gives 0.
  for (const double scale : {1e-6, -1.0, 0.0}) {
    SCOPED_TRACE(scale);
    view->m_scaleX = view->m_scaleY = scale;
    frame->UpdateBookWindowSize();
    const int16_t expected = scale > 0 ? 32767 : 0;
    EXPECT_EQ(doc->GetBook()->windowSize.width, expected);
    EXPECT_EQ(doc->GetBook()->windowSize.height, expected);
  }
}

TEST_F(DocTest, TypingOneSwitchesThePictureBackEndForTheRunOutsideNotationEditing) {
  CFGXAppDoc* doc = Open(QString());
  ASSERT_NE(doc, nullptr);
  struct Case {
    int32_t from;
    bool editing;
    int32_t to;
  };
  // Typing 1 turns 0 into 1 and any other starting value here into 0. The editing case starts from
  // 0 because a character that got through would show as 1.
  for (const Case& c : {Case{0, false, 1}, Case{1, false, 0}, Case{2, false, 0}, Case{0, true, 0}}) {
    gRendererChoice = c.from;
    // The modal bits are put back after each case, so the editing bit cannot reach the next one.
    const uint16_t modal = gModalStates;
    if (c.editing) gModalStates |= MFSEditing_Modality;
    doc->HandleCharacter(u'1', 1, 0);
    gModalStates = modal;
    EXPECT_EQ(gRendererChoice, c.to) << c.from << (c.editing ? " editing" : "");
  }
}

TEST_F(DocTest, NextWindowWaitsWhileAViewHoldsTheMouse) {
  QMdiArea area;
  area.resize(800, 600);
  docs->SetMdiArea(&area);
  CFGXAppDoc* first = Open(QString());
  CFGXAppDoc* second = Open(QString());
  ASSERT_TRUE(first && second);
  area.show();
  CChildFrame* frame = second->Frames().front();
  area.setActiveSubWindow(frame);
  CFGXView* view = frame->GetView();
  // The button goes down without coming up, so the view holds the mouse while the command arrives.
  view->OnLButtonDown(kMK_LBUTTON, 30, 30);
  ASSERT_TRUE(view->HasCapture());
  frame->OnSysCommand(kSC_NEXTWINDOW);
  EXPECT_EQ(area.activeSubWindow(), frame) << "a drag keeps its window";
  view->OnLButtonUp(0, 30, 30);
  frame->OnSysCommand(kSC_NEXTWINDOW);
  // With two windows, the one after the second is the first again.
  EXPECT_EQ(area.activeSubWindow(), first->Frames().front());
  // The area is a local and dies before TearDown runs, so the template and its frames must go
  // while it still exists. The later reset in TearDown then finds nothing to do.
  docs.reset();
}

// Nothing makes a second view of a document yet; a second view made here stands for one.
TEST_F(DocTest, ANotationSessionFollowsTheViewThatBecomesCurrent) {
  CFGXAppDoc* doc = Open(QString());
  ASSERT_NE(doc, nullptr);
  CFGXView* first = doc->GetCurrentView();
  ASSERT_NE(first, nullptr);
  Sketch* sketch = doc->GetFrontSketch();
  {
    // The caption is begun with its sketch active, for this block only.
    ActiveSketch active(sketch);
    gFrontmostSketch = sketch;
    ASSERT_EQ(Caption_CommenceNewCaptionEditing(40, 40, 0, 0), 0);
  }
  ASSERT_NE(sketch->editSession, kNullMemRef);
  MFS_EditContext* session = MFS_Edit_FromHandle(sketch->editSession);
  // Ties the session to the first view's window, which gives the caret a place to move away from.
  MFS_OS_BeginEditSession(session, &first->DrawWindow());
  {
    auto second = std::make_unique<CFGXView>(doc);
    doc->SetCurrentView(second.get());
    EXPECT_EQ(MFS_GdiCaretTarget(), &second->DrawWindow()) << "the caret goes to the view in use";
    EXPECT_EQ(session->caretVisible, 0) << "and leaves none behind in the other";
    // The first view must be current again before the block ends, because the second is destroyed
    // there and the document would keep a pointer to it.
    doc->SetCurrentView(first);
    EXPECT_EQ(MFS_GdiCaretTarget(), &first->DrawWindow());
  }
  // The session is still open, so its sketch is made active once more to end it.
  ActiveSketch active(sketch);
  SketchMFS_TerminateSession(0);
  MFS_OS_EndEditSession();
}

// The variant menu of a reference opens over the reference's point with the variant shown
// now under it, wherever the window and the mouse are.
TEST_F(DocTest, TheVariantMenuOpensWithTheCurrentVariantOverThePoint) {
  CFGXAppDoc* doc = Open(QString());
  ASSERT_NE(doc, nullptr);
  CChildFrame* frame = doc->Frames().front();
  // Moves the window off the screen's origin, so that a position not converted to screen
  // coordinates cannot match by chance.
  frame->window()->move(130, 90);
  CFGXView* view = doc->GetCurrentView();
  Sketch* sketch = doc->GetFrontSketch();
  ActiveSketch active(sketch);
  QImage image(30, 20, QImage::Format_ARGB32);
  image.fill(0xFF3060A0);
  const DPoint centre{60, 50};
  ASSERT_TRUE(PictureGObj_ImportPlatformPicture(&image, &centre, kPictureDest_CentreOnPoint, 0));
  // The picture just imported is the last object in the sketch's list.
  const GObj picture = sketch->objectListTail;
  const INT_Point point{70, 55};
  struct Case {
    int32_t shown;  // the appearance the reference shows now
    int item;       // the menu item that shows it, from 0
  };
  const EmbeddedTextAppearance* variants = nullptr;
  ASSERT_EQ(GObj_GetEmbeddedTextService(picture)->GetAppearances(picture, &variants), 2);
  for (const Case& c : {Case{variants[0].appearance, 0}, Case{variants[1].appearance, 1}}) {
    QPoint at, expected;
    // Runs in place of the menu's own loop, while MergeText_ChooseTextVariant is waiting. The menu
    // exists only then, so the expected position is worked out here; returning null means that the
    // user chose nothing.
    const Port_MenuExecHandler previous = Port_SetMenuExecHandler([&](QMenu* menu, const QPoint& where) -> QAction* {
      at = where;
      const Win_Point device = view->SketchToDevicePoint(MousePoint_Make(point.x, point.y));
      // The menu's left edge lies on the point, and its top lies above it by the height of the
      // item's middle. If that middle is 33 pixels down the menu, the menu opens 33 pixels higher
      // than the point.
      expected = view->viewport()->mapToGlobal(QPoint(device.x, device.y)) -
                 QPoint(0, menu->actionGeometry(menu->actions().at(c.item)).center().y());
      return nullptr;
    });
    // Starts at 0 so that the -1 checked below must have been written by the call, which returns 1
    // even when nothing is chosen.
    int32_t chosen = 0;
    EXPECT_EQ(MergeText_ChooseTextVariant(picture, c.shown, point, &chosen), 1);
    // The handler refers to locals of this iteration, so it is taken out before they go.
    Port_SetMenuExecHandler(previous);
    EXPECT_EQ(chosen, -1) << "nothing chosen";
    EXPECT_EQ(at, expected) << "item " << c.item;
  }
}

TEST_F(DocTest, TheCloseBoxOfTheLastFrameClosesTheDocument) {
  CFGXAppDoc* doc = Open(QString());
  ASSERT_NE(doc, nullptr);
  doc->Frames().front()->close();
  EXPECT_EQ(docs->DocumentCount(), 0);
}

// The program as it starts: File New makes a child frame in the main window whose view
// shows the new page.
class AppDocTest : public ::testing::Test {
 protected:
  // The name is static and outlives any one CFGXApp, so it is set before InitInstance and cleared
  // again after the test.
  void SetUp() override { CFGXApp::SetInstanceName(QString::fromUtf8(Test_PrivateFolder()) + "/instance-doc"); }
  void TearDown() override { CFGXApp::SetInstanceName({}); }
};

TEST_F(AppDocTest, FileNewMakesAChildFrameWhoseViewShowsItsPage) {
  CFGXApp app;
  ASSERT_TRUE(app.InitInstance(QStringList{QStringLiteral("drafton")}));
  // Kept to compare the pointer later: File New must leave this same bar in place, not build an
  // equal one.
  QMenuBar* startBar = app.MainFrame()->menuBar();
  app.OnFileNew();
  QMdiArea* area = app.MainFrame()->MdiArea();
  const QList<QMdiSubWindow*> frames = area->subWindowList();
  // InitInstance opens a document itself, so File New brings the number to two.
  ASSERT_EQ(frames.size(), 2) << "the start-up document and the new one";
  auto* frame = qobject_cast<CChildFrame*>(area->activeSubWindow());
  ASSERT_NE(frame, nullptr);
  CFGXAppDoc* doc = frame->GetActiveDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(frame->GetView()->GetSketch(), doc->GetFrontSketch());
  EXPECT_EQ(CFGXAppDoc::GetFrontDocument(), doc);
  EXPECT_EQ(gFrontmostSketch, doc->GetFrontSketch());
  EXPECT_EQ(app.m_bDefaultMenuBuilt, 1);
  ASSERT_NE(app.MainFrame()->menuBar(), nullptr);
  QStringList titles;
  for (const QAction* top : app.MainFrame()->menuBar()->actions()) titles << top->text();
  // Developer builds add their Test menu before Help.
  const QString test = DRAFTON_DEVELOPER_TOOLS ? QStringLiteral("&Test,") : QString();
  EXPECT_EQ(titles.join(u','), QStringLiteral("&File,&Edit,&Display,&Construct,&Transform,&Measure,&Number,&Graph,"
                                             "&Window,") + test + QStringLiteral("&Help"))
      << titles.join(u',').toStdString();
  EXPECT_EQ(app.MainFrame()->menuBar(), startBar) << "the built-in set was still in place: the bar stays";
  // Lets waiting layout and paint events run before the window is grabbed.
  QCoreApplication::processEvents();
  const QImage shot = app.MainFrame()->grab().toImage();
  if (const char* out = getenv("DRAFTON_SHOT")) shot.save(QString::fromUtf8(out));
  // The view paints the page's background, white by default, inside the frame.
  CFGXView* view = frame->GetView();
  // The new page is empty, so a point 20 pixels into the view shows plain background. It is
  // converted to the main frame's coordinates because the picture is of the whole frame.
  const QPoint inside = view->viewport()->mapTo(app.MainFrame(), QPoint(20, 20));
  // The picture is in device pixels: at a ratio of 2, the point (30, 80) is found at (60, 160).
  EXPECT_EQ(shot.pixelColor(inside * shot.devicePixelRatio()), QColor(Qt::white));
  // Status text reaches the main frame's status bar.
  OS_SetStatusText(u"Select a point");
  EXPECT_EQ(app.MainFrame()->statusBar()->currentMessage(), QStringLiteral("Select a point"));
  EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(AppDocTest, TheBuiltInMenusNewSketchOpensADocument) {
  CFGXApp app;
  ASSERT_TRUE(app.InitInstance(QStringList{QStringLiteral("drafton")}));
  QMenu* file = app.MainFrame()->menuBar()->actions().value(0)->menu();
  ASSERT_NE(file, nullptr);
  // Brings the commands' state up to date first, since trigger() does nothing on a disabled
  // action.
  UIC_UpdateStaleCommands();
  QAction* newSketch = file->actions().value(0);
  ASSERT_NE(newSketch, nullptr);
  // The part after the tab is the shortcut text that Qt sets at the menu's right edge.
  EXPECT_EQ(newSketch->text(), QStringLiteral("&New Sketch\tCtrl+N"));
  newSketch->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(app.MainFrame()->MdiArea()->subWindowList().size(), 2) << "the start-up document and the new one";
}

TEST_F(AppDocTest, AFileOpenElsewhereBecomesAModifiedCopy) {
  CFGXApp app;
  ASSERT_TRUE(app.InitInstance(QStringList{QStringLiteral("drafton")}));
  Win_SetBookLoader(FakeLoader);
  const QString path = WriteFile(QStringLiteral("circle.fgx"), "book");
  CFGXAppDoc* first = app.OpenDocumentFile(path);
  ASSERT_NE(first, nullptr);
  CFGXAppDoc* copy = app.OpenDocumentFile(path);
  ASSERT_NE(copy, nullptr);
  // The second opening may report that the file is in use; the messages are dropped here, as this
  // test is about the copy.
  TakeMessages();
  EXPECT_EQ(copy->GetTitleText(), QStringLiteral("circle copy"));
  // The copy sits in the folder of the file it came from, and its path has no suffix.
  EXPECT_EQ(copy->GetPathName(), Folder() + QStringLiteral("/circle copy"));
  EXPECT_TRUE(copy->IsModified()) << "saving goes to the copy";
  EXPECT_FALSE(first->IsModified());
  // This fixture's TearDown does not put the loader back, so the test does; otherwise later tests
  // would get the fake one.
  Win_SetBookLoader(nullptr);
  EXPECT_EQ(app.ExitInstance(), 0);
}

// m_bMaximizeDocuments follows the last normal or maximised state given to a document window, and
// the next document reads it when it opens.
TEST_F(AppDocTest, TheLastFrameStateChosenIsHowTheNextDocumentOpens) {
  CFGXApp app;
  ASSERT_TRUE(app.InitInstance(QStringList{QStringLiteral("drafton")}));
  QMdiArea* area = app.MainFrame()->MdiArea();
  ASSERT_NE(area->activeSubWindow(), nullptr);
  area->activeSubWindow()->showNormal();
  EXPECT_EQ(app.m_bMaximizeDocuments, 0);
  app.OnFileNew();
  ASSERT_NE(area->activeSubWindow(), nullptr);
  EXPECT_FALSE(area->activeSubWindow()->isMaximized());
  area->activeSubWindow()->showMaximized();
  EXPECT_EQ(app.m_bMaximizeDocuments, 1);
  // Minimising comes while the value is 1, so a wrong reading of it as "not maximised" would show
  // as 0.
  area->activeSubWindow()->showMinimized();
  EXPECT_EQ(app.m_bMaximizeDocuments, 1) << "minimising changes nothing";
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace
