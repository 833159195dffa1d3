// CImageListToolBar: the base of the main frame's tool bars. Its buttons are QActions whose
// data is their command id; their pictures come from icon resources (one normal and one
// greyed picture per picture button, in button order) instead of one bar bitmap, and when
// the user asks for high contrast the whole bar shows a two-colour strip recoloured to the
// current palette instead, without its greyed pictures. The set that fits the display is
// rebuilt on every palette or style change, so switching high contrast on or off needs no
// new bar.
//
// WindowThemeData stands for the bar's visual-style data: the style the bar draws its own
// buttons with, and the high-contrast flag as read at the last opening. Qt cannot ask the
// desktop for high contrast, so the flag comes from the profile setting
// "Settings/HighContrast".
#pragma once

#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QStyle>
#include <QToolBar>
#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QToolButton;

class WindowThemeData {
 public:
  WindowThemeData() = default;
  ~WindowThemeData();
  WindowThemeData(const WindowThemeData&) = delete;
  WindowThemeData& operator=(const WindowThemeData&) = delete;

  // Closes what is open, takes the window's style as its theme and reads the high-contrast
  // setting; when that cannot be read, the flag keeps its value.
  void Open(QWidget* window, const char* classList);
  void Close();
  bool IsHighContrast() const { return m_highContrast; }
  // The open theme, or none.
  QStyle* Theme() const { return m_theme; }

  // Tests: where the high-contrast setting is read (1 on, 0 off, -1 the query failed); none
  // restores the profile setting.
  static void Debug_SetHighContrastSource(std::function<int()> source);

 private:
  QPointer<QStyle> m_theme;
  bool m_open = false;
  bool m_highContrast = false;
};

// An image list: pictures of one size, addressed by index.
struct Win_ImageList {
  bool created = false;
  QSize imageSize;
  std::vector<QPixmap> images;

  void Create(QSize size, int32_t initial);
  int32_t Count() const { return static_cast<int32_t>(images.size()); }
  // The picture at the index, or a null pixmap.
  QPixmap Image(int32_t index) const;
};

// Button styles of SetButtonInfo.
constexpr uint32_t kTBStyle_Button = 0;
constexpr uint32_t kTBStyle_DropDown = 8;

class CImageListToolBar : public QToolBar {
  Q_OBJECT

 public:
  explicit CImageListToolBar(const QString& title, QWidget* parent = nullptr);
  ~CImageListToolBar() override;

  // The bar's pictures: icons firstIcon... for the picture buttons (ids 0 of buttonIds are
  // separators and take none; without buttonIds every one of the count places takes one),
  // greyed icons from firstDisabledIcon, hot icons from firstHotIcon (0: none), the strip of
  // highContrastBitmap (0: none). Sets the buttons from buttonIds when given. False when a
  // list cannot be made, a picture is missing or the button is not at least 7 wider and 6
  // taller than its picture.
  bool LoadImages(int32_t firstIcon, int32_t firstDisabledIcon, int32_t firstHotIcon, int32_t highContrastBitmap,
                  const uint32_t* buttonIds, int32_t count, QSize buttonSize, QSize imageSize);
  // Appends one button's pictures (0: none of that kind); false when one is missing.
  bool AddButtonImages(int32_t icon, int32_t disabledIcon, int32_t hotIcon, QSize imageSize);
  // Reopens the theme data and installs the lists that fit the display settings.
  void ResetImageLists();
  // The strip's list while high contrast is on and the bar has a strip, else the normal one.
  const Win_ImageList& GetCurrentImageList() const;
  bool HasHighContrastStrip() const { return !m_highContrastResource.isEmpty(); }
  const WindowThemeData& ThemeData() const { return m_themeData; }

  // ---- the buttons

  // One button per id (0 a separator), the picture buttons numbered in order.
  void SetButtons(const uint32_t* ids, int32_t count);
  // The button at the index sends the command, has the style and shows the picture.
  void SetButtonInfo(int32_t index, uint32_t id, uint32_t style, int32_t image);
  int32_t GetButtonCount() const { return static_cast<int32_t>(m_buttons.size()); }
  // The button's command id (0 for a separator), style and picture index.
  uint32_t GetItemID(int32_t index) const;
  uint32_t GetButtonStyle(int32_t index) const;
  int32_t GetButtonImage(int32_t index) const;
  QAction* GetButtonAction(int32_t index) const;
  QToolButton* GetButtonWidget(int32_t index) const;
  // The index of the button that sends the command, or -1.
  int32_t CommandToIndex(uint32_t id) const;
  // The button's rectangle in the bar's coordinates.
  QRect GetItemRect(int32_t index) const;
  // Shows the button pressed or not.
  void PressButton(int32_t index, bool pressed);
  // Button and picture sizes; false when the button is too small for the picture.
  bool SetSizes(QSize buttonSize, QSize imageSize);
  QSize ButtonSize() const { return m_buttonSize; }
  QSize ImageSize() const { return m_imageSize; }

  // The installed lists (the picture list the buttons show, and the greyed and hot lists or
  // none), as the control holds them.
  const Win_ImageList* InstalledImageList() const { return m_installedNormal; }
  const Win_ImageList* InstalledDisabledImageList() const { return m_installedDisabled; }
  const Win_ImageList* InstalledHotImageList() const { return m_installedHot; }

  // Tests: where the pictures come from (the resource id and the wanted size; a bitmap id
  // has its sign flipped); none restores the program's resources.
  using IconLoader = std::function<QPixmap(int32_t id, QSize size)>;
  static void Debug_SetIconLoader(IconLoader loader);

 protected:
  void changeEvent(QEvent* event) override;
  // A press on a drop-down button; the default does nothing. True eats the press.
  virtual bool OnDropDown(int32_t index);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Button {
    QAction* action = nullptr;
    uint32_t id = 0;
    uint32_t style = kTBStyle_Button;
    int32_t image = -1;
    bool separator = false;
  };
  void ClearButtons();
  void ApplyButtonPicture(const Button& button) const;
  void ApplyAllPictures() const;

  WindowThemeData m_themeData;
  Win_ImageList m_normal;
  Win_ImageList m_disabled;
  Win_ImageList m_hot;
  Win_ImageList m_highContrast;
  QString m_highContrastResource;  // the located strip, loaded when installed
  const Win_ImageList* m_installedNormal = nullptr;
  const Win_ImageList* m_installedDisabled = nullptr;
  const Win_ImageList* m_installedHot = nullptr;
  std::vector<Button> m_buttons;
  QSize m_buttonSize{23, 22};
  QSize m_imageSize{16, 15};
};

// The picture of a resource id, loaded at the size (the program's resources, or the test's
// loader); a null pixmap when there is none.
QPixmap LoadToolbarIcon(int32_t id, QSize size);
