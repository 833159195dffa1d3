/*
 * Moves values between the controls of two template dialogs and the DlgItem array that Sheet()
 * returns. Items go one at a time: EntryOf turns an item into a DlgControl, Dialog_ExchangeControl
 * moves it to or from the window, and StoreEntry writes it back when dx.save is set. A click on a
 * radio button passes through OnCommand to OnChoice, which checks the button and runs a saving
 * exchange. The add dialog ends its exchange by enabling or disabling its two edits from the
 * choice then in the record.
 */
#include "shell/dialogs/table_data_dialogs.h"

#include <QAbstractButton>

#include <array>

#include "dialogs/dialog_controls.h"
#include "dialogs/dlg_item.h"
#include "graphing/table_commands.h"
#include "shell/dialogs/dialog_exchange.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/controls/smart_edit.h"

namespace {

// The ids of each radio pair must stay consecutive, because CheckRadioButton walks from the first
// id to the last.
constexpr int32_t kAddOneNow = 1266;
constexpr int32_t kAddAsValuesChange = 1267;
constexpr int32_t kCountEdit = 1252;
constexpr int32_t kIntervalEdit = 1253;
constexpr int32_t kRemoveLast = 1366;
constexpr int32_t kRemoveAll = 1367;

using K = Win_ControlKind;

// The second radio button, the count edit and the label after it read as one sentence across a
// row: the button spans x 7 to 37, the edit 37 to 61, and the label starts at 65. Moving or
// widening one means shifting the others.
constexpr std::array kAddControls = {
    Win_TemplateControl{kAddOneNow, K::RadioButton, u"Add One Entry Now", 7, 7, 150, 10, kWinStyle_Group},
    Win_TemplateControl{kAddAsValuesChange, K::RadioButton, u"Add", 7, 23, 30, 10},
    Win_TemplateControl{kCountEdit, K::Edit, u"", 37, 22, 24, 12},
    Win_TemplateControl{-1, K::Static, u"Entries as Values Change,", 65, 24, 120, 8, kWinStyle_NoWrap},
    Win_TemplateControl{-1, K::Static, u"Adding 1 Entry Every", 19, 40, 88, 8, kWinStyle_NoWrap},
    Win_TemplateControl{kIntervalEdit, K::Edit, u"", 108, 38, 30, 12},
    Win_TemplateControl{-1, K::Static, u"Second(s)", 142, 40, 50, 8, kWinStyle_NoWrap},
    Win_TemplateControl{-1, K::Static, u"Shortcut: To Add One Entry, double-click a table.", 7, 60, 216, 16},
    Win_TemplateControl{kWinID_Help, K::PushButton, u"&Help", 7, 84, 50, 14},
    Win_TemplateControl{kWinID_Cancel, K::PushButton, u"Cancel", 119, 84, 50, 14},
    Win_TemplateControl{kWinID_OK, K::DefPushButton, u"OK", 173, 84, 50, 14},
};
constexpr Win_DialogTemplate kAddTemplate{269, u"Add Table Data", 230, 105, kAddControls};

constexpr std::array kRemoveControls = {
    Win_TemplateControl{kRemoveLast, K::RadioButton, u"Remove Last Entry", 7, 7, 150, 10, kWinStyle_Group},
    Win_TemplateControl{kRemoveAll, K::RadioButton, u"Remove All Table Entries", 7, 21, 150, 10},
    Win_TemplateControl{-1, K::Static,
                        u"Shortcut: To Remove Last Entry, hold down the Shift key while double-clicking a table.", 7,
                        40, 216, 18},
    Win_TemplateControl{kWinID_Help, K::PushButton, u"&Help", 7, 66, 50, 14},
    Win_TemplateControl{kWinID_Cancel, K::PushButton, u"Cancel", 119, 66, 50, 14},
    Win_TemplateControl{kWinID_OK, K::DefPushButton, u"OK", 173, 66, 50, 14},
};
constexpr Win_DialogTemplate kRemoveTemplate{270, u"Remove Table Data", 230, 87, kRemoveControls};

// Kept at file scope so that a position outlives the dialog object; each dialog has its own flag
// and point.
int32_t gAddHave = 0;
QPoint gAddPoint;
int32_t gRemoveHave = 0;
QPoint gRemovePoint;

// The table commands keep their record as data items; the exchange speaks control entries.
// One item is exchanged through an entry of the same meaning and copied back when saving.
DlgControl EntryOf(const DlgItem& item) {
  // Zeroed first, so a field that the item's type does not fill stays 0.
  DlgControl entry{};
  entry.flags = item.state;
  switch (item.type) {
    case kDlgItem_ButtonGroup:
      entry.type = kDlgControl_RadioGroup;
      entry.value.index = static_cast<int32_t>(item.Word());
      entry.maximum = item.extra;
      break;
    case kDlgItem_Range:
      entry.type = kDlgControl_Integer;
      entry.value.index = static_cast<int32_t>(item.Word());
      entry.maximum = item.extra;
      // Only a range carries a lower bound, in the item's spare field; extra holds the upper one.
      entry.minimum = item.spare;
      break;
    case kDlgItem_Number:
      entry.type = kDlgControl_Number;
      entry.value.number = item.Number();
      break;
    default:
      entry.type = kDlgControl_Drawn;  // exchanged with nothing
      break;
  }
  return entry;
}

// An entry of any other type, such as the Drawn one EntryOf makes for an unknown item, leaves the
// item untouched.
void StoreEntry(const DlgControl& entry, DlgItem* item) {
  if (entry.type == kDlgControl_Number)
    item->SetNumber(entry.value.number);
  else if (entry.type == kDlgControl_RadioGroup || entry.type == kDlgControl_Integer)
    item->SetWord(static_cast<uint32_t>(entry.value.index));
}

// A null item counts as success, so it does not fail the whole exchange.
bool ExchangeItem(QWidget* window, int32_t id, DlgItem* item, DataExchange& dx) {
  if (!item) return true;
  DlgControl entry = EntryOf(*item);
  const bool ok = Dialog_ExchangeControl(window, id, &entry, !dx.save, true, dx);
  // When loading, the record is only read; the entry is a local copy and is dropped.
  if (dx.save) StoreEntry(entry, item);
  return ok;
}

// Checks the one button of the pair, as a click on it would.
void CheckRadioButton(CFGXDialog* dialog, int32_t first, int32_t last, int32_t id) {
  // For id 1267 in the add dialog, 1266 is set unchecked and 1267 checked. An id with no button
  // behind it is skipped.
  for (int32_t i = first; i <= last; ++i)
    if (auto* button = qobject_cast<QAbstractButton*>(dialog->controlById(i))) {
      // Keeps setChecked from emitting toggled; the blocker lasts for one pass of the loop.
      const QSignalBlocker blocker(button);
      button->setChecked(i == id);
    }
}

}  // namespace

TableAddDlg::TableAddDlg(const Win_DialogRequest& request)
    : CFGXDialog(kAddTemplate, request.dialogData, Dialog_AdaptChangeProc(request.contentsChanged), 0,
                 request.parent) {}

int32_t TableAddDlg::SavedPosition(bool store, QPoint* point) {
  return Dialog_ExchangeSavedPosition(store, point, &gAddHave, &gAddPoint);
}

void TableAddDlg::OnChoice(int32_t id) {
  // The button has to be checked before the save, which reads the choice from the controls.
  CheckRadioButton(this, kAddOneNow, kAddAsValuesChange, id);
  UpdateData(true);
}

bool TableAddDlg::OnCommand(int32_t id, int32_t code) {
  // Only clicks on the two radio buttons are taken here; OK, Cancel, Help and other codes go on to
  // the base class.
  if (code == kWinBN_Clicked && (id == kAddOneNow || id == kAddAsValuesChange)) {
    OnChoice(id);
    return true;
  }
  return CFGXDialog::OnCommand(id, code);
}

void TableAddDlg::DoDataExchange(DataExchange& dx) {
  CFGXDialog::DoDataExchange(dx);
  // The exchange runs many times in a dialog's life, but the edits may be attached only once. This
  // happens even when there is no record to exchange.
  if (!m_attached) {
    m_attached = true;
    // The count is a whole number: the edit takes digits alone.
    m_count = AttachSmartEdit(kCountEdit, u"0123456789", false);
    m_interval = AttachSmartEdit(kIntervalEdit, nullptr, false);
  }
  auto* items = static_cast<DlgItem*>(Sheet());
  if (!items) return;
  // The choice goes first, then the count, then the seconds. The first failure stops the rest and
  // returns before the edits' enabled state is touched.
  if (!ExchangeItem(this, kAddOneNow, &items[kAddTableData_Choice], dx) ||
      !ExchangeItem(this, kCountEdit, &items[kAddTableData_Count], dx) ||
      !ExchangeItem(this, kIntervalEdit, &items[kAddTableData_Seconds], dx)) {
    dx.failed = true;
    return;
  }
  // Read from the record, not the buttons, so one test serves both directions: a save has just
  // stored the choice, and a load started from it. Choice 1 is the second button and enables both
  // edits; choice 0 disables them.
  const bool collecting = items[kAddTableData_Choice].Word() == 1;
  EnableControl(kCountEdit, collecting);
  EnableControl(kIntervalEdit, collecting);
}

TableRemoveDlg::TableRemoveDlg(const Win_DialogRequest& request)
    : CFGXDialog(kRemoveTemplate, request.dialogData, Dialog_AdaptChangeProc(request.contentsChanged), 0,
                 request.parent) {}

int32_t TableRemoveDlg::SavedPosition(bool store, QPoint* point) {
  return Dialog_ExchangeSavedPosition(store, point, &gRemoveHave, &gRemovePoint);
}

void TableRemoveDlg::OnChoice(int32_t id) {
  CheckRadioButton(this, kRemoveLast, kRemoveAll, id);
  UpdateData(true);
}

bool TableRemoveDlg::OnCommand(int32_t id, int32_t code) {
  if (code == kWinBN_Clicked && (id == kRemoveLast || id == kRemoveAll)) {
    OnChoice(id);
    return true;
  }
  return CFGXDialog::OnCommand(id, code);
}

// No other control depends on this choice, so one item is exchanged and nothing is enabled or
// disabled.
void TableRemoveDlg::DoDataExchange(DataExchange& dx) {
  CFGXDialog::DoDataExchange(dx);
  auto* items = static_cast<DlgItem*>(Sheet());
  if (items && !ExchangeItem(this, kRemoveLast, &items[kRemoveTableData_Choice], dx)) dx.failed = true;
}

void TableDataDialogs_Register() {
  Dialog_RegisterMaker<TableAddDlg>(kAddTableDataDialogType);
  Dialog_RegisterMaker<TableRemoveDlg>(kRemoveTableDataDialogType);
}
