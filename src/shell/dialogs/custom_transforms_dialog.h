// "Edit Custom Transforms": renames, reorders and removes the custom transforms of the
// sketch. The core hands over a user string list of their names; the dialog changes it in
// place and the core applies it after OK.
#pragma once

#include "shell/dialogs/fgx_dialog.h"
#include "shell/controls/user_string_list_box.h"

class CEditCustTransDialog : public CFGXDialog {
 public:
  explicit CEditCustTransDialog(const Win_DialogRequest& request);
  FGXUserStringListBox& ListBox() { return m_list; }

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int32_t id, int32_t code) override;

 private:
  FGXUserStringListBox m_list;
};

// Registers the dialog for OS_InvokeDialog.
void CustomTransformsDialog_Register();
