// The remote document browser over collections served from the loopback address: what Open
// may open, what it opens, what it refuses or asks about, and how the browser keeps its
// contents while a launch is under way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "books/rdb_collection.h"
#include "port/dialogs/core_dialogs.h"
#include "port/front_end/front_end_app.h"
#include "port/front_end/front_end_document.h"
#include "port/system/port_seams.h"
#include "porvane/os/os_links.h"
#include "porvane/stream.h"
#include "shell/dialogs/rdb_dialog.h"
#include "support/core_fixture.h"
#include "support/layout_faults.h"
#include "support/loopback_http.h"
#include "support/test_reports.h"

namespace {

// Going through QString turns the UTF-8 text of the server's addresses into the UTF-16 that the
// link calls take and the recorded names hold.
std::u16string Wide(const std::string& s) { return QString::fromStdString(s).toStdU16String(); }

// The application as the browser's launches see it: documents fetched by links.
class BrowserApp : public Win_FrontEndApp {
 public:
  bool DefaultMenuBuilt() const override { return true; }
  // Takes the place of a real open: the name and the whole body are recorded, and the stream is
  // disposed here, so the caller must not touch it again. The pointer returned is to a member and
  // stays good as long as the app does.
  Win_FrontEndDocument* OpenDocumentFromLink(StreamID stream, const char16_t* name) override {
    names.emplace_back(name);
    uint32_t length = 0, copied = 0;
    StreamGetLength(stream, &length);
    // The buffer is sized from the stream's own length, so a body is kept whole even if it holds
    // zero bytes.
    std::string bytes(length, '\0');
    StreamCopyToBuffer(stream, bytes.data(), length, &copied);
    contents.push_back(bytes);
    StreamDispose(stream);
    return &document;
  }
  // A document without views: each override does nothing or gives a neutral answer, because the
  // tests look at what was opened and not at any drawing.
  class Document : public Win_FrontEndDocument {
   public:
    void UpdateAllViewsNow(int32_t) override {}
    void FadeAllOverlays() override {}
    bool UpdateSketchVisibleRect() override { return false; }
    void SyncViewDrawContexts() override {}
    void UpdateViewColors() override {}
    bool RedrawPending() const override { return false; }
    int32_t LastDrawnFrame() const override { return 0; }
    std::u16string GetPath() const override { return {}; }
  } document;
  // Grows in step with contents: the name and the bytes of one opened document stand at the same
  // index.
  std::vector<std::u16string> names;
  std::vector<std::string> contents;
};

// The tests pick these items by row, so their order matters: 0 is a document with a Filename of
// its own, 1 a collection in a subfolder, 2 a document that none of the servers here holds, 3 a
// web page.
const char* const kLessons =
    "[CollectionInfo]\nDescription=Lessons in geometry\n"
    "[Document]\nPrimaryDescription=Triangles\nURL=triangle.fgx\nFilename=Triangle lesson.fgx\n"
    "[Document]\nPrimaryDescription=More lessons\nURL=more/advanced.rdb\n"
    "[Document]\nPrimaryDescription=Lost\nURL=missing.fgx\n"
    "[Document]\nPrimaryDescription=The course page\nURL=course.html\n";
// Two items against the four of kLessons, so the count as well as the description tells which
// collection is on show. Neither item has a Filename, which leaves the address as the source of
// the name.
const char* const kAdvanced =
    "[CollectionInfo]\nDescription=Advanced lessons\n"
    "[Document]\nPrimaryDescription=Circles\nURL=circle.fgx\n"
    "[Document]\nPrimaryDescription=Loci\nURL=locus.fgx\n";

// Each test gets its own app, link handler and freshly registered browser; whatever was registered
// before is kept in the private members and put back afterwards.
class RDBDialogTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // Registering null hands back the browser registered so far. This has to come before
    // RDBDialog_Register, or the value saved for TearDown would be the dialog under test.
    previousBrowser_ = Win_RegisterCollectionBrowser(nullptr);
    RDBDialog_Register();
    previousApp_ = Win_GetFrontEndApp();
    Win_SetFrontEndApp(&app);
    Port_SetDelayTrackingSink([](int32_t, int32_t) { return 1; });
    // Records the address instead of starting a desktop browser, then runs the test's hook while
    // the launch is still on the stack, which is how a test can look at the browser in the middle
    // of a launch.
    Port_SetLinkHandler([this](const std::u16string& url) {
      webOpened.push_back(url);
      if (duringWebOpen) duringWebOpen();
      return 0;
    });
  }
  void TearDown() override {
    // The handler captures this fixture, so it is taken out before the fixture goes away.
    Port_SetLinkHandler(nullptr);
    Port_SetDelayTrackingSink(nullptr);
    Win_SetFrontEndApp(previousApp_);
    Win_RegisterCollectionBrowser(previousBrowser_);
    CoreTest::TearDown();
  }

  // Follows the link to the index and hands the browser that opens to drive; a browser still
  // up afterwards is cancelled. The link opener's answer.
  int32_t Browse(const std::string& url, const std::function<void(CRDBDialog&)>& drive) {
    // Without this flag a browser that never appeared would skip all the checks in drive and the
    // test would still pass.
    bool ran = false;
    // OS_OpenLink does not return until the browser has ended, so the work is queued beforehand
    // and runs from the event loop inside that call. The captures by reference hold because this
    // frame is still waiting there.
    QTimer::singleShot(0, [&] {
      ran = true;
      CRDBDialog* browser = gRDBBrowser;
      // A failed ASSERT leaves only this lambda; Browse goes on and makes its own checks below.
      ASSERT_NE(browser, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(browser));
      drive(*browser);
      // drive may have closed the browser itself, or come back early from a failed ASSERT.
      // Rejecting one that is still visible ends its loop, so the link call can return.
      if (gRDBBrowser && gRDBBrowser->isVisible()) gRDBBrowser->reject();
    });
    const int32_t result = OS_OpenLink(Wide(url).c_str(), nullptr, 0);
    EXPECT_TRUE(ran) << "no browser came up";
    // The global has to be clear again by now, or the next test would find this one's browser.
    EXPECT_EQ(gRDBBrowser, nullptr);
    return result;
  }

  // What the tests call Open is the control under the OK id; the cast gives null if that control
  // is not a push button.
  static QPushButton* Open(CRDBDialog& browser) { return qobject_cast<QPushButton*>(browser.controlById(kWinID_OK)); }
  // Works on the selection model, with no mouse events, so nothing can be opened by it. The old
  // selection is cleared first: rows is the whole new selection, and an empty list leaves nothing
  // selected.
  static void Select(CRDBDialog& browser, const std::vector<int>& rows) {
    QItemSelectionModel* selection = browser.ItemList()->selectionModel();
    selection->clearSelection();
    for (const int row : rows)
      selection->select(browser.ItemList()->model()->index(row, 0), QItemSelectionModel::Select);
  }
  // findChild returns the first plain text edit below the browser, so this relies on the
  // description being the one it finds.
  static std::u16string Description(CRDBDialog& browser) {
    return browser.findChild<QPlainTextEdit*>()->toPlainText().toStdU16String();
  }

  BrowserApp app;
  std::vector<std::u16string> webOpened;
  // Empty unless a test sets it; the link handler checks for that before calling it.
  std::function<void()> duringWebOpen;

 private:
  Win_CollectionBrowser previousBrowser_;
  Win_FrontEndApp* previousApp_ = nullptr;
};

TEST_F(RDBDialogTest, AnEmptyCollectionShowsItsDescriptionWithOpenDisabled) {
  LoopbackHttpServer server({{"/empty.rdb", Loopback_Body(200, "[CollectionInfo]\nDescription=Nothing yet\n")}});
  const int32_t result = Browse(server.Url("/empty.rdb"), [](CRDBDialog& browser) {
    EXPECT_EQ(browser.windowTitle(), QStringLiteral("Remote Document Browser"));
    EXPECT_EQ(Description(browser), u"Nothing yet");
    EXPECT_EQ(browser.ItemList()->Count(), 0);
    EXPECT_FALSE(Open(browser)->isEnabled());
    QTest::keyClick(&browser, Qt::Key_Return);  // Open is the default button, but disabled
    EXPECT_TRUE(browser.isVisible());
  });
  // Return left the browser up, so it was the reject in Browse that ended it, and a cancelled
  // browser answers 105.
  EXPECT_EQ(result, 105) << "cancelled, never reported";
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());
}

TEST_F(RDBDialogTest, ADocumentWithACollectionOpensTheDocumentOnlyAndCloses) {
  LoopbackHttpServer server({{"/lessons/index.rdb", Loopback_Body(200, kLessons)},
                             {"/lessons/triangle.fgx", Loopback_Body(200, "triangle book")},
                             {"/lessons/more/advanced.rdb", Loopback_Body(200, kAdvanced)}});
  const int32_t result = Browse(server.Url("/lessons/index.rdb"), [&](CRDBDialog& browser) {
    EXPECT_EQ(Description(browser), u"Lessons in geometry");
    ASSERT_EQ(browser.ItemList()->Count(), 4);
    // The first row is selected as soon as the contents are shown, which is why Open is enabled
    // without a click.
    EXPECT_EQ(browser.GetSelectedItems(), std::vector<int32_t>{0});
    EXPECT_TRUE(Open(browser)->isEnabled());
    EXPECT_THAT(Test_LayoutFaults(&browser), ::testing::IsEmpty());
    // The rows are measured by the core: an icon column and the description's width.
    EXPECT_GT(browser.ItemList()->RowSize(2).height(), 8);
    // "The course page" in row 3 is longer than "Lost" in row 2, so the widths differ only if they
    // follow the text.
    EXPECT_GT(browser.ItemList()->RowSize(3).width(), browser.ItemList()->RowSize(2).width());
    // Several collections alone cannot be opened; one with a document can.
    Select(browser, {1});
    EXPECT_TRUE(Open(browser)->isEnabled());
    Select(browser, {});
    EXPECT_FALSE(Open(browser)->isEnabled());
    // visualRect is in viewport coordinates, so the clicks go to the viewport and not to the list
    // itself.
    const auto rowCentre = [&](int row) { return browser.ItemList()->visualRect(browser.ItemList()->model()->index(row, 0)).center(); };
    // The plain click reduces the selection to row 0 and the control click adds row 1 to it; in
    // the other order the plain click would drop the row added before.
    QTest::mouseClick(browser.ItemList()->viewport(), Qt::LeftButton, {}, rowCentre(0));
    QTest::mouseClick(browser.ItemList()->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(1));
    EXPECT_EQ(browser.GetSelectedItems(), (std::vector<int32_t>{0, 1}));
    ASSERT_TRUE(Open(browser)->isEnabled());
    QTest::mouseClick(Open(browser), Qt::LeftButton);
    EXPECT_FALSE(browser.isVisible());
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(app.names, std::vector<std::u16string>{u"Triangle lesson.fgx"});
  EXPECT_EQ(app.contents, std::vector<std::string>{"triangle book"});
  // The server does hold advanced.rdb, so opening the collection as well would bring the count to
  // 3.
  EXPECT_EQ(server.Requests(), 2) << "the index and the document; the collection is passed over";
}

TEST_F(RDBDialogTest, ACollectionOpenedAloneReplacesTheContentsAndTheBrowserStays) {
  LoopbackHttpServer server({{"/lessons/index.rdb", Loopback_Body(200, kLessons)},
                             {"/lessons/more/advanced.rdb", Loopback_Body(200, kAdvanced)},
                             {"/lessons/more/locus.fgx", Loopback_Body(200, "locus book")}});
  const int32_t result = Browse(server.Url("/lessons/index.rdb"), [&](CRDBDialog& browser) {
    const QPoint row = browser.ItemList()->visualRect(browser.ItemList()->model()->index(1, 0)).center();
    // The single click selects row 1 before the double click opens it, as a user's first press
    // would.
    QTest::mouseClick(browser.ItemList()->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(browser.ItemList()->viewport(), Qt::LeftButton, {}, row);
    ASSERT_TRUE(browser.isVisible());
    EXPECT_TRUE(browser.isEnabled());
    EXPECT_EQ(gRDBBrowser, &browser) << "one browser";
    EXPECT_EQ(Description(browser), u"Advanced lessons");
    ASSERT_EQ(browser.ItemList()->Count(), 2);
    EXPECT_EQ(browser.GetSelectedItems(), std::vector<int32_t>{0});
    EXPECT_TRUE(TestReports_TakeMessageBoxes().empty()) << "the nested 105 is not reported";
    // Its relative items resolve against the new index's folder.
    Select(browser, {1});
    // This index came from /lessons/more/, so locus.fgx is asked for at /lessons/more/locus.fgx,
    // where the server has it. Against the first index's folder it would be /lessons/locus.fgx,
    // which is not served.
    QTest::mouseClick(Open(browser), Qt::LeftButton);
    EXPECT_FALSE(browser.isVisible());
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(app.contents, std::vector<std::string>{"locus book"});
  // With no Filename in the item, the last part of the address becomes the name.
  EXPECT_EQ(app.names, std::vector<std::u16string>{u"locus.fgx"});
}

TEST_F(RDBDialogTest, AFailedDownloadIsReportedAndKeepsTheBrowserAndItsSelection) {
  // Only the index is served, so the request for missing.fgx in row 2 fails while everything
  // before it works.
  LoopbackHttpServer server({{"/lessons/index.rdb", Loopback_Body(200, kLessons)}});
  const int32_t result = Browse(server.Url("/lessons/index.rdb"), [&](CRDBDialog& browser) {
    Select(browser, {2});
    QTest::mouseClick(Open(browser), Qt::LeftButton);
    EXPECT_TRUE(browser.isVisible());
    EXPECT_TRUE(browser.isEnabled());
    EXPECT_EQ(browser.GetSelectedItems(), std::vector<int32_t>{2});
    EXPECT_TRUE(Open(browser)->isEnabled());
    const auto boxes = TestReports_TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, u"That URL was not found on its server.");
  });
  // The failure was reported inside the browser and does not become its answer; the later cancel
  // gives the 105.
  EXPECT_EQ(result, 105);
  EXPECT_TRUE(app.names.empty());
}

TEST_F(RDBDialogTest, AWebPageOpensOnlyAfterConfirmationAndALaunchCannotBeReentered) {
  LoopbackHttpServer server({{"/lessons/index.rdb", Loopback_Body(200, kLessons)},
                             {"/other.rdb", Loopback_Body(200, kAdvanced)}});
  // The item says only course.html; this is the full address it resolves to, expected both in the
  // question and at the link handler.
  const std::string page = server.Url("/lessons/course.html");
  const int32_t result = Browse(server.Url("/lessons/index.rdb"), [&](CRDBDialog& browser) {
    Select(browser, {3});
    // Declined: nothing opens and the browser stays.
    TestReports_SetMessageBoxAnswer(0);
    QTest::mouseClick(Open(browser), Qt::LeftButton);
    auto boxes = TestReports_TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].message.find(Wide(page)), std::u16string::npos) << "the address is shown";
    EXPECT_EQ(boxes[0].buttons, 4 | 8);
    EXPECT_TRUE(webOpened.empty());
    ASSERT_TRUE(browser.isVisible());

    // Confirmed: while the desktop takes the page, the browser is disabled and Open does
    // nothing; a collection that arrives meanwhile is shown once the launch has returned.
    TestReports_SetMessageBoxAnswer(1);
    // Counts entries into the hook. If the click or the double click made inside it started
    // another launch, the handler would run again and this would reach 2.
    int during = 0;
    duringWebOpen = [&] {
      ++during;
      EXPECT_FALSE(browser.isEnabled());
      EXPECT_TRUE(browser.IsLaunching());
      // The disabled window does not take this click, so the command is also sent directly on the
      // next line: that one can be stopped only by the browser's own check for a running launch.
      QTest::mouseClick(Open(browser), Qt::LeftButton);
      browser.OnCommand(1705, kWinLBN_DblClk);  // a double click, whatever the window's state
      // The inner call answers 105 at once, without waiting for a browser to end, because the one
      // that is up takes the collection over.
      EXPECT_EQ(OS_OpenLink(Wide(server.Url("/other.rdb")).c_str(), nullptr, 0), 105);
      EXPECT_EQ(Description(browser), u"Lessons in geometry") << "the launch's collection stays meanwhile";
      EXPECT_EQ(browser.ItemList()->Count(), 4);
    };
    QTest::mouseClick(Open(browser), Qt::LeftButton);
    EXPECT_EQ(during, 1) << "no second launch";
    EXPECT_EQ(webOpened, std::vector<std::u16string>{Wide(page)});
    TestReports_TakeMessageBoxes();
    ASSERT_TRUE(browser.isVisible());
    EXPECT_TRUE(browser.isEnabled());
    // The collection that arrived during the launch has now replaced the four lessons with its own
    // two items.
    EXPECT_EQ(Description(browser), u"Advanced lessons");
    EXPECT_EQ(browser.ItemList()->Count(), 2);
  });
  // Opening a web page does not close the browser, so it is again the cancel in Browse that
  // supplies the answer.
  EXPECT_EQ(result, 105);
}

TEST_F(RDBDialogTest, ItemsOtherThanWebAddressesAreRefusedWithAMessage) {
  // Three of these addresses end in .fgx like a document's, so the refusal has to come from the
  // scheme and not from the ending.
  const std::string index =
      "[CollectionInfo]\nDescription=Mixed\n"
      "[Document]\nURL=file:///etc/passwd.fgx\n"
      "[Document]\nURL=sketchapp://../../bin/tool.fgx\n"
      "[Document]\nURL=rdl://127.0.0.1/a\n"
      "[Document]\nURL=javascript:alert(1)\n"
      "[Document]\nURL=mailto:someone@example.org\n"
      "[Document]\nURL=ftp://127.0.0.1/a.fgx\n"
      "[Document]\nURL=help://index.html\n";
  LoopbackHttpServer server({{"/mixed.rdb", Loopback_Body(200, index)}});
  const int32_t result = Browse(server.Url("/mixed.rdb"), [&](CRDBDialog& browser) {
    ASSERT_EQ(browser.ItemList()->Count(), 7);
    // All seven rows are tried in the same browser, so each refusal must also leave it usable for
    // the next one.
    for (int row = 0; row < 7; ++row) {
      SCOPED_TRACE(row);
      Select(browser, {row});
      QTest::mouseClick(Open(browser), Qt::LeftButton);
      const auto boxes = TestReports_TakeMessageBoxes();
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].message, u"That URL cannot be opened in a browser.");
      EXPECT_TRUE(browser.isVisible());
    }
  });
  EXPECT_EQ(result, 105);
  EXPECT_TRUE(webOpened.empty());
  EXPECT_TRUE(app.names.empty());
  // The one request is for the index itself; a refused item never gets as far as the server.
  EXPECT_EQ(server.Requests(), 1);
}

TEST_F(RDBDialogTest, ACollectionShownWithoutABrowserUpIsTakenFromItsRecord) {
  // A browser is handed the record's contents and the caller's record is left empty.
  std::string text = kAdvanced;
  StreamID stream = 0;
  ASSERT_EQ(PtrCopyToStream(text.data(), static_cast<uint32_t>(text.size()), 0, &stream), 0);
  RDBCollection* collection = nullptr;
  // The address only tells the record where it came from; no server runs in this test and nothing
  // is fetched from it.
  ASSERT_EQ(RDB_ReadCollectionIndex(stream, u"http://127.0.0.1/x/index.rdb", &collection), 0);
  // The index has been read in full, so the stream can go before the browser is shown.
  StreamClose(stream, nullptr);
  StreamDispose(stream);
  QTimer::singleShot(0, [] {
    ASSERT_NE(gRDBBrowser, nullptr);
    EXPECT_EQ(gRDBBrowser->Collection()->documentCount, 2);
    gRDBBrowser->reject();
  });
  EXPECT_EQ(OS_RDB_ShowBrowser(collection), 105);
  // The count is zero and the pointers are null because the browser took the contents over. Were
  // they left in place, the dispose below would free what the browser had already taken.
  EXPECT_EQ(collection->documentCount, 0);
  EXPECT_EQ(collection->documents, nullptr);
  EXPECT_EQ(collection->description, nullptr);
  // The emptied record itself still belongs to the caller.
  RDB_DisposeCollection(collection);
}

// Not a check: run with DRAFTON_SHOW_SECONDS under a display to look at the browser.
TEST_F(RDBDialogTest, ShowsTheBrowserWhenAsked) {
  const char* seconds = std::getenv("DRAFTON_SHOW_SECONDS");
  if (!seconds) GTEST_SKIP() << "set DRAFTON_SHOW_SECONDS to look at the browser";
  LoopbackHttpServer server({{"/lessons/index.rdb", Loopback_Body(200, kLessons)}}, 64, 600);
  Browse(server.Url("/lessons/index.rdb"), [&](CRDBDialog& browser) {
    browser.move(100, 100);
    Select(browser, {0, 3});
    // qWait keeps handling events, so the browser can be used meanwhile. Fractions count: 2.5
    // waits 2500 ms, while text that is not a number gives 0 and closes the browser at once.
    QTest::qWait(static_cast<int>(std::atof(seconds) * 1000));
  });
}

}  // namespace
