// The field's own writes into the edit are loads: they run with the edit's signals blocked, so
// that the dialog does not take them for typing.
#include "shell/controls/mfs_value_field.h"

#include <QApplication>
#include <QPalette>
#include <QSignalBlocker>

#include <memory>

#include "shell/dialogs/fgx_dialog.h"
#include "shell/controls/mfs_button.h"
#include "shell/controls/smart_edit.h"

namespace {

// Lets a number edit and an object window share one place, and decides between them by asking
// whether the object window holds an object. SyncDisplay carries the record to the screen and
// GetValue carries the edit's number back, so the two run in opposite directions and neither calls
// the other. Either part may be absent or already destroyed, which is why the methods go through
// Edit and Notation and test the result. Each focus change in the application leads to Tint, which
// recolours the edit.
QColor FromColorRef(OS_Color color) {
  // Red is the lowest byte, then green, then blue: 0xFF8040 gives red 0x40, green 0x80 and blue
  // 0xFF.
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

}  // namespace

// A null window counts as unfocused, so callers can pass a part that is gone.
bool Wnd_HasFocus(const QWidget* window) { return window && window->hasFocus(); }

CMfsValueField::CMfsValueField(QWidget* editControl, QWidget* notationControl, DlgControl* numberEntry)
    : m_numberEntry(numberEntry) {
  // Taken before the edit replaces the control. Without a parent there is no position to keep,
  // only the size at 0,0.
  if (editControl) m_homeRect = editControl->parentWidget() ? editControl->geometry() : editControl->rect();
  auto edit = std::make_unique<SmartEdit>(nullptr, nullptr, false);
  // When attaching fails, the unique_ptr destroys the edit and m_edit stays null.
  if (edit->AttachControl(editControl)) {
    edit->SetFrameWhenFocused(true);
    edit->SetNoErrorDialog(true);
    // In the control's place the edit is a child of the dialog.
    m_edit = edit.release();
    // The edit is the connection's context, so the connection also ends if the dialog destroys the
    // edit first.
    m_tintOnFocus = QObject::connect(qApp, &QApplication::focusChanged, m_edit.data(), [this] { Tint(); });
  }
  if (notationControl)
    m_notation = new CMFSGObjWnd(notationControl, numberEntry ? numberEntry + 1 : nullptr, kGObjWnd_Name, 1);
  Tint();
}

CMfsValueField::~CMfsValueField() {
  // Cut before the parts are deleted: losing a focused edit can change the focus, and the lambda
  // would then run Tint on a field being destroyed.
  QObject::disconnect(m_tintOnFocus);
  // The parts go with the field unless their dialog took them first.
  delete m_edit.data();
  delete m_notation.data();
}

SmartEdit* CMfsValueField::Edit() const { return m_edit ? static_cast<SmartEdit*>(m_edit.data()) : nullptr; }

CMFSGObjWnd* CMfsValueField::Notation() const {
  return m_notation ? static_cast<CMFSGObjWnd*>(m_notation.data()) : nullptr;
}

bool CMfsValueField::ShowsObject() const { return Notation() && Notation()->HasObject(); }

bool CMfsValueField::HasValue() const { return ShowsObject() || (Edit() && Edit()->HasValidNumber()); }

bool CMfsValueField::HasFocus() const { return Wnd_HasFocus(m_edit.data()) || Wnd_HasFocus(m_notation.data()); }

QWidget* CMfsValueField::GetActiveControl() const { return ShowsObject() ? m_notation.data() : m_edit.data(); }

void CMfsValueField::SyncDisplay() {
  // Read before anything is hidden, since hiding the focused part moves the focus elsewhere.
  const bool focused = HasFocus();
  SmartEdit* edit = Edit();
  CMFSGObjWnd* notation = Notation();
  QWidget* show = nullptr;
  QWidget* hide = nullptr;
  if (ShowsObject()) {
    notation->UpdateFromObject();
    if (edit) {
      const QSignalBlocker blocker(edit);
      edit->clear();
    }
    show = notation;
    hide = edit;
  } else {
    if (edit && m_numberEntry) {
      const QSignalBlocker blocker(edit);
      edit->SetVal(m_numberEntry->value.number);
    }
    if (notation) notation->SetMFS(kNullMemRef);
    show = edit;
    hide = notation;
  }
  // The old part goes before the new one appears, so both are never shown over the same place.
  if (hide) {
    hide->setEnabled(false);
    hide->hide();
  }
  if (show) {
    show->show();
    show->setEnabled(true);
    // Only now, as a hidden or disabled widget cannot take the focus.
    if (focused) show->setFocus();
  }
  Tint();
}

// The number entry and the choice of the visible part stay as they are until SyncDisplay runs.
void CMfsValueField::Clear() {
  if (CMFSGObjWnd* notation = Notation()) notation->ClearMFS();
  if (SmartEdit* edit = Edit()) {
    const QSignalBlocker blocker(edit);
    edit->clear();
  }
}

void CMfsValueField::GetValue(DataExchange& dx) {
  SmartEdit* edit = Edit();
  if (ShowsObject() || !edit || !m_numberEntry) return;
  // A local copy takes the result, so a failed exchange cannot touch the entry.
  double value = m_numberEntry->value.number;
  if (edit->ExchangeValue(&value, &dx)) m_numberEntry->value.number = value;
}

void CMfsValueField::BeginTyping(char16_t character) {
  if (CMFSGObjWnd* notation = Notation()) notation->ClearMFS();
  // With the object gone this brings up the edit, and moves the focus to it if the object window
  // had it.
  SyncDisplay();
  SmartEdit* edit = Edit();
  if (!edit) return;
  const bool accepted = edit->IsAllowedChar(character);
  // Signals are not blocked here, so the dialog sees the change as typing. The text replaces the
  // number SyncDisplay has just loaded; a refused character leaves the edit empty.
  edit->setText(accepted ? QString(QChar(character)) : QString());
  edit->setCursorPosition(accepted ? 1 : 0);
}

void CMfsValueField::GetRectInParent(QRect* rect) const {
  // With no active part the caller's rectangle is left untouched.
  if (const QWidget* active = GetActiveControl()) *rect = active->geometry();
}

void CMfsValueField::MoveTo(const QRect& rect) {
  // The hidden part moves too, so that the next swap appears in the same place.
  for (QWidget* part : {m_edit.data(), m_notation.data()})
    if (part) {
      part->setGeometry(rect);
      part->update();
    }
}

void CMfsValueField::SetFocus() {
  QWidget* active = GetActiveControl();
  if (!active) return;
  active->setFocus();
  if (active == m_edit) Edit()->selectAll();
}

QSize CMfsValueField::GetNeededSize() const {
  const QSize notation = Notation() ? Notation()->GetNeededSize() : QSize();
  // The larger of each dimension: a home of 80 by 20 and a notation of 120 by 16 need 120 by 20.
  // Without a notation the invalid size changes nothing.
  return m_homeRect.size().expandedTo(notation);
}

bool CMfsValueField::OnCtlColor(const QWidget* control, int32_t colorKind, QColor* background) const {
  if (!m_edit || !m_notation || control != m_edit.data()) return false;
  if (colorKind != kWinCtlColor_Edit && colorKind != kWinCtlColor_MsgBox) return false;
  *background = Wnd_HasFocus(m_edit.data()) ? FromColorRef(MFS_FocusTintColor) : QColor(Qt::white);
  return true;
}

void CMfsValueField::Tint() {
  QWidget* edit = m_edit.data();
  QColor background;
  if (!edit || !OnCtlColor(edit, kWinCtlColor_Edit, &background)) return;
  QPalette palette = edit->palette();
  // Runs on every focus change, so an edit that already has the right colour is left alone.
  if (palette.color(QPalette::Base) == background) return;
  palette.setColor(QPalette::Base, background);
  edit->setPalette(palette);
}
