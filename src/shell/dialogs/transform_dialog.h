// The Translate, Rotate and Dilate dialogs: the parameters of a transformation of the
// selection, each a fixed typed value or a value marked in the sketch. The record is the
// sketch's fourteen transform controls; the dialogs read and write them directly. While a
// dialog is open the user can click sketch objects to mark them (back-clicks), and every save
// (a radio click, each keystroke in a value) lets the core redo its preview.
//
// The three share one remembered position: whichever closed last sets where the next opens.
#pragma once

#include "shell/dialogs/fgx_dialog.h"

class CMfsButton;
struct DialogControl;

// What the three dialogs have in common: the record, the shared position and the radio
// clicks that save, preview and show the controls of the new choice.
class CTransformDlgBase : public CFGXDialog {
 public:
  CTransformDlgBase(const Win_DialogTemplate& dialogTemplate, const Win_DialogRequest& request,
                    const int32_t* dismissIds);
  int32_t SavedPosition(bool store, QPoint* point) override;
  void DoDataExchange(DataExchange& dx) override;
  bool OnCommand(int32_t id, int32_t code) override;

 protected:
  DialogControl* Entries() const { return static_cast<DialogControl*>(Sheet()); }
  // The controls into the record (the exchange is loading when not).
  virtual void SaveControls(DataExchange& dx) = 0;
  virtual bool IsChoiceRadio(int32_t id) const = 0;
  // The notation of a marked quantity into the button; whether the mark exists.
  bool ShowQuantity(CMfsButton* button, int32_t quantity);
  void Check(int32_t id, bool checked);
  bool IsChecked(int32_t id) const;
  void Show(int32_t id, bool shown);
  void SetStaticFromUnits(int32_t id, uint16_t entry);
  // Saves entry 13 and the dialog's validity.
  void SetValid(bool valid);
};

class CTranslateDlg : public CTransformDlgBase {
 public:
  explicit CTranslateDlg(const Win_DialogRequest& request);
  void FillControls() override;

 protected:
  bool OnInitDialog() override;
  void SaveControls(DataExchange& dx) override;
  bool IsChoiceRadio(int32_t id) const override;

 private:
  CMfsButton* m_head = nullptr;
  CMfsButton* m_tail = nullptr;
  CMfsButton* m_markedX = nullptr;
  CMfsButton* m_markedY = nullptr;
  CMfsButton* m_markedAngle = nullptr;
  SmartEdit* m_distance = nullptr;
  SmartEdit* m_vertical = nullptr;
  SmartEdit* m_angle = nullptr;
};

class CRotateDlg : public CTransformDlgBase {
 public:
  explicit CRotateDlg(const Win_DialogRequest& request);
  void FillControls() override;

 protected:
  bool OnInitDialog() override;
  void SaveControls(DataExchange& dx) override;
  bool IsChoiceRadio(int32_t id) const override;

 private:
  CMfsButton* m_center = nullptr;
  CMfsButton* m_markedAngle = nullptr;
  SmartEdit* m_angle = nullptr;
};

class CDilateDlg : public CTransformDlgBase {
 public:
  explicit CDilateDlg(const Win_DialogRequest& request);
  void FillControls() override;

 protected:
  bool OnInitDialog() override;
  void SaveControls(DataExchange& dx) override;
  bool IsChoiceRadio(int32_t id) const override;

 private:
  CMfsButton* m_center = nullptr;
  CMfsButton* m_markedRatio = nullptr;
  SmartEdit* m_numerator = nullptr;
  SmartEdit* m_denominator = nullptr;
};

// Registers the three dialogs for OS_InvokeDialog (types 0, 1 and 2).
void TransformDlgs_Register();
