/*
 * Lets the user type the first label for several objects and shows an example of the result.
 * OnCommand answers a change in the edit by expanding symbol names and saving through UpdateData.
 * DoDataExchange moves the label and the check box between the controls and the core's entries; in
 * the loading direction it also refreshes the example and the OK button from those entries.
 */
#include "shell/dialogs/multi_label_dialog.h"

#include <QCheckBox>
#include <QLineEdit>

#include <algorithm>
#include <array>

#include "dialogs/dialog_controls.h"
#include "dialogs/dialog_quantities.h"
#include "dialogs/dialog_sheets.h"
#include "dialogs/multi_label.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/controls/mfs_button.h"

namespace {

constexpr int32_t kFirstLabelEdit = 1252;
constexpr int32_t kExampleButton = 1379;
constexpr int32_t kShowLabelsBox = 1159;

constexpr std::array kControls = {
    Win_TemplateControl{-1, Win_ControlKind::Static, u"First Label:", 7, 9, 44, 8},
    Win_TemplateControl{kFirstLabelEdit, Win_ControlKind::Edit, u"", 54, 7, 150, 12},
    Win_TemplateControl{kExampleButton, Win_ControlKind::PushButton, u"Example", 7, 24, 197, 16},
    Win_TemplateControl{kShowLabelsBox, Win_ControlKind::CheckBox, u"Show Labels for All Selected Objects", 7, 45, 197,
                        10},
    Win_TemplateControl{kWinID_Help, Win_ControlKind::PushButton, u"&Help", 7, 62, 50, 14},
    Win_TemplateControl{kWinID_Cancel, Win_ControlKind::PushButton, u"Cancel", 100, 62, 50, 14},
    Win_TemplateControl{kWinID_OK, Win_ControlKind::DefPushButton, u"OK", 154, 62, 50, 14},
};
constexpr Win_DialogTemplate kTemplate{281, u"Label Multiple Objects", 211, 83, kControls};

int32_t gHavePosition = 0;
QPoint gPosition;

constexpr uint16_t kShownAndEnabled = kDlgControlFlag_Visible | kDlgControlFlag_Enabled;

}  // namespace

CLabelMultiple::CLabelMultiple(const Win_DialogRequest& request)
    : CFGXDialog(kTemplate, request.dialogData, Dialog_AdaptChangeProc(request.contentsChanged), 0,
                 request.parent) {}

int32_t CLabelMultiple::SavedPosition(bool store, QPoint* point) {
  return Dialog_ExchangeSavedPosition(store, point, &gHavePosition, &gPosition);
}

bool CLabelMultiple::OnInitDialog() {
  // Looked up before the base initialises, because DoDataExchange skips the example while
  // m_example is null.
  m_example = CMfsButton::FromDlgItem(controlById(kExampleButton));
  CFGXDialog::OnInitDialog();
  Dialog_ShowTextInControlFont(controlById(kFirstLabelEdit));
  return true;
}

void CLabelMultiple::DoDataExchange(DataExchange& dx) {
  CFGXDialog::DoDataExchange(dx);
  DialogControl* c = Entries();
  auto* edit = qobject_cast<QLineEdit*>(controlById(kFirstLabelEdit));
  auto* box = qobject_cast<QCheckBox*>(controlById(kShowLabelsBox));
  // Without the entries or either control nothing is exchanged, in either direction.
  if (!c || !edit || !box) return;
  DialogControl& label = c[kMultiLabel_FirstLabel];
  // The buffer holds the label and its terminator: a longer text is cut, never overrun.
  const int32_t capacity = std::clamp(label.maximum, 1, kMultiLabel_SeedUnits);
  // A maximum of 32, if kMultiLabel_SeedUnits allows it, keeps up to 31 units and leaves one for
  // the terminator. A maximum of 0 counts as 1 and gives an empty label.
  const std::u16string text = edit->text().left(capacity - 1).toStdU16String();
  if (dx.save) {
    if (label.value.buffer) {
      std::copy(text.begin(), text.end(), label.value.buffer);
      label.value.buffer[text.size()] = 0;
    }
    DialogControl& show = c[kMultiLabel_ShowLabels];
    // A box the core hides or disables keeps what the core set.
    if ((show.flags & kShownAndEnabled) == kShownAndEnabled) show.value.index = box->isChecked() ? 1 : 0;
    return;
  }
  // A missing buffer reads as an empty label.
  const std::u16string stored = label.value.buffer ? std::u16string(label.value.buffer) : std::u16string();
  // An unchanged text is left alone so that the caret stays where the user types.
  if (stored != text) edit->setText(QString::fromStdU16String(stored));
  const DialogControl& show = c[kMultiLabel_ShowLabels];
  // A hidden box keeps its check mark and enabled state; both are set again when the core shows
  // it.
  if (show.flags & kDlgControlFlag_Visible) {
    box->setChecked(show.value.index != 0);
    box->setEnabled((show.flags & kDlgControlFlag_Enabled) != 0);
    box->setVisible(true);
  } else {
    box->setVisible(false);
  }
  if (m_example) m_example->SetMFS(Dlg_GetMFSQuantity(kDlgQuantity_LabelExample, c));
  // OK has no state of its own here: it follows the enabled flag of the example's entry.
  EnableControl(kWinID_OK, (c[kMultiLabel_Example].flags & kDlgControlFlag_Enabled) != 0);
}

bool CLabelMultiple::OnCommand(int32_t id, int32_t code) {
  // Setting the edit's text during an exchange also reports a change; the InUpdateData test keeps
  // that from starting a second exchange inside the first.
  if (id == kFirstLabelEdit && code == kWinEN_Change && !InUpdateData()) {
    // Must come before UpdateData, so that the label is stored with its symbol names already
    // expanded.
    Dialog_ExpandSymbolNamesInEdit(qobject_cast<QLineEdit*>(controlById(kFirstLabelEdit)));
    UpdateData(true);
    return true;
  }
  return CFGXDialog::OnCommand(id, code);
}

void MultiLabelDlg_Register() { Dialog_RegisterMaker<CLabelMultiple>(kDialogKind_Multilabel); }
