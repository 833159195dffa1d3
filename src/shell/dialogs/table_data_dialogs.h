// "Add Table Data" and "Remove Table Data": the two small dialogs through which the user
// adds entries to a table of collected values (one now, or a number of them as values
// change, one every interval) or removes the last entry or all of them. Both exchange their
// controls with the table command's record; choosing a radio button writes the choice at
// once, so the fields that belong to it are enabled or disabled as the user chooses.
#pragma once

#include "shell/dialogs/fgx_dialog.h"

class TableAddDlg : public CFGXDialog {
 public:
  explicit TableAddDlg(const Win_DialogRequest& request);
  int32_t SavedPosition(bool store, QPoint* point) override;
  virtual void OnChoice(int32_t id);
  bool OnCommand(int32_t id, int32_t code) override;
  SmartEdit* CountEdit() const { return m_count; }
  SmartEdit* IntervalEdit() const { return m_interval; }

 protected:
  void DoDataExchange(DataExchange& dx) override;

 private:
  // Both are children of the dialog, which deletes them with it.
  SmartEdit* m_count = nullptr;
  SmartEdit* m_interval = nullptr;
  bool m_attached = false;
};

class TableRemoveDlg : public CFGXDialog {
 public:
  explicit TableRemoveDlg(const Win_DialogRequest& request);
  int32_t SavedPosition(bool store, QPoint* point) override;
  virtual void OnChoice(int32_t id);
  bool OnCommand(int32_t id, int32_t code) override;

 protected:
  void DoDataExchange(DataExchange& dx) override;
};

// Registers both dialogs for OS_InvokeDialog.
void TableDataDialogs_Register();
