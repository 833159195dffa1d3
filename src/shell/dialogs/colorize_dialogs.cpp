/*
 * Runs the two dialogs that colour selected objects by measured values: one value through a colour
 * or grey ramp, or three values through colour components. The shared base class moves the radio
 * choices and the two domain bounds between the controls and the entry array, and a click or edit
 * is written back at once by a quiet save. The one-value dialog adds three painted ramps whose 0
 * and 1 marks carry the typed bounds as labels. Ramp painting and label placement get their mark
 * columns from the same function, so a label stays under its mark at whatever width the ramp has.
 */
#include "shell/dialogs/colorize_dialogs.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "app/colorize.h"
#include "dialogs/dialog_controls.h"
#include "dialogs/dialog_sheets.h"
#include "mfs/mfs_style.h"
#include "port/render/drawing_window.h"
#include "port/text/font_table.h"
#include "porvane/os/os_colors.h"
#include "select/selection.h"
#include "shell/controls/smart_edit.h"

namespace {

// These two labels share one place in both templates, so exactly one may be visible; FillControls
// chooses it.
constexpr int32_t kPluralLabel = 1223, kSingularLabel = 1224;
// The stored index is the offset from this id: 1168 saves 0 and 1169 saves 1. The ids must stay
// consecutive.
constexpr int32_t kSpaceFirst = 1168;  // 1168, 1169
constexpr int32_t kRangeFirst = 1171;  // 1171 to 1173
constexpr int32_t kFromEdit = 1154, kToEdit = 1170;
// The ramps of the three range modes and the labels under each: its 0 and its 1.
constexpr int32_t kRampIds[3] = {1218, 1217, 1216};
// The mode indexes all three arrays and is also the offset from kRangeFirst. Ramp ids fall while
// radio ids rise, so take a ramp's radio from its mode: mode 1 is ramp 1217, labels 1221 and 1222,
// and radio 1172.
constexpr int32_t kZeroLabels[3] = {1225, 1221, 1219};
constexpr int32_t kOneLabels[3] = {1226, 1222, 1220};

// The three range columns: a radio button over its ramp, and under the ramp its two labels.
constexpr int16_t kColumnX[3] = {14, 117, 220};
constexpr int16_t kRampWidth = 96;

// The radio and edit ids match those of the three-value template, which lets the base class serve
// both. The Group style on 1168 and 1171 starts a new radio group at each, so choosing a range
// mode leaves the colour choice alone. The Custom entries only hold the places and texts of the
// ramps that the constructor puts there.
constexpr std::array kUniControls = {
    Win_TemplateControl{kSingularLabel, Win_ControlKind::Static, u"Show Object In:", 7, 9, 80, 8},
    Win_TemplateControl{kPluralLabel, Win_ControlKind::Static, u"Show Objects In:", 7, 9, 80, 8},
    Win_TemplateControl{1168, Win_ControlKind::RadioButton, u"&Color", 92, 8, 56, 10, kWinStyle_Group},
    Win_TemplateControl{1169, Win_ControlKind::RadioButton, u"&Grayscale", 152, 8, 72, 10},
    Win_TemplateControl{-1, Win_ControlKind::GroupBox, u"Parameter Domain", 7, 24, 330, 30},
    Win_TemplateControl{-1, Win_ControlKind::Static, u"&From:", 14, 38, 24, 8},
    Win_TemplateControl{kFromEdit, Win_ControlKind::Edit, u"", 40, 36, 80, 12},
    Win_TemplateControl{-1, Win_ControlKind::Static, u"&To:", 140, 38, 16, 8},
    Win_TemplateControl{kToEdit, Win_ControlKind::Edit, u"", 158, 36, 80, 12},
    Win_TemplateControl{-1, Win_ControlKind::GroupBox, u"Color Range", 7, 58, 330, 66},
    Win_TemplateControl{1171, Win_ControlKind::RadioButton, u"&Don't Repeat", kColumnX[0], 70, 102, 10, kWinStyle_Group},
    Win_TemplateControl{1172, Win_ControlKind::RadioButton, u"Repeat &One-Way", kColumnX[1], 70, 102, 10},
    Win_TemplateControl{1173, Win_ControlKind::RadioButton, u"Repeat &Bidirectionally", kColumnX[2], 70, 102, 10},
    Win_TemplateControl{1218, Win_ControlKind::Custom, u"Don't Repeat", kColumnX[0], 84, kRampWidth, 16},
    Win_TemplateControl{1217, Win_ControlKind::Custom, u"One Way", kColumnX[1], 84, kRampWidth, 16},
    Win_TemplateControl{1216, Win_ControlKind::Custom, u"Bidirectionally", kColumnX[2], 84, kRampWidth, 16},
    // Placed about under the ramp's marks at 0 and 1 (a third and two thirds along); the
    // dialog centres them on the marks' columns once the ramps have their size.
    Win_TemplateControl{1225, Win_ControlKind::Static, u"0.0", kColumnX[0] + 16, 102, 28, 10, kWinStyle_Center | kWinStyle_NoWrap},
    Win_TemplateControl{1226, Win_ControlKind::Static, u"1.0", kColumnX[0] + 48, 102, 28, 10, kWinStyle_Center | kWinStyle_NoWrap},
    Win_TemplateControl{1221, Win_ControlKind::Static, u"0.0", kColumnX[1] + 16, 102, 28, 10, kWinStyle_Center | kWinStyle_NoWrap},
    Win_TemplateControl{1222, Win_ControlKind::Static, u"1.0", kColumnX[1] + 48, 102, 28, 10, kWinStyle_Center | kWinStyle_NoWrap},
    Win_TemplateControl{1219, Win_ControlKind::Static, u"0.0", kColumnX[2] + 16, 102, 28, 10, kWinStyle_Center | kWinStyle_NoWrap},
    Win_TemplateControl{1220, Win_ControlKind::Static, u"1.0", kColumnX[2] + 48, 102, 28, 10, kWinStyle_Center | kWinStyle_NoWrap},
    Win_TemplateControl{kWinID_Help, Win_ControlKind::PushButton, u"&Help", 7, 130, 50, 14},
    Win_TemplateControl{kWinID_Cancel, Win_ControlKind::PushButton, u"Cancel", 233, 130, 50, 14},
    Win_TemplateControl{kWinID_OK, Win_ControlKind::DefPushButton, u"OK", 287, 130, 50, 14},
};
constexpr Win_DialogTemplate kUniTemplate{199, u"Parametric Color", 344, 151, kUniControls};

// Without ramps and mark labels the Color Range box is 28 units high, not 66. The buttons (92
// against 130) and the dialog's height (113 against 151) shrink by the same 38.
constexpr std::array kTriControls = {
    Win_TemplateControl{kSingularLabel, Win_ControlKind::Static, u"Show Object Using:", 7, 9, 90, 8},
    Win_TemplateControl{kPluralLabel, Win_ControlKind::Static, u"Show Objects Using:", 7, 9, 90, 8},
    Win_TemplateControl{1168, Win_ControlKind::RadioButton, u"&Red, Green, Blue", 100, 8, 100, 10, kWinStyle_Group},
    Win_TemplateControl{1169, Win_ControlKind::RadioButton, u"&Hue, Saturation, Value", 204, 8, 126, 10},
    Win_TemplateControl{-1, Win_ControlKind::GroupBox, u"Parameter Domain", 7, 24, 330, 30},
    Win_TemplateControl{-1, Win_ControlKind::Static, u"&From:", 14, 38, 24, 8},
    Win_TemplateControl{kFromEdit, Win_ControlKind::Edit, u"", 40, 36, 80, 12},
    Win_TemplateControl{-1, Win_ControlKind::Static, u"&To:", 140, 38, 16, 8},
    Win_TemplateControl{kToEdit, Win_ControlKind::Edit, u"", 158, 36, 80, 12},
    Win_TemplateControl{-1, Win_ControlKind::GroupBox, u"Color Range", 7, 58, 330, 28},
    Win_TemplateControl{1171, Win_ControlKind::RadioButton, u"&Don't Repeat", kColumnX[0], 70, 102, 10, kWinStyle_Group},
    Win_TemplateControl{1172, Win_ControlKind::RadioButton, u"Repeat &One-Way", kColumnX[1], 70, 102, 10},
    Win_TemplateControl{1173, Win_ControlKind::RadioButton, u"Repeat &Bidirectionally", kColumnX[2], 70, 102, 10},
    Win_TemplateControl{kWinID_Help, Win_ControlKind::PushButton, u"&Help", 7, 92, 50, 14},
    Win_TemplateControl{kWinID_Cancel, Win_ControlKind::PushButton, u"Cancel", 233, 92, 50, 14},
    Win_TemplateControl{kWinID_OK, Win_ControlKind::DefPushButton, u"OK", 287, 92, 50, 14},
};
constexpr Win_DialogTemplate kTriTemplate{200, u"Parametric Color", 344, 113, kTriControls};

// Positions in the array from Entries(). The first two use value.index and the last two
// value.number.
constexpr int32_t kColorizeEntry_Space = 0, kColorizeEntry_Range = 1, kColorizeEntry_Start = 2, kColorizeEntry_End = 3;

// An owner-drawn ramp: the dialog draws it, and a click reaches the dialog as the ramp's.
class RampButton : public QAbstractButton {
 public:
  RampButton(CUniColorizeDlg* dialog, int32_t mode) : QAbstractButton(dialog), m_dialog(dialog), m_mode(mode) {}

 protected:
  // Passes the widget's present size, the same width PlaceRampLabels measures, so marks and labels
  // agree.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    m_dialog->DrawRamp(&painter, width(), height(), m_mode);
  }

 private:
  CUniColorizeDlg* m_dialog;
  int32_t m_mode;
};

}  // namespace

// Gives the columns of the values 0 and 1 on a ramp w pixels wide, whose inner columns 1 to w - 2
// span 2.8 units from -0.9. For w = 142 the step is 0.02, so 0 falls on column 46 and 1 on column
// 96. For w of 2 or less both results are 0, which is the outline's column.
void ColorizeDlg_MarkerColumns(int w, int16_t* zeroColumn, int16_t* oneColumn) {
  *zeroColumn = *oneColumn = 0;
  if (w <= 2) return;  // no column inside the outline
  const double step = 2.8 / (w - 2);
  // Column 1 shows -0.9 and each column adds a step: the value v lies at 1 + (v + 0.9) / step.
  const auto column = [step](double v) {
    // Adding 0.5 before floor rounds to the nearest column. The clamp keeps very wide ramps inside
    // int16_t, where the cast would otherwise be undefined.
    return static_cast<int16_t>(std::clamp(std::floor((v + 0.9) / step + 1 + 0.5), -30000.0, 30000.0));
  };
  *zeroColumn = column(0);
  *oneColumn = column(1);
}

CColorizeDlgBase::CColorizeDlgBase(const Win_DialogTemplate& dialogTemplate, const Win_DialogRequest& request,
                                   bool oneValue)
    : CFGXDialog(dialogTemplate, request.dialogData, Dialog_AdaptChangeProc(request.contentsChanged), request.flag,
                 request.parent),
      m_oneValue(oneValue) {}

// Returns the offset of the first checked button. With none checked, or the controls absent, it
// gives 0, the same as the first choice.
int32_t CColorizeDlgBase::CheckedAmong(int32_t first, int32_t count) const {
  for (int32_t i = 0; i < count; ++i)
    if (const auto* b = qobject_cast<const QAbstractButton*>(controlById(first + i)); b && b->isChecked()) return i;
  return 0;
}

// Loads the controls from the entries. The edits are attached once and kept, so a later fill
// reuses them, and they are attached even when there are no entries to load.
void CColorizeDlgBase::FillControls() {
  // The label that fits the selection: the measured values and one object to colour.
  const bool single = Selection_Count() == (m_oneValue ? 2 : 4);
  if (QWidget* plural = controlById(kPluralLabel)) plural->setVisible(!single);
  if (QWidget* singular = controlById(kSingularLabel)) singular->setVisible(single);
  DialogControl* c = Entries();
  if (!m_fromEdit) m_fromEdit = AttachSmartEdit(kFromEdit, nullptr, false);
  if (!m_toEdit) m_toEdit = AttachSmartEdit(kToEdit, nullptr, false);
  if (!c) return;
  // Clamping makes sure one button of each group matches: a stored range of 7 checks the third
  // button and -1 the first.
  const int32_t space = std::clamp(c[kColorizeEntry_Space].value.index, 0, 1);
  const int32_t range = std::clamp(c[kColorizeEntry_Range].value.index, 0, 2);
  for (int32_t i = 0; i < 2; ++i)
    if (auto* b = qobject_cast<QAbstractButton*>(controlById(kSpaceFirst + i))) b->setChecked(i == space);
  for (int32_t i = 0; i < 3; ++i)
    if (auto* b = qobject_cast<QAbstractButton*>(controlById(kRangeFirst + i))) b->setChecked(i == range);
  if (m_fromEdit) m_fromEdit->SetVal(c[kColorizeEntry_Start].value.number);
  if (m_toEdit) m_toEdit->SetVal(c[kColorizeEntry_End].value.number);
}

void CColorizeDlgBase::DoDataExchange(DataExchange& dx) {
  DialogControl* c = Entries();
  if (dx.save && c) {
    c[kColorizeEntry_Space].value.index = CheckedAmong(kSpaceFirst, 2);
    c[kColorizeEntry_Range].value.index = CheckedAmong(kRangeFirst, 3);
    // A quiet save keeps a good bound even while the other one does not parse; a save that
    // tells the user stops at the first refusal, so that only one message shows.
    if (m_fromEdit && !m_fromEdit->ExchangeValue(&c[kColorizeEntry_Start].value.number, &dx)) dx.failed = true;
    if ((!dx.failed || m_quiet) && m_toEdit && !m_toEdit->ExchangeValue(&c[kColorizeEntry_End].value.number, &dx))
      dx.failed = true;
  }
  CFGXDialog::DoDataExchange(dx);
}

// Saves while the user is still typing, when a half-typed number must not raise a message. It does
// nothing during a running data exchange, which would otherwise be entered again. m_quiet and the
// edits' flags must be set before UpdateData and cleared after it, so that a later ordinary save
// reports errors again.
void CColorizeDlgBase::QuietSave() {
  if (InUpdateData()) return;
  m_quiet = true;
  if (m_fromEdit) m_fromEdit->SetNoErrorDialog(true);
  if (m_toEdit) m_toEdit->SetNoErrorDialog(true);
  UpdateData(true);
  if (m_fromEdit) m_fromEdit->SetNoErrorDialog(false);
  if (m_toEdit) m_toEdit->SetNoErrorDialog(false);
  m_quiet = false;
}

// Each handled command updates the display through its hook first, then saves. Other commands go
// to the base dialog.
bool CColorizeDlgBase::OnCommand(int32_t id, int32_t code) {
  if (code == kWinBN_Clicked && (id == kSpaceFirst || id == kSpaceFirst + 1)) {
    OnSpaceClicked();
    QuietSave();
    return true;
  }
  if (code == kWinBN_Clicked && id >= kRangeFirst && id < kRangeFirst + 3) {
    QuietSave();
    return true;
  }
  if (code == kWinEN_Change && (id == kFromEdit || id == kToEdit)) {
    OnBoundChanged(id);
    QuietSave();
    return true;
  }
  return CFGXDialog::OnCommand(id, code);
}

// The base constructor must have built the template's controls by now, since each ramp takes the
// place of one of them.
CUniColorizeDlg::CUniColorizeDlg(const Win_DialogRequest& request) : CColorizeDlgBase(kUniTemplate, request, true) {
  for (int32_t mode = 0; mode < 3; ++mode) {
    QWidget* place = controlById(kRampIds[mode]);
    if (!place) continue;
    auto* ramp = new RampButton(this, mode);
    ramp->setText(place->property("text").toString());
    // A ramp that could not take its place is deleted here; otherwise it would linger as a stray
    // child of the dialog.
    if (!Win_ReplaceControl(place, ramp)) delete ramp;
  }
}

bool CUniColorizeDlg::OnInitDialog() {
  CFGXDialog::OnInitDialog();
  // Copies the edits' present text under the ramps, so the labels are right before the first
  // change command.
  OnBoundChanged(kFromEdit);
  OnBoundChanged(kToEdit);
  PlaceRampLabels();
  return true;
}

void CUniColorizeDlg::PlaceRampLabels() {
  for (int32_t mode = 0; mode < 3; ++mode) {
    const QWidget* ramp = controlById(kRampIds[mode]);
    if (!ramp) continue;
    int16_t zero = 0, one = 0;
    ColorizeDlg_MarkerColumns(ramp->width(), &zero, &one);
    const std::pair<int32_t, int> labels[2] = {{kZeroLabels[mode], zero}, {kOneLabels[mode], one}};
    for (const auto& [id, column] : labels) {
      QWidget* label = controlById(id);
      if (!label || !label->parentWidget()) continue;
      // mapTo requires the label's parent to be an ancestor of the ramp. Going through it allows
      // the two to have different parents.
      const QPoint mark = ramp->mapTo(label->parentWidget(), QPoint(column, 0));
      // Only x changes. With the mark at 46 and a label 28 wide, the left edge goes to 32; the
      // centred text then stays under the mark whatever its length.
      label->move(mark.x() - label->width() / 2, label->y());
    }
  }
}

void CUniColorizeDlg::FillControls() {
  CColorizeDlgBase::FillControls();
  MFS_Style style{};
  style.attr[0] = 1;
  style.attr[1] = 12;
  m_labelFont = MakeMFSFont(&style, nullptr);
  for (int32_t i = 0; i < 3; ++i)
    for (const int32_t id : {kZeroLabels[i], kOneLabels[i]})
      if (QWidget* label = controlById(id)) label->setFont(m_labelFont);
}

bool CUniColorizeDlg::OnCommand(int32_t id, int32_t code) {
  for (int32_t mode = 0; mode < 3; ++mode)
    if (id == kRampIds[mode] && code == kWinBN_Clicked) {
      // Clicking the radio checks it and sends the radio's own command, which does the saving. The
      // ramp needs no save of its own.
      if (auto* radio = qobject_cast<QAbstractButton*>(controlById(kRangeFirst + mode))) radio->click();
      return true;
    }
  return CColorizeDlgBase::OnCommand(id, code);
}

// Repainting is enough, because DrawRamp reads the radio button's state each time rather than the
// stored entry.
void CUniColorizeDlg::OnSpaceClicked() {
  for (const int32_t id : kRampIds)
    if (QWidget* ramp = controlById(id)) ramp->update();
}

// Shows the text exactly as typed, even when it does not parse as a number. An id other than the
// From edit's is taken as the To edit's.
void CUniColorizeDlg::OnBoundChanged(int32_t id) {
  const QWidget* edit = controlById(id);
  const QString text = edit ? edit->property("text").toString() : QString();
  for (const int32_t label : id == kFromEdit ? kZeroLabels : kOneLabels)
    if (auto* l = qobject_cast<QLabel*>(controlById(label))) l->setText(text);
}

// Paints one vertical line per inner column, with black at the two marks. The outline comes last
// and covers the line ends on the bottom row.
void CUniColorizeDlg::DrawRamp(QPainter* painter, int w, int h, int32_t mode) const {
  const auto* colour = qobject_cast<const QAbstractButton*>(controlById(kSpaceFirst));
  const int hue = colour && colour->isChecked() ? 1 : 0;
  // Two pixels or less leave no column inside the outline (and no step to divide by).
  if (w > 2) {
    const double step = 2.8 / (w - 2);
    int16_t zero = 0, one = 0;
    ColorizeDlg_MarkerColumns(w, &zero, &one);
    double value = -0.9;
    for (int x = 1; x <= w - 2; ++x, value += step) {
      QColor c = Qt::black;
      if (x != zero && x != one) {
        uint8_t bytes[3] = {};
        // The domain is fixed at 0 to 1 whatever bounds are typed; the labels carry the real ones.
        // Values from -0.9 to just under 1.9 therefore show how the mode treats measurements
        // outside the domain on both sides.
        Colorize_UniMeasureToExternalColorSpec(value, 0, 1, mode, hue, bytes);
        OS_Color os = 0;
        OS_ColorFromExternal(&os, bytes);
        c = Win_QColorFromCOLORREF(os);
      }
      painter->setPen(QPen(c, 1));
      painter->drawLine(x, 1, x, h - 1);
    }
  }
  painter->setPen(QPen(Qt::black, 1));
  painter->setBrush(Qt::NoBrush);
  // A one-pixel pen draws a rectangle one pixel larger than its given size, so w - 1 and h - 1
  // keep the right and bottom edges inside the widget.
  painter->drawRect(0, 0, std::max(w - 1, 0), std::max(h - 1, 0));
}

// Passing false makes the singular label appear at four selected objects rather than two.
CTriColorizeDlg::CTriColorizeDlg(const Win_DialogRequest& request) : CColorizeDlgBase(kTriTemplate, request, false) {}

// Ties each dialog kind to its class, so it has to run before either kind is asked for.
void ColorizeDlgs_Register() {
  Dialog_RegisterMaker<CUniColorizeDlg>(kDialogKind_UnivariateColorization);
  Dialog_RegisterMaker<CTriColorizeDlg>(kDialogKind_TrivariateColorization);
}
