// The notation editor's caret on a real drawing window: its line is inverted in the
// window's image, straight away or inside a frame, and a second stroke restores the pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "port/image_window.h"
#include "mfs/mfs_edit.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_stream.h"
#include "port/text/mfs_gdi.h"
#include "port/text/mfs_gdi_internal.h"
#include "support/core_fixture.h"
#include "support/fake_clock.h"

namespace {

class MFSEditCaretTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    MFS_StreamInOptions utf8 = {nullptr, nullptr, 9, 0, 0};
    MemRef tree = kNullMemRef;
    ASSERT_EQ(MFS_StreamIn(&tree, "<T'ab'>", &utf8), 0);
    MFS_Style style = {};
    style.attr[kMFSStyle_Size] = 20;
    const MFSDrawContext context = MFS_MakeDrawContext(image_.get(), &style);
    const INT_Rect rect = {20, 20, 180, 70};
    session_ = MFS_Edit(tree, &context, &rect, kMFSEdit_CaretAtEnd, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr);
    ASSERT_NE(session_, nullptr);
  }
  void TearDown() override {
    if (session_) MFS_DisposeSubexpression(MFS_Edit_TerminateEditingSession(session_, 0));
    CoreTest::TearDown();
  }
  // The ink down the caret's column, and in the column right of it.
  int CaretInk(int dx = 0) const {
    int ink = 0;
    for (int y = session_->caretTop.y; y < session_->caretBottom.y; ++y) ink += image_.Ink(session_->caretTop.x + dx, y);
    return ink;
  }
  int CaretHeight() const { return session_->caretBottom.y - session_->caretTop.y; }

  FakeClock clock_;
  ImageWindow image_{200, 90};
  MFS_EditContext* session_ = nullptr;
};

TEST_F(MFSEditCaretTest, TheCaretLineIsInvertedAndRestoredBySecondStroke) {
  ASSERT_GT(CaretHeight(), 10);
  EXPECT_GT(session_->caretTop.x, 20) << "after the text";
  // Shown at once when the session opens, one pixel wide.
  EXPECT_EQ(CaretInk(), 255 * CaretHeight());
  EXPECT_EQ(CaretInk(1) + CaretInk(-1), 0);
  EXPECT_EQ(image_.Ink(session_->caretTop.x, session_->caretBottom.y), 0) << "the bottom point is not drawn";
  MFS_Edit_HideCaret(session_);
  EXPECT_EQ(CaretInk(), 0);

  // Drawn with the session inside a frame, then blinked off on the window.
  StartupPossibleCaretCursor(session_);
  image_.Begin();
  MFS_Edit_RenderSession(session_);
  image_.End();
  EXPECT_EQ(CaretInk(), 255 * CaretHeight());
  int text = 0;
  for (int y = 20; y < 70; ++y)
    for (int x = 20; x < session_->caretTop.x - 1; ++x) text += image_.Ink(x, y);
  EXPECT_GT(text, 0) << "the text is drawn";
  if (const char* out = std::getenv("DRAFTON_SAVE_PNG")) image_->offWorld.save(QString::fromUtf8(out));
  clock_.AdvanceMilliseconds(500);
  MFS_Edit_BlinkCaret(session_);
  EXPECT_EQ(CaretInk(), 0);
}

// While another window is the caret target, the session's blinking leaves its own window
// alone.
TEST_F(MFSEditCaretTest, OnlyTheCaretTargetShowsTheCaret) {
  ASSERT_EQ(CaretInk(), 255 * CaretHeight());
  ImageWindow other(200, 90);
  MFS_OS_BeginEditSession(nullptr, other.get());
  clock_.AdvanceMilliseconds(500);
  MFS_Edit_BlinkCaret(session_);
  MFS_OS_EndEditSession();
  EXPECT_EQ(CaretInk(), 255 * CaretHeight()) << "the blink went nowhere";
  MFS_OS_BeginEditSession(nullptr, image_.get());
  clock_.AdvanceMilliseconds(500);
  MFS_Edit_BlinkCaret(session_);
  MFS_OS_EndEditSession();
  EXPECT_EQ(CaretInk(), 0) << "the target's own blink";
}

// A session begun on a window (its start, or the move to another view) first takes its
// caret off the window it was drawn on.
TEST_F(MFSEditCaretTest, BeginningOnAWindowHidesTheCaretFirst) {
  ASSERT_EQ(CaretInk(), 255 * CaretHeight());
  ImageWindow other(200, 90);
  MFS_OS_BeginEditSession(session_, other.get());
  EXPECT_EQ(CaretInk(), 0) << "no caret line left behind";
  EXPECT_EQ(session_->caretVisible, 0);
  EXPECT_EQ(MFS_GdiCaretTarget(), other.get());
  MFS_OS_EndEditSession();
}

}  // namespace
