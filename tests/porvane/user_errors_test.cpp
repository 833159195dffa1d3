/*
 * Checks how numbered user errors become message boxes, log text, questions or deferred reports. A
 * code is looked up in SoftErrorTable, whose rows point to a title and a message in string table
 * 9, and the result is shown at once, written to an open report log, or queued while the frontmost
 * sketch's mouse action runs. Queued reports come out through Porvane_ProcessNextInteraction or
 * are dropped by Porvane_FlushInteractions. The tests read boxes and warnings through take
 * functions that also empty the records, so each check sees what happened since the last one.
 */
#include "porvane/user_errors.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/status.h"
#include "porvane/debug/log.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/interactions.h"
#include "porvane/os_services.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mouse.h"
#include "support/core_fixture.h"
#include "support/sketch_fixture.h"
#include "support/test_reports.h"

namespace {

// Titles and messages both come from string table 9, so this one helper resolves either kind of ID
// from a row.
std::u16string Table9(int32_t entry) {
  char16_t text[1024];
  OS_GetStringAsUTF16(9, static_cast<uint16_t>(entry), text, 1024);
  return text;
}

// A linear search that returns a pointer into the table itself, or null for a code without a row.
// Callers that may meet a missing code have to test for null before they read the row.
const SoftErrorRow* Row(int32_t code) {
  for (const SoftErrorRow& row : SoftErrorTable)
    if (row.code == code) return &row;
  return nullptr;
}

class UserErrorsTest : public CoreTest {};

TEST_F(UserErrorsTest, EveryRowNamesATitleAndMessageThatFitTheirBuffers) {
  std::set<int32_t> codes;
  for (const SoftErrorRow& row : SoftErrorTable) {
    // insert reports false for a code already in the set, so a duplicate row fails here with its
    // code.
    EXPECT_TRUE(codes.insert(row.code).second) << row.code;
    const std::u16string title = Table9(row.errorTitleID), message = Table9(row.errorStringID);
    EXPECT_FALSE(title.empty()) << row.code;
    EXPECT_FALSE(message.empty()) << row.code;
    // At most 255 characters leaves one place for the terminator in a buffer of 256.
    EXPECT_LT(title.size(), 256u) << row.code;
    EXPECT_LT(message.size(), 256u) << row.code;
  }
  // With duplicates ruled out above, the number of codes is also the number of rows. Adding or
  // removing a row means changing this count.
  EXPECT_EQ(codes.size(), 121u);
  EXPECT_EQ(codes.count(0), 0u);
  EXPECT_EQ(codes.count(105), 0u);
}

TEST_F(UserErrorsTest, RowsCarryTheirTextsAndDialogOptions) {
  struct Case {
    int32_t code;
    const char16_t* title;
    const char16_t* message;
    int32_t helpState, useOkay;
  };
  const Case cases[] = {
      {114, u"Split/Merge", u"The children of that point cannot be split apart.", 0, 0},
      {100, u"Memory", u"There’s not enough memory available to complete that operation.", 0, 0},
      {120, u"Center Doesn’t Exist",
       u"The marked center point does not currently exist. Do you want to construct the image anyway, in case it "
       u"exists in the future?",
       3, 0},
      {10, u"Document Notice",
       u"Some of the text in this document was not in a recognized format. This document will open as a copy without "
       u"that text.",
       59, 1},
      {205, u"Duplicate Name", u"A custom tool with that name already exists.\r\nDo you want to replace it?", 0, 1},
      {16, u"Export File",
       u"Your sketch has been successfully converted to HTML format.\n\nDo you want to preview the result in your "
       u"browser?",
       0, 1},
      {441, u"Document Access",
       u"The requested file could not be created, because it could not be written to its intended destination.", 0, 1},
  };
  for (const Case& c : cases) {
    const SoftErrorRow* row = Row(c.code);
    ASSERT_NE(row, nullptr) << c.code;
    EXPECT_EQ(Table9(row->errorTitleID), c.title) << c.code;
    EXPECT_EQ(Table9(row->errorStringID), c.message) << c.code;
    EXPECT_EQ(row->helpState, c.helpState) << c.code;
    EXPECT_EQ(row->useOkay, c.useOkay) << c.code;
  }
  // Shared titles share their entry.
  EXPECT_EQ(Row(102)->errorTitleID, 8);
  EXPECT_EQ(Row(138)->errorTitleID, 6);
  EXPECT_EQ(Row(134)->errorTitleID, 108);
}

TEST_F(UserErrorsTest, SuccessAndCancellationAreSilent) {
  SoftError_ReportUserError(0, 0);
  SoftError_ReportUserError(kUserError_Cancelled, 0);
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
}

TEST_F(UserErrorsTest, AReportShowsTitleAndMessageWithOK) {
  SoftError_ReportUserError(113, 1);
  const auto boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, u"Locus");
  EXPECT_EQ(boxes[0].message, u"That selection does not define a locus.");
  EXPECT_EQ(boxes[0].buttons, 1);
}

TEST_F(UserErrorsTest, AnUnknownCodeWarnsAndShowsTheGenericText) {
  SoftError_ReportUserError(999, 0);
  const auto warnings = TestReports_TakeAssertions();
  ASSERT_EQ(warnings.size(), 1u);
  // The warning lets the program go on, and the user still gets a box with the generic text, so an
  // unknown code is never dropped in silence.
  EXPECT_EQ(warnings[0].mayContinue, 1);
  EXPECT_EQ(warnings[0].message, "SoftError_ReportUserError(999) called with unknown error.");
  const auto boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, u"Error");
  EXPECT_EQ(boxes[0].message, u"That operation could not complete because an error occurred.");
}

TEST_F(UserErrorsTest, WithAReportLogTheErrorIsWrittenThereInstead) {
  const int32_t log = Log_Open("soft_errors.txt", 0, 0);
  ASSERT_NE(log, 0);
  const int32_t before = Porvane_GetAssertOutput();
  Porvane_SetAssertOutput(log);
  SoftError_ReportUserError(kUserError_Memory, 0);
  // The former output is put back before the log is closed, so that nothing can be written to a
  // closed file.
  Porvane_SetAssertOutput(before);
  Log_CloseFile(log);
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());
  // Title and message are written one after the other with nothing between them, hence
  // "MemoryThere’s".
  EXPECT_EQ(Test_ReadFile(std::string(Test_PrivateFolder()) + "/Documents/soft_errors.txt"),
            "MemoryThere’s not enough memory available to complete that operation.");
}

TEST_F(UserErrorsTest, QuestionsAskWithTheRightButtons) {
  // The answer stays set until it is changed, so it serves both questions that follow.
  TestReports_SetMessageBoxAnswer(1);
  EXPECT_EQ(SoftError_QueryUserError(129, 0, 0), 1);
  EXPECT_EQ(SoftError_QueryUserError(410, 1, 0), 1);
  TestReports_SetMessageBoxAnswer(0);
  EXPECT_EQ(SoftError_QueryUserError(129, 0, 0), 0);
  const auto boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  // The second argument of the query picks the buttons: 0 asks with Yes and No, 1 with OK and
  // Cancel.
  EXPECT_EQ(boxes[0].buttons, 12);  // Yes and No
  EXPECT_EQ(boxes[0].title, u"New Coordinate System");
  EXPECT_EQ(boxes[1].buttons, 3);  // OK and Cancel
  EXPECT_EQ(boxes[1].title, u"Broken Link");

  // No box appears for these two codes, yet a caller gets a usable answer: success counts as
  // agreement, 1, and a cancelled operation as refusal, 0.
  EXPECT_EQ(SoftError_QueryUserError(0, 1, 0), 1);
  EXPECT_EQ(SoftError_QueryUserError(kUserError_Cancelled, 1, 0), 0);
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());

  SoftError_QueryUserError(998, 1, 0);
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
  const auto generic = TestReports_TakeMessageBoxes();
  ASSERT_EQ(generic.size(), 1u);
  EXPECT_EQ(generic[0].message, u"That operation could not complete because an error occurred.");
}

TEST_F(UserErrorsTest, GenericStatusMessagesShowTable16) {
  MemRef text = kNullMemRef;
  Porvane_ShowGenericStatusMessage(16, 2);
  EXPECT_EQ(Status_GetMessage(&text), 1);
  ASSERT_NE(text, kNullMemRef);
  EXPECT_EQ(std::u16string(GMem_Ptr<char16_t>(text)), u"Drag to stretch or shrink");
  // 512 bytes are 256 UTF-16 units, the size of the whole buffer and not of this short text.
  EXPECT_EQ(GMem_GetHandleSize(text), 512u);

  Porvane_ShowGenericStatusMessage(16, 2);  // the same text is not made again
  // A return of 0 means that nothing has changed since the last fetch, so the caller can keep the
  // text it shows.
  EXPECT_EQ(Status_GetMessage(&text), 0);

  Porvane_ShowGenericStatusMessage(16, 1);  // an absent entry: an empty status line
  EXPECT_EQ(Status_GetMessage(&text), 1);
  ASSERT_NE(text, kNullMemRef);
  EXPECT_EQ(GMem_Ptr<char16_t>(text)[0], 0);

  Status_NotifyChanged(0);
  EXPECT_EQ(Status_GetMessage(&text), 1);
  // The change is reported with a null handle: the message is gone, unlike the absent entry above,
  // which gave a real but empty text.
  EXPECT_EQ(text, kNullMemRef);
}

TEST_F(UserErrorsTest, AReportDuringAMouseActionWaitsForIdle) {
  ScopedFrontmostSketch front;  // a mouse action runs only over the frontmost sketch
  SketchCurrentSketchMouseAction(1);
  SoftError_ReportUserError(113, 1);
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());
  EXPECT_EQ(Porvane_AnyInteractionPending(), 1);
  // The mouse action has to end first, otherwise the report would still have a reason to wait when
  // the queue is processed.
  SketchCurrentSketchMouseAction(0);

  Porvane_ProcessNextInteraction();
  EXPECT_EQ(Porvane_AnyInteractionPending(), 0);
  const auto boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, u"Locus");
  EXPECT_EQ(boxes[0].message, u"That selection does not define a locus.");
}

// A link opened from a menu or at idle reports with no sketch current: the front sketch's
// mouse still decides whether the report waits, and no warning is raised.
TEST_F(UserErrorsTest, WithNoSketchCurrentTheFrontSketchsMouseDecidesWhetherToWait) {
  ScopedFrontmostSketch front;
  Sketch* sketch = nullptr;
  SketchCurrentSketchMouseAction(1);
  // Leaves no sketch current and keeps the former one in sketch, so it can be made current again
  // below. The front sketch is untouched and its mouse action goes on.
  Sketch_activate(nullptr, &sketch);
  SoftError_ReportUserError(113, 1);
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());
  EXPECT_EQ(Porvane_AnyInteractionPending(), 1) << "waits for the mouse action to end";
  EXPECT_EQ(gSketch, nullptr) << "the reporter leaves no sketch current";
  Sketch_activate(sketch, nullptr);
  SketchCurrentSketchMouseAction(0);
  // Throws away the report queued above, so that the count of one box further down comes from the
  // second report alone.
  Porvane_FlushInteractions();

  Sketch_activate(nullptr, nullptr);
  SoftError_ReportUserError(113, 1);
  EXPECT_EQ(TestReports_TakeMessageBoxes().size(), 1u) << "shown at once";
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
  Sketch_activate(sketch, nullptr);
}

TEST_F(UserErrorsTest, AFlushedDeferredErrorIsFreedWithoutBeingShown) {
  // The request returns 1 when it was queued. From then on the queue owns its copy of the texts,
  // and flushing has to release it.
  ASSERT_EQ(Porvane_RequestSoftError(u"Title", u"Message", 54, 0, 0, 1), 1);
  Porvane_FlushInteractions();
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());
  // The leak report at the end of the test finds no block of the request.
}

TEST_F(UserErrorsTest, DeferredTextsAreCutToTheirBuffers) {
  const std::u16string title(300, u't'), message(1100, u'm');
  ASSERT_EQ(Porvane_RequestSoftError(title.c_str(), message.c_str(), 54, 0, 1, 1), 1);
  Porvane_ProcessNextInteraction();
  const auto boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // The title is cut to 255 characters and the message to 1023, one short of 256 and 1024, which
  // leaves room for the terminators.
  EXPECT_EQ(boxes[0].title, std::u16string(255, u't'));
  EXPECT_EQ(boxes[0].message, std::u16string(1023, u'm'));
}

TEST_F(UserErrorsTest, ADeferredErrorWithoutMemoryIsNotQueued) {
  // The countdown makes a chosen allocation fail: 1 fails the first, so not even the record is
  // made.
  gMemStressCountdown = 1;
  EXPECT_EQ(Porvane_RequestSoftError(u"Title", u"Message", 54, 0, 0, 1), 0);
  EXPECT_EQ(Porvane_AnyInteractionPending(), 0);
  gMemStressCountdown = 2;  // the record is made, the queue refuses it: it must not leak
  EXPECT_EQ(Porvane_RequestSoftError(u"Title", u"Message", 54, 0, 0, 1), 0);
  EXPECT_EQ(Porvane_AnyInteractionPending(), 0);
}

}  // namespace
