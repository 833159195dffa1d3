// Dialogs laid out from constant template tables: each control with its id, kind, text,
// rectangle in dialog units and style bits, which one builder turns into the program's
// control classes, converting units with the dialog's font (a horizontal unit is a quarter
// of the average character width, a vertical one an eighth of the line height). Every
// control is registered under its id, so that the id tables of the dialogs (exchange,
// resize, dismissal) work on the widgets. Controls report to OnCommand(id, code) with the
// notification codes below; ids 1 and 2 end the dialog with OK and Cancel unless a dialog
// decides otherwise.
//
// Tab order is template order (controls are created in that order); Enter presses the
// default button and Escape cancels; a static text's "&" mnemonic gives the focus to the next
// control of the template that can take it.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <vector>

class QLineEdit;

enum class Win_ControlKind : uint8_t {
  PushButton,
  DefPushButton,
  Static,
  Edit,
  PasswordEdit,
  Progress,
  CheckBox,
  ThreeStateBox,  // unchecked, checked, mixed; a click cycles in that order
  RadioButton,    // consecutive radio buttons form one group; kWinStyle_Group starts a new one
  GroupBox,
  DropList,       // a combo box whose text is one of its items
  ComboEdit,      // a combo box with an editable text
  ListBox,
  Slider,
  Custom,         // a place that a dialog fills with a control of its own (notation fields)
};

// Style bits of a template control.
constexpr uint32_t kWinStyle_Disabled = 0x01;
constexpr uint32_t kWinStyle_Hidden = 0x02;
constexpr uint32_t kWinStyle_Group = 0x04;      // a radio button that starts a group
constexpr uint32_t kWinStyle_ReadOnly = 0x08;   // edits
constexpr uint32_t kWinStyle_Right = 0x10;      // statics and edits: text aligned right
constexpr uint32_t kWinStyle_Center = 0x20;     // statics and edits: text centred
constexpr uint32_t kWinStyle_NoWrap = 0x40;     // statics: one line, no word wrap
constexpr uint32_t kWinStyle_Vertical = 0x80;   // sliders

struct Win_TemplateControl {
  int32_t id;  // -1 for controls nobody addresses
  Win_ControlKind kind;
  const char16_t* text;
  int16_t x, y, w, h;  // dialog units
  uint32_t style = 0;
};

struct Win_DialogTemplate {
  int32_t id;
  const char16_t* caption;  // null: the dialog sets its own
  int16_t w, h;             // dialog units
  std::span<const Win_TemplateControl> controls;
};

constexpr int32_t kWinID_OK = 1;
constexpr int32_t kWinID_Cancel = 2;
constexpr int32_t kWinID_Help = 57670;

// Notification codes of OnCommand, by control kind.
constexpr int32_t kWinBN_Clicked = 0;        // buttons, check boxes, radio buttons
constexpr int32_t kWinBN_SetFocus = 6;
constexpr int32_t kWinBN_KillFocus = 7;
constexpr int32_t kWinEN_SetFocus = 0x100;   // edits
constexpr int32_t kWinEN_KillFocus = 0x200;
constexpr int32_t kWinEN_Change = 0x300;     // also when the program sets the text
constexpr int32_t kWinCBN_SelChange = 1;     // combo boxes: the user chose an item
constexpr int32_t kWinCBN_SetFocus = 3;
constexpr int32_t kWinCBN_KillFocus = 4;
constexpr int32_t kWinCBN_EditChange = 5;
constexpr int32_t kWinCBN_DropDown = 7;
constexpr int32_t kWinCBN_CloseUp = 8;
constexpr int32_t kWinLBN_SelChange = 1;     // list boxes: the user chose an item
constexpr int32_t kWinLBN_DblClk = 2;
constexpr int32_t kWinLBN_SetFocus = 4;
constexpr int32_t kWinLBN_KillFocus = 5;
constexpr int32_t kWinTBN_Scroll = 0x1000;   // sliders: the position changed

// The combo box of templates: it tells when its list opens and closes.
class Win_ComboBox : public QComboBox {
 public:
  using QComboBox::QComboBox;
  std::function<void(bool open)> popupNotify;
  void showPopup() override;
  void hidePopup() override;
};

// The check box of templates: a three-state box cycles unchecked, checked, mixed.
class Win_CheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  void nextCheckState() override;
};

// The control registered under the id in a window built from a template (its own or an
// ancestor's registry), or none.
QWidget* Win_ControlById(const QWidget* window, int32_t id);
// The id of a control built from a template, or -1.
int32_t Win_ControlId(const QWidget* control);
// Gives a control that a window builds itself its id.
void Win_SetControlId(QWidget* control, int32_t id);
// A control of the program's own class takes the place of a template control: the
// replacement gets the control's parent, geometry, id (in the template window's registry
// too), font, enabled and shown state, tool tip, label buddy and place in the tab order, and
// reports to the window's OnCommand as the control did (a button's clicks, an edit's changes,
// focus changes). The control stays, hidden and without its id, so that pointers to it stay
// valid. False when either is none or the control has no parent.
bool Win_ReplaceControl(QWidget* control, QWidget* replacement);
// Tells the OnCommand of the template window that holds the control; false when none does.
bool Win_SendCommand(const QWidget* control, int32_t id, int32_t code);
// Dialog units to pixels with the window's font.
QRect Win_MapDialogRect(const QWidget* window, int16_t x, int16_t y, int16_t w, int16_t h);

// What builds a template's controls into a window and keeps them by id: the dialogs built
// from templates and the pages of property sheets. The window passes its focus events to
// NotifyFocus from its event filter.
class Win_ControlHost {
 public:
  Win_ControlHost() = default;
  Win_ControlHost(const Win_ControlHost&) = delete;
  Win_ControlHost& operator=(const Win_ControlHost&) = delete;
  virtual ~Win_ControlHost();

  // The control of that id, or none.
  QWidget* controlById(int32_t id) const;
  // The controls in template order (the tab order), those that are gone left out.
  std::vector<QWidget*> Controls() const;
  // A control notified: a click, a change, a focus change. Whether it was handled.
  virtual bool OnCommand(int32_t id, int32_t code);
  // Win_ReplaceControl for a control of this window.
  bool ReplaceControl(QWidget* control, QWidget* replacement);

 protected:
  // Builds the controls into the window, in template order.
  void BuildControls(QWidget* window, std::span<const Win_TemplateControl> controls);
  void Notify(QWidget* control, int32_t code);
  void NotifyFocus(QObject* watched, QEvent* event);

 private:
  // The notifications of an edit built from a template or put in the place of one.
  void WireEdit(QWidget* window, QLineEdit* edit);

  QPointer<QWidget> m_window;
  std::map<int32_t, QPointer<QWidget>> m_controls;
  std::vector<QPointer<QWidget>> m_order;
};

class Win_TemplateDialog : public QDialog, public Win_ControlHost {
 public:
  Win_TemplateDialog(const Win_DialogTemplate& dialogTemplate, QWidget* parent);
  ~Win_TemplateDialog() override;

  int32_t templateId() const { return m_templateId; }
  // Dialog units to pixels with this dialog's font.
  QRect MapDialogRect(int16_t x, int16_t y, int16_t w, int16_t h) const {
    return Win_MapDialogRect(this, x, y, w, h);
  }
  // The size the template gives the dialog, in pixels.
  QSize TemplateSize() const { return m_templateSize; }

  // The window's close box and Escape come here as Cancel, Return on the default button
  // as its click.
  void reject() override;
  void accept() override;

  // By default a click on OK runs OnOK and one on Cancel OnCancel.
  bool OnCommand(int32_t id, int32_t code) override;

 protected:
  // What OK does; by default it ends the dialog as accepted.
  virtual void OnOK() { QDialog::accept(); }
  // What Cancel does; by default it ends the dialog as cancelled.
  virtual void OnCancel() { QDialog::reject(); }

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int32_t m_templateId;
  QSize m_templateSize;
};
