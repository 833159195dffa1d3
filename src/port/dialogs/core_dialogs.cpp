/*
 * Holds the small dialogs and message boxes run for the core, and the slots where the shell puts
 * its own makers, prompts and browser. Each dialog is built from a constant template by
 * Win_TemplateDialog, then adjusted in its constructor through controlById. The error and message
 * boxes also pass through Win_FitMessageLayout, which sizes them to their text. Button clicks
 * arrive in OnCommand, OnOK or OnCancel, which leave their result in a member or in a global such
 * as gUserDelayKeepGoing or the memory stress settings. The registered slots are process-wide, and
 * each Register function hands back the earlier entry so that it can be restored.
 */
#include "port/dialogs/core_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <map>

#include "porvane/debug/porv_assert.h"
#include "porvane/url_params.h"
#include "port/front_end/front_end_app.h"

#ifndef DRAFTON_BUG_REPORT_ADDRESS
#define DRAFTON_BUG_REPORT_ADDRESS ""
#endif

int32_t gUserDelayKeepGoing = 1;

namespace {
// Built on first use, so a registration made during static initialisation elsewhere still finds a
// constructed map.
std::map<int32_t, Win_DialogMaker>& DialogMakers() {
  // The shell registers the dialog classes.
  static std::map<int32_t, Win_DialogMaker> makers;
  return makers;
}
// Empty until something is registered. Calling an empty std::function throws
// std::bad_function_call, so whoever takes one of these must test it first.
Win_CalculatorMaker gCalculatorMaker;
Win_Prompts gPrompts;
Win_CollectionBrowser gCollectionBrowser;

constexpr int32_t kDelayProgressID = 1205;
constexpr int32_t kDelayShortening = 36;  // pixels without the Cancel row
constexpr std::array kDelayControls = {
    Win_TemplateControl{kDelayProgressID, Win_ControlKind::Progress, u"Progress1", 7, 7, 186, 12},
    Win_TemplateControl{kWinID_Cancel, Win_ControlKind::PushButton, u"Cancel", 75, 28, 50, 14},
};
// The template's span only points at the control array, so the array needs static storage, which a
// namespace constant has. The null caption is filled in by the constructor with the operation's
// text.
constexpr Win_DialogTemplate kDelayTemplate{210, nullptr, 200, 48, kDelayControls};

constexpr int32_t kErrorMessageID = 1001;
constexpr std::array kErrorControls = {
    Win_TemplateControl{kErrorMessageID, Win_ControlKind::Static, u"", 7, 7, 226, 56},
    Win_TemplateControl{kWinID_OK, Win_ControlKind::DefPushButton, u"OK", 95, 68, 50, 14},
};
constexpr Win_DialogTemplate kErrorTemplate{171, nullptr, 240, 89, kErrorControls};

constexpr int32_t kAssertCopyID = 6;
constexpr int32_t kAssertReportID = 291;
constexpr int32_t kAssertRequestID = 292;
constexpr std::array kAssertControls = {
    Win_TemplateControl{-1, Win_ControlKind::Static,
                        u"You have encountered an unexpected flaw in this Test version of Drafton.", 7, 7, 256, 18},
    Win_TemplateControl{kAssertReportID, Win_ControlKind::Static, u"", 7, 28, 256, 50},
    Win_TemplateControl{kAssertRequestID, Win_ControlKind::Static, u"", 7, 82, 256, 32},
    Win_TemplateControl{kAssertCopyID, Win_ControlKind::PushButton, u"Copy Error", 7, 119, 60, 14},
    Win_TemplateControl{kWinID_Cancel, Win_ControlKind::PushButton, u"Quit", 140, 119, 60, 14},
    Win_TemplateControl{kWinID_OK, Win_ControlKind::DefPushButton, u"Continue", 203, 119, 60, 14},
};
constexpr Win_DialogTemplate kAssertTemplate{290, u"Beta Test Assertion Error", 270, 140, kAssertControls};

constexpr int32_t kMemFailPercent = 1154;
constexpr int32_t kMemFailCount = 1155;
constexpr int32_t kMemFailRandom = 1161;
constexpr int32_t kMemFailNormal = 1162;
constexpr int32_t kMemFailCounted = 1163;
constexpr int32_t kMemFailAskEach = 1164;
constexpr int32_t kMemFailWord = 1165;
// The complete set of radio buttons that CheckAccess walks to leave one checked; a new mode must
// be added here as well as to the controls.
constexpr std::array kMemFailModes = {kMemFailNormal, kMemFailRandom, kMemFailCounted, kMemFailAskEach};
constexpr std::array kMemFailControls = {
    Win_TemplateControl{-1, Win_ControlKind::GroupBox, u"Failure Mode", 7, 7, 226, 98},
    Win_TemplateControl{kMemFailNormal, Win_ControlKind::RadioButton, u"Normal Operation (No Failure)", 14, 19, 150, 10,
                        kWinStyle_Group},
    Win_TemplateControl{kMemFailRandom, Win_ControlKind::RadioButton, u"Random Allocation Failures", 14, 33, 150, 10},
    Win_TemplateControl{kMemFailCounted, Win_ControlKind::RadioButton, u"Counted Allocation Failure", 14, 61, 150, 10},
    Win_TemplateControl{kMemFailAskEach, Win_ControlKind::RadioButton, u"Allow Or Deny Each Allocation", 14, 89, 150,
                        10},
    Win_TemplateControl{-1, Win_ControlKind::Static, u"Probability of Failure: ", 26, 47, 84, 8},
    Win_TemplateControl{kMemFailPercent, Win_ControlKind::Edit, u"", 112, 45, 40, 12},
    Win_TemplateControl{-1, Win_ControlKind::Static, u"Fail Allocation #", 26, 75, 84, 8},
    Win_TemplateControl{kMemFailCount, Win_ControlKind::Edit, u"", 112, 73, 60, 12},
    Win_TemplateControl{-1, Win_ControlKind::Static, u"Password:", 7, 114, 40, 8},
    Win_TemplateControl{kMemFailWord, Win_ControlKind::PasswordEdit, u"", 50, 112, 80, 12},
    Win_TemplateControl{kWinID_OK, Win_ControlKind::DefPushButton, u"OK", 127, 132, 50, 14},
    Win_TemplateControl{kWinID_Cancel, Win_ControlKind::PushButton, u"Cancel", 183, 132, 50, 14},
};
constexpr Win_DialogTemplate kMemFailTemplate{193, u"Allocation Failure Control", 240, 153, kMemFailControls};

QString& StressTestWord() {
  static QString word;
  return word;
}

// Asking for each allocation waits for a key from the developer at a terminal.
bool AskEachPossible() { return isatty(STDIN_FILENO) != 0; }

// A field read as an unsigned number; text that is not one reads as 0.
int32_t UnsignedField(const QWidget* field) {
  const auto* edit = qobject_cast<const QLineEdit*>(field);
  bool ok = false;
  // A minus sign or stray letters make the conversion fail and give 0, while a number too big for
  // the result is held at the top of its range: "25" gives 25, "-3" gives 0 and "5000000000" gives
  // 2147483647.
  const qulonglong value = edit ? edit->text().trimmed().toULongLong(&ok) : 0;
  return ok ? static_cast<int32_t>(std::min<qulonglong>(value, INT32_MAX)) : 0;
}

QString BugReportRequest() {
  const QString address = QStringLiteral(DRAFTON_BUG_REPORT_ADDRESS);
  // The sentence is left without its full stop so that the address can be joined on before it
  // ends.
  QString text = QStringLiteral("Please report this error, with the message above and what you were doing when it appeared");
  if (!address.isEmpty()) text += QStringLiteral(", to ") + address;
  return text + QStringLiteral(". Then quit and start the program again.");
}
}  // namespace

Win_DialogMaker Win_RegisterDialogMaker(int32_t type, Win_DialogMaker maker) {
  Win_DialogMaker previous;
  const auto it = DialogMakers().find(type);
  // Moving out leaves the map entry unspecified, which is fine because the lines below either
  // overwrite or erase it. Registering an empty maker for an unknown type changes nothing and
  // returns an empty one.
  if (it != DialogMakers().end()) previous = std::move(it->second);
  if (maker)
    DialogMakers()[type] = std::move(maker);
  else if (it != DialogMakers().end())
    DialogMakers().erase(it);
  return previous;
}

// Hands out a copy, so the caller's maker stays usable even if the type is registered anew while
// it runs.
Win_DialogMaker Win_FindDialogMaker(int32_t type) {
  const auto it = DialogMakers().find(type);
  return it == DialogMakers().end() ? Win_DialogMaker() : it->second;
}

bool Win_DialogTypeIsSheet(int32_t type) { return type == 4 || type == 5 || type == 22; }

Win_CalculatorMaker Win_RegisterCalculatorMaker(Win_CalculatorMaker maker) {
  return std::exchange(gCalculatorMaker, std::move(maker));
}

Win_CalculatorMaker Win_FindCalculatorMaker() { return gCalculatorMaker; }

Win_Prompts Win_RegisterPrompts(Win_Prompts prompts) { return std::exchange(gPrompts, std::move(prompts)); }

// A reference to the live slot, not a copy: a later registration changes what an earlier caller
// sees through it.
const Win_Prompts& Win_GetPrompts() { return gPrompts; }

Win_CollectionBrowser Win_RegisterCollectionBrowser(Win_CollectionBrowser browser) {
  return std::exchange(gCollectionBrowser, std::move(browser));
}

const Win_CollectionBrowser& Win_GetCollectionBrowser() { return gCollectionBrowser; }

DelayDialog::DelayDialog(const QString& text, int32_t progressMaximum, bool cancellable, QWidget* parent)
    : Win_TemplateDialog(kDelayTemplate, parent), m_cancellable(cancellable) {
  setWindowTitle(text);
  QProgressBar* bar = ProgressBar();
  QPushButton* cancel = CancelButton();
  // With no bar to show, Cancel moves from the lower row to the middle of the dialog. This is
  // skipped when the operation cannot be cancelled, as the button is hidden further down anyway.
  if (progressMaximum <= 0) {
    bar->hide();
    if (cancellable) {
      QRect place = cancel->geometry();
      place.moveCenter(rect().center());
      cancel->setGeometry(place);
    }
  } else {
    bar->setRange(0, progressMaximum);
    bar->setValue(0);
  }
  if (!cancellable) {
    cancel->hide();
    // Changing window flags hides a widget that is already visible, so this belongs in the
    // constructor, before the dialog is shown.
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint & ~Qt::WindowSystemMenuHint);
    setFixedSize(width(), std::max(0, height() - kDelayShortening));
  }
}

QProgressBar* DelayDialog::ProgressBar() const { return static_cast<QProgressBar*>(controlById(kDelayProgressID)); }

QPushButton* DelayDialog::CancelButton() const { return static_cast<QPushButton*>(controlById(kWinID_Cancel)); }

void DelayDialog::SetProgress(int32_t position) {
  QProgressBar* bar = ProgressBar();
  // QProgressBar ignores a value outside its range, so without the clamp an overshoot would leave
  // the bar at its old place: 120 on a bar of 100 shows as 100.
  if (bar->maximum() > 0) bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
}

void DelayDialog::OnCancel() {
  // The base version is not called, since it would end the dialog while the operation is still
  // running. When cancelling is not allowed, the request is dropped.
  if (m_cancellable) gUserDelayKeepGoing = 0;
}

// Must be constructed before the modal box is shown, because it records the focus, the active
// state and the front document as they are at that moment. Only a focus inside the owner's own
// window is remembered.
Win_ReturnAfterModal::Win_ReturnAfterModal(QWidget* owner)
    : m_window(owner ? owner->window() : nullptr), m_wasActive(m_window && m_window->isActiveWindow()) {
  QWidget* focus = QApplication::focusWidget();
  if (focus && focus->window() == m_window) m_focus = focus;
  if (const Win_FrontEndApp* app = Win_GetFrontEndApp()) m_front = app->FrontDocumentWindow();
}

Win_ReturnAfterModal::~Win_ReturnAfterModal() {
  if (!m_window) return;
  // The document window comes first because bringing it forward can move the focus; the remembered
  // control then gets it back. The QPointers are null for anything destroyed while the box was
  // open, and those steps are skipped.
  if (Win_FrontEndApp* app = Win_GetFrontEndApp(); app && m_front) app->ActivateDocumentWindow(m_front);
  if (m_focus && m_focus->isVisible()) m_focus->setFocus(Qt::ActiveWindowFocusReason);
  // Activates only a window that was active before, so a box opened over a background window does
  // not pull that window forward.
  if (m_wasActive && !m_window->isActiveWindow()) m_window->activateWindow();
}

void Win_FitMessageLayout(Win_TemplateDialog* dialog, QLabel* text, const std::vector<QPushButton*>& buttons,
                          int32_t leastTextWidth, int32_t widestTextWidth) {
  if (!dialog || !text) return;
  const QRect margin = dialog->MapDialogRect(7, 7, 0, 0);
  // One conversion yields four measures: x is the space between buttons, y the gap under the text,
  // and the width and height are the button's size.
  const QRect gapAndButton = dialog->MapDialogRect(4, 5, 50, 14);
  const int32_t gap = gapAndButton.top(), spacing = gapAndButton.left();
  const QSize button = gapAndButton.size();
  const auto count = static_cast<int32_t>(buttons.size());
  // Two buttons of 75 pixels with 6 between them make 156. The max keeps an empty row at 0 instead
  // of a negative width.
  const int32_t row = count * button.width() + std::max(0, count - 1) * spacing;

  const QFontMetrics metrics(text->font());
  int32_t natural = 0;
  for (const QString& line : text->text().split(u'\n')) natural = std::max(natural, metrics.horizontalAdvance(line));
  // One pixel more than the longest line, so that a line which just fits is not wrapped. With a
  // least of 0 and a widest of 339, a 120 pixel line gives 121 and a 500 pixel line gives 339.
  const int32_t textWidth = std::max(leastTextWidth, std::min(natural + 1, widestTextWidth));
  // Depends on the width chosen just above, since wrapping decides the number of lines. An empty
  // text still gets the height of one line.
  const int32_t textHeight =
      std::max(metrics.height(), text->wordWrap() ? text->heightForWidth(textWidth) : text->sizeHint().height());
  // The title bar shows the caption beside the window's buttons.
  const int32_t title =
      QFontMetrics(dialog->font()).horizontalAdvance(dialog->windowTitle()) + dialog->MapDialogRect(0, 0, 60, 0).width();
  // The title spans the whole dialog, margins included, so they are taken off it before the
  // comparison and added back to the winner. With a margin of 10, text 121, row 156 and title 200,
  // the largest is 180 and the dialog is 200 wide.
  const int32_t width = 2 * margin.left() + std::max({textWidth, row, title - 2 * margin.left()});

  // Clears the vertical flags before setting the new one, and keeps the horizontal alignment the
  // label had.
  text->setAlignment((text->alignment() & ~Qt::AlignVertical_Mask) | Qt::AlignTop);
  text->setGeometry(margin.left(), margin.top(), textWidth, textHeight);
  const int32_t top = margin.top() + textHeight + gap;
  // Continuing the example, (200 - 156) / 2 puts the first button at 22 and the second at 22 + 75
  // + 6 = 103.
  int32_t left = (width - row) / 2;
  for (QPushButton* b : buttons) {
    b->setGeometry(left, top, button.width(), button.height());
    left += button.width() + spacing;
  }
  dialog->setFixedSize(width, top + button.height() + margin.top());
}

ErrorDialog::ErrorDialog(QWidget* owner, const QString& caption, const QString& message, int32_t, int32_t)
    : Win_TemplateDialog(kErrorTemplate, owner) {
  setWindowTitle(caption);
  auto* text = static_cast<QLabel*>(controlById(kErrorMessageID));
  text->setText(message);
  // The template's width; its height follows the message.
  const int32_t width = MapDialogRect(0, 0, 226, 0).width();
  Win_FitMessageLayout(this, text, {static_cast<QPushButton*>(controlById(kWinID_OK))}, width, width);
}

namespace {
constexpr int32_t kMessageTextID = 1001;
// The same number as Copy Error in the assertion dialog. Ids need to be unique only within one
// template, because each dialog looks up its own controls.
constexpr int32_t kMessageYesID = 6;
constexpr int32_t kMessageNoID = 7;
// Every button the box can have, in the order the row shows them; the box keeps those its
// flags name.
constexpr std::array kMessageControls = {
    Win_TemplateControl{kMessageTextID, Win_ControlKind::Static, u"", 7, 7, 226, 8},
    Win_TemplateControl{kMessageYesID, Win_ControlKind::PushButton, u"&Yes", 0, 0, 50, 14},
    Win_TemplateControl{kMessageNoID, Win_ControlKind::PushButton, u"&No", 0, 0, 50, 14},
    Win_TemplateControl{kWinID_OK, Win_ControlKind::PushButton, u"OK", 0, 0, 50, 14},
    Win_TemplateControl{kWinID_Cancel, Win_ControlKind::PushButton, u"Cancel", 0, 0, 50, 14},
};
// The size here and the buttons' places at 0, 0 are provisional: the constructor lays the box out
// again once it knows the text and the buttons.
constexpr Win_DialogTemplate kMessageTemplate{0, nullptr, 240, 40, kMessageControls};

// Translates a control id into its bit in the button mask; the two differ, as Yes is id 6 but bit
// 4. Any other id gives 0, which matches no mask, so OnCommand passes it to the base class.
int32_t MessageButtonBit(int32_t id) {
  switch (id) {
    case kMessageYesID: return 4;
    case kMessageNoID: return 8;
    case kWinID_OK: return 1;
    case kWinID_Cancel: return 2;
    default: return 0;
  }
}
}  // namespace

// A mask of 0 is taken as OK alone. The mask must name at least one of the four buttons, because
// the first entry of the row is used without a test.
Win_PlainMessageBox::Win_PlainMessageBox(QWidget* owner, const QString& caption, const QString& message, int32_t buttons)
    : Win_TemplateDialog(kMessageTemplate, owner), m_buttons(buttons ? buttons : 1) {
  setWindowTitle(caption);
  auto* text = static_cast<QLabel*>(controlById(kMessageTextID));
  // Shows the message literally; otherwise a text that looks like markup would be rendered as rich
  // text.
  text->setTextFormat(Qt::PlainText);
  text->setText(message);
  std::vector<QPushButton*> row;
  // This order decides both the row and the default button. A mask of 14 keeps Yes, No and Cancel,
  // with Yes as the default.
  for (const int32_t id : {kMessageYesID, kMessageNoID, kWinID_OK, kWinID_Cancel}) {
    auto* button = static_cast<QPushButton*>(controlById(id));
    if (!(m_buttons & MessageButtonBit(id))) {
      button->hide();
      continue;
    }
    row.push_back(button);
  }
  row.front()->setDefault(true);
  row.front()->setFocus();
  // As wide as the text needs, up to the width a message wraps at.
  Win_FitMessageLayout(this, text, row, 0, MapDialogRect(0, 0, 226, 0).width());
}

bool Win_PlainMessageBox::OnCommand(int32_t id, int32_t code) {
  const int32_t bit = MessageButtonBit(id);
  if (code != kWinBN_Clicked || !(m_buttons & bit)) return Win_TemplateDialog::OnCommand(id, code);
  // Stored before done(), so that Answer() is already right when the caller's exec() returns. The
  // result code alone cannot tell No from Cancel, as both count as rejected.
  m_answer = bit;
  done(bit == 1 || bit == 4 ? QDialog::Accepted : QDialog::Rejected);
  return true;
}

void Win_PlainMessageBox::reject() {
  // A mask of 3 answers 2, a mask of 1 answers 1, and a mask of 12 leaves the box open.
  if (m_buttons & 2) {
    m_answer = 2;
  } else if (m_buttons == 1) {
    m_answer = 1;
  } else {
    return;  // a question without Cancel needs its answer
  }
  done(m_answer == 1 ? QDialog::Accepted : QDialog::Rejected);
}

CAssertDlg::CAssertDlg(bool isWarning, const char* message, QWidget* parent)
    : Win_TemplateDialog(kAssertTemplate, parent), m_isWarning(isWarning) {
  // The message is the core's 7-bit text, shown at most 256 units long.
  m_message = QString::fromLatin1(message ? message : "").left(256);
  // ReportText reads m_isWarning and m_message, so both must be set before this call.
  static_cast<QLabel*>(controlById(kAssertReportID))->setText(ReportText());
  static_cast<QLabel*>(controlById(kAssertRequestID))->setText(BugReportRequest());
  // After a fatal error the program may not go on: Continue is greyed out and Quit remains.
  if (!isWarning) controlById(kWinID_OK)->setEnabled(false);
}

QString CAssertDlg::ReportText() const {
  return QStringLiteral("Version: ") + QString::fromLatin1(kPorvaneBuildId) +
         (m_isWarning ? QStringLiteral("\t Error Type: Warning\n") : QStringLiteral("\t Error Type: Fatal\n")) +
         QStringLiteral("Error Description:\n") + m_message;
}

bool CAssertDlg::OnCommand(int32_t id, int32_t code) {
  if (id != kAssertCopyID || code != kWinBN_Clicked) return Win_TemplateDialog::OnCommand(id, code);
  // The 7-bit form, cut as the clipboard's report is; a text that has other characters is
  // not put there.
  const QString report = ReportText().left(511);
  bool sevenBit = true;
  // The message was read as Latin-1, so it can hold characters from 128 to 255; a single one of
  // them, such as an accented letter, keeps the whole report off the clipboard.
  for (const QChar c : report) sevenBit = sevenBit && c.unicode() < 128;
  if (sevenBit) QApplication::clipboard()->setText(report);
  const QString address = QStringLiteral(DRAFTON_BUG_REPORT_ADDRESS);
  if (!address.isEmpty()) {
    const QString link = QStringLiteral("mailto:") + address + QStringLiteral("?subject=bug-in-5.11D3062(dev)");
    // utf16() points into the string's own buffer, so link has to be a named variable that
    // outlives the call.
    URL_OpenURL(reinterpret_cast<const char16_t*>(link.utf16()));
  }
  // The command counts as handled and the dialog stays open, so the user can still choose Quit or
  // Continue.
  return true;
}

void Win_SetStressTestWord(const QString& word) { StressTestWord() = word; }

CMemFailDialog::CMemFailDialog(QWidget* parent) : Win_TemplateDialog(kMemFailTemplate, parent) {
  static_cast<QLineEdit*>(controlById(kMemFailPercent))->setText(QString::number(std::max(gMemStressRandomPercent, 0)));
  static_cast<QLineEdit*>(controlById(kMemFailCount))->setText(QString::number(std::max(gMemStressCountdown, 0)));
  // If several settings are on, random failures win over the counted one, and that one over asking
  // each time. With none on, m_modeId keeps its initial value, the normal mode.
  if (gMemStressRandomPercent != 0) m_modeId = kMemFailRandom;
  else if (gMemStressCountdown > 0) m_modeId = kMemFailCounted;
  else if (gMemStressManual) m_modeId = kMemFailAskEach;
  // Called last because it needs m_modeId. The word field is still empty here, so the dialog
  // starts locked and shows Normal Operation.
  CheckAccess();
}

void CMemFailDialog::CheckAccess() {
  const QString typed = static_cast<QLineEdit*>(controlById(kMemFailWord))->text();
  // Two empty strings compare equal, so the isEmpty test is what keeps the modes locked while no
  // word is set.
  const bool unlocked = !typed.isEmpty() && typed == StressTestWord();
  for (const int32_t id : {kMemFailRandom, kMemFailCounted}) controlById(id)->setEnabled(unlocked);
  controlById(kMemFailAskEach)->setEnabled(unlocked && AskEachPossible());
  // The buttons must be enabled or disabled before this point, because a mode whose button is
  // unavailable falls back to normal. Asking for each allocation does so when standard input is no
  // terminal, even with the right word.
  int32_t shown = unlocked ? m_modeId : kMemFailNormal;
  if (!controlById(shown)->isEnabled()) shown = kMemFailNormal;
  // Runs on every change of the word field, so editing the word resets the selection to the mode
  // found at opening and drops what the user had clicked.
  for (const int32_t id : kMemFailModes) static_cast<QAbstractButton*>(controlById(id))->setChecked(id == shown);
}

bool CMemFailDialog::OnCommand(int32_t id, int32_t code) {
  if (id == kMemFailWord && code == kWinEN_Change) {
    CheckAccess();
    return true;
  }
  return Win_TemplateDialog::OnCommand(id, code);
}

void CMemFailDialog::OnOK() {
  // All three settings are cleared first and at most one is set again below, so modes never
  // combine. Normal Operation needs no branch of its own.
  gMemStressRandomPercent = 0;
  gMemStressCountdown = 0;
  gMemStressManual = 0;
  const auto checked = [this](int32_t id) {
    // A disabled button does not count even if checked, so OK without the right word turns the
    // stress test off.
    const QWidget* button = controlById(id);
    return button->isEnabled() && static_cast<const QAbstractButton*>(button)->isChecked();
  };
  // With Random selected and 25 in its field, the percentage becomes 25 and the other two settings
  // stay 0. A field that is not a number gives 0, which leaves the mode off.
  if (checked(kMemFailRandom)) gMemStressRandomPercent = UnsignedField(controlById(kMemFailPercent));
  else if (checked(kMemFailCounted)) gMemStressCountdown = UnsignedField(controlById(kMemFailCount));
  else if (checked(kMemFailAskEach)) gMemStressManual = 1;
  Win_TemplateDialog::OnOK();
}

// Carries the message at full length, unlike the dialog, which cuts it to 256. A null message
// gives the heading alone.
QString Win_AssertionBoxText(bool isWarning, const char* message) {
  return QString::fromLatin1(kPorvaneBuildId) +
         (isWarning ? QStringLiteral(" Bad Assertion Warning:\n") : QStringLiteral(" Fatal Assertion Error:\n")) +
         QString::fromLatin1(message ? message : "");
}
