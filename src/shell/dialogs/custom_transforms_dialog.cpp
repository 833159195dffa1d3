/*
 * Edits, in place, a list of names owned by whoever opened the dialog. The request's data item
 * supplies the list, and an empty static one takes over when there is none. The constructor ties
 * it to the list box, initialisation adds the name edit and fills the box, and from then on Remove
 * clicks and name changes go to m_list. Other commands fall to the base class.
 */
#include "shell/dialogs/custom_transforms_dialog.h"

#include <QLineEdit>
#include <QListWidget>

#include <array>

#include "dialogs/dlg_item.h"

namespace {

constexpr int32_t kDialogType = 21;
constexpr int32_t kNameLabel = 1274;
constexpr int32_t kNameEdit = 1448;
constexpr int32_t kTransformList = 1444;
constexpr int32_t kRemoveButton = 1446;

constexpr std::array kControls = {
    Win_TemplateControl{kNameLabel, Win_ControlKind::Static, u"N&ame:", 7, 9, 26, 8},
    Win_TemplateControl{kNameEdit, Win_ControlKind::Edit, u"", 36, 7, 150, 12},
    Win_TemplateControl{kTransformList, Win_ControlKind::ListBox, u"", 7, 24, 179, 96},
    Win_TemplateControl{kRemoveButton, Win_ControlKind::PushButton, u"&Remove", 193, 24, 50, 14},
    Win_TemplateControl{kWinID_Help, Win_ControlKind::PushButton, u"&Help", 7, 128, 50, 14},
    Win_TemplateControl{kWinID_Cancel, Win_ControlKind::PushButton, u"Cancel", 139, 128, 50, 14},
    Win_TemplateControl{kWinID_OK, Win_ControlKind::DefPushButton, u"OK", 193, 128, 50, 14},
};
constexpr Win_DialogTemplate kTemplate{289, u"Edit Custom Transforms", 250, 149, kControls};

UserStringList* ListOf(const Win_DialogRequest& request) {
  // Null when the request carries no item or the item holds no address; the constructor handles
  // both alike.
  const auto* item = static_cast<const DlgItem*>(request.dialogData);
  return item ? static_cast<UserStringList*>(item->Address()) : nullptr;
}

// The list is static so that the reference outlives the call, and it is reset so that nothing from
// an earlier dialog shows up.
UserStringList& EmptyList() {
  static UserStringList none{};
  none = UserStringList{};
  return none;
}

}  // namespace

CEditCustTransDialog::CEditCustTransDialog(const Win_DialogRequest& request)
    : CFGXDialog(kTemplate, request.dialogData, {}, request.flag, request.parent),
      m_list(ListOf(request) ? ListOf(request) : &EmptyList()) {
  m_list.Attach(qobject_cast<QListWidget*>(controlById(kTransformList)));
}

bool CEditCustTransDialog::OnInitDialog() {
  CFGXDialog::OnInitDialog();
  m_list.AttachEdit(qobject_cast<QLineEdit*>(controlById(kNameEdit)));
  m_list.Refill();
  return true;
}

bool CEditCustTransDialog::OnCommand(int32_t id, int32_t code) {
  if (id == kRemoveButton && code == kWinBN_Clicked) {
    // The selection is tested because a list box can have a current row with nothing selected.
    // Without a selection the click does nothing but still counts as handled.
    if (QListWidget* box = m_list.Box(); box && !box->selectedItems().isEmpty())
      m_list.DeleteItem(box->row(box->selectedItems().front()));
    return true;
  }
  if (id == kNameEdit && code == kWinEN_Change) {
    m_list.OnNameEdited();
    return true;
  }
  return CFGXDialog::OnCommand(id, code);
}

void CustomTransformsDialog_Register() { Dialog_RegisterMaker<CEditCustTransDialog>(kDialogType); }
