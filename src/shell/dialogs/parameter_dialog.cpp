/*
 * Edits a parameter's name, value and kind of units against a record of DlgControl entries
 * supplied with the request. DoDataExchange attaches the value's smart edit on its first run, then
 * moves the value, the name and the units in that order, stopping at the first one that fails. A
 * click on a unit button changes just the text shown after the value, and the record takes the
 * choice at the next save. OnInitDialog then sets the title, shortens the dialog if the units
 * cannot be changed, and places the focus.
 */
#include "shell/dialogs/parameter_dialog.h"

#include <QLabel>
#include <QLineEdit>

#include <array>
#include <string>

#include "calc/parameter.h"
#include "dialogs/dialog_controls.h"
#include "porvane/os/os_strings.h"
#include "shell/dialogs/dialog_exchange.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/controls/smart_edit.h"
#include "sketch/sketch.h"

namespace {

constexpr int32_t kParamDialogType = 11;
constexpr int32_t kValueEdit = 1252;
constexpr int32_t kNameEdit = 1255;
constexpr int32_t kUnitText = 1306;
constexpr int32_t kUnitsGroup = 1305;
constexpr int32_t kUnitsNone = 1266;
constexpr int32_t kUnitsDistance = 1268;
constexpr int32_t kUnitTextCapacity = 64;
constexpr int32_t kValueUnitsTable = 7;
constexpr int32_t kPixelsEntry = 4, kRadiansEntry = 7, kDegreesEntry = 8;

using K = Win_ControlKind;

// The three unit buttons must keep consecutive ids in the order None, Angle, Distance, because
// OnCommand turns an id into a kind by subtracting the first one.
constexpr std::array kControls = {
    Win_TemplateControl{-1, K::Static, u"Name", 7, 7, 80, 8, kWinStyle_NoWrap},
    Win_TemplateControl{kNameEdit, K::Edit, u"", 7, 17, 80, 12},
    Win_TemplateControl{-1, K::Static, u"=", 90, 19, 8, 8, kWinStyle_NoWrap},
    Win_TemplateControl{-1, K::Static, u"Value", 99, 7, 50, 8, kWinStyle_NoWrap},
    Win_TemplateControl{kValueEdit, K::Edit, u"", 99, 17, 50, 12},
    Win_TemplateControl{kUnitText, K::Static, u"$Unit$", 152, 19, 40, 8, kWinStyle_NoWrap},
    Win_TemplateControl{kUnitsGroup, K::GroupBox, u"Units", 7, 35, 185, 28},
    Win_TemplateControl{kUnitsNone, K::RadioButton, u"None", 15, 47, 45, 10, kWinStyle_Group},
    Win_TemplateControl{1267, K::RadioButton, u"Angle", 70, 47, 50, 10},
    Win_TemplateControl{kUnitsDistance, K::RadioButton, u"Distance", 130, 47, 55, 10},
    Win_TemplateControl{kWinID_Help, K::PushButton, u"&Help", 7, 71, 50, 14},
    Win_TemplateControl{kWinID_Cancel, K::PushButton, u"Cancel", 88, 71, 50, 14},
    Win_TemplateControl{kWinID_OK, K::DefPushButton, u"OK", 142, 71, 50, 14},
};
constexpr Win_DialogTemplate kTemplate{244, u"Parameter", 199, 92, kControls};

// Without their units the push buttons follow the bottom edge up.
constexpr DialogResizeRow kShortenedRows[] = {
    {kWinID_Cancel, kResize_MoveY, 0}, {kWinID_Help, kResize_MoveY, 0}, {kWinID_OK, kResize_MoveY, 0}, {0, 0, 0}};

// The remembered position is shared by all instances of the dialog and lasts as long as the
// process.
int32_t gHave = 0;
QPoint gPoint;

// The buffer has one unit more than the capacity for the terminating zero. A result of zero or
// less from the string table gives an empty text.
QString UnitString(int32_t entry) {
  std::u16string text(kUnitTextCapacity + 1, u'\0');
  if (OS_GetStringAsUTF16(kValueUnitsTable, static_cast<uint16_t>(entry), text.data(), kUnitTextCapacity + 1) <= 0)
    return {};
  return QString::fromUtf16(text.c_str()).left(kUnitTextCapacity);
}

}  // namespace

ParameterDlg::ParameterDlg(const Win_DialogRequest& request)
    : CFGXDialog(kTemplate, request.dialogData, Dialog_AdaptChangeProc(request.contentsChanged), 0, request.parent) {
}

int32_t ParameterDlg::SavedPosition(bool store, QPoint* point) {
  return Dialog_ExchangeSavedPosition(store, point, &gHave, &gPoint);
}

bool ParameterDlg::OnCommand(int32_t id, int32_t code) {
  // The kind is the distance from the first button: 1266 gives 0 (none) and 1268 gives 2
  // (distance).
  if (code == kWinBN_Clicked && id >= kUnitsNone && id <= kUnitsDistance) {
    // Only shown: the record learns the choice at OK.
    UpdateUnitText(id - kUnitsNone);
    return true;
  }
  if (id == kNameEdit && code == kWinEN_Change) {
    if (auto* edit = qobject_cast<QLineEdit*>(controlById(kNameEdit))) Dialog_ExpandSymbolNamesInEdit(edit);
    return true;
  }
  return CFGXDialog::OnCommand(id, code);
}

void ParameterDlg::UpdateUnitText(int32_t kind) {
  // Kind 0, or any kind other than 1 and 2, leaves the text empty, which clears the label.
  QString text;
  if (kind == 1) {
    // Directed degrees are degrees too.
    text = UnitString(Sketch_GetAngleUnit() != 0 ? kDegreesEntry : kRadiansEntry);
  } else if (kind == 2) {
    // The distance units sit in consecutive entries from 4: unit 0 reads entry 4, unit 1 entry 5,
    // and any other unit entry 6.
    const int32_t unit = Sketch_GetDistanceUnit();
    text = UnitString(kPixelsEntry + (unit == 0 ? 0 : unit == 1 ? 1 : 2));
  }
  if (auto* label = qobject_cast<QLabel*>(controlById(kUnitText))) label->setText(text);
}

void ParameterDlg::DoDataExchange(DataExchange& dx) {
  CFGXDialog::DoDataExchange(dx);
  auto* record = static_cast<DlgControl*>(Sheet());
  if (!record) return;
  // The smart edit must exist and know its decimals before the value is first shown. The flag, not
  // the pointer, marks the attempt, so an attachment that gave null is not tried again.
  if (!m_attached) {
    m_attached = true;
    m_value = AttachSmartEdit(kValueEdit, nullptr, false);
    if (m_value) m_value->SetDisplayDecimals(record[kParamDialog_Precision].value.index);
  }
  const bool load = !dx.save;
  // A value that fails ends the exchange here: the precision, the name and the units in the record
  // then stay as they were.
  if (!Dialog_ExchangeControl(this, kValueEdit, &record[kParamDialog_Value], load, true, dx)) return;
  // The number of decimals goes back with the value, so the record's precision follows what the
  // user typed.
  if (dx.save && m_value) record[kParamDialog_Precision].value.index = m_value->GetDecimalPlaces();
  if (!Dialog_ExchangeControl(this, kNameEdit, &record[kParamDialog_Name], load, true, dx)) return;
  if (!Dialog_ExchangeControl(this, kUnitsNone, &record[kParamDialog_Units], load, true, dx)) return;
  if (load) {
    UpdateUnitText(record[kParamDialog_Units].value.index);
    Dialog_ShowTextInControlFont(controlById(kNameEdit));
  }
}

bool ParameterDlg::OnInitDialog() {
  CFGXDialog::OnInitDialog();
  auto* record = static_cast<DlgControl*>(Sheet());
  if (!record) return true;
  setWindowTitle(QString::fromUtf16(record[kParamDialog_Title].value.text ? record[kParamDialog_Title].value.text
                                                                          : u""));
  if (auto* label = qobject_cast<QLabel*>(controlById(kUnitText))) label->clear();
  UpdateUnitText(record[kParamDialog_Units].value.index);
  // Units that are not enabled in the record are hidden, and the window loses the height of their
  // group. A window 150 pixels high with a group of 45 becomes 105 high.
  if (!(record[kParamDialog_Units].flags & kDlgControlFlag_Enabled)) {
    for (int32_t id = kUnitsNone; id <= kUnitsDistance; ++id)
      if (QWidget* button = controlById(id)) button->hide();
    int groupHeight = 0;
    if (QWidget* group = controlById(kUnitsGroup)) {
      groupHeight = group->height();
      group->hide();
    }
    // The table has to be in place before the resize below, since it tells how the push buttons
    // follow the bottom edge.
    SetResizeTable(kShortenedRows, false);
    const QSize shorter(width(), height() - groupHeight);
    // The minimum is lowered first, because Qt does not resize a widget below its minimum size.
    // The new size is then fixed.
    setMinimumSize(shorter);
    resize(shorter);
    setFixedSize(shorter);
  }
  // The record picks the starting field: 1 means the name, anything else the value.
  const bool nameFirst = record[kParamDialog_NameFirst].value.index == 1;
  if (auto* edit = qobject_cast<QLineEdit*>(controlById(nameFirst ? kNameEdit : kValueEdit))) {
    edit->setFocus();
    edit->selectAll();
  }
  return false;
}

void ParameterDlg_Register() { Dialog_RegisterMaker<ParameterDlg>(kParamDialogType); }
