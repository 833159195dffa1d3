// The dialogs that the platform services run for the core: the progress dialog of long
// operations, the error dialog, the assertion report, the name and access-key prompts and the
// memory failure control, plus the registry through which the shell's dialog classes reach
// OS_InvokeDialog and OS_Calculator.
#pragma once

#include <QString>

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "porvane/memory/gmem.h"
#include "porvane/os/os_dialogs.h"
#include "port/dialogs/dialog_template.h"

class QProgressBar;
class QPushButton;
class QLabel;
struct RDBCollection;

// What a registered maker is given to build the dialog of an OS_InvokeDialog type; the
// contents-changed procedure and flag are only passed where that type takes them.
struct Win_DialogRequest {
  int32_t type;
  void* dialogData;
  OS_DialogContentsChangedProc contentsChanged;
  int32_t helpTopic;
  int32_t flag;
  QWidget* parent;
};
using Win_DialogMaker = std::function<std::unique_ptr<QDialog>(const Win_DialogRequest&)>;
// Registers the maker of a dialog type; an empty maker takes it back. Types that nobody
// registered are unknown. Returns the maker it replaces.
Win_DialogMaker Win_RegisterDialogMaker(int32_t type, Win_DialogMaker maker);
Win_DialogMaker Win_FindDialogMaker(int32_t type);
// Property sheets (types 4, 5 and 22) get no help topic: their pages carry their own.
bool Win_DialogTypeIsSheet(int32_t type);
// The help topic of a dialog, set before it runs.
constexpr const char* kWinHelpTopicProperty = "helpTopic";

// The calculator dialog's maker (mode and help context).
using Win_CalculatorMaker = std::function<std::unique_ptr<QDialog>(int32_t mode, int32_t helpContext, QWidget* parent)>;
Win_CalculatorMaker Win_RegisterCalculatorMaker(Win_CalculatorMaker maker);
Win_CalculatorMaker Win_FindCalculatorMaker();

// The notation test dialog's maker (the node it opens on, or none, and the message it keeps),
// which the shell registers in developer builds only.
using Win_NotationTestMaker =
    std::function<std::unique_ptr<QDialog>(MemRef node, const char16_t* message, QWidget* parent)>;
Win_NotationTestMaker Win_RegisterNotationTestMaker(Win_NotationTestMaker maker);
Win_NotationTestMaker Win_FindNotationTestMaker();

// The remote document browser of the shell. It is handed a collection record of its own
// (Porv_malloc'd, disposed of with RDB_DisposeCollection by whoever holds it last) and answers
// as OS_RDB_ShowBrowser does: 0 when the browser ended with Open, else 105. Until the shell
// registers one, a collection shown opens nothing.
using Win_CollectionBrowser = std::function<int32_t(RDBCollection* taken)>;
// Returns the browser it replaces.
Win_CollectionBrowser Win_RegisterCollectionBrowser(Win_CollectionBrowser browser);
const Win_CollectionBrowser& Win_GetCollectionBrowser();

// Cleared by the progress dialog's Cancel; set again by each tracking start.
extern int32_t gUserDelayKeepGoing;

// The modeless progress dialog (template 210): its caption is the operation's text; no bar
// for a maximum of 0 or less, no Cancel button (and no close box) when it cannot cancel.
class DelayDialog : public Win_TemplateDialog {
 public:
  DelayDialog(const QString& text, int32_t progressMaximum, bool cancellable, QWidget* parent);
  void SetProgress(int32_t position);
  QProgressBar* ProgressBar() const;
  QPushButton* CancelButton() const;

 protected:
  // Only asks the operation to stop; the tracker closes the dialog.
  void OnCancel() override;

 private:
  bool m_cancellable;
};

// The progress dialog's services under the delay tracker: open shows it application-modal
// (none when it cannot be made), set-progress moves its bar and handles waiting input, close
// destroys it.
void OS_OpenDelayDialog(DelayDialog** dialog, const char16_t* text, int32_t progressMaximum, int32_t cancellable);
void OS_DelayDialog_SetProgress(DelayDialog* dialog, int32_t position);
void OS_CloseDelayDialog(DelayDialog* dialog);
struct StatusManufacturer;
// The status text while a delay is tracked: entry (parameter & 0xFFFF) of table 19.
void ManufactureDelayStatusString(MemRef* text, const StatusManufacturer* record);

// Lays a message out around its text: the text at the top left, wrapped at the widest width
// (and never narrower than the least), the buttons in a centred row one gap below its last
// line, and the dialog's bottom one margin below them, so that no band is left empty
// whatever the text's length. The dialog is at least as wide as its title needs.
void Win_FitMessageLayout(Win_TemplateDialog* dialog, QLabel* text, const std::vector<QPushButton*>& buttons,
                          int32_t leastTextWidth, int32_t widestTextWidth);

// A modal box gives the window it covered back as it found it: active again, with the same
// document window in front and the same control holding the focus. Without a window manager
// (a virtual display, many remote desktops) nothing else does, and a focus that came back
// to another document's view would bring that document forward by itself.
class Win_ReturnAfterModal {
 public:
  explicit Win_ReturnAfterModal(QWidget* owner);
  ~Win_ReturnAfterModal();
  Win_ReturnAfterModal(const Win_ReturnAfterModal&) = delete;
  Win_ReturnAfterModal& operator=(const Win_ReturnAfterModal&) = delete;

 private:
  QPointer<QWidget> m_window;
  QPointer<QWidget> m_focus;
  QPointer<QWidget> m_front;
  bool m_wasActive;
};

// The error dialog (template 171): the message with OK. The button kind and help state are
// kept for the help pages, which this program does not have.
class ErrorDialog : public Win_TemplateDialog {
 public:
  ErrorDialog(QWidget* owner, const QString& caption, const QString& message, int32_t buttonKind, int32_t helpState);
};

// The plain message box of the core's questions: the text over a centred row of buttons in
// the seam's bits (1 OK, 2 Cancel, 4 Yes, 8 No); there is no icon and no room kept for one.
// The first button is the default. Escape answers Cancel, or OK in a box with OK alone; a
// Yes and No box without Cancel ignores it.
class Win_PlainMessageBox : public Win_TemplateDialog {
 public:
  Win_PlainMessageBox(QWidget* owner, const QString& caption, const QString& message, int32_t buttons);
  // The button that ended the box (0 while it is open).
  int32_t Answer() const { return m_answer; }
  void reject() override;

 protected:
  bool OnCommand(int32_t id, int32_t code) override;

 private:
  int32_t m_buttons;
  int32_t m_answer = 0;
};

// The assertion report (dialog 290): Copy Error, Quit and Continue, the report in 291.
class CAssertDlg : public Win_TemplateDialog {
 public:
  CAssertDlg(bool isWarning, const char* message, QWidget* parent);
  // The report text: version, error type, description heading and the message.
  QString ReportText() const;

 protected:
  bool OnCommand(int32_t id, int32_t code) override;

 private:
  bool m_isWarning;
  QString m_message;
};

// The one-line prompts of the shell (the new tool's name, a custom transformation's name, a
// collection's access key). Each runs its dialog on the text it is given and answers whether
// the user chose OK; the text is left as the dialog ended. Until the shell registers them
// the prompts answer Cancel.
struct Win_Prompts {
  std::function<bool(QString& name)> newToolName;
  std::function<bool(QString& name, int32_t helpTopic)> customTransformName;
  std::function<bool(int32_t service, QString& key, int32_t capacity, int32_t helpTopic)> accessKey;
};
// Returns the prompts it replaces.
Win_Prompts Win_RegisterPrompts(Win_Prompts prompts);
const Win_Prompts& Win_GetPrompts();

// The memory manager's stress test, in developers' builds: the failure modes (random, a
// counted allocation, ask for each) open only to the access word of the developers' setting.
// The dialog opens on Normal Operation whatever mode is in force; OK applies the selected
// mode and turns the others off, Cancel changes nothing.
class CMemFailDialog : public Win_TemplateDialog {
 public:
  explicit CMemFailDialog(QWidget* parent);
  bool OnCommand(int32_t id, int32_t code) override;

 protected:
  void OnOK() override;

 private:
  void CheckAccess();
  int32_t m_modeId = 1162;  // the button of the mode in force when the dialog opened
};
// The stress test's access word (the shell reads it from the developers' settings); empty
// keeps the failure modes locked.
void Win_SetStressTestWord(const QString& word);

// OS_MessageBox with an explicit owner (none: no owner).
int OS_MessageBoxForWindow(const char16_t* title, const char16_t* message, int32_t flags, int32_t unused,
                           int32_t allowIdle, QWidget* owner);

// The report of an assertion as the message-box form writes it.
QString Win_AssertionBoxText(bool isWarning, const char* message);
