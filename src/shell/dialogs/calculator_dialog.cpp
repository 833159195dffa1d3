#include "shell/dialogs/calculator_dialog.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>

#include "calc/calc_edit.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_style.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_app.h"
#include "porvane/os/os_balloons.h"
#include "porvane/os/os_strings.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/uicommnd/command_table.h"
#include "port/dialogs/core_dialogs.h"
#include "port/text/font_table.h"
#include "port/front_end/front_end_app.h"
#include "port/front_end/menu_set.h"
#include "port/text/mfs_gdi.h"
#include "port/front_end/mfs_menu.h"
#include "port/front_end/os_tool_menu.h"
#include "shell/dialogs/back_click.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/controls/menu_button.h"
#include "shell/controls/mfs_button.h"
#include "shell/app/resource_strings.h"
#include "ui/back_track.h"

namespace {

constexpr int32_t kTemplateId = 172;
constexpr int32_t kCaptionTable = 17;
constexpr int32_t kCaptionUnits = 256;
constexpr int32_t kCalculatorTable = 14;
constexpr uint16_t kCalculatorCharsEntry = 26;  // "0123456789.()πe"
constexpr int32_t kPreviewNoExpression = 6;
constexpr int32_t kPreviewTooComplex = 7;
constexpr int32_t kCalculationType = 4;
constexpr int32_t kUniversalSelectAll = 46;
constexpr int32_t kUniversalNewParameter = 111;
constexpr int32_t kPaneRefreshMessage = QEvent::User + 21;
// A 0 ms timer would spin the processor; the caret and the preview need no more than this.
constexpr int kTimerMilliseconds = 20;
constexpr int kFlashMilliseconds = 100;
constexpr int kGlyphSize = 14;

using K = Win_ControlKind;
// Keys 20 x 16 units, two apart; five columns from x 7, four rows from y 133.
constexpr int16_t Col(int c) { return static_cast<int16_t>(7 + c * 22); }
constexpr int16_t Row(int r) { return static_cast<int16_t>(133 + r * 18); }
constexpr int16_t kKeyW = 20, kKeyH = 16;

constexpr std::array kControls = {
    Win_TemplateControl{kCalcID_PreviewFrame, K::GroupBox, u"", 7, 4, 166, 48},
    Win_TemplateControl{kCalcID_Preview, K::PushButton, u"MFS", 11, 12, 158, 36},
    Win_TemplateControl{kCalcID_Prompt, K::Static, u"Static", 11, 8, 158, 42, kWinStyle_Center},
    Win_TemplateControl{kCalcID_PaneFrame, K::GroupBox, u"", 7, 54, 166, 40},
    Win_TemplateControl{kCalcID_Pane, K::PushButton, u"Button1", 11, 60, 158, 30},
    // The menu buttons in two rows: each needs room for its swatch margin, text and arrow.
    Win_TemplateControl{kCalcID_ValuesMenu, K::PushButton, u"&Values", 7, 98, 81, 14},
    Win_TemplateControl{kCalcID_FunctionsMenu, K::PushButton, u"&Functions", 92, 98, 81, 14},
    Win_TemplateControl{kCalcID_UnitsMenu, K::PushButton, u"&Units", 7, 115, 81, 14},
    Win_TemplateControl{kCalcID_EquationMenu, K::PushButton, u"E&quation", 92, 115, 81, 14},
    Win_TemplateControl{1087, K::PushButton, u"7", Col(0), Row(0), kKeyW, kKeyH},
    Win_TemplateControl{1088, K::PushButton, u"8", Col(1), Row(0), kKeyW, kKeyH},
    Win_TemplateControl{1089, K::PushButton, u"9", Col(2), Row(0), kKeyW, kKeyH},
    Win_TemplateControl{1093, K::PushButton, u"+", Col(3), Row(0), kKeyW, kKeyH},
    Win_TemplateControl{1097, K::PushButton, u"^", Col(4), Row(0), kKeyW, kKeyH},
    Win_TemplateControl{1084, K::PushButton, u"4", Col(0), Row(1), kKeyW, kKeyH},
    Win_TemplateControl{1085, K::PushButton, u"5", Col(1), Row(1), kKeyW, kKeyH},
    Win_TemplateControl{1086, K::PushButton, u"6", Col(2), Row(1), kKeyW, kKeyH},
    Win_TemplateControl{1094, K::PushButton, u"-", Col(3), Row(1), kKeyW, kKeyH},
    Win_TemplateControl{1091, K::PushButton, u"(", Col(4), Row(1), kKeyW, kKeyH},
    Win_TemplateControl{1081, K::PushButton, u"1", Col(0), Row(2), kKeyW, kKeyH},
    Win_TemplateControl{1082, K::PushButton, u"2", Col(1), Row(2), kKeyW, kKeyH},
    Win_TemplateControl{1083, K::PushButton, u"3", Col(2), Row(2), kKeyW, kKeyH},
    Win_TemplateControl{1095, K::PushButton, u"*", Col(3), Row(2), kKeyW, kKeyH},
    Win_TemplateControl{1092, K::PushButton, u")", Col(4), Row(2), kKeyW, kKeyH},
    Win_TemplateControl{1080, K::PushButton, u"0", Col(0), Row(3), kKeyW, kKeyH},
    Win_TemplateControl{1090, K::PushButton, u".", Col(1), Row(3), kKeyW, kKeyH},
    Win_TemplateControl{1099, K::PushButton, u"&x", Col(2), Row(3), kKeyW, kKeyH},
    Win_TemplateControl{1096, K::PushButton, u"/", Col(3), Row(3), kKeyW, kKeyH},
    Win_TemplateControl{1098, K::PushButton, u"+/-", Col(4), Row(3), kKeyW, kKeyH},
    Win_TemplateControl{kWinID_OK, K::DefPushButton, u"OK", 127, Row(0), 46, 14},
    Win_TemplateControl{kWinID_Cancel, K::PushButton, u"Cancel", 127, Row(1), 46, 14},
    Win_TemplateControl{kWinID_Help, K::PushButton, u"&Help", 127, Row(3), 46, 14},
};
constexpr Win_DialogTemplate kTemplate{kTemplateId, u"Calculator", 180, 210, kControls};

constexpr uint16_t kKeyAnchors = kResize_CenterX | kResize_MoveY;
constexpr DialogResizeRow kResizeTable[] = {
    {1080, kKeyAnchors, 0}, {1081, kKeyAnchors, 0}, {1082, kKeyAnchors, 0}, {1083, kKeyAnchors, 0},
    {1084, kKeyAnchors, 0}, {1085, kKeyAnchors, 0}, {1086, kKeyAnchors, 0}, {1087, kKeyAnchors, 0},
    {1088, kKeyAnchors, 0}, {1089, kKeyAnchors, 0}, {1090, kKeyAnchors, 0}, {1099, kKeyAnchors, 0},
    {1093, kKeyAnchors, 0}, {1094, kKeyAnchors, 0}, {1095, kKeyAnchors, 0}, {1096, kKeyAnchors, 0},
    {1097, kKeyAnchors, 0}, {1091, kKeyAnchors, 0}, {1092, kKeyAnchors, 0}, {1098, kKeyAnchors, 0},
    {4, kKeyAnchors, 0},    {5, kKeyAnchors, 0},    {6, kKeyAnchors, 0},    {7, kKeyAnchors, 0},
    {57670, kKeyAnchors, 0}, {2, kKeyAnchors, 0},   {1, kKeyAnchors, 0},
    {kCalcID_Pane, kResize_Lower | kResize_MoveY | kResize_GrowX, kCalcMinSplitHeight},
    {kCalcID_PaneFrame, kResize_Lower | kResize_MoveY | kResize_GrowX, 0},
    {kCalcID_Preview, kResize_Upper | kResize_GrowY | kResize_GrowX, kCalcMinSplitHeight},
    {kCalcID_PreviewFrame, kResize_Upper | kResize_GrowY | kResize_GrowX, 0},
    {kCalcID_Prompt, kResize_Upper | kResize_GrowY | kResize_CenterX, 0},
    {0, 0, 0},
};

CCalcDialog* gCurrentCalculator = nullptr;
int32_t gHavePosition = 0;
QPoint gPosition;
struct EmptyContents {};
EmptyContents gEmptyContents;

// The calculator's own decimal character, read once.
char16_t CalculatorDecimalChar() {
  static const char16_t ch = [] {
    char16_t text[32] = {};
    if (OS_GetStringAsUTF16(kCalculatorTable, kCalculatorCharsEntry, text, 32) > 11) return text[10];
    return u'.';
  }();
  return ch;
}

// The glyph of the independent variable of each expression type (x, y, θ, r).
QString VariableGlyph(int32_t exprType) {
  switch (exprType) {
    case 1: return QStringLiteral("y");
    case 2: return QString(QChar(0x03B8));
    case 3: return QStringLiteral("r");
    default: return QStringLiteral("x");
  }
}

// A key glyph at the screen's pixel ratio: black on a clear ground in a 14 x 14 square.
QIcon GlyphIcon(const QString& glyph, bool italic, qreal ratio) {
  QPixmap pixmap(QSize(kGlyphSize, kGlyphSize) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1.4));
  const QRectF box(0, 0, kGlyphSize, kGlyphSize);
  if (glyph == QStringLiteral("\u2190")) {
    // The delete key's left arrow.
    QPainterPath arrow;
    arrow.moveTo(12, 7);
    arrow.lineTo(2.5, 7);
    arrow.moveTo(6.5, 3);
    arrow.lineTo(2.5, 7);
    arrow.lineTo(6.5, 11);
    p.drawPath(arrow);
  } else {
    QFont font = QApplication::font();
    font.setPixelSize(13);
    font.setItalic(italic);
    font.setBold(!italic);
    p.setFont(font);
    p.drawText(box, Qt::AlignCenter, glyph);
  }
  return QIcon(pixmap);
}

QString KeyText(int32_t id) {
  switch (id) {
    case kCalcID_Point: return QStringLiteral(".");
    case kCalcID_LeftParen: return QStringLiteral("(");
    case kCalcID_RightParen: return QStringLiteral(")");
    case 1093: return QStringLiteral("+");
    case 1094: return QString(QChar(0x2212));
    case 1095: return QString(QChar(0x00D7));
    case 1096: return QStringLiteral("/");
    case 1097: return QStringLiteral("^");
    case kCalcID_Delete: return QStringLiteral("\u2190");
    default: return QString::number(id - kCalcID_Zero);
  }
}

// The local id of a universal command, 0 when this program lacks it.
uint16_t LocalCommand(int32_t universal) {
  uint16_t local = 0;
  return MapUniversalToLocal_UIC_Command(universal, &local) ? local : 0;
}

}  // namespace

// --- The pane -----------------------------------------------------------------------------

CCalcPane::CCalcPane(CCalcDialog* dialog) : m_dialog(dialog) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::IBeamCursor);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Letters composed by the input method (a dead key's accent, a script's own keyboard) come
  // as its committed text, not as key presses: the names of values typed that way need it.
  setAttribute(Qt::WA_InputMethodEnabled);
}

QImage* CCalcPane::Backing() {
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = size() * ratio;
  if (pixels.isEmpty()) return nullptr;
  if (m_backing.size() != pixels || m_backing.devicePixelRatio() != ratio) {
    m_backing = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_backing.setDevicePixelRatio(ratio);
    m_stale = true;
  }
  if (m_stale) {
    m_stale = false;
    m_dialog->DrawPane(&m_backing);
  }
  return &m_backing;
}

void CCalcPane::Invalidate() {
  m_stale = true;
  update();
}

void CCalcPane::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (QImage* image = Backing()) p.drawImage(0, 0, *image);
}

void CCalcPane::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  setFocus(Qt::MouseFocusReason);
  m_dialog->PaneMouse(QEvent::MouseButtonPress, event->position().toPoint(), event->modifiers());
}

void CCalcPane::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton)
    m_dialog->PaneMouse(QEvent::MouseMove, event->position().toPoint(), event->modifiers());
}

void CCalcPane::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    m_dialog->PaneMouse(QEvent::MouseButtonRelease, event->position().toPoint(), event->modifiers());
}

// The committed text is typed as the keys' characters are; the composition in progress
// shows in the input method's own window.
void CCalcPane::inputMethodEvent(QInputMethodEvent* event) {
  for (const QChar unit : event->commitString())
    if (unit.isPrint() || unit.isSurrogate()) m_dialog->HandleTypedChar(unit.unicode());
  event->accept();
}

void CCalcPane::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    m_dialog->PaneMouse(QEvent::MouseButtonDblClick, event->position().toPoint(), event->modifiers());
}

// --- The dialog ---------------------------------------------------------------------------

CCalcDialog::CCalcDialog(int32_t helpTopic, QWidget* parent)
    : CFGXDialog(kTemplate, &gEmptyContents, CFGXChangeProc(), 1, parent) {
  SetHelpTopic(helpTopic);
  MFS_Style_SetAllAttributes(&m_exprStyle, 1);
  m_exprStyle.attr[kMFSStyle_Font] = static_cast<int16_t>(FontTable_GetDialogFontIndex() + 1);
  m_exprStyle.attr[kMFSStyle_Size] = 14;
  m_exprStyle.attr[kMFSStyle_ScriptLevel] = 0;
  MFS_Style previewStyle{};
  previewStyle.attr[kMFSStyle_Font] = 1;
  previewStyle.attr[kMFSStyle_Size] = 16;
  m_previewFont = MakeMFSFont(&previewStyle, nullptr);
}

CCalcDialog::~CCalcDialog() {
  if (m_timer) killTimer(m_timer);
  for (CMenuButton*& button : m_menuButtons) {
    delete button;
    button = nullptr;
  }
  delete m_preview;
  Porvane_Assert(m_mfsMenu == nullptr, 1, "~CCalcDialog found m_mfsMenu allocated.");
  if (gCurrentCalculator == this) gCurrentCalculator = nullptr;
}

CCalcDialog* CCalcDialog::Current() { return gCurrentCalculator; }

int32_t CCalcDialog::SavedPosition(bool store, QPoint* point) {
  return Dialog_ExchangeSavedPosition(store, point, &gHavePosition, &gPosition);
}

CMenuButton* CCalcDialog::MenuButton(int32_t id) const {
  switch (id) {
    case kCalcID_EquationMenu: return m_menuButtons[0];
    case kCalcID_ValuesMenu: return m_menuButtons[1];
    case kCalcID_FunctionsMenu: return m_menuButtons[2];
    case kCalcID_UnitsMenu: return m_menuButtons[3];
    default: return nullptr;
  }
}

QString CCalcDialog::KeyGlyph(int32_t id) const {
  const QWidget* key = controlById(id);
  return key ? key->accessibleName() : QString();
}

void CCalcDialog::SetKeyGlyph(int32_t id, const QString& glyph, bool italic) {
  auto* key = qobject_cast<QPushButton*>(controlById(id));
  if (!key) return;
  key->setText(QString());
  key->setIcon(GlyphIcon(glyph, italic, devicePixelRatioF()));
  key->setIconSize(QSize(kGlyphSize, kGlyphSize));
  key->setAccessibleName(glyph);
}

bool CCalcDialog::OnInitDialog() {
  const bool result = CFGXDialog::OnInitDialog();
  char16_t caption[kCaptionUnits + 1] = {};
  if (m_captionIndex && OS_GetStringAsUTF16(kCaptionTable, m_captionIndex, caption, kCaptionUnits) > 0)
    setWindowTitle(QString::fromUtf16(caption));
  gCurrentCalculator = this;

  // The keys show drawn glyphs; a click leaves the focus in the pane.
  for (int32_t id = kCalcID_Zero; id <= kCalcID_Delete; ++id) {
    const QString glyph = id == kCalcID_Point && gDecimalSeparator == ',' ? QStringLiteral(",") : KeyText(id);
    SetKeyGlyph(id, glyph, false);
  }
  for (int32_t id = kCalcID_Zero; id <= kCalcID_Variable; ++id)
    if (QWidget* key = controlById(id)) key->setFocusPolicy(Qt::TabFocus);

  constexpr int32_t kMenuIds[] = {kCalcID_EquationMenu, kCalcID_ValuesMenu, kCalcID_FunctionsMenu, kCalcID_UnitsMenu};
  for (size_t i = 0; i < m_menuButtons.size(); ++i) {
    auto button = std::make_unique<CMenuButton>();
    if (button->AttachDlgItem(controlById(kMenuIds[i]))) m_menuButtons[i] = button.release();
  }
  m_preview = new CMfsButton();
  if (!m_preview->AttachDlgItem(controlById(kCalcID_Preview))) {
    delete m_preview;
    m_preview = nullptr;
  }
  if (m_preview) m_preview->setFocusPolicy(Qt::NoFocus);
  m_pane = new CCalcPane(this);
  if (!ReplaceControl(controlById(kCalcID_Pane), m_pane)) {
    delete m_pane;
    m_pane = nullptr;
  }
  if (QWidget* prompt = controlById(kCalcID_Prompt)) prompt->hide();

  if (CalcEdit_GetExpressionType() == kCalculationType) {
    if (QWidget* equation = controlById(kCalcID_EquationMenu)) {
      equation->hide();
      equation->setEnabled(false);
    }
    QWidget* variable = controlById(kCalcID_Variable);
    QWidget* point = controlById(kCalcID_Point);
    QWidget* zero = controlById(kCalcID_Zero);
    if (variable && point && zero) {
      variable->hide();
      const int pointRight = point->geometry().right();
      point->move(variable->pos());
      zero->resize(pointRight - zero->x() + 1, zero->height());
    }
  }
  if (m_preview) m_preview->setFont(m_previewFont);
  SetVariableKeyImage(CalcEdit_GetExpressionType());
  RefreshPreview();
  UpdateControlEnabling();
  SetResizeTable(kResizeTable, true);
  setMouseTracking(true);
  m_timer = startTimer(kTimerMilliseconds);
  if (m_pane) m_pane->setFocus(Qt::OtherFocusReason);
  return result;
}

void CCalcDialog::SetVariableKeyImage(int32_t exprType) {
  SetKeyGlyph(kCalcID_Variable, VariableGlyph(exprType), true);
  update();
}

int32_t CCalcDialog::KeyForToken(CalcToken token) {
  if (token <= rightParen_Token) return kCalcID_Zero + token;
  if (token == independent_Token) return kCalcID_Variable;
  if (token >= plus_Token && token <= power_Token) return kCalcID_Plus + (token - plus_Token);
  return 0;
}

void CCalcDialog::FlashKey(int32_t id) {
  auto* key = qobject_cast<QPushButton*>(controlById(id));
  if (!key || key->isDown()) return;
  key->setDown(true);
  key->repaint();
  QPointer<QPushButton> guard(key);
  QTimer::singleShot(kFlashMilliseconds, key, [guard] {
    if (!guard) return;
    guard->setDown(false);
    guard->repaint();
  });
}

// --- Pane drawing -------------------------------------------------------------------------

MFSDrawContext* CCalcDialog::BeginPaneDrawing() {
  if (m_paneDepth++ > 0) return m_panePainter ? &m_paneContext : nullptr;
  QImage* image = m_pane ? m_pane->Backing() : nullptr;
  if (!image) return nullptr;
  m_panePainter = std::make_unique<QPainter>(image);
  m_panePainter->setClipRect(QRect(QPoint(0, 0), m_pane->size()));
  m_panePainter->setFont(QApplication::font());
  m_paneWindow = OS_DrawingWindow{};
  MFS_OS_InitContextForDC(&m_paneContext, &m_paneWindow, m_panePainter.get(), &m_exprStyle, 0);
  m_paneWindow.window = m_pane;
  return &m_paneContext;
}

void CCalcDialog::EndPaneDrawing() {
  if (m_paneDepth <= 0 || --m_paneDepth > 0) return;
  if (!m_panePainter) return;
  MFS_OS_ReleaseContextForDC(&m_paneContext);
  m_panePainter.reset();
  if (m_pane) m_pane->update();
}

void CCalcDialog::DrawPane(QImage* image) {
  const QSize size = m_pane->size();
  QPainter painter(image);
  painter.setFont(QApplication::font());
  painter.fillRect(QRect(QPoint(0, 0), size), m_pane->palette().color(QPalette::Base));
  OS_DrawingWindow window{};
  MFSDrawContext context{};
  MFS_OS_InitContextForDC(&context, &window, &painter, &m_exprStyle, 0);
  window.window = m_pane;
  const INT_Rect rect{0, 0, static_cast<INT_Coord>(size.width()), static_cast<INT_Coord>(size.height())};
  CalcEdit_DrawExpression(&context, &rect);
  MFS_OS_ReleaseContextForDC(&context);
}

void CCalcDialog::PaneMouse(QEvent::Type type, QPoint point, Qt::KeyboardModifiers modifiers) {
  const INT_Point at{static_cast<INT_Coord>(std::clamp(point.x(), -32768, 32767)),
                     static_cast<INT_Coord>(std::clamp(point.y(), -32768, 32767))};
  const int extend = (modifiers & Qt::ShiftModifier) ? 1 : 0;
  // Qt tells the press, the drag and the release as events of their own: the session's
  // event forms take them, where a polling loop would never see the button come up.
  MFSDrawContext* context = BeginPaneDrawing();
  switch (type) {
    case QEvent::MouseButtonPress: CalcEdit_HandleMouseDrag(at, extend, context); break;
    case QEvent::MouseMove: CalcEdit_HandleMouseDrag(at, 1, context); break;
    case QEvent::MouseButtonRelease: CalcEdit_HandleMouseUp(at, context); break;
    case QEvent::MouseButtonDblClick: CalcEdit_ExtendSelectionAtLastClick(context); break;
    default: break;
  }
  EndPaneDrawing();
  if (type != QEvent::MouseMove)
    QCoreApplication::postEvent(this, new QEvent(static_cast<QEvent::Type>(kPaneRefreshMessage)));
}

// --- Session operations -------------------------------------------------------------------

bool CCalcDialog::InsertToken(CalcToken token) {
  CalcEdit_InsertTokenAndRedraw(token, BeginPaneDrawing());
  EndPaneDrawing();
  UpdateControlEnabling();
  RefreshPreview();
  return true;
}

void CCalcDialog::HandleSpecialKey(int32_t key, int extend) {
  if (extend < 0) extend = (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) ? 1 : 0;
  CalcEdit_HandleSpecialKey(key, extend, BeginPaneDrawing());
  EndPaneDrawing();
  UpdateControlEnabling();
  RefreshPreview();
}

bool CCalcDialog::HandleTypedChar(char16_t ch) {
  if (ch == static_cast<char16_t>(static_cast<unsigned char>(gDecimalSeparator))) ch = CalculatorDecimalChar();
  int handled = 0, inserted = 0;
  CalcToken token = 0;
  CalcEdit_HandleTypedChar(ch, BeginPaneDrawing(), &handled, &inserted, &token);
  EndPaneDrawing();
  if (inserted) {
    UpdateControlEnabling();
    RefreshPreview();
    // After the enabling: disabling a key would release it at once.
    if (const int32_t key = KeyForToken(token)) FlashKey(key);
  }
  return handled || inserted;
}

void CCalcDialog::OnKeyClicked(int32_t id) {
  if (id == kCalcID_Delete) {
    HandleSpecialKey(6);
  } else if (id == kCalcID_Variable) {
    if (CalcEdit_GetExpressionType() != kCalculationType) InsertToken(independent_Token);
  } else if (id >= kCalcID_Zero && id <= kCalcID_RightParen) {
    InsertToken(static_cast<CalcToken>(id - kCalcID_Zero));
  } else if (id >= kCalcID_Plus && id <= kCalcID_Power) {
    InsertToken(static_cast<CalcToken>(id + 3003));
  } else {
    Porvane_Assert(0, 1, "CCalcDialog::OnKeyClicked got an unrecognized key.");
  }
}

bool CCalcDialog::OnCommand(int32_t id, int32_t code) {
  if (code == kWinBN_Clicked) {
    if (id >= kCalcID_ValuesMenu + kMenuButtonCommandOffset && id <= kCalcID_EquationMenu + kMenuButtonCommandOffset) {
      ShowMenu(id);
      return true;
    }
    if (id >= kCalcID_Zero && id <= kCalcID_Variable) {
      OnKeyClicked(id);
      return true;
    }
  }
  return CFGXDialog::OnCommand(id, code);
}

void CCalcDialog::UpdateControlEnabling() {
  int32_t flags[9] = {};
  int32_t pick = 0;
  if (CalcEdit_GetEnablingState(flags, &pick)) {
    const auto enable = [this](int32_t id, int32_t on) { EnableControl(id, on != 0); };
    for (int32_t id = kCalcID_Zero; id <= kCalcID_Zero + 9; ++id) enable(id, flags[kCalcEnable_Digits]);
    enable(kCalcID_Point, flags[kCalcEnable_Point]);
    for (int32_t id = kCalcID_Plus; id <= kCalcID_Power; ++id) enable(id, flags[kCalcEnable_Operators]);
    // A leading minus may be allowed where the binary operators are not.
    enable(kCalcID_Minus, flags[kCalcEnable_Minus]);
    enable(kCalcID_LeftParen, flags[kCalcEnable_Operand]);
    enable(kCalcID_RightParen, flags[kCalcEnable_RightParen]);
    enable(kCalcID_ValuesMenu, flags[kCalcEnable_Operand]);
    enable(kCalcID_Variable, flags[kCalcEnable_Operand]);
    enable(kCalcID_FunctionsMenu, flags[kCalcEnable_Operand]);
    enable(kCalcID_UnitsMenu, flags[kCalcEnable_Unit]);
    enable(kCalcID_Delete, flags[kCalcEnable_Backspace]);
    enable(kWinID_OK, flags[kCalcEnable_Valid]);
    if (flags[kCalcEnable_Valid]) {
      if (auto* ok = qobject_cast<QPushButton*>(controlById(kWinID_OK))) ok->setDefault(true);
      if (auto* cancel = qobject_cast<QPushButton*>(controlById(kWinID_Cancel))) cancel->setDefault(false);
    }
  }
  EnableBackClicks(pick != 0);
}

void CCalcDialog::RefreshPreview() {
  int32_t state = 0;
  if (!CalcEdit_GetPreviewState(&state)) return;
  const MemRef node = CalcEdit_GetPreviewNode();
  auto* prompt = qobject_cast<QLabel*>(controlById(kCalcID_Prompt));
  if (state == kPreviewNoExpression || state == kPreviewTooComplex) {
    if (m_preview) m_preview->hide();
    if (prompt) {
      prompt->setText(Win_LoadResourceString(state == kPreviewNoExpression ? kIDS_CalcPromptNoExpression
                                                                           : kIDS_CalcPromptTooComplex));
      prompt->show();
    }
    if (node) MFS_DisposeSubexpression(node);
  } else if (m_preview) {
    m_preview->show();
    if (prompt) prompt->hide();
    m_preview->SetMFS(node);
    m_preview->update();
  } else if (node) {
    MFS_DisposeSubexpression(node);
  }
  if (m_pane && isVisible()) m_pane->setFocus(Qt::OtherFocusReason);
}

void CCalcDialog::ApplyWith(int32_t value) {
  // The chooser put the clicked value into the session at the caret.
  if (!value) return;
  if (m_pane) m_pane->Invalidate();
  UpdateControlEnabling();
  RefreshPreview();
}

// --- Menus --------------------------------------------------------------------------------

void CCalcDialog::ShowMenu(int32_t command) {
  const int32_t id = command - kMenuButtonCommandOffset;
  int32_t kind = -1;
  switch (id) {
    case kCalcID_ValuesMenu: kind = kCalcMenu_Values; break;
    case kCalcID_FunctionsMenu: kind = kCalcMenu_Functions; break;
    case kCalcID_UnitsMenu: kind = kCalcMenu_Units; break;
    case kCalcID_EquationMenu: kind = kCalcMenu_Equation; break;
    default: break;
  }
  QWidget* button = controlById(id);
  if (kind < 0 || !button) {
    Porvane_Assert(0, 1, "CCalcDialog::ShowMenu called for an unknown menu.");
    return;
  }
  auto menu = std::make_unique<CMfsMenu>(this);
  m_mfsMenu = menu.get();
  QAction* title = menu->addAction(static_cast<QPushButton*>(button)->text().left(80));
  title->setEnabled(false);
  menu->addSeparator();

  // The session fills a platform menu; its items are carried into the notation menu, each
  // drawn from the node the session keeps for it.
  void* built = OS_BalloonMenu_Create();
  if (built && CalcEdit_BuildCalculatorMenu(built, kind, nullptr)) {
    for (QAction* action : Port_MenuOf(built)->actions()) {
      if (action->isSeparator()) {
        menu->addSeparator();
        continue;
      }
      const int32_t item = action->data().toInt();
      if (action->property("ownerDrawn").toBool())
        menu->AppendItem(item, CalcEdit_GetMenuItemNode(item), action->isEnabled(), action->isChecked());
    }
  }
  if (built) OS_BalloonMenu_Dispose(built);

  QObject::connect(menu.get(), &QMenu::hovered, this, [this](QAction* action) {
    if (m_menuShowing) BackFlash_IndicateGObj(CalcEdit_GetMenuItemGObj(CMfsMenu::ItemId(action)));
  });
  m_menuShowing = 1;
  gComboListOpen = true;
  QAction* chosen = menu->exec(button->mapToGlobal(QPoint(0, 0)));
  gComboListOpen = false;
  m_menuShowing = 0;
  BackFlash_IndicateGObj(kNullMemRef);
  update();

  const int32_t item = chosen ? CMfsMenu::ItemId(chosen) : 0;
  if (item > 0 && CalcEdit_DoCalculatorMenuAction(item)) {
    if (kind == kCalcMenu_Equation) SetVariableKeyImage(CalcEdit_GetExpressionType());
    UpdateControlEnabling();
    RefreshPreview();
    if (m_pane) m_pane->Invalidate();
  }
  CalcEdit_DisposeCalculatorMenu();
  m_mfsMenu = nullptr;
}

// --- Keys ---------------------------------------------------------------------------------

bool CCalcDialog::PreTranslateKey(const QKeyEvent* key) {
  const Qt::KeyboardModifiers mods = key->modifiers();
  const bool ctrl = mods & Qt::ControlModifier;
  const bool alt = mods & Qt::AltModifier;
  const int shift = (mods & Qt::ShiftModifier) ? 1 : 0;
  switch (key->key()) {
    case Qt::Key_Tab:
      if (!ctrl && !alt && HandleTypedChar(u'\t')) return true;
      return false;
    case Qt::Key_Space:
      if (ctrl || alt) break;
      HandleTypedChar(u' ');
      return true;
    case Qt::Key_End: HandleSpecialKey(12, shift); return true;
    case Qt::Key_Home: HandleSpecialKey(11, shift); return true;
    case Qt::Key_Left: HandleSpecialKey(2, shift); return true;
    case Qt::Key_Up: HandleSpecialKey(4, shift); return true;
    case Qt::Key_Right: HandleSpecialKey(3, shift); return true;
    case Qt::Key_Down: HandleSpecialKey(5, shift); return true;
    case Qt::Key_Delete: HandleSpecialKey(7, shift); return true;
    case Qt::Key_Backspace:
      HandleSpecialKey(6, shift);
      FlashKey(kCalcID_Delete);
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // Return is OK as its button gives it. An expression that does not compile yet (none
      // at all, one that ends in an operator) keeps the calculator open with a beep: taken
      // as OK, it closed the calculator with the typing lost behind an internal-error box.
      UpdateControlEnabling();
      const QWidget* ok = controlById(kWinID_OK);
      if (ok && !ok->isEnabled()) {
        OS_Beep();
        return true;
      }
      OnOK();
      return true;
    }
    case Qt::Key_Escape:
      OnCancel();
      return true;
    default:
      break;
  }
  if (ctrl && !alt && key->key() != Qt::Key_Control) {
    uint32_t id = 0;
    uint16_t slot = 0;
    if (!MenuSet_FindCtrlAccelerator(key->key(), (mods & Qt::ShiftModifier) != 0, &id) ||
        !MenuSet_SlotFromMenuItemId(id, &slot))
      return false;
    const int32_t command = UIC_GetAvailableCommandID(slot);
    if (command != 0 && command == LocalCommand(kUniversalSelectAll)) {
      HandleSpecialKey(10, shift);
      return true;
    }
    if (command != 0 && command == LocalCommand(kUniversalNewParameter)) {
      int32_t ran = 0;
      if (CalcEdit_CreatePendingParameter(&ran)) {
        UpdateControlEnabling();
        RefreshPreview();
        if (m_pane) m_pane->Invalidate();
      }
      return ran != 0;
    }
    return false;
  }
  const QString text = key->text();
  if (ctrl || alt || text.size() != 1 || !text.at(0).isPrint()) return false;
  if (HandleTypedChar(text.at(0).unicode())) return true;
  // The Help button's letter opens help when the session had no use for it.
  if (!(mods & Qt::ShiftModifier) && IsMnemonicKey(key, kWinID_Help)) {
    ShowHelp();
    return true;
  }
  return false;
}

bool CCalcDialog::event(QEvent* event) {
  if (event->type() == static_cast<QEvent::Type>(kPaneRefreshMessage)) {
    UpdateControlEnabling();
    RefreshPreview();
    return true;
  }
  return CFGXDialog::event(event);
}

bool CCalcDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == windowHandle() && event->type() == QEvent::KeyPress) {
    Win_ResetFPUControlWord();
    if (!m_mfsMenu && PreTranslateKey(static_cast<QKeyEvent*>(event))) return true;
  }
  return CFGXDialog::eventFilter(watched, event);
}

void CCalcDialog::timerEvent(QTimerEvent* event) {
  if (event->timerId() == m_timer) {
    OnTimer(kCalcTimerID);
    return;
  }
  CFGXDialog::timerEvent(event);
}

void CCalcDialog::OnTimer(int32_t id) {
  if (id != kCalcTimerID) {
    Porvane_Assert(0, 1, "CCalcDialog::OnTimer called with an unknown event ID.");
    return;
  }
  const int32_t due = CalcEdit_TimerTick(BeginPaneDrawing());
  EndPaneDrawing();
  if (due) RefreshPreview();
  OS_RunIdle(0);
}

// --- Divider and resize ------------------------------------------------------------------

QRect CCalcDialog::ControlRect(int32_t id) const {
  const QWidget* control = controlById(id);
  return control ? control->geometry() : QRect();
}

void CCalcDialog::SetControlRect(int32_t id, const QRect& rect) {
  if (QWidget* control = controlById(id)) control->setGeometry(rect);
}

bool CCalcDialog::InDividerBand(int y, bool forCursor) const {
  const int top = ControlRect(kCalcID_PreviewFrame).bottom() + 1;
  const int paneTop = ControlRect(kCalcID_Pane).top();
  return y >= top && y < (forCursor ? paneTop : paneTop - 1);
}

int32_t CCalcDialog::MoveSplitter(int32_t delta) {
  const QRect frame = ControlRect(kCalcID_PreviewFrame);
  const QRect pane = ControlRect(kCalcID_Pane);
  if (!frame.isValid() || pane.isNull()) return 0;
  if (delta < 0)
    delta = std::max(delta, kCalcMinSplitHeight - frame.height());
  else
    delta = std::min(delta, pane.height() - kCalcMinSplitHeight);
  if (delta == 0) return 0;
  const QRect oldPreview = ControlRect(kCalcID_Preview);
  const QRect paneFrame = ControlRect(kCalcID_PaneFrame);
  for (const int32_t id : {kCalcID_PreviewFrame, kCalcID_Preview, kCalcID_Prompt}) {
    QRect r = ControlRect(id);
    r.setBottom(r.bottom() + delta);
    Porvane_Assert(r.height() >= 0, 1, "OOPS");
    SetControlRect(id, r);
  }
  for (const int32_t id : {kCalcID_Pane, kCalcID_PaneFrame}) {
    QRect r = ControlRect(id);
    r.setTop(r.top() + delta);
    Porvane_Assert(r.height() >= 0, 1, "OOPS");
    SetControlRect(id, r);
  }
  if (m_pane) m_pane->Invalidate();
  const int bandTop = std::min(oldPreview.bottom(), ControlRect(kCalcID_Preview).bottom());
  update(QRect(frame.left(), bandTop, frame.width(), paneFrame.bottom() - bandTop + 1));
  return delta;
}

void CCalcDialog::resizeEvent(QResizeEvent* event) {
  CFGXDialog::resizeEvent(event);
  MoveSplitter(0);
}

void CCalcDialog::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::LeftButton && InDividerBand(at.y(), false)) {
    m_dragAnchor = at;
    // The press's implicit grab brings the moves and the release here.
    m_dragging = true;
    return;
  }
  CFGXDialog::mousePressEvent(event);
}

void CCalcDialog::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (m_dragging) {
    m_dragAnchor.ry() += MoveSplitter(at.y() - m_dragAnchor.y());
    return;
  }
  if (InDividerBand(at.y(), true))
    setCursor(Qt::SizeVerCursor);
  else
    unsetCursor();
  CFGXDialog::mouseMoveEvent(event);
}

void CCalcDialog::mouseReleaseEvent(QMouseEvent* event) {
  if (m_dragging) {
    m_dragging = false;
    return;
  }
  CFGXDialog::mouseReleaseEvent(event);
}

// --- Registration -------------------------------------------------------------------------

void CalcDialog_Register() {
  Win_RegisterCalculatorMaker([](int32_t caption, int32_t help, QWidget* parent) -> std::unique_ptr<QDialog> {
    auto dialog = std::make_unique<CCalcDialog>(help, parent);
    dialog->SetCaptionIndex(static_cast<uint16_t>(caption));
    return dialog;
  });
}
