// The application commands: the online services' addresses, the page keys at either end of
// a book, the Escape cascade, hide & show button pairs and the report commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app_commands.h"
#include "books/reports.h"
#include "dialogs/properties_dialog.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/constraint_table.h"
#include "port/system/port_seams.h"
#include "porvane/jobs.h"
#include "scripts/toolbox.h"
#include "scripts/tools.h"
#include "select/selection.h"
#include "support/fake_clock.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"
#include "ui/motion.h"
#include "ui/motion_actions.h"
#include "ui/motion_kinds.h"
#include "undo/undo.h"
#include "undo/undo_command.h"

namespace {

// Returns the composed address and leaves the service's result code in *result. The canonical form
// goes into a buffer of its own and is dropped. MaxURL counts no terminator, hence the extra unit
// in both buffers.
std::u16string Compose(int32_t service, const std::u16string& code, int32_t* result) {
  std::vector<char16_t> canonical(static_cast<size_t>(CloudProtocol_MaxURL(service)) + 1);
  std::vector<char16_t> url(canonical.size());
  *result = CloudProtocol_ComposeURL(service, code.c_str(), canonical.data(), url.data());
  // The string is read up to its first zero unit. The buffer starts out zeroed, so a call that
  // writes nothing gives an empty string, which the tests of refused codes rely on.
  return url.data();
}

TEST(CloudProtocolTest, CodesAreEscapedIntoThePathOfBothServices) {
  for (const int32_t service : {kCloudService_Lessons, kCloudService_Sharing}) {
    int32_t result = -1;
    const std::u16string spaced = Compose(service, u"my code", &result);
    EXPECT_EQ(result, 0);
    EXPECT_NE(spaced.find(u"/my%20code"), std::u16string::npos) << std::string(spaced.begin(), spaced.end());
    const std::u16string tricky = Compose(service, u"a/b?c#d%e", &result);
    EXPECT_EQ(result, 0);
    EXPECT_NE(tricky.find(u"a%2Fb%3Fc%23d%25e"), std::u16string::npos);
    EXPECT_EQ(tricky.find(u'?'), std::u16string::npos) << "nothing of the code leaves the path";
    EXPECT_EQ(tricky.find(u'#'), std::u16string::npos);
    // A reverse search that starts at 0 can match at 0 only, so this tests the prefix and nothing
    // further along.
    EXPECT_EQ(tricky.rfind(u"rdb://", 0), 0u);
  }
  int32_t result = -1;
  const std::u16string lesson = Compose(kCloudService_Lessons, u"x", &result);
  // "/x_index.rdb" is twelve units long: the slash, the one-unit code and the ten units of
  // "_index.rdb".
  EXPECT_EQ(lesson.substr(lesson.size() - 12), u"/x_index.rdb");
  // Letters beyond ASCII go as their UTF-8 bytes.
  EXPECT_NE(Compose(kCloudService_Sharing, u"\u00e9", &result).find(u"%C3%A9"), std::u16string::npos);
}

TEST(CloudProtocolTest, ACodeThatFillsTheAddressExactlyIsKeptWhole) {
  // "%" escapes to three units and "a" stays one: together they fill the lessons address to
  // its last unit within the code's own limit, and one unit more is refused.
  const size_t maxURL = static_cast<size_t>(CloudProtocol_MaxURL(kCloudService_Lessons));
  int32_t result = -1;
  // The length of everything but the code: the address of a one-unit code that needs no escape,
  // less that unit.
  const size_t rest = Compose(kCloudService_Lessons, u"x", &result).size() - 1;
  ASSERT_EQ(result, 0);
  // Extra 0 aims at an address of exactly maxURL units, extra 1 at one unit too many.
  for (const size_t extra : {size_t{0}, size_t{1}}) {
    const size_t target = maxURL - rest + extra;
    // Solves 3 * percents + letters = target while keeping percents + letters within 255, which
    // takes percents >= (target - 255) / 2, rounded up. A target of 300 gives 23 percents and 231
    // letters: 254 units of code that escape to 69 + 231 = 300.
    const size_t percents = (target - 255 + 1) / 2, letters = target - 3 * percents;
    ASSERT_LE(percents + letters, 255u);
    const std::u16string code = std::u16string(percents, u'%') + std::u16string(letters, u'a');
    std::u16string escaped;
    for (size_t i = 0; i < percents; ++i) escaped += u"%25";
    escaped += std::u16string(letters, u'a');
    const std::u16string url = Compose(kCloudService_Lessons, code, &result);
    if (extra == 0) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(url.size(), maxURL);
      EXPECT_NE(url.find(escaped), std::u16string::npos) << "the code is not left out";
    } else {
      EXPECT_EQ(result, 69);
    }
  }
}

TEST(CloudProtocolTest, ACodeOfAnyCharactersGivesOneWholeAddressOrAnError) {
  for (const int32_t service : {kCloudService_Lessons, kCloudService_Sharing}) {
    const size_t maxURL = static_cast<size_t>(CloudProtocol_MaxURL(service));
    // One unit that stays as it is, one that escapes to three, and two whose UTF-8 form has three
    // bytes and so escapes to nine.
    for (const char16_t c : {u'a', u'%', u'\u20ac', u'\uffff'}) {
      for (const size_t n : {size_t{1}, size_t{100}, size_t{128}, size_t{255}, size_t{300}}) {
        int32_t result = -1;
        const std::u16string url = Compose(service, std::u16string(n, c), &result);
        if (result == 0) {
          EXPECT_LE(url.size(), maxURL);
          EXPECT_EQ(url.find(u"^A"), std::u16string::npos);
          // A plain "a" is not escaped and "%" begins every escape, so finding either in the
          // address proves nothing.
          if (c != u'a' && c != u'%') {
            EXPECT_EQ(url.find(c), std::u16string::npos) << "escaped";
          }
        } else {
          EXPECT_EQ(result, 69) << n;
          EXPECT_TRUE(url.empty()) << "no address is opened";
        }
      }
    }
  }
  // Six letters and the terminator take seven of the eight units, and with nothing to escape the
  // text must come back unchanged.
  char16_t text[8] = u"abcdef";
  EXPECT_EQ(CloudProtocol_EscapeCode(text, 8), 0);
  EXPECT_EQ(std::u16string(text), u"abcdef");
  char16_t tight[8] = u"a b c";
  EXPECT_EQ(CloudProtocol_EscapeCode(tight, 8), 100) << "a%20b%20c needs ten units";
}

// Puts the fixture's sketch and book in front, where the commands look for them, and counts beeps
// instead of sounding them. What a test changes in global state is put back in TearDown.
class AppCommandsTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    gFrontmostBook = book;
    // The handler holds this, so it must be replaced before the fixture is destroyed; TearDown
    // puts the previous one back.
    previousBeep_ = Port_SetBeepHandler([this] { ++beeps; });
  }
  void TearDown() override {
    // Motions are stopped first, while the sketch they run in still exists; the base class's
    // TearDown comes last.
    UIC_StopGlobalSketchMotions_actionProc(0);
    Port_SetBeepHandler(previousBeep_);
    MemRef previous = kNullMemRef;
    // Installing no toolbox hands back the one in place, which is then the caller's to free; it is
    // null in tests that installed none.
    Toolbox_InstallToolbox(kNullMemRef, &previous, 0);
    if (previous) GMem_DisposeHandle(previous);
    gCurrentToolKind = kTool_ArrowTranslate;
    KindsTest::TearDown();
  }
  void InstallDefaultToolbox() {
    MemRef previous = kNullMemRef;
    ASSERT_EQ(Toolbox_InstallToolbox(Toolbox_GetDefaultToolbox(), &previous, 0), 0);
  }
  // A point running along a segment.
  GObj StartMotion() {
    const GObj path = Build(Segment_C, {PointAt(0, 0), PointAt(200, 0)});
    const GObj driver = Build(OnPath_C, {path}, {0.5});
    double speed = 1;
    const MotionRef motion = Motion_New(driver, path, ContinuousOnPath_MotionType, kMotionMode_BackAndForth, 1, &speed);
    EXPECT_NE(motion, kNullMemRef);
    int32_t newRoot = 0;
    EXPECT_EQ(Motion_start(motion, kNullMemRef, &newRoot), 0);
    return driver;
  }
  int beeps = 0;

 private:
  Port_BeepHandler previousBeep_;
};

// Takes three presses in turn: the first only brings back the arrow, the next stops the motions
// and empties the selection, and the last clears the traces.
TEST_F(AppCommandsTest, EscapeStopsMotionsThenErasesTracesUnderTheArrowOnly) {
  InstallDefaultToolbox();
  StartMotion();
  ASSERT_NE(gSketch->motion.motionList, kNullMemRef);
  Toolbox_SelectTool(4, 1);
  UIC_HandleEscapeKey();
  EXPECT_EQ(gCurrentToolKind, kTool_ArrowTranslate);
  EXPECT_NE(gSketch->motion.motionList, kNullMemRef) << "another tool: Escape only chooses the arrow";

  UIC_HandleEscapeKey();
  EXPECT_EQ(gSketch->motion.motionList, kNullMemRef);
  EXPECT_EQ(gSketch->selectionHead, kNullMemRef);
  // A non-empty extent set by hand stands in for drawn traces, so nothing has to be drawn first.
  gSketch->traceExtent = INT_Rect{10, 10, 50, 50};
  UIC_HandleEscapeKey();
  EXPECT_TRUE(EmptyRect_UTIL(&gSketch->traceExtent)) << "the second Escape erases the traces";
}

TEST_F(AppCommandsTest, AnimateStartsTheSelectionAndIncreaseSpeedThriceDoublesIt) {
  const GObj path = Build(Segment_C, {PointAt(0, 0), PointAt(200, 0)});
  const GObj driver = Build(OnPath_C, {path}, {0.5});
  Select(driver);
  const MemRef before = gSketch->undoHead;
  UIC_AnimateSelections_actionProc(0);
  ASSERT_NE(gSketch->motion.motionList, kNullMemRef);
  EXPECT_NE(gSketch->undoHead, before) << "one motion step";
  EXPECT_EQ(gSketch->selectionHead, driver);
  double range[2] = {0, 0};
  int32_t adjustable = 0;
  ASSERT_TRUE(Motion_GetObjectsMotionRootSpeedRange(0, range, &adjustable));
  const double speed = range[1];
  // Each increase multiplies the speed by the cube root of 2, about 1.26, so three of them double
  // it.
  for (int i = 0; i < 3; ++i) UIC_ChangeMotionSpeed_actionProc(2);
  ASSERT_TRUE(Motion_GetObjectsMotionRootSpeedRange(0, range, &adjustable));
  EXPECT_NEAR(range[1], 2 * speed, 1e-9 * speed);
  UIC_ChangeMotionSpeed_actionProc(0);
  ASSERT_TRUE(Motion_GetObjectsMotionRootSpeedRange(0, range, &adjustable));
  // One decrease divides by the same factor: 0.7937 is 1 / 1.2599, so an increase and a decrease
  // cancel out.
  EXPECT_NEAR(range[1], 2 * speed * 0.7937005259841, 1e-9 * speed);
}

TEST_F(AppCommandsTest, ThePageKeysBeepAtEitherEndOfTheBook) {
  ASSERT_EQ(Book_AddComponent(book, sketch, kBookComponent_Page, nullptr), 0);
  Sketch* second = Sketch_New(0, book);
  ASSERT_EQ(Book_AddComponent(book, second, kBookComponent_Page, nullptr), 0);
  // A page flip only leaves a switch pending, and job ticks carry it out. The active page can be
  // checked only after this has run; the limit of 20 ticks keeps a switch that never ends from
  // hanging the test.
  const auto runSwitch = [this] {
    for (int i = 0; i < 20 && book->pendingSwitch; ++i) Job_ProcessTick();
  };
  UIC_DocumentPageFlip_actionProc(1);  // previous, on the first page
  runSwitch();
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(Book_GetActivePageIndex(book), 0);
  // The beep count runs on through the test, so a flip that succeeds must leave it at 1.
  UIC_DocumentPageFlip_actionProc(2);  // last
  runSwitch();
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(Book_GetActivePageIndex(book), 1);
  UIC_DocumentPageFlip_actionProc(0);  // next, on the last page
  runSwitch();
  EXPECT_EQ(beeps, 2);
  // An argument that names no flip must raise one assertion; taking it here also clears it from
  // the reports.
  UIC_DocumentPageFlip_actionProc(7);
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
  // The first page becomes the active sketch again and the book lets go of its active page before
  // either page is removed.
  Sketch_activate(sketch, nullptr);
  book->activePage = nullptr;
  Book_RemoveComponent(book, second, kBookComponent_Page, 1);
  Book_RemoveComponent(book, sketch, kBookComponent_Page, 0);
  Sketch_activate(sketch, nullptr);
}

TEST_F(AppCommandsTest, AHideAndShowPairUndoesInOneStep) {
  const GObj a = PointAt(10, 10), b = PointAt(50, 10);
  Select(a);
  Select(b);
  const MemRef before = gSketch->undoHead;
  UIC_ActionButtonConstructor_actionProc(11);
  std::vector<GObj> buttons;
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
    if (GObj_Deref(g)->kind == ActionKind) buttons.push_back(g);
  ASSERT_EQ(buttons.size(), 2u);
  std::vector<int32_t> types;
  for (const GObj g : buttons) {
    types.push_back(Action_Data(g)->buttonType);
    EXPECT_EQ(Action_Data(g)->flags & kButtonFlag_Toggle, 0) << "a pair does not toggle";
    EXPECT_EQ(GObj_Deref(g)->parents != kEmptyThread, true);
  }
  // The order of the buttons in the sketch's list is not under test, so the types are sorted
  // before they are compared.
  std::sort(types.begin(), types.end());
  EXPECT_EQ(types, (std::vector<int32_t>{kButton_Hide, kButton_Show}));
  ASSERT_NE(gSketch->undoHead, before);
  // The new head's older neighbour is the former head, so exactly one step was added for the two
  // buttons.
  EXPECT_EQ(Undo_GetStepHeader(gSketch->undoHead).older, before) << "one step";
  // Argument 0 has neither the Redo bit nor the all-steps bit: it undoes a single step.
  Undo_UndoRedoCommand(0);
  // The buttons can still be dereferenced: undoing their creation unlinks them from the sketch,
  // and the step, now in the redo list, keeps them alive.
  for (const GObj g : buttons) EXPECT_FALSE(GObj_IsListed(GObj_Deref(g)));
}

TEST_F(AppCommandsTest, AnAnimateButtonIsOfferedOverTheRootsTheSelectionMoves) {
  const GObj a = PointAt(10, 10), b = PointAt(50, 10);
  Select(Build(Segment_C, {a, b}));
  // Empties the count of earlier requests, so that the 1 expected below comes from this command
  // alone.
  Dlg_Debug_TakePropertiesRequests(nullptr, nullptr);
  UIC_ActionButtonConstructor_actionProc(kButton_Animate);
  EXPECT_EQ(Dlg_Debug_TakePropertiesRequests(nullptr, nullptr), 1) << "the new button's properties are shown";
  // With no properties window to cancel it, the new button is kept.
  int32_t buttons = 0;
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
    if (GObj_Deref(g)->kind == ActionKind) ++buttons;
  EXPECT_EQ(buttons, 1);
}

TEST_F(AppCommandsTest, ReportCommandsSetTheDomainAndRejectUnknownIds) {
  DEBUG_UIC_HandleReportGenerationCommand_actionProc(165);
  EXPECT_EQ(DEBUG_Report_GetDomain(), 2);
  // A second choice must replace the first: 165 set domain 2, and 163 sets it back to 0.
  DEBUG_UIC_HandleReportGenerationCommand_actionProc(163);
  EXPECT_EQ(DEBUG_Report_GetDomain(), 0);
  DEBUG_UIC_HandleReportGenerationCommand_actionProc(170);  // runs, as far as it is built
  // Covers all three commands above, since assertions pile up until they are taken.
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
}

}  // namespace
