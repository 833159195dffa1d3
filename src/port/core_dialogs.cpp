/*
 * Builds the small fixed dialogs for progress, errors, assertions and allocation failure, and
 * keeps the registries through which the shell supplies its dialog makers, calculator maker and
 * prompts. A dialog hands its constant template to Win_TemplateDialog, which creates the controls,
 * and its constructor then fills or adjusts them by id. Button clicks come back by id through
 * OnCommand. A cancelled delay is reported not by a dialog result but through the global
 * gUserDelayKeepGoing, which the running work has to poll.
 */
#include "port/core_dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <array>
#include <map>

#include "porvane/debug/porv_assert.h"
#include "porvane/url_params.h"

#ifndef DRAFTON_BUG_REPORT_ADDRESS
// Must expand to a string literal, since QStringLiteral is applied to the macro itself.
#define DRAFTON_BUG_REPORT_ADDRESS ""
#endif

// Nonzero while a delayed operation may go on. DelayDialog clears it on Cancel but does not raise
// it when constructed, so a cancel stays in force until other code sets it again.
int32_t gUserDelayKeepGoing = 1;

namespace {
// A function-local static is built at its first use, so a maker may be registered during another
// file's static initialisation.
std::map<int32_t, Win_DialogMaker>& DialogMakers() {
  // The shell registers the dialog classes.
  static std::map<int32_t, Win_DialogMaker> makers;
  return makers;
}
Win_CalculatorMaker gCalculatorMaker;
Win_Prompts gPrompts;

constexpr int32_t kDelayProgressID = 1205;
constexpr int32_t kDelayShortening = 36;  // pixels without the Cancel row
constexpr std::array kDelayControls = {
    Win_TemplateControl{kDelayProgressID, Win_ControlKind::Progress, u"Progress1", 7, 7, 186, 12},
    Win_TemplateControl{kWinID_Cancel, Win_ControlKind::PushButton, u"Cancel", 75, 28, 50, 14},
};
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
// The two empty texts are filled in by CAssertDlg. The caption line has id -1, which the base
// class does not register, so controlById cannot reach it.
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

constexpr std::array kMemFailControls = {
    Win_TemplateControl{-1, Win_ControlKind::Static, u"Normal Operation (No Failure)", 7, 7, 186, 10},
    Win_TemplateControl{kWinID_OK, Win_ControlKind::DefPushButton, u"OK", 85, 24, 50, 14},
    Win_TemplateControl{kWinID_Cancel, Win_ControlKind::PushButton, u"Cancel", 143, 24, 50, 14},
};
constexpr Win_DialogTemplate kMemFailTemplate{193, u"Allocation Failure Control", 200, 45, kMemFailControls};

QString BugReportRequest() {
  const QString address = QStringLiteral(DRAFTON_BUG_REPORT_ADDRESS);
  QString text = QStringLiteral("Please report this error, with the message above and what you were doing when it appeared");
  if (!address.isEmpty()) text += QStringLiteral(", to ") + address;
  return text + QStringLiteral(". Then quit and start the program again.");
}
}  // namespace

// Hands back the maker that was replaced, so a caller can restore it by registering it again; an
// empty maker removes the entry. The old maker is moved out of the map first, and its slot is then
// overwritten or erased, unless there was none.
Win_DialogMaker Win_RegisterDialogMaker(int32_t type, Win_DialogMaker maker) {
  Win_DialogMaker previous;
  const auto it = DialogMakers().find(type);
  if (it != DialogMakers().end()) previous = std::move(it->second);
  if (maker)
    DialogMakers()[type] = std::move(maker);
  else if (it != DialogMakers().end())
    DialogMakers().erase(it);
  return previous;
}

// Returns a copy, so a maker may be re-registered while the found one is still in use; empty for
// an unknown type.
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

// This refers to the live global: a later Win_RegisterPrompts changes what a kept reference shows.
const Win_Prompts& Win_GetPrompts() { return gPrompts; }

// The text becomes the window title, as the template has no label. Without a positive maximum the
// bar is hidden and Cancel, if allowed, moves to the middle.
DelayDialog::DelayDialog(const QString& text, int32_t progressMaximum, bool cancellable, QWidget* parent)
    : Win_TemplateDialog(kDelayTemplate, parent), m_cancellable(cancellable) {
  setWindowTitle(text);
  QProgressBar* bar = ProgressBar();
  QPushButton* cancel = CancelButton();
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
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint & ~Qt::WindowSystemMenuHint);
    // Closes the gap left by Cancel. With a font of 8 by 16 pixels the template's 48 units are 96
    // pixels high, leaving 60.
    setFixedSize(width(), std::max(0, height() - kDelayShortening));
  }
}

// The cast relies on kDelayControls giving this id the Progress kind, for which the base class
// makes a QProgressBar.
QProgressBar* DelayDialog::ProgressBar() const { return static_cast<QProgressBar*>(controlById(kDelayProgressID)); }

QPushButton* DelayDialog::CancelButton() const { return static_cast<QPushButton*>(controlById(kWinID_Cancel)); }

void DelayDialog::SetProgress(int32_t position) {
  QProgressBar* bar = ProgressBar();
  // QProgressBar ignores values outside its range, so without the clamp a position of 60 on a bar
  // of 50 would leave it where it was instead of full.
  if (bar->maximum() > 0) bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
}

// Does not close the dialog; it stays up until the work notices the flag. Escape and the close box
// also arrive here through reject(), and have no effect when the delay is not cancellable.
void DelayDialog::OnCancel() {
  if (m_cancellable) gUserDelayKeepGoing = 0;
}

ErrorDialog::ErrorDialog(QWidget* owner, const QString& caption, const QString& message, int32_t, int32_t)
    : Win_TemplateDialog(kErrorTemplate, owner) {
  setWindowTitle(caption);
  static_cast<QLabel*>(controlById(kErrorMessageID))->setText(message);
}

CAssertDlg::CAssertDlg(bool isWarning, const char* message, QWidget* parent)
    : Win_TemplateDialog(kAssertTemplate, parent), m_isWarning(isWarning) {
  // The message is the core's 7-bit text, shown at most 256 units long.
  m_message = QString::fromLatin1(message ? message : "").left(256);
  // ReportText() reads m_message and m_isWarning, so both must be set before this.
  static_cast<QLabel*>(controlById(kAssertReportID))->setText(ReportText());
  static_cast<QLabel*>(controlById(kAssertRequestID))->setText(BugReportRequest());
  // After a fatal assertion the Continue button is greyed, leaving Copy Error and Quit.
  if (!isWarning) controlById(kWinID_OK)->setEnabled(false);
}

QString CAssertDlg::ReportText() const {
  return QStringLiteral("Version: ") + QString::fromLatin1(kPorvaneBuildId) +
         (m_isWarning ? QStringLiteral("\t Error Type: Warning\n") : QStringLiteral("\t Error Type: Fatal\n")) +
         QStringLiteral("Error Description:\n") + m_message;
}

// Handles a click on Copy Error and keeps the dialog open; any other command goes to the base
// class, which deals with Quit and Continue.
bool CAssertDlg::OnCommand(int32_t id, int32_t code) {
  if (id != kAssertCopyID || code != kWinBN_Clicked) return Win_TemplateDialog::OnCommand(id, code);
  // The 7-bit form, cut as the clipboard's report is; a text that has other characters is
  // not put there.
  const QString report = ReportText().left(511);
  bool sevenBit = true;
  for (const QChar c : report) sevenBit = sevenBit && c.unicode() < 128;
  if (sevenBit) QApplication::clipboard()->setText(report);
  const QString address = QStringLiteral(DRAFTON_BUG_REPORT_ADDRESS);
  if (!address.isEmpty()) {
    const QString link = QStringLiteral("mailto:") + address + QStringLiteral("?subject=bug-in-5.11D3062(dev)");
    // link must outlive the call, because utf16() points into its own buffer.
    URL_OpenURL(reinterpret_cast<const char16_t*>(link.utf16()));
  }
  return true;
}

CMemFailDialog::CMemFailDialog(QWidget* parent) : Win_TemplateDialog(kMemFailTemplate, parent) {}

// The same facts as one string for a plain message box; here the message is not cut to 256 units.
QString Win_AssertionBoxText(bool isWarning, const char* message) {
  return QString::fromLatin1(kPorvaneBuildId) +
         (isWarning ? QStringLiteral(" Bad Assertion Warning:\n") : QStringLiteral(" Fatal Assertion Error:\n")) +
         QString::fromLatin1(message ? message : "");
}
