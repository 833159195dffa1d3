// The numeric edit. Its notifications are direct calls: every change of the text is told to
// the dialog at once (the dialog saves its controls and tells the core), never while the
// dialog is still handling the previous one.
#include "shell/controls/smart_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <cmath>

#include "dialogs/dialog_controls.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_app.h"
#include "porvane/os/os_dialogs.h"
#include "porvane/text/number_text.h"
#include "port/dialogs/core_dialogs.h"
#include "port/front_end/front_end_app.h"
#include "shell/dialogs/fgx_dialog.h"
#include "shell/sheets/fgx_prop_page.h"
#include "shell/app/resource_strings.h"
#include "sketch/sketch.h"
#include "ui/keypress.h"

namespace {

// The longest text the field reads or writes, in UTF-16 units.
constexpr qsizetype kTextUnits = 255;
constexpr int32_t kNumberTextCapacity = 256;

QPointer<SmartEdit> gShowingError;

// The default characters of a number field; the leading blank becomes the decimal separator.
constexpr char16_t kDefaultAllowed[] = u" 01234567890.+-*/^()p";

char16_t Substituted(char16_t c) {
  Keypress_SubstituteSymbolForChar(&c);
  return c;
}

char16_t Separator() { return static_cast<char16_t>(static_cast<unsigned char>(gDecimalSeparator)); }

// The text cut to the units the field reads, never inside a surrogate pair.
std::u16string Cut(const QString& text, qsizetype units) {
  qsizetype n = std::min(text.size(), units);
  if (n > 0 && n < text.size() && text.at(n - 1).isHighSurrogate()) --n;
  return text.left(n).toStdU16String();
}

}  // namespace

int SmartEdit_ParseText(const std::u16string& text, double* value, int32_t* decimals) {
  // The expression is evaluated for the current sketch; with none current, the frontmost one
  // stands in for the time of the call.
  Sketch* previous = nullptr;
  const bool borrowed = !gSketch && gFrontmostSketch;
  if (borrowed) Sketch_activate(gFrontmostSketch, &previous);
  int32_t places = -1;
  const int parsed = ExpressionStringToNum(text.c_str(), value, &places);
  if (borrowed) Sketch_activate(previous, nullptr);
  if (decimals) *decimals = parsed ? places : -1;
  return parsed;
}

SmartEdit::SmartEdit(QWidget* editControl, const char16_t* allowedChars, bool escapeLeaves)
    : QLineEdit(editControl ? editControl->parentWidget() : nullptr), m_escapeLeaves(escapeLeaves) {
  if (allowedChars) {
    m_allowed = allowedChars;
  } else {
    m_allowed = kDefaultAllowed;
    m_allowed[0] = Separator();
  }
  for (char16_t& c : m_allowed) c = Substituted(c);
  connect(this, &QLineEdit::textChanged, this, [this] { OnTextUpdate(); });
  if (editControl) AttachControl(editControl);
}

SmartEdit::~SmartEdit() {
  if (gShowingError == this) gShowingError = nullptr;
}

bool SmartEdit::AttachControl(QWidget* editControl) {
  if (!editControl || editControl == this || !qobject_cast<QLineEdit*>(editControl)) return false;
  // The text the template gave is the field's own, not a change the user made.
  const bool wasBlocked = blockSignals(true);
  const bool replaced = Win_ReplaceControl(editControl, this);
  blockSignals(wasBlocked);
  return replaced;
}

void SmartEdit::AppendAllowedChars(const char16_t* text) {
  for (const char16_t* c = text; c && *c; ++c) m_allowed.push_back(Substituted(*c));
}

bool SmartEdit::IsAllowedChar(char16_t character) const { return m_allowed.find(character) != std::u16string::npos; }

char16_t SmartEdit::FilterChar(char16_t character) {
  character = Substituted(character);
  if (character == u'.') character = Separator();
  return character;
}

SmartEdit* SmartEdit::ShowingError() { return gShowingError.data(); }

void SmartEdit::OnTextUpdate() {
  // The filter's own rewrite of the text is part of the change being handled.
  if (m_filtering) return;
  if (!m_settingValue) m_changed = true;
  const std::u16string text = Cut(this->text(), kTextUnits);
  std::u16string kept;
  kept.reserve(text.size());
  for (char16_t c : text)
    if (IsAllowedChar(c)) kept.push_back(c);
  if (kept.size() != text.size()) {
    OS_Beep();
    m_filtering = true;
    setText(QString::fromStdU16String(kept));
    m_filtering = false;
    setCursorPosition(static_cast<int>(kept.size()));
  }
  NotifyParent();
}

void SmartEdit::NotifyParent() {
  if (m_notifying) return;
  m_notifying = true;
  if (m_notify) {
    m_notify();
  } else if (auto* dialog = dynamic_cast<CFGXDialog*>(parentWidget())) {
    dialog->ContentsChanged();
  }
  m_notifying = false;
}

bool SmartEdit::ParentDismissing() const {
  for (const QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    if (const auto* dialog = dynamic_cast<const CFGXDialog*>(w)) return dialog->IsDismissing();
    if (const auto* page = dynamic_cast<const FGXPropPage*>(w)) return page->IsDismissing();
  }
  return false;
}

void SmartEdit::SetVal(double v) {
  m_value = v;
  m_changed = false;
  char16_t buffer[kNumberTextCapacity] = {};
  NumToExpressionString(buffer, kNumberTextCapacity, &v, m_displayDecimals);
  std::u16string text = buffer;
  if (!IsAllowedChar(Separator())) {
    // An integer-only field shows no fraction.
    if (const size_t point = text.rfind(Separator()); point != std::u16string::npos) {
      const char16_t first = point + 1 < text.size() ? text[point + 1] : u'0';
      Porvane_Assert(first == u'0', 1, "SmartEdit::SetVal is truncating a non-zero fraction.");
      text.erase(point);
    }
    if (text.empty()) text = u"0";
  }
  double parsed = 0;
  SmartEdit_ParseText(text, &parsed, &m_decimalPlaces);
  // The value stands for its own text: setting it is not a change of the user's.
  m_settingValue = true;
  setText(QString::fromStdU16String(text));
  m_settingValue = false;
}

bool SmartEdit::ExchangeValue(double* out, DataExchange* dx) {
  *out = m_value;
  if (!m_changed) return true;
  const std::u16string text = Cut(this->text(), kTextUnits);
  double parsed = 0;
  int32_t places = -1;
  if (SmartEdit_ParseText(text, &parsed, &places)) {
    m_decimalPlaces = places;
    *out = parsed;
    return true;
  }
  if (dx && !m_notifying && !m_noErrorDialog && !ParentDismissing()) {
    gShowingError = this;
    const QString caption = Win_LoadResourceString(kIDS_ValueNeeded);
    const QString message = Win_LoadResourceString(kIDS_EnterValidExpression);
    OS_ErrorDialog(reinterpret_cast<const char16_t*>(caption.utf16()),
                   reinterpret_cast<const char16_t*>(message.utf16()), 0, 0, 1, 1);
    if (text.empty()) {
      SetVal(m_value);
      selectAll();
    }
    dx->Fail(this);
  }
  return false;
}

bool SmartEdit::ExchangeFloat(float* out, DataExchange* dx) {
  double value = 0;
  if (!ExchangeValue(&value, dx)) return false;
  *out = static_cast<float>(value);
  return true;
}

bool SmartEdit::HasValidNumber() const {
  double value = 0;
  return SmartEdit_ParseText(Cut(text(), kTextUnits), &value, nullptr) != 0;
}

void SmartEdit::RoundToDecimals(int32_t n) {
  double value = 0;
  ExchangeValue(&value, nullptr);
  const double scale = std::pow(10.0, n);
  const double x = value * scale;
  SetVal((x >= 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5)) / scale);
}

void SmartEdit::keyPressEvent(QKeyEvent* event) {
  if (m_escapeLeaves && event->key() == Qt::Key_Escape) {
    if (QWidget* main = Win_GetMainWindow()) {
      main->activateWindow();
      main->setFocus();
    }
    return;
  }
  if (m_selectAllOnClick && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right ||
                             event->key() == Qt::Key_Up || event->key() == Qt::Key_Down))
    QueueSelectAll();
  const QString typed = event->text();
  if (typed.size() == 1) {
    const char16_t filtered = FilterChar(typed.at(0).unicode());
    if (filtered != typed.at(0).unicode()) {
      QKeyEvent replaced(event->type(), event->key(), event->modifiers(), QString(QChar(filtered)),
                         event->isAutoRepeat(), static_cast<quint16>(event->count()));
      QLineEdit::keyPressEvent(&replaced);
      event->setAccepted(replaced.isAccepted());
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
}

void SmartEdit::mousePressEvent(QMouseEvent* event) {
  QLineEdit::mousePressEvent(event);
  if (m_selectAllOnClick) QueueSelectAll();
}

void SmartEdit::mouseReleaseEvent(QMouseEvent* event) {
  QLineEdit::mouseReleaseEvent(event);
  if (m_selectAllOnClick) QueueSelectAll();
}

void SmartEdit::QueueSelectAll() {
  // After the click or key has placed the caret.
  QTimer::singleShot(0, this, [this] { selectAll(); });
}

void SmartEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (gShowingError == this) gShowingError = nullptr;
  if (m_frameWhenFocused) InvalidateSurroundings();
}

void SmartEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (gShowingError) {
    // The focus went to the error message of a field: no second check meanwhile.
    gShowingError = nullptr;
  } else {
    if (!ParentDismissing()) {
      DataExchange dx{true};
      float scratch = 0;
      ExchangeFloat(&scratch, &dx);
      // The focus comes back once the change of focus under way is over.
      if (dx.failed && dx.focusOnFail)
        QTimer::singleShot(0, dx.focusOnFail, [field = QPointer<QWidget>(dx.focusOnFail)] {
          if (field) field->setFocus();
        });
    }
    if (m_frameWhenFocused) InvalidateSurroundings();
  }
  OnFocusLeft();
}

void SmartEdit::InvalidateSurroundings() {
  if (QWidget* parent = parentWidget()) {
    parent->update(geometry().adjusted(-2, -2, 2, 2));
  } else {
    update();
  }
}
