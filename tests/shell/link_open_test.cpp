// The program opening what a link names: a document fetched from a server opens in a window
// of its own under the link's name and without a file, and the About command shows the
// about box.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <string>

#include "books/book.h"
#include "books/book_file.h"
#include "port/port_seams.h"
#include "porvane/os/os_links.h"
#include "porvane/stream.h"
#include "porvane/os/os_commands.h"
#include "shell/cfgx_app.h"
#include "shell/cfgx_doc.h"
#include "shell/child_frame.h"
#include "shell/main_frame.h"
#include "shell/splash_window.h"
#include "support/core_fixture.h"
#include "support/loopback_http.h"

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

}  // namespace
