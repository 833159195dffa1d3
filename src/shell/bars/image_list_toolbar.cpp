// The image-list tool bar. Pictures are consumed by picture buttons only, in button order;
// the installed set is recomputed from the lists whenever the display settings may have
// changed, and every button's icon is rebuilt from the installed set.
#include "shell/bars/image_list_toolbar.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QToolButton>

#include "porvane/debug/porv_assert.h"
#include "port/front_end/menu_set.h"
#include "shell/app/fgx_app.h"
#include "shell/app/resource_strings.h"

// Q_INIT_RESOURCE declares an external function, so it has to expand outside any namespace; this
// helper keeps it out of the anonymous one below.
static void InitToolbarResources() { Q_INIT_RESOURCE(toolbar); }

namespace {

std::function<int()> gHighContrastSource;
CImageListToolBar::IconLoader gIconLoader;

// The profile's setting: 1 on, 0 off; without an application nothing can be read.
int ReadHighContrastSetting() {
  if (gHighContrastSource) return gHighContrastSource();
  if (!theApp) return -1;
  return theApp->GetProfileSetting(QStringLiteral("HighContrast"), 0);
}

// A negative id names a bitmap: -7 gives bitmap_7.png and 7 gives tool_7.png. Callers flip the
// sign of a bitmap id themselves.
QString ResourcePath(int32_t id) {
  return id < 0 ? QStringLiteral(":/toolbar/bitmap_%1.png").arg(-id) : QStringLiteral(":/toolbar/tool_%1.png").arg(id);
}

// The strip as the system-colour mapping of bar bitmaps leaves it: black becomes the
// button text, dark grey the shadow, light grey the face and white the highlight colour.
QImage RecolourStrip(const QImage& strip, const QPalette& palette) {
  // The 32-bit format lets a scan line be read as QRgb values. Its top byte is 0xFF, so without
  // the mask below no case would match. Other colours stay as they are, and a null strip has no
  // rows and passes through.
  QImage out = strip.convertToFormat(QImage::Format_RGB32);
  const QRgb text = palette.color(QPalette::ButtonText).rgb();
  const QRgb shadow = palette.color(QPalette::Dark).rgb();
  const QRgb face = palette.color(QPalette::Button).rgb();
  const QRgb highlight = palette.color(QPalette::Light).rgb();
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) switch (row[x] & 0xFFFFFF) {
        case 0x000000: row[x] = text; break;
        case 0x808080: row[x] = shadow; break;
        case 0xC0C0C0: row[x] = face; break;
        case 0xFFFFFF: row[x] = highlight; break;
        default: break;
      }
  }
  return out;
}

}  // namespace

// ---- WindowThemeData

WindowThemeData::~WindowThemeData() {
  Porvane_Assert(!m_open, 2, "WindowThemeData not disposed in owner windows OnDestroy()");
}

void WindowThemeData::Open(QWidget* window, const char*) {
  if (m_open) Close();
  // Every Qt widget draws in its style, so visual styles are active with an application.
  if (window && qobject_cast<QApplication*>(QCoreApplication::instance())) {
    m_theme = window->style();
    m_open = m_theme != nullptr;
  }
  // The setting is read even when no theme was opened. A negative answer keeps the last known
  // flag, so a failed read does not switch the bar's pictures.
  const int highContrast = ReadHighContrastSetting();
  if (highContrast >= 0) m_highContrast = highContrast != 0;
}

void WindowThemeData::Close() {
  m_theme = nullptr;
  m_open = false;
}

void WindowThemeData::Debug_SetHighContrastSource(std::function<int()> source) {
  gHighContrastSource = std::move(source);
}

// ---- image lists

void Win_ImageList::Create(QSize size, int32_t initial) {
  // The created flag tells an empty list from one that was never made. The initial count just
  // reserves memory, so Count stays 0 until pictures are pushed; a negative one is raised to 0
  // because the cast to size_t would make it huge.
  created = true;
  imageSize = size;
  images.clear();
  images.reserve(static_cast<size_t>(std::max(initial, 0)));
}

QPixmap Win_ImageList::Image(int32_t index) const {
  return index >= 0 && index < Count() ? images[static_cast<size_t>(index)] : QPixmap();
}

QPixmap LoadToolbarIcon(int32_t id, QSize size) {
  if (gIconLoader) return gIconLoader(id, size);
  static const bool initialised = (InitToolbarResources(), true);
  (void)initialised;
  const QString path = ResourcePath(id);
  if (!QFile::exists(path)) return {};
  QPixmap picture(path);
  // An invalid size such as QSize() keeps the file's own size. The high-contrast strip relies on
  // that, since its width decides how many pictures are cut from it.
  if (!picture.isNull() && size.isValid() && picture.size() != size)
    picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return picture;
}

void CImageListToolBar::Debug_SetIconLoader(IconLoader loader) { gIconLoader = std::move(loader); }

// ---- the bar

CImageListToolBar::CImageListToolBar(const QString& title, QWidget* parent) : QToolBar(title, parent) {
  m_themeData.Open(this, "TOOLBAR");
}

CImageListToolBar::~CImageListToolBar() {
  // The theme data is closed as the window goes, before the record itself.
  m_themeData.Close();
}

bool CImageListToolBar::LoadImages(int32_t firstIcon, int32_t firstDisabledIcon, int32_t firstHotIcon,
                                   int32_t highContrastBitmap, const uint32_t* buttonIds, int32_t count,
                                   QSize buttonSize, QSize imageSize) {
  // The buttons come first, but the pictures of this call reach them when ResetImageLists installs
  // the filled lists. A missing picture returns before that step, with the new buttons already in
  // the bar.
  if (buttonIds) SetButtons(buttonIds, count);
  m_normal.Create(imageSize, count);
  // Assigning an empty list resets its created flag, by which ResetImageLists decides whether a
  // greyed or hot list is installed.
  m_disabled = {};
  m_hot = {};
  m_highContrast = {};
  m_highContrastResource.clear();
  if (firstDisabledIcon) m_disabled.Create(imageSize, count);
  if (firstHotIcon) m_hot.Create(imageSize, count);

  int32_t n = 0;
  for (int32_t i = 0; i < count; ++i) {
    // Here i counts places and n picture buttons. With ids {5, 0, 6} and firstIcon 100, place 0
    // takes icon 100, the separator takes none and place 2 takes 101, which matches the image
    // numbers SetButtons gives out.
    if (buttonIds && buttonIds[i] == 0) continue;
    if (!AddButtonImages(firstIcon + n, firstDisabledIcon ? firstDisabledIcon + n : 0,
                         firstHotIcon ? firstHotIcon + n : 0, imageSize))
      return false;
    ++n;
  }

  if (highContrastBitmap) {
    m_highContrast.Create(imageSize, count);
    // Located now, loaded when it is installed.
    if (LoadToolbarIcon(-highContrastBitmap, QSize()).isNull()) return false;
    m_highContrastResource = QString::number(highContrastBitmap);
  }
  ResetImageLists();
  return SetSizes(buttonSize, imageSize);
}

// A button has one image number for all lists, so its pictures must land at the same index in
// each. A false result can come after the normal picture was appended, which is why LoadImages
// stops at the first failure.
bool CImageListToolBar::AddButtonImages(int32_t icon, int32_t disabledIcon, int32_t hotIcon, QSize imageSize) {
  const QPixmap normal = LoadToolbarIcon(icon, imageSize);
  if (normal.isNull()) return false;
  m_normal.images.push_back(normal);
  if (disabledIcon) {
    const QPixmap disabled = LoadToolbarIcon(disabledIcon, imageSize);
    if (disabled.isNull()) return false;
    m_disabled.images.push_back(disabled);
  }
  if (hotIcon) {
    const QPixmap hot = LoadToolbarIcon(hotIcon, imageSize);
    if (hot.isNull()) return false;
    m_hot.images.push_back(hot);
  }
  return true;
}

void CImageListToolBar::ResetImageLists() {
  m_themeData.Open(this, "TOOLBAR");
  if (m_themeData.IsHighContrast() && HasHighContrastStrip()) {
    const QImage strip =
        RecolourStrip(LoadToolbarIcon(-m_highContrastResource.toInt(), QSize()).toImage(), palette());
    const QSize size = m_highContrast.imageSize;
    m_highContrast.images.clear();
    // A strip 100 wide with pictures 24 wide gives four, at 0, 24, 48 and 72, and the last 4
    // columns are dropped. The width test keeps the loop from running forever at width 0.
    if (size.width() > 0)
      for (int x = 0; x + size.width() <= strip.width(); x += size.width())
        m_highContrast.images.push_back(QPixmap::fromImage(strip.copy(x, 0, size.width(), size.height())));
    // The installed pointers refer to this bar's own lists, but a button shows a refilled list
    // only after ApplyAllPictures. Without a greyed list Qt derives the disabled look from the
    // normal picture.
    m_installedNormal = &m_highContrast;
    m_installedDisabled = nullptr;
    m_installedHot = nullptr;
  } else {
    m_installedNormal = &m_normal;
    m_installedDisabled = m_disabled.created ? &m_disabled : nullptr;
    m_installedHot = m_hot.created ? &m_hot : nullptr;
  }
  ApplyAllPictures();
}

const Win_ImageList& CImageListToolBar::GetCurrentImageList() const {
  return m_themeData.IsHighContrast() && HasHighContrastStrip() ? m_highContrast : m_normal;
}

bool CImageListToolBar::SetSizes(QSize buttonSize, QSize imageSize) {
  // A 24 by 24 picture needs a button of at least 31 by 30. When the check fails, the earlier
  // sizes stay in force.
  const bool fits = buttonSize.width() >= imageSize.width() + 7 && buttonSize.height() >= imageSize.height() + 6;
  Porvane_Assert(fits, 1, "CImageListToolBar::SetSizes: the button must be 7 wider and 6 taller than the image.");
  if (!fits) return false;
  m_buttonSize = buttonSize;
  m_imageSize = imageSize;
  setIconSize(imageSize);
  for (const Button& button : m_buttons)
    if (QWidget* widget = widgetForAction(button.action); widget && !button.separator) widget->setFixedSize(buttonSize);
  return true;
}

// ---- buttons

void CImageListToolBar::ClearButtons() {
  for (const Button& button : m_buttons) {
    // Taking an action off the bar does not destroy it, so it is deleted here. Pointers obtained
    // earlier from GetButtonAction are invalid afterwards.
    removeAction(button.action);
    delete button.action;
  }
  m_buttons.clear();
}

void CImageListToolBar::SetButtons(const uint32_t* ids, int32_t count) {
  ClearButtons();
  int32_t image = 0;
  for (int32_t i = 0; i < count; ++i) {
    Button button;
    button.id = ids ? ids[i] : 0;
    button.separator = ids && ids[i] == 0;
    if (button.separator) {
      button.action = addSeparator();
    } else {
      button.action = addAction(QString());
      button.image = image++;
      if (QWidget* widget = widgetForAction(button.action)) {
        widget->setFixedSize(m_buttonSize);
        widget->installEventFilter(this);
      }
    }
    // The record has to be in the list before SetButtonInfo looks it up by index. A new action has
    // no data yet, so even an id of 0 gets the full set-up there.
    m_buttons.push_back(button);
    if (!button.separator) {
      m_buttons.back().id = 0;
      SetButtonInfo(i, button.id, kTBStyle_Button, button.image);
    }
  }
}

void CImageListToolBar::SetButtonInfo(int32_t index, uint32_t id, uint32_t style, int32_t image) {
  if (index < 0 || index >= GetButtonCount()) return;
  Button& button = m_buttons[static_cast<size_t>(index)];
  QAction* action = button.action;
  // With an unchanged id only the style and picture change, so a connection made elsewhere, such
  // as CMotionBar's own, survives. A new id drops every receiver of the signal before the command
  // is connected.
  if (!action->data().isValid() || action->data().toUInt() != id) {
    // The command goes out once the press has ended, as a command message does.
    disconnect(action, &QAction::triggered, nullptr, nullptr);
    action->setData(id);
    if (id) MenuSet_ConnectCommand(action, id);
    const QString prompt = Win_LoadResourceString(static_cast<int32_t>(id));
    // The prompt holds the status text, a line break and the tool tip: "Pause all\nPause" splits
    // at 9 into "Pause all" and "Pause". Without a break the whole prompt is the status text.
    const qsizetype split = prompt.indexOf(QLatin1Char('\n'));
    action->setStatusTip(split < 0 ? prompt : prompt.left(split));
    action->setToolTip(split < 0 ? QString() : prompt.mid(split + 1));
    action->setText(action->toolTip());
  }
  button.id = id;
  button.style = style;
  button.image = image;
  ApplyButtonPicture(button);
}

uint32_t CImageListToolBar::GetItemID(int32_t index) const {
  return index >= 0 && index < GetButtonCount() ? m_buttons[static_cast<size_t>(index)].id : 0;
}

uint32_t CImageListToolBar::GetButtonStyle(int32_t index) const {
  return index >= 0 && index < GetButtonCount() ? m_buttons[static_cast<size_t>(index)].style : 0;
}

int32_t CImageListToolBar::GetButtonImage(int32_t index) const {
  return index >= 0 && index < GetButtonCount() ? m_buttons[static_cast<size_t>(index)].image : -1;
}

QAction* CImageListToolBar::GetButtonAction(int32_t index) const {
  return index >= 0 && index < GetButtonCount() ? m_buttons[static_cast<size_t>(index)].action : nullptr;
}

QToolButton* CImageListToolBar::GetButtonWidget(int32_t index) const {
  QAction* action = GetButtonAction(index);
  return action ? qobject_cast<QToolButton*>(widgetForAction(action)) : nullptr;
}

int32_t CImageListToolBar::CommandToIndex(uint32_t id) const {
  // The first match wins. Separators carry id 0, so asking for 0 finds the first separator.
  for (int32_t i = 0; i < GetButtonCount(); ++i)
    if (m_buttons[static_cast<size_t>(i)].id == id) return i;
  return -1;
}

QRect CImageListToolBar::GetItemRect(int32_t index) const {
  QAction* action = GetButtonAction(index);
  return action ? actionGeometry(action) : QRect();
}

void CImageListToolBar::PressButton(int32_t index, bool pressed) {
  if (QToolButton* widget = GetButtonWidget(index)) widget->setDown(pressed);
}

void CImageListToolBar::ApplyButtonPicture(const Button& button) const {
  // Nothing is installed before the first ResetImageLists, so SetButtons may come here while the
  // bar is still being built.
  if (!button.action || button.separator || !m_installedNormal) return;
  QIcon icon;
  const QPixmap normal = m_installedNormal->Image(button.image);
  if (!normal.isNull()) icon.addPixmap(normal, QIcon::Normal);
  if (m_installedDisabled) {
    const QPixmap disabled = m_installedDisabled->Image(button.image);
    if (!disabled.isNull()) icon.addPixmap(disabled, QIcon::Disabled);
  }
  if (m_installedHot) {
    const QPixmap hot = m_installedHot->Image(button.image);
    if (!hot.isNull()) icon.addPixmap(hot, QIcon::Active);
  }
  button.action->setIcon(icon);
}

void CImageListToolBar::ApplyAllPictures() const {
  for (const Button& button : m_buttons) ApplyButtonPicture(button);
}

void CImageListToolBar::changeEvent(QEvent* event) {
  QToolBar::changeEvent(event);
  const QEvent::Type type = event->type();
  // Pictures cut from the strip hold the colours of the old palette, so they have to be made
  // again.
  if (type == QEvent::PaletteChange || type == QEvent::StyleChange || type == QEvent::ThemeChange) ResetImageLists();
}

bool CImageListToolBar::OnDropDown(int32_t) { return false; }

bool CImageListToolBar::eventFilter(QObject* watched, QEvent* event) {
  // The second press of a quick pair arrives as a double-click, so both types count as a press. A
  // disabled button falls through to the base class.
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton)
      for (int32_t i = 0; i < GetButtonCount(); ++i) {
        const Button& button = m_buttons[static_cast<size_t>(i)];
        if ((button.style & kTBStyle_DropDown) && widgetForAction(button.action) == watched &&
            button.action->isEnabled())
          return OnDropDown(i);
      }
  }
  return QToolBar::eventFilter(watched, event);
}
