// The selection, visibility, label and style commands: hiding and showing with their undo
// steps, deleting with descendants (and taking a deletion back when its step cannot be
// made), selecting relatives, layer order, render styles and their defaults, tracing, and
// the label-sequence rule of labelling several objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/selection_commands.h"
#include "books/prefs.h"
#include "dialogs/dialog_sheets.h"
#include "dialogs/multi_label.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "labels/label.h"
#include "labels/label_pool.h"
#include "port/input/os_keys.h"
#include "port/system/port_seams.h"
#include "porvane/memory/gmem.h"
#include "select/selection.h"
#include "sketch/drawing_layers.h"
#include "support/kinds_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/test_reports.h"
#include "undo/undo.h"
#include "undo/undo_command.h"

namespace {

// Sorted by reference, because these tests ask which objects are selected and not in what order.
// The expected lists go through Sorted to match.
std::vector<GObj> Selected() {
  std::vector<GObj> out;
  for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) out.push_back(g);
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<GObj> Sorted(std::vector<GObj> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// Dereferences g, so it relies on a deleted object keeping its storage while the undo step can
// still bring it back.
bool Listed(GObj g) { return GObj_IsListed(GObj_Deref(g)); }

class SelectionCommandsTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    gFrontmostSketch = sketch;
    gFrontmostBook = book;
    // Fades run on a clock that moves a tenth of a second at every reading.
    Port_SetTickSource([this] { return now_ += 100000; });
  }
  void TearDown() override {
    Port_SetTickSource(nullptr);
    // A value of -1 ends the override set by a test, so the next one does not start with a shift
    // key held down.
    Win_SetShiftKeyDownOverride(-1);
    KindsTest::TearDown();
  }
  void SelectOnly(std::initializer_list<GObj> objects) {
    DeselectAll();
    for (const GObj g : objects) Select(g);
  }
  // Kept in the fixture because the tick source goes on reading and advancing it after SetUp has
  // returned.
  int64_t now_ = 1000000000;
};

TEST_F(SelectionCommandsTest, HideIsOneStepThatUndoShowsAgain) {
  const GObj a = PointAt(10, 10), b = PointAt(50, 10);
  const GObj s = Build(Segment_C, {a, b});
  SelectOnly({a, s});
  UIC_HideGObjs_actionProc(0);
  EXPECT_EQ(GObj_Deref(a)->hidden, 1);
  EXPECT_EQ(GObj_Deref(s)->hidden, 1);
  // Hiding does not spread to parents: b is an end of the hidden segment but was not selected, so
  // it stays shown.
  EXPECT_EQ(GObj_Deref(b)->hidden, 0);
  EXPECT_TRUE(Selected().empty());
  ASSERT_NE(gSketch->undoHead, kNullMemRef);
  // Here an argument of 0 means undo, and redo has its own constant.
  Undo_UndoRedoCommand(0);
  EXPECT_EQ(GObj_Deref(a)->hidden, 0);
  EXPECT_EQ(GObj_Deref(s)->hidden, 0);
  Undo_UndoRedoCommand(kUndoCommand_Redo);
  EXPECT_EQ(GObj_Deref(a)->hidden, 1);
}

TEST_F(SelectionCommandsTest, ShowAllHiddenSelectsExactlyWhatItShowed) {
  const GObj a = PointAt(10, 10), b = PointAt(50, 10), c = PointAt(90, 10);
  const GObj kept = PointAt(130, 10);
  GObj_alterVisibility(a, 1, 0);
  GObj_alterVisibility(c, 1, 0);
  GObj_alterVisibility(kept, 2, 0);  // hidden by the program, not by the user
  // Selected beforehand to show that the command replaces the selection: b is missing from the
  // result although it was visible throughout.
  SelectOnly({b});
  UIC_ShowAllHidden_actionProc(0);
  EXPECT_EQ(GObj_Deref(a)->hidden, 0);
  EXPECT_EQ(GObj_Deref(c)->hidden, 0);
  EXPECT_EQ(GObj_Deref(kept)->hidden, 2);
  EXPECT_EQ(Selected(), Sorted({a, c}));
  Undo_UndoRedoCommand(0);
  EXPECT_EQ(GObj_Deref(a)->hidden, 1);
  EXPECT_EQ(GObj_Deref(c)->hidden, 1);
}

TEST_F(SelectionCommandsTest, DeletingAPointTakesItsDescendantsAndOneUndoBringsThemBack) {
  const GObj a = PointAt(10, 10), b = PointAt(50, 10), c = PointAt(30, 40);
  const GObj s = Build(Segment_C, {a, b});
  const GObj m = Build(Midpoint_C, {s});
  const GObj t = Build(Segment_C, {m, c});
  // The descendants form a chain: s hangs on a, m on s and t on m. The points b and c are only
  // parents in it, so they stay.
  SelectOnly({a});
  const MemRef before = gSketch->undoHead;
  EXPECT_EQ(DeleteSelections(), 0);
  for (const GObj g : {a, s, m, t}) EXPECT_FALSE(Listed(g));
  EXPECT_TRUE(Listed(b));
  EXPECT_TRUE(Listed(c));
  ASSERT_NE(gSketch->undoHead, before);
  // The step under the new head must be the old head. If the deletion had made a step for each
  // object, another would lie between them.
  EXPECT_EQ(Undo_GetStepHeader(gSketch->undoHead).older, before) << "one step";
  Undo_UndoRedoCommand(0);
  for (const GObj g : {a, s, m, t}) EXPECT_TRUE(Listed(g));
  EXPECT_EQ(gSketch->undoHead, before);
}

TEST_F(SelectionCommandsTest, ADeletionWhoseStepCannotBeMadeIsTakenBack) {
  const GObj a = PointAt(10, 10), b = PointAt(50, 10);
  const GObj s = Build(Segment_C, {a, b});
  SelectOnly({a});
  const MemRef before = gSketch->undoHead;
  // The count is far larger than the deletion could use up, so each allocation it asks the system
  // for fails until the count is set back to 0.
  GMem_Debug_FailSystemAllocations(1 << 30);
  const int32_t result = DeleteSelections();
  GMem_Debug_FailSystemAllocations(0);
  GMem_ReplenishReserve();
  ASSERT_EQ(gSketch->undoHead, before);
  // The refusal returns 100, where a completed deletion returns 0.
  EXPECT_EQ(result, 100);
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u) << "the refused step is reported";
  EXPECT_TRUE(Listed(a));
  EXPECT_TRUE(Listed(s));
  // The link from the segment to its end has to be restored too, not only its place in the list.
  EXPECT_EQ(GObj_GetParent(s, 0), a);
}

TEST_F(SelectionCommandsTest, SelectChildrenWithShiftRevealsHiddenChildren) {
  const GObj a = PointAt(10, 10), b = PointAt(50, 10), lone = PointAt(90, 90);
  const GObj s = Build(Segment_C, {a, b});
  const GObj c = Build(Circle_C, {a, b});
  GObj_alterVisibility(c, 1, 0);
  // The pass without shift must come first: it needs c hidden, and the pass with shift reveals it
  // for good.
  for (const int shift : {0, 1}) {
    Win_SetShiftKeyDownOverride(shift);
    SelectOnly({a, lone});
    UIC_SelectParentsOrChildren_actionProc(1);
    EXPECT_EQ(GObj_Deref(c)->hidden, shift ? 0 : 1);
    EXPECT_EQ(Selected(), shift ? Sorted({s, c, lone}) : Sorted({s, lone})) << "a childless object stays selected";
  }
  SelectOnly({s});
  // The argument chooses the direction: 0 selects parents and 1 selects children.
  UIC_SelectParentsOrChildren_actionProc(0);
  EXPECT_EQ(Selected(), Sorted({a, b}));
}

TEST_F(SelectionCommandsTest, SelectAllLinesTakesTheShownLinesButNoAxis) {
  const TestCoordSys cs = CoordSysAt({200, 200}, 50, 50, 0);
  const GObj a = PointAt(10, 10), b = PointAt(50, 30);
  const GObj line = Build(Line_C, {a, b});
  const GObj hidden = Build(Line_C, {b, PointAt(90, 90)});
  GObj_alterVisibility(hidden, 1, 0);
  // Makes sure that the axis really is of the line genus. Without this, its absence from the
  // selection below would prove nothing.
  ASSERT_TRUE(Genus_IsA(GObj_Deref(cs.xAxis)->genus, Line_Genus));
  DeselectAll();
  UIC_SelectAllOfGenus_actionProc(Line_Genus);
  EXPECT_EQ(Selected(), std::vector<GObj>{line});
  // Acts on the selection just made: 1 shows the labels and 0 hides them.
  UIC_ShowHideLabels_actionProc(1);
  EXPECT_NE(GObj_Deref(line)->label.shown, 0);
  UIC_ShowHideLabels_actionProc(0);
  EXPECT_EQ(GObj_Deref(line)->label.shown, 0);
}

TEST_F(SelectionCommandsTest, BringToFrontStacksTheSelectionAboveTheRestInItsOrder) {
  const auto interior = [this](double x, int32_t order) {
    const GObj p = Build(Polygon_C, {PointAt(x, 10), PointAt(x + 30, 10), PointAt(x, 40)});
    // The ring is kept in layer order, so the object is taken out before its order changes and put
    // back afterwards to land in its new place.
    GObj_RemoveFromDrawingLayer(p);
    GObj_Deref(p)->layerOrder = order;
    addGObjToDrawingLayer(p);
    return p;
  };
  const GObj A = interior(0, 2), B = interior(50, 5), C = interior(100, 7);
  // Selected in the opposite of their stacking order. A must still end up below B, so the layers
  // decide and not the order of selection.
  SelectOnly({B, A});
  UIC_BringToFrontOrSendToBack_actionProc(0);
  // The highest object left is C at 7, so the two are numbered upward from 8.
  EXPECT_EQ(GObj_Deref(A)->layerOrder, 8);
  EXPECT_EQ(GObj_Deref(B)->layerOrder, 9);
  EXPECT_EQ(TestLayerRing(1), (std::vector<GObj>{C, A, B}));
  UIC_BringToFrontOrSendToBack_actionProc(1);
  // Sending to the back numbers them so that they end just below C: 7 - 2 = 5 for A and 7 - 1 = 6
  // for B.
  EXPECT_EQ(GObj_Deref(A)->layerOrder, 5);
  EXPECT_EQ(GObj_Deref(B)->layerOrder, 6);
  EXPECT_EQ(TestLayerRing(1), (std::vector<GObj>{A, B, C}));
  EXPECT_NE(book->modified, 0);
}

TEST_F(SelectionCommandsTest, ALineWeightWithShiftKeepsTheDefaultForNewObjects) {
  const GObj s = Build(Segment_C, {PointAt(0, 0), PointAt(40, 0)});
  const GObj p = PointAt(80, 80);
  const int32_t weight = gPrefs.newObjectStyle[0];
  SelectOnly({s, p});
  // The argument packs the style class, the value 3 and a flag that limits the change to the
  // selection, so the default weight must not move.
  UIC_SetRenderStyle_actionProc(kRenderStyle_LineWeight | 3 | kRenderStyle_SelectionOnly);
  EXPECT_EQ(GObj_Deref(s)->width, 3);
  EXPECT_EQ(gPrefs.newObjectStyle[0], weight);
  UIC_SetRenderStyle_actionProc(kRenderStyle_LineWeight | 2);
  EXPECT_EQ(GObj_Deref(s)->width, 2);
  EXPECT_EQ(gPrefs.newObjectStyle[0], 2);
  // The segment just built is the last in the object list. The -1 makes the check fail if nothing
  // was built.
  EXPECT_EQ(Build(Segment_C, {PointAt(0, 50), PointAt(40, 50)}) ? GObj_Deref(gSketch->objectListTail)->width : -1, 2)
      << "a new segment takes the default";
  const int32_t pointStyle = GObj_Deref(p)->pointStyle;
  UIC_SetRenderStyle_actionProc(0x40 | 1);  // no such class
  EXPECT_EQ(GObj_Deref(p)->pointStyle, pointStyle);
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
  // The preferences are global, so the weight found at the start is put back for later tests.
  gPrefs.newObjectStyle[0] = weight;
}

TEST_F(SelectionCommandsTest, TraceTurnsEverythingOffOnlyWhenEverythingIsTraced) {
  const GObj a = PointAt(10, 10), b = PointAt(50, 10);
  SelectOnly({a, b});
  // Starts from a mixed selection. The first call must then trace both objects, and the second,
  // finding both traced, turns both off.
  GObj_Deref(a)->traced = 1;
  UIC_TraceSelections_actionProc(0);
  EXPECT_EQ(GObj_Deref(a)->traced, 1);
  EXPECT_EQ(GObj_Deref(b)->traced, 1);
  UIC_TraceSelections_actionProc(0);
  EXPECT_EQ(GObj_Deref(a)->traced, 0);
  EXPECT_EQ(GObj_Deref(b)->traced, 0);
  EXPECT_NE(book->modified, 0);
  EXPECT_EQ(gSketch->undoHead, kNullMemRef) << "no undo step";
}

TEST_F(SelectionCommandsTest, LabelRelabelsSeveralOrAsksToResetTheSequence) {
  const GObj a = PointAt(10, 10), b = PointAt(50, 10), c = PointAt(90, 10);
  SelectOnly({a, b, c});
  ScriptedDialogs dialogs;
  // Accepts the dialog without touching a control, so the labels come from the sequence it
  // proposes.
  dialogs.Answer(kDialogKind_Multilabel, kMultiLabel_ControlCount, [](ScriptedDialogCall&) { return 1; });
  UIC_Label_actionProc(0);
  std::vector<std::u16string> labels;
  for (const GObj g : {a, b, c}) {
    char16_t text[40] = {};
    Label_GetLabelString(g, 0, text, 40, 1);
    labels.push_back(text);
    EXPECT_NE(GObj_Deref(g)->label.shown, 0);
  }
  EXPECT_EQ(labels, (std::vector<std::u16string>{u"A", u"B", u"C"}));
  char16_t next[kLabelSequenceUnits] = {};
  Label_GetNextPoolLabel(Label_GetLabelPoolClass(a), next);
  EXPECT_EQ(std::u16string(next), u"D") << "labels the pool would give move the pool on";

  DeselectAll();
  // Nothing is selected now, so the command offers to reset the sequences. The answer 1 agrees,
  // and the next label goes from D back to A.
  TestReports_SetMessageBoxAnswer(1);
  UIC_Label_actionProc(0);
  const auto boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, u"Reset Next Labels");
  char16_t fresh[kLabelSequenceUnits] = {};
  Label_GetNextPoolLabel(Label_GetLabelPoolClass(a), fresh);
  EXPECT_EQ(std::u16string(fresh), u"A");
}

TEST(MultiLabelTest, FirstLabelsStartTheirSequences) {
  struct Case {
    std::u16string first;
    std::vector<std::u16string> labels;
  };
  // Numbers carry, so A9 is followed by A10 and 99 by 100. Z does not wrap but gains a number, and
  // of two subscripts only the last one moves.
  const Case cases[] = {
      {u"Z", {u"Z", u"Z1", u"Z2"}},
      {u"A9", {u"A9", u"A10", u"A11"}},
      {u"x[9]", {u"x[9]", u"x[10]"}},
      {u"=A{...}", {u"A", u"B"}},
      {u"P'", {u"P'1", u"P'2"}},
      {u"99", {u"99", u"100"}},
      {u"x[a][b]", {u"x[a][b]", u"x[a][c]"}},
  };
  for (const Case& c : cases) {
    // Zero-filled, so the copied characters are followed by a terminator as long as the label is
    // shorter than the buffer.
    char16_t seed[kMultiLabel_SeedUnits] = {};
    std::copy(c.first.begin(), c.first.end(), seed);
    for (const std::u16string& expected : c.labels) {
      char16_t label[kMultiLabel_SeedUnits] = {};
      // Each call writes a label and moves the seed on in place, so the same buffer serves the
      // whole case: from A9 the calls give A9, then A10, then A11.
      GenerateNextLabelFromSequenceSeed(seed, label);
      EXPECT_EQ(std::u16string(label), expected) << std::string(c.first.begin(), c.first.end());
    }
  }
}

}  // namespace
