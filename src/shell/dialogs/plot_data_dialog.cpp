/*
 * Lets the user choose two table columns and a coordinate form, writing each choice into the
 * core's record as it is made. The form's radio buttons set the record's polar word, from which
 * UpdateColumnButtons takes the captions. A column button sends its id plus an offset, and
 * ShowColumnMenu turns that into a menu built from the core's notation, runs it and stores the
 * chosen item number. The sample asks the core for the pair again after a data load and after a
 * new column choice.
 */
#include "shell/dialogs/plot_data_dialog.h"

#include <QAbstractButton>
#include <QAction>

#include <array>
#include <memory>

#include "dialogs/dlg_item.h"
#include "graphing/table_commands.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_strings.h"
#include "port/front_end/mfs_menu.h"
#include "port/system/port_seams.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/controls/menu_button.h"
#include "shell/controls/mfs_button.h"
#include "sketch/sketch.h"

namespace {

using K = Win_ControlKind;

constexpr int32_t kCalculatorTable = 14;
constexpr uint16_t kXText = 32, kYText = 33, kThetaText = 34, kRText = 35;

constexpr std::array kControls = {
    Win_TemplateControl{-1, K::Static, u"Plot Points from Table:", 7, 7, 150, 8, kWinStyle_NoWrap},
    Win_TemplateControl{-1, K::GroupBox, u"Column Choice:", 7, 20, 104, 52},
    Win_TemplateControl{kPlotDataID_First, K::PushButton, u"x", 14, 33, 44, 14},
    Win_TemplateControl{kPlotDataID_Second, K::PushButton, u"y", 62, 33, 44, 14},
    Win_TemplateControl{kPlotDataID_Sample, K::Custom, u"Sample", 14, 52, 92, 16},
    Win_TemplateControl{-1, K::GroupBox, u"Coordinates:", 117, 20, 76, 52},
    Win_TemplateControl{kPlotDataID_Rectangular, K::RadioButton, u"Rec&tangular", 124, 34, 64, 10, kWinStyle_Group},
    Win_TemplateControl{kPlotDataID_Polar, K::RadioButton, u"&Polar", 124, 52, 64, 10},
    Win_TemplateControl{kWinID_Help, K::PushButton, u"&Help", 7, 80, 50, 14},
    Win_TemplateControl{kWinID_Cancel, K::PushButton, u"&Cancel", 89, 80, 50, 14},
    Win_TemplateControl{kWinID_OK, K::DefPushButton, u"&Plot", 143, 80, 50, 14},
};
constexpr Win_DialogTemplate kTemplate{273, u"Plot Table Data", 200, 101, kControls};

int32_t gHave = 0;
QPoint gAt;

// The buffer holds 15 units and the terminating zero; an entry that cannot be read gives an empty
// text.
QString TableString(int32_t table, uint16_t entry) {
  char16_t text[16] = {};
  if (OS_GetStringAsUTF16(table, entry, text, 16) <= 0) return {};
  return QString::fromUtf16(text);
}

bool IsChecked(const QWidget* control) {
  const auto* radio = qobject_cast<const QAbstractButton*>(control);
  return radio && radio->isChecked();
}

void CheckRadio(QWidget* control, bool checked) {
  if (auto* radio = qobject_cast<QAbstractButton*>(control)) {
    // Signals are held back while the record's state is shown, so that setting a button from code
    // is not heard as a change.
    const QSignalBlocker blocker(radio);
    radio->setChecked(checked);
  }
}

}  // namespace

CPlotData::CPlotData(const Win_DialogRequest& request)
    : CFGXDialog(kTemplate, request.dialogData, Dialog_AdaptChangeProc(request.contentsChanged), 0, request.parent) {}

CPlotData::~CPlotData() {
  Porvane_Assert(m_mfsMenu == nullptr, 1, "~CPlotData found m_mfsMenu allocated.");
}

int32_t CPlotData::SavedPosition(bool store, QPoint* point) {
  return Dialog_ExchangeSavedPosition(store, point, &gHave, &gAt);
}

bool CPlotData::OnInitDialog() {
  // The three buttons are made before the base initialisation: a data load that ran without
  // m_sample would leave the pair unset.
  auto attach = [this](int32_t id) -> CMenuButton* {
    // Ownership changes hands only on success: release leaves the button to the dialog, while a
    // failed attachment lets the unique_ptr delete it and yields null. Users of m_first and
    // m_second therefore test for null.
    auto button = std::make_unique<CMenuButton>(0, nullptr);
    // In its control's place the button is a child of the dialog.
    return button->AttachDlgItem(controlById(id)) ? button.release() : nullptr;
  };
  m_first = attach(kPlotDataID_First);
  m_second = attach(kPlotDataID_Second);
  if (QWidget* place = controlById(kPlotDataID_Sample)) {
    m_sample = CMfsButton::FromDlgItem(place);
    // It shows the pair; there is nothing to press.
    m_sample->setFocusPolicy(Qt::NoFocus);
  }
  CFGXDialog::OnInitDialog();
  UpdateColumnButtons();
  return true;
}

void CPlotData::DoDataExchange(DataExchange& dx) {
  CFGXDialog::DoDataExchange(dx);
  auto* items = static_cast<DlgItem*>(Sheet());
  if (!items) return;
  if (dx.save) {
    // Only the form is saved here, because ShowColumnMenu has already written the column choices.
    // Anything but a checked Rectangular button is saved as polar.
    items[kPlotTableData_Polar].SetWord(IsChecked(controlById(kPlotDataID_Rectangular)) ? 0 : 1);
    return;
  }
  const bool polar = items[kPlotTableData_Polar].Word() == 1;
  CheckRadio(controlById(kPlotDataID_Rectangular), !polar);
  CheckRadio(controlById(kPlotDataID_Polar), polar);
  if (m_sample) m_sample->SetMFS(PlotTableData_GetCurrentCoordinatePairMFS());
}

void CPlotData::UpdateColumnButtons() {
  const auto* items = static_cast<const DlgItem*>(Sheet());
  const bool polar = items && items[kPlotTableData_Polar].Word() == 1;
  const SketchPrefs* prefs = Sketch_GetCurrentPrefs();
  const bool italic = prefs && prefs->italicLabels;
  // A polar pair is r first and theta second, the reverse of the order of their entries in the
  // string table.
  const uint16_t entries[2] = {polar ? kRText : kXText, polar ? kThetaText : kYText};
  for (int index = 0; index < 2; ++index) {
    CMenuButton* button = ColumnButton(index);
    if (!button) continue;
    if (button->font().italic() != italic) {
      QFont font = button->font();
      font.setItalic(italic);
      button->setFont(font);
    }
    button->setText(TableString(kCalculatorTable, entries[index]));
  }
}

void CPlotData::ShowColumnMenu(int32_t command) {
  auto* items = static_cast<DlgItem*>(Sheet());
  // Undoes the offset that keeps a button's menu command apart from its plain id, and so finds the
  // button to open the menu at.
  const int32_t control = command - kMenuButtonCommandOffset;
  QWidget* button = controlById(control);
  if (!items || !button) return;
  const int32_t index = control == kPlotDataID_First ? kPlotTableData_First : kPlotTableData_Second;
  DlgItem& entry = items[index];
  // The item's extra number is the number of the last menu item, and its word is the item chosen
  // now.
  const int32_t count = entry.extra;
  const auto current = static_cast<int32_t>(entry.Word());

  auto menu = std::make_unique<CMfsMenu>(this);
  m_mfsMenu = menu.get();
  // With a count of 4 the menu gets the title, a separator, and items 2, 3 and 4 for columns 1, 2
  // and 3. The title is appended under id 0 although the core knows it as item 1.
  for (int32_t i = 0; i <= count; ++i) {
    if (i == 1) {
      menu->addSeparator();
      continue;
    }
    // Item 1 is the menu's title, item k from 2 on the header of column k - 1.
    int32_t enabled = 0;
    const MemRef node = PlotTableData_GetColumnPopupMenuItem(index == kPlotTableData_First ? 1 : 2, i == 0 ? 1 : i,
                                                             &enabled);
    // An item without notation is skipped and the rest still follow; a failed append ends the
    // list, and the menu runs with what it has.
    if (!node) continue;
    if (!menu->AppendItem(i, node, enabled != 0, i == current)) break;
  }
  const QAction* chosen = Port_ExecMenu(menu.get(), button->mapToGlobal(QPoint(0, 0)));
  // Grayed items and the title are never a choice, however the menu was answered.
  const int32_t id = chosen && chosen->isEnabled() ? CMfsMenu::ItemId(chosen) : 0;
  // Id 0 stands for no choice, so it fails this test together with the title. Choosing the current
  // column again changes nothing.
  if (id >= 2 && id != current) {
    // The record is written before the pair is asked for, so that the sample can show the new
    // column.
    entry.SetWord(static_cast<uint32_t>(id));
    if (m_sample) m_sample->SetMFS(PlotTableData_GetCurrentCoordinatePairMFS());
  }
  // The id was read from the chosen action earlier, because the menu's actions go with it. The
  // pointer is cleared afterwards, as the destructor asserts that it is null.
  menu.reset();
  m_mfsMenu = nullptr;
}

bool CPlotData::OnCommand(int32_t id, int32_t code) {
  auto* items = static_cast<DlgItem*>(Sheet());
  if (code == kWinBN_Clicked && (id == kPlotDataID_Rectangular || id == kPlotDataID_Polar) && items) {
    // The record comes first, because UpdateColumnButtons reads the form from it and not from the
    // radio buttons.
    items[kPlotTableData_Polar].SetWord(id == kPlotDataID_Polar ? 1 : 0);
    UpdateColumnButtons();
    return true;
  }
  if (id == kPlotDataID_First + kMenuButtonCommandOffset || id == kPlotDataID_Second + kMenuButtonCommandOffset) {
    ShowColumnMenu(id);
    return true;
  }
  return CFGXDialog::OnCommand(id, code);
}

void PlotDataDlg_Register() { Dialog_RegisterMaker<CPlotData>(kPlotTableDataDialogType); }
