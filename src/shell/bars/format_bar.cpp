// The format bar never holds a style: every control shows what Sketch_MFS_CommonStyle says
// at the last sync, and every change goes to the core as a style with one attribute set.
// Typed sizes are counted in 64 bits and bounded before they become twips, so no text can
// wrap into a plausible size.
#include "shell/bars/format_bar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "gobjutil/recent_fonts.h"
#include "mfs/mfs_style.h"
#include "port/dialogs/color_chooser.h"
#include "port/dialogs/core_dialogs.h"
#include "port/render/drawing_window.h"
#include "port/text/font_table.h"
#include "port/front_end/front_end_app.h"
#include "port/front_end/menu_set.h"
#include "port/front_end/owner_drawn_item.h"
#include "port/system/port_seams.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_app.h"
#include "porvane/os/os_front_end.h"
#include "porvane/text/number_text.h"
#include "porvane/uicommnd/available_commands.h"
#include "app/app_commands.h"
#include "shell/documents/fgx_doc.h"
#include "shell/views/fgx_view.h"
#include "shell/bars/frame_bars.h"
#include "shell/views/main_frame.h"
#include "shell/app/resource_strings.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mfs_session.h"

// Ties the text controls to the front sketch in two directions. Inward, the hook installed with
// Win_SetTextPaletteSync calls SyncWithSelection, which reads the common style and sets the
// controls. Outward, the boxes report through their notify functions and the colour buttons
// through their handlers; these build a zeroed style, fill in one attribute and hand it to
// ApplyStyle. Typed text is applied when a box loses the focus, so leaving by Enter or Tab is what
// commits it. m_currentFontName and the size box's m_lastTwips hold what a refused entry falls
// back to, and m_textEnabled must be current before buttons are updated or the swatch is painted.
int32_t gBaseUnitHeight = 0;

namespace {

constexpr int32_t kFirstIcon = 1500;
constexpr int32_t kFirstDisabledIcon = 1585;
// A zero stands for a place without a command. The four controls take places 0, 2, 4 and 5 in
// PositionCombos, so the place constants below must be changed together with this array.
constexpr uint32_t kItems[] = {0, 0, 0, 0, 0, 0, 0, kID_Bold, kID_Italic, kID_Underline, kID_ToggleNotationPalette};
constexpr int32_t kFontPlace = 0;
constexpr int32_t kSizePlace = 2;
constexpr int32_t kSwatchPlace = 4;
constexpr int32_t kColorMenuPlace = 5;
constexpr int kFontBoxWidth = 186;
constexpr int kColorButtonWidth = 15;
constexpr int kColorButtonHeight = 30;
constexpr int kFontNameLimit = 32;
// Four characters are enough for the largest size a style can hold, 1638, and for a text such as
// "10.5". A typed 9999 still fits and is refused later by the range check.
constexpr int kSizeLimit = 4;
constexpr int kFontTextIndent = 22;
constexpr QSize kMixedSwatchSize{20, 28};

// Asks for the present state of the keyboard rather than that of the last event, since the notify
// functions that lead here carry no key event. The answer becomes the shift argument of the apply
// calls.
bool ShiftDown() { return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier; }

// The front sketch's common text style; false when there is none (or no front sketch).
bool FrontCommonStyle(MFS_Style* style) {
  *style = MFS_Style{};
  if (!gFrontmostSketch) return false;
  // The core's query works on the active sketch, so the front sketch is made active for the length
  // of this scope. The style was zeroed first, which means a caller that ignores a false result
  // reads attributes of 0.
  ActiveSketch active(gFrontmostSketch);
  return Sketch_MFS_CommonStyle(style) != 0;
}

// Takes a font number as styles carry it, which is one more than the table index kept as item
// data. A number without a table entry gives an empty string, which the sync shows as a blank box.
QString FaceOf(int32_t fontNumber) {
  const FontTableEntry* entry = FontTable_GetEntry(fontNumber);
  return entry ? QString::fromUtf16(entry->faceName) : QString();
}

// The picture shown for a text whose parts have different colours: diagonal stripes.
const QPixmap& MixedColorSwatch() {
  // Built on the first call and then shared. A pixmap needs a running GUI application, so it must
  // not become a global that is constructed at program start.
  static const QPixmap swatch = [] {
    QImage image(kMixedSwatchSize, QImage::Format_RGB32);
    static constexpr QRgb kStripes[] = {qRgb(220, 40, 40), qRgb(250, 200, 30), qRgb(40, 160, 60), qRgb(40, 90, 220)};
    // Pixels with the same x + y share a colour, which makes the diagonals. Each stripe is 4
    // pixels wide and the pattern repeats after 16: at x 10, y 7 the sum 17 gives 17 / 4 = 4 and 4
    // % 4 = 0, the first colour again.
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, kStripes[((x + y) / 4) % 4]);
    return QPixmap::fromImage(image);
  }();
  return swatch;
}

// The font list's items: the selection in the highlight colours, a mark for scalable faces,
// the text 22 pixels in, and the empty item as a grey line.
class FontItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter->save();
    const QPalette& palette = option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, palette.color(selected ? QPalette::Highlight : QPalette::Base));
    const QString text = index.data(Qt::DisplayRole).toString();
    // The item data is the font table index, 0 for the separator. The table lookup below therefore
    // adds one to get the font number.
    const int32_t number = index.data(Qt::UserRole).toInt();
    if (text.isEmpty()) {
      const int y = option.rect.top() + option.rect.height() / 2;
      painter->setPen(palette.color(QPalette::Disabled, QPalette::Text));
      painter->drawLine(option.rect.left() + 2, y, option.rect.right() - 4, y);
    } else {
      if (number > 0) {
        if (const FontTableEntry* entry = FontTable_GetEntry(number + 1); entry && (entry->fontType & kFontTypeTrueType)) {
          // Two overlapping letters, the mark of an outline face.
          QFont mark = painter->font();
          // The mark follows the row height but stays at least 8 pixels tall: a row of 15 gives
          // 10, a row of 12 gives 8 instead of 7.
          mark.setPixelSize(std::max(8, option.rect.height() - 5));
          mark.setBold(true);
          painter->setFont(mark);
          painter->setPen(selected ? palette.color(QPalette::HighlightedText) : QColor(90, 90, 90));
          painter->drawText(QRect(option.rect.left() + 2, option.rect.top(), 10, option.rect.height()),
                            Qt::AlignCenter, QStringLiteral("T"));
          painter->drawText(QRect(option.rect.left() + 7, option.rect.top() + 2, 10, option.rect.height()),
                            Qt::AlignCenter, QStringLiteral("T"));
          // Puts the item's font back, or the face name below would be drawn in the mark's bold
          // font.
          painter->setFont(option.font);
        }
      }
      painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
      painter->drawText(option.rect.adjusted(kFontTextIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        text);
    }
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // gBaseUnitHeight is 0 until a format bar has been constructed, so the fixed 15 keeps rows
    // usable before that. The empty separator item gets the same minimum.
    size.setHeight(std::max({gBaseUnitHeight, 15, size.height()}));
    return size;
  }
};

}  // namespace

// ---- free functions

QString FormatBar_TwipsToPointText(int64_t twips) {
  if (twips < 0) return {};
  // Rounds to the nearest half point before choosing the format. 204 gives 20 half points and the
  // text "10", 205 gives 21 and "10.5", 215 gives 22 and "11". In the even case the division by 20
  // below lands on the same whole point.
  const int64_t halfPoints = (twips + 5) / 10;
  if (halfPoints % 2) {
    char text[32];
    FormatUserReal_UTIL(text, sizeof text, "%.1f", static_cast<double>(halfPoints) / 2.0);
    return QString::fromLatin1(text);
  }
  return QString::number((twips + 5) / 20);
}

void FormatBar_RecentFontsChanged(void*, void* data, int32_t message) {
  auto* bar = static_cast<CFormatBar*>(data);
  if (!bar) return;
  if (message == kListening_Goodbye) {
    // The list stops its listeners at shutdown: the registration is gone.
    bar->m_recentFontsListener = nullptr;
    return;
  }
  bar->RebuildFontList();
}

bool FormatBar_TableColor(int32_t index, OS_Color* color) {
  const MemRef table = OS_GetDocumentColorTable();
  if (!table || index < 0 || index >= kOSColorTableSize) return false;
  const uint32_t slot = static_cast<uint32_t>(index);
  // The table is a 4-byte count followed by 4-byte colours, so slot 15 needs 4 + 4 * 16 = 68
  // bytes. The size is checked before the count is read, and the count is then checked as well
  // because the block may be larger than its used part. The colour is written only on success.
  if (GMem_GetHandleSize(table) < 4 + 4 * (slot + 1)) return false;
  const auto* bytes = GMem_Ptr<const uint8_t>(table);
  uint32_t count = 0;
  std::memcpy(&count, bytes, 4);
  if (slot >= count) return false;
  std::memcpy(color, bytes + 4 + 4 * slot, 4);
  return true;
}

OS_Color FormatBar_FrontSketchTextColor() {
  if (!gFrontmostSketch) return 0;
  ActiveSketch active(gFrontmostSketch);
  OS_DrawingWindow* window = nullptr;
  // The condition covers both the call's result and a non-null window; failing either gives 0,
  // which is black.
  return OS_GetActiveSketchContext(&window) && window ? window->contrastColor : 0;
}

int32_t FormatBar_TrackColorMenu(QWidget* button, bool hasCurrent, OS_Color current, OS_Color* color) {
  QMenu* menu = MenuSet_GetColorMenu();
  if (!menu || !button) return 0;
  MenuSet_RefreshSwatchIcons(menu);
  // The current colour's mark, the menu's own marks put back afterwards.
  struct Mark {
    QAction* item;
    bool checkable, checked;
  };
  // The menu is shared, so the state of each swatch item is saved before it is changed. Items
  // outside the swatch range are neither saved nor altered here.
  std::vector<Mark> saved;
  const OS_Color* colours = OS_GetColorMenuColors();
  for (QAction* item : menu->actions()) {
    const int32_t id = item->data().toInt();
    if (id < kColorMenu_FirstSwatch || id > kColorMenu_LastSwatch) continue;
    saved.push_back({item, item->isCheckable(), item->isChecked()});
    // An item has to be checkable before a check on it counts, so this comes before setChecked.
    // The restore below runs in the opposite order, putting the check back while the item is still
    // checkable.
    item->setCheckable(true);
    item->setChecked(hasCurrent && OS_ColorsEqual(colours[id - kColorMenu_FirstSwatch], current));
  }
  // The choice is taken here, not sent as a command of its own.
  std::vector<std::unique_ptr<QSignalBlocker>> quiet;
  for (QAction* item : menu->actions()) quiet.push_back(std::make_unique<QSignalBlocker>(item));
  // The choice is read from the returned action, which is why the items' own signals can stay
  // blocked while the menu is open. A dismissed menu returns null and ends up as id 0.
  QAction* chosen = Port_ExecMenu(menu, button->mapToGlobal(QPoint(0, button->height())));
  quiet.clear();
  for (const Mark& mark : saved) {
    mark.item->setChecked(mark.checked);
    mark.item->setCheckable(mark.checkable);
  }
  const int32_t id = chosen ? chosen->data().toInt() : 0;
  if (id <= 0) return 0;
  // Id 32862 is table index 32862 - 32859 = 3. A swatch whose table entry is missing gives 0, the
  // same as a dismissed menu, so the caller applies nothing. Any other positive id counts as the
  // item for another colour.
  if (id >= kColorMenu_FirstSwatch && id <= kColorMenu_LastSwatch)
    return FormatBar_TableColor(id - kColorMenu_FirstSwatch, color) ? 1 : 0;
  return 2;
}

void FormatBar_DrawSwatchButton(QPainter* painter, const QRect& face, const QRect& item, bool enabled,
                                const MFS_Style* style) {
  Win_DrawItem draw;
  draw.dc = painter;
  draw.rect = face;
  if (!enabled) draw.itemState |= kODS_Disabled;
  MenuButton_DrawItemText(draw, enabled, QString(), 0);
  if (!style) return;
  // For the bar's button of 15 by 30 pixels this leaves 12 by 24, starting 3 pixels down. A very
  // small rectangle would come out empty or negative, hence the check that follows.
  const QRect swatch(item.left(), item.top() + 3, item.width() - 3, item.height() - 6);
  if (swatch.width() <= 0 || swatch.height() <= 0) return;
  OS_Color color = 0;
  // A red attribute above 0 tells that the style has a colour at all; OnColorMenu uses the same
  // test. When it fails, or the colour cannot be read, the stripes are drawn.
  if (style->attr[kMFSStyle_Red] > 0 && OS_GetStyleColor(style, &color))
    painter->fillRect(swatch, Win_QColorFromCOLORREF(color));
  else
    painter->drawPixmap(swatch, MixedColorSwatch());
}

// ---- the boxes

CLocalComboBox::CLocalComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setFocusPolicy(Qt::StrongFocus);
  // A typed name is never completed into another: what the user typed is what is applied.
  setCompleter(nullptr);
  // While the list is open the keys go to its view and not to this box, so they are caught in
  // eventFilter.
  view()->installEventFilter(this);
  // The activated signal comes from a choice by the user and not from setCurrentIndex, so filling
  // or syncing a box does not apply anything. The notify function is tested when the signal fires
  // because the owner sets it after construction.
  connect(this, &QComboBox::activated, this, [this](int) {
    if (chosenNotify) chosenNotify();
  });
}

QString CLocalComboBox::GetCurrentText() const {
  // The edit field shows the selected item's text; typing replaces it.
  return currentText();
}

void CLocalComboBox::SetSelectionText(const QString& text) {
  const int index = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  const QSignalBlocker quiet(this);
  // The index goes first because changing it rewrites the edit field; the unmatched text is put in
  // afterwards, or it would be wiped.
  setCurrentIndex(index);
  if (index < 0) setEditText(text);
}

int CLocalComboBox::FindStartingWith(const QString& text) const {
  // Every string starts with the empty string, so without this test an empty text would select the
  // first item.
  if (text.isEmpty()) return -1;
  for (int i = 0; i < count(); ++i)
    if (itemText(i).startsWith(text, Qt::CaseInsensitive)) return i;
  return -1;
}

void CLocalComboBox::showPopup() {
  // The owner is told before the list opens, so that it can still fill it. The size box depends on
  // this: its items are put in by OnSizeDropDown.
  if (dropDownNotify) dropDownNotify();
  QComboBox::showPopup();
}

void CLocalComboBox::Leave() {
  // The list must be closed first, because focusOutEvent ignores a loss of focus while the list is
  // visible. With it closed, leaveNotify moves the focus away, focusNotify(false) follows, and
  // that is what applies the typed text.
  if (view()->isVisible()) hidePopup();
  if (leaveNotify) leaveNotify();
  // Nothing took the focus (no main window): the box lets it go all the same.
  if (hasFocus()) clearFocus();
}

bool CLocalComboBox::event(QEvent* event) {
  // Tab is taken here because QWidget's event handler turns it into a focus change before
  // keyPressEvent could see it.
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      Leave();
      return true;
    }
  }
  return QComboBox::event(event);
}

void CLocalComboBox::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const Qt::KeyboardModifiers mods = event->modifiers();
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Leave();
      return;
    case Qt::Key_Escape:
      // Must come before Leave, since leaving applies whatever the edit field then shows. The size
      // box uses this moment to put its last size back.
      OnEscape();
      Leave();
      return;
    case Qt::Key_Up:
    case Qt::Key_Down:
      // With the list closed, a plain arrow key opens it instead of stepping to a neighbouring
      // item. With the list open, or together with Ctrl or Alt, the key goes on to the base class.
      if (!(mods & (Qt::AltModifier | Qt::ControlModifier)) && !view()->isVisible()) {
        showPopup();
        return;
      }
      break;
    default: {
      // A key with Ctrl or Alt is a shortcut (Ctrl+V pastes), not a character typed.
      const QString typed = event->text();
      const bool shortcut = mods & (Qt::ControlModifier | Qt::AltModifier);
      // Returning here swallows the character. Backspace and similar keys carry no printable text
      // and so pass. In the size box "5" goes through and "a" is dropped, while pasted text is not
      // checked until GetTwipSize reads it.
      if (!shortcut && !typed.isEmpty() && typed.at(0).isPrint() && !AcceptsCharacter(typed.at(0))) return;
      break;
    }
  }
  QComboBox::keyPressEvent(event);
}

bool CLocalComboBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view() && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString typed = key->text();
    if (!typed.isEmpty() && typed.at(0).isLetterOrNumber()) {
      // Typing while the list is open starts a new entry in the edit field.
      hidePopup();
      {
        const QSignalBlocker quiet(this);
        setCurrentIndex(-1);
      }
      if (QLineEdit* edit = lineEdit()) edit->clear();
      // The key is posted to the box itself, so it arrives after the list has closed and runs
      // through keyPressEvent with its character check. The event queue owns the new event.
      QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, key->key(), key->modifiers(), typed));
      return true;
    }
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      Leave();
      return true;
    }
  }
  return QComboBox::eventFilter(watched, event);
}

void CLocalComboBox::focusInEvent(QFocusEvent* event) {
  QComboBox::focusInEvent(event);
  if (focusNotify) focusNotify(true);
}

void CLocalComboBox::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  // The box's own list taking the focus is no leaving.
  if (event->reason() == Qt::PopupFocusReason || view()->isVisible()) return;
  if (focusNotify) focusNotify(false);
}

CFontComboBox::CFontComboBox(QWidget* parent) : CLocalComboBox(parent) {
  setItemDelegate(new FontItemDelegate(this));
  if (QLineEdit* edit = lineEdit()) edit->setMaxLength(kFontNameLimit);
}

void CFontComboBox::FillFontList() {
  const int32_t size = FontTable_GetSize();
  // Adds to what is already there, so the caller clears the list first. Each item shows the face
  // of font number index + 1 but stores the index: a table of size 3 yields indexes 1 and 2 for
  // the fonts 2 and 3.
  for (int32_t index = 1; index < size; ++index) addItem(FaceOf(index + 1), index);
}

CSizeComboBox::CSizeComboBox(QWidget* parent) : CLocalComboBox(parent) {
  if (QLineEdit* edit = lineEdit()) edit->setMaxLength(kSizeLimit);
}

int32_t CSizeComboBox::GetTwipSize() const {
  QString text = GetCurrentText();
  qsizetype begin = 0, end = text.size();
  const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
  while (begin < end && blank(text.at(begin))) ++begin;
  while (end > begin && blank(text.at(end - 1))) --end;
  if (begin == end) return -1;
  // A plain decimal number: digits with at most one separator and a leading sign.
  std::string number;
  bool digits = false, point = false;
  for (qsizetype i = begin; i < end; ++i) {
    const QChar c = text.at(i);
    // isDigit also accepts digits of other scripts, which the cast to char below could not carry,
    // so those are refused as not a number.
    if (c.isDigit() && c.unicode() < 128) {
      number += static_cast<char>(c.unicode());
      digits = true;
    } else if ((c == u'.' || c == QChar(QLatin1Char(gDecimalSeparator))) && !point) {
      // The point and the user's separator both become a point, and a second one is refused. With
      // a comma as separator, "10,5" is read as 10.5 and gives 210 twips; "1.2.3" gives -2.
      number += '.';
      point = true;
    } else if ((c == u'-' || c == u'+') && i == begin) {
      number += static_cast<char>(c.unicode());
    } else {
      return -2;
    }
  }
  // Catches texts such as "." or "-", which pass the loop without a single digit.
  if (!digits) return -2;
  const double value = std::strtod(number.c_str(), nullptr);
  if (!(value >= 0)) return 0;
  const double twips = std::trunc(value * 20.0);
  // Converting a double outside the range of int32_t is undefined, so the value is capped before
  // the cast. The cap lies far above kMaxSizeTwips, so callers refuse it as out of range.
  return twips >= static_cast<double>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(twips);
}

void CSizeComboBox::SetTwipSize(int32_t twips) {
  // The text is left alone when it already reads as this size, so "12.0" is not rewritten to "12".
  // A size of -1 becomes an empty text. The last size is recorded in either case.
  if (twips != GetTwipSize()) SetSelectionText(FormatBar_TwipsToPointText(twips));
  m_lastTwips = twips;
}

void CSizeComboBox::FillSizeList() {
  const QSignalBlocker quiet(this);
  const QString shown = currentText();
  clear();
  for (const int32_t size : kFontSizes) addItem(QString::number(size));
  // Adding the first item to an empty box selects it, which would show 9. The selection is removed
  // and the text saved before clear() is put back.
  setCurrentIndex(-1);
  setEditText(shown);
}

void CSizeComboBox::OnEscape() { SetTwipSize(m_lastTwips); }

bool CSizeComboBox::AcceptsCharacter(QChar c) const { return c >= u'0' && c <= u'9'; }

// ---- the buttons

COwnerDrawButton::COwnerDrawButton(QWidget* parent) : QPushButton(parent) {
  setAutoDefault(false);
  // The button does not take the focus, so clicking it does not by itself make a box lose the
  // focus and apply its text.
  setFocusPolicy(Qt::NoFocus);
}

void COwnerDrawButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (draw) draw(painter);
}

CColorMenuButton::CColorMenuButton(QWidget* parent, bool joinsOnTheLeft)
    : CMenuButton(0, parent), m_joinsOnTheLeft(joinsOnTheLeft) {
  setFocusPolicy(Qt::NoFocus);
}

void CColorMenuButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Win_DrawItem item;
  item.dc = &painter;
  // The face is drawn 2 pixels past the side it shares with the swatch, where the widget clips it,
  // so no border shows there. On the bar the 15 pixel button gets a face of 17 starting at -2, and
  // the swatch's own face runs 2 pixels past its right side to match.
  item.rect = m_joinsOnTheLeft ? rect().adjusted(-2, 0, 0, 0) : rect().adjusted(0, 0, 2, 0);
  if (!isEnabled()) item.itemState |= kODS_Disabled;
  DrawItem(item);
}

// ---- the bar

CFormatBar::CFormatBar(QWidget* parent) : CImageListToolBar(Win_LoadResourceString(1204), parent) {
  setObjectName(QStringLiteral("FormatBar"));
  setProperty("barId", kID_FormatBar);
  const QFontMetrics metrics(QApplication::font());
  m_szBaseUnits = QSize(metrics.averageCharWidth(), metrics.height());
  // Has to be set before the font box is made ready, since the number of visible rows and the
  // list's item heights are worked out from it.
  gBaseUnitHeight = m_szBaseUnits.height();
  if (!LoadImages(kFirstIcon, kFirstDisabledIcon, 0, 0, kItems, std::size(kItems), QSize(31, 30), QSize(24, 24)))
    Porvane_Assert(false, 1, "CFormatBar: the text palette's pictures could not be loaded.");

  m_comboFontName = new CFontComboBox(this);
  m_comboFontName->setObjectName(QStringLiteral("FontBox"));
  m_comboFontName->setFixedWidth(kFontBoxWidth);
  // Aims at a list about 200 pixels tall: rows of 20 give 10 items, and 15 as the smallest row
  // height gives 13. At least 4 are shown however large the font is.
  m_comboFontName->setMaxVisibleItems(std::max(4, 200 / std::max(gBaseUnitHeight, 15)));
  m_comboFontSize = new CSizeComboBox(this);
  m_comboFontSize->setObjectName(QStringLiteral("SizeBox"));
  m_comboFontSize->setFixedWidth(10 * m_szBaseUnits.width() + 20);
  m_colorMenuButton = new CColorMenuButton(this);
  m_colorMenuButton->setObjectName(QStringLiteral("ColorButton"));
  m_otherColorButton = new COwnerDrawButton(this);
  m_otherColorButton->setObjectName(QStringLiteral("OtherColorButton"));
  for (QPushButton* button : {static_cast<QPushButton*>(m_colorMenuButton), static_cast<QPushButton*>(m_otherColorButton)})
    button->setFixedSize(kColorButtonWidth, kColorButtonHeight);
  const auto tip = [](QWidget* control, int32_t id) {
    const QString prompt = Win_LoadResourceString(id);
    // The resource holds the status text and the tool tip with a line break between them. Without
    // a break indexOf gives -1, and both calls then return the whole string.
    const qsizetype split = prompt.indexOf(u'\n');
    control->setStatusTip(prompt.left(split));
    control->setToolTip(prompt.mid(split + 1));
    control->setProperty("winControlId", id);
  };
  tip(m_comboFontName, kFormatBar_FontNameID);
  tip(m_comboFontSize, kFormatBar_FontSizeID);
  tip(m_colorMenuButton, kFormatBar_ColorMenuID);
  tip(m_otherColorButton, kFormatBar_OtherColorID);

  m_comboFontName->focusNotify = [this](bool gained) {
    // A box can also lose the focus because SyncWithSelection disables it; the enabled test keeps
    // that from applying its text.
    if (!gained && m_comboFontName->isEnabled()) ApplyFontName(ShiftDown() ? 1 : 0);
  };
  m_comboFontSize->focusNotify = [this](bool gained) {
    if (!gained && m_comboFontSize->isEnabled()) ApplyFontSize(ShiftDown() ? 1 : 0);
  };
  m_comboFontName->chosenNotify = [this] {
    ApplyFontName(ShiftDown() ? 1 : 0);
    FocusMainWindow();
  };
  m_comboFontSize->chosenNotify = [this] {
    ApplyFontSize(ShiftDown() ? 1 : 0);
    FocusMainWindow();
  };
  m_comboFontName->leaveNotify = [this] { FocusMainWindow(); };
  m_comboFontSize->leaveNotify = [this] { FocusMainWindow(); };
  m_comboFontSize->dropDownNotify = [this] { OnSizeDropDown(); };
  m_colorMenuButton->commandTarget = [this](int32_t id) {
    if (id == kFormatBar_ColorMenuID + kMenuButtonCommandOffset) OnColorMenu();
  };
  connect(m_otherColorButton, &QPushButton::clicked, this, [this] { OnOtherColor(); });
  m_otherColorButton->draw = [this](QPainter& painter) {
    // The style is fetched anew at each paint, so no colour is stored that could go stale; the
    // sync only has to request a repaint.
    MFS_Style common{};
    const bool has = m_textEnabled && FrontCommonStyle(&common);
    FormatBar_DrawSwatchButton(&painter, m_otherColorButton->rect().adjusted(0, 0, 2, 0), m_otherColorButton->rect(), has,
                               has ? &common : nullptr);
  };
  PositionCombos();
  setWindowTitle(Win_LoadResourceString(1204));

  m_recentFontsListener = RecentFonts_Listen(this, FormatBar_RecentFontsChanged);
  // The hook holds this bar, so the one it replaces is kept and put back by the destructor. It is
  // installed after all controls exist, because SyncWithSelection touches every one of them.
  m_previousSync = Win_SetTextPaletteSync([this](bool enabled) { SyncWithSelection(enabled); });
  SyncWithSelection(false);
}

CFormatBar::~CFormatBar() {
  // Puts the earlier hook back first, so that no sync can reach the bar while it is being taken
  // apart.
  Win_SetTextPaletteSync(std::move(m_previousSync));
  if (m_recentFontsListener) RecentFonts_StopListening(m_recentFontsListener);
  m_recentFontsListener = nullptr;
}

void CFormatBar::PositionCombos() {
  // The controls stand in the places of their separators.
  const auto place = [this](int32_t item, QWidget* control) {
    QAction* separator = GetButtonAction(item);
    if (!separator) return;
    insertWidget(separator, control);
    separator->setVisible(false);
  };
  place(kFontPlace, m_comboFontName);
  place(kSizePlace, m_comboFontSize);
  place(kSwatchPlace, m_otherColorButton);
  place(kColorMenuPlace, m_colorMenuButton);
}

void CFormatBar::FocusMainWindow() {
  QWidget* target = nullptr;
  if (CFGXAppDoc* document = CFGXAppDoc::GetFrontDocument())
    if (CFGXView* view = document->GetCurrentView()) target = view;
  if (!target) target = Win_GetMainWindow();
  if (target) target->setFocus(Qt::OtherFocusReason);
  // If the target did not accept the focus, the box gives it up here. That still produces the
  // focus loss on which applying the text depends.
  for (QWidget* box : {static_cast<QWidget*>(m_comboFontName), static_cast<QWidget*>(m_comboFontSize)})
    if (box->hasFocus()) box->clearFocus();
}

void CFormatBar::SelectCurrentFontName() {
  const QSignalBlocker quiet(m_comboFontName);
  const int index = m_comboFontName->FindStartingWith(m_currentFontName);
  m_comboFontName->setCurrentIndex(index);
  if (index < 0) m_comboFontName->setEditText(m_currentFontName);
}

void CFormatBar::RebuildFontList() {
  CFontComboBox* box = m_comboFontName;
  const QString shown = box->GetCurrentText();
  const QSignalBlocker quiet(box);
  box->clear();
  box->FillFontList();
  // The recent fonts go in above the table, and only entries that exist count as rows. Three of
  // them take rows 0 to 2, the separator row 3, and the table starts at row 4. Without any recent
  // font there is no separator.
  const int32_t recent = RecentFonts_GetCount();
  int row = 0;
  for (int32_t i = 0; i < recent; ++i)
    if (const RecentFontEntry* entry = RecentFonts_GetSortedEntry(i))
      box->insertItem(row++, QString::fromUtf16(entry->name), entry->fontNumber);
  if (row > 0) box->insertItem(row, QString(), 0);
  box->setCurrentIndex(box->FindStartingWith(shown));
}

void CFormatBar::ApplyStyle(const MFS_Style& style, int32_t flags, int32_t shift) {
  if (!gFrontmostSketch || m_applying) return;
  // A message box or a recompute during the apply must not apply again.
  m_applying = true;
  {
    // The inner scope ends before m_applying is cleared, so giving up the active sketch also
    // happens under the guard.
    ActiveSketch active(gFrontmostSketch);
    Sketch_MFS_ApplyStyle(&style, flags, shift);
  }
  m_applying = false;
}

void CFormatBar::ApplyFontName(int32_t shift) {
  CFontComboBox* box = m_comboFontName;
  box->SetSelectionText(box->GetCurrentText());
  const QString text = box->GetCurrentText();
  if (text.isEmpty()) {
    SelectCurrentFontName();
    return;
  }
  int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  // An exact face wins over a mere beginning, so a face whose name starts another face's name can
  // still be chosen. Otherwise "Ari" would be completed to the first item that begins with it,
  // such as "Arial".
  if (index < 0) index = box->FindStartingWith(text);
  int32_t fontIndex = 0;
  if (index >= 0) {
    fontIndex = box->itemData(index).toInt();
    if (fontIndex <= 0) {
      SelectCurrentFontName();
      return;
    }
    m_currentFontName = box->itemText(index);
    {
      const QSignalBlocker quiet(box);
      box->setCurrentIndex(index);
    }
    // Noting the font may change the recent list, and the listener then rebuilds the box. The row
    // in index may be out of date after this call, so only fontIndex is used from here on.
    FontTable_NoteRecentFont(fontIndex);
  }
  MFS_Style style{};
  // Styles carry the table index plus one: index 4 is stored as 5. With no matching item fontIndex
  // is still 0, which gives 1, the number SyncWithSelection reads as the default font.
  style.attr[kMFSStyle_Font] = static_cast<int16_t>(fontIndex + 1);
  ApplyStyle(style, 0, shift);
}

void CFormatBar::ReportSize(int32_t twips) {
  const int32_t message = twips == -2 ? kIDS_NotAValidNumber : kIDS_SizeOutOfRange;
  const QString text = Win_LoadResourceString(message);
  const QString title = windowTitle();
  OS_MessageBoxForWindow(reinterpret_cast<const char16_t*>(title.utf16()), reinterpret_cast<const char16_t*>(text.utf16()),
                         1, 0, 1, Win_GetMainWindow());
}

void CFormatBar::ApplyFontSize(int32_t shift) {
  CSizeComboBox* box = m_comboFontSize;
  const int32_t twips = box->GetTwipSize();
  // An empty box reads as -1 and passes this test, to be dropped quietly below. A negative entry
  // was read as 0 and is refused with the sizes under one point.
  if (twips == -2 || (twips >= 0 && twips < 20) || twips > kMaxSizeTwips) {
    ReportSize(twips);
    box->SetTwipSize(box->m_lastTwips);
    return;
  }
  if (twips <= 0) return;
  MFS_Style style{};
  // Whole points only, so the fraction is cut: "10.5" is 210 twips and 210 / 20 gives 10. The
  // bound of 32760 gives 1638, which fits the 16-bit attribute.
  style.attr[kMFSStyle_Size] = static_cast<int16_t>(twips / 20);
  ApplyStyle(style, 0, shift);
}

void CFormatBar::OnSizeDropDown() {
  CSizeComboBox* box = m_comboFontSize;
  // The size is read before the list is refilled. A refused entry is reported and replaced by the
  // last size; an accepted one becomes the last size, to which Escape then returns.
  int32_t twips = box->GetTwipSize();
  if (twips == -2 || (twips >= 0 && twips < 20) || twips > kMaxSizeTwips) {
    ReportSize(twips);
    twips = box->m_lastTwips;
  }
  box->FillSizeList();
  box->SetTwipSize(twips);
}

void CFormatBar::ApplyColor(OS_Color color) {
  MFS_Style style{};
  OS_SetStyleColor(color, &style);
  ApplyStyle(style, 0, ShiftDown() ? 1 : 0);
}

void CFormatBar::OnColorMenu() {
  if (!m_textEnabled || !gFrontmostSketch) return;
  UIC_UpdateStaleCommands();
  MFS_Style common{};
  OS_Color current = 0;
  const bool hasCurrent =
      FrontCommonStyle(&common) && common.attr[kMFSStyle_Red] >= 1 && OS_GetStyleColor(&common, &current);
  // The sketch's contrast colour serves as a starting value when the text has no common colour. No
  // swatch is checked for it, because hasCurrent stays false.
  if (!hasCurrent) current = FormatBar_FrontSketchTextColor();
  // Preset because FormatBar_TrackColorMenu leaves the colour untouched when it returns 2, and the
  // chooser is then handed this variable.
  OS_Color color = current;
  const int32_t chosen = FormatBar_TrackColorMenu(m_colorMenuButton, hasCurrent, current, &color);
  if (chosen == 2 && !ChooseColorFromBar(this, &color)) return;
  if (chosen == 0) return;
  ApplyColor(color);
}

void CFormatBar::OnOtherColor() {
  MFS_Style common{};
  const bool has = FrontCommonStyle(&common);
  OS_Color color = 0;
  if (ChooseOtherTextColor(this, has ? &common : nullptr, &color)) ApplyColor(color);
  FocusMainWindow();
}

void CFormatBar::UpdateStyleButtons() {
  CFGXAppDoc* document = CFGXAppDoc::GetFrontDocument();
  for (const uint32_t id : {uint32_t{kID_Bold}, uint32_t{kID_Italic}, uint32_t{kID_Underline}}) {
    QAction* action = GetButtonAction(CommandToIndex(id));
    if (!action) continue;
    // The document's handler sets the state when it knows the command. Without a document, or when
    // it declines, the button follows m_textEnabled and is shown unchecked.
    if (!document || !document->OnUpdateCmdUI(id, action)) {
      action->setEnabled(m_textEnabled);
      action->setChecked(false);
    }
  }
}

void CFormatBar::SyncWithSelection(bool enable) {
  QString fontName;
  int32_t size = 0;
  MFS_Style common{};
  if (enable && FrontCommonStyle(&common)) {
    Porvane_Assert(common.attr[kMFSStyle_Size] >= 0, 1, "Sketch_MFS_CommonStyle returned a negative font size.");
    const int16_t font = common.attr[kMFSStyle_Font];
    // Numbers from 2 are table entries, 1 means the default font and is looked up through its
    // index, and anything lower leaves the name empty, so the box is blank.
    if (font >= 2)
      fontName = FaceOf(font);
    else if (font == 1)
      fontName = FaceOf(gDefaultFontIndex + 1);
    if (common.attr[kMFSStyle_Size] > 0) size = common.attr[kMFSStyle_Size];
  }
  // A box the user is typing in keeps its text until it is left (the commands are brought
  // up to date before every key, which would otherwise put the shown style back under the
  // first key typed); the style comes back with the next sync.
  const auto typing = [](const CLocalComboBox* box) { return box->hasFocus(); };
  if (!typing(m_comboFontName)) {
    const QSignalBlocker quiet(m_comboFontName);
    const int index = fontName.isEmpty() ? -1 : m_comboFontName->findText(fontName, Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_comboFontName->setCurrentIndex(index);
    if (index < 0) m_comboFontName->setEditText(QString());
    // Changed only on a match, so a selection without a common font keeps the earlier name for
    // SelectCurrentFontName to show again.
    if (index >= 0) m_currentFontName = m_comboFontName->itemText(index);
  }
  m_comboFontName->setEnabled(enable);
  m_comboFontSize->setEnabled(enable);
  // Without a common size the last size is none (-1 shows an empty box): a refused or
  // escaped entry must not bring back the size of an earlier selection, which leaving the
  // box would then apply to this one.
  m_comboFontSize->m_lastTwips = size > 0 ? size * 20 : -1;
  if (typing(m_comboFontSize)) {
    // Left as typed.
  } else if (size > 0) {
    m_comboFontSize->SetSelectionText(QString::number(size));
  } else {
    const QSignalBlocker quiet(m_comboFontSize);
    m_comboFontSize->setCurrentIndex(-1);
    m_comboFontSize->setEditText(QString());
  }
  m_colorMenuButton->setEnabled(enable);
  m_otherColorButton->setEnabled(enable);
  // Must precede the two calls below: the swatch's draw function and UpdateStyleButtons both read
  // this flag.
  m_textEnabled = enable;
  m_otherColorButton->update();
  UpdateStyleButtons();
}

void CFormatBar::hideEvent(QHideEvent* event) {
  CImageListToolBar::hideEvent(event);
  // The notation palette goes with the bar: it is only recorded as hidden, its window left
  // alone. A frame that is closing takes both along.
  QWidget* main = Win_GetMainWindow();
  // A spontaneous hide comes from the window system, as when the window is minimised, and must not
  // record the palette as closed.
  if (!main || !main->isVisible() || event->spontaneous()) return;
  gNotationPaletteStateOnly = 1;
  UIC_ShowNotationPalette(0);
  gNotationPaletteStateOnly = 0;
}
