// The script view model: its rows and their numbering, the matching of the frontmost
// selection, the status line, the text size, reordering givens, the warning about tool-folder
// tools, and stepping a tool with undo and redo.
#include <QString>
#include <string>
#include <utility>
#include <vector>

#include "app/selection_commands.h"
#include "books/book_file.h"
#include "gobjdefs/basic_samples.h"
#include "books/sketch_body.h"
#include "gobjdefs/constraint_table.h"
#include "porvane/user_errors.h"
#include "gobjdefs/genus_table.h"
#include "mfs/mfs_node.h"
#include "port/text/notation_text.h"
#include "port/front_end/script_view_window.h"
#include "porvane/jobs.h"
#include "scripts/script_view.h"
#include "scripts/script_record.h"
#include "port/system/port_seams.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "iterate/iterate_run.h"
#include "iterate/iterate_image.h"
#include "select/selection.h"
#include "sketch/roles.h"
#include "support/fake_clock.h"
#include "support/script_fixture.h"
#include "support/test_reports.h"
#include "undo/undo_command.h"

namespace {

// Shared ground for the view tests: a clean window model at the start, a standard tool of three
// steps, and a view that lets go of its script at the end.
class ScriptViewTest : public PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    // The port's window model is global, so rows, title or comment left by an earlier test would
    // otherwise show up here.
    Port_ResetScriptView();
  }
  void TearDown() override {
    // The view must drop its script before the base class takes the sketches down, or it would
    // still point at one that is gone.
    ScriptView_ShowScript(nullptr, nullptr);
    PlaybackTest::TearDown();
  }

  // A tool of two point givens A and B and three steps: the segment AB, its midpoint and the
  // circle about A through B.
  Sketch* ThreeSteps(ScriptBuilder& tool, int firstAssumed = 0) {
    // The objects are numbered A 0, B 1, segment 2, midpoint 3 and circle 4. Many expected rows
    // and step numbers below depend on this order. With firstAssumed set, A becomes an assumed
    // given and the list is split.
    const GObj a = tool.Given(Point_Genus, u"A", firstAssumed);
    const GObj b = tool.Given(Point_Genus, u"B");
    const GObj s = tool.Production(Segment_C, {a, b});
    tool.Production(Midpoint_C, {s});
    tool.Production(Circle_C, {a, b});
    return tool.Finish();
  }

  // Follows the active sketch's selection chain. While stepping, the first entry is the object the
  // latest step made.
  static std::vector<GObj> Selected() {
    std::vector<GObj> out;
    for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) out.push_back(g);
    return out;
  }
};

// What one row of the list should report. The test compares hasObject with whether an object came
// back, and a nonzero blank means the row has no text to show.
struct RowExpect {
  int32_t templateRow;
  int32_t givenIndex;
  int32_t blank;
  bool hasObject;
};

void ExpectRows(const std::vector<RowExpect>& rows) {
  ASSERT_EQ(ScriptView_GetStatementCount(), static_cast<int32_t>(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    // Rows are numbered from 1 in the view, while the vector counts from 0.
    const int32_t row = static_cast<int32_t>(i) + 1;
    // The starting value -9 occurs in no expected row, so an output that was not written fails its
    // check.
    int32_t tmpl = -9, given = -9, blank = -9, status = -9;
    GObj object = kNullMemRef;
    MemRef mfs = kNullMemRef;
    ScriptView_GetStatementMFS(row, &tmpl, &given, &blank, &object, &mfs, &status);
    EXPECT_EQ(tmpl, rows[i].templateRow) << "row " << row;
    EXPECT_EQ(given, rows[i].givenIndex) << "row " << row;
    EXPECT_EQ(blank, rows[i].blank) << "row " << row;
    EXPECT_EQ(object != kNullMemRef, rows[i].hasObject) << "row " << row;
    // A blank row must give no expression and any other row must give one.
    EXPECT_EQ(mfs == kNullMemRef, rows[i].blank != 0) << "row " << row;
    // The expression belongs to the caller and has to be freed for every row that has one.
    if (mfs) MFS_DisposeSubexpression(mfs);
  }
}

TEST_F(ScriptViewTest, RowsOfOrdinaryAndSplitGivens) {
  ScriptBuilder tool(u"Three");
  Sketch* script = ThreeSteps(tool);
  ScriptView_ShowScript(script, book);
  // The list holds a heading, two givens, a blank row, the steps heading in row 5 and three steps,
  // which makes 8 rows.
  EXPECT_EQ(ScriptView_GetStepsRow(), 5);
  ExpectRows({{153, -1, 0, false},
              {155, 0, 0, true},
              {155, 1, 0, true},
              {0, -1, 2, false},
              {154, -1, 0, false},
              {0, -1, 0, true},
              {0, -1, 0, true},
              {0, -1, 0, true}});
  EXPECT_EQ(Port_ScriptView().statementCount, 8);
  EXPECT_EQ(Port_ScriptView().title, u"Three Script");
  EXPECT_EQ(Port_ScriptView().comment, u"Type your comments here.");
  EXPECT_EQ(ScriptView_StatementIndexFromGObj(Script_GetSObj(script, 1)), 3);
  // Object 4 is the circle. Four rows come before the numbered objects or between them and the
  // steps' end: heading, blank and steps heading make three, and counting from 1 adds one, so its
  // row is 8.
  EXPECT_EQ(ScriptView_StatementIndexFromGObj(Script_GetSObj(script, 4)), 8);

  ScriptBuilder assumed(u"Split");
  Sketch* split = ThreeSteps(assumed, 1);
  ScriptView_ShowScript(split, book);
  // An assumed given adds a second heading and a second blank row. The steps heading moves from
  // row 5 to 7 and the list grows from 8 rows to 10.
  EXPECT_EQ(ScriptView_GetStepsRow(), 7);
  ExpectRows({{152, -1, 0, false},
              {155, 0, 0, true},
              {0, -1, 1, false},
              {153, -1, 0, false},
              {155, 1, 0, true},
              {0, -1, 2, false},
              {154, -1, 0, false},
              {0, -1, 0, true},
              {0, -1, 0, true},
              {0, -1, 0, true}});
  // B was in row 3 of the plain list. It is now preceded by the assumed heading, A, a blank row
  // and its own heading, so it is in row 5.
  EXPECT_EQ(ScriptView_StatementIndexFromGObj(Script_GetSObj(split, 1)), 5);
  // The given rows are numbered within their group: both read "1.".
  for (int32_t row : {2, 5}) {
    MemRef mfs = ScriptView_GetStatementDisplayMFS(row, nullptr, nullptr);
    ASSERT_TRUE(mfs);
    const QString text = Win_NotationPlainText(mfs);
    EXPECT_TRUE(text.startsWith(QStringLiteral("1"))) << text.toStdString();
    MFS_DisposeSubexpression(mfs);
  }
}

TEST_F(ScriptViewTest, SelectionMatchesGivensInTheOrderItWasMade) {
  ScriptBuilder tool(u"PS");
  tool.Given(Point_Genus, u"P");
  const GObj s = tool.Given(Segment_Genus, u"s");
  tool.Production(Midpoint_C, {s});
  Sketch* script = tool.Finish();
  ScriptView_ShowScript(script, book);
  EXPECT_EQ(ScriptView_GetMatched(), 0);

  const GObj p = PointAt(0, 0);
  const GObj segment = Build(Segment_C, {PointAt(10, 0), PointAt(20, 0)});
  Select(p);
  // The test tells the view about each change of the selection itself, and the view then works out
  // its match again.
  ScriptView_FrontmostSketchSelectionChanged();
  EXPECT_EQ(ScriptView_GetMatched(), 1);
  Select(segment);
  ScriptView_FrontmostSketchSelectionChanged();
  EXPECT_EQ(ScriptView_GetMatched(), 2);
  int32_t enabled = 0;
  char16_t text[kScriptViewStatusUnits] = {};
  ScriptView_GetCurrentStatus(&enabled, text);
  // All givens are matched, so the tool can be applied, and there is nothing left to ask for in
  // the status line.
  EXPECT_EQ(enabled, 1);
  EXPECT_EQ(std::u16string(text), u"");

  // The same two objects are selected in the other order. The segment now meets the point given
  // first, so the match is -1 and the status asks for the first given again.
  DeselectAll();
  Select(segment);
  Select(p);
  ScriptView_FrontmostSketchSelectionChanged();
  EXPECT_EQ(ScriptView_GetMatched(), -1);
  ScriptView_GetCurrentStatus(&enabled, text);
  EXPECT_EQ(enabled, 0);
  EXPECT_EQ(std::u16string(text), u"To apply to selections, first select a point to match Given Point P.");
}

TEST_F(ScriptViewTest, StatusNamesTheNextGivenAndTheToolInUse) {
  ScriptBuilder tool(u"Three");
  Sketch* script = ThreeSteps(tool);
  ScriptView_ShowScript(script, book);
  char16_t text[kScriptViewStatusUnits] = {};
  int32_t enabled = 1;
  ScriptView_GetCurrentStatus(&enabled, text);
  EXPECT_EQ(std::u16string(text), u"To apply to selections, first select a point to match Given Point A.");
  Select(PointAt(0, 0));
  ScriptView_FrontmostSketchSelectionChanged();
  ScriptView_GetCurrentStatus(&enabled, text);
  // The wording changes with the progress: "first" when nothing is matched and "next" once a given
  // is filled.
  EXPECT_EQ(std::u16string(text), u"To apply to selections, next select a point to match Given Point B.");

  // The tool in use has filled one given, so the view follows it instead of the selection and asks
  // for B, which is in row 3.
  ScriptView_ToolPlayStatusChanged(script, 1, 1);
  EXPECT_EQ(ScriptView_GetState(), kScriptView_FollowingTool);
  ScriptView_GetCurrentStatus(&enabled, text);
  EXPECT_EQ(enabled, 0);
  EXPECT_EQ(std::u16string(text), u"To use this tool, click or construct a point to match Given Point B.");
  EXPECT_EQ(Port_ScriptView().shownRow, 3);
  int32_t draggable = 1;
  ScriptView_GetStatementDragInfo(2, &draggable);
  EXPECT_EQ(draggable, 0);  // no reordering while the tool is in use
  // This ends the use of the tool. The view goes back to the selection, where one point is still
  // selected, so the match is 1 again.
  ScriptView_ToolPlayStatusChanged(script, -1, 0);
  EXPECT_EQ(ScriptView_GetState(), kScriptView_Matching);
  EXPECT_EQ(ScriptView_GetMatched(), 1);
}

TEST_F(ScriptViewTest, TextSizeStaysBetweenEightAndTwoHundredFiftySeven) {
  struct Case {
    int16_t size;
    int grow;
    int accepted;
    int16_t after;
  };
  // Each change is one point. Going from 9 to 8 and from 256 to 257 is accepted, while a step
  // beyond either end is refused and leaves the size as it was.
  for (const Case& c : {Case{9, 0, 1, 8}, Case{8, 0, 0, 8}, Case{256, 1, 1, 257}, Case{257, 1, 0, 257},
                        Case{12, 1, 1, 13}}) {
    MFS_Style style;
    MFS_Style_SetAllAttributes(&style, 0);
    style.attr[kMFSStyle_Size] = c.size;
    EXPECT_EQ(ScriptView_ChangeTextSize(&style, c.grow), c.accepted) << c.size;
    EXPECT_EQ(style.attr[kMFSStyle_Size], c.after) << c.size;
  }
}

TEST_F(ScriptViewTest, AToolOfTheToolFolderWarnsOnceAndHasItsOwnComment) {
  ScriptBuilder tool(u"Folder");
  Sketch* script = ThreeSteps(tool);
  // A null book marks the tool as one from the tool folder. That decides both the comment shown
  // and what marking it dirty does.
  ScriptView_ShowScript(script, nullptr);
  EXPECT_EQ(Port_ScriptView().comment, u"(This tool is stored in the Tools Folder.)");
  ScriptView_MarkScriptDirty();
  ScriptView_MarkScriptDirty();
  const auto boxes = TestReports_TakeMessageBoxes();
  // The script was marked dirty twice, but the warning came up once.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, u"Custom Tools");
  // A tool of a document marks its book instead.
  ScriptBuilder other(u"Doc");
  ScriptView_ShowScript(ThreeSteps(other), book);
  // Cleared first, so that a value of 1 afterwards must come from marking the script.
  book->modified = 0;
  ScriptView_MarkScriptDirty();
  EXPECT_EQ(book->modified, 1);
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());
}

TEST_F(ScriptViewTest, TitleAndCommentFollowTheScript) {
  ScriptBuilder tool(u"Named");
  Sketch* script = ThreeSteps(tool);
  ScriptView_ShowScript(script, book);
  // Renaming the shown script reaches the window title directly, without showing the script again.
  Sketch_SetName(script, u"Renamed");
  EXPECT_EQ(Port_ScriptView().title, u"Renamed Script");
  Sketch_SetName(script, nullptr);
  EXPECT_EQ(Port_ScriptView().title, u"Script View");
  // The edited comment is stored when another script is shown; the default text stores none.
  Port_ScriptView().comment = u"Draws a circle.";
  ScriptBuilder other(u"Other");
  // Moving to another script is what stores the edited comment in the one being left.
  ScriptView_ShowScript(ThreeSteps(other), book);
  ASSERT_TRUE(script->comment);
  EXPECT_EQ(std::u16string(GMem_Ptr<const char16_t>(script->comment)), u"Draws a circle.");
  ScriptView_ShowScript(script, book);
  EXPECT_EQ(Port_ScriptView().comment, u"Draws a circle.");
  Port_ScriptView().comment = u"Type your comments here.";
  // The default text counts as no comment, so storing it removes the comment kept before.
  ScriptView_StoreEditedComment(script);
  EXPECT_FALSE(script->comment);
  // Saving the tool takes the comment being typed.
  Port_ScriptView().comment = u"Typed, not yet stored.";
  StreamID stream = 0;
  // A null stream is enough here, since the test looks at the comment in the script and not at
  // what was written.
  ASSERT_EQ(StreamCreateNull(&stream), 0);
  SaveScript(stream, script, kNullMemRef, kDocFormat_Current);
  StreamClose(stream, nullptr);
  StreamDispose(stream);
  ASSERT_TRUE(script->comment);
  EXPECT_EQ(std::u16string(GMem_Ptr<const char16_t>(script->comment)), u"Typed, not yet stored.");
  // A tool about to be disposed must leave the view at once. The view then has no script and no
  // rows.
  ScriptView_AboutToDisposeTool(script);
  EXPECT_EQ(ScriptView_GetShownScript(), nullptr);
  EXPECT_EQ(Port_ScriptView().statementCount, 0);
}

TEST_F(ScriptViewTest, FlippingAndMovingGivensChangeTheirGroups) {
  ScriptBuilder tool(u"Three");
  Sketch* script = ThreeSteps(tool);
  ScriptView_ShowScript(script, book);
  const GObj a = Script_GetGivens(script)[0].gobj;
  const GObj b = Script_GetGivens(script)[1].gobj;
  int32_t count = 0;
  EXPECT_EQ(ScriptView_FlipTwoGivens(a, b, &count), 1);
  EXPECT_EQ(Script_GetGivens(script)[0].gobj, b);
  // Both givens are ordinary, so the flip swaps them and the list keeps its 8 rows.
  EXPECT_EQ(count, 8);
  // Flipping a given with itself is refused, and it also raises an assertion that the test has to
  // collect.
  EXPECT_EQ(ScriptView_FlipTwoGivens(a, a, &count), 0);
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);

  // Dropped before list row 1 (the first given; rows counted from 0) it is first again.
  EXPECT_EQ(ScriptVew_MoveGivenToSpecificRow(a, 1), 1);
  EXPECT_EQ(Script_GetGivens(script)[0].gobj, a);
  // Making the first given assumed splits the list: two more rows.
  GObj_SetAssumedFlag(a, 1);
  ScriptView_RefreshStatementList(a, 0);  // not the current sketch: nothing happens
  EXPECT_EQ(ScriptView_GetStatementCount(), 8);
  // The refresh acts only when the tool's sketch is the current one, which InScript arranges for
  // the length of the call.
  tool.InScript([&] { ScriptView_RefreshStatementList(a, 0); });
  EXPECT_EQ(ScriptView_GetStatementCount(), 10);
  // Flipping the ordinary given toward the assumed one takes it into the assumed group.
  EXPECT_EQ(ScriptView_FlipTwoGivens(b, a, &count), 1);
  // With both givens assumed there is one group again, so the list drops from 10 rows to 8.
  EXPECT_EQ(count, 8);
  EXPECT_NE(GObj_GetAssumedFlag(b), 0);
  // Dropped on the blank row the last given stays assumed; dropped past it, on "Steps:", it
  // is ordinary and the list splits again.
  EXPECT_EQ(ScriptVew_MoveGivenToSpecificRow(b, 3), 1);
  EXPECT_NE(GObj_GetAssumedFlag(b), 0);
  EXPECT_EQ(ScriptVew_MoveGivenToSpecificRow(b, 4), 1);
  EXPECT_EQ(GObj_GetAssumedFlag(b), 0);
  EXPECT_EQ(ScriptView_GetStatementCount(), 10);
  // Moving and flipping change both the order and the assumed flags. Assumed givens must still
  // come first and the table must still agree with them.
  EXPECT_EQ(Script_CheckInvariants(script), 0);
}

TEST_F(ScriptViewTest, RowsAreFoundByPixelOffset) {
  ScriptBuilder tool(u"Three");
  ScriptView_ShowScript(ThreeSteps(tool), book);
  MFS_Style style;
  MFS_Style_SetAllAttributes(&style, 0);
  style.attr[kMFSStyle_Size] = 12;
  // The offset is measured from the top of the row given as the start. Below the last row the
  // answer is 0, while far above the list it is held at row 1.
  EXPECT_EQ(ScriptView_StatementAtOffset(&style, 0, 0, 1, 1), 1);
  EXPECT_EQ(ScriptView_StatementAtOffset(&style, 0, 0, 1, 100000), 0);
  EXPECT_EQ(ScriptView_StatementAtOffset(&style, 0, 0, 5, -100000), 1);
  // With rows of at least 20 + 20 pixels the blank row 4 is 4 pixels high.
  EXPECT_EQ(ScriptView_StatementAtOffset(&style, 20, 20, 1, 3 * 40 + 2), 4);
  EXPECT_EQ(ScriptView_StatementAtOffset(&style, 20, 20, 1, 3 * 40 + 5), 5);
  // One pixel above the top of row 5 is still inside the blank row, so negative offsets walk
  // upward.
  EXPECT_EQ(ScriptView_StatementAtOffset(&style, 20, 20, 5, -1), 4);
  EXPECT_GT(ScriptView_GetWidestStatement(&style), 0);
}

// Stepping.

class ScriptStepTest : public ScriptViewTest {
 protected:
  // Shows the three-step tool with its two givens selected.
  void ShowAndSelect(ScriptBuilder& tool) {
    // The script is kept in the member because tests ask it for its objects later.
    script = ThreeSteps(tool);
    ScriptView_ShowScript(script, book);
    p = PointAt(0, 0);
    q = PointAt(30, 0);
    Select(p);
    Select(q);
    ScriptView_FrontmostSketchSelectionChanged();
    // In a helper, ASSERT leaves the helper and not the test, so the test would go on after a
    // failure here.
    ASSERT_EQ(ScriptView_GetMatched(), 2);
  }
  Sketch* script = nullptr;
  // The page objects matched to givens A and B. Tests use them to see whether the stepping role is
  // set and later removed.
  GObj p = kNullMemRef;
  GObj q = kNullMemRef;
};

TEST_F(ScriptStepTest, EachPressProducesTheNextStepAndTheLastEndsAfterAMoment) {
  FakeClock clock;
  ScriptBuilder tool(u"Three");
  ShowAndSelect(tool);
  EXPECT_EQ(ScriptView_PressStepButton(0), 0);
  EXPECT_EQ(ScriptView_GetState(), kScriptView_Stepping);
  ASSERT_EQ(Selected().size(), 1u);
  const GObj segment = Selected()[0];
  EXPECT_EQ(GObj_Deref(segment)->relation, Segment_C);
  EXPECT_TRUE(Role_IsMarked(kRole_SteppedTool, p));
  // The segment's row 6 is done and row 7, the midpoint, comes next, so the window scrolls to the
  // step that is waiting.
  EXPECT_EQ(Port_ScriptView().shownRow, 7);
  int32_t status = 0;
  ScriptView_GetStatementInfo(6, nullptr, nullptr, nullptr, nullptr, nullptr, &status);
  EXPECT_EQ(status, kStatement_Done);
  ScriptView_GetStatementInfo(7, nullptr, nullptr, nullptr, nullptr, nullptr, &status);
  EXPECT_EQ(status, kStatement_Current);

  // Pointing at the first step's row highlights the segment.
  EXPECT_EQ(ScriptView_HighlightPotentialSketchMatch(Script_GetSObj(script, 2)), 1);
  EXPECT_NE(GObj_Deref(segment)->appearance & kGObjAppearance_Targeted, 0);
  EXPECT_EQ(ScriptView_HighlightPotentialSketchMatch(kNullMemRef), 0);
  EXPECT_EQ(GObj_Deref(segment)->appearance & kGObjAppearance_Targeted, 0);

  // Two more presses make the midpoint and the circle. The circle is the last step, so the end is
  // now pending but has not yet happened.
  ScriptView_PressStepButton(0);
  ScriptView_PressStepButton(0);
  EXPECT_EQ(GObj_Deref(Selected()[0])->relation, Circle_C);
  EXPECT_TRUE(ScriptView_StopIsPending());
  EXPECT_EQ(ScriptView_GetState(), kScriptView_Stepping);
  // The end comes 300 milliseconds after the last step. Moving the clock alone does nothing: the
  // waiting job runs in the tick, so both are needed on each side of the limit.
  clock.AdvanceMilliseconds(299);
  Job_ProcessTick();
  EXPECT_EQ(ScriptView_GetState(), kScriptView_Stepping);
  clock.AdvanceMilliseconds(1);
  Job_ProcessTick();
  EXPECT_EQ(ScriptView_GetState(), kScriptView_Matching);
  EXPECT_FALSE(Role_IsMarked(kRole_SteppedTool, p));
  EXPECT_FALSE(Role_IsMarked(kRole_SteppedTool, segment));
  // The productions end selected.
  EXPECT_EQ(Selected().size(), 3u);
}

TEST_F(ScriptStepTest, UndoMovesBackARowAndRedoForward) {
  ScriptBuilder tool(u"Three");
  ShowAndSelect(tool);
  ScriptView_PressStepButton(0);
  ScriptView_PressStepButton(0);
  // The next step is an object index. It starts at 2, after the givens, and two presses bring it
  // to 4, the circle.
  EXPECT_EQ(ScriptView_GetNextStep(), 4);
  Undo_UndoRedoCommand(0);
  EXPECT_EQ(ScriptView_GetState(), kScriptView_Stepping);
  EXPECT_EQ(ScriptView_GetNextStep(), 3);
  // Going back makes the midpoint, object 3, the next step again, and its row is 7.
  EXPECT_EQ(Port_ScriptView().shownRow, 7);
  Undo_UndoRedoCommand(kUndoCommand_Redo);
  EXPECT_EQ(ScriptView_GetNextStep(), 4);
  Undo_UndoRedoCommand(0);
  // The second undo takes back the first step as well. Nothing of the stepping is left, so it ends
  // and the givens lose their role.
  Undo_UndoRedoCommand(0);
  EXPECT_EQ(ScriptView_GetState(), kScriptView_Matching);
  EXPECT_FALSE(Role_IsMarked(kRole_SteppedTool, p));
  EXPECT_FALSE(Role_IsMarked(kRole_SteppedTool, q));
}

TEST_F(ScriptStepTest, UndoingAStepThenSteppingAgainBuildsItAfresh) {
  ScriptBuilder tool(u"Three");
  ShowAndSelect(tool);
  ScriptView_PressStepButton(0);
  ScriptView_PressStepButton(0);
  Undo_UndoRedoCommand(0);
  // The midpoint had been undone. Pressing again must build a new one and not move past it, so the
  // next step is 4 as before.
  ScriptView_PressStepButton(0);
  EXPECT_EQ(ScriptView_GetNextStep(), 4);
  EXPECT_EQ(GObj_Deref(Selected()[0])->relation, Midpoint_C);
  ScriptView_StopSteppingIfStepping();
  // Stopping by hand must clear the role from the givens and from the objects made by the steps.
  EXPECT_EQ(Role_GetCount(kRole_SteppedTool), 0);
}

TEST_F(ScriptStepTest, DeletingWhileSteppingAsksAndCancelKeepsBoth) {
  ScriptBuilder tool(u"Three");
  ShowAndSelect(tool);
  ScriptView_PressStepButton(0);
  // Kept so that the test can show a cancelled command leaves the selection exactly as it was.
  const std::vector<GObj> selection = Selected();
  TestReports_SetMessageBoxAnswer(0);
  EXPECT_EQ(DeleteSelections(), kUserError_Cancelled);
  const auto boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, u"Step-By-Step Warning");
  EXPECT_EQ(ScriptView_GetState(), kScriptView_Stepping);
  EXPECT_EQ(Selected(), selection);
  EXPECT_TRUE(GObj_IsListed(GObj_Deref(selection[0])));
  TestReports_SetMessageBoxAnswer(1);
  EXPECT_EQ(DeleteSelections(), 0);
  // The question from the second attempt is taken away, so the last check sees only what comes
  // after it.
  TestReports_TakeMessageBoxes();
  EXPECT_EQ(ScriptView_GetState(), kScriptView_Matching);
  EXPECT_TRUE(Selected().empty());
  // Not stepping: nothing to ask.
  EXPECT_EQ(ScriptView_ConfirmStopSteppingForCommand(), 1);
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());
}

TEST_F(ScriptStepTest, AHiddenStepIsShownWhileSteppingAndHiddenAgainAtTheEnd) {
  ScriptBuilder tool(u"Hidden");
  const GObj a = tool.Given(Point_Genus, u"A");
  const GObj b = tool.Given(Point_Genus, u"B");
  const GObj s = tool.Production(Segment_C, {a, b});
  tool.Production(Midpoint_C, {s});
  tool.Production(Circle_C, {a, b});
  // Hidden is set on the tool's own segment. The object that the step makes on the page takes it
  // over at the end.
  GObj_Deref(s)->hidden = 1;
  script = tool.Finish();
  ScriptView_ShowScript(script, book);
  Select(PointAt(0, 0));
  Select(PointAt(30, 0));
  ScriptView_FrontmostSketchSelectionChanged();
  ScriptView_PressStepButton(0);
  const GObj segment = Selected()[0];
  // While it is the current step the object must be visible, even though the tool hides it.
  EXPECT_EQ(GObj_Deref(segment)->hidden, 0);
  ScriptView_PressStepButton(0);
  // Once the next step is made, the segment stays visible but is marked as speculative, which is
  // removed when stepping stops.
  EXPECT_NE(GObj_Deref(segment)->appearance & kGObjAppearance_Speculative, 0);
  TestReports_SetMessageBoxAnswer(1);
  EXPECT_EQ(ScriptView_ConfirmStopSteppingForCommand(), 1);
  TestReports_TakeMessageBoxes();
  EXPECT_NE(GObj_Deref(segment)->hidden, 0);
  EXPECT_EQ(GObj_Deref(segment)->appearance & kGObjAppearance_Speculative, 0);
  // Undoing the hide shows it again.
  Undo_UndoRedoCommand(0);
  // The hiding at the end of stepping can be undone as a step of its own.
  EXPECT_EQ(GObj_Deref(segment)->hidden, 0);
}

TEST_F(ScriptStepTest, AnUndefinedStepWarnsOncePerStepping) {
  ScriptBuilder tool(u"Parallel");
  const GObj a = tool.Given(Point_Genus, u"A");
  const GObj b = tool.Given(Point_Genus, u"B");
  const GObj s = tool.Production(Segment_C, {a, b});
  // Two lines perpendicular to the same segment, through its two ends, are parallel. Their
  // intersection is therefore undefined wherever the givens are placed.
  const GObj l1 = tool.Production(Perpend_C, {a, s});
  const GObj l2 = tool.Production(Perpend_C, {b, s});
  const GObj x = tool.Production(InterLL_C, {l1, l2});  // parallel lines never meet
  tool.Production(Segment_C, {x, a});
  script = tool.Finish();
  ScriptView_ShowScript(script, book);
  Select(PointAt(0, 0));
  Select(PointAt(30, 0));
  ScriptView_FrontmostSketchSelectionChanged();
  // The warning appears during a press, so its answer has to be set beforehand.
  TestReports_SetMessageBoxAnswer(1);
  // Four presses make the segment, both perpendiculars and the intersection. The warning comes
  // with the last of them.
  for (int press = 0; press < 4; ++press) ScriptView_PressStepButton(0);
  auto boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, u"Step-By-Step Warning");
  EXPECT_TRUE(Selected().empty());  // an undefined object is not selected
  ScriptView_PressStepButton(0);     // the segment from the missing point: no second warning
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());
  ScriptView_StopSteppingIfStepping();
}

// A recorded tool that iterates: stepping the iterated image and the table runs the
// iteration, so that each shows its levels as soon as it is made.
TEST_F(ScriptStepTest, SteppingAnIterationRunsItForItsImagesAndTable) {
  const GObj a = PointAt(0, 0), b = PointAt(80, 0);
  const GObj mid = Build(Midpoint_C, {Build(Segment_C, {a, b})});
  Build(DistanceM_C, {a, mid});  // a value for the table
  int nonPoint = 0, point = 0, table = 0;
  // The map takes a to the midpoint, runs for three levels and leaves b where it is. The midpoint
  // then moves halfway toward b at each level.
  const GObj map = iterMap_construct(TestThread({a, mid}), kNullMemRef, 1, 1, 3, 0, 0, 1, 0, 0, &nonPoint, &point,
                                     &table);
  ASSERT_NE(map, kNullMemRef);
  ASSERT_EQ(table, 1);
  GObj_reconstrainAndRedrawGObjAndDescendents(map);
  DeselectAll();
  // Everything on the page is selected, so the iteration, its images and the table are recorded
  // together with the objects they depend on.
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) Select(g);
  const Port_ToolNameHandler previousName = Port_SetToolNameHandler([](std::u16string& text) {
    text = u"Halving";
    return 1;
  });
  Sketch* recorded = nullptr;
  const int32_t made = Script_MakeFromSelections(&recorded);
  // The old handler is put back before the first ASSERT, since a failed ASSERT leaves the test at
  // once and would leave this handler installed.
  Port_SetToolNameHandler(previousName);
  ASSERT_EQ(made, 0);
  ASSERT_NE(recorded, nullptr);
  ScriptView_ShowScript(recorded, book);
  DeselectAll();
  Select(PointAt(0, 100));
  Select(PointAt(40, 100));
  ScriptView_FrontmostSketchSelectionChanged();
  ASSERT_EQ(ScriptView_GetMatched(), recorded->numGivens);
  // New objects are added after this one, so the search below can begin with the first object that
  // stepping made.
  const GObj before = gSketch->objectListTail;
  // The tool's object count is an upper limit, as its givens need no press. The loop stops early
  // once the view is no longer stepping, so that a further press does not start again.
  for (int press = 0; press < recorded->sobjCount; ++press) {
    if (press > 0 && ScriptView_GetState() != kScriptView_Stepping) break;
    ScriptView_PressStepButton(0);
  }
  // What the steps made: the objects after those there before.
  GObj image = kNullMemRef, values = kNullMemRef;
  for (GObj g = GObj_Deref(before)->nextInSketch; g; g = GObj_Deref(g)->nextInSketch) {
    // The iteration may have images of other kinds, so the first parent's kind picks out the one
    // that belongs to a point.
    if (GObj_Deref(g)->kind == IterateImageKind && GObj_Deref(GObj_GetParent(g, 0))->kind == PointKind) image = g;
    if (GObj_Deref(g)->relation == IteratedValuesTable_C) values = g;
  }
  ASSERT_NE(image, kNullMemRef);
  // The levels of the midpoint: the pre-image moves to it, then to the new one, and so on.
  std::vector<std::pair<double, double>> levels;
  iteration_VectorSampleWalk(
      image,
      [](void* data, void* sample, int32_t) -> int32_t {
        const auto* p = static_cast<const PointSample*>(sample);
        static_cast<std::vector<std::pair<double, double>>*>(data)->emplace_back(p->x, p->y);
        return 1;
      },
      &levels);
  // The selected points are at x = 0 and 40, so the midpoint is at 20. The levels are (20 + 40) /
  // 2 = 30, then 35, then 37.5. These values are exact in binary, so doubles can be compared
  // directly.
  EXPECT_EQ(levels, (std::vector<std::pair<double, double>>{{30, 100}, {35, 100}, {37.5, 100}}))
      << "the image shows the three levels";
  EXPECT_TRUE(TestReports_TakeAssertions().empty()) << "the iteration ran before its images took its results";
  ASSERT_NE(values, kNullMemRef);
  EXPECT_TRUE(GObj_Deref(values)->defined) << "the table has its levels";
  ScriptView_StopSteppingIfStepping();
  // The view must let go of the recorded tool before the test disposes it. After that the
  // fixture's page is made active for the base class.
  ScriptView_ShowScript(nullptr, nullptr);
  Sketch_Dispose(recorded);
  Sketch_activate(sketch, nullptr);
}

TEST_F(ScriptStepTest, ShowingAnotherScriptStopsStepping) {
  ScriptBuilder tool(u"Three");
  ShowAndSelect(tool);
  ScriptView_PressStepButton(0);
  ScriptBuilder other(u"Other");
  // A stepping belongs to the script that is shown. Changing the script has to end it and clear
  // the role, or the marks would stay on the page.
  ScriptView_ShowScript(ThreeSteps(other), book);
  EXPECT_EQ(ScriptView_GetState(), kScriptView_Matching);
  EXPECT_EQ(Role_GetCount(kRole_SteppedTool), 0);
}

}  // namespace
