// Action buttons: pressing each kind of button, presentations and their queue, toggling
// show/hide buttons, command keys, links, sound buttons, re-targeting and the archive.
#include "gobjdefs/action_kind.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "books/archive_request.h"
#include "calc/expression_fixture.h"
#include "books/book.h"
#include "gobjdefs/button_undo.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/text_button_commands.h"
#include "labels/label.h"
#include "porvane/byte_order.h"
#include "porvane/jobs.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_sound.h"
#include "select/selection.h"
#include "sketch/sketch_mouse.h"
#include "support/archive_requests.h"
#include "support/fake_clock.h"
#include "support/fake_sound_output.h"
#include "support/test_reports.h"
#include "ui/keypress.h"
#include "undo/undo_command.h"

namespace {

// The buffer starts zeroed and the string is built up to the first null, so a call that wrote
// nothing would give an empty string rather than stray characters.
std::u16string LabelOf(GObj g) {
  char16_t text[300] = {};
  Label_GetLabelString(g, kLabelState_Unassigned, text, 300, 1);
  return text;
}

// Shared base of the button and archive tests. Two things reach beyond one test and are handled
// here: the count of presses, taken in SetUp so that it starts at zero, and the link handler, put
// back in TearDown.
class ActionButtonTest : public expression_fixture::ExpressionFixture {
 protected:
  void SetUp() override {
    ExpressionFixture::SetUp();
    // The frame starts at the origin, so the scroll test can compare its steps and the final left
    // edge with plain coordinates of the target.
    sketch->header.windowFrame = INT_Rect{0, 0, 800, 600};
    ActionButton_Debug_TakePresses(nullptr);
  }
  void TearDown() override {
    // The recorder installed by RecordLinks captures this fixture, so it has to be replaced before
    // the fixture is destroyed.
    Port_SetLinkHandler(previousLinks_);
    ExpressionFixture::TearDown();
  }
  // The order of the targets matters: they become the button's parents 0, 1 and so on, and a
  // sequential presentation runs them in that order.
  GObj Button(int32_t type, std::initializer_list<GObj> targets) {
    const GObj b = Action_ConstructButton(type, TestThread(targets), kEmptyThread, 0, 0);
    EXPECT_NE(b, kNullMemRef);
    return b;
  }
  // Links are opened through a recorder rather than the system.
  void RecordLinks() {
    previousLinks_ = Port_SetLinkHandler([this](const std::u16string& url) {
      // The recorder reports success for whatever it is given, so an error from a press comes from
      // the button's own check of the address and not from the opening.
      opened.push_back(url);
      return 0;
    });
  }
  // Gives the button its own null-terminated copy of the address and disposes the handle it held
  // before. The empty string still makes a handle, of one unit or 2 bytes, so it is a different
  // case from a button whose url is null.
  static void SetURL(GObj button, const char16_t* url) {
    const size_t units = std::char_traits<char16_t>::length(url) + 1;
    const MemRef h = GMem_NewHandle(static_cast<uint32_t>(2 * units), kGMemFlag_Clear, "URLButton:URL", 0);
    std::memcpy(GMem_Ptr<char16_t>(h), url, 2 * units);
    if (Action_Data(button)->url) GMem_DisposeHandle(Action_Data(button)->url);
    Action_Data(button)->url = h;
  }
  // The report shown for the last press, or empty.
  static std::u16string TakeReport() {
    // Taking the boxes empties the list, so a second call without a new press gives an empty
    // string. When several boxes were shown, the last one counts and the others are dropped.
    const auto boxes = TestReports_TakeMessageBoxes();
    return boxes.empty() ? std::u16string() : boxes.back().message;
  }

  // Addresses that reached the handler, in order. Tests clear it before a press so that its size
  // speaks for that press alone.
  std::vector<std::u16string> opened;
  Port_LinkHandler previousLinks_;
};

// A toggling button hides as long as at least one target is visible and turns into a show button
// when the last one is hidden. Its type and the first word of its label have to change together,
// whether the button or something else altered the targets.
TEST_F(ActionButtonTest, ATogglingButtonFollowsItsTargetsAndSwapsTheLeadingWordOfAUserLabel) {
  const GObj a = FreePoint(), b = FreePoint();
  const GObj button = Button(kButton_Hide, {a, b});
  EXPECT_EQ(Action_Data(button)->flags & kButtonFlag_Toggle, kButtonFlag_Toggle);
  EXPECT_EQ(LabelOf(button).rfind(u"Hide ", 0), 0u) << std::string(LabelOf(button).begin(), LabelOf(button).end());

  ASSERT_EQ(ActionButtonPerformAction(button), 0);
  EXPECT_EQ(GObj_Deref(a)->hidden, 1);
  EXPECT_EQ(GObj_Deref(b)->hidden, 1);
  EXPECT_EQ(Action_Data(button)->buttonType, kButton_Show) << "all targets hidden: it shows";
  EXPECT_EQ(LabelOf(button).rfind(u"Show ", 0), 0u);
  // Showing one target from elsewhere makes it a hide button again.
  GObj_alterVisibility(a, 0, 0);
  EXPECT_EQ(Action_Data(button)->buttonType, kButton_Hide);

  // "&Hide" matches its own pair, not the pair "Hide"/"Show".
  ASSERT_EQ(Label_SetUserLabelString(button, u"&Hide the points", 0), 0);
  // Point b is still hidden from the press above, so hiding a leaves no visible target and the
  // label turns to "&Show". Showing b alone then turns it back, although a stays hidden.
  GObj_alterVisibility(a, 1, 0);
  EXPECT_EQ(LabelOf(button), u"&Show the points");
  GObj_alterVisibility(b, 0, 0);
  EXPECT_EQ(LabelOf(button), u"&Hide the points");
}

TEST_F(ActionButtonTest, AClickInsideTheFacePressesOnReleaseWithThePressedLookMeanwhile) {
  const GObj a = FreePoint();
  // The target is hidden before the button exists, so the type is settled at construction: a hide
  // button is asked for and a show button results.
  GObj_alterVisibility(a, 1, 0);
  const GObj button = Button(kButton_Hide, {a});
  EXPECT_EQ(Action_Data(button)->buttonType, kButton_Show) << "made over hidden targets it shows";
  const ActionKindData* d = Action_Data(button);
  ASSERT_GT(d->faceRect.right, d->faceRect.left) << "the face is laid out around the label";
  // The face rectangle is relative to the button's anchor, so x and y are added to get a sketch
  // position. Two units in from the top left corner is inside the face, and 20 units up and left
  // of the anchor serves as a point off the button.
  const uint32_t inside = MousePoint_Make(static_cast<INT_Coord>(d->x + d->faceRect.left + 2),
                                          static_cast<INT_Coord>(d->y + d->faceRect.top + 2));
  const uint32_t outside = MousePoint_Make(static_cast<INT_Coord>(d->x - 20), static_cast<INT_Coord>(d->y - 20));
  struct Case {
    const char* what;
    uint32_t release;
    int32_t presses;
  };
  for (const Case& c : {Case{"released inside", inside, 1}, Case{"dragged out and released", outside, 0}}) {
    SCOPED_TRACE(c.what);
    uint32_t at = inside;
    int cursor = 0;
    Gesture g{};
    // The kind's row decides whether the button wants the mouse. It answers 1 and fills in the
    // gesture, whose tracker and state are then driven by hand: 1 from the tracker means that it
    // goes on, 0 that it is over.
    ASSERT_EQ(GObjKind_Row(ActionKind).needsGestureTracking(button, 0, &at, 0, 0, &cursor, &g), 1);
    EXPECT_EQ(cursor, 3);
    EXPECT_EQ(g.tracker(&at, 0, MOUSE_DOWN_verb, g.state, &cursor), 1);
    EXPECT_NE(GObj_Deref(button)->appearance & kGObjAppearance_Pressed, 0);
    uint32_t release = c.release;
    // The drag goes to the release point before the button comes up, as a real mouse would. Both
    // calls pass no cursor, which the tracker has to accept.
    EXPECT_EQ(g.tracker(&release, 0, MOUSE_DRAG_verb, g.state, nullptr), 1);
    EXPECT_EQ(g.tracker(&release, 0, MOUSE_UP_verb, g.state, nullptr), 0);
    EXPECT_EQ(GObj_Deref(button)->appearance & kGObjAppearance_Pressed, 0);
    // Reading the count also resets it, so each case sees its own presses: 1 for the release
    // inside, then 0 for the release outside. The pressed look has to be gone in both.
    EXPECT_EQ(ActionButton_Debug_TakePresses(nullptr), c.presses);
  }
  uint32_t away = outside;
  int cursor = 0;
  Gesture g{};
  EXPECT_EQ(GObjKind_Row(ActionKind).needsGestureTracking(button, 0, &away, 0, 0, &cursor, &g), 0);
}

TEST_F(ActionButtonTest, HidingHiddenTargetsRecordsNothingButStillDeselects) {
  const GObj a = FreePoint(), other = FreePoint();
  const GObj button = Button(kButton_Hide, {a});
  // Without this the button would still toggle, become a show button once its target is hidden,
  // and show the point when pressed instead of finding nothing to hide.
  Action_Data(button)->flags = 0;
  GObj_alterVisibility(a, 1, 0);
  Select(other);
  // The undo head is read after the target was hidden and the other point selected, so a change of
  // it could come only from the press. The press clears the selection and yet leaves the head
  // alone, so deselecting by itself is no undo step.
  const MemRef undo = sketch->undoHead;
  EXPECT_EQ(ActionButtonPerformAction(button), 0);
  EXPECT_EQ(sketch->undoHead, undo);
  EXPECT_EQ(sketch->selectionHead, kNullMemRef);

  // A show button that selects: the shown target is selected and the step undoes.
  const GObj show = Button(kButton_Show, {a});
  Action_Data(show)->flags = kButtonFlag_SelectAfterShowing;
  EXPECT_EQ(ActionButtonPerformAction(show), 0);
  EXPECT_EQ(GObj_Deref(a)->hidden, 0);
  EXPECT_TRUE(GObj_IsSelected(a));
  EXPECT_NE(sketch->undoHead, undo);
}

TEST_F(ActionButtonTest, ScrollingTakesEightDrawnStepsToAClampedTarget) {
  const GObj far = PointAt(40000, 400);
  const GObj button = Button(kButton_Scroll, {far});
  std::vector<INT_Point> steps;
  // The recorder keeps a pointer to this local vector, so it is detached right after the press.
  // The check between the two calls is an EXPECT, since an ASSERT could return with the pointer
  // still set.
  ActionButton_Debug_RecordScrollSteps(&steps);
  EXPECT_EQ(ActionButtonPerformAction(button), 0);
  ActionButton_Debug_RecordScrollSteps(nullptr);
  ASSERT_EQ(steps.size(), 8u);
  // The way is cut into eight equal parts after clamping: 30000 / 8 = 3750 across and 400 / 8 = 50
  // down for the first step. The eighth step lands exactly on the clamped target, and the window
  // frame stays there.
  EXPECT_EQ(steps[0].x, 30000 / 8);
  EXPECT_EQ(steps[0].y, 400 / 8);
  EXPECT_EQ(steps[7].x, 30000) << "40000 scrolls as if it were 30000";
  EXPECT_EQ(steps[7].y, 400);
  EXPECT_EQ(sketch->header.windowFrame.left, 30000);
  EXPECT_EQ(Action_Data(button)->spawnedActions, 0) << "a momentary action";
}

TEST_F(ActionButtonTest, ASequentialPresentationPausesBetweenTargetsAndAClickStopsIt) {
  FakeClock clock;
  const GObj a = FreePoint(), b = FreePoint();
  GObj_alterVisibility(b, 1, 0);
  const GObj hide = Button(kButton_Hide, {a});
  const GObj show = Button(kButton_Show, {b});
  // Clearing the flags turns toggling off. Otherwise each button would change its type once its
  // target changed, and the presentation would no longer mean "hide a, then show b" on its second
  // run.
  Action_Data(hide)->flags = Action_Data(show)->flags = 0;
  const GObj present = Button(kButton_Presentation, {hide, show});
  Action_Data(present)->flags = kPresentFlag_Sequential;
  // The pause is counted in tenths of a second, so 20 means 2000 milliseconds and the 5 of the
  // page link test means 500.
  Action_Data(present)->param = 20;  // two seconds

  ASSERT_EQ(ActionButtonPerformAction(present), 0);
  EXPECT_EQ(GObj_Deref(a)->hidden, 1) << "the first target at once";
  EXPECT_EQ(GObj_Deref(b)->hidden, 1);
  EXPECT_TRUE(ActionButton_IsActive(present));
  EXPECT_TRUE(ActionButton_IsQueued(present));
  // Time moves only through the fake clock, and a waiting presentation advances only when the
  // pending actions are processed. At 1990 ms nothing happens. The further 10 ms make exactly
  // 2000, which is already enough for the second target.
  clock.AdvanceMilliseconds(1990);
  Action_ProcessPendingActions();
  EXPECT_EQ(GObj_Deref(b)->hidden, 1);
  clock.AdvanceMilliseconds(10);
  Action_ProcessPendingActions();
  EXPECT_EQ(GObj_Deref(b)->hidden, 0) << "after two seconds";
  EXPECT_FALSE(ActionButton_IsActive(present));
  EXPECT_FALSE(ActionButton_IsQueued(present));
  EXPECT_EQ(sketch->pendingActions, kNullMemRef);

  // Pressed again while it waits, it stops and never reaches the second target.
  GObj_alterVisibility(a, 0, 0);
  GObj_alterVisibility(b, 1, 0);
  ASSERT_EQ(ActionButtonPerformAction(present), 0);
  // The second press comes before any time has passed. It returns 0 because stopping is a success,
  // and it takes the button out of the queue, so even 5000 ms later b is still hidden.
  EXPECT_EQ(ActionButtonPerformAction(present), 0);
  EXPECT_FALSE(ActionButton_IsActive(present));
  EXPECT_FALSE(ActionButton_IsQueued(present));
  clock.AdvanceMilliseconds(5000);
  Action_ProcessPendingActions();
  EXPECT_EQ(GObj_Deref(b)->hidden, 1);
}

TEST_F(ActionButtonTest, PageLinksSwitchOnlyAsTheLastTargetAndBackGoesBackWhenThePageIsGone) {
  FakeClock clock;
  Sketch* first = nullptr;
  Sketch* second = nullptr;
  ASSERT_EQ(Book_NewComponent(book, &first, kBookComponent_Page, nullptr, 0), 0);
  ASSERT_EQ(Book_NewComponent(book, &second, kBookComponent_Page, nullptr, 0), 0);
  // The first page is made active before the link is built, because a new page link takes its
  // default target from the other page. Built with the second page active, it would point
  // elsewhere.
  Sketch_activate(first, nullptr);
  const GObj b = FreePoint();
  GObj_alterVisibility(b, 1, 0);
  const GObj link = Button(kButton_LinkToPage, {});
  EXPECT_EQ(Action_Data(link)->target, static_cast<uint16_t>(second->header.pageID)) << "the first page is active";
  const GObj show = Button(kButton_Show, {b});
  Action_Data(show)->flags = 0;

  // A middle target: 149, not reported while the presentation runs, and the sequence goes on.
  const GObj middle = Button(kButton_Presentation, {link, show});
  Action_Data(middle)->flags = kPresentFlag_Sequential;
  Action_Data(middle)->param = 5;
  // The link fails as the first of two targets, but the press as a whole returns 0, shows no box
  // and leaves no switch pending. After the half second pause the show button runs and reveals b.
  EXPECT_EQ(ActionButton_PressWithFeedback(middle, 1), 0);
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());
  EXPECT_EQ(book->pendingSwitch, nullptr);
  clock.AdvanceMilliseconds(500);
  Action_ProcessPendingActions();
  EXPECT_EQ(GObj_Deref(b)->hidden, 0);

  // The last target switches the page.
  const GObj last = Button(kButton_Presentation, {show, link});
  EXPECT_EQ(Action_Data(last)->flags & kPresentFlag_Sequential, kPresentFlag_Sequential)
      << "a presentation ending in a page link is sequential";
  EXPECT_EQ(ActionButtonPerformAction(last), 0);
  // The press merely asks for the switch. The active page changes later, when the jobs run, which
  // is why a few ticks follow before it is checked.
  EXPECT_NE(book->pendingSwitch, nullptr);
  for (int i = 0; i < 3; ++i) Job_ProcessTick();
  EXPECT_EQ(book->activePage, second);

  // On the second page: a link to a deleted page reports 400, unless it reads "Back".
  Sketch_activate(second, nullptr);
  const GObj broken = Button(kButton_LinkToPage, {});
  // No page of this book is expected to carry this number, so the link is broken. The same button
  // is pressed twice, and the label set in between is the sole difference between the error and
  // the step back.
  Action_Data(broken)->target = 12345;
  EXPECT_EQ(ActionButtonPerformAction(broken), kButtonErr_BrokenLink);
  ASSERT_EQ(Label_SetUserLabelString(broken, u"Back", 0), 0);
  EXPECT_EQ(ActionButtonPerformAction(broken), 0);
  for (int i = 0; i < 3; ++i) Job_ProcessTick();
  EXPECT_EQ(book->activePage, first) << "back in the page history";
  Sketch_activate(sketch, nullptr);
}

TEST_F(ActionButtonTest, CommandKeysPreferTheExactCaseAndNeverPressHiddenButtons) {
  const GObj p = FreePoint();
  // Both buttons act on the same point, so the effect of a press would not tell them apart. The
  // button handed back by ActionButton_Debug_TakePresses does.
  const GObj small = Button(kButton_Hide, {p});
  const GObj capital = Button(kButton_Hide, {p});
  ASSERT_EQ(Action_SetCommandKey(small, u'a'), 1);
  ASSERT_EQ(Action_SetCommandKey(capital, u'A'), 1);
  GObj pressed = kNullMemRef;
  EXPECT_EQ(Action_PressButtonForCommandKey(u'a'), 1);
  EXPECT_EQ(ActionButton_Debug_TakePresses(&pressed), 1);
  EXPECT_EQ(pressed, small);
  Action_ClearCommandKey(small);
  EXPECT_EQ(Action_PressButtonForCommandKey(u'a'), 1) << "only the capital is left: it matches";
  EXPECT_EQ(ActionButton_Debug_TakePresses(&pressed), 1);
  EXPECT_EQ(pressed, capital);
  // The capital button is the last one with a matching key. Once it is hidden, the key finds
  // nothing: the call returns 0 and no press is counted.
  GObj_alterVisibility(capital, 1, 0);
  EXPECT_EQ(Action_PressButtonForCommandKey(u'A'), 0);
  EXPECT_EQ(ActionButton_Debug_TakePresses(nullptr), 0);
  EXPECT_EQ(Action_IsEligibleCommandKey(u'+'), 0);
}

TEST_F(ActionButtonTest, OnlyWebMailAndHelpAddressesAreOpened) {
  RecordLinks();
  const GObj link = Button(kButton_LinkToURL, {});
  EXPECT_EQ(ActionButtonPerformAction(link), kButtonErr_LinkFailed) << "no address";
  struct Case {
    const char16_t* url;
    int32_t result;
  };
  const Case cases[] = {
      {u"https://example.org/page", 0},
      {u"mailto:someone@example.org", 0},
      {u"file:///etc/passwd", kButtonErr_LinkFailed},
      {u"/usr/bin/xterm", kButtonErr_LinkFailed},
      {u"javascript:alert(1)", kButtonErr_LinkFailed},
      {u"", kButtonErr_LinkFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.url, c.url + std::char_traits<char16_t>::length(c.url)));
    opened.clear();
    SetURL(link, c.url);
    EXPECT_EQ(ActionButtonPerformAction(link), c.result);
    // The size matters as much as the result: a refused address must not reach the handler at all,
    // and an accepted one must reach it exactly once.
    EXPECT_EQ(opened.size(), c.result == 0 ? 1u : 0u);
  }
  // The button still holds the empty address of the last case, so this press fails as well, now
  // with the report shown to the user.
  EXPECT_EQ(ActionButton_PressWithFeedback(link, 1), kButtonErr_LinkFailed);
  EXPECT_EQ(TakeReport(), u"That URL cannot be opened in a browser.");
  // A presentation cannot open it.
  SetURL(link, u"https://example.org/");
  const GObj present = Button(kButton_Presentation, {link});
  Action_Data(present)->flags = kPresentFlag_Sequential;
  opened.clear();
  // The link is the last and sole target here. Unlike a page link, which may end a presentation,
  // an address is refused in that place too, and the error comes back from the press.
  EXPECT_EQ(ActionButtonPerformAction(present), kButtonErr_URLPresented);
  EXPECT_TRUE(opened.empty());
  char16_t label[64] = {};
  int32_t state = 0;
  Action_GetDefaultButtonLabel(link, label, 64, &state);
  EXPECT_EQ(std::u16string(label), u"https://example.org/") << "the address is the default label";
}

TEST_F(ActionButtonTest, ASoundButtonPlaysUntilPressedAgainAndReportsAMissingDevice) {
  FakeSoundOutputs outputs;
  const GObj f = Function({}, {expression_fixture::X}, u"f");
  const GObj hear = Button(kButton_HearOne, {f});
  ASSERT_EQ(ActionButtonPerformAction(hear), 0);
  EXPECT_TRUE(ActionButton_IsActive(hear));
  EXPECT_TRUE(ActionButton_IsQueued(hear));
  EXPECT_EQ(outputs.started, 1);
  // The output plays eight buffers' worth of samples. A sounding button stays in the queue so that
  // the processing below can refill it, and running through those samples must not end the sound.
  outputs.Play(8 * kSoundSamplesPerBuffer);
  Action_ProcessPendingActions();  // refills what was played
  EXPECT_TRUE(ActionButton_IsActive(hear));
  ASSERT_EQ(ActionButtonPerformAction(hear), 0);
  EXPECT_FALSE(ActionButton_IsActive(hear));
  EXPECT_EQ(sketch->pendingActions, kNullMemRef);
  EXPECT_EQ(outputs.stopped, 1);

  // A device that fails while playing ends the sound silently.
  ASSERT_EQ(ActionButtonPerformAction(hear), 0);
  // The failure is switched on after the sound has started, so the press itself succeeds and the
  // trouble is met at the next processing. There the button goes inactive with no message.
  outputs.failing = true;
  Action_ProcessPendingActions();
  EXPECT_FALSE(ActionButton_IsActive(hear));
  EXPECT_TRUE(TestReports_TakeMessageBoxes().empty());
  outputs.failing = false;

  // Here the device is missing from the start. The press returns an error and a message is shown,
  // unlike a failure in mid-play, and the button must not be left active.
  outputs.noDevice = true;
  EXPECT_EQ(ActionButton_PressWithFeedback(hear, 1), kSoundErr_Device);
  EXPECT_EQ(TakeReport(), u"Your computer encountered a problem playing this sound.");
  EXPECT_FALSE(ActionButton_IsActive(hear));
}

TEST_F(ActionButtonTest, RetargetingReplacesTheTargetsUndoablyAndRefusesADescendant) {
  const GObj a = FreePoint(), b = FreePoint(), c = FreePoint();
  const GObj button = Button(kButton_Hide, {a});
  // The selection order sets the new targets: b becomes parent 0 and c parent 1. The button is
  // selected too, as the object to redefine, and does not become a target of itself.
  Select(b);
  Select(c);
  Select(button);
  UIC_ReparentActionButton_actionProc(0);
  ASSERT_EQ(GObj_GetParent(button, 0), b);
  EXPECT_EQ(GObj_GetParent(button, 1), c);
  EXPECT_TRUE(GObj_IsSelected(button));
  Undo_UndoRedoCommand(0);
  EXPECT_EQ(GObj_GetParent(button, 0), a);
  // Undo brings back the whole list and not just the first entry: the button had one target
  // before, so the second slot must be empty again.
  EXPECT_EQ(GObj_GetParent(button, 1), kNullMemRef);
  Undo_UndoRedoCommand(kUndoCommand_Redo);
  EXPECT_EQ(GObj_GetParent(button, 0), b);

  // A presentation cannot be made to present a button that presents it.
  const GObj present = Button(kButton_Presentation, {button});
  const GObj outer = Button(kButton_Presentation, {present});
  DeselectAll();
  Select(outer);
  // Outer already presents present, so making outer a target of present would close a loop: outer,
  // present, outer. The command refuses, keeps the old target, and leaves the offending object
  // selected while present is deselected.
  Select(present);
  UIC_ReparentActionButton_actionProc(0);
  EXPECT_EQ(TakeReport(),
            u"An action button cannot be redefined in terms of any objects that the button itself defines.");
  EXPECT_EQ(GObj_GetParent(present, 0), button);
  EXPECT_TRUE(GObj_IsSelected(outer));
  EXPECT_FALSE(GObj_IsSelected(present));
}

// The archive: a live link to a URL through the internal and external forms and back, and
// damaged or foreign images that must be refused.
class ActionArchiveTest : public ActionButtonTest {
 protected:
  static ArchiveSpec Side(int32_t form, std::vector<uint8_t>* bytes, int32_t version = 5) {
    // Without bytes the side has a null pointer and size -1, which is how a destination is
    // described before its size is known. With bytes the spec points into the vector, so the
    // vector must not be resized while the spec is in use.
    return ArchiveSpec_Image(form, bytes ? bytes->data() : nullptr, bytes ? static_cast<int32_t>(bytes->size()) : -1,
                             ArchiveVersionInfo{1, 9, version, 5});
  }
  // Sizes and converts source into a new image of the form.
  static int32_t Convert(const ArchiveSpec& source, int32_t form, std::vector<uint8_t>* out, int32_t version = 5) {
    // Two passes: the first asks for the size of the destination, the second writes into a zeroed
    // buffer of exactly that size. A fatal result stops before out is touched. The source must not
    // point into out, since assigning to it may move the storage.
    ArchiveRequest size = Test_ArchiveRequest(kArchiveOp_SizeDest, source, Side(form, nullptr, version));
    int32_t result = ActionKind_NGArchive(&size, kNullMemRef);
    if (File_ErrorIsFatal(result)) return result;
    out->assign(static_cast<size_t>(size.oDest.size), 0);
    ArchiveRequest convert = Test_ArchiveRequest(kArchiveOp_Convert, source, Side(form, out, version));
    // The result of the sizing pass is combined with that of the conversion, so a lesser error met
    // while sizing is not lost when the second pass succeeds.
    File_AccumulateError(&result, ActionKind_NGArchive(&convert, kNullMemRef));
    return result;
  }
  static int32_t ToIntrinsic(std::vector<uint8_t>* internal, ActionIntrinsic* in) {
    ArchiveSpec live{};
    live.archiveType = kArchive_Intrinsic;
    live.size = sizeof *in;
    live.data.intrinsicType = kIntrinsic_Address;
    // The reference carries the address of the caller's structure, and the conversion fills it in
    // place. If it sets a url handle, the caller has to dispose it or pass it on to a new button.
    live.info.reference = reinterpret_cast<uintptr_t>(in);
    ArchiveRequest r = Test_ArchiveRequest(kArchiveOp_Convert, Side(kArchive_Internal, internal), live);
    return ActionKind_NGArchive(&r, kNullMemRef);
  }
  // An external image of the type with the variable part.
  static std::vector<uint8_t> External(int16_t type, const std::vector<uint8_t>& variable, uint16_t flags = 0) {
    // The layout is a 12-byte header (tag, total size, size of the fixed part), a 12-byte fixed
    // part starting with type and flags, then the variable part. A variable part of 10 bytes gives
    // a total of 34. What is not written stays zero.
    std::vector<uint8_t> bytes(24 + variable.size(), 0);
    LE_Put32(bytes.data(), 2310);
    LE_Put32(bytes.data() + 4, static_cast<uint32_t>(bytes.size()));
    LE_Put32(bytes.data() + 8, 12);
    LE_Put16(bytes.data() + 12, static_cast<uint16_t>(type));
    LE_Put16(bytes.data() + 14, flags);
    std::copy(variable.begin(), variable.end(), bytes.begin() + 24);
    return bytes;
  }
};

TEST_F(ActionArchiveTest, ALinkToAURLKeepsItsFieldsAndAddressThroughEveryForm) {
  const GObj link = Button(kButton_LinkToURL, {});
  SetURL(link, u"https://example.org/a?b=c");
  Action_Data(link)->linkId = 7;
  // A negative value shows that the sign survives each change of form.
  Action_Data(link)->param = -3;
  ArchiveSpec live{};
  live.archiveType = kArchive_Intrinsic;
  live.size = -1;
  live.data.intrinsicType = kIntrinsic_GObj;
  live.info.reference = link;
  std::vector<uint8_t> internal, external, back;
  ASSERT_EQ(Convert(live, kArchive_Internal, &internal), 0);
  EXPECT_EQ(internal.size() % 4, 0u);
  ASSERT_EQ(Convert(Side(kArchive_Internal, &internal), kArchive_External, &external), 0);
  ASSERT_EQ(Convert(Side(kArchive_External, &external), kArchive_Internal, &back), 0);
  ActionIntrinsic in{};
  ASSERT_EQ(ToIntrinsic(&back, &in), 0);
  EXPECT_EQ(in.buttonType, kButton_LinkToURL);
  EXPECT_EQ(in.linkId, 7);
  EXPECT_EQ(in.param, -3);
  EXPECT_EQ(in.x, GObj_Deref(link)->bounds.left);
  ASSERT_NE(in.url, kNullMemRef);
  EXPECT_EQ(std::u16string(GMem_Ptr<char16_t>(in.url)), u"https://example.org/a?b=c");
  // A new button takes the address; a move speed beyond instant is held to instant.
  in.buttonType = kButton_Move;
  // The flags of a move button hold its speed. 9 lies past the last speed, so creation has to
  // bring it down to instant instead of storing it.
  in.flags = 9;
  uint16_t made_flags = 0;
  // Creation takes over the address handle and clears it in the structure. With both holding it,
  // the same handle could be disposed twice.
  const GObj made = GObj_CreateFromRelation(ActionButton_C, &in, kEmptyThread, kEmptyThread, 1, 0, &made_flags);
  ASSERT_NE(made, kNullMemRef);
  EXPECT_EQ(in.url, kNullMemRef) << "the new button owns the address";
  EXPECT_EQ(Action_Data(made)->flags, kMoveSpeed_Instant);

  // The oldest version keeps the fixed part alone and cannot hold a presentation.
  const GObj present = Button(kButton_Presentation, {link});
  live.info.reference = present;
  ASSERT_EQ(Convert(live, kArchive_Internal, &internal), 0);
  EXPECT_EQ(Convert(Side(kArchive_Internal, &internal), kArchive_External, &external, 1), kFileErr_NotStorable);
}

TEST_F(ActionArchiveTest, DamagedOrUnknownImagesAreRefusedWithoutReadingPastThem) {
  const std::vector<uint8_t> address = {5, 0, 'h', 't', 't', 'p', ':', 0, 0, 0};  // count 5, NUL, padding
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t version;
    int32_t result;  // of external to internal
  };
  // One extra byte makes the total 24 + 1 = 25, which is odd, while the size field still agrees
  // with the length of the image.
  std::vector<uint8_t> odd = External(kButton_Hide, {0});
  std::vector<uint8_t> shortFixed = External(kButton_Hide, {});
  LE_Put32(shortFixed.data() + 8, 10);
  std::vector<uint8_t> badTag = External(kButton_Hide, {});
  LE_Put32(badTag.data(), 2311);
  // The fixed part grows from 12 to 16 bytes, and the total is raised to 12 + 16 = 28 to match.
  // The image is consistent, so the reader can call it newer data and not malformed.
  std::vector<uint8_t> longer = External(kButton_Hide, {});
  LE_Put32(longer.data() + 8, 16);
  longer.resize(28);
  LE_Put32(longer.data() + 4, 28);
  // The count says 40 characters, but just 4 bytes follow it. Trusting the count would read beyond
  // the 30-byte image.
  std::vector<uint8_t> pastEnd = External(kButton_LinkToURL, {40, 0, 'h', 'i', 0, 0});
  std::vector<uint8_t> headerOnly = External(kButton_Hide, {});
  // The total is corrected to 12 as well, so the one thing wrong is that the fixed part announced
  // by the header is not there.
  headerOnly.resize(12);
  LE_Put32(headerOnly.data() + 4, 12);
  const Case cases[] = {
      {"a link with its address", External(kButton_LinkToURL, address), 5, 0},
      {"type 10", External(10, {}), 5, kFileErr_UnknownObject},
      {"type -1", External(-1, {}), 5, kFileErr_UnknownObject},
      {"an address counted past the part", pastEnd, 5, kArchiveErr_Malformed},
      {"an odd total", odd, 5, kArchiveErr_Malformed},
      {"a fixed part shorter than 12", shortFixed, 5, kArchiveErr_Malformed},
      {"another tag", badTag, 5, kArchiveErr_Malformed},
      {"a longer fixed part of a newer version", longer, 5, kArchiveErr_NewerData},
      {"only a header", headerOnly, 5, kArchiveErr_Malformed},
      {"the oldest version's fixed part", std::vector<uint8_t>(12, 0), 1, 0},
      {"the oldest version, short", std::vector<uint8_t>(11, 0), 1, kArchiveErr_Malformed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = c.bytes;
    std::vector<uint8_t> internal;
    // The block count is taken before the conversion and compared after the address has been
    // disposed, so a handle left behind by either conversion shows up as a difference.
    const int32_t blocks = GMem_GetBlockCount();
    EXPECT_EQ(Convert(Side(kArchive_External, &bytes, c.version), kArchive_Internal, &internal, c.version), c.result);
    // A refused image has no internal form worth reading, and an unknown type is not read any
    // further, so these cases end here.
    if (File_ErrorIsFatal(c.result) || c.result == kFileErr_UnknownObject) continue;
    ActionIntrinsic in{};
    EXPECT_LE(ToIntrinsic(&internal, &in), kArchiveErr_NewerData);
    if (in.url) GMem_DisposeHandle(in.url);
    EXPECT_EQ(GMem_GetBlockCount(), blocks);
  }
  // A version-1 link to a page with flags -1 reads as flags 0.
  std::vector<uint8_t> old(12, 0);
  // The oldest form has no header, so type and flags stand at offsets 0 and 2 instead of 12 and
  // 14. 0xFFFF is -1 as a signed 16-bit number.
  LE_Put16(old.data(), kButton_LinkToPage);
  LE_Put16(old.data() + 2, 0xFFFF);
  std::vector<uint8_t> internal;
  ASSERT_EQ(Convert(Side(kArchive_External, &old, 1), kArchive_Internal, &internal, 1), 0);
  ActionIntrinsic in{};
  ASSERT_EQ(ToIntrinsic(&internal, &in), 0);
  EXPECT_EQ(in.flags, 0);
}

}  // namespace
