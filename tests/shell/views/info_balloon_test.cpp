// Information balloons in the program's window: a balloon keeps out of the place that a
// floating window of the program covers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "porvane/geometry/int_rect.h"
#include "scripts/tools.h"
#include "shell/app/fgx_app.h"
#include "shell/documents/fgx_doc.h"
#include "shell/views/fgx_view.h"
#include "shell/bars/fgx_toolbar.h"
#include "shell/views/main_frame.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mouse.h"
#include "support/core_fixture.h"
#include "support/main_window_driver.h"
#include "ui/object_info.h"

namespace {

// Runs the whole program anew for each test. The four pointers are borrowed from the running
// program, so they hold only between SetUp and TearDown.
class InfoBalloonTest : public ::testing::Test {
 protected:
  // Each ASSERT ends SetUp at the first failure, and the test body is then skipped, so the tests
  // can use the pointers without checking them again.
  void SetUp() override {
    CFGXApp::SetInstanceName(QString::fromUtf8(Test_PrivateFolder()) + "/instance-balloons");
    ASSERT_TRUE(app.InitInstance({QStringLiteral("drafton")}));
    frame = app.MainFrame();
    ASSERT_NE(frame, nullptr);
    frame->setGeometry(40, 30, 900, 700);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    bar = qobject_cast<FGXToolBar*>(frame->Bar(Win_Bar::Toolbox));
    ASSERT_NE(bar, nullptr);
    document = CFGXAppDoc::GetFrontDocument();
    ASSERT_NE(document, nullptr);
    view = document->GetCurrentView();
    ASSERT_NE(view, nullptr);
    RunFor(50);
  }
  void TearDown() override {
    app.ExitInstance();
    CFGXApp::SetInstanceName({});
  }
  void ClickTool(uint32_t id) { ::ClickTool(bar, id, 30); }
  // The place is in viewport pixels. The run of the event loop afterwards lets the program act on
  // the click before the test looks at the result.
  void Click(QPoint at) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    RunFor(40);
  }
  // The rectangle of the sketch on the screen.
  QRect OnScreen(const INT_Rect& r) const {
    const Win_Point a = view->SketchToDevicePoint(MousePoint_Make(r.left, r.top));
    const Win_Point b = view->SketchToDevicePoint(MousePoint_Make(r.right, r.bottom));
    // QRect counts its second corner as inside, so sides mapped to x 10 and 30 give a width of 21,
    // not 20.
    return QRect(view->viewport()->mapToGlobal(QPoint(a.x, a.y)), view->viewport()->mapToGlobal(QPoint(b.x, b.y)));
  }
  // The only balloon of the front sketch.
  const Balloon* TheBalloon() const {
    Sketch* sketch = document->GetFrontSketch();
    // Looks at the first slot alone; an empty one gives null.
    return sketch->balloons[0] ? Balloon_Deref(sketch->balloons[0]) : nullptr;
  }

  CFGXApp app;
  CMainFrame* frame = nullptr;
  FGXToolBar* bar = nullptr;
  CFGXAppDoc* document = nullptr;
  CFGXView* view = nullptr;
};

TEST_F(InfoBalloonTest, ABalloonAvoidsTheFloatingWindowOverItsBestPlace) {
  const QPoint point(view->viewport()->width() / 2, view->viewport()->height() / 2);
  ClickTool(34011);  // the point tool
  Click(point);
  ClickTool(34019);  // the information tool
  ASSERT_EQ(gCurrentToolKind, kTool_Information);
  Click(point);
  const Balloon* first = TheBalloon();
  ASSERT_NE(first, nullptr);
  // A copy, because the balloon is removed below and its rectangle is needed to the end of the
  // test.
  const INT_Rect best = first->rect;
  Sketch* previous = nullptr;
  // The removal works on whichever sketch is active, so the front one is made active for it and
  // the previous one is put back afterwards.
  Sketch_activate(document->GetFrontSketch(), &previous);
  ObjectInfo_RemoveAllVisibleBalloonsFromActiveSketch(1);
  Sketch_activate(previous, nullptr);

  // A floating window of the program over the whole of that place.
  QWidget floating(frame, Qt::Tool);
  // A Qt::Tool widget is a window of its own even with a parent, so its geometry is in screen
  // coordinates, as OnScreen gives them. Four pixels more on each side leave no edge of the best
  // place uncovered.
  floating.setGeometry(OnScreen(best).adjusted(-4, -4, 4, 4));
  floating.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&floating));
  // The information tool is still current, so this asks about the same point again.
  Click(point);
  const Balloon* second = TheBalloon();
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(OnScreen(second->rect).intersects(floating.frameGeometry()))
      << "first at " << best.left << "," << best.top << ", again at " << second->rect.left << ","
      << second->rect.top;

  // A hidden floating window covers nothing.
  floating.hide();
  Sketch_activate(document->GetFrontSketch(), &previous);
  ObjectInfo_RemoveAllVisibleBalloonsFromActiveSketch(1);
  Sketch_activate(previous, nullptr);
  Click(point);
  ASSERT_NE(TheBalloon(), nullptr);
  // With the point and the tool unchanged, a return to the first corner shows that the visible
  // window alone had moved the balloon.
  EXPECT_EQ(TheBalloon()->rect.left, best.left);
  EXPECT_EQ(TheBalloon()->rect.top, best.top);
}

}  // namespace
