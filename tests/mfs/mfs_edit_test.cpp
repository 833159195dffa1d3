// The notation editor session: keys and the selection they make, typing with its styles,
// templates, Tab, undo, the mouse with its double clicks, drag delay and margin, the caret,
// scrolling, the clipboard forms, pasting and notation from plain text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mfs/mfs_edit.h"
#include "mfs/mfs_plain_text.h"
#include "mfs/mfs_soft_wrap.h"
#include "mfs/mfs_stack_node.h"
#include "mfs_fixture.h"
#include "porvane/memory/gmem.h"
#include "port/system/port_seams.h"
#include "support/fake_clock.h"
#include "support/mfs_describe.h"
#include "support/test_reports.h"

namespace {

// Runs one editing session at a time over a parsed tree. The callbacks passed to MFS_Edit and the
// beep handler count into this object, so a test can check what the session reported as well as
// the markup and selection it left. While a session is open it holds the tree; ending it hands the
// root back for disposal.
class MFSEditSessionTest : public MFSTest {
 protected:
  void SetUp() override {
    MFSTest::SetUp();
    // The handler captures this fixture, so TearDown has to put the previous one back before the
    // object goes away.
    previousBeep_ = Port_SetBeepHandler([this] { ++beeps; });
  }
  void TearDown() override {
    // Ending the session returns the edited root, which joins roots here because MFSTest::TearDown
    // then disposes everything in that list. A test that ends its own session must set s to null
    // or open another, or the session would be ended twice.
    if (s) Own(MFS_Edit_TerminateEditingSession(s, 0));
    Port_SetBeepHandler(previousBeep_);
    MFSTest::TearDown();
  }

  // Opens a session on the markup in the rectangle from (10, 20).
  void Open(const std::string& markup, int32_t initial = kMFSEdit_CaretAtStart) {
    // The filters are handed over in the MFS_Edit call, so a test that wants one sets copyFilter
    // or pasteFilter before calling Open.
    const MemRef tree = Read(markup);
    ASSERT_NE(tree, kNullMemRef) << markup;
    // Read has already put the tree in roots. It is taken out because edits may replace the root
    // and the session returns the final one when it ends; leaving it in would dispose the tree
    // twice.
    roots.pop_back();
    // The text area is 400 pixels wide and 200 high, and its left edge at 10 is the offset that At
    // adds to x.
    const INT_Rect rect = {10, 20, 410, 220};
    s = MFS_Edit(tree, &context, &rect, initial, Tracked, Changed, this, Styled, copyFilter, pasteFilter, nullptr);
    ASSERT_NE(s, nullptr);
  }
  std::string Tree() const { return Write(s->root); }
  // After a direct selection the right end is the active one, so a following Shift key moves that
  // end.
  void Select(int32_t left, int32_t right) { MFS_Edit_SetSelection(s, left, right); }
  void Key(int32_t code, int32_t shift = 0) { MFS_Edit_HandleSpecialKey(s, code, shift); }
  void Type(const std::u16string& text) { MFS_Edit_InsertText(s, text.data(), static_cast<int32_t>(text.size())); }
  std::pair<int32_t, int32_t> Selection() const { return {s->selLeft, s->selRight}; }
  // A point on the baseline of the first line, x pixels into the text.
  INT_Point At(int32_t x, int32_t line = 0) const {
    // The y lies two pixels above the baseline so that the point falls inside the line, and each
    // further line adds 12 pixels (ascent 9 plus descent 3). With 6 pixels a character, x = 13 is
    // just right of caret 2.
    return {static_cast<INT_Coord>(10 + x), static_cast<INT_Coord>(s->context.penY - 2 + line * (kAscent + kDescent))};
  }
  // Presses and releases at the same point with no time between, so it never becomes a drag. Two
  // calls in a row can form a double click, depending on the distance and the clock.
  void Click(INT_Point p, int32_t extend = 0) {
    MFS_EditTrackerHead* tracker = nullptr;
    ASSERT_EQ(MFS_Edit_HandleMouseDown(s, p, extend, nullptr, nullptr, &tracker), 1);
    MFS_Edit_HandleMouseDraggingContinuation(1, p, tracker);
  }

  static void Changed(MFS_EditContext*, void* data) { ++static_cast<MFSEditSessionTest*>(data)->changes; }
  static void Tracked(void* data) { ++static_cast<MFSEditSessionTest*>(data)->tracks; }
  // This callback gets no data pointer, so it finds the fixture through the session's clientData.
  // The style is copied, and reported holds the latest one only.
  static void Styled(MFS_EditContext* session, const MFS_Style* style) {
    static_cast<MFSEditSessionTest*>(session->clientData)->reported = *style;
  }

  // Null means no session is open, and TearDown relies on that.
  MFS_EditContext* s = nullptr;
  MFS_EditTreeFilterProc copyFilter = nullptr;
  MFS_EditTreeFilterProc pasteFilter = nullptr;
  int beeps = 0;
  int changes = 0;
  int tracks = 0;
  MFS_Style reported = {};

 private:
  Port_BeepHandler previousBeep_;
};

// Without Shift, an arrow on a range only collapses it to the side it points to: Left on 1-4 gives
// 1. With Shift the active right end moves: Home on 2-4 takes that end from 4 to 0, past the
// anchor at 2, and the pair is reported in order as 0-2. Word Right stops at the end of a word (0
// to 2), Word Left at the start of one (5 to 3).
TEST_F(MFSEditSessionTest, MovementKeysMakeTheSelection) {
  // "ab cd" has carets 0..5; each case starts from a selection with the right end active.
  const struct {
    int32_t left, right;
    int32_t code, shift;
    int32_t outLeft, outRight;
  } cases[] = {
      {0, 0, kMFSKey_Left, 0, 0, 0},    {5, 5, kMFSKey_Right, 0, 5, 5},  {1, 4, kMFSKey_Left, 0, 1, 1},
      {1, 4, kMFSKey_Right, 0, 4, 4},   {2, 4, kMFSKey_Left, 1, 2, 3},   {2, 2, kMFSKey_Right, 1, 2, 3},
      {2, 4, kMFSKey_Home, 1, 0, 2},    {1, 2, kMFSKey_End, 1, 1, 5},    {2, 2, kMFSKey_End, 0, 5, 5},
      {0, 0, kMFSKey_WordRight, 0, 2, 2}, {2, 2, kMFSKey_WordRight, 0, 5, 5}, {5, 5, kMFSKey_WordLeft, 0, 3, 3},
      {4, 4, kMFSKey_WordLeft, 1, 3, 4}, {1, 1, kMFSKey_SelectAll, 0, 0, 5},
  };
  for (const auto& c : cases) {
    Open("<T'ab cd'>");
    Select(c.left, c.right);
    Key(c.code, c.shift);
    EXPECT_EQ(Selection(), std::make_pair(c.outLeft, c.outRight)) << c.code << " from " << c.left << "," << c.right;
    // The tree is kept for disposal at the end of the test, and s is cleared so that a failed Open
    // in the next round does not leave TearDown with an ended session.
    Own(MFS_Edit_TerminateEditingSession(s, 0));
    s = nullptr;
  }
}

// The anchor stays at 2 throughout. The active end runs 4, 3, 2, 1, 0, and once it passes the
// anchor it becomes the left end, so activeEndIsRight drops to 0 and a later Shift+Right moves the
// left end back from 0 to 1.
TEST_F(MFSEditSessionTest, ShiftLeftShrinksARangeThenSwapsItsEnds) {
  Open("<T'abcdef'>");
  Select(2, 4);
  Key(kMFSKey_Left, 1);
  EXPECT_EQ(Selection(), std::make_pair(2, 3));
  Key(kMFSKey_Left, 1);
  EXPECT_EQ(Selection(), std::make_pair(2, 2));
  Key(kMFSKey_Left, 1);
  EXPECT_EQ(Selection(), std::make_pair(1, 2)) << "the ends crossed";
  EXPECT_EQ(s->activeEndIsRight, 0);
  Key(kMFSKey_Left, 1);
  EXPECT_EQ(Selection(), std::make_pair(0, 2)) << "the left end moves on";
  Key(kMFSKey_Right, 1);
  EXPECT_EQ(Selection(), std::make_pair(1, 2));
}

TEST_F(MFSEditSessionTest, DeletingAtEitherEndChangesNothing) {
  Open("<T'abc'>");
  // Taken after Open, so that any report made while opening does not count. The End key in between
  // must not report a change either.
  const int before = changes;
  Key(kMFSKey_BackwardDelete);
  Key(kMFSKey_End);
  Key(kMFSKey_ForwardDelete);
  EXPECT_EQ(Tree(), "<T'abc'>");
  EXPECT_EQ(changes, before);
  EXPECT_FALSE(MFS_Edit_CanUndoRedo(s, 0)) << "nothing to undo";
  Key(kMFSKey_BackwardDelete);
  EXPECT_EQ(Tree(), "<T'ab'>");
  Select(0, 0);
  Key(kMFSKey_ForwardDelete);
  EXPECT_EQ(Tree(), "<T'b'>");
  EXPECT_EQ(Selection(), std::make_pair(0, 0));
}

// The column is remembered from where the vertical movement began, not from the caret of the line
// just visited. From caret 5 the short line only reaches 9, yet the next Down lands at 10 + 5 =
// 15.
TEST_F(MFSEditSessionTest, UpAndDownKeepTheFirstColumnAndStopAtTheEnds) {
  // Lines of 6, 2 and 6 characters, 6 pixels each: carets 0-6, 7-9 and 10-16.
  Open("<VL<T'abcdef'><T'gh'><T'ijklmn'>>");
  Select(5, 5);
  Key(kMFSKey_Down);
  EXPECT_EQ(Selection(), std::make_pair(9, 9)) << "the short line's end";
  Key(kMFSKey_Down);
  EXPECT_EQ(Selection(), std::make_pair(15, 15)) << "back in the first column";
  Key(kMFSKey_Down);
  EXPECT_EQ(Selection(), std::make_pair(16, 16)) << "the last line goes to the end";
  // A new selection sets a new column: 12 is two characters into the third line, so Up goes to 7 +
  // 2 = 9 and then to 2.
  Select(12, 12);
  Key(kMFSKey_Up);
  Key(kMFSKey_Up);
  EXPECT_EQ(Selection(), std::make_pair(2, 2));
  Key(kMFSKey_Up);
  EXPECT_EQ(Selection(), std::make_pair(0, 0)) << "the first line goes to 0";
  Select(2, 2);
  Key(kMFSKey_Down, 1);
  EXPECT_EQ(Selection(), std::make_pair(2, 9)) << "Shift extends";
}

// The range covers the whole styled text, so its style would vanish with it if the typing did not
// take it over. The caret ends at 1 + 2 = 3.
TEST_F(MFSEditSessionTest, TypingKeepsTheLookOfWhatItReplaces) {
  Open("<H<T'a'><SW2<T'bold'>>>");
  Select(1, 5);
  Type(u"xy");
  EXPECT_EQ(Tree(), "<H<T'a'><SW2<T'xy'>>>");
  EXPECT_EQ(Selection(), std::make_pair(3, 3));
}

TEST_F(MFSEditSessionTest, AStyleAtTheCaretGoesToTheNextTypingOnly) {
  MFS_Style slanted = {};
  slanted.attr[kMFSStyle_Slant] = 2;
  Open("<T'ab'>", kMFSEdit_CaretAtEnd);
  // With no range selected the style only waits at the caret: the client is told of it, but the
  // tree stays as it is until something is typed.
  MFS_Edit_ApplyStyle(s, &slanted);
  EXPECT_EQ(reported.attr[kMFSStyle_Slant], 2) << "the client sees the caret's style";
  EXPECT_EQ(Tree(), "<T'ab'>");
  Type(u"c");
  EXPECT_EQ(Tree(), "<H<T'ab'><SS2<T'c'>>>");
  Type(u"d");
  EXPECT_EQ(Tree(), "<H<T'ab'><SS2<T'cd'>>>") << "typing goes on in the style before the caret";

  MFS_Style bold = {};
  bold.attr[kMFSStyle_Weight] = 2;
  MFS_Edit_ApplyStyle(s, &bold);
  // Moving the caret discards the waiting weight, so the client is told of the plain style at the
  // start and the z joins the unstyled text there.
  Key(kMFSKey_Home);
  EXPECT_EQ(reported.attr[kMFSStyle_Weight], 0);
  Type(u"z");
  EXPECT_EQ(Tree(), "<H<T'zab'><SS2<T'cd'>>>") << "a caret move drops it";
}

// The step works on the size in effect at the caret, not on the context's 12. The markup gives
// sizes in hexadecimal: #18 is 24, doubled to 48, which is written as #30.
TEST_F(MFSEditSessionTest, ASizeStepAtTheCaretSizesTheNextTypingFromTheSizeThere) {
  const auto twice = [](int32_t size, int32_t step) { return size * (step > 0 ? 2 : 1); };
  context.style.attr[kMFSStyle_Size] = 12;
  Open("<H<T'a'><S#18<T'b'>>>", kMFSEdit_CaretAtEnd);  // b at 24 points
  MFS_Edit_ApplySizeStep(s, twice, 1);
  EXPECT_EQ(reported.attr[kMFSStyle_Size], 48) << "the size of the b before the caret, stepped";
  EXPECT_EQ(Tree(), "<H<T'a'><S#18<T'b'>>>");
  Type(u"c");
  EXPECT_EQ(Tree(), "<H<T'a'><S#18<H<T'b'><S#30<T'c'>>>>>");
}

// CR LF and a lone LF each make one line break, and the plain text form writes them all as CR LF.
TEST_F(MFSEditSessionTest, TypedLineBreaksMakeLines) {
  Open("<T'ab'>", kMFSEdit_CaretAtEnd);
  Type(u"c\r\nd\ne");
  EXPECT_EQ(MFS_PlainText(s->root), "abc\r\nd\r\ne");
  // The caret must follow the last inserted character, which here means it stands at the root's
  // token count.
  EXPECT_EQ(Selection().first, MFS_Node(s->root)->metrics.tokenCount);
  // The explicit length keeps the NUL inside the string; built from the literal alone it would end
  // after f and test nothing.
  Type(std::u16string(u"f\0g", 3));
  EXPECT_EQ(MFS_PlainText(s->root), "abc\r\nd\r\nef") << "a NUL ends the text";
}

// Going into the parentheses takes a caret position of its own. The b was at 1-2, and inside the
// template it is at 2-3.
TEST_F(MFSEditSessionTest, ATemplateHoldsTheSelectionOrSelectsItsPlaceholder) {
  Open("<T'abc'>");
  Select(1, 2);
  Key(kMFSKey_Parens);
  EXPECT_EQ(Tree(), "<H<T'a'><(<T'b'>><T'c'>>");
  EXPECT_EQ(Selection(), std::make_pair(2, 3)) << "the moved b stays selected";
  Key(kMFSKey_End);
  Key(kMFSKey_NewFraction);
  EXPECT_EQ(Tree(), "<H<T'a'><(<T'b'>><T'c'></<T'?'><T'?'>>>");
  const int32_t numerator = Selection().first;
  EXPECT_EQ(Selection().second, numerator + 1) << "the numerator's ? is selected";
  Type(u"1");
  EXPECT_EQ(Tree(), "<H<T'a'><(<T'b'>><T'c'></<T'1'><T'?'>>>");
}

TEST_F(MFSEditSessionTest, WhatGoesIntoAnEmptySlotReplacesItsPlaceholder) {
  // Each template is filled with keys alone: its first field is typed over while selected,
  // the caret then moves on by arrows and typing goes into the next field.
  const struct {
    // The key that inserts the template, followed by the arrow moves that lead on from its first
    // field. The square root has one field only, so the loop types no second digit for it.
    int32_t key;
    std::vector<int32_t> moves;  // after the first field
    const char* out;
  } cases[] = {
      {kMFSKey_NewFraction, {kMFSKey_Right}, "<H<T'x'></<T'1'><T'2'>><T'+'>>"},
      {kMFSKey_Exponent, {kMFSKey_Right}, "<H<T'x'><+<T'1'><T'2'>><T'+'>>"},
      // The caret just after a placeholder is in its slot too.
      {kMFSKey_SquareRoot, {kMFSKey_Left, kMFSKey_Right, kMFSKey_Right}, "<H<T'x'><R<T'1'>><T'+'>>"},
  };
  for (const auto& c : cases) {
    Open("<T'x'>", kMFSEdit_CaretAtEnd);
    Key(c.key);
    Type(u"1");
    for (const int32_t move : c.moves) Key(move);
    if (c.key != kMFSKey_SquareRoot) Type(u"2");
    // End leaves the template altogether, so the plus sign lands after it and not in its last
    // field.
    Key(kMFSKey_End);
    Type(u"+");
    EXPECT_EQ(Tree(), c.out) << c.key;
    Own(MFS_Edit_TerminateEditingSession(s, 0));
    s = nullptr;
  }
  // Arrowed back into a field that was emptied: a symbol takes the "?" place as well.
  Open("<T'x'>", kMFSEdit_CaretAtEnd);
  Key(kMFSKey_NewFraction);
  // The first Right only collapses the selected numerator placeholder to its right side, and the
  // second steps into the denominator. The symbol therefore goes below the line and the numerator
  // keeps its "?".
  Key(kMFSKey_Right);
  Key(kMFSKey_Right);
  // The character code is combined with the symbol bit; 112 is hexadecimal 70, which is how the
  // markup shows it.
  Key(kMFSKey_SymbolBit | 112);
  EXPECT_EQ(Tree(), "<H<T'x'></<T'?'><!70>>>");
  Own(MFS_Edit_TerminateEditingSession(s, 0));
  s = nullptr;
  // A "?" that is not all of a template's field is text like any other.
  Open("<T'?'>", kMFSEdit_CaretAtEnd);
  Type(u"a");
  EXPECT_EQ(Tree(), "<T'?a'>");
}

// In the first case carets 0-2 belong to "ab" and 3-5 to "cd", so 1-4 takes b, the break and c.
// What is left, a and d, ends up on one line on either side of the parentheses.
TEST_F(MFSEditSessionTest, LinesMovedIntoAFieldBecomeOneUnlessTheFieldHoldsThem) {
  const struct {
    const char* markup;
    int32_t left, right;
    const char* out;
  } cases[] = {
      // The lines are the field's own lines: they stay lines inside the parentheses.
      {"<VL<T'ab'><T'cd'>>", 1, 4, "<H<T'a'><(<VL<T'b'><T'c'>>><T'd'>>"},
      // Lines under a style that moves into the field are joined into one line.
      {"<SW2<VL<T'ab'><T'cd'>>>", 0, 5, "<(<SW2<T'abcd'>>>"},
  };
  for (const auto& c : cases) {
    Open(c.markup);
    Select(c.left, c.right);
    Key(kMFSKey_Parens);
    EXPECT_EQ(Tree(), c.out) << c.markup;
    Own(MFS_Edit_TerminateEditingSession(s, 0));
    s = nullptr;
  }
}

// Alignment belongs to the stack of lines, so the key changes the stack's own tag. A single text
// has no stack: the tree stays as it was and the user hears a beep.
TEST_F(MFSEditSessionTest, AlignmentKeysSetTheLinesOrBeep) {
  Open("<VL<T'ab'><T'cd'>>");
  Key(kMFSKey_TextRight);
  EXPECT_EQ(Tree(), "<VR<T'ab'><T'cd'>>");
  Key(kMFSKey_TextCenter2);
  EXPECT_EQ(Tree(), "<VC<T'ab'><T'cd'>>");
  EXPECT_EQ(beeps, 0);
  Own(MFS_Edit_TerminateEditingSession(s, 0));
  Open("<T'ab'>");
  Key(kMFSKey_TextRight);
  EXPECT_EQ(Tree(), "<T'ab'>");
  EXPECT_EQ(beeps, 1) << "no lines to align";
}

// The caret starts at 0, where the first Tab selects the placeholder that begins right there. The
// starts then run 0, 3, 5, 0 forward, and Shift+Tab from 0 gives 5, 3, 0 and 5 again.
TEST_F(MFSEditSessionTest, TabGoesRoundThePlaceholders) {
  Open("<H<T'?'><T'x'></<T'?'><T'?'>>>");
  // Placeholders at 0, 3 and 5 (after the fraction's step into its numerator).
  std::vector<int32_t> forward, backward;
  for (int i = 0; i < 4; ++i) {
    Key(kMFSKey_Tab);
    forward.push_back(Selection().first);
  }
  for (int i = 0; i < 4; ++i) {
    Key(kMFSKey_Tab, 1);
    backward.push_back(Selection().first);
  }
  ASSERT_EQ(forward.size(), 4u);
  EXPECT_EQ(forward[0], 0);
  EXPECT_LT(forward[0], forward[1]);
  EXPECT_LT(forward[1], forward[2]);
  EXPECT_EQ(forward[3], forward[0]) << "wraps to the first";
  EXPECT_EQ(backward[0], forward[2]) << "wraps to the last";
  EXPECT_EQ(backward[1], forward[1]);
  EXPECT_EQ(Selection().second - Selection().first, 1);
}

// Typing that follows on without a caret move is one undo step, so a and b go together, and so do
// c and d.
TEST_F(MFSEditSessionTest, BurstsSplitByACaretMoveUndoApart) {
  Open("<T'xyz'>");
  Type(u"a");
  Type(u"b");
  Key(kMFSKey_End);
  Type(u"c");
  Type(u"d");
  EXPECT_EQ(Tree(), "<T'abxyzcd'>");
  // The two calls take their flag in opposite senses: CanUndoRedo asks about undo with 0 and redo
  // with 1, while UndoRedo undoes with 1 and redoes with 0.
  ASSERT_TRUE(MFS_Edit_CanUndoRedo(s, 0));
  EXPECT_FALSE(MFS_Edit_CanUndoRedo(s, 1));
  MFS_Edit_UndoRedo(s, 1);
  EXPECT_EQ(Tree(), "<T'abxyz'>") << "only the second burst";
  EXPECT_EQ(Selection(), std::make_pair(5, 5));
  ASSERT_TRUE(MFS_Edit_CanUndoRedo(s, 1));
  MFS_Edit_UndoRedo(s, 0);
  EXPECT_EQ(Tree(), "<T'abxyzcd'>");
  EXPECT_EQ(Selection(), std::make_pair(7, 7));
  // The only undone step has been redone already, so this call has nothing to do and must leave
  // exactly one recorded assertion.
  MFS_Edit_UndoRedo(s, 0);
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u) << "redo twice is warned";
}

// Normally a selection change ends the undo burst, as in the previous test. Between the
// composition calls it must not, or one undo would bring back the intermediate k instead of the
// text before the composition.
TEST_F(MFSEditSessionTest, SelectionChangesInsideACompositionKeepOneUndoBurst) {
  Open("<T'q'>", kMFSEdit_CaretAtEnd);
  MFS_Edit_SuspendResumeUndoTracking(s, 1);
  MFS_Edit_MidCharacterComposition(s, 1);
  Type(u"k");
  Select(1, 2);  // the composing character is replaced by its next form
  Type(u"K");
  MFS_Edit_MidCharacterComposition(s, 0);
  MFS_Edit_SuspendResumeUndoTracking(s, 0);
  EXPECT_EQ(Tree(), "<T'qK'>");
  MFS_Edit_UndoRedo(s, 1);
  EXPECT_EQ(Tree(), "<T'q'>");
}

// Repeats each edit with the allocation failure moved one step later every round, until the edit
// finishes with the countdown still running. Every allocation the edit makes is thus refused once.
TEST_F(MFSEditSessionTest, EditsRefusedMemoryLeaveTheTextAndBeep) {
  const struct {
    int32_t code;  // 0 types "x"
    const char* out;
  } cases[] = {{0, "<T'axbc'>"}, {kMFSKey_Parens, "<H<T'a'><(<T'b'>><T'c'>>"}, {kMFSKey_Enter, "<VL<T'a'><T'c'>>"}};
  for (const auto& c : cases) {
    Open("<T'abc'>");
    for (int32_t n = 1;; ++n) {
      // Set again each round, because a refused edit may have moved the selection. Typing uses a
      // bare caret, since with b selected it would replace b rather than insert before it.
      Select(1, 2);
      if (c.code == 0) Select(1, 1);
      beeps = 0;
      gMemStressCountdown = n;
      if (c.code == 0)
        Type(u"x");
      else
        Key(c.code);
      // A countdown that has reached zero means the refusal happened during the edit. It has to be
      // read before the reset below, and the reset must come before Tree so that writing the
      // markup is not refused memory.
      const bool refused = gMemStressCountdown == 0;
      gMemStressCountdown = 0;
      const std::string tree = Tree();
      if (!refused) {
        EXPECT_EQ(tree, c.out);
        break;
      }
      // A refused step either leaves the text as it was, with a beep, or the edit was made.
      if (tree != c.out) {
        // Enter deletes the range first; only its break may have been refused.
        EXPECT_TRUE(tree == "<T'abc'>" || (c.code == kMFSKey_Enter && tree == "<T'ac'>")) << c.code << " at " << n
                                                                                          << ": " << tree;
        EXPECT_GE(beeps, 1) << c.code << " at " << n;
      }
      // The next round must start from the same text, so a session whose text has changed is
      // replaced by a fresh one.
      if (tree != "<T'abc'>") {
        Own(MFS_Edit_TerminateEditingSession(s, 0));
        Open("<T'abc'>");
      }
    }
    Own(MFS_Edit_TerminateEditingSession(s, 0));
    s = nullptr;
  }
}

// The cases sit on both sides of the limits: 4 pixels and 499 ms still make a double click, while
// 5 pixels or 501 ms make two single ones that leave only a caret. The fake clock moves only when
// told to, so these times are exact.
TEST_F(MFSEditSessionTest, ADoubleClickSelectsAWordOnlyCloseByAndSoon) {
  FakeClock clock;
  const struct {
    int32_t dx;
    int64_t ms;
    bool word;
  } cases[] = {{0, 0, true}, {4, 499, true}, {5, 0, false}, {0, 501, false}};
  for (const auto& c : cases) {
    Open("<T'abc def'>");
    Click(At(27));  // inside "def"
    clock.AdvanceMilliseconds(c.ms);
    Click(At(27 + c.dx));
    if (c.word)
      EXPECT_EQ(Selection(), std::make_pair(4, 7)) << c.dx << " px " << c.ms << " ms";
    else
      EXPECT_EQ(Selection().first, Selection().second) << c.dx << " px " << c.ms << " ms";
    Own(MFS_Edit_TerminateEditingSession(s, 0));
    s = nullptr;
  }
}

// At 6 pixels a character, 13 is caret 2, 37 is caret 6 and 1 is caret 0. The drag is ignored at
// 249 ms and followed at 251 ms, and the caret of the press stays the anchor when the pointer
// crosses to its other side.
TEST_F(MFSEditSessionTest, ADragSelectsOnlyOnceThePressHasBeenHeld) {
  FakeClock clock;
  Open("<T'abcdefgh'>");
  MFS_EditTrackerHead* tracker = nullptr;
  ASSERT_EQ(MFS_Edit_HandleMouseDown(s, At(13), 0, nullptr, nullptr, &tracker), 1);
  EXPECT_EQ(Selection(), std::make_pair(2, 2));
  clock.AdvanceMilliseconds(249);
  MFS_Edit_HandleMouseDraggingContinuation(0, At(37), tracker);
  EXPECT_EQ(Selection(), std::make_pair(2, 2)) << "too soon";
  clock.AdvanceMilliseconds(2);
  MFS_Edit_HandleMouseDraggingContinuation(0, At(37), tracker);
  EXPECT_EQ(Selection(), std::make_pair(2, 6)) << "from the press point";
  MFS_Edit_HandleMouseDraggingContinuation(0, At(1), tracker);
  EXPECT_EQ(Selection(), std::make_pair(0, 2)) << "back over the anchor";
  // The first argument 1 marks the release, which ends the tracking and clears the session's
  // activeTracker.
  MFS_Edit_HandleMouseDraggingContinuation(1, At(1), tracker);
  EXPECT_EQ(s->activeTracker, nullptr);
  EXPECT_GE(tracks, 3);
}

// The second press selects "cd", 3-5, and this whole word is the anchor. Dragging right into "ef"
// gives 3-8 and dragging left into "ab" gives 0-5, so the word first clicked never drops out.
TEST_F(MFSEditSessionTest, ADragAfterADoubleClickGrowsByWholeWords) {
  FakeClock clock;
  Open("<T'ab cd ef'>");
  Click(At(21));
  MFS_EditTrackerHead* tracker = nullptr;
  ASSERT_EQ(MFS_Edit_HandleMouseDown(s, At(21), 0, nullptr, nullptr, &tracker), 1);
  EXPECT_EQ(Selection(), std::make_pair(3, 5));
  // Long enough to pass the delay before a press counts as a drag.
  clock.AdvanceMilliseconds(300);
  MFS_Edit_HandleMouseDraggingContinuation(0, At(51), tracker);
  EXPECT_EQ(Selection(), std::make_pair(3, 8));
  MFS_Edit_HandleMouseDraggingContinuation(0, At(3), tracker);
  EXPECT_EQ(Selection(), std::make_pair(0, 5));
  MFS_Edit_HandleMouseDraggingContinuation(1, At(3), tracker);
}

// The new margin is the pointer's x less the rectangle's left edge, plus the 5 pixels of the grab:
// 55 - 10 + 5 = 50. All eleven characters need 66 pixels, so the text wraps into two lines.
TEST_F(MFSEditSessionTest, TheMarginFollowsTheDragButStaysAboveZero) {
  Open("<T'aaa bbb ccc'>");
  MFS_EditTrackerHead* tracker = nullptr;
  // Unwrapped, the margin starts at the rectangle's width, 400: the pointer is grabbed 5
  // pixels left of it.
  ASSERT_EQ(MFS_Edit_HandleMouseDownInSoftWrapMargin(s, nullptr, nullptr, INT_Point{405, 30}, &tracker), 1);
  // A margin of 50 holds "aaa bbb" (42 pixels).
  MFS_Edit_HandleMouseDraggingContinuation(0, INT_Point{55, 30}, tracker);
  int32_t margin = 0, lines = 0;
  StackNode_GetSoftWrapInfo(s->root, &margin, &lines, nullptr, nullptr);
  EXPECT_EQ(margin, 50);
  EXPECT_EQ(lines, 2);
  const int before = changes;
  // An x of 5 gives a margin of exactly 0 and -100 a negative one. Both are ignored, with no
  // change reported to the client.
  for (INT_Coord x : {5, -100}) MFS_Edit_HandleMouseDraggingContinuation(0, INT_Point{x, 30}, tracker);
  StackNode_GetSoftWrapInfo(s->root, &margin, nullptr, nullptr, nullptr);
  EXPECT_EQ(margin, 50) << "at or left of the grab point nothing changes";
  EXPECT_EQ(changes, before);
  MFS_Edit_HandleMouseDraggingContinuation(1, INT_Point{15, 30}, tracker);
}

// Drawing inverts pixels, so showing and hiding are the same stroke and must strictly alternate.
// An odd number of inversions means the caret is visible and an even number that the screen is
// restored.
TEST_F(MFSEditSessionTest, TheCaretIsInvertedOnceAndRestoredByTheSecondStroke) {
  FakeClock clock;
  Open("<T'abc'>", kMFSEdit_CaretAtEnd);
  ASSERT_EQ(fonts.inversions.size(), 1u);
  const auto line = fonts.inversions[0];
  EXPECT_EQ(line.top.x, 10 + 3 * kAdvance);
  EXPECT_EQ(line.bottom.y - line.top.y, kAscent + kDescent);
  MFS_Edit_BlinkCaret(s);
  EXPECT_EQ(fonts.inversions.size(), 1u) << "not yet due";
  clock.AdvanceMilliseconds(500);
  MFS_Edit_BlinkCaret(s);
  EXPECT_EQ(fonts.inversions.size(), 2u);
  EXPECT_EQ(s->caretVisible, 0);
  clock.AdvanceMilliseconds(500);
  MFS_Edit_BlinkCaret(s);
  EXPECT_EQ(s->caretVisible, 1);
  Select(0, 2);
  EXPECT_EQ(fonts.inversions.size(), 4u) << "a range hides the caret";
  EXPECT_EQ(s->caretVisible, 0);
}

// The caret runs from (100, 50) to (100, 62), so with ten pixels around it the box is 90-110 by
// 40-72. A view that starts at 95 must scroll by 90 - 95 = -5, and one that ends at 70 by 72 - 70
// = 2.
TEST_F(MFSEditSessionTest, TheScrollDeltaKeepsTenPixelsRoundTheCaret) {
  Open("<T'abc'>");
  s->caretTop = {100, 50};
  s->caretBottom = {100, 62};
  const struct {
    INT_Rect visible;
    int32_t dx, dy;
  } cases[] = {
      {{0, 0, 200, 200}, 0, 0},
      {{95, 0, 300, 200}, -5, 0},
      {{0, 0, 105, 200}, 5, 0},
      {{0, 45, 200, 200}, 0, -5},
      {{0, 0, 200, 70}, 0, 2},
      // Too narrow for the box: its left edge shows.
      {{95, 0, 100, 200}, -5, 0},
  };
  for (const auto& c : cases) {
    // Starting from 99 shows that both results are written even when no scrolling is needed.
    int32_t dx = 99, dy = 99;
    MFS_Edit_GetCaretScrollDelta(s, &c.visible, &dx, &dy);
    EXPECT_EQ(dx, c.dx) << c.visible.left << "," << c.visible.right;
    EXPECT_EQ(dy, c.dy) << c.visible.top << "," << c.visible.bottom;
  }
}

// Reads up to the first NUL, so the block must be terminated; a null block gives an empty string.
std::string BlockText(MemRef block) { return block ? std::string(GMem_Ptr<char>(block)) : std::string(); }

TEST_F(MFSEditSessionTest, CutAndCopyGiveThreeFormsOfTheRange) {
  Open("<H<T'ab'><!70><T'cd'>>");  // 'p' of the symbol typeface: pi
  Select(1, 4);
  MFS_ClipForms forms;
  ASSERT_EQ(MFS_Edit_ClipCopy(s, &forms), 1);
  EXPECT_EQ(BlockText(forms.markup), "<H<T'b'><!70><T'c'>>");
  // The size of the markup form includes its final NUL.
  EXPECT_EQ(forms.markupSize, static_cast<int32_t>(BlockText(forms.markup).size()) + 1);
  // The literal is split because a hexadecimal escape takes in every hex digit after it, and the c
  // would otherwise become part of it.
  EXPECT_EQ(BlockText(forms.text), "b\xCF\x80" "c");
  EXPECT_EQ(BlockText(forms.asciiText), "bpic");
  // The forms belong to the caller and must be released before the struct is filled again.
  MFS_ClipForms_Dispose(&forms);
  EXPECT_EQ(Tree(), "<H<T'ab'><!70><T'cd'>>") << "copy leaves the text";

  ASSERT_EQ(MFS_Edit_ClipCut(s, &forms), 1);
  EXPECT_EQ(BlockText(forms.markup), "<H<T'b'><!70><T'c'>>");
  MFS_ClipForms_Dispose(&forms);
  EXPECT_EQ(Tree(), "<T'ad'>");
  EXPECT_EQ(Selection(), std::make_pair(1, 1));
  MFS_Edit_UndoRedo(s, 1);
  EXPECT_EQ(Tree(), "<H<T'ab'><!70><T'cd'>>");
}

// The copy has to succeed before anything is deleted, since otherwise the text would be in neither
// place.
TEST_F(MFSEditSessionTest, ACutThatCannotReachTheClipboardKeepsTheText) {
  copyFilter = [](MFS_EditContext*, MemRef*) { return 0; };
  Open("<T'abcd'>");
  Select(1, 3);
  MFS_ClipForms forms;
  EXPECT_EQ(MFS_Edit_ClipCut(s, &forms), 0);
  EXPECT_EQ(forms.markup, kNullMemRef);
  EXPECT_EQ(Tree(), "<T'abcd'>");
  EXPECT_EQ(beeps, 1);

  // Refused memory at any step: either nothing is cut, or the markup of what was cut exists.
  copyFilter = nullptr;
  // The open session has its own copy of the filter from Open, so clearing the fixture's member
  // alone would not reach it.
  s->copyFilter = nullptr;
  for (int32_t n = 1;; ++n) {
    Select(1, 3);
    gMemStressCountdown = n;
    const int cut = MFS_Edit_ClipCut(s, &forms);
    const bool refused = gMemStressCountdown == 0;
    gMemStressCountdown = 0;
    // A cut may succeed although memory was refused on the way, but then the markup form must be
    // complete.
    if (cut) {
      EXPECT_EQ(BlockText(forms.markup), "<T'bc'>") << n;
      EXPECT_EQ(Tree(), "<T'ad'>") << n;
    } else {
      EXPECT_EQ(Tree(), "<T'abcd'>") << n;
    }
    MFS_ClipForms_Dispose(&forms);
    if (!refused) break;
    if (cut) {
      // Undo brings the cut text back for the next round.
      MFS_Edit_UndoRedo(s, 1);
      ASSERT_EQ(Tree(), "<T'abcd'>");
    }
  }
}

// Makes a block of exactly the given size and adds no terminator, so that reading past the end can
// be provoked. The caller disposes it.
MemRef BlockOf(const void* data, uint32_t size) {
  const MemRef block = GMem_NewHandle(size, 0, "test clipboard", 0);
  std::memcpy(GMem_Ptr<char>(block), data, size);
  return block;
}

TEST_F(MFSEditSessionTest, PastedMarkupIsRetriedOnceInTheFallbackEncoding) {
  Open("<T'ab'>", kMFSEdit_CaretAtEnd);
  // UTF-16 markup read as UTF-8 ends at its first zero byte: a syntax error.
  const std::u16string wide = u"<T'\u00E9'>";
  const auto bytes = static_cast<uint32_t>(wide.size() * 2);
  const MemRef block = BlockOf(wide.data(), bytes);
  // For markup, flagged by the 1, the length counts bytes: six UTF-16 units are 12. The second
  // byte is already zero, so the UTF-8 reading stops after "<", and without a fallback that is
  // final.
  MFS_Edit_ClipPaste(s, block, static_cast<int32_t>(bytes), 1, kMFSEdit_NoFallbackEncoding);
  EXPECT_EQ(Tree(), "<T'ab'>");
  EXPECT_EQ(beeps, 1);
  MFS_Edit_ClipPaste(s, block, static_cast<int32_t>(bytes), 1, 8);
  EXPECT_EQ(Tree(), "<T'ab\xC3\xA9'>");
  EXPECT_EQ(beeps, 1);
  GMem_DisposeHandle(block);
  // Markup bad in both encodings is refused after the second reading.
  const std::string broken = "<T'q'";
  const MemRef bad = BlockOf(broken.data(), static_cast<uint32_t>(broken.size()));
  // Both readings fail, yet the user hears one beep for the paste, which brings the count from 1
  // to 2.
  MFS_Edit_ClipPaste(s, bad, static_cast<int32_t>(broken.size()), 1, 3);
  EXPECT_EQ(Tree(), "<T'ab\xC3\xA9'>");
  EXPECT_EQ(beeps, 2);
  GMem_DisposeHandle(bad);
}

TEST_F(MFSEditSessionTest, APasteNeverReadsPastItsBlock) {
  Open("<T'ab'>", kMFSEdit_CaretAtEnd);
  const std::u16string text = u"xyz";
  const MemRef plain = BlockOf(text.data(), 6);
  // The block holds 6 bytes, or three UTF-16 units, so a claimed length of 1000 is cut down to
  // those three.
  MFS_Edit_ClipPaste(s, plain, 1000, 0, kMFSEdit_NoFallbackEncoding);
  EXPECT_EQ(Tree(), "<T'abxyz'>");
  MFS_Edit_ClipPaste(s, plain, 2, 0, kMFSEdit_NoFallbackEncoding);
  EXPECT_EQ(Tree(), "<T'abxyzxy'>") << "the length counts UTF-16 units";
  GMem_DisposeHandle(plain);
  // Markup without its final NUL inside the block, and a length beyond it.
  const std::string markup = "<T'q'>";
  const MemRef tight = BlockOf(markup.data(), static_cast<uint32_t>(markup.size()));
  MFS_Edit_ClipPaste(s, tight, 4096, 1, kMFSEdit_NoFallbackEncoding);
  EXPECT_EQ(Tree(), "<T'abxyzxyq'>");
  GMem_DisposeHandle(tight);
  MFS_Edit_ClipPaste(s, kNullMemRef, 3, 1, kMFSEdit_NoFallbackEncoding);
  EXPECT_EQ(beeps, 1) << "no data beeps";
}

// A filter that returns 0 stops the paste before the tree is touched, with a beep. The block
// remains the test's to dispose.
TEST_F(MFSEditSessionTest, APasteFilterMayRefuse) {
  pasteFilter = [](MFS_EditContext*, MemRef*) { return 0; };
  Open("<T'ab'>");
  const std::string markup = "<T'q'>";
  const MemRef block = BlockOf(markup.c_str(), static_cast<uint32_t>(markup.size() + 1));
  MFS_Edit_ClipPaste(s, block, static_cast<int32_t>(markup.size()), 1, kMFSEdit_NoFallbackEncoding);
  EXPECT_EQ(Tree(), "<T'ab'>");
  EXPECT_EQ(beeps, 1);
  GMem_DisposeHandle(block);
}

// CR LF and LF CR each count as one break. Two breaks in a row leave an empty line, written <0>,
// while a break at the very end adds no line. When lines are not wanted, each break becomes one
// space.
TEST_F(MFSTest, PlainTextBecomesLinesOrOneLine) {
  const struct {
    const char* text;
    int32_t asLines;
    const char* out;
  } cases[] = {
      {"a\r\nb", 1, "<VL<T'a'><T'b'>>"},
      {"a\n\rb", 1, "<VL<T'a'><T'b'>>"},
      {"a\r\n\r\nb\n", 1, "<VL<T'a'><0><T'b'>>"},
      {"a\r\nb\rc", 0, "<T'a b c'>"},
      {"plain", 1, "<T'plain'>"},
  };
  for (const auto& c : cases) {
    const MemRef tree = MFS_NewFromPlainText(c.text, static_cast<int32_t>(std::strlen(c.text)), c.asLines, 9);
    ASSERT_NE(tree, kNullMemRef) << c.text;
    Own(tree);
    EXPECT_EQ(Write(tree), c.out) << c.text;
  }
}

}  // namespace
