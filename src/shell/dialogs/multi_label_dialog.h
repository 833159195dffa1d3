// "Label Multiple Objects": asks for the first label of the sequence with which the selected
// objects are relabelled in selection order, shows the first labels of that sequence while
// the user types, and offers to show the labels of all of them. The record is the core's
// three multi-label controls; OK is enabled while the core finds the first label not blank.
#pragma once

#include "shell/dialogs/fgx_dialog.h"

class CMfsButton;
struct DialogControl;

class CLabelMultiple : public CFGXDialog {
 public:
  explicit CLabelMultiple(const Win_DialogRequest& request);
  int32_t SavedPosition(bool store, QPoint* point) override;
  void DoDataExchange(DataExchange& dx) override;
  bool OnCommand(int32_t id, int32_t code) override;
  CMfsButton* Example() const { return m_example; }

 protected:
  bool OnInitDialog() override;

 private:
  DialogControl* Entries() const { return static_cast<DialogControl*>(Sheet()); }
  CMfsButton* m_example = nullptr;
};

// Registers the dialog for OS_InvokeDialog (type 19).
void MultiLabelDlg_Register();
