// The text format bar ("Text Palette"): a font name box, a font size box, a colour swatch
// with a colour menu button beside it, and picture buttons for bold, italic, underline and
// the notation palette. It shows the common text style of what the user edits or has
// selected in the front sketch and applies a change of one attribute at a time to it; it
// keeps no style of its own beyond what it last showed.
//
// Sizes in the size box are handled in twips (20 per point); the core's styles carry whole
// points. The colour menu helpers and the swatch drawing are shared with the font dialogs.
#pragma once

#include <QComboBox>
#include <QPushButton>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>

#include "mfs/mfs_style.h"
#include "porvane/listening.h"
#include "porvane/os/os_colors.h"
#include "shell/bars/image_list_toolbar.h"
#include "shell/controls/menu_button.h"

class QPainter;

// The standard point sizes of the size boxes.
constexpr int32_t kFontSizes[] = {9, 10, 12, 14, 16, 18, 24, 36, 48, 64, 72};

constexpr int32_t kFormatBar_FontSizeID = 1246;
constexpr int32_t kFormatBar_FontNameID = 1247;
constexpr int32_t kFormatBar_ColorMenuID = 1248;
constexpr int32_t kFormatBar_OtherColorID = 1249;
// The sixteen swatches of the colour menu.
constexpr int32_t kColorMenu_FirstSwatch = 32859;
constexpr int32_t kColorMenu_LastSwatch = 32874;
// The typed sizes' messages.
constexpr int32_t kIDS_NotAValidNumber = 214;
constexpr int32_t kIDS_SizeOutOfRange = 215;
// Twips of the largest size a style can hold (1638 points).
constexpr int32_t kMaxSizeTwips = 32760;

// The line height of the bar's control font, which the font lists' items take.
extern int32_t gBaseUnitHeight;

// The text of a size in twips: empty below 0, one decimal for an odd number of half points
// (210 gives "10.5"), else whole points (240 gives "12").
QString FormatBar_TwipsToPointText(int64_t twips);
// The listener of the recently used fonts: the bar's font list is rebuilt.
void FormatBar_RecentFontsChanged(void* shoutData, void* bar, int32_t message);

// The colour of the document colour table at index 0-15; false when the table has none there.
bool FormatBar_TableColor(int32_t index, OS_Color* color);
// The text colour the front sketch gives text without a colour of its own (in contrast to
// its background); black without a front sketch.
OS_Color FormatBar_FrontSketchTextColor();
// Tracks the colour menu below the button, the current colour (when there is one) checked
// among the swatches; the checks are restored afterwards. 1 with a table colour in *color,
// 2 when the menu's item for another colour was chosen, 0 when nothing was.
int32_t FormatBar_TrackColorMenu(QWidget* button, bool hasCurrent, OS_Color current, OS_Color* color);
// The face of an other-colour button: the button face without text over the rectangle and,
// when a style is given, its swatch (3 pixels in at the top and bottom, 3 at the right):
// the style's colour, or for a style without one the striped swatch of mixed colours.
void FormatBar_DrawSwatchButton(QPainter* painter, const QRect& face, const QRect& item, bool enabled,
                                const MFS_Style* style);

// The common base of the two boxes: the text helpers and the keys. Tab and Enter close the
// list and leave the box for the main window; Escape does the same (the size box first
// shows its last size again); Up and Down open the list; a letter or a digit typed while the
// list is open starts a new entry.
class CLocalComboBox : public QComboBox {
 public:
  explicit CLocalComboBox(QWidget* parent = nullptr);
  // The selected item's text, else the edit field's.
  QString GetCurrentText() const;
  // Selects the item with exactly that text, else puts the text into the edit field.
  void SetSelectionText(const QString& text);
  // The first item whose text begins with the text (any case), or -1.
  int FindStartingWith(const QString& text) const;

  // What the owner hears: the focus came or went, the list is about to open, an item was
  // chosen from the list, the box is left for the main window.
  std::function<void(bool gained)> focusNotify;
  std::function<void()> dropDownNotify;
  std::function<void()> chosenNotify;
  std::function<void()> leaveNotify;

  void showPopup() override;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Escape was pressed, before the box is left.
  virtual void OnEscape() {}
  // Whether a typed character may enter the edit field.
  virtual bool AcceptsCharacter(QChar) const { return true; }

 private:
  void Leave();
};

// The font name box: the font table's faces with their numbers as item data, scalable faces
// marked; an empty item with data 0 is drawn as a separator line.
class CFontComboBox : public CLocalComboBox {
 public:
  explicit CFontComboBox(QWidget* parent = nullptr);
  // Every face of the font table from index 1, in table order.
  void FillFontList();
};

class CSizeComboBox : public CLocalComboBox {
 public:
  explicit CSizeComboBox(QWidget* parent = nullptr);
  // The typed size in twips: -1 for an empty box, -2 for a text that is not a number, 0 for
  // a negative number; sizes too large to count come back as INT32_MAX, never wrapped.
  int32_t GetTwipSize() const;
  // Shows the size (when the box reads another) and remembers it as the last size.
  void SetTwipSize(int32_t twips);
  // Empties the list and fills it with the standard sizes.
  void FillSizeList();
  int32_t LastTwips() const { return m_lastTwips; }

 protected:
  void OnEscape() override;
  bool AcceptsCharacter(QChar c) const override;

 private:
  friend class CFormatBar;
  int32_t m_lastTwips = -1;  // none: the box was empty
};

// A push button drawn by its owner.
class COwnerDrawButton : public QPushButton {
 public:
  explicit COwnerDrawButton(QWidget* parent = nullptr);
  std::function<void(QPainter& painter)> draw;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The colour menu button: a menu button whose face reaches 2 pixels past one edge (the left
// one on the bar, the right one in the font dialogs), so that it joins the swatch beside it
// as one split button.
class CColorMenuButton : public CMenuButton {
 public:
  explicit CColorMenuButton(QWidget* parent = nullptr, bool joinsOnTheLeft = true);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool m_joinsOnTheLeft;
};

class CFormatBar : public CImageListToolBar {
  Q_OBJECT

 public:
  explicit CFormatBar(QWidget* parent = nullptr);
  ~CFormatBar() override;

  // Shows the common style of the front sketch's text, or blank and disabled controls.
  void SyncWithSelection(bool enable);
  // Rebuilds the font list (the recently used fonts first, then a separator, then the font
  // table), the shown name kept.
  void RebuildFontList();
  // Applies the style to the front sketch's text (its sketch made current meanwhile).
  void ApplyStyle(const MFS_Style& style, int32_t flags, int32_t shift);
  // The font box's text is applied: a name matching no item applies the default font; the
  // separator or an empty box shows the current font again.
  void ApplyFontName(int32_t shift);
  // The size box's text is applied: a text that is not a number or a size outside 1..1638
  // is reported and the last size comes back; an empty box applies nothing.
  void ApplyFontSize(int32_t shift);
  void OnSizeDropDown();
  void OnColorMenu();
  void OnOtherColor();

  CFontComboBox* FontBox() const { return m_comboFontName; }
  CSizeComboBox* SizeBox() const { return m_comboFontSize; }
  CMenuButton* ColorButton() const { return m_colorMenuButton; }
  QPushButton* OtherColorButton() const { return m_otherColorButton; }
  const QString& CurrentFontName() const { return m_currentFontName; }
  bool TextEnabled() const { return m_textEnabled; }
  QSize BaseUnits() const { return m_szBaseUnits; }

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  friend void FormatBar_RecentFontsChanged(void*, void*, int32_t);
  void PositionCombos();
  void FocusMainWindow();
  void SelectCurrentFontName();
  void ReportSize(int32_t twips);
  void ApplyColor(OS_Color color);
  void UpdateStyleButtons();

  QSize m_szBaseUnits;
  CFontComboBox* m_comboFontName = nullptr;
  CSizeComboBox* m_comboFontSize = nullptr;
  CColorMenuButton* m_colorMenuButton = nullptr;
  COwnerDrawButton* m_otherColorButton = nullptr;
  QString m_currentFontName;
  Listener* m_recentFontsListener = nullptr;
  bool m_textEnabled = false;
  bool m_applying = false;
  std::function<void(bool)> m_previousSync;
};
