// Drives the program's main window as a person does, for the end-to-end tests: the event loop
// run for a while (the program's idle step only runs inside it), the program started with its
// main window up, tools chosen on the tool bar, drags and double clicks in the front view,
// menu items chosen from the menu bar, and a window waited for.
// The helpers that can fail report through gtest; call them under ASSERT_NO_FATAL_FAILURE
// where what follows depends on them.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class CFGXApp;
class CMainFrame;
class FGXToolBar;

// Lets the program run in an event loop of its own for the time, as its main loop runs, so
// that the idle steps run whenever the loop would wait.
void RunFor(int ms);

// Runs the event loop until the condition holds or the time is up; whether it holds.
bool WaitFor(const std::function<bool()>& condition, int ms = 5000);

// What the start-up waits for once the main window is shown and asked to be active.
enum class MainWindowWait { Exposed, Active };

// Starts the program as its main starts it, with a private instance of the name, and waits
// for its main window.
void StartMainWindow(CFGXApp& app, const char* instance, CMainFrame*& frame, MainWindowWait wait);

// The client area of the front document's current view, or none.
QWidget* FrontClient();

// Clicks the tool's button on the tool bar and runs the loop for `settle` ms.
void ClickTool(FGXToolBar* bar, uint32_t id, int settle);

// How long the loop runs after the press, after each of the moves and after the release.
struct DragPace {
  int press = 40;
  int move = 40;
  int release = 100;
};

// A press, five moves and a release, as a hand makes them.
void DragIn(QWidget* client, QPoint from, QPoint to, DragPace pace = {});

// A person's double click: a click, then the second press and its release. QTest's double
// click alone is the second press with the button left down, and a move after it would
// drag out a selection once the press had been held a moment.
void DoubleClick(QWidget* client, QPoint at);

// An item's text as a person reads it: no mnemonic mark, no shortcut.
QString PlainItemText(const QString& text);

// Opens the menu of the menu bar by a click on its title and clicks its item whose text
// begins with the words; each further text is an item of the submenu the one before opened.
// The loop runs for `settle` ms after each click on an item.
void Choose(CMainFrame* frame, const QString& menuTitle, const QStringList& items, int settle);
inline void Choose(CMainFrame* frame, const QString& menuTitle, const QString& item, int settle) {
  Choose(frame, menuTitle, QStringList{item}, settle);
}

// Opens the first menu of the menu bar that holds an item whose text begins with the words,
// by a click on its title, and clicks that item; the loop runs for `settle` ms after it.
void ChooseInAnyMenu(CMainFrame* frame, const QString& item, int settle);

// The visible top-level window of the type, or none.
template <class Window>
Window* Showing() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* window = dynamic_cast<Window*>(w); window && window->isVisible()) return window;
  return nullptr;
}

// How long the helpers below wait for a window to come up, and then for it to take the
// keyboard. Generous, because a wait that gives up leaves a modal window nobody answers, and
// the test hangs; and keys typed before the window is active go to the window that still has
// the keyboard. On a loaded machine both can take seconds; a window that is quicker is
// answered at once.
constexpr int kWindowWaitMs = 30000;
constexpr int kActivationWaitMs = 10000;

// Calls the act once a visible Window exists (within kWindowWaitMs) and is active (or has not
// become active within kActivationWaitMs), and sets *done then. Each pending timer owns the
// poll; the poll only knows itself weakly, so nothing is left behind.
template <class Window>
void WhenOpen(const std::function<void(Window&)>& act, bool* done) {
  auto poll = std::make_shared<std::function<void()>>();
  std::weak_ptr<std::function<void()>> self = poll;
  QElapsedTimer waited;
  waited.start();
  *poll = [act, done, self, waited, shown = QElapsedTimer()]() mutable {
    if (Window* window = Showing<Window>()) {
      if (!shown.isValid()) shown.start();
      if (window->isActiveWindow() || shown.hasExpired(kActivationWaitMs)) {
        *done = true;
        act(*window);
        return;
      }
    }
    if (!waited.hasExpired(kWindowWaitMs))
      if (auto again = self.lock()) QTimer::singleShot(20, [again] { (*again)(); });
  };
  QTimer::singleShot(20, [poll] { (*poll)(); });
}

// Types the keys into the calculator once it is up (within kWindowWaitMs) and confirms it with
// Return; typed, when given, sees the dialog between the keys and Return.
void WhenCalculatorUp(const QString& keys, const std::function<void(QWidget*)>& typed = {});
