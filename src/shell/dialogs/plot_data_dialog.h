// "Plot Table Data": the user picks the two columns of a table that are plotted as points,
// and whether the pairs are rectangular (x, y) or polar (r, θ). Each coordinate has a menu
// button whose menu lists the table's column headers as notation; the headers of columns
// without a number are grayed, and the menu's title cannot be chosen. A sample shows the
// resulting pair, as "(A, B)". The core prepares the record and the menus' notation, and
// plots the chosen columns after Plot.
#pragma once

#include "shell/dialogs/fgx_dialog.h"

class CMenuButton;
class CMfsButton;
class CMfsMenu;

constexpr int32_t kPlotDataID_Sample = 1368;
constexpr int32_t kPlotDataID_First = 1369;
constexpr int32_t kPlotDataID_Second = 1370;
constexpr int32_t kPlotDataID_Rectangular = 1266;
constexpr int32_t kPlotDataID_Polar = 1267;

class CPlotData : public CFGXDialog {
 public:
  explicit CPlotData(const Win_DialogRequest& request);
  ~CPlotData() override;

  int32_t SavedPosition(bool store, QPoint* point) override;
  bool OnCommand(int32_t id, int32_t code) override;

  // The buttons' captions for the form ("x" and "y", or "r" and "θ"), italic when the
  // sketch italicizes mathematical labels.
  void UpdateColumnButtons();
  // The menu of a coordinate's column (the command of its button); a choice is written
  // into the record at once and shown in the sample.
  void ShowColumnMenu(int32_t command);

  CMenuButton* ColumnButton(int index) const { return index == 0 ? m_first : m_second; }
  CMfsButton* Sample() const { return m_sample; }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(DataExchange& dx) override;

 private:
  // Children of the dialog.
  CMenuButton* m_first = nullptr;
  CMenuButton* m_second = nullptr;
  CMfsButton* m_sample = nullptr;
  // Only while a column menu is built and tracked.
  CMfsMenu* m_mfsMenu = nullptr;
};

// Registers the dialog for OS_InvokeDialog.
void PlotDataDlg_Register();
