// The list box over a core user string list, the custom transforms dialog that uses it, and
// the one-line prompts (a new tool's name, a custom transformation's name, an access key),
// driven through their real widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/user_string_list.h"
#include "gobjdefs/constraint_table.h"
#include "porvane/os/os_dialogs.h"
#include "porvane/os/os_script_view.h"
#include "port/front_end/front_end_app.h"
#include "scripts/script_record.h"
#include "select/selection.h"
#include "shell/dialogs/custom_transforms_dialog.h"
#include "shell/dialogs/name_prompt_dialogs.h"
#include "shell/controls/user_string_list_box.h"
#include "sketch/sketch.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"
#include "transfrm/custom_transforms.h"
#include "transfrm/transform_commands.h"

namespace {

// Feeds synthetic mouse and key events to the widgets and then compares the core's own data with
// what the widgets show. The list tests work on a UserStringList owned by their fixture. The
// dialog and prompt tests make a core call that blocks until its dialog closes, so the user's part
// is queued with WhenUp before that call and the results are read after it. Their fixtures swap in
// a visible main window and their own registrations and put the earlier ones back in TearDown. The
// numbers are control ids looked up with Win_ControlById.
constexpr int32_t kNameEdit = 1448;
constexpr int32_t kTransformList = 1444;
constexpr int32_t kRemoveButton = 1446;
constexpr int32_t kToolNameEdit = 1059;
constexpr int32_t kShowScriptViewBox = 1362;
constexpr int32_t kPromptEdit = 1442;

// Plays the user's part on the modal dialog once it is up.
void WhenUp(std::function<void(QDialog*)> action) {
  // The zero-delay timer fires once an event loop runs, which is the modal dialog's own loop, so
  // WhenUp has to come before the call that opens the dialog. The action has to end by closing the
  // dialog, or that call does not return.
  QTimer::singleShot(0, [action] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    action(dialog);
  });
}

QPoint Center(QListWidget* box, int row) { return box->visualItemRect(box->item(row)).center(); }
// Just under the last row: the place after the last entry.
QPoint BelowLast(QListWidget* box) {
  // Needs at least one entry, since the point is measured from the last row. With a row 20 pixels
  // high whose bottom is at 59, the point lies at 59 + 10 = 69, below the row.
  const QRect last = box->visualItemRect(box->item(box->count() - 1));
  return QPoint(last.center().x(), last.bottom() + last.height() / 2);
}

void Drag(QListWidget* box, QPoint from, QPoint to) {
  QWidget* viewport = box->viewport();
  // The events go to the viewport because that is the child of a list widget that receives the
  // mouse, and visualItemRect gives its coordinates. The halfway move splits the motion into two
  // steps; when both ends are equal, the moves stay on the pressed point.
  QTest::mousePress(viewport, Qt::LeftButton, {}, from);
  QTest::mouseMove(viewport, (from + to) / 2);
  QTest::mouseMove(viewport, to);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
}

std::vector<std::u16string> Names(const UserStringList& list) {
  std::vector<std::u16string> names;
  // Reads count entries and no further, each up to its terminating zero.
  for (int i = 0; i < list.count; ++i) names.emplace_back(list.strings[i]);
  return names;
}

// A list box and its edit on a plain window, over a list of entries.
class ListBoxTest : public testing::Test {
 protected:
  // Has to run first in a test, because listBox and the selection callback do not exist before it.
  void Fill(std::initializer_list<const char16_t*> names) {
    ASSERT_TRUE(UserStringList_New(&list, static_cast<int32_t>(names.size())));
    int i = 0;
    // Copies two units for each name, the letter and its terminating zero, so the names given here
    // have to be one character long; a longer one would be cut without a terminator.
    for (const char16_t* name : names) std::char_traits<char16_t>::copy(list.strings[i++], name, 2);
    list.canEdit = list.platformCanDeleteEntries = list.canReorder = 1;
    list.clientData = this;
    // The lambda has no captures and finds the fixture through clientData, which comes back to it
    // as self. Each reported tag is appended, so a test can check both the order and the number of
    // the reports.
    list.selectionChanged = [](int32_t tag, void* self) { static_cast<ListBoxTest*>(self)->selected.push_back(tag); };
    layout.addWidget(&edit);
    layout.addWidget(&box);
    window.resize(200, 240);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    listBox = std::make_unique<FGXUserStringListBox>(&list);
    listBox->Attach(&box);
    listBox->AttachEdit(&edit);
    // textChanged also fires for setText, so a name set by the test takes the same route as a
    // typed one.
    QObject::connect(&edit, &QLineEdit::textChanged, [this] { listBox->OnNameEdited(); });
    listBox->Refill();
    // Drops what filling the box may have reported, so that a test sees its own selections only.
    selected.clear();
  }
  void TearDown() override {
    // The box object was given pointers to the list and to both widgets, so it goes before the
    // list is disposed of.
    listBox.reset();
    UserStringList_Dispose(&list);
    // Clears the assertion reports still pending, so that a later test does not count them.
    TestReports_TakeAssertions();
  }

  UserStringList list{};
  // The order of these members matters. The layout makes edit and box children of window although
  // they are members, and a widget deletes its children. Members are destroyed in reverse order,
  // so both are gone from window before it is destroyed.
  QWidget window;
  QVBoxLayout layout{&window};
  QLineEdit edit;
  QListWidget box;
  std::unique_ptr<FGXUserStringListBox> listBox;
  std::vector<int32_t> selected;
};

TEST_F(ListBoxTest, DraggingAnEntryMovesItAndDroppingItOnItsOwnPlaceChangesNothing) {
  Fill({u"A", u"B", u"C"});
  // Over an entry the cursor says it can be dragged; over the empty rest it is the arrow.
  QTest::mouseMove(box.viewport(), Center(&box, 1));
  // BitmapCursor is the shape Qt reports for a cursor made from an image, so this shows that a
  // custom picture is set, not which one.
  EXPECT_EQ(box.viewport()->cursor().shape(), Qt::BitmapCursor);
  QTest::mouseMove(box.viewport(), QPoint(10, box.viewport()->height() - 2));
  EXPECT_EQ(box.viewport()->cursor().shape(), Qt::ArrowCursor);
  // A drop on the middle of a row means the gap above it. Rows 0 and 1 give gaps 0 and 1, the two
  // that touch the first entry, so neither drop moves it.
  Drag(&box, Center(&box, 0), Center(&box, 0));
  Drag(&box, Center(&box, 0), Center(&box, 1));  // just below itself: the same place
  EXPECT_EQ(Names(list), (std::vector<std::u16string>{u"A", u"B", u"C"}));

  // While it is dragged the band marks the place after the last entry, 4 pixels high.
  QWidget* viewport = box.viewport();
  // The drag is sent in single steps here, not through Drag, so that its state can be read before
  // the button is released.
  QTest::mousePress(viewport, Qt::LeftButton, {}, Center(&box, 0));
  QTest::mouseMove(viewport, BelowLast(&box));
  EXPECT_TRUE(listBox->Dragging());
  EXPECT_EQ(listBox->InsertionMark(), 3);
  const QRect band = listBox->InsertionBand(3);
  EXPECT_EQ(band.height(), 4);
  // The band straddles the edge between rows. QRect::bottom() is the last pixel inside, so with a
  // last row ending at 59 the edge is 60 and the band covers 58 to 61.
  EXPECT_EQ(band.top() + 2, box.visualItemRect(box.item(2)).bottom() + 1);
  EXPECT_EQ(viewport->cursor().shape(), Qt::SizeVerCursor);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, BelowLast(&box));

  EXPECT_EQ(Names(list), (std::vector<std::u16string>{u"B", u"C", u"A"}));
  // The first entry had tag 1 and keeps it at index 2. current counts entries from 1, so the same
  // slot is 3 there.
  EXPECT_EQ(list.tags[2], 1) << "the tag goes with its entry";
  EXPECT_EQ(list.current, 3) << "the moved entry stays selected";
  EXPECT_EQ(box.item(2)->text(), QStringLiteral("A"));
  // The release ends the drag, and -1 stands for no insertion place.
  EXPECT_EQ(listBox->InsertionMark(), -1);

  // Up again: the last entry dropped on the first row goes first.
  Drag(&box, Center(&box, 2), Center(&box, 0));
  EXPECT_EQ(Names(list), (std::vector<std::u16string>{u"A", u"B", u"C"}));

  // Without reordering no drag starts.
  list.canReorder = 0;
  // canReorder was cleared after the box was attached, so the box has to look at the list's flag
  // when the drag comes and not keep an earlier value.
  Drag(&box, Center(&box, 0), BelowLast(&box));
  EXPECT_EQ(Names(list), (std::vector<std::u16string>{u"A", u"B", u"C"}));
}

TEST_F(ListBoxTest, DeletingKeepsASelectionWhileEntriesRemainAndRefusesWhenNotAllowed) {
  Fill({u"A", u"B", u"C"});
  box.setCurrentRow(2);
  // Choosing row 2 reported a selection of its own; without this the check below would find two
  // tags.
  selected.clear();
  // DeleteItem takes a row counted from 0, while current counts from 1. Removing row 2 leaves B in
  // row 1, so current becomes 2, and the tag reported for B is 2 as well.
  listBox->DeleteItem(2);
  EXPECT_EQ(Names(list), (std::vector<std::u16string>{u"A", u"B"}));
  EXPECT_EQ(list.current, 2) << "the new last entry is selected";
  EXPECT_EQ(edit.text(), QStringLiteral("B"));
  EXPECT_EQ(selected, std::vector<int32_t>{2});

  list.platformCanDeleteEntries = 0;
  listBox->DeleteItem(0);
  EXPECT_EQ(list.count, 2) << "a list that offers no deletion keeps its entries";
  EXPECT_EQ(box.count(), 2);
  // The refusal leaves exactly one assertion report, and taking it here empties the collection
  // again.
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
  list.platformCanDeleteEntries = 1;

  // After the first call B moves up into row 0, so the same row is deleted twice to empty the
  // list.
  listBox->DeleteItem(0);
  listBox->DeleteItem(0);
  EXPECT_EQ(list.count, 0);
  // Zero means no selection both in current and in the reported tag, which works because the
  // entries here count from 1.
  EXPECT_EQ(list.current, 0);
  EXPECT_FALSE(edit.isEnabled());
  EXPECT_TRUE(edit.text().isEmpty());
  EXPECT_EQ(selected.back(), 0) << "the core hears that nothing is selected";
}

TEST_F(ListBoxTest, ARenameReachesTheEntryAndTheCoreMayCorrectIt) {
  Fill({u"A", u"B", u"C"});
  box.setCurrentRow(1);
  edit.selectAll();
  // With the old text selected, the first key replaces it. The edit passes through B, Be and Bee,
  // and each change goes to OnNameEdited.
  QTest::keyClicks(&edit, QStringLiteral("Bee"));
  EXPECT_EQ(std::u16string(list.strings[1]), u"Bee");
  EXPECT_EQ(box.item(1)->text(), QStringLiteral("Bee"));

  // A core that answers 0 has put the name to use into the buffer.
  list.nameChanged = [](int32_t, char16_t* name, void*) {
    // The edit now holds Bees, and that is the name offered. The zero written at index 2 shortens
    // it to Be, which both the entry and its row take over.
    name[2] = 0;
    return 0;
  };
  QTest::keyClicks(&edit, QStringLiteral("s"));
  EXPECT_EQ(std::u16string(list.strings[1]), u"Be");
  EXPECT_EQ(box.item(1)->text(), QStringLiteral("Be"));
  EXPECT_EQ(edit.text(), QStringLiteral("Bees")) << "the edit keeps what was typed";

  // A name longer than an entry holds is cut on a whole character.
  list.nameChanged = nullptr;
  // The last character is a surrogate pair, so the text has 254 + 2 = 256 units. A length of 254
  // shows that the pair is dropped whole, with no first half left at index 254.
  edit.setText(QString(254, u'x') + QString::fromUtf16(u"\U0001D400"));
  EXPECT_EQ(std::char_traits<char16_t>::length(list.strings[1]), 254u);
}

// The dialog over the core's command, on a sketch with three custom transforms.
class CustomTransformsDialogTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    for (int i = 0; i < 3; ++i) {
      // The three pre-images lie at x = 0, 10 and 20, and each image is its pre-image translated
      // by the vector from (0, 0) to (5, 0).
      const GObj pre = PointAt(10 * i, 0);
      const GObj image = Build(TranslateVector_C, {pre, PointAt(0, 0), PointAt(5, 0)});
      // Adding i to the digit 1 gives T1, T2 and T3; this holds for single digits only, so up to i
      // = 8.
      const std::u16string name = u"T" + std::u16string(1, static_cast<char16_t>(u'1' + i));
      const MemRef d = CustomTransform_New(pre, image, name.c_str());
      ASSERT_NE(d, kNullMemRef);
      CustomTransform_AddToSketchList(d);
    }
    // The earlier maker has to be fetched before the registration that follows replaces it;
    // TearDown hands it back.
    previousMaker = Win_FindDialogMaker(21);
    CustomTransformsDialog_Register();
    main.setGeometry(100, 100, 640, 480);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    previousMain = Win_GetMainWindow();
    Win_SetMainWindow(&main);
  }
  void TearDown() override {
    Win_RegisterDialogMaker(21, previousMaker);
    // The main widget dies with the fixture, so the program's pointer has to leave it before then.
    Win_SetMainWindow(previousMain);
    KindsTest::TearDown();
  }
  // Walks the chain that hangs on the sketch itself, so it shows what a closed dialog left there
  // and not what its list box displayed.
  std::vector<std::u16string> SketchNames() const {
    std::vector<std::u16string> names;
    for (MemRef d = gSketch->customTransforms; d; d = CustomTransform_Data(d)->next)
      names.emplace_back(CustomTransform_Data(d)->name);
    return names;
  }

  Win_DialogMaker previousMaker;
  QWidget main;
  QWidget* previousMain = nullptr;
};

// Similar edits run twice, ended first by Cancel and then by the default button. Because the first
// round leaves T1, T2 and T3 in place, the second starts from the same three names.
TEST_F(CustomTransformsDialogTest, RenamingAndDraggingThenOKChangeTheSketchAndCancelChangesNothing) {
  WhenUp([](QDialog* dialog) {
    auto* box = qobject_cast<QListWidget*>(Win_ControlById(dialog, kTransformList));
    auto* edit = qobject_cast<QLineEdit*>(Win_ControlById(dialog, kNameEdit));
    EXPECT_EQ(box->count(), 3);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, Center(box, 0));
    EXPECT_EQ(edit->text(), QStringLiteral("T1"));
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Slide"));
    EXPECT_EQ(box->item(0)->text(), QStringLiteral("Slide")) << "renamed as each character is typed";
    Drag(box, Center(box, 0), BelowLast(box));
    qobject_cast<QPushButton*>(Win_ControlById(dialog, kWinID_Cancel))->click();
  });
  UIC_EditCustomTransforms_actionProc(0);
  EXPECT_EQ(SketchNames(), (std::vector<std::u16string>{u"T1", u"T2", u"T3"}));

  WhenUp([](QDialog* dialog) {
    auto* box = qobject_cast<QListWidget*>(Win_ControlById(dialog, kTransformList));
    auto* edit = qobject_cast<QLineEdit*>(Win_ControlById(dialog, kNameEdit));
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, Center(box, 0));
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Slide"));
    // The names go from Slide, T2, T3 to T2, T3, Slide. The click on row 0 then selects T2, and
    // Remove takes it out, which leaves T3 and Slide.
    Drag(box, Center(box, 0), BelowLast(box));
    // Remove takes the selected entry (the moved one) out; then the second is chosen.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, Center(box, 0));
    qobject_cast<QPushButton*>(Win_ControlById(dialog, kRemoveButton))->click();
    EXPECT_EQ(box->count(), 2);
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  UIC_EditCustomTransforms_actionProc(0);
  EXPECT_EQ(SketchNames(), (std::vector<std::u16string>{u"T3", u"Slide"}));
}

// The prompts over the platform's openers, with a visible main window.
class PromptsTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    // Registering an empty set returns the prompts that were in force, which is how they are
    // saved. The real ones go in right after.
    previousPrompts = Win_RegisterPrompts({});
    NamePrompts_Register();
    main.setGeometry(100, 100, 640, 480);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    previousMain = Win_GetMainWindow();
    Win_SetMainWindow(&main);
  }
  void TearDown() override {
    Win_RegisterPrompts(previousPrompts);
    Win_SetMainWindow(previousMain);
    // The script view is shared by the whole program and a test may have shown it, so it is hidden
    // again here.
    OS_ShowScriptView(0);
    KindsTest::TearDown();
  }
  static QLineEdit* EditOf(QDialog* dialog, int32_t id) { return qobject_cast<QLineEdit*>(Win_ControlById(dialog, id)); }
  static bool OKEnabled(QDialog* dialog) { return Win_ControlById(dialog, kWinID_OK)->isEnabled(); }

  Win_Prompts previousPrompts;
  QWidget main;
  QWidget* previousMain = nullptr;
};

TEST_F(PromptsTest, ANewToolIsNamedInThePromptWhoseBoxShowsTheScriptViewAtOnce) {
  const GObj a = PointAt(0, 0), b = PointAt(40, 0);
  const GObj segment = Build(Segment_C, {a, b});
  // The tool is made from the selection, so it has to hold just the segment and its two end
  // points.
  DeselectAll();
  for (const GObj g : {a, b, segment}) Select(g);
  OS_ShowScriptView(0);
  bool shownWhileOpen = false;
  WhenUp([&](QDialog* dialog) {
    auto* box = qobject_cast<QCheckBox*>(Win_ControlById(dialog, kShowScriptViewBox));
    EXPECT_EQ(box->isChecked(), OS_ScriptViewIsVisible() != 0);
    // The state is compared with the one before the click and read while the prompt is still open.
    // The result leaves through a captured local, which stays alive because
    // Script_MakeFromSelections returns only after the prompt has closed.
    const bool before = OS_ScriptViewIsVisible() != 0;
    QTest::mouseClick(box, Qt::LeftButton);
    shownWhileOpen = (OS_ScriptViewIsVisible() != 0) != before;
    QLineEdit* edit = EditOf(dialog, kToolNameEdit);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Span"));
    QTest::keyClick(edit, Qt::Key_Return);
  });
  Sketch* tool = nullptr;
  ASSERT_EQ(Script_MakeFromSelections(&tool), 0);
  ASSERT_NE(tool, nullptr);
  EXPECT_TRUE(shownWhileOpen) << "the box shows or hides the view before the prompt ends";
  EXPECT_EQ(std::u16string(Sketch_GetName(tool)), u"Span");
  // The test disposes of the tool it was handed and then makes the fixture's sketch the active one
  // before teardown.
  Sketch_Dispose(tool);
  Sketch_activate(sketch, nullptr);
}

TEST_F(PromptsTest, NamesComeBackCutOnAWholeCharacterAndBlankNamesCannotBeConfirmed) {
  char16_t name[kOS_NameCapacity] = u"Tool";
  WhenUp([](QDialog* dialog) {
    // The text has 253 + 2 + 2 = 257 units, with the pair at indexes 253 and 254. Getting 253 back
    // shows that the cut removes both halves of the pair and what follows.
    EditOf(dialog, kToolNameEdit)->setText(QString(253, u'x') + QString::fromUtf16(u"\U0001D400yy"));
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  EXPECT_EQ(OS_AskNewToolName(name), 1);
  EXPECT_EQ(std::u16string(name), std::u16string(253, u'x')) << "half of a pair is no character";

  char16_t transform[kOS_NameCapacity] = u"";
  WhenUp([](QDialog* dialog) {
    EXPECT_FALSE(OKEnabled(dialog)) << "an empty name";
    QTest::keyClicks(EditOf(dialog, kPromptEdit), QStringLiteral("   "));
    EXPECT_FALSE(OKEnabled(dialog)) << "spaces only";
    QTest::keyClick(dialog, Qt::Key_Return);  // the default button is disabled: nothing happens
    QTest::keyClicks(EditOf(dialog, kPromptEdit), QStringLiteral("Turn"));
    EXPECT_TRUE(OKEnabled(dialog));
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  EXPECT_EQ(OS_AskCustomTransformName(transform, 61), 1);
  // The three spaces typed earlier are still there: blankness only decides whether OK is enabled,
  // and the name is not trimmed.
  EXPECT_EQ(std::u16string(transform), u"   Turn");
}

TEST_F(PromptsTest, AnAccessKeyMustFitItsBufferAndStaysInMemoryOnly) {
  // Eight units hold seven characters and the terminating zero.
  char16_t key[8] = u"abc";
  WhenUp([](QDialog* dialog) {
    QLineEdit* edit = EditOf(dialog, kPromptEdit);
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    EXPECT_TRUE(OKEnabled(dialog));
    // This text has seven characters and would fit, so it is the Escape that keeps it out of the
    // buffer.
    edit->setText(QStringLiteral("changed"));
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  EXPECT_EQ(OS_AskCollectionAccessKey(0, key, 8, 0), 0);
  EXPECT_EQ(std::u16string(key), u"abc") << "a cancelled prompt leaves the key alone";

  const QString secret = QStringLiteral("Zq7Wx");
  WhenUp([&](QDialog* dialog) {
    QLineEdit* edit = EditOf(dialog, kPromptEdit);
    // Eight characters would need nine units with the terminating zero, one more than the capacity
    // passed below.
    edit->setText(QStringLiteral("12345678"));
    EXPECT_FALSE(OKEnabled(dialog)) << "as long as the capacity";
    // Seven characters go in, two of them a tab and a line feed, and the five others remain, so
    // the length is within the limit again.
    edit->setText(QStringLiteral("Zq7\tW\nx"));
    EXPECT_EQ(edit->text(), secret) << "control characters are not part of a key";
    EXPECT_TRUE(OKEnabled(dialog));
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  EXPECT_EQ(OS_AskCollectionAccessKey(1, key, 8, 0), 1);
  EXPECT_EQ(QString::fromUtf16(key), secret);

  // Nothing the program wrote under the home folder holds the key.
  QDirIterator files(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    // Files of 1,048,576 bytes or more and files that do not open are passed over, so each read
    // stays small.
    if (file.size() < (1 << 20) && file.open(QIODevice::ReadOnly)) {
      EXPECT_FALSE(file.readAll().contains(secret.toUtf8())) << file.fileName().toStdString();
    }
  }
}

}  // namespace
