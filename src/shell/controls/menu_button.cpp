// The menu button. Its menu goes through the menu seam, so tests choose an item without a
// modal loop; while it is open the shared menu-open flag tells the dialogs' back-click filter
// to leave clicks outside the dialog to the menu.
#include "shell/controls/menu_button.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include "port/dialogs/dialog_template.h"
#include "port/system/port_seams.h"
#include "porvane/debug/porv_assert.h"
#include "shell/dialogs/back_click.h"

namespace {

// Paints a raised button face with text and an arrow, and turns mouse, key and shortcut input into
// one menu press. The input handlers meet in Press, which either sends a single command or runs
// TrackItemMenu, and both routes end in SendCommand with an id for the owner. Painting takes a
// separate path: paintEvent packs the widget's state into an item, DrawItem has
// MenuButton_DrawItemText draw face, frame and text, then adds the arrow in the strip that call
// left free.
constexpr int32_t kArrowReserve = 22;
constexpr int32_t kSwatchRoom = 18;
constexpr int32_t kTitleCapacity = 79;  // the title item reads at most this much of the text

// A Windows-style rectangle: right and bottom exclusive.
struct Box {
  int32_t left, top, right, bottom;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  QRect Rect() const { return QRect(left, top, Width(), Height()); }
};

// QRect::right() is the last pixel inside, so the exclusive edge is built from left plus width: a
// rectangle at 0 that is 100 wide gives right 100, not 99.
Box BoxOf(const QRect& r) { return Box{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// Top and left edges in one colour, bottom and right in the other, one pixel wide.
void Draw3dRect(QPainter* dc, const Box& b, const QColor& topLeft, const QColor& bottomRight) {
  // The callers inset boxes without checking them, so a narrow control gets here with nothing
  // left: a focused face 3 pixels wide shrinks to 1 for the outer frame and to -1 for the inner
  // one.
  if (b.Width() <= 0 || b.Height() <= 0) return;
  // The top and left lines stop one pixel short, which gives the top right and bottom left corners
  // to the other colour. In a box 10 wide the top line covers columns 0 to 8 and the right line
  // takes column 9.
  dc->fillRect(QRect(b.left, b.top, b.Width() - 1, 1), topLeft);
  dc->fillRect(QRect(b.left, b.top, 1, b.Height() - 1), topLeft);
  dc->fillRect(QRect(b.right - 1, b.top, 1, b.Height()), bottomRight);
  dc->fillRect(QRect(b.left, b.bottom - 1, b.Width(), 1), bottomRight);
}

// The point faces down and lies 11 pixels left of x, the middle of the 22 reserved ones: with x
// 100 and y 0 the corners are (85, 8), (93, 8) and (89, 12).
void FillTriangle(QPainter* dc, int32_t x, int32_t y, const QColor& color) {
  const QPolygon triangle({QPoint(x - 15, y + 8), QPoint(x - 7, y + 8), QPoint(x - 11, y + 12)});
  dc->setPen(Qt::NoPen);
  dc->setBrush(color);
  dc->drawPolygon(triangle);
}

}  // namespace

void MenuButton_DrawItemText(const Win_DrawItem& item, bool enabled, const QString& text, int32_t rightReserve) {
  QPainter* dc = item.dc;
  if (!dc) return;
  dc->save();
  dc->setRenderHint(QPainter::Antialiasing, false);
  const QPalette palette = QApplication::palette();
  const QColor face = palette.color(QPalette::Active, QPalette::Button);
  const bool focus = (item.itemState & kODS_Focus) != 0;
  Box r = BoxOf(item.rect);
  dc->fillRect(r.Rect(), face);
  r.left += 1;
  r.top += 1;
  // The focus outline drawn at the end takes the outermost pixel on all four sides. Left and top
  // are already inset, so right and bottom follow here, or the outline would cover the raised
  // frame's dark edges.
  if (focus) {
    r.right -= 1;
    r.bottom -= 1;
  }
  Draw3dRect(dc, r, palette.color(QPalette::Active, QPalette::Light), Qt::black);
  r = Box{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  Draw3dRect(dc, r, face, palette.color(QPalette::Active, QPalette::Mid));
  r.top += 2;
  // For an unfocused item 100 wide at 0, the room for the text now runs from 20 to 99; a reserve
  // of 22 then ends the text at 77, which leaves it 57 pixels.
  r.left += kSwatchRoom;
  dc->setBackground(face);
  dc->setBackgroundMode(Qt::OpaqueMode);

  if (!text.isEmpty()) {
    Box textBox = r;
    // A reserve that would use up the whole room is ignored, so a very narrow item gives its text
    // what little there is.
    if (rightReserve < r.Width()) textBox.right = r.right - rightReserve;
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic;
    // The width can be negative in a tiny item, hence the floor of 0. The mnemonic flag keeps the
    // "&" out of the measured width, to match how drawText shows it.
    const QString shown = dc->fontMetrics().elidedText(text, Qt::ElideRight, std::max(0, textBox.Width()),
                                                       Qt::TextShowMnemonic);
    if (enabled) {
      dc->setPen(palette.color(QPalette::Active, QPalette::ButtonText));
      dc->drawText(textBox.Rect(), flags, shown);
    } else {
      dc->setPen(Qt::white);
      dc->drawText(textBox.Rect(), flags, shown);
      dc->setBackgroundMode(Qt::TransparentMode);
      dc->setPen(palette.color(QPalette::Disabled, QPalette::Text));
      dc->drawText(r.Rect(), flags, text);
    }
  }

  if (focus) {
    const QRect whole = item.rect;
    dc->setBrush(Qt::NoBrush);
    dc->setPen(QPen(Qt::black, 0));
    // QPainter::drawRect with a thin pen covers one pixel more than the rectangle's width and
    // height, so the far edges are pulled in by one. The dotted rectangle below uses -5 against 4
    // for the same reason: on a width of 100 it covers columns 4 to 95.
    dc->drawRect(whole.adjusted(0, 0, -1, -1));
    QPen dotted(Qt::black, 0, Qt::DotLine);
    dc->setPen(dotted);
    // In opaque mode the gaps between the dots would be filled with the background colour set
    // above.
    dc->setBackgroundMode(Qt::TransparentMode);
    dc->drawRect(whole.adjusted(4, 4, -5, -5));
  }
  dc->restore();
}

CMenuButton::CMenuButton(uint8_t, QWidget* parent) : QPushButton(parent) {
  // Inside a QDialog a push button is auto-default unless told otherwise, and Enter could then
  // click it as the dialog's default button.
  setAutoDefault(false);
  setFocusPolicy(Qt::StrongFocus);
}

// The text is copied before the control is replaced. The mnemonic is worked out only here, so a
// later setText leaves m_mnemonic as it was; "&Color" gives 'C', and a text with no "&", or with
// one at its very end, gives 0.
bool CMenuButton::AttachDlgItem(QWidget* control) {
  if (!control) return false;
  if (auto* button = qobject_cast<QAbstractButton*>(control)) setText(button->text());
  if (!Win_ReplaceControl(control, this)) return false;
  const QString label = text();
  const qsizetype amp = label.indexOf(u'&');
  m_mnemonic = (amp >= 0 && amp + 1 < label.size()) ? label.at(amp + 1).toUpper().unicode() : 0;
  return true;
}

void CMenuButton::SetArrow(bool shown) {
  if (m_arrow == shown) return;
  m_arrow = shown;
  update();
}

void CMenuButton::DrawItem(const Win_DrawItem& item) {
  Porvane_Assert(item.ctlType != Win_OwnerDrawType::Menu, 1, "CMenuButton::DrawItem called for a menu, not a window.");
  const bool enabled = !(item.itemState & kODS_Disabled);
  MenuButton_DrawItemText(item, enabled, text(), kArrowReserve);
  const Box r = BoxOf(item.rect);
  int32_t x = r.right;
  // A button narrower than the reserve gets its arrow centred instead: at width 10, x is 6 past
  // the right edge, and the point, 11 to the left of that, falls 5 inside it, in the middle.
  if (r.Width() < kArrowReserve) x = r.right + (kArrowReserve - r.Width()) / 2;
  const int32_t y = r.top;
  QPainter* dc = item.dc;
  dc->save();
  dc->setRenderHint(QPainter::Antialiasing, false);
  if (enabled && m_arrow) {
    FillTriangle(dc, x, y, Qt::black);
  } else {
    FillTriangle(dc, x, y, QApplication::palette().color(QPalette::Disabled, QPalette::Text));
    FillTriangle(dc, x + 1, y + 1, Qt::white);
  }
  dc->restore();
}

void CMenuButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Win_DrawItem item;
  item.ctlType = Win_OwnerDrawType::Button;
  item.dc = &painter;
  item.rect = rect();
  if (hasFocus()) item.itemState |= kODS_Focus;
  if (!isEnabled()) item.itemState |= kODS_Disabled;
  DrawItem(item);
}

// The flag is raised around both branches, because an owner that shows its own menu does so in
// answer to the command. It has to drop again on either path, or the dialogs' filter would go on
// treating clicks as the menu's.
void CMenuButton::Press() {
  gComboListOpen = true;
  if (m_itemTexts.empty())
    SendCommand(Win_ControlId(this) + kMenuButtonCommandOffset);
  else
    TrackItemMenu();
  gComboListOpen = false;
}

void CMenuButton::TrackItemMenu() {
  QMenu menu(this);
  QAction* title = menu.addAction(text().left(kTitleCapacity));
  title->setEnabled(false);
  // 0 stands for no choice, the same value a dismissed menu yields below. An item whose id works
  // out as 0 would therefore never be sent, so a creator that fills m_itemTexts has to pick
  // m_firstItemId with that in mind.
  title->setData(0);
  menu.addSeparator();
  int32_t id = m_firstItemId;
  for (const QString& itemText : m_itemTexts) {
    if (itemText == u"-") {
      menu.addSeparator();
    } else {
      QAction* action = menu.addAction(itemText);
      action->setData(id);
    }
    // Counted for separators too, so an id follows from the position in m_itemTexts: with first id
    // 500, the texts "A", "-", "B" give A 500 and B 502.
    ++id;
  }
  // At the button's top left, so that the title item lies over the button.
  QAction* chosen = Port_ExecMenu(&menu, mapToGlobal(QPoint(0, 0)));
  // The id is read out while the menu is still alive, since the chosen action belongs to it.
  const int32_t result = chosen ? chosen->data().toInt() : 0;
  if (result != 0) SendCommand(result);
}

void CMenuButton::SendCommand(int32_t id) {
  if (commandTarget) {
    commandTarget(id);
    return;
  }
  Win_SendCommand(this, id, kWinBN_Clicked);
}

void CMenuButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QPushButton::mousePressEvent(event);
    return;
  }
  // The press is the button's own: it never becomes a click of the dialog.
  if (focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
  // The base class is not called for the left button, so Qt neither shows the button as down nor
  // emits clicked() on release; the menu opens on the press itself.
  event->accept();
  Press();
}

void CMenuButton::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool alt = event->modifiers() & Qt::AltModifier;
  // Auto-repeat is left out so that a key held down does not open the menu again as soon as it
  // closes.
  if (!event->isAutoRepeat() &&
      (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F4 ||
       (alt && key == Qt::Key_Down))) {
    event->accept();
    Press();
    return;
  }
  QPushButton::keyPressEvent(event);
}

void CMenuButton::keyReleaseEvent(QKeyEvent* event) {
  // Qt gives a mnemonic only with Alt; the plain letter, released, presses the button too.
  if (m_mnemonic && !event->isAutoRepeat() && !(event->modifiers() & Qt::AltModifier)) {
    const QString typed = event->text();
    // For Latin letters Qt's key code equals the upper-case character, so the c key matches 'C' at
    // once. The typed text is compared as well, for letters whose key code differs from their
    // character.
    const bool match = event->key() == m_mnemonic || (!typed.isEmpty() && typed.at(0).toUpper() == QChar(m_mnemonic));
    if (match) {
      event->accept();
      Press();
      return;
    }
  }
  QPushButton::keyReleaseEvent(event);
}

bool CMenuButton::event(QEvent* event) {
  if (event->type() == QEvent::Shortcut) {
    // Alt and the mnemonic: the button is pressed rather than clicked.
    if (focusPolicy() != Qt::NoFocus) setFocus(Qt::ShortcutFocusReason);
    Press();
    // Returning here keeps the shortcut from QAbstractButton, which would answer it with an
    // animated click.
    return true;
  }
  return QPushButton::event(event);
}
