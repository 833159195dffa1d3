// Back-clicks: while a dialog that takes part is open, the user may hover and click objects
// of the sketch; the core's hover tracking highlights what the dialog would take, and a
// click hands it to the dialog. Everything else outside the dialog is refused with a beep,
// as the dialog's modal state would refuse it.
//
// Qt's modal blocking drops input to other windows before any event filter could see it, so
// a back-click dialog runs non-modal in a loop of its own and an application event filter
// stands for the modal state: it passes the dialog, the windows it opened and open popups,
// routes the mouse over the current sketch's view to the dialog, and eats the rest. The
// filter is installed only while the dialog is the active window of the active application.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <cstdint>

class CFGXView;
class CMainFrame;
class QDialog;
class QWidget;

// A combo box's list (or a menu button's menu) is open in a dialog: nothing is eaten.
extern bool gComboListOpen;

// The main frame that keeps the back-click registration: the main window, when it is the
// program's frame.
CMainFrame* MainFrm_BackClickFrame();

// Beeps for a button press, in the client area or not.
void Dialog_BeepOnButtonDown(QEvent::Type type);

// Whether the back-click dialog or sheet is running its own loop.
bool BackClick_InOwnLoop(const QDialog* dialog);

// The application filter of the dialog or property sheet that holds the mouse hook.
class CFGXBackClickFilter : public QObject {
 public:
  explicit CFGXBackClickFilter(QDialog* dialog) : m_dialog(dialog) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QDialog* m_dialog;
};

// The one hook of the program and the dialog or sheet that installed it.
extern CFGXBackClickFilter* gMouseHook;
extern QPointer<QDialog> hookDialog;

// What the dialog base and the property-sheet base share of back-clicks: the registration
// with the main frame, the hook, the run in a loop of its own and the tracking of the mouse
// over the sketch. The window is the host itself; the host decides what a click does.
class BackClickHost {
 public:
  // The contract messages of a host's HookMouse, which name the class.
  struct HookMessages {
    const char* notFielding;
    const char* alreadyPresent;
    const char* wrongHook;
  };

  // Installs or removes the application filter that stands for the mouse hook.
  void HookMouse(bool install);
  // One mouse event outside the window, over the widget at the global point: true when it
  // was handled; otherwise the filter refuses it.
  virtual bool OnMouseHook(QEvent::Type type, QWidget* under, const QPoint& global) = 0;
  // Activation and deactivation of the window (other: the window that takes over, when
  // known); the host's own part, then OnBackClickActivate.
  virtual void OnActivate(bool active, QWidget* other) = 0;
  // The back-click registration ends (OK, Cancel): the main frame forgets the window.
  void ReleaseBackClicks();

  bool HoldsMouseHook() const { return m_mouseHook; }
  bool FieldsBackClicks() const { return m_fieldsBackClicks; }
  bool InOwnLoop() const { return m_inOwnLoop; }

 protected:
  BackClickHost(QDialog* window, const HookMessages& messages) : m_window(window), m_messages(messages) {}
  virtual ~BackClickHost() = default;

  // Without a visible main window nobody could see, let alone confirm, a modal window.
  static bool MayRunModal();
  // Runs the window modally: a back-click window in a loop of its own, any other as a Qt
  // modal dialog. Answers QDialog::Accepted or Rejected.
  int RunModal();
  // When the window is first shown: a back-click window becomes the frame's registered one
  // (an outer one it opened from is kept to come back to).
  void RegisterBackClicks();
  // The hook follows the window's activation, while it runs its own loop.
  void OnBackClickActivate(bool active, QWidget* other);
  // The window's activation and deactivation events go to OnActivate; others are let be.
  void FollowActivation(const QEvent* event);
  // What every mouse event outside the window goes through: refused (a beep on a press)
  // unless it is over the view while the core tracks, the hover tracked on a move. True,
  // with the sketch point, for a press over the view: the host handles the click.
  static bool TrackMouse(QEvent::Type type, CFGXView* view, const QPoint& global, uint32_t* point);

  bool m_fieldsBackClicks = false;
  bool m_registered = false;

 private:
  friend void informMainFrameOfBackclickDialogDisappearance(BackClickHost* host);
  int RunOwnLoop();

  QDialog* m_window;
  HookMessages m_messages;
  QPointer<QDialog> m_prevBackClickDlg;
  bool m_mouseHook = false;
  bool m_inOwnLoop = false;
};

// The main frame's registered back-click window is going: asserts it is the one, then the
// frame forgets it (an outer back-click window it opened from becomes the registered one).
void informMainFrameOfBackclickDialogDisappearance(BackClickHost* host);
