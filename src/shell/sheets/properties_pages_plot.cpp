/*
 * Builds four pages of the properties sheet from constant dialog templates and carries the values
 * that the shared page exchange does not handle itself. A constructor hands its base class a
 * layout and the sheet's control entries, then fills lists, attaches edits and hides or moves what
 * the object does not offer. From then on the entries are the state shared with the core: an
 * exchange with dx.save false copies them to the widgets, and one with dx.save true copies the
 * widgets back. Lists are filled and set with their signals blocked, so that loading does not look
 * like a choice by the user.
 */
#include "shell/sheets/properties_pages_plot.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPalette>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <array>
#include <cstddef>

#include "dialogs/dialog_quantities.h"
#include "dialogs/properties_dialog.h"
#include "dialogs/properties_pages.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_strings.h"
#include "shell/dialogs/dialog_exchange.h"
#include "shell/dialogs/fgx_dialog.h"
#include "shell/controls/mfs_button.h"
#include "shell/sheets/properties_dialog.h"
#include "shell/controls/smart_edit.h"

namespace {

using K = Win_ControlKind;

// The three layouts of the Plot page share runs of rows: a template joins its runs in tab
// order.
template <std::size_t... N>
constexpr std::array<Win_TemplateControl, (N + ...)> JoinRows(const std::array<Win_TemplateControl, N>&... runs) {
  // The length is the sum of the runs, so the locus layout with three runs of three rows gets
  // nine. The braces are needed because the array is built in a constant expression and must not
  // start uninitialised.
  std::array<Win_TemplateControl, (N + ...)> rows{};
  // The offset of the next run. The comma fold runs from left to right, so runs of 4, 3 and 3 rows
  // start at 0, 4 and 7.
  std::size_t at = 0;
  ((std::copy(runs.begin(), runs.end(), rows.begin() + at), at += N), ...);
  return rows;
}

// The domain: its two bounds with the button between them that names the variable.
constexpr std::array<Win_TemplateControl, 4> kDomainRows = {
    Win_TemplateControl{kPropID_DomainGroup, K::GroupBox, u"&Domain", 7, 7, 216, 34},
    Win_TemplateControl{kPropID_DomainLow, K::Edit, u"", 14, 21, 56, 12},
    Win_TemplateControl{kPropID_DomainBetween, K::PushButton, u"<= x <=", 74, 19, 82, 16},
    Win_TemplateControl{kPropID_DomainHigh, K::Edit, u"", 160, 21, 56, 12},
};

// The number of samples on the row at y, and the group of how the plot is drawn at groupY.
constexpr std::array<Win_TemplateControl, 3> NumberOfSamplesRows(int16_t y, int16_t groupY) {
  // The caption sits two units below the top of its edit, so that the texts line up: y = 7 puts
  // the caption at 9. The sum is an int, and the cast is needed because braces refuse to narrow it
  // to int16_t.
  return {
      Win_TemplateControl{kPropID_SamplesCaption, K::Static, u"&Number of Samples:", 7, static_cast<int16_t>(y + 2), 90,
                          8, kWinStyle_NoWrap},
      Win_TemplateControl{kPropID_Samples, K::Edit, u"", 100, y, 50, 12},
      Win_TemplateControl{kPropID_DisplayGroup, K::GroupBox, u"Display As", 7, groupY, 216, 62},
  };
}

// Continuous or discrete from the row at y, and whether the ends are drawn at endpointsY.
constexpr std::array<Win_TemplateControl, 3> DisplayRows(int16_t y, int16_t endpointsY) {
  // The group style on the first button starts a new radio group, which the second joins by
  // following it. With y = 40 the buttons stand at 40 and 52, and the box is placed separately
  // because the layouts leave different gaps.
  return {
      Win_TemplateControl{kPropID_Continuous, K::RadioButton, u"&Continuous", 14, y, 120, 10, kWinStyle_Group},
      Win_TemplateControl{kPropID_Discrete, K::RadioButton, u"&Discrete", 14, static_cast<int16_t>(y + 12), 120, 10},
      Win_TemplateControl{kPropID_Endpoints, K::CheckBox, u"Show &Arrowheads and Endpoints", 14, endpointsY, 200, 10},
  };
}

// A locus: samples, how it is drawn and, for a transformed picture, its distortion.
constexpr auto kLocusControls = JoinRows(
    NumberOfSamplesRows(7, 26), DisplayRows(40, 70),
    std::array{
        Win_TemplateControl{kPropID_DistortionGroup, K::GroupBox, u"", 7, 94, 216, 28},
        Win_TemplateControl{kPropID_DistortionCaption, K::Static, u"&Allowable Distortion:", 14, 106, 90, 8,
                            kWinStyle_NoWrap},
        Win_TemplateControl{kPropID_Distortion, K::DropList, u"", 108, 104, 80, 12},
    });
// The display group starts at 26 and is 62 high, so it ends at 88, six units above the distortion
// group at 94. A change to either height has to keep that gap.
constexpr Win_DialogTemplate kLocusTemplate{kPlotTemplate_Locus, u"Plot", 230, 140, kLocusControls};

// A plot with a domain and the objects drawn beside both of its ends.
constexpr auto kDomainControls = JoinRows(
    kDomainRows,
    std::array{
        Win_TemplateControl{kPropID_PlotGroup, K::GroupBox, u"Plot", 7, 48, 216, 76},
        Win_TemplateControl{kPropID_SamplesCaption, K::Static, u"&Samples", 14, 62, 44, 8},
        Win_TemplateControl{kPropID_Samples, K::Edit, u"", 60, 60, 50, 12},
    },
    DisplayRows(80, 108));
// This layout has neither a display group nor distortion rows. Code that looks up those ids must
// therefore accept that the control is missing.
constexpr Win_DialogTemplate kDomainTemplate{kPlotTemplate_Domain, u"Plot", 230, 140, kDomainControls};

// A plot with a domain drawn beside its lower end only.
constexpr auto kDomainOnlyControls = JoinRows(kDomainRows, NumberOfSamplesRows(48, 66), DisplayRows(80, 110));
// The display group runs from 66 to 128 and has to enclose the buttons at 80 and 92 and the box at
// 110.
constexpr Win_DialogTemplate kDomainOnlyTemplate{kPlotTemplate_DomainOnly, u"Plot", 230, 140, kDomainOnlyControls};

// The captions with id -1 are not told apart by id, so no code can look them up singly. A caption
// that must be hidden or moved needs an id of its own.
constexpr std::array kFunctionControls = {
    Win_TemplateControl{kPropID_FunctionGroup, K::GroupBox, u"", 7, 4, 216, 62},
    Win_TemplateControl{-1, K::Static, u"Smoothing:", 14, 16, 60, 8},
    Win_TemplateControl{-1, K::Static, u"None", 14, 32, 24, 8},
    Win_TemplateControl{kPropID_Smoothing, K::Slider, u"", 40, 28, 140, 18},
    Win_TemplateControl{-1, K::Static, u"Max", 184, 32, 30, 8},
    Win_TemplateControl{kPropID_YEquals, K::CheckBox, u"Use \"y=\" Notation", 14, 50, 160, 10},
};
constexpr Win_DialogTemplate kFunctionTemplate{304, u"Function", 230, 140, kFunctionControls};

// These two button ids, 1380 and 1381, are also used by the angle marker's first two choices. An
// id is therefore meaningful only together with the page it belongs to.
constexpr std::array kAxisControls = {
    Win_TemplateControl{kPropID_AxisGroup, K::GroupBox, u"Number Tick Marks with", 7, 7, 216, 44},
    Win_TemplateControl{kPropID_AxisDecimal, K::RadioButton, u"&Decimal Numbers", 14, 21, 200, 10, kWinStyle_Group},
    Win_TemplateControl{kPropID_AxisPi, K::RadioButton, u"Fractions and Multiples of &Pi", 14, 34, 200, 10},
};
constexpr Win_DialogTemplate kAxisTemplate{282, u"Axis", 230, 140, kAxisControls};

// The four choices need consecutive ids, 1380 to 1383, since they are written as offsets from the
// first. The strokes list comes directly after them at 1384.
constexpr std::array kAngleMarkerControls = {
    Win_TemplateControl{kPropID_AngleGroup, K::GroupBox, u"Angle Definition", 7, 7, 216, 64},
    Win_TemplateControl{kPropID_MarkerSimple, K::RadioButton, u"Simple", 14, 20, 120, 10, kWinStyle_Group},
    Win_TemplateControl{kPropID_MarkerSimple + 1, K::RadioButton, u"Reflex", 14, 32, 120, 10},
    Win_TemplateControl{kPropID_MarkerSimple + 2, K::RadioButton, u"Counter-clockwise", 14, 44, 120, 10},
    Win_TemplateControl{kPropID_MarkerSimple + 3, K::RadioButton, u"Clockwise", 14, 56, 120, 10},
    Win_TemplateControl{-1, K::Static, u"Strokes:", 7, 80, 36, 8},
    Win_TemplateControl{kPropID_Strokes, K::DropList, u"", 46, 78, 40, 12},
    Win_TemplateControl{kPropID_ShowDirection, K::CheckBox, u"Show Angle Direction", 7, 98, 160, 10},
};
constexpr Win_DialogTemplate kAngleMarkerTemplate{293, u"Marker", 230, 140, kAngleMarkerControls};

// The styles take ids 1386 to 1389, the range that CPropMarkerPage::OnCommand tests. The direction
// buttons start a second group, so choosing a direction leaves the chosen style alone.
constexpr std::array kTickMarkControls = {
    Win_TemplateControl{kPropID_TickGroup, K::GroupBox, u"Tick Mark Style", 7, 7, 216, 64},
    Win_TemplateControl{kPropID_Crossbar, K::RadioButton, u"Crossbar", 14, 20, 90, 10, kWinStyle_Group},
    Win_TemplateControl{kPropID_Crossbar + 1, K::RadioButton, u"Open Arrow", 14, 32, 90, 10},
    Win_TemplateControl{kPropID_Crossbar + 2, K::RadioButton, u"Hollow Arrow", 14, 44, 90, 10},
    Win_TemplateControl{kPropID_Crossbar + 3, K::RadioButton, u"Solid Arrow", 14, 56, 90, 10},
    Win_TemplateControl{kPropID_ForwardArrow, K::RadioButton, u"Forward Arrow", 116, 20, 100, 10, kWinStyle_Group},
    Win_TemplateControl{kPropID_BackwardArrow, K::RadioButton, u"Backward Arrow", 116, 32, 100, 10},
    Win_TemplateControl{-1, K::Static, u"Strokes:", 7, 80, 36, 8},
    Win_TemplateControl{kPropID_Strokes, K::DropList, u"", 46, 78, 40, 12},
};
constexpr Win_DialogTemplate kTickMarkTemplate{302, u"Marker", 230, 140, kTickMarkControls};

// Characters of the samples edit: a whole number, with the signs and the product.
constexpr char16_t kSampleChars[] = u"01234567890+-*";
constexpr int32_t kCaptionUnits = 256;
constexpr int32_t kPanelTextTable = 17;
// The rows are inclusive and their order matters: row 103 becomes list index 0 and row 106 index
// 3, and that index is what the entry stores.
constexpr uint16_t kRow_FirstDistortion = 103, kRow_LastDistortion = 106;
constexpr uint16_t kFlags_Shown = kDlgControlFlag_Enabled | kDlgControlFlag_Visible;

// The base class takes its target as a void pointer, so the handle is widened to pointer size
// before the cast. The pointer merely carries the handle's number.
void* TargetPointer(GObj target) { return reinterpret_cast<void*>(static_cast<uintptr_t>(target)); }
bool Enabled(const DlgControl& c) { return (c.flags & kDlgControlFlag_Enabled) != 0; }
bool Visible(const DlgControl& c) { return (c.flags & kDlgControlFlag_Visible) != 0; }
// Hidden entries keep their enabled flag: a shown domain is one that is both.
bool ShownAndEnabled(const DlgControl& c) { return (c.flags & kFlags_Shown) == kFlags_Shown; }

// Works on the raw entries, not on the page, because it is called while the base class is still
// being constructed. The templates have static lifetime, so returning a reference is fine.
const Win_DialogTemplate& PlotTemplate(const DlgControl* controls) {
  switch (PropLocusPage_TemplateFor(controls)) {
    case kPlotTemplate_Domain: return kDomainTemplate;
    case kPlotTemplate_DomainOnly: return kDomainOnlyTemplate;
    default: return kLocusTemplate;
  }
}
// Names the group whose id goes to the base class with the template. It must exist in the chosen
// layout, and the display group is missing from one of the domain layouts.
int32_t PlotExtent(const DlgControl* controls) {
  return PropLocusPage_TemplateFor(controls) == kPlotTemplate_Locus ? kPropID_DisplayGroup : kPropID_DomainGroup;
}

// Only the visible flag counts, so a definition that is shown but disabled still gives the angle
// layout. Null entries give the tick mark layout.
bool IsAngleMarker(const DlgControl* controls) { return controls && Visible(controls[kPropMarker_Definition]); }

}  // namespace

// The lower bound is tested first, and without it the upper end is not looked at. A lower bound
// that is enabled but hidden gives the locus layout, as null entries do.
int32_t PropLocusPage_TemplateFor(const DlgControl* controls) {
  if (!controls || !ShownAndEnabled(controls[kPropPlot_DomainLow])) return kPlotTemplate_Locus;
  return ShownAndEnabled(controls[kPropPlot_BesideHigh]) ? kPlotTemplate_Domain : kPlotTemplate_DomainOnly;
}

// ---------------------------------------------------------------------------------------
// Plot page.

PropLocusPage::PropLocusPage(DlgControl* controls, GObj target, FGXPropPageIdMap idMap)
    : FGXPropPage(PlotTemplate(controls), PlotExtent(controls), controls, TargetPointer(target), idMap,
                  kPropertySheet_Plot, DlgProp_GetSheetControlCount(kPropertySheet_Plot)) {
  // Attached before the entries are tested, since every layout has a samples edit.
  m_samples = AttachSmartEdit(kPropID_Samples, kSampleChars, false);
  const DlgControl* c = Entries();
  if (!c) return;
  if (Visible(c[kPropPlot_Distortion])) {
    if (auto* list = qobject_cast<QComboBox*>(controlById(kPropID_Distortion))) {
      // Qt selects the first item added to an empty list and signals the change, which could pass
      // for an edit by the user.
      const QSignalBlocker blocker(list);
      for (uint16_t row = kRow_FirstDistortion; row <= kRow_LastDistortion; ++row) {
        char16_t text[kCaptionUnits] = {};
        OS_GetStringAsUTF16(kPanelTextTable, row, text, kCaptionUnits);
        list->addItem(QString::fromUtf16(text));
      }
    }
  } else {
    // The domain layouts do not contain these two controls, hence the test before hiding.
    for (const int32_t id : {kPropID_DistortionGroup, kPropID_DistortionCaption})
      if (QWidget* control = controlById(id)) control->hide();
  }
  // Flags of zero mean that the object has no display choice at all. Otherwise a nonzero index
  // stands for discrete and zero for continuous.
  if (c[kPropPlot_Discrete].flags != 0)
    UpdateArrowheadsCheckbox(c[kPropPlot_Discrete].value.index ? kPropID_Discrete : kPropID_Continuous);
  // The lower bound passes the same test here as when the template was chosen, so the domain
  // controls are looked up only in a layout that has them.
  if (HasDomain()) {
    m_domainLow = AttachSmartEdit(kPropID_DomainLow, nullptr, false);
    m_domainHigh = AttachSmartEdit(kPropID_DomainHigh, nullptr, false);
    if (QWidget* between = controlById(kPropID_DomainBetween)) {
      m_domainNotation = new CMfsButton(kNullMemRef, 0);
      if (m_domainNotation->AttachDlgItem(between)) {
        // The notation is drawn, never pressed.
        m_domainNotation->setFocusPolicy(Qt::NoFocus);
        m_domainNotation->setFlat(true);
        // It lies inside the domain's group, whose ground is not the page's.
        QPalette ground = m_domainNotation->palette();
        ground.setColor(QPalette::Window, Qt::transparent);
        m_domainNotation->setPalette(ground);
        m_domainNotation->SetMFS(Dlg_GetMFSQuantity(kDlgQuantity_DomainBetweenEndpoints, DlgProp_Sheets()));
      } else {
        // A button that could not be attached is dropped at once, so DomainNotation() gives either
        // an attached button or null.
        delete m_domainNotation;
        m_domainNotation = nullptr;
      }
    }
    if (auto* group = qobject_cast<QGroupBox*>(controlById(kPropID_DomainGroup))) {
      // The buffer starts zeroed, so without a target the title is set to an empty text and the
      // template's caption does not remain.
      char16_t title[kCaptionUnits] = {};
      if (target) Dlg_PropPlot_GetDomainTitleWithUnits(title, kCaptionUnits, target);
      group->setTitle(QString::fromUtf16(title));
    }
  } else if (c[kPropPlot_Discrete].flags == 0) {
    if (QWidget* group = controlById(kPropID_DisplayGroup)) {
      group->hide();
      // A picture has no display choice: its distortion takes the empty place below the samples.
      if (QWidget* distortion = controlById(kPropID_DistortionGroup); distortion && Visible(c[kPropPlot_Distortion])) {
        // Measured once before anything moves, because the first move changes the distortion
        // group's own position. In template units the shift is 94 - 26 = 68, which takes the
        // caption from 106 to 38 and the list from 104 to 36.
        const QPoint up(0, distortion->y() - group->y());
        for (const int32_t id : {kPropID_DistortionGroup, kPropID_DistortionCaption, kPropID_Distortion})
          if (QWidget* control = controlById(id)) control->move(control->pos() - up);
      }
    }
  }
}

// Runs before the base class is torn down. A Qt child deleted here leaves its parent's list of
// children, so it is not deleted twice, and the members that stayed null in a locus layout are
// harmless to delete.
PropLocusPage::~PropLocusPage() {
  delete m_domainNotation;
  delete m_domainLow;
  delete m_domainHigh;
  delete m_samples;
}

bool PropLocusPage::HasDomain() const {
  const DlgControl* c = Entries();
  return c && ShownAndEnabled(c[kPropPlot_DomainLow]);
}

void PropLocusPage::UpdateArrowheadsCheckbox(int32_t clickedId) {
  const DlgControl* c = Entries();
  QWidget* box = controlById(kPropID_Endpoints);
  if (!c || !box) return;
  // Both conditions must hold: a click on continuous does not enable the box if the core has
  // cleared its enabled flag.
  box->setEnabled(clickedId == kPropID_Continuous && Enabled(c[kPropPlot_Endpoints]));
}

void PropLocusPage::DoDataExchange(DataExchange& dx) {
  // The base exchange has to come first, since the steps below replace some of what it puts in the
  // controls.
  FGXPropPage::DoDataExchange(dx);
  DlgControl* c = Entries();
  if (!c) return;
  if (!dx.save) {
    if (DlgProp_InScriptView() && m_samples) {
      // The text set below contains none of the characters in kSampleChars, so it suits only an
      // edit in which the user cannot type.
      Porvane_Assert(!m_samples->isEnabled(), 1,
                     "PropLocusPage::DoDataExchange found # of samples enabled for a scripted plot.");
      const QSignalBlocker blocker(m_samples);
      m_samples->setText(QStringLiteral("n/a"));
    }
    // Loading enables the arrowheads box by the core's flag alone: a discrete display
    // still has no arrowheads to show.
    if (c[kPropPlot_Discrete].flags != 0)
      UpdateArrowheadsCheckbox(c[kPropPlot_Discrete].value.index ? kPropID_Discrete : kPropID_Continuous);
  }
  // The domain edits are numeric edits and go with the page's exchange; the distortion list
  // shows the entry's index, which the exchange knows for lists only.
  if (auto* list = qobject_cast<QComboBox*>(controlById(kPropID_Distortion))) {
    // The index is stored as it is, without the offset by the minimum that the strokes list needs.
    DlgControl& distortion = c[kPropPlot_Distortion];
    if (!dx.save) {
      const QSignalBlocker blocker(list);
      list->setCurrentIndex(distortion.value.index);
    } else if (list->isEnabled() && list->currentIndex() >= 0) {
      // A disabled list or one with no selection, whose index is -1, leaves the entry's old value
      // in place.
      distortion.value.index = list->currentIndex();
    }
  }
}

bool PropLocusPage::OnCommand(int32_t id, int32_t code) {
  if (code == kWinBN_Clicked && (id == kPropID_Continuous || id == kPropID_Discrete)) {
    // Only the box changes here. The click is not passed to the base class, and the entry keeps
    // its old index until an exchange saves the buttons.
    UpdateArrowheadsCheckbox(id);
    return true;
  }
  return FGXPropPage::OnCommand(id, code);
}

// ---------------------------------------------------------------------------------------
// Function page.

PropFunctionPage::PropFunctionPage(DlgControl* controls, GObj target, FGXPropPageIdMap idMap)
    : FGXPropPage(kFunctionTemplate, kPropID_FunctionGroup, controls, TargetPointer(target), idMap,
                  kPropertySheet_Function, DlgProp_GetSheetControlCount(kPropertySheet_Function)) {
  if (auto* slider = qobject_cast<QSlider*>(controlById(kPropID_Smoothing))) {
    // One tick for each smoothing level.
    slider->setTickInterval(1);
    slider->setTickPosition(QSlider::TicksBelow);
    // Qt's default page step is 10, which would skip over levels when the groove is clicked or a
    // page key is pressed.
    slider->setPageStep(1);
  }
}

bool PropFunctionPage::OnCommand(int32_t id, int32_t code) {
  if (id == kPropID_Smoothing && code == kWinTBN_Scroll) {
    // The plotted function follows the slider while it is dragged.
    UpdateData(true);
    return true;
  }
  return FGXPropPage::OnCommand(id, code);
}

// ---------------------------------------------------------------------------------------
// Axis page.

CPropAxisPage::CPropAxisPage(DlgControl* controls, GObj target, FGXPropPageIdMap idMap)
    : FGXPropPage(kAxisTemplate, kPropID_AxisGroup, controls, TargetPointer(target), idMap, kPropertySheet_Axis,
                  DlgProp_GetSheetControlCount(kPropertySheet_Axis)) {}

// ---------------------------------------------------------------------------------------
// Marker page.

CPropMarkerPage::CPropMarkerPage(DlgControl* controls, GObj target, FGXPropPageIdMap idMap)
    : FGXPropPage(IsAngleMarker(controls) ? kAngleMarkerTemplate : kTickMarkTemplate,
                  IsAngleMarker(controls) ? kPropID_AngleGroup : kPropID_TickGroup, controls, TargetPointer(target),
                  idMap, kPropertySheet_Marker, DlgProp_GetSheetControlCount(kPropertySheet_Marker)) {
  const DlgControl* c = Entries();
  auto* list = qobject_cast<QComboBox*>(controlById(kPropID_Strokes));
  // Without entries there is no range to count through, and the list stays empty.
  if (!c || !list) return;
  const QSignalBlocker blocker(list);
  const DlgControl& strokes = c[kPropMarker_Strokes];
  // The number shown is one more than the value stored: a range of 0 to 3 is listed as 1 to 4. The
  // list index is the value less the minimum, which ExchangeControls relies on.
  for (int32_t n = strokes.minimum + 1; n <= strokes.maximum + 1; ++n) list->addItem(QString::number(n));
}

bool CPropMarkerPage::ExchangeControls(DataExchange& dx) {
  DlgControl* c = Entries();
  // Without entries there is nothing to narrow, so the base exchange runs unchanged.
  if (!c) return FGXPropPage::ExchangeControls(dx);
  // The strokes are one list, not a group of buttons: the exchange is kept to that one
  // control so that it neither checks nor shows the buttons whose ids follow the list's.
  DlgControl& strokes = c[kPropMarker_Strokes];
  const int32_t maximum = strokes.maximum;
  strokes.maximum = 0;
  const bool result = FGXPropPage::ExchangeControls(dx);
  // The real maximum returns as soon as the base call ends, so the entry holds the zero only
  // during that call. Any new early return between the two assignments would leave the range cut
  // short.
  strokes.maximum = maximum;
  if (auto* list = qobject_cast<QComboBox*>(controlById(kPropID_Strokes))) {
    if (!dx.save) {
      const QSignalBlocker blocker(list);
      // With a minimum of 1, a stored value of 3 selects index 2, and saving adds the minimum back
      // to give 3. Both directions must use the same offset.
      list->setCurrentIndex(strokes.value.index - strokes.minimum);
    } else if (list->isEnabled() && list->currentIndex() >= 0) {
      strokes.value.index = list->currentIndex() + strokes.minimum;
    }
  }
  return result;
}

bool CPropMarkerPage::OnCommand(int32_t id, int32_t code) {
  // Takes in ids 1386 to 1389 only. The direction buttons at 1340 and 1341 and the angle choices
  // from 1380 to 1383 fall outside and go to the base class.
  if (code == kWinBN_Clicked && id >= kPropID_Crossbar && id <= kPropID_SolidArrow) {
    // The core enables the arrow's direction for the arrow styles; the page shows it at once.
    UpdateData(true);
    return true;
  }
  return FGXPropPage::OnCommand(id, code);
}

// ---------------------------------------------------------------------------------------

namespace {
// The makers are plain functions with one signature, so that they can be registered by sheet kind.
// Each returns a new page and keeps no pointer to it.
FGXPropPage* MakePlotPage(DlgControl* controls, GObj target) { return new PropLocusPage(controls, target, PropCtrlID); }
FGXPropPage* MakeFunctionPage(DlgControl* controls, GObj target) {
  return new PropFunctionPage(controls, target, PropCtrlID);
}
FGXPropPage* MakeAxisPage(DlgControl* controls, GObj target) { return new CPropAxisPage(controls, target, PropCtrlID); }
FGXPropPage* MakeMarkerPage(DlgControl* controls, GObj target) {
  return new CPropMarkerPage(controls, target, PropCtrlID);
}
}  // namespace

// Has to run before a sheet asks for one of these four kinds, since the makers are internal to
// this source and are reached only through this registration.
void PropPlotPages_Register() {
  PropDlg_RegisterPageMaker(kPropertySheet_Plot, MakePlotPage);
  PropDlg_RegisterPageMaker(kPropertySheet_Function, MakeFunctionPage);
  PropDlg_RegisterPageMaker(kPropertySheet_Axis, MakeAxisPage);
  PropDlg_RegisterPageMaker(kPropertySheet_Marker, MakeMarkerPage);
}
