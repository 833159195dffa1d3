/*
 * Shows a message in a notation button and fits the dialog's height to it. OnInitDialog records
 * the opening sizes, lets the base initialise, then measures the message and enlarges the window
 * by what is lacking. That resize comes back through resizeEvent, which passes the added height to
 * the message and moves the buttons below it.
 */
#include "shell/dialogs/missing_givens_dialog.h"

#include <QResizeEvent>

#include <array>

#include "dialogs/dlg_item.h"
#include "mfs/mfs_duplicate.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/controls/mfs_button.h"

namespace {

constexpr int32_t kDialogType = 20;
constexpr int32_t kMessageButton = 1731;
constexpr int32_t kMessageFontNumber = 1;
constexpr int32_t kMessageFontSize = 13;

constexpr std::array kControls = {
    Win_TemplateControl{kMessageButton, Win_ControlKind::PushButton, u"Error", 7, 7, 246, 64},
    Win_TemplateControl{kWinID_Help, Win_ControlKind::PushButton, u"&Help", 7, 78, 50, 14},
    Win_TemplateControl{kWinID_OK, Win_ControlKind::DefPushButton, u"Continue", 203, 78, 50, 14},
};
constexpr Win_DialogTemplate kTemplate{313, u"Missing Assumed Objects", 260, 99, kControls};

// Kept outside the dialog object, so that the position outlasts each opening.
int32_t gHavePosition = 0;
QPoint gPosition;

}  // namespace

CMissingGivens::CMissingGivens(const Win_DialogRequest& request)
    : CFGXDialog(kTemplate, request.dialogData, Dialog_AdaptChangeProc(request.contentsChanged), 0, request.parent) {}

CMissingGivens::~CMissingGivens() { delete m_message; }

int32_t CMissingGivens::SavedPosition(bool store, QPoint* point) {
  return Dialog_ExchangeSavedPosition(store, point, &gHavePosition, &gPosition);
}

bool CMissingGivens::OnInitDialog() {
  m_message = CMfsButton::FromDlgItem(controlById(kMessageButton));
  if (m_message) {
    m_message->SetFontNumberAndSize(kMessageFontNumber, kMessageFontSize);
    // A long message flows to the button's width and the dialog grows to its height.
    m_message->SetWrap(1);
  }
  // Taken before the base initialises, as the baseline for the growth measured below.
  m_openWindow = geometry();
  m_laidOut = size();
  if (m_message) m_openMessage = m_message->geometry();
  if (QWidget* continueButton = controlById(kWinID_OK)) m_openContinue = continueButton->geometry();
  const bool result = CFGXDialog::OnInitDialog();
  if (m_message) {
    // A button 104 high whose message needs 150 gives 46, and the window grows by 46. A shorter
    // message leaves the window as it is.
    const int extra = m_message->GetNeededSize().height() - m_openMessage.height();
    if (extra > 0) setFixedSize(width(), m_openWindow.height() + extra);
  }
  update();
  return result;
}

void CMissingGivens::DoDataExchange(DataExchange& dx) {
  // Only shown: nothing is read back.
  if (dx.save || !m_message) return;
  const auto* item = static_cast<const DlgItem*>(Sheet());
  // The button gets a copy, so the sheet's own tree is not handed over.
  m_message->SetMFS(item ? MFS_DuplicateSubexpressionOrNil(item->Word()) : kNullMemRef);
}

void CMissingGivens::resizeEvent(QResizeEvent* event) {
  // The size the controls were last laid out for: a hidden window's resize reaches it only
  // when it shows, without the size it had.
  const QSize last = m_laidOut;
  m_laidOut = event->size();
  CFGXDialog::resizeEvent(event);
  // m_laidOut starts as an invalid QSize with width -1, so a resize before OnInitDialog has no
  // earlier size to compare with.
  if (last.width() <= 0) return;
  const int dx = event->size().width() - last.width();
  const int dy = event->size().height() - last.height();
  if (m_message) m_message->resize(m_message->width(), m_message->height() + dy);
  OffsetControl(kWinID_Help, QPoint(0, dy));
  OffsetControl(kWinID_OK, QPoint(dx, dy));
}

void MissingGivensDialog_Register() { Dialog_RegisterMaker<CMissingGivens>(kDialogType); }
