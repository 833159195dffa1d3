// Lengths measured one after another from the Measure menu in the running program, with the
// earlier ones dragged away, hidden, deleted, undone and redone in between: each new length
// lands where placement finds room from the page's objects alone, as if nothing had been
// kept from the placements before it.
#include <gtest/gtest.h>

#include <QTest>

#include "gobjdefs/gobj.h"
#include "gobjdefs/kind_table.h"
#include "select/selection.h"
#include "shell/app/fgx_app.h"
#include "shell/bars/fgx_toolbar.h"
#include "shell/documents/fgx_doc.h"
#include "shell/views/main_frame.h"
#include "sketch/drawing_layers.h"
#include "sketch/sketch.h"
#include "support/main_window_driver.h"
#include "support/test_reports.h"

namespace {

class MeasurePlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartMainWindow(app, "instance-measure-placement", frame, MainWindowWait::Exposed));
    tools = qobject_cast<FGXToolBar*>(frame->Bar(Win_Bar::Toolbox));
    ASSERT_NE(tools, nullptr);
    RunFor(100);
  }
  void TearDown() override {
    app.ExitInstance();
    CFGXApp::SetInstanceName({});
  }

  static Sketch* Front() { return CFGXAppDoc::GetFrontDocument() ? CFGXAppDoc::GetFrontDocument()->GetFrontSketch() : nullptr; }
  static QWidget* Client() { return FrontClient(); }
  void ClickTool(uint32_t id) { ::ClickTool(tools, id, 50); }
  static void Click(QPoint at) {
    QTest::mouseMove(Client(), at);
    QTest::mouseClick(Client(), Qt::LeftButton, Qt::NoModifier, at);
    RunFor(60);
  }
  static QPoint Centre(GObj g) {
    const INT_Rect& b = GObj_Deref(g)->bounds;
    return QPoint((b.left + b.right) / 2, (b.top + b.bottom) / 2);
  }
  static QPoint TopLeft(GObj g) { return QPoint(GObj_Deref(g)->bounds.left, GObj_Deref(g)->bounds.top); }

  // Selects the segment alone, measures its length from the menu and checks that the new
  // length lies where a placement from the page's objects alone puts it.
  GObj MeasureSegment(const char* when) {
    ClickTool(34008);
    Click(QPoint(700, 520));
    Click(segmentMiddle);
    INT_Point expected{0, 0};
    {
      const ActiveSketch active(Front());
      DEBUG_GetFreshDefaultPosition(&expected, MeasureKind);
    }
    const GObj before = Front()->objectListTail;
    Choose(frame, QStringLiteral("Measure"), QStringLiteral("Length"), 200);
    const GObj length = Front()->objectListTail;
    EXPECT_NE(length, before) << when;
    EXPECT_EQ(GObj_Deref(length)->kind, MeasureKind) << when;
    EXPECT_EQ(TopLeft(length), QPoint(expected.x, expected.y)) << when;
    const ActiveSketch active(Front());
    EXPECT_TRUE(DEBUG_ValidatePlacementMembers()) << when;
    return length;
  }

  CFGXApp app;
  CMainFrame* frame = nullptr;
  FGXToolBar* tools = nullptr;
  QPoint segmentMiddle;
};

TEST_F(MeasurePlacementTest, EachNewLengthLandsWhereTheWholePageSaysThereIsRoom) {
  const QPoint a(160, 380), b(420, 380);
  segmentMiddle = (a + b) / 2;
  ClickTool(34011);
  Click(a);
  Click(b);
  ClickTool(34013);
  DragIn(Client(), a, b);
  const GObj first = MeasureSegment("the first");
  const GObj second = MeasureSegment("the second");
  EXPECT_EQ(TopLeft(second).x(), TopLeft(first).x()) << "below the first";
  EXPECT_GT(TopLeft(second).y(), GObj_Deref(first)->bounds.bottom);
  const GObj third = MeasureSegment("the third");

  // The first dragged to just below the third, where the next one would go.
  ClickTool(34008);
  Click(QPoint(700, 520));
  const QPoint from = Centre(first);
  const QPoint to = from + QPoint(GObj_Deref(third)->bounds.left - GObj_Deref(first)->bounds.left,
                                  GObj_Deref(third)->bounds.bottom + 4 - GObj_Deref(first)->bounds.top);
  QTest::mouseMove(Client(), from);
  DragIn(Client(), from, to);
  ASSERT_GT(GObj_Deref(first)->bounds.top, GObj_Deref(third)->bounds.bottom) << "the first was not dragged";
  const GObj fourth = MeasureSegment("after a drag");
  EXPECT_GT(GObj_Deref(fourth)->bounds.top, GObj_Deref(first)->bounds.bottom) << "below the dragged one";

  // The fourth hidden: the next one goes below the third again, then below the first, into
  // the fourth's place.
  Click(QPoint(700, 520));
  Click(Centre(fourth));
  Choose(frame, QStringLiteral("Display"), QStringLiteral("Hide"), 200);
  ASSERT_NE(GObj_Deref(fourth)->hidden, 0) << "the fourth was not hidden";
  const GObj fifth = MeasureSegment("after a hide");
  EXPECT_EQ(TopLeft(fifth), TopLeft(fourth));

  // The second deleted with the key.
  Click(QPoint(700, 520));
  Click(Centre(second));
  QTest::keyClick(Client(), Qt::Key_Delete);
  RunFor(100);
  MeasureSegment("after a delete");

  // The last undone, and undone again, then redone.
  QTest::keyClick(Client(), Qt::Key_Z, Qt::ControlModifier);
  RunFor(100);
  MeasureSegment("after an undo");
  QTest::keyClick(Client(), Qt::Key_Z, Qt::ControlModifier);
  RunFor(100);
  QTest::keyClick(Client(), Qt::Key_Z, Qt::ControlModifier);
  RunFor(100);
  QTest::keyClick(Client(), Qt::Key_Y, Qt::ControlModifier);
  RunFor(100);
  MeasureSegment("after undoing a delete and redoing it");
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
}

}  // namespace
