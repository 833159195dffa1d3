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
#include <QPointer>

class CFGXDialog;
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
