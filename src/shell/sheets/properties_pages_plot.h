// The Plot, Function, Axis and Marker pages of the object properties sheet. The Plot page
// comes in three layouts: a locus (samples, display, distortion of a transformed picture),
// and a plot with a domain, with or without the objects drawn beside the domain's ends. The
// Function page moves a data function's smoothing while the slider is dragged; the Marker
// page shows the number of strokes as a list counting from one and previews a tick mark's
// style at once.
#pragma once

#include <cstdint>

#include "dialogs/dialog_controls.h"
#include "gobjdefs/gobj.h"
#include "port/dialogs/dialog_template.h"
#include "shell/sheets/fgx_prop_page.h"

class CMfsButton;
class SmartEdit;

// Control ids of the four pages.
enum : int32_t {
  kPropID_Samples = 1075,
  kPropID_SamplesCaption = 1068,
  kPropID_Continuous = 1073,
  kPropID_Discrete = 1074,
  kPropID_DisplayGroup = 1144,
  kPropID_Endpoints = 1159,
  kPropID_DomainLow = 1126,
  kPropID_DomainHigh = 1127,
  kPropID_DomainBetween = 1285,
  kPropID_DomainGroup = 1284,
  kPropID_Distortion = 1437,
  kPropID_DistortionGroup = 1436,
  kPropID_DistortionCaption = 1438,
  kPropID_PlotGroup = 1727,
  kPropID_Smoothing = 1561,
  kPropID_YEquals = 1261,
  kPropID_FunctionGroup = 1719,
  kPropID_AxisGroup = 1724,
  kPropID_AxisDecimal = 1380,
  kPropID_AxisPi = 1381,
  kPropID_MarkerSimple = 1380,
  kPropID_Strokes = 1384,
  kPropID_ShowDirection = 1385,
  kPropID_Crossbar = 1386,
  kPropID_SolidArrow = 1389,
  kPropID_ForwardArrow = 1340,
  kPropID_BackwardArrow = 1341,
  kPropID_AngleGroup = 1728,
  kPropID_TickGroup = 1729,
};

// The Plot page's layouts.
enum : int32_t { kPlotTemplate_Locus = 168, kPlotTemplate_Domain = 181, kPlotTemplate_DomainOnly = 283 };
// The layout of the Plot page for the sheet's controls: a plot whose domain is shown and
// editable gets a domain; with the objects beside its upper end as well, the second.
int32_t PropLocusPage_TemplateFor(const DlgControl* controls);

class PropLocusPage : public FGXPropPage {
 public:
  PropLocusPage(DlgControl* controls, GObj target, FGXPropPageIdMap idMap);
  ~PropLocusPage() override;

  // Whether the page shows the plot's domain.
  bool HasDomain() const;
  // The display choice clicked: the arrowheads box is there only for a continuous display
  // and when the core offers it.
  void UpdateArrowheadsCheckbox(int32_t clickedId);

  void DoDataExchange(DataExchange& dx) override;
  bool OnCommand(int32_t id, int32_t code) override;

  SmartEdit* SamplesEdit() const { return m_samples; }
  SmartEdit* DomainLowEdit() const { return m_domainLow; }
  SmartEdit* DomainHighEdit() const { return m_domainHigh; }
  CMfsButton* DomainNotation() const { return m_domainNotation; }

 private:
  SmartEdit* m_domainLow = nullptr;
  SmartEdit* m_domainHigh = nullptr;
  SmartEdit* m_samples = nullptr;
  CMfsButton* m_domainNotation = nullptr;
};

class PropFunctionPage : public FGXPropPage {
 public:
  PropFunctionPage(DlgControl* controls, GObj target, FGXPropPageIdMap idMap);
  bool OnCommand(int32_t id, int32_t code) override;
};

class CPropAxisPage : public FGXPropPage {
 public:
  CPropAxisPage(DlgControl* controls, GObj target, FGXPropPageIdMap idMap);
};

class CPropMarkerPage : public FGXPropPage {
 public:
  // The layout is the angle marker's while the definition choice is shown, else the tick mark's.
  CPropMarkerPage(DlgControl* controls, GObj target, FGXPropPageIdMap idMap);

  bool ExchangeControls(DataExchange& dx) override;
  bool OnCommand(int32_t id, int32_t code) override;
};

// The pages of the Plot, Function, Axis and Marker sheets are made by kind.
void PropPlotPages_Register();
