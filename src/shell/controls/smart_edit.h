// The numeric edit: the field of every dialog and bar in which the user types a number. Its
// text is an expression (digits, the decimal separator, the four operators, powers,
// parentheses and pi), evaluated by the core. The edit removes what it does not accept with a
// beep, keeps the value it was last given beside its text, tells its dialog of every change
// at once, validates when the focus leaves it, and can have its surroundings tinted while it
// has the focus.
//
// It takes the place of an edit control of a dialog's template (AttachControl), or its owner
// places it itself.
#pragma once

#include <QLineEdit>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>

struct DataExchange;
class CFGXDialog;

class SmartEdit : public QLineEdit {
 public:
  // allowedChars: the characters the field takes (none: the default list of a number
  // field). escapeLeaves: Escape gives the focus to the main window.
  explicit SmartEdit(QWidget* editControl = nullptr, const char16_t* allowedChars = nullptr,
                     bool escapeLeaves = false);
  ~SmartEdit() override;

  // Takes the place of the edit control in its window (id, geometry, text, font, state and
  // tab position; the control stays, hidden); false when there is no such control to take.
  bool AttachControl(QWidget* editControl);
  // Appends the characters (after symbol substitution) to the accepted ones.
  void AppendAllowedChars(const char16_t* text);
  virtual bool IsAllowedChar(char16_t character) const;
  // The typed character as the field receives it: a symbol in place of its letter (p and P
  // give pi, t and T theta), the decimal separator in place of a full stop.
  static char16_t FilterChar(char16_t character);

  // Shows the value with the display decimals (an integer-only field cuts the fraction);
  // the value stands for the text until the text changes.
  virtual void SetVal(double value);
  // The value of the text, or the last set value while the text is unchanged. False when
  // the text does not parse; then, when an exchange is given and the error may be shown, the
  // user is told and the exchange fails. out keeps the last set value on failure.
  virtual bool ExchangeValue(double* out, DataExchange* dx);
  virtual bool ExchangeFloat(float* out, DataExchange* dx);
  // Whether the current text parses.
  bool HasValidNumber() const;
  // Rounds the field's value half away from zero to n decimals and shows it.
  void RoundToDecimals(int32_t n);
  virtual int32_t GetDecimalPlaces() const { return m_decimalPlaces; }
  virtual void SetDisplayDecimals(int32_t n) { m_displayDecimals = n; }
  // Called after the focus left and the field was validated.
  virtual void OnFocusLeft() {}

  void SetSelectAllOnClick(bool on) { m_selectAllOnClick = on; }
  void SetFrameWhenFocused(bool on) { m_frameWhenFocused = on; }
  void SetNoErrorDialog(bool on) { m_noErrorDialog = on; }
  // Who hears of every change when the field is not in a dialog that takes them (a bar).
  void SetChangeNotify(std::function<void()> notify) { m_notify = std::move(notify); }

  double Value() const { return m_value; }
  bool Changed() const { return m_changed; }
  bool Notifying() const { return m_notifying; }
  const std::u16string& AllowedChars() const { return m_allowed; }
  // The edit that is showing a validation error, or none.
  static SmartEdit* ShowingError();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // Every change of the text: the filter, then the parent is told.
  void OnTextUpdate();
  void NotifyParent();
  // Whether the dialog or page holding the field is being dismissed.
  bool ParentDismissing() const;
  // Repaints the tint around the field.
  void InvalidateSurroundings();
  void QueueSelectAll();

  double m_value = 0;
  bool m_changed = false;
  bool m_notifying = false;
  bool m_selectAllOnClick = false;
  bool m_frameWhenFocused = false;
  std::u16string m_allowed;
  bool m_escapeLeaves = false;
  int32_t m_decimalPlaces = -1;
  int32_t m_displayDecimals = 1;
  bool m_noErrorDialog = false;
  bool m_filtering = false;
  bool m_settingValue = false;
  std::function<void()> m_notify;
};

// Parses a number field's text with the core (the frontmost sketch made current when none
// is): 1 with the value and its decimal places, 0 when it does not parse.
int SmartEdit_ParseText(const std::u16string& text, double* value, int32_t* decimals);
