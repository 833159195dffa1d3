// The front end's services to the core: the status line shows once per tick, the scroll
// bars follow a burst of content changes once, the arrow keys are polled from the key
// events seen, the bars are shown and hidden only when that changes something, and the
// book's title reaches the core within its buffer.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/status.h"
#include "books/book.h"
#include "porvane/jobs.h"
#include "porvane/os/os_books.h"
#include "porvane/os_services.h"
#include "port/front_end/front_end_app.h"
#include "port/front_end/front_end_document.h"
#include "port/input/key_state.h"
#include "port/system/port_seams.h"
#include "support/fake_clock.h"
#include "support/sketch_fixture.h"

namespace {

// Collects each text the status line is given, in order, so a test can see how many updates got
// through as well as the last one.
class FrontEndTest : public SketchTest {
 protected:
  void SetUp() override {
    SketchTest::SetUp();
    // The sink captures the fixture. The one it replaces is kept and put back in TearDown, before
    // the collected texts are destroyed.
    previousSink = Port_SetStatusLineSink([this](const std::u16string& text) { shown.push_back(text); });
  }
  void TearDown() override {
    Port_SetStatusLineSink(previousSink);
    // The noted keys outlast a single test, so a key left down here would show up in the next
    // test's poll.
    Port_ResetKeyState();
    SketchTest::TearDown();
  }

  std::vector<std::u16string> shown;
  Port_StatusLineSink previousSink;
};

// The callback a status record carries. It reads the record's parameter to choose the text and
// hands back a newly allocated handle. The size counts the terminator: "one" takes 4 units, or 8
// bytes.
void MakeText(MemRef* text, const StatusManufacturer* record) {
  const std::u16string value = record->parameter == 1 ? u"one" : u"two";
  *text = GMem_NewHandle(static_cast<uint32_t>((value.size() + 1) * sizeof(char16_t)), 0, "status", 0);
  // The count of size() + 1 copies the terminating zero too, which c_str() guarantees is there.
  std::copy(value.c_str(), value.c_str() + value.size() + 1, GMem_Ptr<char16_t>(*text));
}

TEST_F(FrontEndTest, StatusChangesWithinOneTickShowOnceAndAnImmediateOneCancelsTheQueued) {
  const StatusManufacturer one{MakeText, 1};
  const StatusManufacturer two{MakeText, 2};
  // A second argument of 0 queues the update for the next tick, while 1, used further down, shows
  // it during the call.
  Status_SetManufacturer(&one, 0);
  Status_SetManufacturer(&two, 0);
  EXPECT_TRUE(shown.empty()) << "nothing before the tick";
  // Ticks are run until one returns 0, so a second queued update would have its chance to appear
  // as well.
  while (Job_ProcessTick()) {
  }
  EXPECT_EQ(shown, std::vector<std::u16string>{u"two"});
  shown.clear();
  Status_SetManufacturer(&one, 0);
  Status_SetManufacturer(&two, 1);
  EXPECT_EQ(shown, std::vector<std::u16string>{u"two"}) << "shown at once";
  while (Job_ProcessTick()) {
  }
  // The queue held an update from the first of the two calls. Had it survived, draining the ticks
  // would have added a second text.
  EXPECT_EQ(shown.size(), 1u) << "the queued update went with it";
  Status_NotifyChanged(1);
  EXPECT_EQ(shown.back(), u"") << "no manufacturer: the line is emptied";
}

// Counts the scroll updates and supplies a title. The other overrides do nothing or report that
// nothing is pending, so a change in the count comes from the scroll job alone.
class ScrollDocument : public Win_FrontEndDocument {
 public:
  void UpdateAllViewsNow(int32_t) override {}
  void FadeAllOverlays() override {}
  bool UpdateSketchVisibleRect() override { return false; }
  void SyncViewDrawContexts() override {}
  void UpdateViewColors() override {}
  bool RedrawPending() const override { return false; }
  int32_t LastDrawnFrame() const override { return 0; }
  void UpdateViewScrollOrigins() override { ++updates; }
  std::u16string GetTitle() const override { return title; }
  int updates = 0;
  std::u16string title;
};

TEST_F(FrontEndTest, ScrollBarsFollowABurstOnceHalfASecondAfterItsFirstChange) {
  FakeClock clock;
  auto document = std::make_unique<ScrollDocument>();
  sketch->frontEndDocument = document.get();
  // The gaps put the changes at 0, 100, 300 and 450 ms. The wait runs from the first one, so the
  // update is due at 500 ms. Were each change to restart it, the update would come at 950 ms.
  for (const int64_t gap : {0, 100, 200, 150}) {
    clock.AdvanceMilliseconds(gap);
    OS_QueueWinScrollUpdatingJob();
    Job_ProcessTick();
  }
  EXPECT_EQ(document->updates, 0) << "450 ms after the first change";
  // This brings the clock to 499 ms, one short of the limit, and the next step reaches 500
  // exactly. The pair pins the boundary from both sides.
  clock.AdvanceMilliseconds(49);
  Job_ProcessTick();
  EXPECT_EQ(document->updates, 0);
  clock.AdvanceMilliseconds(1);
  Job_ProcessTick();
  EXPECT_EQ(document->updates, 1);
  // A further second without a change brings no second update: the job does not repeat itself.
  clock.AdvanceMilliseconds(1000);
  Job_ProcessTick();
  EXPECT_EQ(document->updates, 1);
  // A document that goes while its job waits takes the job off the queue.
  OS_QueueWinScrollUpdatingJob();
  // The sketch lets go of the document before it is destroyed, so the pointer never dangles. The
  // job queued above is still waiting at this point.
  sketch->frontEndDocument = nullptr;
  document.reset();
  clock.AdvanceMilliseconds(1000);
  // The wait is long over, so a leftover job would run now. A result of 0 shows that none is
  // there.
  EXPECT_EQ(Job_ProcessTick(), 0);
}

// Sends one key event to the key state, as the application would. The check fails only when an
// event that is not a repeat is reported as one to drop.
void Key(QEvent::Type type, int key, bool repeat = false) {
  QKeyEvent event(type, key, Qt::NoModifier, QString(), repeat);
  EXPECT_FALSE(Port_NoteKeyEvent(&event) && !repeat) << "only repeats are dropped";
}

// Sends an auto-repeated press and returns whether the caller is told to drop it.
bool RepeatDropped(int key) {
  QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
  return Port_NoteKeyEvent(&event);
}

TEST_F(FrontEndTest, ArrowKeysArePolledFromTheKeysSeenAndTheirRepeatsDropped) {
  // The nines show that a poll finding no arrow still writes zeros into both steps.
  int16_t step[2] = {9, 9};
  EXPECT_FALSE(OS_PollArrowKeys(0, step));
  EXPECT_EQ(step[0], 0);
  EXPECT_EQ(step[1], 0);
  EXPECT_FALSE(RepeatDropped(Qt::Key_Left)) << "before any poll, typing repeats as usual";
  Key(QEvent::KeyPress, Qt::Key_Left);
  Key(QEvent::KeyPress, Qt::Key_Down);
  ASSERT_TRUE(OS_PollArrowKeys(0, step));
  // Steps follow screen directions: left is -1 in x, and down is +1 in y.
  EXPECT_EQ(step[0], -1);
  EXPECT_EQ(step[1], 1);
  // The same repeat passed before the first poll. Once a poll has found arrows held, repeats are
  // swallowed so that they do not act a second time beside the polling.
  EXPECT_TRUE(RepeatDropped(Qt::Key_Left)) << "a drag by arrow keys";
  Key(QEvent::KeyRelease, Qt::Key_Down);
  ASSERT_TRUE(OS_PollArrowKeys(0, step));
  // Down has been polled already, so its release simply removes it, while Left is still held and
  // keeps the poll true.
  EXPECT_EQ(step[1], 0);
  Key(QEvent::KeyRelease, Qt::Key_Left);
  EXPECT_FALSE(RepeatDropped(Qt::Key_A)) << "every arrow is up again";
  // A press and release between two polls still counts once.
  Key(QEvent::KeyPress, Qt::Key_Right);
  Key(QEvent::KeyRelease, Qt::Key_Right);
  // The press was remembered although the key is up again. This poll uses it up, so the next one
  // finds nothing.
  ASSERT_TRUE(OS_PollArrowKeys(0, step));
  EXPECT_EQ(step[0], 1);
  EXPECT_FALSE(OS_PollArrowKeys(0, step));
}

// A widget that counts the input it is given.
class InputCounter : public QWidget {
 public:
  int keys = 0;
  int presses = 0;

 protected:
  // Counts an event before the widget handles it. Presses and releases both add to keys, so a
  // single leaked release would be noticed too.
  bool event(QEvent* e) override {
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) ++keys;
    if (e->type() == QEvent::MouseButtonPress) ++presses;
    return QWidget::event(e);
  }
};

TEST_F(FrontEndTest, APollDeliversQueuedArrowsTakesTheKeysAndLetsClicksWait) {
  InputCounter view;
  // Posted events belong to Qt's queue, which deletes them, so they are allocated with new and not
  // freed here.
  QCoreApplication::postEvent(&view, new QKeyEvent(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier));
  QCoreApplication::postEvent(&view, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
  QCoreApplication::postEvent(&view, new QMouseEvent(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1),
                                                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  int16_t step[2] = {};
  ASSERT_TRUE(OS_PollArrowKeys(0, step)) << "the Up press queued before the poll";
  EXPECT_EQ(step[1], -1);
  // Both the Up and the A press have been taken from the queue. The letter is swallowed too,
  // although it moves nothing.
  EXPECT_EQ(view.keys, 0) << "no key reaches the view while a nudge polls";
  EXPECT_EQ(view.presses, 0);
  // The mouse press was left in the queue by the poll, so ordinary event processing can still
  // deliver it.
  QCoreApplication::processEvents();
  EXPECT_EQ(view.presses, 1) << "the click is delivered after the poll";
  QCoreApplication::postEvent(&view, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier));
  EXPECT_FALSE(OS_PollArrowKeys(0, step)) << "the release arrives through the poll";

  // A test's poll handler answers instead of the keys.
  const Port_ArrowKeyPollHandler previous = Port_SetArrowKeyPollHandler([](int16_t s[2]) {
    s[0] = 1;
    s[1] = 0;
    return true;
  });
  EXPECT_TRUE(OS_PollArrowKeys(0, step));
  EXPECT_EQ(step[0], 1);
  Port_SetArrowKeyPollHandler(previous);
}

// Supplies real but hidden widgets for three of the bars. Asking for another bar, such as the
// toolbox, gives null, which lets the test cover a bar that does not exist.
class BarApp : public Win_FrontEndApp {
 public:
  bool DefaultMenuBuilt() const override { return true; }
  QWidget* Bar(Win_Bar bar) const override {
    return bar == Win_Bar::NotationPalette ? palette.get() : bar == Win_Bar::TextPalette ? text.get()
                                         : bar == Win_Bar::MotionController ? motion.get()
                                                                             : nullptr;
  }
  std::unique_ptr<QWidget> palette = std::make_unique<QWidget>();
  std::unique_ptr<QWidget> text = std::make_unique<QWidget>();
  std::unique_ptr<QWidget> motion = std::make_unique<QWidget>();
};

TEST_F(FrontEndTest, BarsChangeOnlyWhenAskedForTheOtherStateAndAreSafeWhileMissing) {
  EXPECT_EQ(MFS_OS_ShowNotationPalette(1), 0) << "no application, no bar";
  OS_ShowHideToolbox(0);
  BarApp app;
  Win_FrontEndApp* previous = Win_GetFrontEndApp();
  Win_SetFrontEndApp(&app);
  // For the motion controller 1 means hide and 0 means show, the reverse of the notation palette's
  // argument below.
  OS_ShowHideMotionController(1);
  EXPECT_TRUE(app.motion->isHidden()) << "hiding a hidden bar changes nothing";
  OS_ShowHideMotionController(0);
  EXPECT_TRUE(OS_IsMotionControllerVisible());
  // Asking again for the state the bar is in must leave it visible; a call that toggled would hide
  // it here.
  OS_ShowHideMotionController(0);
  EXPECT_TRUE(OS_IsMotionControllerVisible());
  // The result is the visibility before the call: 0 the first time, and 1 once the bar is showing.
  EXPECT_EQ(MFS_OS_ShowNotationPalette(1), 0);
  EXPECT_EQ(MFS_OS_ShowNotationPalette(1), 1) << "the visibility before";
  OS_ShowHideToolbox(0);
  EXPECT_FALSE(OS_IsToolboxVisible());
  gNotationPaletteWanted = 1;
  gFormatBarHiding = 1;
  // While the format bar is hiding, the call answers 1 and leaves the widget alone, but still
  // clears the wish for the notation palette.
  EXPECT_EQ(OS_ShowHideTextPalette(0), 1) << "the format bar is hiding itself";
  EXPECT_EQ(gNotationPaletteWanted, 0);
  EXPECT_TRUE(app.text->isHidden());
  // The flag is global. With it cleared, the next call acts on the bar and returns its earlier
  // hidden state, 0.
  gFormatBarHiding = 0;
  EXPECT_EQ(OS_ShowHideTextPalette(1), 0);
  EXPECT_TRUE(OS_IsTextPaletteVisible());
  // The application object is local, so the global pointer must be restored before it goes out of
  // scope.
  Win_SetFrontEndApp(previous);
}

TEST_F(FrontEndTest, TheBooksTitleFitsItsBufferWithItsFirstLetterInUpperCase) {
  ScrollDocument document;
  document.title = u"éclat";
  book->document = &document;
  struct Case {
    int32_t size;
    std::u16string title;
  };
  // The size counts the terminator. A size of 1 leaves room for no letter, 3 keeps two, and 40
  // holds the whole title. The capital must also work for an accented letter.
  for (const Case& c : {Case{1, u""}, Case{3, u"Éc"}, Case{40, u"Éclat"}}) {
    char16_t buffer[40];
    // Filling with a visible character exposes a missing terminator: the text read back would run
    // on into the marks.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    OS_Book_GetTitle(book, buffer, c.size);
    EXPECT_EQ(std::u16string(buffer), c.title) << c.size;
  }
  // The book outlives this local document, so its pointer is cleared first.
  book->document = nullptr;
}

}  // namespace
