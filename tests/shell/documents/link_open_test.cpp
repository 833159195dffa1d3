// The program opening what a link names: a document fetched from a server opens in a window
// of its own under the link's name and without a file, and the About command shows the
// about box. Help > Report a Bug hands its mail address to the desktop's opener (a stand-in
// found first on the path) with the build added to the address's own query, and says so
// when nothing could open it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QEvent>
#include <QMdiArea>
#include <string>

#include "books/book.h"
#include "books/book_file.h"
#include "port/system/port_seams.h"
#include "porvane/os/os_links.h"
#include "porvane/stream.h"
#include "porvane/os/os_commands.h"
#include "porvane/uicommnd/available_commands.h"
#include "shell/app/fgx_app.h"
#include "shell/documents/fgx_doc.h"
#include "shell/views/child_frame.h"
#include "shell/views/main_frame.h"
#include "shell/app/splash_window.h"
#include "support/core_fixture.h"
#include "support/loopback_http.h"
#include "support/test_reports.h"

namespace {

// The bytes of a saved book of one page.
std::string BookBytes() {
  Book* book = nullptr;
  Book_New(&book, nullptr);
  Book_NewComponent(book, nullptr, kBookComponent_Page, nullptr, 0);
  StreamID out = 0;
  StreamCreateMemInternal(0, 0, 0, 1, &out);
  Book_Save(out, book, kDocFormat_Current);
  uint32_t length = 0, copied = 0;
  StreamGetLength(out, &length);
  std::string bytes(length, '\0');
  StreamCopyToBuffer(out, bytes.data(), length, &copied);
  StreamClose(out, nullptr);
  StreamDispose(out);
  Book_Dispose(book);
  return bytes;
}

class LinkOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CFGXApp::SetInstanceName(QString::fromUtf8(Test_PrivateFolder()) + "/instance-link");
    Port_SetDelayTrackingSink([](int32_t, int32_t) { return 1; });
  }
  void TearDown() override {
    Port_SetDelayTrackingSink(nullptr);
    CFGXApp::SetInstanceName({});
  }
};

TEST_F(LinkOpenTest, ADownloadedDocumentOpensUnderItsNameWithoutAFile) {
  CFGXApp app;
  ASSERT_TRUE(app.InitInstance(QStringList{QStringLiteral("drafton")}));
  // The start-up splash is up, and the about box does not open over it.
  ASSERT_NE(CSplashWnd::Current(), nullptr);
  EXPECT_EQ(CSplashWnd::Current()->Mode(), kSplashMode_StartUp);
  UIC_About_actionProc(0);
  EXPECT_EQ(CSplashWnd::Current()->Mode(), kSplashMode_StartUp);
  CSplashWnd::Current()->Close();
  LoopbackHttpServer server({{"/lessons/triangle.fgx", Loopback_Body(200, BookBytes())}});
  const std::string url = server.Url("/lessons/triangle.fgx");
  const std::u16string link(url.begin(), url.end());
  ASSERT_EQ(OS_OpenLink(link.c_str(), u"Lesson One.fgx", 0), 0);
  auto* frame = qobject_cast<CChildFrame*>(app.MainFrame()->MdiArea()->activeSubWindow());
  ASSERT_NE(frame, nullptr);
  CFGXAppDoc* document = frame->GetActiveDocument();
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->GetTitleText(), QStringLiteral("Lesson One.fgx"));
  EXPECT_TRUE(document->GetPathName().isEmpty()) << "saving asks where it goes";
  ASSERT_NE(document->GetBook(), nullptr);

  // The About command reaches the frame, which shows the about box.
  UIC_About_actionProc(0);
  ASSERT_NE(CSplashWnd::Current(), nullptr);
  EXPECT_EQ(CSplashWnd::Current()->Mode(), kSplashMode_About);
  CSplashWnd::Current()->Close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(app.ExitInstance(), 0);
}

// The menu item whose text, without its mnemonic marks, begins with the words.
QAction* MenuItem(CMainFrame* frame, const QString& text) {
  while (UIC_GetStaleFamilies()) UIC_UpdateStaleCommands();
  for (QAction* title : frame->menuBar()->actions())
    if (QMenu* menu = title->menu())
      for (QAction* item : menu->actions())
        if (item->text().remove(QLatin1Char('&')).startsWith(text)) return item;
  return nullptr;
}

// A desktop opener that writes down the address it is given and ends with the status that
// FAKE_OPENER_EXIT names (0 when unset).
class FakeOpener {
 public:
  FakeOpener() : folder_(QString::fromUtf8(Test_PrivateFolder()) + "/opener"), path_(qgetenv("PATH")) {
    QDir().mkpath(folder_);
    QFile script(folder_ + "/xdg-open");
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$FAKE_OPENER_LOG\"\nexit \"${FAKE_OPENER_EXIT:-0}\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::remove(Log());
    qputenv("FAKE_OPENER_LOG", Log().toUtf8());
    qputenv("PATH", (folder_ + ":").toUtf8() + path_);
  }
  ~FakeOpener() {
    qputenv("PATH", path_);
    qunsetenv("FAKE_OPENER_LOG");
    qunsetenv("FAKE_OPENER_EXIT");
  }
  QString Log() const { return folder_ + "/opened.txt"; }
  QStringList Opened() const {
    QFile log(Log());
    if (!log.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

 private:
  QString folder_;
  QByteArray path_;
};

TEST_F(LinkOpenTest, ReportABugMailsWithTheBuildInOneQueryAndSaysWhenNothingCanOpenIt) {
  CFGXApp app;
  ASSERT_TRUE(app.InitInstance(QStringList{QStringLiteral("drafton")}));
  CSplashWnd::Current()->Close();
  FakeOpener opener;
  QAction* report = MenuItem(app.MainFrame(), QStringLiteral("Report a Bug"));
  ASSERT_NE(report, nullptr);
  report->trigger();
  QCoreApplication::processEvents();
  const QStringList opened = opener.Opened();
  ASSERT_EQ(opened.size(), 1);
  const QString address = opened[0];
  EXPECT_TRUE(address.startsWith(QStringLiteral("mailto:support@drafton.example.org?subject=Drafton%20problem%20report&build=3062&version=")))
      << address.toStdString();
  EXPECT_EQ(address.count(QLatin1Char('?')), 1) << address.toStdString();
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());

  // No program takes mail: the opener ends with "no tool found", and the user hears of it
  // over the open document.
  ASSERT_EQ(app.OpenDocumentCount(), 1);
  qputenv("FAKE_OPENER_EXIT", "3");
  report->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(opener.Opened().size(), 2);
  const std::vector<Port_MessageBoxRequest> boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(QString::fromStdU16String(boxes[0].message), QStringLiteral("That URL cannot be opened in a browser."));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace
