// The notation controls on a small dialog built from a template, driven through the real
// widgets: a link clicked in a notation button, a menu button opened and an item chosen, a
// notation list filled, measured once and picked from by mouse and keys, and the focus moving
// through them. With DRAFTON_SHOW_SECONDS set, the dialog stays up that long with a notation
// menu open beside it, for a look under a real display.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "mfs/hyper_mfs_link.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_stream.h"
#include "mfs/mfs_text_node.h"
#include "port/dialogs/dialog_template.h"
#include "port/front_end/mfs_menu.h"
#include "port/system/port_seams.h"
#include "porvane/os/os_mfs.h"
#include "shell/controls/menu_button.h"
#include "shell/controls/mfs_button.h"
#include "shell/controls/mfs_list_box.h"
#include "support/core_fixture.h"
#include "support/mfs_measuring_double.h"

namespace {

// Drives a notation button, a menu button and a notation list on one template dialog with
// synthetic mouse and key events. The controls are attached to the template's widgets by id, and
// what the user does with them reaches the dialog's OnCommand as an id and a code, which
// NotationDialog records for the tests to compare. The list calls back into NotationList to
// measure and draw its rows. A handler installed by the fixture answers for an opened menu, so no
// test of a choice waits for a user.
constexpr int32_t kNotationField = 1001;
constexpr int32_t kMenuButton = 1002;
constexpr int32_t kNotationList = 1003;
constexpr std::array kControls = {
    Win_TemplateControl{-1, Win_ControlKind::Static, u"Value:", 7, 9, 30, 8},
    Win_TemplateControl{kNotationField, Win_ControlKind::PushButton, u"", 40, 6, 110, 16},
    Win_TemplateControl{kMenuButton, Win_ControlKind::PushButton, u"&Units", 7, 28, 70, 14},
    Win_TemplateControl{kNotationList, Win_ControlKind::ListBox, u"", 7, 48, 143, 64},
    Win_TemplateControl{kWinID_Cancel, Win_ControlKind::PushButton, u"Cancel", 56, 118, 45, 14},
    Win_TemplateControl{kWinID_OK, Win_ControlKind::DefPushButton, u"OK", 105, 118, 45, 14},
};
constexpr Win_DialogTemplate kTemplate{952, u"Notation Controls", 157, 139, kControls};

// A tree from the notation's bracketed markup.
MemRef Markup(const char* text) {
  MFS_StreamInOptions utf8 = {nullptr, nullptr, 9, 0, 0};
  MemRef tree = kNullMemRef;
  // A warning still counts as success. Anything worse fails the test and prints the markup, but
  // the function goes on and returns whatever tree it has, which may be kNullMemRef.
  EXPECT_LE(MFS_StreamIn(&tree, text, &utf8), kMFSStream_Warning) << text;
  return tree;
}

MemRef Text(const char* text) {
  // The length is passed without the terminating zero.
  return MFS_NewTextNodeA(text, static_cast<int32_t>(std::char_traits<char>::length(text)), kNullMemRef);
}

// A list whose rows are expression trees it owns. The row index is used directly as an index into
// trees, so trees must be set before Fill, with at least as many entries as rows.
class NotationList final : public CMFSListBox {
 public:
  using CMFSListBox::CMFSListBox;
  ~NotationList() override {
    // Each tree is disposed here, so a tree put in the list must not be disposed elsewhere or
    // stand in it twice.
    for (const MemRef tree : trees) MFS_DisposeSubexpression(tree);
  }
  void DrawExpression(MFSDrawContext* context, int32_t index, const INT_Rect& rect) override {
    const MemRef tree = trees[static_cast<size_t>(index)];
    // The pen is moved in a copy, so the caller's context is unchanged for the next row.
    MFSDrawContext c = *context;
    c.penX = rect.left;
    // The pen stands on the baseline, one ascent below the top of the row: with a top of 20 and an
    // ascent of 9 it goes to 29. The ascent comes from an earlier measurement, as drawing does not
    // measure.
    c.penY = static_cast<int16_t>(rect.top + MFS_Node(tree)->metrics.ascent);
    MFS_Render(tree, &c, nullptr);
  }
  void MeasureExpression(MFSDrawContext* context, int32_t index, std::array<int16_t, 2>& size) override {
    // Counts the calls, so that a test can tell whether painting measures the rows again.
    ++measures;
    const MemRef tree = trees[static_cast<size_t>(index)];
    // The metrics mean something only once the tree has been measured, so this comes before they
    // are read.
    MFS_EnsureMeasured(tree, context);
    const MFSMetrics& m = MFS_Node(tree)->metrics;
    size = {static_cast<int16_t>(m.width), static_cast<int16_t>(m.ascent + m.descent)};
  }
  std::vector<MemRef> trees;
  int measures = 0;
};

class NotationDialog : public Win_TemplateDialog {
 public:
  NotationDialog() : Win_TemplateDialog(kTemplate, nullptr) {
    // Each control gets the dialog as its parent, which deletes it; the raw pointers below are
    // only for access.
    field = new CMfsButton(kNullMemRef, 1, this);
    field->SubclassDlgItem(controlById(kNotationField));
    field->SetHighlightColor(MFS_FocusTintColor);
    units = new CMenuButton(0, this);
    units->AttachDlgItem(controlById(kMenuButton));
    // A chosen item reports the first id plus its position in this list, so inches, at position 2,
    // reports 0x202.
    units->m_itemTexts = {"pixels", "cm", "inches", "-", "radians", "degrees"};
    units->m_firstItemId = 0x200;
    list = new NotationList(this);
    list->AttachDlgItem(controlById(kNotationList));
  }
  bool OnCommand(int32_t id, int32_t code) override {
    // Clicks are recorded from every control, but other codes only from the list, whose selection
    // changes and double clicks the tests look for. Everything is still passed on to the base
    // class.
    if (code == kWinBN_Clicked || id == kNotationList) commands.emplace_back(id, code);
    return Win_TemplateDialog::OnCommand(id, code);
  }
  CMfsButton* field;
  CMenuButton* units;
  NotationList* list;
  std::vector<std::pair<int32_t, int32_t>> commands;
};

class LinkActor final : public CHyperMfsLinkActor {
 public:
  // Keeps the values in the order of the clicks, so a link acted on twice would show up as two
  // entries.
  void ActOnLink(HyperMFSLink* link) override { acted.push_back(link->value); }
  std::vector<int32_t> acted;
};

class NotationControlsTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // Stands in for running the menu: it picks the action whose text equals choose exactly, and
    // returns null if there is none, as when a menu is closed without a choice.
    previous_ = Port_SetMenuExecHandler([this](QMenu* menu, const QPoint&) -> QAction* {
      for (QAction* action : menu->actions())
        if (action->text() == choose) return action;
      return nullptr;
    });
  }
  void TearDown() override {
    // The handler captures this fixture, so it has to be replaced before the fixture goes away.
    Port_SetMenuExecHandler(std::move(previous_));
    CoreTest::TearDown();
  }
  QString choose;

 private:
  Port_MenuExecHandler previous_;
};

TEST_F(NotationControlsTest, EachControlReportsToTheDialog) {
  // Declared before the dialog, so it is still there while the dialog is destroyed.
  MFSMeasuringDouble fonts;
  NotationDialog dialog;
  EXPECT_EQ(dialog.controlById(kNotationField), dialog.field);
  EXPECT_EQ(dialog.controlById(kNotationList), dialog.list);

  // A notation field whose whole expression is one link.
  MemRef piece = Text("AB");
  HyperMFSLink* links = nullptr;
  // The tree goes in by address, so the call may change which tree piece names; the field is given
  // piece only afterwards. The 42 is the link's value, which the actor reports on a click.
  ASSERT_EQ(HyperMFS_AddNewLinkToList(&links, &piece, 0, 42, nullptr), 1);
  LinkActor actor;
  dialog.field->SetFontNumberAndSize(1, 12);
  dialog.field->SetLinkActor(&actor);
  dialog.field->SetMFSWithLinks(piece, links);

  dialog.list->trees = {Text("a"), Markup("<+<T'a'><T'2'>>"), Text("ccc")};
  dialog.list->Fill(3);
  // Fill measures each of the three rows once and selects the first.
  EXPECT_EQ(dialog.list->measures, 3);
  EXPECT_EQ(dialog.list->CurrentSelection(), 0);
  for (int32_t n = 0; n < 3; ++n) {
    const auto& size = dialog.list->ItemSizes()[static_cast<size_t>(n)];
    // A row is 2 larger than its expression in both directions: one of 10 by 12 gets a row of 12
    // by 14.
    EXPECT_EQ(dialog.list->RowSize(n), QSize(size[0] + 2, size[1] + 2)) << n;
  }
  EXPECT_NE(dialog.list->RowSize(1).height(), dialog.list->RowSize(0).height()) << "a raised script is taller";

  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // repaint draws at once and does not wait for the event loop, so the count checked next includes
  // this painting.
  dialog.list->viewport()->repaint();
  EXPECT_EQ(dialog.list->measures, 3) << "painting does not measure";

  // The link covers the whole expression, so a click in the middle of the button lands on it.
  QTest::mouseClick(dialog.field, Qt::LeftButton, {}, dialog.field->rect().center());
  EXPECT_EQ(actor.acted, std::vector<int32_t>{42});

  choose = "inches";
  QTest::mouseClick(dialog.units, Qt::LeftButton);
  ASSERT_FALSE(dialog.commands.empty());
  EXPECT_EQ(dialog.commands.back(), std::make_pair(0x202, kWinBN_Clicked));

  // Earlier commands are dropped so that the count further down covers the list alone.
  dialog.commands.clear();
  const QRect third = dialog.list->visualRect(dialog.list->model()->index(2, 0));
  QTest::mouseClick(dialog.list->viewport(), Qt::LeftButton, {}, third.center());
  EXPECT_EQ(dialog.list->CurrentSelection(), 2);
  ASSERT_FALSE(dialog.commands.empty());
  EXPECT_EQ(dialog.commands.back(), std::make_pair(kNotationList, kWinLBN_SelChange));
  QTest::keyClick(dialog.list, Qt::Key_Up);
  EXPECT_EQ(dialog.list->CurrentSelection(), 1);
  QTest::keyClick(dialog.list, Qt::Key_End);
  EXPECT_EQ(dialog.list->CurrentSelection(), 2);
  QTest::keyClick(dialog.list, Qt::Key_Home);
  EXPECT_EQ(dialog.list->CurrentSelection(), 0);
  // The selection went from 0 to 2 by the click, then to 1, 2 and 0 by the keys: four changes,
  // each reported once.
  EXPECT_EQ(dialog.commands.size(), 4u);
  QTest::mouseDClick(dialog.list->viewport(), Qt::LeftButton, {}, third.center());
  // Only the last command is checked, since the double click lands on another row than the
  // selected one and a selection change may be reported before it.
  EXPECT_EQ(dialog.commands.back(), std::make_pair(kNotationList, kWinLBN_DblClk));
}

TEST_F(NotationControlsTest, ListFilledWithNothingIsEmptyAndMeasuresNothing) {
  NotationList list;
  list.Fill(0);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.measures, 0);
  EXPECT_TRUE(list.ItemSizes().empty());
  // With no rows there is no selection, which is given as -1; a filled list starts at 0.
  EXPECT_EQ(list.CurrentSelection(), -1);
}

TEST_F(NotationControlsTest, FocusMovesThroughTheControlsAndShows) {
  NotationDialog dialog;
  dialog.field->SetMFS(Text("x"));
  dialog.list->trees = {Text("a"), Text("b")};
  dialog.list->Fill(2);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // A widget has the keyboard focus only in the active window, so the dialog is made active first.
  QApplication::setActiveWindow(&dialog);
  dialog.field->setFocus();
  ASSERT_TRUE(dialog.field->hasFocus());
  const QColor tint = Win_QColorFromCOLORREF(MFS_FocusTintColor);
  // The pixel is 3 in from the left edge at half height, where the button shows its background and
  // not its expression.
  EXPECT_EQ(dialog.field->grab().toImage().pixelColor(3, dialog.field->height() / 2), tint);
  QTest::keyClick(&dialog, Qt::Key_Tab);
  EXPECT_TRUE(dialog.units->hasFocus()) << "the template's tab order";
  EXPECT_NE(dialog.field->grab().toImage().pixelColor(3, dialog.field->height() / 2), tint);
  QTest::keyClick(&dialog, Qt::Key_Tab);
  EXPECT_TRUE(dialog.list->hasFocus());

  // The selected row is drawn in the highlight colour.
  const QRect first = dialog.list->visualRect(dialog.list->model()->index(0, 0));
  const QImage rows = dialog.list->viewport()->grab().toImage();
  // The sample is taken near the right end of the row, beyond its single letter, so it reads the
  // row's background. Fill left row 0 selected.
  EXPECT_EQ(rows.pixelColor(first.right() - 2, first.center().y()), dialog.list->palette().color(QPalette::Highlight));
}

// Not a check: run with DRAFTON_SHOW_SECONDS under a display to look at the controls.
TEST_F(NotationControlsTest, ShowsTheControlsWhenAsked) {
  const char* seconds = std::getenv("DRAFTON_SHOW_SECONDS");
  if (!seconds) GTEST_SKIP() << "set DRAFTON_SHOW_SECONDS to look at the dialog";
  NotationDialog dialog;
  dialog.field->SetMFS(Markup("<H<T'm\u2220ABC = '></<T'1'><T'2'>>>"));
  dialog.list->trees = {Markup("<H<+<T'x'><T'2'>><T' + 1'>>"), Markup("</<T'A'><T'B'>>"), Text("plain row"),
                        Markup("<-<T'a'><T'n'>>")};
  dialog.list->Fill(4);
  dialog.move(100, 100);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  dialog.field->setFocus();
  CMfsMenu menu;
  // These trees stay with the test, which disposes them at the end; the menu has to be closed
  // before that.
  const std::vector<MemRef> items = {Markup("<T'sin(x)'>"), Markup("<+<T'x'><T'2'>>"), Markup("</<T'1'><T'2'>>")};
  menu.AppendItem(1, items[0]);
  menu.AppendItem(2, items[1], true, true);
  menu.AppendItem(3, items[2], false);
  // popup returns at once, so the menu can stay open beside the dialog while the wait below runs
  // the event loop. The delay lets the dialog get its place on the screen before the menu is put
  // next to it.
  QTimer::singleShot(300, &dialog, [&] { menu.popup(dialog.geometry().topRight() + QPoint(20, 40)); });
  // Fractions are accepted, so 1.5 waits 1500 milliseconds; a text that is no number counts as 0.
  QTest::qWait(static_cast<int>(std::atof(seconds) * 1000));
  menu.close();
  for (const MemRef tree : items) MFS_DisposeSubexpression(tree);
}

}  // namespace
