// The object properties sheet: one page for each sheet that the core filled for the object,
// in a fixed order, titled after the object. It follows the user to another object clicked
// in the sketch (back-click), chosen from the Object page's Parents and Children menus or
// from a link in its description: the pages come down, the core moves the record to the new
// object, and the pages are built again for it.
//
// The pages of each sheet are made by the maker registered for its index; a sheet without
// a maker is not shown (the Object page is the sheet's own and always there).
#pragma once

#include <QString>

#include <cstdint>

#include "dialogs/dialog_sheets.h"
#include "gobjdefs/gobj.h"
#include "port/dialogs/core_dialogs.h"
#include "shell/sheets/fgx_prop_sheet.h"

class FGXPropPage;

// (sheet index, control index) -> the page's control id of the entry, 0 for none. An index
// outside the sheet's controls warns and gives 0.
int32_t PropCtrlID(int32_t sheet, int32_t index);

// The help topic of the sheet's page, 0 for an unknown sheet.
int32_t PropSheet_HelpTopic(int32_t sheet);

// The sheets after the Object page in the order their pages are added.
extern const int32_t kPropSheetBuildOrder[kDialogMaxSheets - 1];

// The sheet's title for the object: "Properties of" and its name while that is at most 45
// characters, else with its label alone, else the label by itself.
QString PropDlg_MakeTitle(GObj target);

// Makes the page of one sheet over its control array, for the target.
using PropPageMaker = FGXPropPage* (*)(DlgControl* controls, GObj target);
// Registers the maker of the sheet's page (none removes it); the previous maker.
PropPageMaker PropDlg_RegisterPageMaker(int32_t sheet, PropPageMaker maker);

class CPropDlg : public CFGXPropSheet {
 public:
  // The record is the core's DialogSheetTable.
  CPropDlg(DialogSheetTable* record, bool backClicks, const CFGXChangeProc& changeProc, QWidget* parent = nullptr);
  explicit CPropDlg(const Win_DialogRequest& request);
  ~CPropDlg() override;

  // Makes and adds the pages of the record (the Object page only when it has none yet), sets
  // the title and makes the page of the first sheet index active when there is one.
  void BuildPages(int32_t firstSheet);
  // Takes every page but the Object page down; the Object page saves into the record.
  void RemovePages();
  // With true: the page on view becomes the record's first sheet and the pages come down.
  // With false: a pending retarget (a back-clicked object) is handed to the core, then the
  // pages are built again.
  void UpdatePages(bool remove) override;
  // The pages carry their own help topics.
  void SetHelpTopic(int32_t) {}

  DialogSheetTable* Record() const { return m_record; }
  GObj Target() const { return m_targetCell ? static_cast<GObj>(*m_targetCell) : kNullMemRef; }

 protected:
  bool OnInitDialog() override;

 private:
  DialogSheetTable* m_record;
  uint32_t* m_targetCell = nullptr;
  int m_pendingActive = -1;
};

// The sheet answers the properties dialog type of OS_InvokeDialog.
void PropDlg_Register();
