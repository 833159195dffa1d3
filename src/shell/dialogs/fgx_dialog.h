// The bases of the program's dialogs. CAnimationFriendlyDialog keeps the core's idle work
// (animation, jobs, redrawing) going while its loop runs. CFGXDialog is the base of every
// dialog that shows and edits a record of the core (the dialog contents record): it holds the
// record and the core's change procedure, exchanges the controls with the record, remembers
// where each kind of dialog was last placed, lays its controls out again when resized, shows
// help, tracks whether the user is dismissing it, and lets the user click sketch objects
// while it is open (back-clicks).
//
// A back-click dialog cannot run as a Qt modal dialog: Qt's modal blocking drops input to
// other windows before any event filter sees it. It runs non-modal in a loop of its own, with
// an application event filter that stands for the modal state (see back_click.h).
#pragma once

#include <QEvent>
#include <QPoint>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "port/dialogs/core_dialogs.h"
#include "port/dialogs/dialog_template.h"
#include "shell/dialogs/back_click.h"
#include "shell/app/fgx_app.h"
#include "shell/dialogs/dialog_resize.h"

class QKeyEvent;
class SmartEdit;

// One exchange of a dialog's controls with its record.
struct DataExchange {
  bool save;                     // controls to the record; false: the record to the controls
  bool failed = false;           // a validation failed: the dialog stays open
  QWidget* focusOnFail = nullptr;
  // Fails the exchange; the control, when given, gets the focus afterwards.
  void Fail(QWidget* control = nullptr);
};

// The core's change procedure: told the record whenever the dialog wrote its controls into
// it; non-zero when it changed the record, so that the controls must be filled again.
using CFGXChangeProc = std::function<int32_t(void* record)>;

class CAnimationFriendlyDialog : public Win_TemplateDialog {
 public:
  CAnimationFriendlyDialog(const Win_DialogTemplate& dialogTemplate, QWidget* parent);
  ~CAnimationFriendlyDialog() override;

  // The dialog's window goes away (it ends): the last things a dialog does while shown.
  virtual void StopIdleTimer();

 protected:
  // Once, before the dialog is first shown: fills the controls. Returns true.
  virtual bool OnInitDialog();
  // Makes sure the shell's idle timer runs: inside the dialog's loop it is what runs the
  // core's idle work, and the dialog may just have given the core new work.
  void OnKickIdle();
  // Runs OnInitDialog when it has not run yet.
  void EnsureInitialized();

  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  bool m_initialized = false;
  bool m_stopped = false;
};

class CFGXDialog : public CAnimationFriendlyDialog, public BackClickHost {
 public:
  explicit CFGXDialog(const Win_DialogTemplate& dialogTemplate, QWidget* parent = nullptr);
  // The form the core's dialog openers use: the record, its change procedure (none: the
  // dialog neither notifies nor reloads) and whether the dialog fields back-clicks.
  CFGXDialog(const Win_DialogTemplate& dialogTemplate, void* sheet, CFGXChangeProc changeProc, int32_t backClicks,
             QWidget* parent = nullptr);
  ~CFGXDialog() override;

  // Runs the dialog to its end: kIDOK or kIDCANCEL (fgx_app.h). Without a visible main window nothing is
  // shown and the answer is Cancel.
  int DoModal();
  // DoModal, answered as Accepted or Rejected: the dialog openers run dialogs through exec().
  int exec() override;

  void SetHelpTopic(int32_t topic) { m_helpTopic = topic; }
  // Replaces the window title at initialisation when not empty.
  void SetCaption(const QString& caption) { m_caption = caption; }
  // Copies the rows up to the terminating one (with it); the window becomes resizable, no
  // smaller than it opened, with a size grip when asked. Called from OnInitDialog.
  void SetResizeTable(const DialogResizeRow* rows, bool showSizeGrip);
  // Further controls (zero-terminated ids) whose clicks count as dismissal.
  void SetDismissControls(const int32_t* ids);

  // Back-clicks (back_click.cpp).
  void EnableBackClicks(bool enable);
  // Activation and deactivation of the dialog's window.
  void OnActivate(bool active, QWidget* other) override;
  // One mouse event outside the dialog, over the widget at the global point: a click over
  // the current sketch's view goes to the core; disabled back-clicks are eaten silently.
  bool OnMouseHook(QEvent::Type type, QWidget* under, const QPoint& global) override;
  bool BackClicksEnabled() const { return m_backClickEnabled; }

  // Overridable operations, in the order of the system's virtual table.
  virtual void FillControls() {}
  virtual void OnControlFocus(int32_t code, QWidget* control);
  virtual void ShowHelp();
  virtual int32_t GetHelpTopic() const { return m_helpTopic; }
  // A back-click delivered the value; the record may have changed: the controls are filled
  // again when it did (a non-zero value).
  virtual void ApplyWith(int32_t value);
  // Exchanges the controls with the record; when saving, tells the change procedure and
  // reloads once when it changed the record. False when a validation failed.
  virtual bool UpdateData(bool save);
  // The remembered position of the dialog's class (one pair shared by every class that
  // does not override it).
  virtual int32_t SavedPosition(bool store, QPoint* point);
  // The exchange itself; the base fills the controls when loading.
  virtual void DoDataExchange(DataExchange& dx);

  bool OnCommand(int32_t id, int32_t code) override;

  // The record changed in a control (a numeric edit's every change): saved and told at once.
  // Dialogs that take a numeric edit's changes themselves override it.
  virtual void ContentsChanged();
  // A numeric edit in the place of the dialog's edit control (a child of the dialog, which
  // goes with it unless deleted earlier); none when there is no edit of that id.
  SmartEdit* AttachSmartEdit(int32_t id, const char16_t* allowedChars, bool escapeLeaves);

  // Helpers for the dialogs.
  void OffsetControl(int32_t id, QPoint offset);
  void EnableControl(int32_t id, bool enable);
  // Whether the key is a plain press of the mnemonic of the control's text.
  bool IsMnemonicKey(const QKeyEvent* key, int32_t id) const;
  // 1 when the condition holds; else the resource string's message in an OK box and the
  // exchange fails.
  int CheckOrFail(bool condition, int32_t messageId, DataExchange& dx);
  // Whether the control's text (up to 39 characters) is a number; on failure with an
  // exchange, "You must enter a valid number." and the exchange fails on that control.
  bool ExchangeFloatExpression(int32_t id, float* value, DataExchange* dx);

  void* Sheet() const { return m_sheet; }
  bool IsDismissing() const { return m_dismissing; }
  bool InUpdateData() const { return m_inUpdateData; }
  int32_t BadControlId() const { return m_badControlId; }
  QSize MinTrackSize() const { return m_minTrackSize; }
  bool ShowsSizeGrip() const;

  int32_t m_dataValid = 1;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void StopIdleTimer() override;

  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Tracks keys and presses before the controls see them (and before a press moves the focus).
  void PreTranslateMessage(QEvent* event);

  int32_t m_helpTopic = 0;
  bool m_backClickEnabled = false;
  QString m_caption;
  std::vector<DialogResizeRow> m_resizeTable;
  bool m_showSizeGrip = false;
  int32_t m_lastClientSize[2] = {0, 0};
  QSize m_minTrackSize{10, 10};
  void* m_sheet = nullptr;
  int32_t m_badControlId = 0;
  bool m_hasChangeProc = false;
  CFGXChangeProc m_changeProc;
  bool m_inUpdateData = false;
  bool m_dismissing = false;
  std::vector<int32_t> m_dismissIds;
};

// The change procedure of a dialog request, as the dialog base takes it: a procedure that
// answers nothing never asks for a reload.
template <class R>
CFGXChangeProc Dialog_AdaptChangeProc(R (*proc)(void* record)) {
  if (!proc) return {};
  if constexpr (std::is_void_v<R>)
    return [proc](void* record) {
      proc(record);
      return int32_t{0};
    };
  else
    return [proc](void* record) { return static_cast<int32_t>(proc(record) != 0); };
}

// Registers the dialog class as the maker of an OS_InvokeDialog type: the class is made from
// the request (record, change procedure, back-click flag, parent) and runs through exec().
template <class Dialog>
void Dialog_RegisterMaker(int32_t type) {
  Win_RegisterDialogMaker(type, [](const Win_DialogRequest& request) -> std::unique_ptr<QDialog> {
    auto dialog = std::make_unique<Dialog>(request);
    dialog->SetHelpTopic(request.helpTopic);
    return dialog;
  });
}
