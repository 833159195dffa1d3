// "Parametric Color": how an object is coloured by measured values. CUniColorizeDlg maps one
// value through a parameter domain onto a colour or grey ramp, with a choice of what happens
// outside the domain; a ramp for each choice previews it, and clicking a ramp chooses it.
// CTriColorizeDlg maps three values onto the components of a red-green-blue or a
// hue-saturation-value colour. The record is the core's four colorize controls: the colour
// space, the range mode and the domain's start and end.
#pragma once

#include <QFont>

#include "shell/dialogs/fgx_dialog.h"

class QPainter;
struct DialogControl;

class CColorizeDlgBase : public CFGXDialog {
 public:
  CColorizeDlgBase(const Win_DialogTemplate& dialogTemplate, const Win_DialogRequest& request, bool oneValue);
  void FillControls() override;
  void DoDataExchange(DataExchange& dx) override;
  bool OnCommand(int32_t id, int32_t code) override;

 protected:
  DialogControl* Entries() const { return static_cast<DialogControl*>(Sheet()); }
  // Saves without the edits' messages: a bound that does not parse is only refused.
  void QuietSave();
  virtual void OnSpaceClicked() {}
  virtual void OnBoundChanged(int32_t /*id*/) {}
  int32_t CheckedAmong(int32_t first, int32_t count) const;

  SmartEdit* m_fromEdit = nullptr;
  SmartEdit* m_toEdit = nullptr;

 private:
  bool m_oneValue;
  bool m_quiet = false;
};

class CUniColorizeDlg : public CColorizeDlgBase {
 public:
  explicit CUniColorizeDlg(const Win_DialogRequest& request);
  void FillControls() override;
  bool OnCommand(int32_t id, int32_t code) override;
  // Draws the ramp of the repeat mode (0 don't repeat, 1 one way, 2 both ways) into a
  // rectangle of that size: the colours of the values -0.9 to 1.9 over the domain 0 to 1,
  // black lines at 0 and 1, and a black outline. A ramp too narrow for a column gets only
  // its outline.
  void DrawRamp(QPainter* painter, int w, int h, int32_t mode) const;

 protected:
  bool OnInitDialog() override;
  void OnSpaceClicked() override;
  void OnBoundChanged(int32_t id) override;

 private:
  // Centres each ramp's two labels on the columns of its marks at 0 and 1.
  void PlaceRampLabels();

  QFont m_labelFont;
};

class CTriColorizeDlg : public CColorizeDlgBase {
 public:
  explicit CTriColorizeDlg(const Win_DialogRequest& request);
};

// The ramp's marker columns for a width: the columns of the values 0 and 1.
void ColorizeDlg_MarkerColumns(int w, int16_t* zeroColumn, int16_t* oneColumn);

// Registers the two dialogs for OS_InvokeDialog (types 12 and 13).
void ColorizeDlgs_Register();
