// The dialog bases. The exchange guard (m_inUpdateData) is what makes the notifications that
// Qt sends while the dialog fills its own controls harmless: a dialog reacts to a change only
// outside an exchange.
#include "shell/dialogs/fgx_dialog.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QWindow>

#include <cstring>

#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_app.h"
#include "porvane/os/os_sketch.h"
#include "porvane/text/number_text.h"
#include "porvane/url_params.h"
#include "port/dialogs/core_dialogs.h"
#include "port/front_end/front_end_app.h"
#include "shell/dialogs/back_click.h"
#include "shell/app/fgx_app.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/views/main_frame.h"
#include "shell/app/resource_strings.h"
#include "shell/controls/smart_edit.h"

namespace {

// The terminating zero counts, so a control's text is cut to 39 units.
constexpr int32_t kFloatTextUnits = 40;

// The position every dialog class that keeps none of its own shares.
int32_t gSharedHave = 0;
QPoint gSharedPoint;

}  // namespace

// The last control given gets the focus. A call without a control marks the failure and leaves an
// earlier focus target standing.
void DataExchange::Fail(QWidget* control) {
  failed = true;
  if (control) focusOnFail = control;
}

// --- CAnimationFriendlyDialog ------------------------------------------------------------

CAnimationFriendlyDialog::CAnimationFriendlyDialog(const Win_DialogTemplate& dialogTemplate, QWidget* parent)
    : Win_TemplateDialog(dialogTemplate, parent) {}

CAnimationFriendlyDialog::~CAnimationFriendlyDialog() = default;

// Nothing to end at this level; a derived dialog does its last work here and then calls this.
void CAnimationFriendlyDialog::StopIdleTimer() {}

bool CAnimationFriendlyDialog::OnInitDialog() { return true; }

void CAnimationFriendlyDialog::OnKickIdle() {
  if (theApp) theApp->m_idleTimer.Wake();
}

// Both DoModal and showEvent come here, and whichever is first does the work. The flag is set
// before OnInitDialog runs, so a show event raised during initialisation cannot start it a second
// time.
void CAnimationFriendlyDialog::EnsureInitialized() {
  if (m_initialized) return;
  m_initialized = true;
  OnInitDialog();
}

void CAnimationFriendlyDialog::showEvent(QShowEvent* event) {
  EnsureInitialized();
  Win_TemplateDialog::showEvent(event);
  OnKickIdle();
}

// m_stopped lets StopIdleTimer run once even if done is called again. It comes before the base's
// done because CFGXDialog reads its window position there.
void CAnimationFriendlyDialog::done(int result) {
  if (!m_stopped) {
    m_stopped = true;
    StopIdleTimer();
  }
  Win_TemplateDialog::done(result);
}

// --- CFGXDialog --------------------------------------------------------------------------

namespace {

constexpr BackClickHost::HookMessages kDialogHookMessages{
    "CFGXDialog::HookMouse called for a dialog which isn't supposed to field backclicks.",
    "FGXDialog:CFGXDialog found hook already present.", "HookMouse found wrong hook installed."};

}  // namespace

CFGXDialog::CFGXDialog(const Win_DialogTemplate& dialogTemplate, QWidget* parent)
    : CAnimationFriendlyDialog(dialogTemplate, parent ? parent : Win_GetMainWindow()),
      BackClickHost(this, kDialogHookMessages) {}

CFGXDialog::CFGXDialog(const Win_DialogTemplate& dialogTemplate, void* sheet, CFGXChangeProc changeProc,
                       int32_t backClicks, QWidget* parent)
    : CFGXDialog(dialogTemplate, parent) {
  m_sheet = sheet;
  m_backClickEnabled = m_fieldsBackClicks = backClicks != 0;
  // Tested before the move on the next line, since a moved-from std::function has no guaranteed
  // state.
  m_hasChangeProc = static_cast<bool>(changeProc);
  m_changeProc = std::move(changeProc);
}

// A dialog can be destroyed without passing through OnOK or OnCancel, so the mouse hook and the
// back-click registration are given up here if they are still held.
CFGXDialog::~CFGXDialog() {
  if (HoldsMouseHook()) HookMouse(false);
  if (m_registered) {
    Porvane_Assert(m_fieldsBackClicks, 1, "~CFGXDialog: there was no reason to disable the dialog's parent window.");
    ReleaseBackClicks();
  }
}

// Initialisation comes before the loop, so the controls are loaded and the window placed before it
// is shown. When MayRunModal refuses, OnInitDialog does not run at all and the caller sees an
// ordinary Cancel.
int CFGXDialog::DoModal() {
  if (!MayRunModal()) return kIDCANCEL;
  EnsureInitialized();
  return RunModal() == QDialog::Accepted ? kIDOK : kIDCANCEL;
}

int CFGXDialog::exec() { return DoModal() == kIDOK ? QDialog::Accepted : QDialog::Rejected; }

// The terminating row is copied too, so a table of three rows gives four entries: resizeEvent
// hands DoResize a bare pointer without a count. The minimum size comes from m_minTrackSize, which
// holds its 10 by 10 default until CFGXDialog::OnInitDialog has recorded the opening size, so a
// derived dialog calls this after the base's initialisation.
void CFGXDialog::SetResizeTable(const DialogResizeRow* rows, bool showSizeGrip) {
  const int32_t count = DoResize_CountRows(rows);
  m_resizeTable.assign(rows, rows + count + (rows ? 1 : 0));
  m_showSizeGrip = showSizeGrip;
  if (m_resizeTable.empty()) return;
  // The dialog can be made larger, never smaller than it opened.
  setMinimumSize(m_minTrackSize);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  setSizeGripEnabled(m_showSizeGrip);
}

bool CFGXDialog::ShowsSizeGrip() const { return m_showSizeGrip && !m_resizeTable.empty() && isSizeGripEnabled(); }

// Replaces the earlier list; a null pointer just empties it. PreTranslateMessage looks the ids up
// at each press.
void CFGXDialog::SetDismissControls(const int32_t* ids) {
  m_dismissIds.clear();
  for (const int32_t* id = ids; id && *id; ++id) m_dismissIds.push_back(*id);
}

void CFGXDialog::OnControlFocus(int32_t, QWidget*) {}

// Topic 0 means the dialog has no help, and nothing opens.
void CFGXDialog::ShowHelp() {
  const int32_t topic = GetHelpTopic();
  if (topic) URL_OpenStringTableURL(static_cast<uint16_t>(topic));
}

void CFGXDialog::ApplyWith(int32_t) {
  // The click's chooser has written the clicked object into the record.
  UpdateData(false);
}

// A call made during an exchange returns true without touching the controls or the record, so true
// does not prove that anything was saved. The result tells of this exchange's validation only, not
// of the reload that may follow it.
bool CFGXDialog::UpdateData(bool save) {
  if (m_inUpdateData) return true;
  m_inUpdateData = true;
  DataExchange dx{save};
  DoDataExchange(dx);
  int32_t changed = 0;
  if (save && m_hasChangeProc) {
    Porvane_Assert(static_cast<bool>(m_changeProc), 1,
                   "CFGXDialog::UpdateData was asked to send changes without a valid change proc.");
    // The core hears every save, valid or not: it decides what a half-typed value means.
    if (m_changeProc) changed = m_changeProc(m_sheet);
  }
  // The guard must fall before the reload below, which would otherwise return at once and leave
  // the controls showing old values. The reload cannot repeat itself: it loads, and the change
  // procedure is asked only when saving.
  m_inUpdateData = false;
  if (dx.failed && dx.focusOnFail) dx.focusOnFail->setFocus();
  if (changed) UpdateData(false);
  if (save) OnKickIdle();
  return !dx.failed;
}

int32_t CFGXDialog::SavedPosition(bool store, QPoint* point) {
  return Dialog_ExchangeSavedPosition(store, point, &gSharedHave, &gSharedPoint);
}

void CFGXDialog::DoDataExchange(DataExchange& dx) {
  if (!dx.save) FillControls();
}

// Focus changes and combo lists opening or closing are only noted and still go on to the base; the
// Help click alone ends here. An id without a control gives null, which qobject_cast accepts.
bool CFGXDialog::OnCommand(int32_t id, int32_t code) {
  QWidget* control = controlById(id);
  if (code == kWinBN_SetFocus || code == kWinBN_KillFocus || code == kWinEN_SetFocus || code == kWinEN_KillFocus)
    OnControlFocus(code, control);
  if (qobject_cast<QComboBox*>(control)) {
    if (code == kWinCBN_DropDown) gComboListOpen = true;
    if (code == kWinCBN_CloseUp) gComboListOpen = false;
  }
  if (id == kWinID_Help && code == kWinBN_Clicked) {
    ShowHelp();
    return true;
  }
  return CAnimationFriendlyDialog::OnCommand(id, code);
}

// Without a change procedure nothing is saved at this point, and the record gets the control's
// value at a later UpdateData(true), such as the one in OnOK.
void CFGXDialog::ContentsChanged() {
  if (m_hasChangeProc) UpdateData(true);
}

SmartEdit* CFGXDialog::AttachSmartEdit(int32_t id, const char16_t* allowedChars, bool escapeLeaves) {
  QWidget* control = controlById(id);
  if (!control) return nullptr;
  // The unique_ptr deletes the edit if it cannot be attached. On success the caller gets a pointer
  // it must not treat as its own.
  auto edit = std::make_unique<SmartEdit>(nullptr, allowedChars, escapeLeaves);
  // Once in its place the edit is a child of the window, which owns it.
  return edit->AttachControl(control) ? edit.release() : nullptr;
}

void CFGXDialog::OffsetControl(int32_t id, QPoint offset) {
  if (QWidget* control = controlById(id)) {
    control->move(control->pos() + offset);
    control->update();
  }
}

void CFGXDialog::EnableControl(int32_t id, bool enable) {
  if (QWidget* control = controlById(id)) control->setEnabled(enable);
}

// Modified keys and keys that give no single character are refused, as are controls other than
// buttons and labels.
bool CFGXDialog::IsMnemonicKey(const QKeyEvent* key, int32_t id) const {
  if (!key || key->type() != QEvent::KeyPress || key->text().size() != 1) return false;
  if (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return false;
  const QWidget* control = controlById(id);
  if (!control) return false;
  QString text;
  if (const auto* button = qobject_cast<const QAbstractButton*>(control)) text = button->text();
  else if (const auto* label = qobject_cast<const QLabel*>(control)) text = label->text();
  else return false;
  // In "Save &As" the mark is at 5 and the mnemonic is the A at 6. A text without a mark, or with
  // the mark at its very end, has no mnemonic.
  const qsizetype amp = text.indexOf(u'&');
  if (amp < 0 || amp + 1 >= text.size()) return false;
  // Folds A to Z only, so "&As" answers to a typed a; any other letter must match exactly.
  const auto lower = [](char16_t c) -> char16_t { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; };
  return lower(text.at(amp + 1).unicode()) == lower(key->text().at(0).unicode());
}

// Fails the exchange without naming a control, so a caller that wants the focus somewhere sets
// dx.focusOnFail itself.
int CFGXDialog::CheckOrFail(bool condition, int32_t messageId, DataExchange& dx) {
  if (condition) return 1;
  const QString message = Win_LoadResourceString(messageId);
  OS_MessageBoxForWindow(reinterpret_cast<const char16_t*>(windowTitle().utf16()),
                         reinterpret_cast<const char16_t*>(message.utf16()), 1, 0, 1, this);
  dx.Fail();
  return 0;
}

// The value is written only on success, so a caller's default survives a bad text. With a null
// exchange the failure is silent, which suits a check made while the user is still typing. A
// missing control counts as a failure too.
bool CFGXDialog::ExchangeFloatExpression(int32_t id, float* value, DataExchange* dx) {
  QWidget* control = controlById(id);
  char16_t text[kFloatTextUnits] = {};
  // An editable combo box's number is the text of its edit field.
  const auto* combo = qobject_cast<const QComboBox*>(control);
  const QLineEdit* edit = combo ? combo->lineEdit() : qobject_cast<const QLineEdit*>(control);
  if (edit) {
    const std::u16string units = edit->text().left(kFloatTextUnits - 1).toStdU16String();
    // At most 39 units go into the zeroed buffer of 40, so the text stays terminated.
    std::memcpy(text, units.data(), units.size() * sizeof(char16_t));
  }
  double number = 0;
  int32_t decimals = 0;
  if (control && ExpressionStringToNum(text, &number, &decimals)) {
    *value = static_cast<float>(number);
    return true;
  }
  if (dx) {
    // Set before the message box opens, so the target is already known while the box is up.
    dx->focusOnFail = control;
    m_badControlId = id;
    const QString message = Win_LoadResourceString(kIDS_InvalidNumber);
    OS_MessageBoxForWindow(reinterpret_cast<const char16_t*>(windowTitle().utf16()),
                           reinterpret_cast<const char16_t*>(message.utf16()), 1, 0, 1, this);
    dx->Fail(control);
  }
  return false;
}

bool CFGXDialog::OnInitDialog() {
  m_inUpdateData = false;
  if (!m_caption.isEmpty()) setWindowTitle(m_caption);
  RegisterBackClicks();
  // The window exists from here on: its frame counts in the placement, and its keys and
  // presses are seen before they reach the controls.
  winId();
  // windowHandle is null until winId has created the native window, so the filter cannot be
  // installed any earlier.
  if (QWindow* window = windowHandle()) window->installEventFilter(this);
  m_lastClientSize[0] = width();
  m_lastClientSize[1] = height();
  // The opening size is taken before anything can resize the window, because SetResizeTable makes
  // it the lower limit.
  m_minTrackSize = size();
  QPoint at;
  if (!SavedPosition(false, &at)) {
    Dialog_DefaultPosition(this, &at);
    // The default is stored at once, so the next dialog sharing this position finds one even
    // before this dialog has closed.
    SavedPosition(true, &at);
  }
  Dialog_MoveOnScreen(this, at.x(), at.y());
  CAnimationFriendlyDialog::OnInitDialog();
  // The first load comes last. A derived dialog that swaps in controls of its own and wants them
  // filled must do so before it calls this method.
  UpdateData(false);
  return true;
}

void CFGXDialog::OnOK() {
  // The controls reach the record before the dialog ends; a failed validation keeps it open.
  if (!UpdateData(true)) return;
  // The hook goes before the base ends the dialog, but after validation: a dialog kept open by a
  // bad value keeps its back-clicks.
  if (HoldsMouseHook()) ReleaseBackClicks();
  CAnimationFriendlyDialog::OnOK();
}

// Nothing is saved here, but nothing is taken back either: what an earlier UpdateData(true) wrote
// into the record stays. The flag goes up first, so handlers that run while the dialog closes can
// ask IsDismissing.
void CFGXDialog::OnCancel() {
  m_dismissing = true;
  if (HoldsMouseHook()) ReleaseBackClicks();
  CAnimationFriendlyDialog::OnCancel();
}

// Called from done whatever the result, so a cancelled dialog also remembers where it was moved.
void CFGXDialog::StopIdleTimer() {
  QPoint at = pos();
  SavedPosition(true, &at);
  CAnimationFriendlyDialog::StopIdleTimer();
}

// DoResize gets a null table while SetResizeTable has set none, as for resize events that arrive
// before initialisation.
void CFGXDialog::resizeEvent(QResizeEvent* event) {
  CAnimationFriendlyDialog::resizeEvent(event);
  DoResize(this, m_resizeTable.empty() ? nullptr : m_resizeTable.data(), m_lastClientSize, event->size().width(),
           event->size().height());
}

void CFGXDialog::keyPressEvent(QKeyEvent* event) {
  // Reached only when the focused control has not used the key itself; F1 with a modifier goes on
  // to the base.
  if (event->key() == Qt::Key_F1 && !event->modifiers()) {
    ShowHelp();
    return;
  }
  CAnimationFriendlyDialog::keyPressEvent(event);
}

void CFGXDialog::mousePressEvent(QMouseEvent* event) {
  // A click on the dialog's own background, not on a control.
  OS_Beep();
  CAnimationFriendlyDialog::mousePressEvent(event);
}

bool CFGXDialog::event(QEvent* event) {
  FollowActivation(event);
  // The dialog openers of the platform layer hand the help topic over as a property.
  if (event->type() == QEvent::DynamicPropertyChange &&
      static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == kWinHelpTopicProperty)
    SetHelpTopic(property(kWinHelpTopicProperty).toInt());
  return CAnimationFriendlyDialog::event(event);
}

// Only looks at the events of the dialog's own window; whether an event is swallowed is left to
// the base.
bool CFGXDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == windowHandle()) PreTranslateMessage(event);
  return CAnimationFriendlyDialog::eventFilter(watched, event);
}

void CFGXDialog::PreTranslateMessage(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Set by Escape and F1 and cleared by any other key, so the flag tells of the latest input and
    // not of an earlier one.
    m_dismissing = key == Qt::Key_Escape || key == Qt::Key_F1;
  } else if (event->type() == QEvent::MouseButtonPress) {
    // The filter watches the dialog's own window, so the event's position can be used directly as
    // a position in the dialog.
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    int32_t id = -1;
    // childAt may return an inner part, such as the edit field within a combo box, so the search
    // climbs to the nearest widget with an id. A press on the bare background finds none and
    // leaves the flag as it was.
    for (const QWidget* w = childAt(at); w && w != this && id < 0; w = w->parentWidget()) id = Win_ControlId(w);
    if (id < 0) return;
    m_dismissing = id == kWinID_Cancel || id == kWinID_Help ||
                   std::find(m_dismissIds.begin(), m_dismissIds.end(), id) != m_dismissIds.end();
  }
}
