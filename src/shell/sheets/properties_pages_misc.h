// The Iteration, Parameter, Table and Opacity pages of the object properties sheet. The
// Iteration page hands every change to the core at once, even while the number of
// iterations is typed; the Parameter page names its rate "units per" or "units each" as the
// change is continuous or discrete; the Opacity page couples a numeric edit with a slider,
// both held above the lowest opacity the object may take.
#pragma once

#include <QPointer>

#include <cstdint>

#include "dialogs/dialog_controls.h"
#include "gobjdefs/gobj.h"
#include "shell/sheets/fgx_prop_page.h"
#include "shell/controls/smart_edit.h"

class QSlider;

// Control ids of the four pages.
enum : int32_t {
  kPropID_Iterations = 1281,
  kPropID_FullOrbit = 1266,
  kPropID_FinalOnly = 1267,
  kPropID_SameLocations = 1294,
  kPropID_RandomLocations = 1295,
  kPropID_PlacementGroup = 1296,
  kPropID_RandomizeNow = 1297,
  kPropID_Continuously = 1266,
  kPropID_Discretely = 1267,
  kPropID_ParamRate = 1307,
  kPropID_ParamRateUnits = 1308,
  kPropID_ParamInterval = 1257,
  kPropID_ParamIncrement = 1258,
  kPropID_ParamLow = 1253,
  kPropID_ParamHigh = 1254,
  kPropID_KeyboardGroup = 1723,
  kPropID_TrackLastRow = 1159,
  kPropID_Opacity = 1440,
  kPropID_OpacitySlider = 1286,
  kPropID_FramePerimeter = 1159,
  kPropID_OpacityGroup = 1718,
};

// A numeric edit that keeps a slider in step with its value, held between a minimum and a
// maximum; a value typed and left is clamped, moves the slider and is saved by its page.
class CSliderEdit : public SmartEdit {
 public:
  CSliderEdit(QWidget* editControl, FGXPropPage* page, QSlider* slider, const char16_t* allowedChars,
              bool escapeLeaves);
  ~CSliderEdit() override;

  void SetMinimum(double minimum) { m_minimum = minimum; }
  void SetMaximum(double maximum) { m_maximum = maximum; }
  double GetMinimum() const { return m_minimum; }
  double GetMaximum() const { return m_maximum; }
  // The field's value held to the bounds; a value outside them is shown held.
  double GetClampedValue();
  // The slider moves to the held value, and the page saves it.
  void SyncSlider();
  void OnFocusLeft() override;

 private:
  QPointer<QSlider> m_slider;
  QPointer<FGXPropPage> m_page;
  double m_minimum = 0.0;
  double m_maximum = 100.0;
};

class PropIterationPage : public FGXPropPage {
 public:
  PropIterationPage(DlgControl* controls, GObj target, FGXPropPageIdMap idMap);

  void DoDataExchange(DataExchange& dx) override;
  bool OnCommand(int32_t id, int32_t code) override;

 private:
  bool m_loading = false;
  bool m_saving = false;
};

class PropParameterPage : public FGXPropPage {
 public:
  PropParameterPage(DlgControl* controls, GObj target, FGXPropPageIdMap idMap);
  ~PropParameterPage() override;

  bool OnCommand(int32_t id, int32_t code) override;
  void ShowUnitsPer();
  void ShowUnitsEach();

 private:
  SmartEdit* m_edits[5] = {};
};

class PropTablePage : public FGXPropPage {
 public:
  PropTablePage(DlgControl* controls, GObj target, FGXPropPageIdMap idMap);
};

class PropLayerPage : public FGXPropPage {
 public:
  PropLayerPage(DlgControl* controls, GObj target, FGXPropPageIdMap idMap);
  ~PropLayerPage() override;

  bool OnSetActive() override;
  bool OnCommand(int32_t id, int32_t code) override;
  // The slider held at the object's lowest opacity; its position.
  int ClampSliderToMinimumOpacity();

  CSliderEdit* OpacityEdit() const { return m_opacity; }

 private:
  GObj m_gobj;
  CSliderEdit* m_opacity = nullptr;
  bool m_initialized = false;
};

// The pages of the Iteration, Parameter, Table and Opacity sheets are made by kind.
void PropMiscPages_Register();
