// The field's own writes into the edit are loads: they run with the edit's signals blocked, so
// that the dialog does not take them for typing.
#include "shell/mfs_value_field.h"

#include <QApplication>
#include <QPalette>
#include <QSignalBlocker>

#include <memory>

#include "shell/fgx_dialog.h"
#include "shell/mfs_button.h"
#include "shell/smart_edit.h"

namespace {

// Red is the lowest byte, so 0x0000FF gives pure red and 0xFF0000 pure blue.
QColor FromColorRef(OS_Color color) {
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

}  // namespace

bool Wnd_HasFocus(const QWidget* window) { return window && window->hasFocus(); }

CMfsValueField::CMfsValueField(QWidget* editControl, QWidget* notationControl, DlgControl* numberEntry)
    : m_numberEntry(numberEntry) {
  // The home rectangle is taken before the edit replaces the control; GetNeededSize later uses it
  // as the smallest size.
  if (editControl) m_homeRect = editControl->parentWidget() ? editControl->geometry() : editControl->rect();
  auto edit = std::make_unique<SmartEdit>(nullptr, nullptr, false);
  // Ownership is released only when the edit takes the control's place. Otherwise it is destroyed
  // here and m_edit stays null, which the other methods check for.
  if (edit->AttachControl(editControl)) {
    // In the control's place the edit is a child of the dialog.
    m_edit = edit.release();
    m_edit->SetFrameWhenFocused(true);
    m_edit->SetNoErrorDialog(true);
    // The edit is the connection's context, so the captured this is no longer called once the edit
    // is deleted.
    QObject::connect(qApp, &QApplication::focusChanged, m_edit.data(), [this] { Tint(); });
  }
  // The notation uses the entry right after numberEntry, so a caller that has both must pass a
  // pointer into an array with that next entry.
  if (notationControl) m_notation = new CMFSGObjWnd(notationControl, numberEntry ? numberEntry + 1 : nullptr,
                                                    kGObjWnd_Name, 1);
  Tint();
}

CMfsValueField::~CMfsValueField() {
  // The parts go with the field unless their dialog took them first.
  delete m_edit.data();
  delete m_notation.data();
}

bool CMfsValueField::ShowsObject() const { return m_notation && m_notation->HasObject(); }

bool CMfsValueField::HasValue() const { return ShowsObject() || (m_edit && m_edit->HasValidNumber()); }

bool CMfsValueField::HasFocus() const { return Wnd_HasFocus(m_edit) || Wnd_HasFocus(m_notation); }

QWidget* CMfsValueField::GetActiveControl() const {
  if (ShowsObject()) return m_notation;
  return m_edit;
}

void CMfsValueField::SyncDisplay() {
  // Focus is read first, because hiding the focused part below would lose it; the part shown then
  // takes it over.
  const bool focused = HasFocus();
  QWidget* show = nullptr;
  QWidget* hide = nullptr;
  if (ShowsObject()) {
    m_notation->UpdateFromObject();
    if (m_edit) {
      const QSignalBlocker blocker(m_edit.data());
      m_edit->clear();
    }
    show = m_notation;
    hide = m_edit;
  } else {
    if (m_edit && m_numberEntry) {
      const QSignalBlocker blocker(m_edit.data());
      m_edit->SetVal(m_numberEntry->value.number);
    }
    if (m_notation) m_notation->SetMFS(kNullMemRef);
    show = m_edit;
    hide = m_notation;
  }
  if (hide) {
    hide->setEnabled(false);
    hide->hide();
  }
  if (show) {
    show->show();
    show->setEnabled(true);
    if (focused) show->setFocus();
  }
  Tint();
}

void CMfsValueField::Clear() {
  if (m_notation) m_notation->ClearMFS();
  if (m_edit) {
    const QSignalBlocker blocker(m_edit.data());
    m_edit->clear();
  }
}

// With an object shown the stored number is left alone, and a failed exchange does not overwrite
// it either.
void CMfsValueField::GetValue(DataExchange& dx) {
  if (ShowsObject() || !m_edit || !m_numberEntry) return;
  double value = m_numberEntry->value.number;
  if (m_edit->ExchangeValue(&value, &dx)) m_numberEntry->value.number = value;
}

void CMfsValueField::BeginTyping(char16_t character) {
  // The object goes first so that SyncDisplay brings the edit forward. The text set afterwards
  // replaces the number just loaded, and its signals are not blocked, so it counts as typing. A
  // character that is not allowed leaves the edit empty.
  if (m_notation) m_notation->ClearMFS();
  SyncDisplay();
  if (!m_edit) return;
  const bool accepted = m_edit->IsAllowedChar(character);
  m_edit->setText(accepted ? QString(QChar(character)) : QString());
  m_edit->setCursorPosition(accepted ? 1 : 0);
}

// Without an active control the caller's rectangle is left unchanged.
void CMfsValueField::GetRectInParent(QRect* rect) const {
  if (const QWidget* active = GetActiveControl()) *rect = active->geometry();
}

void CMfsValueField::MoveTo(const QRect& rect) {
  for (QWidget* part : {static_cast<QWidget*>(m_edit.data()), static_cast<QWidget*>(m_notation.data())})
    if (part) {
      part->setGeometry(rect);
      part->update();
    }
}

void CMfsValueField::SetFocus() {
  QWidget* active = GetActiveControl();
  if (!active) return;
  active->setFocus();
  if (active == m_edit) m_edit->selectAll();
}

QSize CMfsValueField::GetNeededSize() const {
  const QSize notation = m_notation ? m_notation->GetNeededSize() : QSize();
  // Width and height grow separately: a home of 80 by 20 and a notation of 60 by 30 need 80 by 30.
  return m_homeRect.size().expandedTo(notation);
}

bool CMfsValueField::OnCtlColor(const QWidget* control, int32_t colorKind, QColor* background) const {
  // Only the edit of a field that also has a notation part is coloured, so Tint does nothing for a
  // field without one.
  if (!m_edit || !m_notation || control != m_edit) return false;
  if (colorKind != kWinCtlColor_Edit && colorKind != kWinCtlColor_MsgBox) return false;
  *background = Wnd_HasFocus(m_edit) ? FromColorRef(MFS_FocusTintColor) : QColor(Qt::white);
  return true;
}

void CMfsValueField::Tint() {
  if (!m_edit) return;
  QColor background;
  if (!OnCtlColor(m_edit, kWinCtlColor_Edit, &background)) return;
  QPalette palette = m_edit->palette();
  // Tint runs at each focus change in the application, so an unchanged colour returns without
  // setting the palette again.
  if (palette.color(QPalette::Base) == background) return;
  palette.setColor(QPalette::Base, background);
  m_edit->setPalette(palette);
}
