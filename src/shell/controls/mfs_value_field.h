// One field of a dialog that holds either a number the user types or a sketch object chosen
// in the sketch (a measurement, a parameter): a numeric edit and an object window over one
// place, exactly one of them shown and enabled at a time. It is bound to two consecutive
// entries of the dialog contents record: a number, and right behind it the chosen object
// (0 for none). The display follows the record only when the dialog calls SyncDisplay.
//
// The field is a helper owned by its dialog, not a window; its two parts are children of the
// dialog in the places of two template controls.
#pragma once

#include <QColor>
#include <QMetaObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <cstdint>

#include "dialogs/dialog_controls.h"

class QWidget;
class SmartEdit;
class CMFSGObjWnd;
struct DataExchange;

// The colour kinds a dialog asks its controls about: a message box's and an edit's.
constexpr int32_t kWinCtlColor_MsgBox = 0;
constexpr int32_t kWinCtlColor_Edit = 1;

class CMfsValueField {
 public:
  // The edit and the notation control of the template, and the number entry (the object
  // entry follows it).
  CMfsValueField(QWidget* editControl, QWidget* notationControl, DlgControl* numberEntry);
  ~CMfsValueField();
  CMfsValueField(const CMfsValueField&) = delete;
  CMfsValueField& operator=(const CMfsValueField&) = delete;

  // Shows the part the record calls for: the object's name while an object is chosen, else
  // the edit with the number. The focus stays on the field when it was there.
  void SyncDisplay();
  // No object (the object entry becomes 0) and an empty edit.
  void Clear();
  // With no object chosen, the edit's value into the number entry (a bad text is refused
  // silently and the entry keeps its value).
  void GetValue(DataExchange& dx);
  // A character typed on the object window turns into typing: the object goes and the edit
  // starts with the character when it takes it.
  void BeginTyping(char16_t character);
  bool ShowsObject() const;
  // An object is chosen or the edit's text is a number.
  bool HasValue() const;
  bool HasFocus() const;
  // The part shown: the object window with an object, else the edit.
  QWidget* GetActiveControl() const;
  void GetRectInParent(QRect* rect) const;
  void MoveTo(const QRect& rect);
  void SetFocus();
  QSize GetNeededSize() const;
  // The dialog's question about a control's colours: answered (true, with the background)
  // only for the edit, as an edit or message box, while both parts exist: tinted while the
  // edit has the focus, else white.
  bool OnCtlColor(const QWidget* control, int32_t colorKind, QColor* background) const;

  SmartEdit* Edit() const;
  CMFSGObjWnd* Notation() const;
  QRect HomeRect() const { return m_homeRect; }

 private:
  // The edit's background follows OnCtlColor.
  void Tint();

  DlgControl* m_numberEntry;
  // As windows: a part being destroyed is still asked about its focus while it goes.
  QPointer<QWidget> m_edit;
  QPointer<QWidget> m_notation;
  QMetaObject::Connection m_tintOnFocus;
  QRect m_homeRect;
};

// Whether the window has the keyboard focus.
bool Wnd_HasFocus(const QWidget* window);
