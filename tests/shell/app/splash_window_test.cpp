// The splash and about window: its picture with the text composited through a fading mask,
// its dismissal by any key or press, and the start-up hot spot that opens the Learning
// Center.
#include "shell/app/splash_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/splash_text.h"
#include "port/system/port_seams.h"
#include "porvane/jobs.h"
#include "support/core_fixture.h"

namespace {

// The application's first look at every event, as its message pre-translation gives it.
class PreTranslate : public QObject {
 public:
  PreTranslate() { qApp->installEventFilter(this); }
  ~PreTranslate() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override { return OS_Splash_PreTranslateMessage(watched, event); }
};

// Counts the keys that reach it.
class Frame : public QWidget {
 public:
  int keys = 0;

 protected:
  void keyPressEvent(QKeyEvent*) override { ++keys; }
};

class SplashTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    frame.resize(300, 200);
    frame.show();
  }
  void TearDown() override {
    if (CSplashWnd* splash = CSplashWnd::Current()) splash->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    OS_Splash_TakeHotSpotClick();
    CoreTest::TearDown();
  }
  static void Gone() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  Frame frame;
  PreTranslate filter;
};

TEST_F(SplashTest, RowsFadeToNothingAtTheEdgesAndPeakAt183) {
  const int n = 170;
  EXPECT_EQ(Splash_RowAlpha(0, n), 0);
  EXPECT_EQ(Splash_RowAlpha(n - 1, n), 0);
  EXPECT_EQ(Splash_RowAlpha(10, n), 127 * 72 / 100);
  EXPECT_EQ(Splash_RowAlpha(n / 2, n), 183);
  // Black paper shows the row alpha itself; white paper nothing; outside the rectangle nothing.
  QImage paper(40, n + 20, QImage::Format_RGB32);
  paper.fill(Qt::black);
  const QRect area(5, 10, 30, n);
  const QImage mask = Splash_MakeTextMask(paper, area);
  int peak = 0;
  for (int y = 0; y < mask.height(); ++y) peak = std::max(peak, qAlpha(mask.pixel(20, y)));
  EXPECT_EQ(peak, 183);
  EXPECT_EQ(qAlpha(mask.pixel(20, 10)), 0);
  EXPECT_EQ(qAlpha(mask.pixel(20, 10 + n - 1)), 0);
  EXPECT_EQ(qAlpha(mask.pixel(2, 90)), 0);
  EXPECT_EQ(qAlpha(mask.pixel(20, 5)), 0);
  paper.fill(Qt::white);
  EXPECT_EQ(qAlpha(Splash_MakeTextMask(paper, area).pixel(20, 90)), 0);
}

TEST_F(SplashTest, TheStartUpSplashShowsItsPictureWithDarkTextAndNoSecondOne) {
  OS_Splash_Show(&frame, kSplashMode_StartUp);
  CSplashWnd* splash = CSplashWnd::Current();
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(splash->isVisible());
  EXPECT_EQ(splash->size(), QSize(600, 360));
  EXPECT_TRUE(Splash_IsShowing());
  const QImage& composed = splash->Composed();
  // The corners are transparent, and some text is dark inside the text area only.
  EXPECT_EQ(qAlpha(composed.pixel(0, 0)), 0);
  // The window's shape leaves the clear corners out, so that they stay clear where nothing
  // composites them.
  const QRegion shape = splash->mask();
  EXPECT_FALSE(shape.contains(QPoint(0, 0)));
  EXPECT_FALSE(shape.contains(QPoint(599, 359)));
  EXPECT_TRUE(shape.contains(QPoint(300, 180)));
  EXPECT_TRUE(shape.contains(QPoint(0, 180))) << "the edges between the corners stay";
  const QImage picture = QImage(QStringLiteral(":/splash/splash_303.png")).convertToFormat(QImage::Format_ARGB32);
  const QImage premultiplied = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  int darkened = 0;
  for (int y = 140; y < 310; ++y)
    for (int x = 30; x < 265; ++x)
      if (qGray(composed.pixel(x, y)) + 40 < qGray(picture.pixel(x, y))) ++darkened;
  EXPECT_GT(darkened, 50);
  for (int y = 0; y < 140; y += 3)
    for (int x = 300; x < 600; x += 3) ASSERT_EQ(composed.pixel(x, y), premultiplied.pixel(x, y)) << x << "," << y;
  // The about box does not open over it.
  OS_Splash_Show(&frame, kSplashMode_About);
  EXPECT_EQ(CSplashWnd::Current(), splash);
  EXPECT_EQ(splash->Mode(), kSplashMode_StartUp);
  // Disabled, none shows.
  splash->Close();
  Gone();
  OS_Splash_Enable(false);
  OS_Splash_Show(&frame, kSplashMode_About);
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  OS_Splash_Enable(true);
}

TEST_F(SplashTest, AKeyClosesTheSplashAndStillReachesTheFrame) {
  OS_Splash_Show(&frame, kSplashMode_About);
  ASSERT_NE(CSplashWnd::Current(), nullptr);
  QTest::keyClick(&frame, Qt::Key_A);
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  EXPECT_FALSE(Splash_IsShowing());
  EXPECT_EQ(frame.keys, 1);
  Gone();
}

TEST_F(SplashTest, AClickOnTheSplashIsSwallowedAndOnlyTheHotSpotOpensTheLearningCenter) {
  const std::string help = std::string(Test_PrivateFolder()) + "/help";
  std::filesystem::create_directories(help + "/Learning Center");
  std::ofstream(help + "/Learning Center/index2.html") << "<html></html>";
  Port_SetHelpFolder(help);
  std::vector<std::u16string> opened;
  Port_SetLinkHandler([&opened](const std::u16string& url) {
    opened.push_back(url);
    return 0;
  });
  struct Case {
    QPoint at;
    bool opens;
  };
  for (const Case& c : {Case{{100, 100}, false}, Case{{29, 320}, false}, Case{{30, 316}, true}, Case{{208, 338}, true},
                        Case{{209, 338}, false}}) {
    SCOPED_TRACE(c.at.x());
    OS_Splash_Show(&frame, kSplashMode_StartUp);
    CSplashWnd* splash = CSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(c.at), splash->mapToGlobal(QPointF(c.at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(OS_Splash_PreTranslateMessage(splash, &press)) << "a press on the splash is eaten";
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    Gone();
    opened.clear();
    EXPECT_EQ(OS_Splash_OpenHotSpotLink(), c.opens);
    EXPECT_FALSE(OS_Splash_OpenHotSpotLink()) << "once";
    ASSERT_EQ(opened.size(), c.opens ? 1u : 0u);
    if (c.opens) {
      EXPECT_NE(opened[0].find(u"/Learning Center/index2.html"), std::u16string::npos);
    }
  }
  // The about box has no hot spot.
  OS_Splash_Show(&frame, kSplashMode_About);
  ASSERT_NE(CSplashWnd::Current(), nullptr);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(40, 320), QPointF(40, 320), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  OS_Splash_PreTranslateMessage(CSplashWnd::Current(), &press);
  Gone();
  EXPECT_FALSE(OS_Splash_OpenHotSpotLink());
  Port_SetLinkHandler(nullptr);
  Port_SetHelpFolder("");
}

TEST_F(SplashTest, TheAboutBoxStartsScrollingWhenItsTimerEnds) {
  OS_Splash_Show(&frame, kSplashMode_About);
  CSplashWnd* splash = CSplashWnd::Current();
  ASSERT_NE(splash, nullptr);
  EXPECT_FALSE(splash->IsScrolling());
  const QImage before = splash->Composed();
  // Its timer ends now rather than after 6 seconds.
  QTimer* timer = splash->findChild<QTimer*>();
  ASSERT_NE(timer, nullptr);
  timer->start(0);
  QTest::qWait(20);
  EXPECT_TRUE(splash->IsScrolling());
  EXPECT_FALSE(timer->isActive());
  // The scroller moves the text: the picture changes.
  Job_ProcessTick();
  EXPECT_NE(splash->Composed(), before);
  EXPECT_EQ(CSplashWnd::Current(), splash) << "the about box stays until dismissed";
}

}  // namespace
