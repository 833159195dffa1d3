// The document's test command that opens a notation session on the selected caption of the
// frontmost sketch, drawn on the given window.
#include <gtest/gtest.h>

#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/text_kind.h"
#include "gobjdefs/text_styles.h"
#include "port/image_window.h"
#include "mfs/mfs_stream.h"
#include "port/text/mfs_gdi.h"
#include "port/text/mfs_gdi_internal.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mfs_session.h"
#include "support/kinds_fixture.h"
#include "support/mfs_measuring_double.h"
#include "support/test_reports.h"

namespace {

// Builds a sketch with one caption, then runs the command with different selections and looks at
// three things: the sketch's session flag, the caret target and the reported warning. SetUp
// streams in the caption's text, creates the object and updates its dimensions before a test
// selects it. A successful start leaves a running edit and a caret target behind, while a refusal
// leaves neither. TearDown therefore ends whatever is open before the window and the sketch go
// away.
class TestStartSessionTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    TextIntrinsic intrinsic{};
    MFS_StreamInOptions options = {nullptr, nullptr, 9, 0, 0};
    ASSERT_LE(MFS_StreamIn(&intrinsic.root, "<T'ab'>", &options), 1);
    TextType_GetStyle(&intrinsic.style, kTextType_Caption, gSketch);
    intrinsic.left = 40;
    intrinsic.top = 40;
    GObjAllocSpec spec{};
    spec.kind = TextKind;
    spec.genus = Caption_Genus;
    spec.opacity = 1.0f;
    uint16_t flags = 0;
    caption = GObj_CreateWithStyle(&spec, &intrinsic, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
    GObj_Deref(caption)->defined = 1;
    GObj_UpdateTextDimensions(caption, 0);
  }
  void TearDown() override {
    // The sketch's session is ended only if one was opened, and the caret target is given up in
    // either case, while the window member still exists.
    if (sketch->editSession) SketchMFS_TerminateSession(1);
    MFS_OS_EndEditSession();
    KindsTest::TearDown();
  }
  // Anything but exactly one report becomes a text such as "0 reports", so a comparison with the
  // expected message fails and shows the count.
  static std::string Warning() {
    const auto reports = TestReports_TakeAssertions();
    return reports.size() == 1 ? reports[0].message : std::to_string(reports.size()) + " reports";
  }

  MFSMeasuringDouble fonts;
  ImageWindow window{120, 90};
  GObj caption = kNullMemRef;
};

TEST_F(TestStartSessionTest, TheOneSelectedCaptionGetsASessionOnTheWindow) {
  Select(caption);
  MFS_Win_TestStartSession(window.get());
  EXPECT_TRUE(sketch->editSession);
  EXPECT_NE(SketchMFS_RunningEdit(), nullptr);
  EXPECT_EQ(MFS_GdiCaretTarget(), window.get());
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
}

TEST_F(TestStartSessionTest, AnythingButOneCaptionWarnsAndOpensNothing) {
  const std::string refusal =
      "MFS_Win_TestStartSession called without an object it knows how to edit. You must select a single text object.";
  MFS_Win_TestStartSession(window.get());
  EXPECT_EQ(Warning(), refusal) << "nothing selected";
  const GObj point = PointAt(10, 10);
  Select(point);
  MFS_Win_TestStartSession(window.get());
  EXPECT_EQ(Warning(), refusal) << "a point";
  // This adds to the selection, so the point and the caption are now selected together.
  Select(caption);
  MFS_Win_TestStartSession(window.get());
  EXPECT_EQ(Warning(), refusal) << "two objects";
  EXPECT_FALSE(sketch->editSession);
  EXPECT_EQ(MFS_GdiCaretTarget(), nullptr);

  Sketch* const front = gFrontmostSketch;
  gFrontmostSketch = nullptr;
  MFS_Win_TestStartSession(window.get());
  // Put back before the check, so that the teardown finds the sketch in front again.
  gFrontmostSketch = front;
  EXPECT_EQ(Warning(), "MFS_Win_TestStartSession called without a sketch.");
}

}  // namespace
