// The first usable window, end to end: the program started as its main starts it, then a
// person's session with the real widgets under a real X server: the point tool chosen on the
// tool bar, two points clicked, the segment tool joining them, one point dragged with the
// arrow, the drag undone with Ctrl+Z, the book saved with File > Save As, closed with
// File > Close and opened again with File > Open: the opened book has the same objects with the
// same geometry, and its view shows the same pixels.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <string>
#include <vector>

#include "port/dialogs/dialog_template.h"
#include "port/system/port_seams.h"
#include "books/book.h"
#include "gobjdefs/gobj.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "scripts/tools.h"
#include "shell/app/fgx_app.h"
#include "shell/documents/fgx_doc.h"
#include "shell/views/fgx_view.h"
#include "shell/views/child_frame.h"
#include "shell/bars/fgx_toolbar.h"
#include "shell/views/main_frame.h"
#include "sketch/sketch.h"
#include "support/core_fixture.h"
#include "support/main_window_driver.h"
#include "support/test_reports.h"

namespace {

struct ObjectState {
  int32_t kind;
  int32_t relation;
  double x, y;  // a point's location; 0 for other kinds
  bool operator==(const ObjectState&) const = default;
};

// The objects of the sketch in list order with their geometry.
std::vector<ObjectState> Objects(Sketch* sketch) {
  std::vector<ObjectState> objects;
  Sketch* previous = nullptr;
  Sketch_activate(sketch, &previous);
  for (GObj g = sketch->objectListHead; g != 0; g = GObj_Deref(g)->nextInSketch) {
    const GObjRecord* record = GObj_Deref(g);
    ObjectState state{record->kind, record->relation, 0, 0};
    if (record->kind == PointKind) {
      state.x = Point_Data(g)->location.x;
      state.y = Point_Data(g)->location.y;
    }
    objects.push_back(state);
  }
  Sketch_activate(previous, nullptr);
  return objects;
}

class FirstWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartMainWindow(app, "instance-e2e", frame, MainWindowWait::Active));
    bar = qobject_cast<FGXToolBar*>(frame->Bar(Win_Bar::Toolbox));
    ASSERT_NE(bar, nullptr);
    RunFor(100);
  }
  void TearDown() override {
    app.ExitInstance();
    CFGXApp::SetInstanceName({});
    Test_ExpectNoLeakReport();
  }

  QWidget* Client() const { return FrontClient(); }
  void ClickTool(uint32_t id) {
    QToolButton* button = bar->GetButtonWidget(bar->CommandToIndex(id));
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->isEnabled()) << id;
    QTest::mouseClick(button, Qt::LeftButton);
    RunFor(50);
  }
  void DragIn(QWidget* client, QPoint from, QPoint to) { ::DragIn(client, from, to, {.release = 80}); }

  // Clicks the menu of the menu bar and then its item, whose text (without its mnemonic
  // mark) begins with the words; with a third text, the item opens a submenu and the item
  // of that submenu is clicked.
  void ChooseMenuItem(const QString& menuTitle, const QString& item, const QString& subItem = {}) {
    Choose(frame, menuTitle, subItem.isEmpty() ? QStringList{item} : QStringList{item, subItem}, 300);
  }

  CFGXApp app;
  CMainFrame* frame = nullptr;
  FGXToolBar* bar = nullptr;
};

TEST_F(FirstWindowTest, DrawDragUndoSaveCloseAndOpenGiveTheSameSketch) {
  QWidget* client = Client();
  ASSERT_NE(client, nullptr);
  Sketch* sketch = CFGXAppDoc::GetFrontDocument()->GetFrontSketch();
  const QPoint a(120, 150), b(320, 230);

  ClickTool(34011);  // the point tool
  EXPECT_EQ(gCurrentToolKind, kTool_Point);
  QTest::mouseClick(client, Qt::LeftButton, Qt::NoModifier, a);
  RunFor(60);
  QTest::mouseClick(client, Qt::LeftButton, Qt::NoModifier, b);
  RunFor(60);
  ASSERT_EQ(Objects(sketch).size(), 2u);

  ClickTool(34013);  // the segment tool, short press on its group button
  EXPECT_EQ(gCurrentToolKind, kTool_Segment);
  DragIn(client, a, b);
  std::vector<ObjectState> drawn = Objects(sketch);
  ASSERT_EQ(drawn.size(), 3u) << "the segment joins the two points, making no new one";

  ClickTool(34008);  // the arrow
  EXPECT_EQ(gCurrentToolKind, kTool_ArrowTranslate);
  DragIn(client, b, QPoint(380, 120));
  const std::vector<ObjectState> dragged = Objects(sketch);
  ASSERT_EQ(dragged.size(), 3u);
  EXPECT_NE(dragged, drawn) << "the point moved";

  QTest::keyClick(client, Qt::Key_Z, Qt::ControlModifier);
  RunFor(100);
  EXPECT_EQ(Objects(sketch), drawn) << "the drag is undone";
  // A click on nothing leaves nothing selected, so that the picture is the document's own.
  QTest::mouseClick(client, Qt::LeftButton, Qt::NoModifier, QPoint(600, 500));
  RunFor(100);
  // The opened book is drawn whole, so the picture to match is the whole view drawn afresh
  // (the redraws of the session leave a few edge pixels of their own).
  CFGXAppDoc::GetFrontDocument()->InvalidateAllViews(false, true, true);
  RunFor(100);
  const QImage before = client->grab().toImage();
  EXPECT_LT(before.pixelColor(a).lightness(), 200) << "the point is drawn";

  // File > Save As, the prompt answered with a new file.
  const QString path = QString::fromUtf8(Test_PrivateFolder()) + QStringLiteral("/Documents/first.fgx");
  int prompts = 0;
  Port_SetFileChooserHandler([&](Port_FileChooserRequest& request) {
    ++prompts;
    request.chosen = {path.toStdU16String()};
    return 1;
  });
  ChooseMenuItem(QStringLiteral("File"), QStringLiteral("Save As"));
  EXPECT_EQ(prompts, 1);
  ASSERT_TRUE(QFileInfo::exists(path));
  EXPECT_FALSE(CFGXAppDoc::GetFrontDocument()->IsModified());

  ChooseMenuItem(QStringLiteral("File"), QStringLiteral("Close"));
  EXPECT_EQ(app.OpenDocumentCount(), 0);

  ChooseMenuItem(QStringLiteral("File"), QStringLiteral("Open"));
  Port_SetFileChooserHandler(nullptr);
  EXPECT_EQ(prompts, 2);
  ASSERT_EQ(app.OpenDocumentCount(), 1);
  CFGXAppDoc* opened = CFGXAppDoc::GetFrontDocument();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->GetPathName(), path);
  EXPECT_EQ(Objects(opened->GetFrontSketch()), drawn) << "the same objects with the same geometry";
  RunFor(200);
  QWidget* reopened = Client();
  ASSERT_NE(reopened, nullptr);
  const QImage after = reopened->grab().toImage();
  ASSERT_EQ(after.size(), before.size());
  int differing = 0;
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x) differing += after.pixel(x, y) != before.pixel(x, y);
  EXPECT_EQ(differing, 0) << "the view shows the same pixels";
}

// A segment's two ends and a point on it, selected and dragged together: Ctrl+Z puts every
// one back exactly, and Ctrl+Y puts them where they were dropped.
TEST_F(FirstWindowTest, ADragOfSeveralSelectedPointsIsUndoneAndRedoneExactly) {
  QWidget* client = Client();
  ASSERT_NE(client, nullptr);
  Sketch* sketch = CFGXAppDoc::GetFrontDocument()->GetFrontSketch();
  const QPoint a(120, 150), b(320, 230), onSegment(220, 190);

  ClickTool(34011);  // the point tool
  for (const QPoint& at : {a, b}) {
    QTest::mouseClick(client, Qt::LeftButton, Qt::NoModifier, at);
    RunFor(60);
  }
  ClickTool(34013);  // the segment tool
  DragIn(client, a, b);
  ClickTool(34011);
  QTest::mouseClick(client, Qt::LeftButton, Qt::NoModifier, onSegment);  // a point on the segment
  RunFor(60);
  const std::vector<ObjectState> drawn = Objects(sketch);
  ASSERT_EQ(drawn.size(), 4u);
  ASSERT_NE(drawn[3].relation, drawn[0].relation) << "the last point is on the segment";

  ClickTool(34008);  // the arrow
  QTest::mouseClick(client, Qt::LeftButton, Qt::NoModifier, a);
  RunFor(60);
  for (const QPoint& at : {b, onSegment}) {
    QTest::mouseClick(client, Qt::LeftButton, Qt::ShiftModifier, at);
    RunFor(60);
  }
  DragIn(client, a, QPoint(170, 300));
  const std::vector<ObjectState> dropped = Objects(sketch);
  ASSERT_EQ(dropped.size(), 4u);
  for (size_t i : {0u, 1u, 3u}) EXPECT_NE(dropped[i], drawn[i]) << i << " moved";

  QTest::keyClick(client, Qt::Key_Z, Qt::ControlModifier);
  RunFor(100);
  EXPECT_EQ(Objects(sketch), drawn) << "the drag is undone";
  QTest::keyClick(client, Qt::Key_Y, Qt::ControlModifier);
  RunFor(100);
  EXPECT_EQ(Objects(sketch), dropped) << "the drag is redone";
}

// A person rests the pointer on a button, moves away and quits: the button's hover left
// nothing behind, so the quit reports no leak (the tear-down fails on one).
TEST_F(FirstWindowTest, HoveringOverAButtonAndQuittingLeavesNoLeak) {
  QWidget* client = Client();
  ASSERT_NE(client, nullptr);
  Sketch* sketch = CFGXAppDoc::GetFrontDocument()->GetFrontSketch();
  ClickTool(34011);  // the point tool
  const QPoint point(160, 300);
  QTest::mouseClick(client, Qt::LeftButton, Qt::NoModifier, point);
  RunFor(60);
  ASSERT_EQ(Objects(sketch).size(), 1u);
  ClickTool(34008);  // the arrow; the new point stays selected
  // Edit > Action Buttons > Hide/Show makes a hide and a show button for the point.
  ChooseMenuItem(QStringLiteral("Edit"), QStringLiteral("Action Buttons"), QStringLiteral("Hide/Show"));
  GObj button = 0;
  Sketch_activate(sketch, nullptr);
  for (GObj g = sketch->objectListHead; g != 0; g = GObj_Deref(g)->nextInSketch)
    if (!button && GObj_Deref(g)->kind == ActionKind) button = g;
  ASSERT_NE(button, 0u);
  const INT_Rect bounds = GObj_Deref(button)->bounds;
  Sketch_activate(nullptr, nullptr);
  CFGXView* view = CFGXAppDoc::GetFrontDocument()->GetCurrentView();
  const uint32_t middle = static_cast<uint16_t>((bounds.left + bounds.right) / 2) |
                          static_cast<uint32_t>(static_cast<uint16_t>((bounds.top + bounds.bottom) / 2)) << 16;
  const Win_Point device = view->SketchToDevicePoint(middle);
  const QPoint face(device.x, device.y);
  // Over the face, then off it, three times, as a hand passes over it.
  for (int pass = 0; pass < 3; ++pass) {
    QTest::mouseMove(client, face);
    RunFor(80);
    QTest::mouseMove(client, face + QPoint(0, 120));
    RunFor(80);
  }
  // The book is asked about and not saved.
  TestReports_SetMessageBoxAnswer(8);
  ChooseMenuItem(QStringLiteral("File"), QStringLiteral("Quit"));
  const std::vector<Port_MessageBoxRequest> asked = TestReports_TakeMessageBoxes();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].buttons, 4 | 8 | 2) << std::string(asked[0].message.begin(), asked[0].message.end());
  EXPECT_FALSE(frame->isVisible()) << "the program ends";
}

// Two pages added in File > Document Options, the second named "Circles", the dialog closed
// with OK: the page's tab shows the name at once, as the title bar does.
TEST_F(FirstWindowTest, APageRenamedInDocumentOptionsShowsItsNameOnItsTab) {
  constexpr int32_t kAddButton = 1177, kNameEdit = 1154, kList = 1181, kPagesRadio = 1273;
  const auto pickFromMenu = [](const QString& item) {
    QTimer::singleShot(250, [item] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr) << item.toStdString();
      for (QAction* action : menu->actions())
        if (action->text().remove(QLatin1Char('&')) == item) {
          QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
          return;
        }
      menu->close();
      ADD_FAILURE() << "no item " << item.toStdString();
    });
  };
  const auto fill = [&](QDialog* dialog) {
    QWidget* add = Win_ControlById(dialog, kAddButton);
    auto* list = qobject_cast<QListWidget*>(Win_ControlById(dialog, kList));
    auto* name = qobject_cast<QLineEdit*>(Win_ControlById(dialog, kNameEdit));
    auto* pages = qobject_cast<QAbstractButton*>(Win_ControlById(dialog, kPagesRadio));
    ASSERT_TRUE(add && list && name && pages);
    QTest::mouseClick(pages, Qt::LeftButton);
    for (int page = 0; page < 2; ++page) {
      pickFromMenu(QStringLiteral("Blank Page"));
      QTest::mouseClick(add, Qt::LeftButton);
      RunFor(100);
    }
    ASSERT_EQ(list->count(), 3);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(1)).center());
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Circles"));
    list->setFocus();  // the name is taken as the list gets the focus back
    RunFor(50);
    qobject_cast<QAbstractButton*>(Win_ControlById(dialog, kWinID_OK))->click();
  };
  QTimer::singleShot(400, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    fill(dialog);
    if (dialog->isVisible()) dialog->reject();  // a part that stopped early leaves no dialog up
  });
  ChooseMenuItem(QStringLiteral("File"), QStringLiteral("Document Options"));
  CFGXAppDoc* document = CFGXAppDoc::GetFrontDocument();
  ASSERT_EQ(Book_NumSketches(document->GetBook()), 3);
  CChildFrame* frame = document->Frames().front();
  EXPECT_EQ(frame->Splitter().TabText(1), QStringLiteral("Circles"));
  EXPECT_TRUE(frame->windowTitle().endsWith(QStringLiteral(" - Circles"))) << frame->windowTitle().toStdString();
  EXPECT_TRUE(frame->Splitter().TabBar()->isVisible());
}

}  // namespace
