// Dialogs laid out from constant template tables: each control with its id, kind, text and
// rectangle in dialog units, which the builder converts with the dialog's font (a horizontal
// unit is a quarter of the average character width, a vertical one an eighth of the line
// height). Push buttons report their id through OnCommand; ids 1 and 2 end the dialog with
// OK and Cancel unless a dialog decides otherwise.
#pragma once

#include <QDialog>

#include <cstdint>
#include <map>
#include <span>

enum class Win_ControlKind : uint8_t { PushButton, DefPushButton, Static, Edit, PasswordEdit, Progress };

struct Win_TemplateControl {
  int32_t id;  // -1 for controls nobody addresses
  Win_ControlKind kind;
  const char16_t* text;
  int16_t x, y, w, h;  // dialog units
};

struct Win_DialogTemplate {
  int32_t id;
  const char16_t* caption;  // null: the dialog sets its own
  int16_t w, h;             // dialog units
  std::span<const Win_TemplateControl> controls;
};

constexpr int32_t kWinID_OK = 1;
constexpr int32_t kWinID_Cancel = 2;

class Win_TemplateDialog : public QDialog {
 public:
  Win_TemplateDialog(const Win_DialogTemplate& dialogTemplate, QWidget* parent);

  // The control of that id, or none.
  QWidget* controlById(int32_t id) const;
  int32_t templateId() const { return m_templateId; }
  // Dialog units to pixels with this dialog's font.
  QRect MapDialogRect(int16_t x, int16_t y, int16_t w, int16_t h) const;

  // The window's close box and Escape come here as Cancel.
  void reject() override;

 protected:
  // A push button was clicked (or Return pressed on the default one).
  virtual void OnCommand(int32_t id);
  // What Cancel does; by default it ends the dialog.
  virtual void OnCancel() { QDialog::reject(); }

 private:
  int32_t m_templateId;
  std::map<int32_t, QWidget*> m_controls;
};
