// "Parameter": the name, the value and, for a new parameter, the kind of units of a
// parameter. The dialog exchanges three controls with the core's record and shows the unit
// that goes with the chosen kind; an existing parameter keeps its units, so they are hidden
// and the dialog is shortened by their group.
#pragma once

#include "shell/dialogs/fgx_dialog.h"

class ParameterDlg : public CFGXDialog {
 public:
  explicit ParameterDlg(const Win_DialogRequest& request);
  int32_t SavedPosition(bool store, QPoint* point) override;
  bool OnCommand(int32_t id, int32_t code) override;
  // The unit text after the value for the kind of units (0 none, 1 angle, 2 distance).
  void UpdateUnitText(int32_t kind);
  SmartEdit* ValueEdit() const { return m_value; }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(DataExchange& dx) override;

 private:
  SmartEdit* m_value = nullptr;  // a child of the dialog, which deletes it
  bool m_attached = false;
};

// Registers the dialog for OS_InvokeDialog.
void ParameterDlg_Register();
