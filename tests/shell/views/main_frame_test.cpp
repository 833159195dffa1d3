// The main frame: creation with its bars, timer and toolbox (a bad default toolbox ends the
// program), the help items, the animation timer's skip rule, the maximise setting, the
// paste commands following the clipboard, deactivation ending a drag, and the files
// dropped on the frame.
#include "shell/views/main_frame.h"
#include "shell/bars/script_view_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QFile>
#include <QGridLayout>
#include <QTimer>
#include <QToolButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTest>
#include <QUrl>
#include <cstring>

#include "app/clipboard_commands.h"
#include "books/book.h"
#include "porvane/memory/gmem.h"
#include "porvane/os_services.h"
#include "porvane/porv_init.h"
#include "port/front_end/front_end_app.h"
#include "port/input/os_keys.h"
#include "port/system/port_seams.h"
#include "scripts/toolbox.h"
#include "shell/app/fgx_app.h"
#include "shell/documents/fgx_doc.h"
#include "shell/views/fgx_view.h"
#include "shell/views/child_frame.h"
#include "shell/bars/format_bar.h"
#include "shell/bars/frame_bars.h"
#include "shell/bars/mfs_edit_bar.h"
#include "shell/bars/motion_bar.h"
#include "shell/bars/symbol_palette.h"
#include "porvane/uicommnd/available_commands.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mouse.h"
#include "support/core_fixture.h"
#include "support/fake_clock.h"
#include "support/string_table_double.h"
#include "support/test_reports.h"

namespace {

// The list has the program name and nothing else, so start-up is given no document to open.
QStringList Args() { return {QStringLiteral("drafton")}; }

// A toolbox block of 8-byte units: a header, then the root group and its entries.
MemRef ToolboxOf(std::initializer_list<uint16_t> fields) {
  // Each field takes two bytes, so the twelve fields used below make 24 bytes, or three 8-byte
  // units.
  const MemRef block = GMem_NewHandle(static_cast<uint32_t>(fields.size() * 2), 0, "test toolbox", 0);
  auto* out = GMem_Ptr<uint16_t>(block);
  for (const uint16_t field : fields) *out++ = field;
  return block;
}
// Differs from ToolboxWithoutTools in two fields: the first is 1 instead of 0, and the tenth is 1
// instead of 999. The frame must refuse both blocks with the same message.
MemRef CorruptToolbox() { return ToolboxOf({1, 0, 0, 0, 2, 1, 0, 0, 1, 1, 0, 0}); }
MemRef ToolboxWithoutTools() { return ToolboxOf({0, 0, 0, 0, 2, 1, 0, 0, 1, 999, 0, 0}); }

// Gives each test its own start from a known instance name and clears the process-wide hooks
// afterwards. The application is left to the tests, because some must set a hook or a global
// before InitInstance runs.
class MainFrameTest : public ::testing::Test {
 protected:
  void SetUp() override { CFGXApp::SetInstanceName(QString::fromUtf8(Test_PrivateFolder()) + "/instance-frame"); }
  // These settings are static and outlive a test, so they are cleared here even when the test
  // stopped at a failed assertion.
  void TearDown() override {
    CFGXApp::SetInstanceName({});
    CMainFrame::Debug_SetDefaultToolboxSource(nullptr);
    Win_SetBookLoader(nullptr);
  }
};

TEST_F(MainFrameTest, CreationMakesTheHiddenBarsInstallsTheToolboxAndDestructionTakesItBack) {
  CFGXApp app;
  ASSERT_TRUE(app.InitInstance(Args()));
  CMainFrame* frame = app.MainFrame();
  ASSERT_TRUE(frame->IsCreated());
  // These bars must exist from the start although they are hidden, since commands show them later
  // instead of creating them.
  for (const Win_Bar bar : {Win_Bar::MotionController, Win_Bar::NotationPalette, Win_Bar::TextPalette}) {
    QWidget* widget = frame->Bar(bar);
    ASSERT_NE(widget, nullptr);
    EXPECT_FALSE(widget->isVisible()) << widget->objectName().toStdString();
  }
  ASSERT_NE(frame->Bar(Win_Bar::Toolbox), nullptr);
  EXPECT_EQ(frame->Bar(Win_Bar::Toolbox)->property("barId").toInt(), kID_ToolBar);
  EXPECT_EQ(frame->toolBarArea(static_cast<QToolBar*>(frame->Bar(Win_Bar::Toolbox))), Qt::LeftToolBarArea);
  EXPECT_EQ(frame->FormatBar()->property("barId").toInt(), kID_FormatBar);
  EXPECT_EQ(frame->NotationPalette()->property("barId").toInt(), kID_NotationPalette);
  EXPECT_EQ(frame->MotionBar()->property("barId").toInt(), kID_MotionBar);
  EXPECT_TRUE(frame->ScriptView()->isFloating());
  EXPECT_TRUE(frame->statusBar()->isVisible());
  EXPECT_GT(frame->FormatBar()->FontBox()->count(), 0) << "the font list is filled";
  EXPECT_NE(frame->Timer1Id(), 0);
  EXPECT_TRUE(frame->InClipboardViewerChain());
  ASSERT_NE(frame->DefaultToolbox(), kNullMemRef);
  // The installed toolbox must be the very block the frame holds, because the frame compares the
  // two when it is destroyed.
  EXPECT_EQ(gToolbox, frame->DefaultToolbox());

  // The status text shows only once the frame is created.
  OS_SetStatusText(u"Ready");
  EXPECT_EQ(frame->statusBar()->currentMessage(), QStringLiteral("Ready"));
  // The frame is destroyed in this call, so the frame pointer is not used after it and the last
  // check reads a global.
  EXPECT_EQ(app.ExitInstance(), 0);
  EXPECT_EQ(gToolbox, kNullMemRef) << "uninstalled with the frame; the leak report checks it was freed";
}

// Whether or not OpenGL starts, the choice stays: a mesh that OpenGL cannot draw falls back
// to the painter, never to the Direct3D stand-in.
TEST_F(MainFrameTest, TheOpenGLChoiceIsKeptWhetherOrNotItStarts) {
  // The choice is a process-wide global: it has to be set before InitInstance reads it, and it
  // goes back to 0 so that later tests start from the default.
  gRendererChoice = 2;
  CFGXApp app;
  ASSERT_TRUE(app.InitInstance(Args()));
  EXPECT_EQ(gRendererChoice, 2);
  app.ExitInstance();
  gRendererChoice = 0;
}

TEST_F(MainFrameTest, TheCloseCommandQuitsThroughTheCoreExceptDuringPrintPreview) {
  CFGXApp app;
  ASSERT_TRUE(app.InitInstance(Args()));
  CMainFrame* frame = app.MainFrame();
  app.m_bInPrintPreview = 1;
  // The command only requests the quit and OnIdle carries it out, so OnIdle runs in the preview
  // case too; otherwise a wrongly made request would go unnoticed.
  frame->OnSysCommand(0xF060);
  app.OnIdle(0);
  EXPECT_TRUE(frame->isVisible()) << "the preview closes its own way";
  app.m_bInPrintPreview = 0;
  frame->OnSysCommand(0xF060);
  app.OnIdle(0);
  EXPECT_FALSE(frame->isVisible()) << "the Quit command asked the core to quit, and idle closed the window";
  int saves = 0, cancellation = 0;
  // The request must be used up by the idle pass that acted on it. If it stayed pending, a later
  // idle pass would try to quit again.
  EXPECT_FALSE(Porvane_IsQuitRequested(&saves, &cancellation)) << "nothing is left pending";
  app.ExitInstance();
}

TEST_F(MainFrameTest, ACorruptOrEmptyDefaultToolboxEndsTheProgram) {
  // Each source gets a death test of its own. The statement runs in a child process, so neither
  // the hook set there nor the exit reaches this process, and the message is matched against the
  // child's error output.
  for (MemRef (*source)() : {CorruptToolbox, ToolboxWithoutTools}) {
    EXPECT_EXIT(
        {
          CMainFrame::Debug_SetDefaultToolboxSource(source);
          CFGXApp app;
          app.InitInstance(Args());
        },
        ::testing::ExitedWithCode(1), "MainFrm: Toolbox corrupt or empty on this platform.");
  }
}

TEST_F(MainFrameTest, SomebodySwitchingTheToolsIsFatalAtDestruction) {
  EXPECT_EXIT(
      {
        CFGXApp app;
        app.InitInstance(Args());
        MemRef previous = kNullMemRef;
        Toolbox_InstallToolbox(Toolbox_GetDefaultToolbox(), &previous, 0);
        app.ExitInstance();
      },
      ::testing::ExitedWithCode(1), "MainFrm: somebody switched the tools!");
}

// These tests need no application or frame, because MainFrm_AddHelpMenuItems works on whatever
// menu bar it is handed.
class HelpItemsTest : public CoreTest {
 protected:
  // Item texts (a separator as "-") and their ids, in menu order.
  static std::vector<std::pair<QString, int>> Items(QMenu* help) {
    std::vector<std::pair<QString, int>> out;
    // An action without data converts to 0, so separators and the menu's own items show up with id
    // 0.
    for (QAction* action : help->actions())
      out.emplace_back(action->isSeparator() ? QStringLiteral("-") : action->text(), action->data().toInt());
    return out;
  }
};

TEST_F(HelpItemsTest, TheTableGivesItemsBeforeTheMenusOwnAndASeparatorTakesNoCommandId) {
  // Texts sit at the even indexes of table 22, and the id is 45056 plus half the index. A leading
  // digit gives the indent and is dropped, so "1&Indented" gets five spaces. The separator at
  // index 4 uses up 45058 without carrying it, which leaves 45059 for "Plain" at index 6. The
  // empty text at index 8 ends the list.
  SubstituteStringEntries table(22);
  table.Set(0, "0&Welcome");
  table.Set(2, "1&Indented");
  table.Set(4, "-");
  table.Set(6, "Plain");
  table.Set(8, "");
  QMenuBar bar;
  QMenu* help = bar.addMenu(QStringLiteral("&Help"));
  help->addAction(QStringLiteral("&About Drafton..."));
  bar.addMenu(QStringLiteral("&Other"))->addAction(QStringLiteral("x"));
  MainFrm_AddHelpMenuItems(&bar);
  const std::vector<std::pair<QString, int>> expected = {{QStringLiteral("&Welcome"), 45056},
                                                         {QStringLiteral("     &Indented"), 45057},
                                                         {QStringLiteral("-"), 0},
                                                         {QStringLiteral("Plain"), 45059},
                                                         {QStringLiteral("&About Drafton..."), 0}};
  EXPECT_EQ(Items(help), expected);
}

TEST_F(HelpItemsTest, TheBuiltInTableGivesNineItemsAndABarWithoutAHelpMenuIsLeftAlone) {
  QMenuBar bar;
  QMenu* help = bar.addMenu(QStringLiteral("&Help"));
  MainFrm_AddHelpMenuItems(&bar);
  const std::vector<std::pair<QString, int>> items = Items(help);
  // The count includes the separator at position 3. Since it uses up a number as well, the last
  // item has 45056 + 8 = 45064.
  ASSERT_EQ(items.size(), 9u);
  EXPECT_EQ(items[0], std::make_pair(QStringLiteral("&Welcome Videos"), 45056));
  EXPECT_EQ(items[3].first, QStringLiteral("-"));
  EXPECT_EQ(items[8], std::make_pair(QStringLiteral("&Report a &Bug"), 45064));

  QMenuBar other;
  QMenu* file = other.addMenu(QStringLiteral("&File"));
  MainFrm_AddHelpMenuItems(&other);
  EXPECT_TRUE(file->actions().isEmpty());
  // A null bar must simply be accepted; returning from the call is the whole check.
  MainFrm_AddHelpMenuItems(nullptr);
}

// The calls depend on each other, because a slow tick leaves a mark for the next one. 20 ms leaves
// none; 25 ms still runs but marks the next; that one returns false and uses up the mark, so the
// fourth runs again. Changing their order changes the expected answers.
TEST(AnimationTimerTest, ATickThatRunsLongerThanTwentyMillisecondsSkipsTheNext) {
  FakeClock clock;
  // Stamps the message in the past instead of waiting, so under the fake clock the tick appears to
  // have taken exactly ms milliseconds.
  const auto tickTaking = [&clock](int ms) {
    OS_Tick stamp = 0;
    OS_Ticks_Now(&stamp);
    OS_Ticks_AddMilliseconds(&stamp, -ms);  // the message was stamped that long ago
    return AnimationTimerProc(stamp);
  };
  EXPECT_TRUE(tickTaking(20)) << "exactly 20 ms is not too long";
  EXPECT_TRUE(tickTaking(25));
  EXPECT_FALSE(tickTaking(0)) << "the tick after a 25 ms one does nothing";
  EXPECT_TRUE(tickTaking(0));
}

TEST_F(MainFrameTest, MaximisingChangesTheApplicationSettingOnlyWithADocumentWindow) {
  CFGXApp app;
  ASSERT_TRUE(app.InitInstance(Args()));
  CMainFrame* frame = app.MainFrame();
  app.m_bMaximizeApplication = 0;
  // Start-up opens a document window of its own, so the windows are destroyed first to reach the
  // state without any. The list is a copy, which allows windows to go while it is walked.
  for (QMdiSubWindow* window : frame->MdiArea()->subWindowList()) {
    if (auto* child = qobject_cast<CChildFrame*>(window)) child->DestroyFrame();
  }
  // Deferred deletions wait for an event loop that is not running here, so they are delivered
  // explicitly before the next line looks for an active window.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(frame->MdiArea()->activeSubWindow(), nullptr);
  frame->showMaximized();
  QCoreApplication::processEvents();
  EXPECT_EQ(app.m_bMaximizeApplication, 0) << "no document window: the setting stays";
  // Restores the frame so that the next showMaximized is a real change of state and is reported as
  // one.
  frame->showNormal();

  app.OnFileNew();
  ASSERT_NE(frame->MdiArea()->activeSubWindow(), nullptr);
  frame->showMaximized();
  QCoreApplication::processEvents();
  EXPECT_EQ(app.m_bMaximizeApplication, 1);
  frame->showNormal();
  QCoreApplication::processEvents();
  EXPECT_EQ(app.m_bMaximizeApplication, 0);
  app.ExitInstance();
}

TEST_F(MainFrameTest, AClipboardChangeReachesThePasteCommands) {
  CFGXApp app;
  ASSERT_TRUE(app.InitInstance(Args()));
  // The clipboard takes ownership of the data in setMimeData, so it is allocated on the heap and
  // not deleted here.
  auto* data = new QMimeData;
  data->setData(QStringLiteral("application/x-fgx500-script"), QByteArray(12, '\0'));
  QGuiApplication::clipboard()->setMimeData(data);
  // Gives the change notice a chance to arrive before the availability is read. The same holds
  // after the clear below.
  QCoreApplication::processEvents();
  EXPECT_EQ(Clipboard_GetAvailability().script, 1);
  QGuiApplication::clipboard()->clear();
  QCoreApplication::processEvents();
  EXPECT_EQ(Clipboard_GetAvailability().script, 0);
  app.ExitInstance();
}

TEST_F(MainFrameTest, DeactivationEndsAMouseActionInProgress) {
  CFGXApp app;
  ASSERT_TRUE(app.InitInstance(Args()));
  CFGXAppDoc* document = CFGXAppDoc::GetFrontDocument();
  ASSERT_NE(document, nullptr);
  CFGXView* view = document->GetCurrentView();
  ASSERT_NE(view, nullptr);
  app.MainFrame()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(app.MainFrame()));
  // Both flags are reset so that the press below counts as an ordinary one, whatever the
  // activation has left in them.
  document->m_bClickActivatedView = 0;
  document->m_bActivatedWithButtonDown = 0;
  QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
  QTest::mouseMove(view->viewport(), QPoint(90, 80));
  int down = 0;
  {
    // The mouse action is read with the view's sketch made active, and the earlier sketch is put
    // back before the frame is told anything. Without this check the later 0 would prove nothing,
    // since no drag might have begun.
    Sketch* previous = nullptr;
    Sketch_activate(gFrontmostSketch, &previous);
    ASSERT_NE(SketchGetMouseAction(&down, false), 0) << "a marquee is being dragged";
    Sketch_activate(previous, nullptr);
  }
  // Called directly, so the test does not depend on the desktop really switching to another
  // application.
  app.MainFrame()->OnActivateApp(false);
  Sketch* previous = nullptr;
  Sketch_activate(gFrontmostSketch, &previous);
  EXPECT_EQ(SketchGetMouseAction(&down, false), 0);
  Sketch_activate(previous, nullptr);
  // The press is still held as far as the test events go, so it is released to leave no button
  // down for later tests.
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(90, 80));
  app.ExitInstance();
}

int32_t gOpened = 0;
// Replaces the real loader: it ignores the stream, counts the call and builds a book with one
// page, so that the open succeeds whatever the file contains.
int32_t CountingLoader(StreamID, Book** book, int32_t*, void* document, MemRef*, int32_t) {
  ++gOpened;
  Book_New(book, document);
  Sketch* page = nullptr;
  Book_NewComponent(*book, &page, kBookComponent_Page, document, 0);
  return 0;
}

TEST_F(MainFrameTest, OnlyDroppedDocumentFilesAreTakenAndOpenedInListOrder) {
  const QString folder = QString::fromUtf8(Test_PrivateFolder()) + "/drops.fgx";
  QDir().mkpath(folder);
  // Creates a real file and returns its local URL. The four bytes written are no valid document,
  // which does not matter with CountingLoader installed.
  const auto file = [&folder](const char* name) {
    const QString path = folder + QLatin1Char('/') + QLatin1String(name);
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write("book");
    return QUrl::fromLocalFile(path);
  };
  CFGXApp app;
  ASSERT_TRUE(app.InitInstance(Args()));
  CMainFrame* frame = app.MainFrame();
  EXPECT_TRUE(frame->acceptDrops());
  // Installed after InitInstance, so that start-up runs with the normal loader and the counter
  // covers the drops alone.
  Win_SetBookLoader(CountingLoader);
  gOpened = 0;

  QMimeData textOnly;
  textOnly.setUrls({file("b.txt"), file("c.TXT")});
  EXPECT_FALSE(frame->DropIsAcceptable(&textOnly)) << "the folder's name does not count";
  QMimeData remote;
  // The extension would fit, but the URL is not a local file, and that is enough to refuse it.
  remote.setUrls({QUrl(QStringLiteral("https://example.org/a.fgx"))});
  EXPECT_FALSE(frame->DropIsAcceptable(&remote));
  QMimeData none;
  EXPECT_FALSE(frame->DropIsAcceptable(&none));
  EXPECT_FALSE(frame->DropFiles(&none));

  const int32_t before = app.OpenDocumentCount();
  // One fitting file makes the whole drop acceptable, and the others are passed over: a.fg4 and
  // d.FGX open, b.txt does not, so the count is 2. The upper-case extension shows that case is
  // ignored.
  QMimeData mixed;
  mixed.setUrls({file("a.fg4"), file("b.txt"), file("d.FGX")});
  EXPECT_TRUE(frame->DropIsAcceptable(&mixed));
  EXPECT_TRUE(frame->DropFiles(&mixed));
  EXPECT_EQ(gOpened, 2);
  ASSERT_EQ(app.OpenDocumentCount(), before + 2);
  // New documents are added at the end, so the old count is the index of the first one opened and
  // the next index is the second. This is what proves the list order.
  EXPECT_TRUE(static_cast<CFGXAppDoc*>(app.OpenDocumentAt(before))->GetPathName().endsWith(QStringLiteral("a.fg4")));
  EXPECT_TRUE(static_cast<CFGXAppDoc*>(app.OpenDocumentAt(before + 1))->GetPathName().endsWith(QStringLiteral("d.FGX")));

  frame->setEnabled(false);
  EXPECT_FALSE(frame->DropIsAcceptable(&mixed)) << "not while a modal window disables the frame";
  frame->setEnabled(true);
  app.ExitInstance();
}

TEST_F(MainFrameTest, MenuItemsHaveTheirStatusPrompts) {
  CFGXApp app;
  ASSERT_TRUE(app.InitInstance(Args()));
  CMainFrame* frame = app.MainFrame();
  ASSERT_TRUE(UIC_PreallocNewAvailableCommands(1));
  uint8_t item[kUICMenuItemDataSize] = {};
  // The slot is chosen by the call, so the menu id has to be formed as 0x9000 + slot. Its prompt
  // is found through the command 102 stored there.
  const uint16_t slot = UIC_AddAvailableCommand(item, 102);
  struct Case {
    int32_t id;
    const char* prompt;
  };
  // The cases cover an installed slot, ids that share one prompt over a range (3201 and 3456),
  // single ids beside a range (3000 and 3002 against 3150), and ids that must give an empty text
  // instead of a neighbour's prompt.
  const Case cases[] = {
      {0x9000 + slot, "Close this document"},
      {3201, "Apply this custom transformation to the selected objects"},
      {3456, "Apply this custom transformation to the selected objects"},
      {3000, "Create a new custom tool from the selected objects"},
      {3002, "Show the currently-chosen tool as a script"},
      {3150, "Choose this tool to use in the sketch"},
      {45060, ""},
      {0x9000 + 4000, ""},  // no such slot
      {100, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(frame->GetMessageString(c.id).toStdString(), c.prompt) << c.id;
  UIC_RemoveAvailableCommand(slot);
  app.ExitInstance();
}

TEST_F(MainFrameTest, TheSymbolPopUpHasFourColumnsOfEightAndAnswersTheChosenCode) {
  CFGXApp app;
  ASSERT_TRUE(app.InitInstance(Args()));
  CSymbolPopup popup;
  auto* grid = static_cast<QGridLayout*>(popup.layout());
  ASSERT_EQ(grid->rowCount(), 8);
  ASSERT_EQ(grid->columnCount(), 4);
  // Turns a grid place into a symbol code by taking the first item id off the button's menuId. It
  // dereferences the grid item unchecked, so the row and column counts are asserted beforehand.
  const auto codeAt = [grid](int row, int column) {
    return grid->itemAtPosition(row, column)->widget()->property("menuId").toInt() - kSymbolItemFirstId;
  };
  // The items run down the columns, so item n is at row n % 8 and column n / 8: the ninth item (n
  // = 8) is at the top of column 1, and the last (n = 31) at row 7 of column 3.
  EXPECT_EQ(codeAt(0, 0), 258);
  EXPECT_EQ(codeAt(7, 0), 185);
  EXPECT_EQ(codeAt(0, 1), 179) << "a new column after every eighth item";
  EXPECT_EQ(codeAt(7, 3), 106);

  // Track does not return until a symbol is chosen or the pop-up is hidden, so the click must be
  // queued before the call. Item takes the symbol's code, not its position.
  QTimer::singleShot(0, &popup, [&popup] { QTest::mouseClick(popup.Item(187), Qt::LeftButton); });
  EXPECT_EQ(popup.Track(QPoint(10, 10)), 187);
  QTimer::singleShot(0, &popup, [&popup] { popup.hide(); });
  EXPECT_EQ(popup.Track(QPoint(10, 10)), -1) << "dismissed";
  app.ExitInstance();
}

TEST_F(MainFrameTest, NotationCommandsWithoutAnEditSessionWarnAndDoNothing) {
  CFGXApp app;
  ASSERT_TRUE(app.InitInstance(Args()));
  // The command still answers true because the id belongs to the frame; the missing session shows
  // in the single warning. An id that is not the frame's answers false instead.
  EXPECT_TRUE(app.MainFrame()->OnCommand(32813));
  const std::vector<RecordedAssertion> warnings = TestReports_TakeAssertions();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].message, "CMainFrame::OnMFSInsertButton called with no active edit session");
  EXPECT_FALSE(app.MainFrame()->OnCommand(12345)) << "not the frame's";
  app.ExitInstance();
}

TEST_F(MainFrameTest, TheNotationPaletteToggleShowsAndHidesItAndRemembersTheWish) {
  CFGXApp app;
  ASSERT_TRUE(app.InitInstance(Args()));
  CMainFrame* frame = app.MainFrame();
  ASSERT_FALSE(frame->NotationPalette()->isVisible());
  frame->OnCommand(kID_ToggleNotationPalette);
  EXPECT_TRUE(frame->NotationPalette()->isVisible());
  // The wish is kept apart from the visibility, so both are checked after each toggle.
  EXPECT_TRUE(frame->NotationPaletteWanted());
  EXPECT_EQ(frame->toolBarArea(frame->NotationPalette()), frame->toolBarArea(frame->FormatBar()));
  frame->OnCommand(kID_ToggleNotationPalette);
  EXPECT_FALSE(frame->NotationPalette()->isVisible());
  EXPECT_FALSE(frame->NotationPaletteWanted());
  app.ExitInstance();
}


// These are globals because RecordSpecialKey is installed as a plain function and has no object to
// write to.
std::vector<int32_t> gSpecialKeys;
int gCoreTakesKeys = 0;
// Notes the key and gives the answer chosen by the test: nonzero means the core took the key, and
// 0 lets it go on to the commands.
int RecordSpecialKey(int32_t code, int32_t) {
  gSpecialKeys.push_back(code);
  return gCoreTakesKeys;
}

// Runs the application with a front document and records two things for each key: the special keys
// offered to the core and the command ids sent by the frame. A test compares both lists to see
// which way the key went.
class KeyRoutingTest : public MainFrameTest {
 protected:
  void SetUp() override {
    MainFrameTest::SetUp();
    ASSERT_TRUE(app.InitInstance(Args()));
    CFGXAppDoc* document = CFGXAppDoc::GetFrontDocument();
    ASSERT_NE(document, nullptr);
    view = document->GetCurrentView();
    ASSERT_NE(view, nullptr);
    CMainFrame::Debug_SetCommandObserver([this](uint32_t id) { sent.push_back(id); });
    Win_SetSpecialKeyHandler(RecordSpecialKey);
    gSpecialKeys.clear();
    gCoreTakesKeys = 0;
    // Calculate (Alt+=) runs for real: its calculator is cancelled at once.
    Port_SetCalculatorHandler([](int32_t, int32_t) { return 0; });
  }
  // The order matters. The observer refers to this object and goes first; the queued commands then
  // run while the calculator handler is still there to cancel Calculate; only after that are the
  // handler and the application taken down.
  void TearDown() override {
    CMainFrame::Debug_SetCommandObserver(nullptr);
    Win_SetSpecialKeyHandler(nullptr);
    QCoreApplication::processEvents();  // the commands sent run now
    Port_SetCalculatorHandler(nullptr);
    app.ExitInstance();
    MainFrameTest::TearDown();
  }
  // The command of an installed item's id, else the id itself.
  static int32_t CommandOf(uint32_t id) {
    // Ids from 0x9000 to 0xAFFF name a slot, whose number can differ between runs, so they are
    // turned into the command in the slot: 0x9003 asks for slot 3. Other ids, such as 3203, pass
    // unchanged.
    return id >= 0x9000 && id <= 0xAFFF ? UIC_GetAvailableCommandID(static_cast<uint16_t>(id - 0x9000)) : static_cast<int32_t>(id);
  }

  CFGXApp app;
  CFGXView* view = nullptr;
  std::vector<uint32_t> sent;
};

TEST_F(KeyRoutingTest, KeysReachTheMenuSetTheCoreAndTheFramesTableInOrder) {
  struct Case {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int coreTakes;
    std::vector<int32_t> specialKeys;
    std::vector<int32_t> commands;
  };
  const Case cases[] = {
      {"Ctrl+Shift+I is the set's small i", Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier, 0, {}, {2}},
      {"Ctrl+I is only in the frame's table", Qt::Key_I, Qt::ControlModifier, 0, {}, {kID_Italic}},
      {"Alt+= is the set's Alt character", Qt::Key_Equal, Qt::AltModifier, 0, {}, {46}},
      {"Alt+Up goes to the core first", Qt::Key_Up, Qt::AltModifier, 0, {15}, {50}},
      {"Alt+Up the core takes runs nothing", Qt::Key_Up, Qt::AltModifier, 1, {15}, {}},
      {"Down alone is the core's", Qt::Key_Down, Qt::NoModifier, 1, {5}, {}},
      {"a key the core declines is offered once", Qt::Key_Down, Qt::NoModifier, 0, {5}, {}},
      {"Ctrl+3 is a custom transformation", Qt::Key_3, Qt::ControlModifier, 0, {}, {3203}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both records are emptied for each case, since the lists are compared whole and leftovers
    // would fail the next case.
    sent.clear();
    gSpecialKeys.clear();
    gCoreTakesKeys = c.coreTakes;
    QTest::keyClick(view, c.key, c.modifiers);
    std::vector<int32_t> commands;
    for (const uint32_t id : sent) commands.push_back(CommandOf(id));
    EXPECT_EQ(commands, c.commands);
    EXPECT_EQ(gSpecialKeys, c.specialKeys);
  }
}

TEST_F(KeyRoutingTest, BackspaceAndDeleteInATextFieldEditItAndNotTheSketch) {
  QDialog dialog(app.MainFrame());
  auto* edit = new QLineEdit(QStringLiteral("abcd"), &dialog);
  dialog.show();
  edit->setFocus();
  // With the cursor between b and c, Backspace removes b and Delete removes c, which leaves "ad".
  // Each key therefore has an effect of its own to check.
  edit->setCursorPosition(2);
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_Delete);
  EXPECT_EQ(edit->text(), QStringLiteral("ad"));
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(gSpecialKeys.empty());

  dialog.hide();
  app.MainFrame()->activateWindow();
  // The focus goes back to the view before the same key is tried there, so that the two results
  // differ only by where the key was typed.
  view->setFocus();
  QCoreApplication::processEvents();
  QTest::keyClick(view, Qt::Key_Backspace);
  EXPECT_EQ(gSpecialKeys, (std::vector<int32_t>{6})) << "in the view the core is asked first";
  EXPECT_EQ(sent, (std::vector<uint32_t>{kID_ViewBackspace})) << "and then the view's Backspace command";
}

TEST_F(KeyRoutingTest, TheHelpKeyOpensTheHelpsFrontPageAndOtherKeysPass) {
  const std::string help = std::string(Test_PrivateFolder()) + "/help";
  QDir().mkpath(QString::fromStdString(help + "/Reference Center"));
  // An empty page is enough, because the link handler records the address and nothing is
  // displayed.
  QFile page(QString::fromStdString(help + "/Reference Center/index.html"));
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.close();
  Port_SetHelpFolder(help);
  std::vector<std::u16string> opened;
  const Port_LinkHandler previousLink = Port_SetLinkHandler([&opened](const std::u16string& url) {
    opened.push_back(url);
    return 0;
  });
  int beeps = 0;
  const Port_BeepHandler previousBeep = Port_SetBeepHandler([&beeps] { ++beeps; });
  EXPECT_FALSE(app.MainFrame()->OnAppCommand(Qt::Key_A)) << "not an application key";
  QTest::keyClick(view, Qt::Key_Help);
  // The handlers are put back before the checks: they refer to locals of this test, and a failed
  // ASSERT would otherwise leave them installed.
  Port_SetBeepHandler(previousBeep);
  Port_SetLinkHandler(previousLink);
  Port_SetHelpFolder({});
  EXPECT_EQ(beeps, 0);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(QString::fromStdU16String(opened[0]).indexOf(QStringLiteral("Reference Center/index.html")), -1);
}

TEST_F(KeyRoutingTest, F1InAnOpenMenuOpensTheMenusHelpPage) {
  const std::string help = std::string(Test_PrivateFolder()) + "/help";
  QDir().mkpath(QString::fromStdString(help + "/Reference Center"));
  QFile page(QString::fromStdString(help + "/Reference Center/menus.htm"));
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.close();
  Port_SetHelpFolder(help);
  std::vector<std::u16string> opened;
  const Port_LinkHandler previous = Port_SetLinkHandler([&opened](const std::u16string& url) {
    opened.push_back(url);
    return 0;
  });
  auto* bar = qobject_cast<QMenuBar*>(app.MainFrame()->menuWidget());
  ASSERT_NE(bar, nullptr);
  QMenu* edit = bar->actions().value(1)->menu();
  ASSERT_NE(edit, nullptr);
  // popup returns at once, unlike exec, so the test can wait until the menu is on the screen and
  // then send it the key.
  edit->popup(QPoint(20, 20));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(edit));
  QTest::keyClick(edit, Qt::Key_F1);
  Port_SetLinkHandler(previous);
  Port_SetHelpFolder({});
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(QString::fromStdU16String(opened[0]).indexOf(QStringLiteral("menus.htm")), -1);
  // The help key must also close the menu, not just open the page.
  EXPECT_FALSE(edit->isVisible());
}

}  // namespace
