// Back-clicks: while a dialog that takes part runs, the mouse over the current sketch's view
// reaches the core's hover tracking and a click on an eligible object fills the dialog's
// record; a click on the frame's own controls beeps and does nothing; an open popup and the
// dialog's own message box get their input; disabled back-clicks eat silently; the frame's
// registration follows the dialog's life.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "gobjdefs/gobj.h"
#include "port/front_end/front_end_app.h"
#include "port/system/port_seams.h"
#include "shell/dialogs/back_click.h"
#include "shell/views/fgx_view.h"
#include "shell/dialogs/fgx_dialog.h"
#include "shell/sheets/fgx_prop_page.h"
#include "shell/sheets/fgx_prop_sheet.h"
#include "shell/views/main_frame.h"
#include "sketch/sketch_mouse.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"
#include "support/view_document.h"
#include "ui/back_track.h"

namespace {

// Runs dialogs modally with a frame and a sketch view open beside them and sends mouse events to
// those windows. The fixture starts a back-track whose filter accepts points and whose procedure
// stores the hit object in a PickRecord; the dialog or sheet gets the same record. A click thus
// goes from the view's window through the mouse hook to the tracker, into the record and back to
// the dialog's field. RunWith queues the user's part before DoModal blocks, and each action ends
// by closing the dialog.
constexpr int32_t kObjectField = 1001;
constexpr std::array kControls = {
    Win_TemplateControl{kObjectField, Win_ControlKind::Edit, u"", 7, 7, 100, 12},
    Win_TemplateControl{kWinID_Cancel, Win_ControlKind::PushButton, u"Cancel", 7, 26, 40, 14},
    Win_TemplateControl{kWinID_OK, Win_ControlKind::DefPushButton, u"OK", 60, 26, 40, 14},
};
constexpr Win_DialogTemplate kTemplate{951, u"Pick", 120, 46, kControls};

struct PickRecord {
  GObj chosen = kNullMemRef;
};

class PickDialog : public CFGXDialog {
 public:
  explicit PickDialog(PickRecord* record) : CFGXDialog(kTemplate, record, CFGXChangeProc(), 1) {}
  void DoDataExchange(DataExchange& dx) override {
    // Only loading does anything here, so closing the dialog does not write the field's text to
    // the record. The counter lets a test see that a click caused a reload.
    if (dx.save) return;
    ++loads;
    const GObj chosen = static_cast<PickRecord*>(Sheet())->chosen;
    qobject_cast<QLineEdit*>(controlById(kObjectField))->setText(chosen ? QStringLiteral("chosen") : QString());
  }
  int loads = 0;
};

int32_t AcceptPoints(GObj gobj, int32_t, void*) { return GObj_Deref(gobj)->kind == PointKind ? 1 : 0; }
void TakeIt(GObj gobj, GObj, int32_t, void* data, int32_t* out) {
  // data is the record whose address was given to BackTrack_Commence. out may be null, so it is
  // written only when there is one.
  static_cast<PickRecord*>(data)->chosen = gobj;
  if (out) *out = 1;
}

class BackClickTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    frame = std::make_unique<CMainFrame>();
    // The frame is the button's parent and deletes it, so the fixture keeps a plain pointer that
    // ends with the frame.
    toolButton = new QPushButton(QStringLiteral("Tool"), frame.get());
    toolButton->setGeometry(0, 0, 60, 30);
    frame->setGeometry(50, 50, 700, 500);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    previousMain = Win_GetMainWindow();
    Win_SetMainWindow(frame.get());

    document = std::make_unique<ViewDocument>(sketch);
    view = std::make_unique<CFGXView>(document.get());
    // The scroll bars' width is added to both sides so that about 200 by 150 pixels remain for the
    // sketch in any style; with bars of 16 pixels the view is 216 by 166. The tests need (150,
    // 120) to be visible.
    const int bar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view.get());
    view->setGeometry(100, 150, 200 + bar, 150 + bar);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->OnInitialUpdate();

    point = PointAt(40, 40);
    previousBeep = Port_SetBeepHandler([this] { ++beeps; });
    BackTrack_Commence(AcceptPoints, nullptr, nullptr, TakeIt, nullptr, 0, &record);
  }
  void TearDown() override {
    // The tracker may have ended during the test, so it is terminated only when still active.
    if (BackTrack_IsActive()) BackTrack_Terminate();
    Port_SetBeepHandler(previousBeep);
    // The view was built on the document and goes first, and the main window is put back before
    // the frame it points to is destroyed.
    view.reset();
    document.reset();
    Win_SetMainWindow(previousMain);
    frame.reset();
    KindsTest::TearDown();
  }
  // Where the sketch point shows in the view's window.
  QPoint InViewWindow(int x, int y) {
    // Events are sent to the view's window, but the sketch is drawn in its viewport, so the device
    // point is shifted by the viewport's place in the view.
    const Win_Point p = view->SketchToDevicePoint(MousePoint_Make(static_cast<INT_Coord>(x), static_cast<INT_Coord>(y)));
    return view->viewport()->mapTo(view.get(), QPoint(p.x, p.y));
  }
  // Runs the dialog; the action plays the user's part once the dialog is active.
  template <class Dialog, class Action>
  int RunWith(Dialog& dialog, Action action) {
    QTimer::singleShot(0, &dialog, [&dialog, action] {
      // The hook is held while the dialog is active, so events sent before activation would not go
      // through it. The action refers to the test's locals, which outlive it because DoModal has
      // not returned yet.
      EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
      action();
    });
    return dialog.DoModal();
  }

  std::unique_ptr<CMainFrame> frame;
  QPushButton* toolButton = nullptr;
  QWidget* previousMain = nullptr;
  std::unique_ptr<ViewDocument> document;
  std::unique_ptr<CFGXView> view;
  GObj point = kNullMemRef;
  PickRecord record;
  int beeps = 0;
  Port_BeepHandler previousBeep;
};

TEST_F(BackClickTest, HoverAndClickOverTheSketchReachTheCoreAndFillTheDialog) {
  PickDialog dialog(&record);
  const int result = RunWith(dialog, [&] {
    EXPECT_TRUE(dialog.HoldsMouseHook());
    EXPECT_EQ(frame->m_mostRecentBackClickDlg, &dialog);
    EXPECT_EQ(frame->m_backClickDlgActive, 1);
    // Events go to the QWindow, so the application routes them as it does real input, with the
    // modal dialog and the hook in place, and does not hand them straight to a widget.
    QWindow* window = view->windowHandle();
    QTest::mouseMove(window, InViewWindow(40, 40));
    EXPECT_EQ(BackTrack_TrackedObject(), point) << "the eligible point is highlighted";
    // The hot spot tells the two cursors apart: (3, 15) over an eligible object, (3, 2) over empty
    // sketch.
    EXPECT_EQ(view->viewport()->cursor().hotSpot(), QPoint(3, 15)) << "cursor 161";
    QTest::mouseMove(window, InViewWindow(150, 120));
    EXPECT_EQ(BackTrack_TrackedObject(), kNullMemRef);
    EXPECT_EQ(view->viewport()->cursor().hotSpot(), QPoint(3, 2)) << "cursor 162";

    // Opening the dialog loads its controls too, so the reload is counted from here and not from
    // zero.
    const int loadsBefore = dialog.loads;
    QTest::mouseClick(window, Qt::LeftButton, {}, InViewWindow(40, 40));
    EXPECT_EQ(record.chosen, point);
    EXPECT_EQ(dialog.loads, loadsBefore + 1) << "the controls show the record again";
    EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.controlById(kObjectField))->text(), QStringLiteral("chosen"));
    EXPECT_EQ(beeps, 0);
    QTest::mouseClick(window, Qt::LeftButton, {}, InViewWindow(150, 120));
    EXPECT_EQ(beeps, 1) << "a click on nothing delivers nothing";
    dialog.accept();
  });
  EXPECT_EQ(result, kIDOK);
  EXPECT_FALSE(dialog.HoldsMouseHook());
  // The dialog is a local of the test, so a hook or a frame pointer left behind would soon refer
  // to a destroyed object.
  EXPECT_EQ(gMouseHook, nullptr);
  EXPECT_EQ(frame->m_mostRecentBackClickDlg, nullptr);
  EXPECT_EQ(frame->m_backClickDlgActive, 0);
}

TEST_F(BackClickTest, TheFramesOwnControlsBeepAndDoNothingWhileOpenPopupsGetTheirInput) {
  int toolClicks = 0;
  QObject::connect(toolButton, &QPushButton::clicked, [&toolClicks] { ++toolClicks; });
  PickDialog dialog(&record);
  RunWith(dialog, [&] {
    // geometry() is relative to the button's parent, the frame, so its centre is already in the
    // coordinates of the frame's window.
    QTest::mouseClick(frame->windowHandle(), Qt::LeftButton, {}, toolButton->geometry().center());
    EXPECT_EQ(toolClicks, 0);
    EXPECT_EQ(beeps, 1);

    QMenu menu(frame.get());
    int chosen = 0;
    menu.addAction(QStringLiteral("Item"), [&chosen] { ++chosen; });
    menu.popup(frame->mapToGlobal(QPoint(200, 200)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    // Down highlights the only item and Return triggers it.
    QTest::keyClick(&menu, Qt::Key_Down);
    QTest::keyClick(&menu, Qt::Key_Return);
    EXPECT_EQ(chosen, 1) << "the popup's input is not eaten";
    // Still the one beep from the tool button; the menu's keys added none.
    EXPECT_EQ(beeps, 1);
    dialog.reject();
  });
}

TEST_F(BackClickTest, TheDialogsOwnMessageBoxGetsItsInputAndTheDialogHooksAgainAfterwards) {
  PickDialog dialog(&record);
  RunWith(dialog, [&] {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Note"), QStringLiteral("Text"), QMessageBox::Ok,
                    &dialog);
    // Shown without modality, the box lets the action go on while it is up. As a child of the
    // dialog it is not blocked by the dialog's own modality.
    box.setWindowModality(Qt::NonModal);
    box.show();
    box.activateWindow();
    // Activation travels through the window system: wait for it to arrive.
    QTRY_VERIFY(box.isActiveWindow() && !dialog.HoldsMouseHook());
    EXPECT_EQ(frame->m_backClickDlgActive, 0) << "the message box takes over";
    QAbstractButton* ok = box.button(QMessageBox::Ok);
    QTest::mouseClick(box.windowHandle(), Qt::LeftButton, {}, ok->mapTo(&box, ok->rect().center()));
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(beeps, 0);
    // The dialog is activated explicitly, since the hook comes back with activation and not merely
    // because the box has closed.
    dialog.activateWindow();
    QTRY_VERIFY(dialog.HoldsMouseHook());
    EXPECT_EQ(frame->m_backClickDlgActive, 1);
    dialog.reject();
  });
}

TEST_F(BackClickTest, DisabledBackClicksDropTheHighlightAndEatTheSketchsInputSilently) {
  PickDialog dialog(&record);
  RunWith(dialog, [&] {
    QWindow* window = view->windowHandle();
    QTest::mouseMove(window, InViewWindow(40, 40));
    // The point has to be highlighted first; otherwise the check for no highlight below would pass
    // without showing anything.
    ASSERT_EQ(BackTrack_TrackedObject(), point);
    dialog.EnableBackClicks(false);
    EXPECT_EQ(BackTrack_TrackedObject(), kNullMemRef) << "the highlight goes at once";
    QTest::mouseClick(window, Qt::LeftButton, {}, InViewWindow(40, 40));
    EXPECT_EQ(record.chosen, kNullMemRef);
    // No beep sets this apart from a click on empty sketch with back-clicks enabled, which beeps
    // once.
    EXPECT_EQ(beeps, 0);
    dialog.reject();
  });
}

// A sheet whose one page shows whether an object was chosen; its pages come down and go
// up again around a click's procedure.
constexpr std::array kPickPageControls = {
    Win_TemplateControl{kObjectField, Win_ControlKind::Edit, u"", 7, 7, 100, 12},
};
constexpr Win_DialogTemplate kPickPage{952, u"Object", 120, 30, kPickPageControls};

class PickPage : public FGXPropPage {
 public:
  explicit PickPage(PickRecord* record) : FGXPropPage(kPickPage), m_record(record) {}
  // The field is filled from the record when the page loads, so a page built after the click shows
  // the choice.
  bool ExchangeControls(DataExchange& dx) override {
    if (!dx.save)
      qobject_cast<QLineEdit*>(controlById(kObjectField))->setText(m_record->chosen ? QStringLiteral("chosen") : QString());
    return true;
  }

 private:
  PickRecord* m_record;
};

class PickSheet : public CFGXPropSheet {
 public:
  PickSheet(PickRecord* record, bool backClicks)
      : CFGXPropSheet(QStringLiteral("Properties"), backClicks, record, false, {}, nullptr, 0), m_record(record) {
    AddSectionPage(new PickPage(record), 0);
  }
  void UpdatePages(bool remove) override {
    // Each entry notes the direction and whether the record held an object at that moment, so the
    // list shows on which side of the click's procedure a call fell.
    events.push_back(remove ? (m_record->chosen ? "down, chosen" : "down") : (m_record->chosen ? "up, chosen" : "up"));
    if (remove)
      RemovePage(0);
    else
      AddSectionPage(new PickPage(m_record), 0);
  }
  std::vector<std::string> events;

 private:
  PickRecord* m_record;
};

TEST_F(BackClickTest, ASheetTakesItsPagesDownAroundTheClicksProcedure) {
  PickSheet sheet(&record, true);
  const int result = RunWith(sheet, [&] {
    EXPECT_TRUE(sheet.HoldsMouseHook());
    EXPECT_EQ(frame->m_mostRecentBackClickDlg, &sheet);
    QWindow* window = view->windowHandle();
    QTest::mouseMove(window, InViewWindow(150, 120));  // a move to where the last test left the mouse is none
    QTest::mouseMove(window, InViewWindow(40, 40));
    EXPECT_EQ(BackTrack_TrackedObject(), point);
    QTest::mouseClick(window, Qt::LeftButton, {}, InViewWindow(40, 40));
    EXPECT_EQ(record.chosen, point);
    // The record was empty when the page came down and filled when it went up, so the procedure
    // ran between the two calls.
    EXPECT_EQ(sheet.events, (std::vector<std::string>{"down", "up, chosen"}));
    ASSERT_NE(sheet.GetActivePage(), nullptr) << "the rebuilt page is on view";
    EXPECT_EQ(qobject_cast<QLineEdit*>(sheet.GetActivePage()->controlById(kObjectField))->text(),
              QStringLiteral("chosen"));
    QTest::mouseClick(window, Qt::LeftButton, {}, InViewWindow(150, 120));
    EXPECT_EQ(beeps, 1) << "a click on nothing delivers nothing and leaves the pages";
    // A click that finds no object does not call UpdatePages, so the two earlier events are still
    // the only ones.
    EXPECT_EQ(sheet.events.size(), 2u);
    QTest::mouseClick(frame->windowHandle(), Qt::LeftButton, {}, toolButton->geometry().center());
    EXPECT_EQ(beeps, 2) << "the frame's own controls are refused";
    QTest::mouseClick(sheet.Button(kWinID_OK), Qt::LeftButton);
  });
  EXPECT_EQ(result, kIDOK);
  EXPECT_FALSE(sheet.HoldsMouseHook());
  EXPECT_EQ(gMouseHook, nullptr);
  EXPECT_EQ(frame->m_mostRecentBackClickDlg, nullptr);
  EXPECT_EQ(frame->m_backClickDlgActive, 0);
}

TEST_F(BackClickTest, ASheetWithoutBackClicksNeverHooksTheMouse) {
  PickSheet sheet(&record, false);
  RunWith(sheet, [&] {
    EXPECT_FALSE(sheet.HoldsMouseHook());
    EXPECT_EQ(gMouseHook, nullptr);
    EXPECT_EQ(frame->m_mostRecentBackClickDlg, nullptr);
    EXPECT_EQ(frame->m_backClickDlgActive, 0);
    // Asking for the hook outright is refused as well: the global hook stays null, and one
    // assertion report is left, which is taken here so that it does not remain for a later test.
    sheet.HookMouse(true);
    EXPECT_EQ(gMouseHook, nullptr);
    const auto reports = TestReports_TakeAssertions();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message, "CFGXPropSheet::HookMouse called for a dialog which isn't supposed to field backclicks.");
    sheet.reject();
  });
}

}  // namespace
