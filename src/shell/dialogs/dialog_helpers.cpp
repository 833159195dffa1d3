/*
 * Positions dialog windows and rewrites control texts. Placement works on frame rectangles: one
 * function computes the default point, another shifts a point onto a screen and moves the window,
 * and the remembered position lives in the caller's variables. The text functions read a control,
 * change a copy limited to 256 units with its terminator, and write it back. The handler for label
 * edits expands symbol names first and then replaces what the edit's font lacks, with a static
 * flag against re-entry.
 */
#include "shell/dialogs/dialog_helpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <string>

#include "labels/label_notation.h"
#include "port/text/font_table.h"
#include "port/front_end/front_end_app.h"
#include "porvane/text/utf16char.h"

namespace {

constexpr int32_t kControlTextUnits = 256;

// screenAt finds nothing for a point in a gap or outside the desktop, so the squared distance to
// each available area decides. The result is null only when there is no screen at all.
QScreen* ScreenNearest(const QPoint& point) {
  if (QScreen* screen = QGuiApplication::screenAt(point)) return screen;
  QScreen* best = QGuiApplication::primaryScreen();
  int64_t bestDistance = INT64_MAX;
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRect r = screen->availableGeometry();
    // Zero when the point lies within the screen's span. For a screen covering 0 to 1919, x = 2000
    // gives max(-2000, 0, 81) = 81.
    const int64_t dx = std::max({r.left() - point.x(), 0, point.x() - r.right()});
    const int64_t dy = std::max({r.top() - point.y(), 0, point.y() - r.bottom()});
    if (dx * dx + dy * dy < bestDistance) {
      bestDistance = dx * dx + dy * dy;
      best = screen;
    }
  }
  return best;
}

QString ControlText(const QWidget* control) {
  if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text();
  if (const auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
  if (const auto* group = qobject_cast<const QGroupBox*>(control)) return group->title();
  return control ? control->windowTitle() : QString();
}

void SetControlText(QWidget* control, const QString& text) {
  if (auto* label = qobject_cast<QLabel*>(control)) label->setText(text);
  else if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(text);
  else if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(text);
  else if (auto* group = qobject_cast<QGroupBox*>(control)) group->setTitle(text);
  else if (control) control->setWindowTitle(text);
}

std::u16string FaceOf(const QWidget* control) { return control->font().family().toStdU16String(); }

}  // namespace

void Dialog_DefaultPosition(const QWidget* window, QPoint* point) {
  const QWidget* main = Win_GetMainWindow();
  QRect mainRect;
  if (main && main != window)
    mainRect = main->frameGeometry();
  else if (QScreen* screen = QGuiApplication::primaryScreen())
    mainRect = screen->availableGeometry();
  const QSize size = window->frameGeometry().size();
  // Right and bottom edges as the system counts them: one past the last pixel.
  const int32_t mainRight = mainRect.x() + mainRect.width();
  const int32_t mainBottom = mainRect.y() + mainRect.height();
  // For a main window at 100, 100 sized 800 by 600 and a dialog of 300 by 150, x is (100 + 900 -
  // 300) / 2 = 350 and y is (100 + 700 - 150) / 3 = 216.
  point->setX((mainRect.x() + mainRight - size.width()) / 2);
  point->setY((mainRect.y() + mainBottom - size.height()) / 3);
}

void Dialog_MoveOnScreen(QWidget* window, int32_t x, int32_t y) {
  if (const QScreen* screen = ScreenNearest(QPoint(x, y))) {
    const QRect desk = screen->availableGeometry();
    const QSize size = window->frameGeometry().size();
    const int32_t deskRight = desk.x() + desk.width();
    const int32_t deskBottom = desk.y() + desk.height();
    // On a desk from 0 to 1920, a window 300 wide at x = 1800 would end at 2100, so it moves left
    // by 180 to 1620.
    if (x < desk.x())
      x += desk.x() - x;
    else if (x + size.width() > deskRight)
      x -= x + size.width() - deskRight;
    if (y < desk.y())
      y += desk.y() - y;
    else if (y + size.height() > deskBottom)
      y -= y + size.height() - deskBottom;
  }
  window->move(x, y);
}

// Without store the point is overwritten even when nothing was saved yet, so the returned flag has
// to be checked before the point is used.
int32_t Dialog_ExchangeSavedPosition(bool store, QPoint* point, int32_t* have, QPoint* saved) {
  if (store) {
    *saved = *point;
    *have = 1;
  } else {
    *point = *saved;
  }
  return *have;
}

void Dialog_SubstituteMissingGlyphs(char16_t* text, int32_t capacity, const char16_t* face) {
  if (!text || capacity <= 0) return;
  FontTableEntry* entry = FontTable_GetEntry(FontTable_FindFontIndex(face) + 1);
  if (!entry) return;
  // Built apart from the input because a name is longer than its character: three units with a
  // missing alpha in the middle grow to nine. The copy back cuts what exceeds the capacity.
  std::u16string out;
  for (const char16_t* c = text; *c; ++c) {
    if (const char16_t* name = entry->GetMissingSymbolName(*c))
      out += name;
    else
      out += *c;
  }
  UTF16char_strlcpy(text, out.c_str(), capacity);
}

void Dialog_ShowTextInControlFont(QWidget* control) {
  if (!control) return;
  char16_t text[kControlTextUnits] = {};
  UTF16char_strlcpy(text, ControlText(control).toStdU16String().c_str(), kControlTextUnits);
  Dialog_SubstituteMissingGlyphs(text, kControlTextUnits, FaceOf(control).c_str());
  SetControlText(control, QString::fromUtf16(text));
}

void Dialog_ExpandSymbolNamesInEdit(QLineEdit* edit) {
  static bool running = false;
  // setText emits the change signal before it returns, which can lead straight back here. The flag
  // is shared by all edits.
  if (running || !edit) return;
  running = true;
  char16_t text[kControlTextUnits] = {};
  UTF16char_strlcpy(text, edit->text().toStdU16String().c_str(), kControlTextUnits);
  const std::u16string before = text;
  const int32_t oldLength = static_cast<int32_t>(before.size());
  int32_t start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
  int32_t end = edit->hasSelectedText() ? edit->selectionEnd() : start;
  int32_t trigger = 0;
  // Only a bare caret can follow a typed brace. The upper bound matters because the copied text
  // may be shorter than the edit's.
  if (start == end && start > 0 && start <= oldLength) {
    if (before[static_cast<size_t>(start - 1)] == u'}') trigger = 1;
    if (before[static_cast<size_t>(start - 1)] == u'{') trigger = -1;
  }
  if (Label_ExpandSymbolNames(text, kControlTextUnits)) {
    Dialog_SubstituteMissingGlyphs(text, kControlTextUnits, FaceOf(edit).c_str());
    const std::u16string after = text;
    edit->setText(QString::fromStdU16String(after));
    const int32_t newLength = static_cast<int32_t>(after.size());
    if (after != before) {
      if (trigger == 1) {
        // Keeps the distance to the end of the text. In "x{alpha}y" with the caret at 8, nine
        // units shrink to three, and 8 + 3 - 9 = 2 lies just behind the symbol.
        start = std::clamp(start + newLength - oldLength, 0, newLength);
        end = std::max(end + newLength - oldLength, start);
      } else if (trigger == -1) {
        // The opening brace has vanished into the symbol, so the caret steps back to where the
        // brace stood; start is above 0 here.
        start = end = start - 1;
      } else {
        start = end = newLength;
      }
    }
    // setText moves the caret to the end, so the selection is restored even if the text came out
    // the same.
    edit->setSelection(start, end - start);
    if (start == end) edit->setCursorPosition(start);
  }
  running = false;
}

void Dialog_DoubleAmpersands(QWidget* window) {
  if (!window) return;
  constexpr qsizetype kMaxUnits = kControlTextUnits - 1;
  const QString text = ControlText(window).left(kMaxUnits);
  QString doubled;
  doubled.reserve(kMaxUnits);
  for (const QChar c : text) {
    if (doubled.size() >= kMaxUnits) break;
    doubled.append(c);
    // "R&D" becomes "R&&D". An ampersand that takes the last free unit stays single.
    if (c == u'&' && doubled.size() < kMaxUnits) doubled.append(c);
  }
  SetControlText(window, doubled);
}

void Dialog_ActivateParentAfterClose(const QWidget* dialog) {
  if (!dialog) return;
  const QWidget* active = QApplication::activeWindow();
  // No active window at all counts as nothing having taken over.
  if (active && active != dialog) return;
  // The parent may be a widget inside a window, and activation needs the top-level window.
  QWidget* parent = dialog->parentWidget() ? dialog->parentWidget()->window() : Win_GetMainWindow();
  if (!parent || parent == dialog || !parent->isVisible()) return;
  parent->activateWindow();
}
