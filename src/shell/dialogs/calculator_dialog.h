// The calculator: the modal window of the core's calculator editing session. The dialog owns
// no expression; the session holds the tokens, the caret, the selection, the typeahead and
// the enabling state, and draws the expression into the pane itself. The dialog gives it a
// keypad, four notation menus (Values, Functions, Units, Equation), the expression pane, a
// preview of the finished expression above it with a divider the user can drag, and the
// clicks on sketch values that come back through the back-click protocol.
//
// Only one calculator exists at a time (CCalcDialog::Current). The pane keeps an image of
// what the session drew: the session may draw at once between BeginPaneDrawing and
// EndPaneDrawing (caret, selection, changed tokens), and only the pane is repainted.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>

#include "calc/calc_tokens.h"
#include "mfs/mfs_context.h"
#include "mfs/mfs_style.h"
#include "port/render/drawing_window.h"
#include "shell/dialogs/fgx_dialog.h"

class CMenuButton;
class CMfsButton;
class CMfsMenu;
class CCalcDialog;
class QPushButton;

// Control ids of the calculator's template.
constexpr int32_t kCalcID_ValuesMenu = 4;
constexpr int32_t kCalcID_FunctionsMenu = 5;
constexpr int32_t kCalcID_UnitsMenu = 6;
constexpr int32_t kCalcID_EquationMenu = 7;
constexpr int32_t kCalcID_Zero = 1080;   // digits 1080-1089
constexpr int32_t kCalcID_Point = 1090;
constexpr int32_t kCalcID_LeftParen = 1091;
constexpr int32_t kCalcID_RightParen = 1092;
constexpr int32_t kCalcID_Plus = 1093;   // + - * / ^ at 1093-1097
constexpr int32_t kCalcID_Minus = 1094;
constexpr int32_t kCalcID_Power = 1097;
constexpr int32_t kCalcID_Delete = 1098;
constexpr int32_t kCalcID_Variable = 1099;
constexpr int32_t kCalcID_Preview = 1352;
constexpr int32_t kCalcID_PreviewFrame = 1358;
constexpr int32_t kCalcID_PaneFrame = 1360;
constexpr int32_t kCalcID_Prompt = 1363;
constexpr int32_t kCalcID_Pane = 1155;
// The timer of the caret blink, the preview and the idle pump.
constexpr int32_t kCalcTimerID = 2;
// The least height of the preview's frame and of the pane, in pixels.
constexpr int32_t kCalcMinSplitHeight = 36;

// The expression pane: shows the image the session drew, passes the mouse to the dialog.
class CCalcPane : public QWidget {
 public:
  explicit CCalcPane(CCalcDialog* dialog);

  // The image of what the session drew, made for the pane's size and pixel ratio; redrawn
  // whole when stale. Null when the pane has no size.
  QImage* Backing();
  // The next paint redraws the whole expression.
  void Invalidate();
  bool IsStale() const { return m_stale; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  CCalcDialog* m_dialog;
  QImage m_backing;
  bool m_stale = true;
};

class CCalcDialog : public CFGXDialog {
 public:
  CCalcDialog(int32_t helpTopic, QWidget* parent = nullptr);
  ~CCalcDialog() override;

  // The calculator that is open, or none.
  static CCalcDialog* Current();

  void SetCaptionIndex(uint16_t index) { m_captionIndex = index; }
  uint16_t CaptionIndex() const { return m_captionIndex; }

  // The back-click chooser's answer: non-zero when it put a sketch value into the session.
  void ApplyWith(int32_t value) override;
  int32_t SavedPosition(bool store, QPoint* point) override;
  bool OnCommand(int32_t id, int32_t code) override;

  // The session's operations, each followed by the enabling and preview refreshes.
  bool InsertToken(CalcToken token);
  // Shift extends the selection; -1 reads the keyboard's Shift state now.
  void HandleSpecialKey(int32_t key, int extend = -1);
  // Whether the session used the character or inserted a token for it.
  bool HandleTypedChar(char16_t ch);
  void OnKeyClicked(int32_t id);
  void ShowMenu(int32_t command);
  void OnTimer(int32_t id);
  // Moves the divider by up to delta pixels; returns what it moved.
  int32_t MoveSplitter(int32_t delta);
  void UpdateControlEnabling();
  void RefreshPreview();
  void SetVariableKeyImage(int32_t exprType);
  // The key that stands for the token, or 0.
  static int32_t KeyForToken(CalcToken token);
  // Shows the key pushed for 100 ms without holding up the event loop.
  void FlashKey(int32_t id);

  // A drawing context on the pane's image for the session's immediate drawing; the pane is
  // repainted when it ends.
  MFSDrawContext* BeginPaneDrawing();
  void EndPaneDrawing();
  // The whole expression drawn into the pane's image.
  void DrawPane(QImage* image);
  void PaneMouse(QEvent::Type type, QPoint point, Qt::KeyboardModifiers modifiers);

  CCalcPane* Pane() const { return m_pane; }
  CMfsButton* PreviewButton() const { return m_preview; }
  CMenuButton* MenuButton(int32_t id) const;
  // The glyph the key shows now ("" for keys without one).
  QString KeyGlyph(int32_t id) const;
  bool MenuShowing() const { return m_menuShowing != 0; }
  CMfsMenu* Menu() const { return m_mfsMenu; }
  const MFS_Style& ExpressionStyle() const { return m_exprStyle; }

 protected:
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  // The calculator's own handling of a key press; true when it consumed the key.
  bool PreTranslateKey(const QKeyEvent* key);
  void SetKeyGlyph(int32_t id, const QString& glyph, bool italic);
  // The band between the preview's frame and the pane in which the divider is dragged.
  bool InDividerBand(int y, bool forCursor) const;
  QRect ControlRect(int32_t id) const;
  void SetControlRect(int32_t id, const QRect& rect);

  CMfsButton* m_preview = nullptr;
  int32_t m_menuShowing = 0;
  uint16_t m_captionIndex = 0;
  std::array<CMenuButton*, 4> m_menuButtons{};  // Equation, Values, Functions, Units
  CMfsMenu* m_mfsMenu = nullptr;
  QFont m_previewFont;
  QPoint m_dragAnchor;
  bool m_dragging = false;
  MFS_Style m_exprStyle{};
  CCalcPane* m_pane = nullptr;
  int m_timer = 0;
  // The open pane drawing: painter, drawing window and context.
  std::unique_ptr<QPainter> m_panePainter;
  OS_DrawingWindow m_paneWindow;
  MFSDrawContext m_paneContext{};
  int32_t m_paneDepth = 0;
};

// Registers the calculator as the dialog of OS_Calculator.
void CalcDialog_Register();
