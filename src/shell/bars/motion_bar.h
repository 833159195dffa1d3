// The motion controller: a tool bar through which the user animates, stops, pauses and
// reverses the motions of the sketch in front, chooses what the controls act on (the
// target) and changes the speed of the targeted motions. The bar keeps no motion state: the
// core decides each of its eight panes (enabled, checked, disabled) and tells the bar which
// pane to refresh; the bar turns clicks, typing and spinner steps into the core's pane
// actions and speed changes.
#pragma once

#include <QLabel>
#include <QToolButton>

#include <cstdint>
#include <functional>

#include "gobjdefs/gobj.h"
#include "porvane/web.h"
#include "shell/bars/image_list_toolbar.h"
#include "shell/controls/menu_button.h"

class SmartEdit;

constexpr int32_t kMotionBar_AnimateID = 1189;
constexpr int32_t kMotionBar_StopID = 1190;
constexpr int32_t kMotionBar_PauseID = 1191;
constexpr int32_t kMotionBar_ReverseID = 1192;
constexpr int32_t kMotionBar_SpeedEditID = 1195;
constexpr int32_t kMotionBar_TargetID = 1196;
constexpr int32_t kMotionBar_SpinnerID = 1197;
constexpr int32_t kMotionBar_LegendID = 1199;

// The pane of a control id; another id is fatal.
int32_t gPaneFromControl(int32_t controlId);

// The target button: its text names what the controls act on.
class CMotionTargetButton : public CMenuButton {
 public:
  explicit CMotionTargetButton(QWidget* parent);
  // The text the button shows now, as the pane state and the selection give it.
  QString ChooseText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class CMotionBar : public CImageListToolBar {
  Q_OBJECT

 public:
  explicit CMotionBar(QWidget* parent = nullptr);
  ~CMotionBar() override;

  // Brings the pane's control in line with the core's state for it.
  void EnableButton(int32_t pane);
  // A click of a button of the bar.
  void OnPaneCommand(int32_t controlId);
  // A spinner step: towards faster or slower.
  void OnSpinnerStep(bool faster);
  // The spinner is let go.
  void OnSpinnerReleased();
  // The target button asks for its menu.
  void OnTargetMenu();

  CMotionTargetButton* TargetButton() const { return m_targetButton; }
  SmartEdit* SpeedEdit() const { return m_pSpeedEdit; }
  QToolButton* FasterButton() const { return m_faster; }
  QToolButton* SlowerButton() const { return m_slower; }
  QLabel* SpeedLegend() const { return m_speedLegend; }
  bool SpeedEdited() const { return m_speedEdited; }
  GObj HighlightedObject() const { return m_highlightedObject; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnSpeedEditChanged();
  void OnSpeedEditSetFocus();
  void OnSpeedEditKillFocus();
  void HighlightTarget(int32_t index);
  void UnhighlightTarget();
  void FocusMainWindow();

  CMotionTargetButton* m_targetButton = nullptr;
  SmartEdit* m_pSpeedEdit = nullptr;
  QLabel* m_speedLegend = nullptr;
  QWidget* m_speedSpinner = nullptr;
  QToolButton* m_faster = nullptr;
  QToolButton* m_slower = nullptr;
  WebThread m_targetObjects{};
  bool m_panesShown = false;
  bool m_speedEdited = false;
  bool m_settingSpeedText = false;
  bool m_disablingSpeedEdit = false;
  GObj m_highlightedObject = kNullMemRef;
  int32_t m_savedHidden = 0;
  int32_t m_selectionStamp = 0;
  bool m_spinning = false;
  std::function<void(int32_t)> m_previousRefresher;
};
