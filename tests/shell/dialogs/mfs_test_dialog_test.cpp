// The developers' dialogs: the notation test dialog edits a copy of the whole expression it
// is opened on and highlights the node in the diagram, takes its range from the edits, and
// ends its session when it closes; the self-test dialog runs its tests and keeps the slider
// only on OK. Developer builds only.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "developer_tools.h"

#if DRAFTON_DEVELOPER_TOOLS

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <climits>
#include <string>

#include "mfs/mfs_node.h"
#include "mfs/mfs_stream.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_front_end.h"
#include "porvane/web.h"
#include "port/dialogs/core_dialogs.h"
#include "shell/dialogs/mfs_test_dialog.h"
#include "shell/dialogs/test_dialog.h"
#include "support/kinds_fixture.h"
#include "support/layout_faults.h"
#include "support/mfs_describe.h"
#include "support/mfs_measuring_double.h"
#include "support/test_reports.h"

namespace {

// Each test starts with one parsed expression, a row holding the text "ab", a radical over "x" and
// the text "cd". The fixture owns that tree, and the dialogs under test are locals of the test
// bodies, so they are gone before TearDown disposes of it.
class MfsTestDialogTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    MFS_StreamInOptions options = {nullptr, nullptr, 9, 0, 0};
    // Results up to 1 are accepted. A larger one is a fatal failure, and the test body is then not
    // run.
    ASSERT_LE(MFS_StreamIn(&tree, "<H<T'ab'><R<T'x'>><T'cd'>>", &options), 1);
  }
  void TearDown() override {
    MFS_DisposeSubexpression(tree);
    KindsTest::TearDown();
  }
  // The T'x' under the radical.
  MemRef Inner() const { return MFS_Node(MFS_Node(MFS_Node(tree)->firstChild)->nextSibling)->firstChild; }
  static void Click(CMfsTest& dialog, int32_t id) { QTest::mouseClick(dialog.controlById(id), Qt::LeftButton); }
  // The text is set from code, without key events, and replaces what the edit held. The id has to
  // name a line edit, because the result of the cast is used directly.
  static void SetEdit(CMfsTest& dialog, int32_t id, const char* text) {
    qobject_cast<QLineEdit*>(dialog.controlById(id))->setText(QString::fromUtf8(text));
  }

  MemRef tree = kNullMemRef;
};

TEST_F(MfsTestDialogTest, OnANodeItEditsACopyOfTheWholeExpressionAndHighlightsTheNode) {
  const std::string original = MFS_Describe(tree);
  // Declared before the dialogs so that it outlives them. It records the frames that the counts
  // below compare.
  MFSMeasuringDouble fonts;
  CMfsTest dialog(Inner(), u"Suspect corrupt templates.", nullptr);
  dialog.show();
  ASSERT_NE(dialog.Session(), nullptr);
  const MemRef edited = dialog.Session()->root;
  EXPECT_NE(edited, tree) << "a copy";
  EXPECT_EQ(MFS_Describe(edited), original) << "the whole expression";
  ASSERT_NE(dialog.HighlightedNode(), kNullMemRef);
  EXPECT_EQ(MFS_Describe(dialog.HighlightedNode()), MFS_Describe(Inner()));
  // The highlighted node reads like the one passed in but hangs under the copy's root, so the
  // dialog found the matching node in its own tree.
  EXPECT_EQ(MFS_GetRoot(dialog.HighlightedNode()), edited);
  EXPECT_EQ(dialog.Message(), QStringLiteral("Suspect corrupt templates."));
  EXPECT_THAT(Test_LayoutFaults(&dialog), ::testing::IsEmpty());

  // The diagram frames every node once and the highlighted one nine times.
  fonts.Clear();
  // The recorded frames are cleared just before the click, so the count covers only the drawing
  // that the click causes.
  Click(dialog, kIDC_MfsTestGraph);
  EXPECT_FALSE(dialog.InExpressionMode());
  const size_t highlighted = fonts.frames.size();
  CMfsTest plain(tree, nullptr);
  plain.show();
  fonts.Clear();
  Click(plain, kIDC_MfsTestGraph);
  // For n nodes the plain dialog draws n frames, and the highlighted one draws n - 1 + 9 = n + 8.
  // Five nodes would give 5 and 13.
  EXPECT_EQ(highlighted, fonts.frames.size() + 8);

  // Typing into the drawing area edits the copy, never the tree it came from.
  QTest::keyClicks(dialog.Area(), "z");
  // The caret starts before "ab", so z gives "zab", Right steps over the a, and Backspace removes
  // it, leaving "zb" at the front.
  QTest::keyClick(dialog.Area(), Qt::Key_Right);
  QTest::keyClick(dialog.Area(), Qt::Key_Backspace);
  EXPECT_EQ(MFS_PlainText(dialog.Session()->root).rfind("zb", 0), 0u) << MFS_PlainText(dialog.Session()->root);
  EXPECT_EQ(MFS_Describe(tree), original);
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
}

TEST_F(MfsTestDialogTest, RenderSelectionTakesTheEditsAndReadsNonNumbersAsZero) {
  CMfsTest dialog(tree, nullptr);
  dialog.show();
  ASSERT_NE(dialog.Session(), nullptr);
  const struct {
    const char *left, *right;
    // The range holds the numbers as parsed, while the selection holds them limited to the caret
    // positions 0 to 7. So "-4" gives range -4 but selection 0, and "99999" gives range 99999 but
    // selection 7.
    int32_t rangeLeft, rangeRight, selLeft, selRight;
  } cases[] = {
      {"1", "3", 1, 3, 1, 3},
      {"abc", "2", 0, 2, 0, 2},
      {"-4", "2x", -4, 2, 0, 2},  // the session keeps its carets inside the expression
      {"", "99999", 0, 99999, 0, 7},  // seven caret steps in all
  };
  // One dialog serves all the cases, so each Render also has to replace the range and selection
  // left by the case before.
  for (const auto& c : cases) {
    SetEdit(dialog, kIDC_MfsTestLeft, c.left);
    SetEdit(dialog, kIDC_MfsTestRight, c.right);
    Click(dialog, kIDC_MfsTestRender);
    EXPECT_EQ(dialog.RangeLeft(), c.rangeLeft) << c.left;
    EXPECT_EQ(dialog.RangeRight(), c.rangeRight) << c.right;
    EXPECT_EQ(dialog.Session()->selLeft, c.selLeft) << c.left;
    EXPECT_EQ(dialog.Session()->selRight, c.selRight) << c.right;
  }
  // Parsing skips leading blanks and stops at the first character that is not part of the number.
  // A value too large for 32 bits becomes the largest one.
  EXPECT_EQ(CMfsTest::ParseRangeValue(QStringLiteral(" 12abc")), 12);
  EXPECT_EQ(CMfsTest::ParseRangeValue(QStringLiteral("99999999999")), INT32_MAX);

  // The arrows step the edits and the range together; Expression starts over at 0.
  SetEdit(dialog, kIDC_MfsTestLeft, "1");
  // The last rendered left bound was 0, so reaching 2 shows that the arrow starts from the 1 now
  // in the edit.
  Click(dialog, kIDC_MfsTestLeftUp);
  EXPECT_EQ(dialog.RangeLeft(), 2);
  EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.controlById(kIDC_MfsTestLeft))->text(), QStringLiteral("2"));
  // The step goes from 99999 to 99998, so it works on the range and not on the selection, which
  // stopped at 7.
  Click(dialog, kIDC_MfsTestRightDown);
  EXPECT_EQ(dialog.RangeRight(), 99998);
  Click(dialog, kIDC_MfsTestExpression);
  EXPECT_EQ(dialog.RangeLeft(), 0);
  EXPECT_EQ(dialog.Session()->selRight, 0);
}

TEST_F(MfsTestDialogTest, GobbleReplacesTheFirstChildByItsChildrenAndClosingEndsTheSession) {
  // Counted while the fixture's tree already exists, so the tree is in both counts and only blocks
  // left behind by the dialog would make them differ.
  const int32_t blocks = GMem_GetBlockCount();
  {
    CMfsTest dialog(Inner(), nullptr, nullptr);
    dialog.show();
    ASSERT_NE(dialog.Session(), nullptr);
    // The first child, the text "ab", has no children: it goes.
    const std::string before = MFS_Describe(dialog.Session()->root);
    // The text must be present first, or its absence after the click would prove nothing.
    ASSERT_NE(before.find("'ab'"), std::string::npos) << before;
    // The dialog was opened on the x, yet the command works on the root's first child. With no
    // children to take its place, "ab" simply disappears and its later siblings stay.
    Click(dialog, kIDC_MfsTestGobble);
    const std::string after = MFS_Describe(dialog.Session()->root);
    EXPECT_EQ(after.find("'ab'"), std::string::npos) << after;
    EXPECT_NE(after.find("'cd'"), std::string::npos) << after;
    dialog.close();
  }
  EXPECT_EQ(GMem_GetBlockCount(), blocks) << "the session and its copy went with the dialog";
}

TEST_F(MfsTestDialogTest, WithoutAnExpressionItOpensOnASample) {
  CMfsTest dialog(nullptr);
  dialog.show();
  ASSERT_NE(dialog.Session(), nullptr);
  EXPECT_NE(MFS_PlainText(dialog.Session()->root).find("SampleExpression"), std::string::npos);
  // Counts the pixels darker than mid grey. An area left blank and light would give 0, and the
  // limit of 20 asks for more than a few stray dots.
  int inked = 0;
  const QImage& shown = dialog.AreaImage();
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) inked += qGray(shown.pixel(x, y)) < 128;
  EXPECT_GT(inked, 20) << "the expression is drawn in the area";
}

TEST_F(MfsTestDialogTest, TheInspectionMakerIsTheDialogOnTheNode) {
  MfsTest_RegisterMaker(true);
  std::unique_ptr<QDialog> made = Win_FindNotationTestMaker()(Inner(), u"m", nullptr);
  // Unregistered before the checks, so that a failed assertion cannot leave the maker in place for
  // later tests. The dialog already made stays usable.
  MfsTest_RegisterMaker(false);
  auto* dialog = dynamic_cast<CMfsTest*>(made.get());
  ASSERT_NE(dialog, nullptr);
  dialog->show();
  EXPECT_EQ(MFS_Describe(dialog->Session()->root), MFS_Describe(tree));
  EXPECT_FALSE(Win_FindNotationTestMaker());
}

class TestDialogTest : public KindsTest {};

TEST_F(TestDialogTest, TheSliderIsKeptOnlyOnOK) {
  // The stored value outlives a dialog, so it is set to a known 3, which the first dialog must
  // then show.
  TestDlg_SetSliderValue(3);
  {
    CTestDlg dialog;
    dialog.show();
    EXPECT_EQ(dialog.Slider()->minimum(), 1);
    EXPECT_EQ(dialog.Slider()->maximum(), 6);
    EXPECT_EQ(dialog.Slider()->value(), 3);
    dialog.Slider()->setValue(5);
    // Both dialogs move the slider to 5, so the button pressed is the only difference: Cancel
    // leaves the stored 3, OK stores 5.
    dialog.OnCommand(kWinID_Cancel, kWinBN_Clicked);
  }
  EXPECT_EQ(TestDlg_GetSliderValue(), 3);
  {
    CTestDlg dialog;
    dialog.show();
    dialog.Slider()->setValue(5);
    dialog.OnCommand(kWinID_OK, kWinBN_Clicked);
  }
  EXPECT_EQ(TestDlg_GetSliderValue(), 5);
}

TEST_F(TestDialogTest, EachSelfTestWritesItsResultAndTheWebTestKeepsTheCurrentWeb) {
  CTestDlg dialog;
  dialog.show();
  const MemRef web = ActiveWeb;
  ASSERT_NE(web, kNullMemRef) << "the sketch's web";
  // The web test comes first and last, so it is also run after the other two. Each run must
  // replace the result text and leave the same web active.
  const struct {
    int32_t id;
    const char* result;
  } tests[] = {{kIDC_TestDlgWeb, "Web allocated and disposed"},
               {kIDC_TestDlgDynArray, "Dynarray test succeeded"},
               {kIDC_TestDlgStreams, "Stream test succeeded."},
               {kIDC_TestDlgWeb, "Web allocated and disposed"}};
  for (const auto& test : tests) {
    QTest::mouseClick(dialog.controlById(test.id), Qt::LeftButton);
    EXPECT_EQ(dialog.ResultText().toStdString(), test.result);
    EXPECT_EQ(ActiveWeb, web);
  }
  // The stream test announces the warning it provokes, and provokes it.
  EXPECT_EQ(TestReports_TakeAssertions().size(), 2u);
}

}  // namespace

#endif  // DRAFTON_DEVELOPER_TOOLS
