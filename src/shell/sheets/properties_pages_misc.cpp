/*
 * Builds four pages of the object properties sheet (iteration, parameter, table and opacity) from
 * fixed dialog templates and ties them to the sheet's control entries through the base page.
 * Loading fills the widgets from the entries, while a user's change reaches OnCommand, which on
 * the iteration and opacity pages saves at once with UpdateData(true). Since loading and saving
 * can both change widgets, flags and signal blockers keep one change from setting off another. On
 * the opacity page a number field and a slider show the same percentage and are both held above
 * the object's minimum opacity. Registration at the end links each page kind to the function that
 * creates it.
 */
#include "shell/sheets/properties_pages_misc.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSlider>

#include <array>
#include <cmath>

#include "dialogs/properties_dialog.h"
#include "dialogs/properties_pages.h"
#include "gobjdefs/gobj_create.h"
#include "shell/sheets/fgx_prop_sheet.h"
#include "shell/sheets/properties_dialog.h"
#include "shell/app/resource_strings.h"

namespace {

using K = Win_ControlKind;

// The fields are id, kind, text, x, y, width, height and an optional style. An id of -1 marks a
// control that the code never looks up. The group style starts a new set of radio buttons: the
// orbit pair and the placement pair each have one on their first button, and without the second
// all four would exclude one another.
constexpr std::array kIterationControls = {
    Win_TemplateControl{-1, K::GroupBox, u"Number of Iterations", 7, 4, 216, 30},
    Win_TemplateControl{kPropID_Iterations, K::Edit, u"", 14, 16, 50, 12},
    Win_TemplateControl{-1, K::GroupBox, u"Display As", 7, 38, 216, 38},
    Win_TemplateControl{kPropID_FullOrbit, K::RadioButton, u"Full &Orbit (All Iterations)", 14, 50, 200, 10,
                        kWinStyle_Group},
    Win_TemplateControl{kPropID_FinalOnly, K::RadioButton, u"&Final Iteration Only", 14, 62, 200, 10},
    Win_TemplateControl{kPropID_PlacementGroup, K::GroupBox, u"Move Iterated Points on Objects", 7, 80, 216, 56},
    Win_TemplateControl{kPropID_SameLocations, K::RadioButton, u"To Same Locations Relative to Original", 14, 92,
                        200, 10, kWinStyle_Group},
    Win_TemplateControl{kPropID_RandomLocations, K::RadioButton, u"To Random Locations on Iterated Paths", 14, 104,
                        200, 10},
    Win_TemplateControl{kPropID_RandomizeNow, K::PushButton, u"Randomize Now", 143, 118, 73, 14},
};
constexpr Win_DialogTemplate kIterationTemplate{240, u"Iteration", 230, 140, kIterationControls};

constexpr std::array kParameterControls = {
    Win_TemplateControl{-1, K::Static, u"Domain:", 7, 9, 36, 8},
    Win_TemplateControl{kPropID_ParamLow, K::Edit, u"", 46, 7, 56, 12},
    Win_TemplateControl{-1, K::Static, u"to", 106, 9, 12, 8},
    Win_TemplateControl{kPropID_ParamHigh, K::Edit, u"", 120, 7, 56, 12},
    Win_TemplateControl{-1, K::Static, u"Change:", 7, 28, 36, 8},
    Win_TemplateControl{kPropID_Continuously, K::RadioButton, u"Continuously", 46, 27, 70, 10, kWinStyle_Group},
    Win_TemplateControl{kPropID_Discretely, K::RadioButton, u"Discretely", 120, 27, 70, 10},
    Win_TemplateControl{-1, K::Static, u"By", 7, 46, 36, 8},
    Win_TemplateControl{kPropID_ParamRate, K::Edit, u"", 46, 44, 56, 12},
    Win_TemplateControl{kPropID_ParamRateUnits, K::Static, u"units per", 106, 46, 48, 8},
    Win_TemplateControl{kPropID_ParamInterval, K::Edit, u"", 156, 44, 38, 12},
    Win_TemplateControl{-1, K::Static, u"sec", 198, 46, 18, 8},
    Win_TemplateControl{kPropID_KeyboardGroup, K::GroupBox, u"For Keyboard (+/-) Adjustments", 7, 64, 216, 32},
    Win_TemplateControl{-1, K::Static, u"Change By:", 14, 78, 50, 8, kWinStyle_NoWrap},
    Win_TemplateControl{kPropID_ParamIncrement, K::Edit, u"", 66, 76, 56, 12},
    Win_TemplateControl{-1, K::Static, u"units", 126, 78, 30, 8},
};
constexpr Win_DialogTemplate kParameterTemplate{245, u"Parameter", 230, 140, kParameterControls};

constexpr std::array kTableControls = {
    Win_TemplateControl{kPropID_TrackLastRow, K::CheckBox, u"Track Changing Values in Last Row", 7, 9, 200, 10},
};
constexpr Win_DialogTemplate kTableTemplate{261, u"Table", 230, 140, kTableControls};

constexpr std::array kOpacityControls = {
    Win_TemplateControl{kPropID_OpacityGroup, K::GroupBox, u"", 7, 4, 216, 52},
    Win_TemplateControl{-1, K::Static, u"Opacity:", 14, 17, 36, 8},
    Win_TemplateControl{kPropID_Opacity, K::Edit, u"", 52, 15, 40, 12},
    Win_TemplateControl{-1, K::Static, u"%", 96, 17, 10, 8},
    Win_TemplateControl{-1, K::Static, u"Transparent", 14, 36, 50, 8, kWinStyle_NoWrap},
    Win_TemplateControl{kPropID_OpacitySlider, K::Slider, u"", 66, 32, 112, 18},
    Win_TemplateControl{-1, K::Static, u"Opaque", 182, 36, 36, 8, kWinStyle_NoWrap},
    Win_TemplateControl{kPropID_FramePerimeter, K::CheckBox, u"Frame Polygon Perimeter", 7, 64, 200, 10},
};
constexpr Win_DialogTemplate kOpacityTemplate{285, u"Opacity", 230, 140, kOpacityControls};

constexpr int32_t kIDS_UnitsPer = 1414;
constexpr int32_t kIDS_UnitsEach = 1415;
// With a range of 100 one slider step is one percent, so a field value with a decimal, such as
// 37.5, lies between two positions.
constexpr int kSliderRange = 100;
constexpr int kSliderTick = 50;

void* TargetPointer(GObj target) { return reinterpret_cast<void*>(static_cast<uintptr_t>(target)); }
bool Visible(const DlgControl& c) { return (c.flags & kDlgControlFlag_Visible) != 0; }

// The page, then the sheet, save what the user changed, so that the core sees it at once.
void SaveLive(FGXPropPage* page) {
  // The order matters: the page first moves its widgets into the entries, and only then can the
  // sheet pass on the new values. A page without a sheet saves just itself.
  page->UpdateData(true);
  if (CFGXPropSheet* sheet = page->Sheet()) sheet->UpdateData(true);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The edit with a slider.

CSliderEdit::CSliderEdit(QWidget* editControl, FGXPropPage* page, QSlider* slider, const char16_t* allowedChars,
                         bool escapeLeaves)
    : SmartEdit(editControl, allowedChars, escapeLeaves), m_slider(slider), m_page(page) {}

CSliderEdit::~CSliderEdit() {
  // A focus change while the field goes must not save into a page that is going too.
  m_page = nullptr;
}

// Reads the field and forces it into the bounds, rewriting the text only when the value had to
// change. With bounds 25 and 100, 130 becomes 100, 10 becomes 25 and 42 stays as typed. NaN needs
// its own test because std::clamp would hand it back unchanged; it becomes the minimum. The
// minimum must not exceed the maximum.
double CSliderEdit::GetClampedValue() {
  double v = 0;
  ExchangeValue(&v, nullptr);
  const double held = std::isnan(v) ? m_minimum : std::clamp(v, m_minimum, m_maximum);
  if (held != v) SetVal(held);
  return held;
}

// Carries the field's value to the slider and then saves the page, so the bounds must be set
// before it is called. The save happens even when there is no slider.
void CSliderEdit::SyncSlider() {
  const double v = GetClampedValue();
  if (m_slider && m_maximum > 0) {
    // Without the blocker this move could pass for a user's scroll, whose handler would write the
    // rounded slider position back over the field.
    const QSignalBlocker blocker(m_slider);
    // Adding 0.5 before floor rounds to the nearest position: 37.5 of 100 on a slider of 100 gives
    // 38, while the field keeps 37.5.
    m_slider->setValue(static_cast<int>(std::floor(v / m_maximum * m_slider->maximum() + 0.5)));
  }
  // The page pointer is null once the destructor has begun, and a page being dismissed takes no
  // more saves.
  if (m_page && !m_page->IsDismissing()) m_page->UpdateData(true);
}

void CSliderEdit::OnFocusLeft() {
  // A text that is no number was told to the user as the focus left; saving it would tell
  // it a second time.
  if (!HasValidNumber()) return;
  SyncSlider();
}

// ---------------------------------------------------------------------------------------
// Iteration page.

PropIterationPage::PropIterationPage(DlgControl* controls, GObj target, FGXPropPageIdMap idMap)
    : FGXPropPage(kIterationTemplate, kPropID_PlacementGroup, controls, TargetPointer(target), idMap,
                  kPropertySheet_Iteration, DlgProp_GetSheetControlCount(kPropertySheet_Iteration)) {
  // The pattern also accepts empty text, so the user can clear the field before typing a new
  // number. It sets no upper limit. The edit is the validator's parent and deletes it.
  if (auto* edit = qobject_cast<QLineEdit*>(controlById(kPropID_Iterations)))
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
}

void PropIterationPage::DoDataExchange(DataExchange& dx) {
  // Set only while loading, so that OnCommand can tell text filled in by the base exchange from
  // text typed by the user.
  m_loading = !dx.save;
  FGXPropPage::DoDataExchange(dx);
  m_loading = false;
  const DlgControl* c = Entries();
  // The rest applies the entries' flags to the widgets, which is needed only after a load.
  if (dx.save || !c) return;
  if (QWidget* depth = controlById(kPropID_Iterations))
    depth->setEnabled((c[kPropIteration_Depth].flags & kDlgControlFlag_Enabled) != 0);
  // The placement controls appear or vanish as one group, and only when both the random choice and
  // the randomize button are visible in the entries.
  const bool placement = Visible(c[kPropIteration_Random]) && Visible(c[kPropIteration_RandomizeNow]);
  for (const int32_t id : {kPropID_SameLocations, kPropID_RandomLocations, kPropID_PlacementGroup, kPropID_RandomizeNow})
    if (QWidget* control = controlById(id)) control->setVisible(placement);
  // Index 1 stands for random locations; for the same locations there is nothing to randomize, so
  // the button is disabled.
  if (QWidget* randomize = controlById(kPropID_RandomizeNow); randomize && placement)
    randomize->setEnabled(c[kPropIteration_Random].value.index == 1);
}

// The iteration count and the display choice are saved through page and sheet; the placement
// choices and the randomize button save the page alone.
bool PropIterationPage::OnCommand(int32_t id, int32_t code) {
  DlgControl* c = Entries();
  const bool typed = id == kPropID_Iterations && code == kWinEN_Change;
  const bool display = code == kWinBN_Clicked && (id == kPropID_FullOrbit || id == kPropID_FinalOnly);
  if (typed || display) {
    // The page's own filling changes the text too; and a reload while saving is no typing.
    if (m_loading || m_saving) return true;
    // Saving may reload this page and change the text again. The flag stops that second change
    // from starting another save inside the first.
    m_saving = true;
    SaveLive(this);
    m_saving = false;
    return true;
  }
  if (code == kWinBN_Clicked && c && (id == kPropID_SameLocations || id == kPropID_RandomLocations)) {
    const bool random = id == kPropID_RandomLocations;
    // The choice is written into the entry by hand, 0 for same and 1 for random, before the save
    // runs.
    c[kPropIteration_Random].value.index = random ? 1 : 0;
    if (QWidget* randomize = controlById(kPropID_RandomizeNow)) randomize->setEnabled(random);
    UpdateData(true);
    return true;
  }
  if (code == kWinBN_Clicked && c && id == kPropID_RandomizeNow) {
    // The press is recorded as index 1 in the entry and goes out with the save; the page itself
    // moves no points.
    c[kPropIteration_RandomizeNow].value.index = 1;
    UpdateData(true);
    return true;
  }
  return FGXPropPage::OnCommand(id, code);
}

// ---------------------------------------------------------------------------------------
// Parameter page.

PropParameterPage::PropParameterPage(DlgControl* controls, GObj target, FGXPropPageIdMap idMap)
    : FGXPropPage(kParameterTemplate, kPropID_KeyboardGroup, controls, TargetPointer(target), idMap,
                  kPropertySheet_Parameter, DlgProp_GetSheetControlCount(kPropertySheet_Parameter)) {
  const std::array ids = {kPropID_ParamRate, kPropID_ParamInterval, kPropID_ParamIncrement, kPropID_ParamLow,
                          kPropID_ParamHigh};
  // The page owns these edits and deletes them in its destructor.
  for (size_t i = 0; i < ids.size(); ++i) m_edits[i] = AttachSmartEdit(ids[i], nullptr, false);
  const DlgControl* c = Entries();
  // The label must match the stored choice from the start. Without entries the page falls back to
  // the continuous wording.
  if (c && c[kPropParam_Discrete].value.index != 0)
    ShowUnitsEach();
  else
    ShowUnitsPer();
}

// The edits go while the base part of the page still exists, since a derived destructor runs
// before that of its base.
PropParameterPage::~PropParameterPage() {
  for (SmartEdit*& edit : m_edits) {
    delete edit;
    edit = nullptr;
  }
}

void PropParameterPage::ShowUnitsPer() {
  if (auto* label = qobject_cast<QLabel*>(controlById(kPropID_ParamRateUnits)))
    label->setText(Win_LoadResourceString(kIDS_UnitsPer));
}

void PropParameterPage::ShowUnitsEach() {
  if (auto* label = qobject_cast<QLabel*>(controlById(kPropID_ParamRateUnits)))
    label->setText(Win_LoadResourceString(kIDS_UnitsEach));
}

// The two radio buttons only swap the wording beside the rate here. Nothing is saved at the click,
// unlike on the iteration page.
bool PropParameterPage::OnCommand(int32_t id, int32_t code) {
  if (code == kWinBN_Clicked && id == kPropID_Continuously) {
    ShowUnitsPer();
    return true;
  }
  if (code == kWinBN_Clicked && id == kPropID_Discretely) {
    ShowUnitsEach();
    return true;
  }
  return FGXPropPage::OnCommand(id, code);
}

// ---------------------------------------------------------------------------------------
// Table page.

PropTablePage::PropTablePage(DlgControl* controls, GObj target, FGXPropPageIdMap idMap)
    : FGXPropPage(kTableTemplate, kPropID_TrackLastRow, controls, TargetPointer(target), idMap, kPropertySheet_Table,
                  DlgProp_GetSheetControlCount(kPropertySheet_Table)) {}

// ---------------------------------------------------------------------------------------
// Opacity page.

PropLayerPage::PropLayerPage(DlgControl* controls, GObj target, FGXPropPageIdMap idMap)
    : FGXPropPage(kOpacityTemplate, kPropID_OpacityGroup, controls, TargetPointer(target), idMap,
                  kPropertySheet_Opacity, DlgProp_GetSheetControlCount(kPropertySheet_Opacity)),
      m_gobj(target) {
  auto* slider = qobject_cast<QSlider*>(controlById(kPropID_OpacitySlider));
  if (QWidget* control = controlById(kPropID_Opacity)) {
    // The slider may be null, which CSliderEdit allows for. If attaching fails, m_opacity goes
    // back to null, and every later use tests for that.
    m_opacity = new CSliderEdit(nullptr, this, slider, nullptr, true);
    if (!m_opacity->AttachControl(control)) {
      delete m_opacity;
      m_opacity = nullptr;
    }
  }
  if (slider) {
    // Setting the range can move the slider's value, and this must not look like a scroll while
    // the page is still being built.
    const QSignalBlocker blocker(slider);
    slider->setRange(0, kSliderRange);
    slider->setTickInterval(kSliderTick);
    slider->setTickPosition(QSlider::TicksBelow);
  }
}

bool PropLayerPage::OnSetActive() {
  // The base must run first, because the steps below read the value that it puts into the field.
  const bool result = FGXPropPage::OnSetActive();
  // The bounds, the rounding and the slider are set once the page has shown its value, as
  // the page first comes up: a page never looked at saves nothing.
  if (m_opacity && !m_initialized) {
    m_initialized = true;
    // The minimum opacity is a fraction and the field holds percent, so 0.25 becomes 25. Without
    // an object the minimum is 0.
    m_opacity->SetMinimum(100.0 * (m_gobj ? GObj_GetMinimumOpacity(m_gobj) : 0.0f));
    m_opacity->SetMaximum(100.0);
    m_opacity->RoundToDecimals(1);
    // Comes last because it clamps to the bounds just set, places the slider and saves the page.
    m_opacity->SyncSlider();
  }
  return result;
}

PropLayerPage::~PropLayerPage() {
  delete m_opacity;
  m_opacity = nullptr;
}

// Pushes the slider up to the lowest position allowed and returns where it stands, or 0 when there
// is no slider.
int PropLayerPage::ClampSliderToMinimumOpacity() {
  auto* slider = qobject_cast<QSlider*>(controlById(kPropID_OpacitySlider));
  if (!slider) return 0;
  const float minimum = m_gobj ? GObj_GetMinimumOpacity(m_gobj) : 0.0f;
  // Rounds to the nearest step: a minimum of 0.125 on a slider of 100 gives 13, so a drag to 5
  // springs back to 13.
  const int lowest = static_cast<int>(slider->maximum() * minimum + 0.5);
  if (slider->value() < lowest) {
    const QSignalBlocker blocker(slider);
    slider->setValue(lowest);
  }
  return slider->value();
}

bool PropLayerPage::OnCommand(int32_t id, int32_t code) {
  if (id == kPropID_OpacitySlider && code == kWinTBN_Scroll) {
    auto* slider = qobject_cast<QSlider*>(controlById(kPropID_OpacitySlider));
    // The slider is clamped before its position is used, so the field never receives a position
    // below the lowest step.
    const int position = ClampSliderToMinimumOpacity();
    if (m_opacity && slider && slider->maximum() > 0) {
      const QSignalBlocker blocker(m_opacity);
      // The maximum comes first in the product, which keeps the division in floating point;
      // position 37 of 100 gives 37.
      m_opacity->SetVal(m_opacity->GetMaximum() * position / slider->maximum());
    }
    // The object's opacity follows the slider while it is dragged.
    UpdateData(true);
    return true;
  }
  if (id == kPropID_FramePerimeter && code == kWinBN_Clicked) {
    // The save must come before the minimum is asked for again, because the minimum depends on
    // whether the object has its frame.
    UpdateData(true);
    // A framed polygon may go further towards transparent than an unframed one.
    if (m_opacity) {
      m_opacity->SetMinimum(100.0 * (m_gobj ? GObj_GetMinimumOpacity(m_gobj) : 0.0f));
      // Called for its side effect: a value now below the new minimum is rewritten in the field.
      // If the minimum rises to 25, a 10 becomes 25, and the call below lifts the slider likewise.
      m_opacity->GetClampedValue();
    }
    ClampSliderToMinimumOpacity();
    return true;
  }
  return FGXPropPage::OnCommand(id, code);
}

// ---------------------------------------------------------------------------------------

namespace {
// The makers share one signature so that they can be registered alike; each supplies the
// PropCtrlID map and returns a new page to its caller.
FGXPropPage* MakeIterationPage(DlgControl* controls, GObj target) {
  return new PropIterationPage(controls, target, PropCtrlID);
}
FGXPropPage* MakeParameterPage(DlgControl* controls, GObj target) {
  return new PropParameterPage(controls, target, PropCtrlID);
}
FGXPropPage* MakeTablePage(DlgControl* controls, GObj target) { return new PropTablePage(controls, target, PropCtrlID); }
FGXPropPage* MakeLayerPage(DlgControl* controls, GObj target) { return new PropLayerPage(controls, target, PropCtrlID); }
}  // namespace

// Must run before a sheet asks for one of these four pages, since the link from page kind to maker
// is made only here.
void PropMiscPages_Register() {
  PropDlg_RegisterPageMaker(kPropertySheet_Iteration, MakeIterationPage);
  PropDlg_RegisterPageMaker(kPropertySheet_Parameter, MakeParameterPage);
  PropDlg_RegisterPageMaker(kPropertySheet_Table, MakeTablePage);
  PropDlg_RegisterPageMaker(kPropertySheet_Opacity, MakeLayerPage);
}
