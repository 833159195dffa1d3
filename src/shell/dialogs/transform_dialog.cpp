/*
 * Builds the Translate, Rotate and Dilate dialogs from control tables and runs them on one shared
 * base class. The record behind Entries() holds the state that counts: FillControls sets the
 * controls from it, and SaveControls writes the controls back and ends in SetValid, which notes
 * whether the typed values could be read. A click on a choice radio saves first and fills
 * afterwards, so the controls that appear follow the record and not the click. A Marked radio can
 * be chosen only while its quantity can be shown. TransformDlgs_Register ties the three classes to
 * their dialog kinds.
 */
#include "shell/dialogs/transform_dialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <array>

#include "dialogs/dialog_controls.h"
#include "dialogs/dialog_quantities.h"
#include "dialogs/dialog_sheets.h"
#include "dialogs/transform_dialog.h"
#include "mfs/mfs_node.h"
#include "porvane/os/os_strings.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/controls/mfs_button.h"
#include "shell/app/resource_strings.h"
#include "shell/controls/smart_edit.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"

namespace {

constexpr int32_t kUnitsTable = 7;
// Each of these three is the first of three consecutive entries, and the unit, clamped to 0 to 2,
// is added to it: distance unit 1 gives entry 11, " cm", and angle unit 2 gives entry 15.
constexpr uint16_t kAngleNameEntry = 7;       // "radians", "degrees", "directed degrees"
constexpr uint16_t kDistanceSuffixEntry = 10;  // " pixels", " cm", " in."
constexpr uint16_t kAngleSuffixEntry = 13;     // " radians", "°", "°"

// The position every transformation dialog opens at.
int32_t gHavePosition = 0;
// Kept at file scope so that it outlives each dialog; all three reach it through
// CTransformDlgBase::SavedPosition.
QPoint gPosition;

// Translate.
constexpr int32_t kTrPolar = 1016, kTrRectangular = 1017, kTrMarked = 1018;
// CTranslateDlg::IsChoiceRadio accepts the whole range 1041 to 1049, which also spans the unit
// labels 1045 to 1047. A new control numbered inside it would have its clicks handled as a change
// of choice.
constexpr int32_t kTrDistanceFixed = 1041, kTrDistanceMarked = 1042, kTrDistanceEdit = 1019, kTrDistanceUnit = 1045;
constexpr int32_t kTrMarkedX = 1023;
constexpr int32_t kTrVerticalFixed = 1043, kTrVerticalMarked = 1044, kTrVerticalEdit = 1030, kTrVerticalUnit = 1046;
constexpr int32_t kTrMarkedY = 1031;
constexpr int32_t kTrAngleFixed = 1048, kTrAngleMarked = 1049, kTrAngleEdit = 1032, kTrAngleUnit = 1047;
constexpr int32_t kTrMarkedAngle = 1033;
constexpr int32_t kTrHorizontalBox = 1055, kTrByBox = 1056, kTrVerticalBox = 1050, kTrAtBox = 1051;
constexpr int32_t kTrFromBox = 1053, kTrToBox = 1054, kTrHead = 1028, kTrTail = 1029;

// The left frames ("Horizontal:", "By:", "From:") share one place, the right ones ("Vertical:",
// "At:", "To:") another; the controls of each choice lie in the same places too.
constexpr std::array kTranslateControls = {
    Win_TemplateControl{-1, Win_ControlKind::GroupBox, u"Translation Vector:", 7, 4, 216, 26},
    Win_TemplateControl{kTrPolar, Win_ControlKind::RadioButton, u"Polar", 16, 15, 56, 10, kWinStyle_Group},
    Win_TemplateControl{kTrRectangular, Win_ControlKind::RadioButton, u"Rectangular", 82, 15, 62, 10},
    Win_TemplateControl{kTrMarked, Win_ControlKind::RadioButton, u"Marked", 156, 15, 56, 10},
    Win_TemplateControl{kTrHorizontalBox, Win_ControlKind::GroupBox, u"Horizontal:", 7, 34, 106, 62},
    Win_TemplateControl{kTrByBox, Win_ControlKind::GroupBox, u"By:", 7, 34, 106, 62},
    Win_TemplateControl{kTrFromBox, Win_ControlKind::GroupBox, u"From:", 7, 34, 106, 62},
    Win_TemplateControl{kTrVerticalBox, Win_ControlKind::GroupBox, u"Vertical:", 117, 34, 106, 62},
    Win_TemplateControl{kTrAtBox, Win_ControlKind::GroupBox, u"At:", 117, 34, 106, 62},
    Win_TemplateControl{kTrToBox, Win_ControlKind::GroupBox, u"To:", 117, 34, 106, 62},
    Win_TemplateControl{kTrDistanceFixed, Win_ControlKind::RadioButton, u"&Fixed Distance", 14, 46, 92, 10,
                        kWinStyle_Group},
    Win_TemplateControl{kTrDistanceMarked, Win_ControlKind::RadioButton, u"&Marked Distance", 14, 58, 92, 10},
    Win_TemplateControl{kTrDistanceEdit, Win_ControlKind::Edit, u"", 14, 74, 50, 12},
    Win_TemplateControl{kTrDistanceUnit, Win_ControlKind::Static, u"inches", 67, 76, 40, 8},
    Win_TemplateControl{kTrMarkedX, Win_ControlKind::PushButton, u"Marked Distance X", 14, 72, 92, 16},
    Win_TemplateControl{kTrVerticalFixed, Win_ControlKind::RadioButton, u"&Fixed Distance", 124, 46, 92, 10,
                        kWinStyle_Group},
    Win_TemplateControl{kTrVerticalMarked, Win_ControlKind::RadioButton, u"&Marked Distance", 124, 58, 92, 10},
    Win_TemplateControl{kTrVerticalEdit, Win_ControlKind::Edit, u"", 124, 74, 50, 12},
    Win_TemplateControl{kTrVerticalUnit, Win_ControlKind::Static, u"inches", 177, 76, 40, 8},
    Win_TemplateControl{kTrMarkedY, Win_ControlKind::PushButton, u"Marked Distance Y", 124, 72, 92, 16},
    Win_TemplateControl{kTrAngleFixed, Win_ControlKind::RadioButton, u"&Fixed Angle", 124, 46, 92, 10,
                        kWinStyle_Group},
    Win_TemplateControl{kTrAngleMarked, Win_ControlKind::RadioButton, u"&Marked Angle", 124, 58, 92, 10},
    Win_TemplateControl{kTrAngleEdit, Win_ControlKind::Edit, u"", 124, 74, 50, 12},
    Win_TemplateControl{kTrAngleUnit, Win_ControlKind::Static, u"degrees", 177, 76, 40, 8},
    Win_TemplateControl{kTrMarkedAngle, Win_ControlKind::PushButton, u"Marked Angle", 124, 72, 92, 16},
    // A marked vector runs from its tail to its head.
    Win_TemplateControl{kTrTail, Win_ControlKind::PushButton, u"Tail", 14, 50, 92, 30},
    Win_TemplateControl{kTrHead, Win_ControlKind::PushButton, u"Head", 124, 50, 92, 30},
    Win_TemplateControl{kWinID_Help, Win_ControlKind::PushButton, u"&Help", 7, 104, 50, 14},
    Win_TemplateControl{kWinID_Cancel, Win_ControlKind::PushButton, u"&Cancel", 119, 104, 50, 14},
    Win_TemplateControl{kWinID_OK, Win_ControlKind::DefPushButton, u"&Translate", 173, 104, 50, 14},
};
constexpr Win_DialogTemplate kTranslateTemplate{140, u"Translate", 230, 125, kTranslateControls};
// The list is handed on as a bare pointer without a length, so the closing 0 has to stay last.
constexpr int32_t kTranslateDismiss[] = {kTrPolar, kTrRectangular, kTrMarked, kTrDistanceMarked, kTrVerticalMarked, 0};

// Which controls each translation form shows. forms: bit 0 polar, bit 1 rectangular, bit 2
// marked. states: 1 first distance fixed, 2 marked, 4 angle fixed, 8 marked, 16 vertical
// distance fixed, 32 marked. flags: bit 0 hidden unless a state matches, bit 1 enabled
// even without a matching state.
struct TranslateRow {
  int32_t id;
  // The record's kind 0, 1 or 2 becomes bit 1, 2 or 4 through 1 << form, so 3 means that polar and
  // rectangular share the control.
  uint8_t forms;
  // One matching bit is enough. A frame with 3 shows whether its distance is fixed or marked, and
  // 255 matches whatever the state is, since the state is never zero.
  uint8_t states;
  // Consulted only when the form fits but no state does. 2 keeps a Fixed radio clickable while its
  // Marked partner is chosen; 0 leaves a Marked radio in sight but disabled until FillControls has
  // asked for its mark.
  uint8_t flags;
};
// Example: polar form with a fixed distance, marked angle and fixed vertical distance gives state
// 1 + 8 + 16 = 25. The marked angle button (8) matches and shows, the angle edit (4) does not and
// hides by flag 1, and the Fixed Angle radio (4) stays visible and enabled by flag 2.
constexpr TranslateRow kTranslateRows[] = {
    {kTrDistanceFixed, 3, 1, 2},   {kTrDistanceMarked, 3, 2, 0}, {kTrDistanceEdit, 3, 1, 1},
    {kTrDistanceUnit, 3, 1, 1},    {kTrMarkedX, 3, 2, 1},        {kTrHorizontalBox, 2, 3, 1},
    {kTrByBox, 1, 3, 1},           {kTrVerticalFixed, 2, 16, 2}, {kTrVerticalMarked, 2, 32, 0},
    {kTrVerticalEdit, 2, 16, 1},   {kTrVerticalUnit, 2, 16, 1},  {kTrMarkedY, 2, 32, 1},
    {kTrVerticalBox, 2, 48, 1},    {kTrAngleFixed, 1, 4, 2},     {kTrAngleMarked, 1, 8, 0},
    {kTrAngleEdit, 1, 4, 1},       {kTrAngleUnit, 1, 4, 1},      {kTrMarkedAngle, 1, 8, 1},
    {kTrAtBox, 1, 12, 1},          {kTrFromBox, 4, 255, 1},      {kTrToBox, 4, 255, 1},
    {kTrTail, 4, 255, 1},          {kTrHead, 4, 255, 1},
};

// Rotate.
constexpr int32_t kRoFixed = 1030, kRoMarked = 1031, kRoAngleEdit = 1032, kRoAngleUnit = 1033;
constexpr int32_t kRoMarkedAngle = 1034, kRoCenter = 1035;
// The marked angle button overlaps the angle edit and its unit label on purpose:
// CRotateDlg::FillControls shows either the button or the other two, never both.
constexpr std::array kRotateControls = {
    Win_TemplateControl{-1, Win_ControlKind::GroupBox, u"Rotate By:", 7, 4, 166, 46},
    Win_TemplateControl{kRoFixed, Win_ControlKind::RadioButton, u"&Fixed Angle", 14, 17, 74, 10, kWinStyle_Group},
    Win_TemplateControl{kRoMarked, Win_ControlKind::RadioButton, u"&Marked Angle", 14, 33, 74, 10},
    Win_TemplateControl{kRoAngleEdit, Win_ControlKind::Edit, u"", 92, 16, 40, 12},
    Win_TemplateControl{kRoAngleUnit, Win_ControlKind::Static, u"degrees", 135, 18, 36, 8},
    Win_TemplateControl{kRoMarkedAngle, Win_ControlKind::PushButton, u"Marked Angle", 92, 14, 76, 30},
    Win_TemplateControl{kRoCenter, Win_ControlKind::PushButton, u"Center", 7, 55, 166, 16},
    Win_TemplateControl{kWinID_Help, Win_ControlKind::PushButton, u"&Help", 7, 78, 50, 14},
    Win_TemplateControl{kWinID_Cancel, Win_ControlKind::PushButton, u"&Cancel", 69, 78, 50, 14},
    Win_TemplateControl{kWinID_OK, Win_ControlKind::DefPushButton, u"&Rotate", 123, 78, 50, 14},
};
constexpr Win_DialogTemplate kRotateTemplate{141, u"Rotate", 180, 98, kRotateControls};
constexpr int32_t kRotateDismiss[] = {kRoMarked, 0};

// Dilate.
constexpr int32_t kDiFixed = 1036, kDiMarked = 1037, kDiNumerator = 1038, kDiDenominator = 1042;
// kDiCenter has the same number as kRoCenter, and kDiDenominator the same as kTrDistanceMarked.
// That does no harm because a control is looked up inside its own dialog.
constexpr int32_t kDiBar = 1283, kDiMarkedRatio = 1039, kDiCenter = 1035;
constexpr std::array kDilateControls = {
    // The fraction stands beside "Fixed Ratio", centred on it, and "Marked Ratio" comes
    // under the whole fraction; the marked ratio takes the fraction's place.
    Win_TemplateControl{-1, Win_ControlKind::GroupBox, u"Dilate By:", 7, 4, 166, 62},
    Win_TemplateControl{kDiFixed, Win_ControlKind::RadioButton, u"&Fixed Ratio", 14, 24, 74, 10, kWinStyle_Group},
    Win_TemplateControl{kDiMarked, Win_ControlKind::RadioButton, u"&Marked Ratio", 14, 51, 74, 10},
    Win_TemplateControl{kDiNumerator, Win_ControlKind::Edit, u"", 100, 14, 44, 12},
    Win_TemplateControl{kDiBar, Win_ControlKind::Custom, u"", 100, 28, 44, 2, kWinStyle_Disabled},
    Win_TemplateControl{kDiDenominator, Win_ControlKind::Edit, u"", 100, 32, 44, 12},
    Win_TemplateControl{kDiMarkedRatio, Win_ControlKind::PushButton, u"", 92, 13, 76, 32},
    Win_TemplateControl{kDiCenter, Win_ControlKind::PushButton, u"Center", 7, 71, 166, 16},
    Win_TemplateControl{kWinID_Help, Win_ControlKind::PushButton, u"&Help", 7, 94, 50, 14},
    Win_TemplateControl{kWinID_Cancel, Win_ControlKind::PushButton, u"&Cancel", 69, 94, 50, 14},
    Win_TemplateControl{kWinID_OK, Win_ControlKind::DefPushButton, u"&Dilate", 123, 94, 50, 14},
};
constexpr Win_DialogTemplate kDilateTemplate{142, u"Dilate", 180, 114, kDilateControls};
constexpr int32_t kDilateDismiss[] = {kDiMarked, 0};

// The fraction bar between the numerator and the denominator: one black line along its top.
class FractionBar : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    // Pixel columns count from 0: a bar 60 pixels wide has columns 0 to 59, hence width() - 1.
    painter.drawLine(0, 0, width() - 1, 0);
  }
};

}  // namespace

CTransformDlgBase::CTransformDlgBase(const Win_DialogTemplate& dialogTemplate, const Win_DialogRequest& request,
                                     const int32_t* dismissIds)
    : CFGXDialog(dialogTemplate, request.dialogData, Dialog_AdaptChangeProc(request.contentsChanged), request.flag,
                 request.parent) {
  SetDismissControls(dismissIds);
}

// Every dialog of this family passes the same two variables, and that alone makes them share a
// position.
int32_t CTransformDlgBase::SavedPosition(bool store, QPoint* point) {
  return Dialog_ExchangeSavedPosition(store, point, &gHavePosition, &gPosition);
}

void CTransformDlgBase::DoDataExchange(DataExchange& dx) {
  // Without a record there is nothing to show or keep.
  if (!Entries()) return;
  // The record is written before the base class takes its part in the exchange, so whatever the
  // base does next already finds the new values. SaveControls and SetValid use Entries() without a
  // test of their own and rely on the one above.
  if (dx.save) SaveControls(dx);
  CFGXDialog::DoDataExchange(dx);
}

// Saves the controls as they stand, then rebuilds them from the record. The InUpdateData test
// keeps a click that arrives during an exchange from starting a second one; such a click goes to
// the base class instead.
bool CTransformDlgBase::OnCommand(int32_t id, int32_t code) {
  if (code == kWinBN_Clicked && IsChoiceRadio(id) && !InUpdateData()) {
    UpdateData(true);
    // Runs whatever UpdateData returned. If the save stopped early, as in Rotate without a centre,
    // the record still has the old choice and this sets the radios back to it.
    FillControls();
    return true;
  }
  return CFGXDialog::OnCommand(id, code);
}

// Does two jobs at once: it puts the quantity on the button and answers whether there is one,
// which the callers use to enable the matching Marked radio.
bool CTransformDlgBase::ShowQuantity(CMfsButton* button, int32_t quantity) {
  const MemRef tree = Dlg_GetMFSQuantity(quantity, Sheet());
  if (!button) {
    // With no button to hand the tree to, it has to be disposed of here. Afterwards the handle is
    // only compared with null, not followed.
    if (tree) MFS_DisposeSubexpression(tree);
    return tree != kNullMemRef;
  }
  return button->SetMFS(tree);
}

// An id that is missing or is not a button is passed over quietly. Qt's setChecked emits toggled
// but not clicked, so setting a radio from the record is not a user's click.
void CTransformDlgBase::Check(int32_t id, bool checked) {
  if (auto* button = qobject_cast<QAbstractButton*>(controlById(id))) button->setChecked(checked);
}

// A missing control counts as unchecked, which the save code then reads as the fixed choice.
bool CTransformDlgBase::IsChecked(int32_t id) const {
  const auto* button = qobject_cast<const QAbstractButton*>(controlById(id));
  return button && button->isChecked();
}

void CTransformDlgBase::Show(int32_t id, bool shown) {
  if (QWidget* control = controlById(id)) control->setVisible(shown);
}

void CTransformDlgBase::SetStaticFromUnits(int32_t id, uint16_t entry) {
  // Zeroed first because fromUtf16 reads up to the first zero: if nothing is written into the
  // buffer, the label simply becomes empty.
  char16_t text[64] = {};
  OS_GetStringAsUTF16(kUnitsTable, entry, text, 64);
  if (auto* label = qobject_cast<QLabel*>(controlById(id))) label->setText(QString::fromUtf16(text));
}

// Keeps the member and the record entry in step, so code that sees only the record can tell
// whether the values are usable. Needs a record, as Entries() is followed unchecked.
void CTransformDlgBase::SetValid(bool valid) {
  m_dataValid = valid ? 1 : 0;
  Entries()[kTransformCtl_DialogOpen].value.index = m_dataValid;
}

// Translate.

CTranslateDlg::CTranslateDlg(const Win_DialogRequest& request)
    : CTransformDlgBase(kTranslateTemplate, request, kTranslateDismiss) {}

// The pointers are gathered before the base class runs its own initialisation, so a fill or save
// that starts from there finds them set. A control that could not be attached stays null, and the
// code below tests for that.
bool CTranslateDlg::OnInitDialog() {
  m_head = CMfsButton::FromDlgItem(controlById(kTrHead));
  m_tail = CMfsButton::FromDlgItem(controlById(kTrTail));
  m_markedX = CMfsButton::FromDlgItem(controlById(kTrMarkedX));
  m_markedY = CMfsButton::FromDlgItem(controlById(kTrMarkedY));
  m_markedAngle = CMfsButton::FromDlgItem(controlById(kTrMarkedAngle));
  m_distance = AttachSmartEdit(kTrDistanceEdit, nullptr, false);
  m_vertical = AttachSmartEdit(kTrVerticalEdit, nullptr, false);
  m_angle = AttachSmartEdit(kTrAngleEdit, nullptr, false);
  return CFGXDialog::OnInitDialog();
}

// Covers the three form radios and the three pairs of Fixed and Marked radios. A click on one of
// these makes the base class save and refill the dialog.
bool CTranslateDlg::IsChoiceRadio(int32_t id) const {
  return (id >= kTrPolar && id <= kTrMarked) || (id >= kTrDistanceFixed && id <= kTrAngleMarked);
}

void CTranslateDlg::FillControls() {
  DialogControl* c = Entries();
  if (!c) return;
  // A kind outside the range is shown as the nearest form, 5 as marked and -1 as polar; the record
  // itself is not corrected here.
  const int32_t form = std::clamp(c[kTransformCtl_TranslationKind].value.index, 0, 2);
  // Relies on the ids of the form radios being consecutive and in the order of the kinds: 1016
  // polar, 1017 rectangular, 1018 marked.
  for (int32_t i = 0; i < 3; ++i) Check(kTrPolar + i, i == form);
  const int32_t distanceUnit = std::clamp(Sketch_GetDistanceUnit(), 0, 2);
  const int32_t angleUnit = std::clamp(Sketch_GetAngleUnit(), 0, 2);
  // Replaces the "inches" of the template, which is only a placeholder for the user's current
  // unit.
  SetStaticFromUnits(kTrDistanceUnit, static_cast<uint16_t>(kDistanceSuffixEntry + distanceUnit));
  SetStaticFromUnits(kTrVerticalUnit, static_cast<uint16_t>(kDistanceSuffixEntry + distanceUnit));
  SetStaticFromUnits(kTrAngleUnit, static_cast<uint16_t>(kAngleSuffixEntry + angleUnit));
  const bool distanceMarked = c[kTransformCtl_DistanceSource].value.index == 1;
  const bool verticalMarked = c[kTransformCtl_VerticalSource].value.index == 1;
  const bool angleMarked = c[kTransformCtl_PolarAngleSource].value.index == 1;
  Check(kTrDistanceFixed, !distanceMarked);
  Check(kTrDistanceMarked, distanceMarked);
  Check(kTrVerticalFixed, !verticalMarked);
  Check(kTrVerticalMarked, verticalMarked);
  Check(kTrAngleFixed, !angleMarked);
  Check(kTrAngleMarked, angleMarked);

  const uint8_t formBit = static_cast<uint8_t>(1 << form);
  // Each pair gives exactly one of its two bits, so the sum works as a bit set: marked distance,
  // fixed angle and fixed vertical distance give 2 + 4 + 16 = 22.
  const int32_t state = (distanceMarked ? 2 : 1) + (angleMarked ? 8 : 4) + (verticalMarked ? 32 : 16);
  for (const TranslateRow& row : kTranslateRows) {
    QWidget* control = controlById(row.id);
    if (!control) continue;
    // The form decides first. A control of another form is hidden and disabled whatever its states
    // and flags say.
    if (!(row.forms & formBit)) {
      control->setVisible(false);
      control->setEnabled(false);
    } else if (row.states & state) {
      control->setVisible(true);
      control->setEnabled(true);
    } else {
      control->setVisible(!(row.flags & 1));
      control->setEnabled((row.flags & 2) != 0);
    }
  }

  // Hidden edits are filled too, so a value kept in the record is already there when a later
  // choice brings its edit into view.
  if (m_distance) m_distance->SetVal(c[kTransformCtl_Distance].value.number);
  if (m_vertical) m_vertical->SetVal(c[kTransformCtl_Vertical].value.number);
  if (m_angle) m_angle->SetVal(c[kTransformCtl_PolarAngle].value.number);

  // The tail first: points without a label yet take theirs as they are first named, and the
  // vector reads from its tail to its head.
  ShowQuantity(m_tail, kDlgQuantity_VectorEnd);
  ShowQuantity(m_head, kDlgQuantity_VectorStart);
  // The entry's maximum tells which kinds are on offer: with a maximum of 1 only polar and
  // rectangular can be chosen.
  EnableControl(kTrMarked, c[kTransformCtl_TranslationKind].maximum >= 2);
  // These calls must follow the table loop, which disables a Marked radio that is not the current
  // choice. Here the existence of the mark has the last word, so an unchosen radio becomes
  // clickable as soon as its quantity is marked.
  EnableControl(kTrDistanceMarked, ShowQuantity(m_markedX, kDlgQuantity_FirstDistance));
  EnableControl(kTrVerticalMarked, ShowQuantity(m_markedY, kDlgQuantity_SecondDistance));
  EnableControl(kTrAngleMarked, ShowQuantity(m_markedAngle, kDlgQuantity_Angle));
}

// Runs while the controls of the old choice are still on screen, since the refill comes after the
// save. On a click from Rectangular to Polar the vertical distance is therefore still read and
// kept, while the angle edit, not yet visible, leaves its entry alone.
void CTranslateDlg::SaveControls(DataExchange& dx) {
  DialogControl* c = Entries();
  bool valid = true;
  int32_t form = 0;
  for (int32_t i = 0; i < 3; ++i)
    if (IsChecked(kTrPolar + i)) form = i;
  c[kTransformCtl_TranslationKind].value.index = form;
  // A marked value, or a control the form hides, is never read.
  const auto exchange = [&](SmartEdit* edit, int32_t entry) {
    // After the first value that fails, the remaining edits are not read. In Qt isVisible is also
    // false while the dialog itself is hidden, so nothing is read before it is on screen.
    if (valid && edit && edit->isVisible()) valid = edit->ExchangeValue(&c[entry].value.number, &dx);
  };
  // The source entries hold 1 for marked and 0 for fixed. They are saved even after a value has
  // failed, so the refill shows the choice the user made.
  c[kTransformCtl_DistanceSource].value.index = IsChecked(kTrDistanceMarked) ? 1 : 0;
  if (!IsChecked(kTrDistanceMarked)) exchange(m_distance, kTransformCtl_Distance);
  c[kTransformCtl_VerticalSource].value.index = IsChecked(kTrVerticalMarked) ? 1 : 0;
  if (!IsChecked(kTrVerticalMarked)) exchange(m_vertical, kTransformCtl_Vertical);
  c[kTransformCtl_PolarAngleSource].value.index = IsChecked(kTrAngleMarked) ? 1 : 0;
  if (!IsChecked(kTrAngleMarked)) exchange(m_angle, kTransformCtl_PolarAngle);
  SetValid(valid);
}

// Rotate.

CRotateDlg::CRotateDlg(const Win_DialogRequest& request) : CTransformDlgBase(kRotateTemplate, request, kRotateDismiss) {}

bool CRotateDlg::OnInitDialog() {
  m_center = CMfsButton::FromDlgItem(controlById(kRoCenter));
  m_markedAngle = CMfsButton::FromDlgItem(controlById(kRoMarkedAngle));
  m_angle = AttachSmartEdit(kRoAngleEdit, nullptr, false);
  return CFGXDialog::OnInitDialog();
}

bool CRotateDlg::IsChoiceRadio(int32_t id) const { return id == kRoFixed || id == kRoMarked; }

void CRotateDlg::FillControls() {
  DialogControl* c = Entries();
  if (!c) return;
  const bool marked = c[kTransformCtl_RotationSource].value.index == 1;
  Check(kRoFixed, !marked);
  Check(kRoMarked, marked);
  Show(kRoAngleEdit, !marked);
  Show(kRoAngleUnit, !marked);
  Show(kRoMarkedAngle, marked);
  // Takes the unit's full name, where Translate takes the short suffix: with angle unit 1 this
  // label reads "degrees" and the one in Translate "°".
  SetStaticFromUnits(kRoAngleUnit, static_cast<uint16_t>(kAngleNameEntry + std::clamp(Sketch_GetAngleUnit(), 0, 2)));
  if (m_angle) m_angle->SetVal(c[kTransformCtl_RotationAngle].value.number);
  ShowQuantity(m_center, kDlgQuantity_Center);
  // A fixed angle needs no mark, so this radio is available at all times, while the one below
  // depends on a marked angle.
  EnableControl(kRoFixed, true);
  EnableControl(kRoMarked, ShowQuantity(m_markedAngle, kDlgQuantity_Angle));
}

void CRotateDlg::SaveControls(DataExchange& dx) {
  // Without a centre nothing is read: the record keeps what it had.
  if (!CheckOrFail(Role_GetCount(kRole_Center) > 0, kIDS_MarkCenterFirst, dx)) return;
  // From here on a centre exists. The early return above also skips SetValid, so this method does
  // not touch the validity entry in that case.
  DialogControl* c = Entries();
  const bool marked = IsChecked(kRoMarked);
  c[kTransformCtl_RotationSource].value.index = marked ? 1 : 0;
  // The tests run left to right and stop at the first true one, so the edit is read only for a
  // fixed angle. A marked angle, or a missing edit, counts as valid.
  SetValid(marked || !m_angle || m_angle->ExchangeValue(&c[kTransformCtl_RotationAngle].value.number, &dx));
}

// Dilate.

CDilateDlg::CDilateDlg(const Win_DialogRequest& request) : CTransformDlgBase(kDilateTemplate, request, kDilateDismiss) {}

bool CDilateDlg::OnInitDialog() {
  m_center = CMfsButton::FromDlgItem(controlById(kDiCenter));
  m_markedRatio = CMfsButton::FromDlgItem(controlById(kDiMarkedRatio));
  m_numerator = AttachSmartEdit(kDiNumerator, nullptr, false);
  m_denominator = AttachSmartEdit(kDiDenominator, nullptr, false);
  // The template only reserves the place with a custom control; the drawn bar is put there in its
  // stead. If the exchange fails, the new widget is deleted, or it would stay behind as a stray
  // child of the dialog.
  if (QWidget* place = controlById(kDiBar)) {
    auto* bar = new FractionBar(this);
    if (!Win_ReplaceControl(place, bar)) delete bar;
  }
  return CFGXDialog::OnInitDialog();
}

bool CDilateDlg::IsChoiceRadio(int32_t id) const { return id == kDiFixed || id == kDiMarked; }

void CDilateDlg::FillControls() {
  DialogControl* c = Entries();
  if (!c) return;
  const bool marked = c[kTransformCtl_RatioSource].value.index == 1;
  Check(kDiFixed, !marked);
  Check(kDiMarked, marked);
  // The fraction, made of two edits and the bar, and the marked ratio button occupy the same area,
  // so all four calls must use the same flag.
  Show(kDiNumerator, !marked);
  Show(kDiDenominator, !marked);
  Show(kDiBar, !marked);
  Show(kDiMarkedRatio, marked);
  if (m_numerator) m_numerator->SetVal(c[kTransformCtl_Numerator].value.number);
  if (m_denominator) m_denominator->SetVal(c[kTransformCtl_Denominator].value.number);
  ShowQuantity(m_center, kDlgQuantity_Center);
  EnableControl(kDiFixed, true);
  // As in Rotate, filling the button also answers whether a marked ratio exists.
  EnableControl(kDiMarked, ShowQuantity(m_markedRatio, kDlgQuantity_Ratio));
}

// Follows CRotateDlg::SaveControls, with two values in place of one.
void CDilateDlg::SaveControls(DataExchange& dx) {
  if (!CheckOrFail(Role_GetCount(kRole_Center) > 0, kIDS_MarkCenterFirst, dx)) return;
  DialogControl* c = Entries();
  const bool marked = IsChecked(kDiMarked);
  c[kTransformCtl_RatioSource].value.index = marked ? 1 : 0;
  bool valid = true;
  if (!marked) {
    // The numerator goes first, and if it fails the denominator is not read, so at most one of the
    // two fails in a single save. A missing edit does not make the save invalid.
    valid = !m_numerator || m_numerator->ExchangeValue(&c[kTransformCtl_Numerator].value.number, &dx);
    if (valid && m_denominator) valid = m_denominator->ExchangeValue(&c[kTransformCtl_Denominator].value.number, &dx);
  }
  SetValid(valid);
}

// Until this has run, OS_InvokeDialog finds no maker from here for the three kinds.
void TransformDlgs_Register() {
  Dialog_RegisterMaker<CTranslateDlg>(kDialogKind_Translate);
  Dialog_RegisterMaker<CRotateDlg>(kDialogKind_Rotate);
  Dialog_RegisterMaker<CDilateDlg>(kDialogKind_Dilate);
}
