// The script view: the bar that shows the custom tool the user has chosen, its comment (which
// the user can edit) and its statements as notation rows, marks the statement to be matched
// or applied next and those done, and offers the step buttons while a tool can be applied
// step by step. The core's script view model owns the script and the stepping; the bar
// draws what it answers and keeps only the row sizes, the text style and the bold row.
//
// The bar is a dock whose surface is laid out from template 259 by the anchor table, so the
// comment and the list share the height change and neither gets below its minimum; a drag
// in the gap between them moves the split. One script view exists at a time.
#pragma once

#include <QDockWidget>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "mfs/mfs_style.h"
#include "port/dialogs/dialog_template.h"
#include "port/front_end/owner_drawn_item.h"
#include "port/front_end/script_view_window.h"
#include "shell/dialogs/dialog_resize.h"

class QPlainTextEdit;
class QTimer;
class QPushButton;
class CScriptStepListBox;

constexpr int32_t kScriptView_TemplateID = 259;
constexpr int32_t kScriptView_CommentID = 1253;
constexpr int32_t kScriptView_StepListID = 1293;
constexpr int32_t kScriptView_LargerID = 1430;
constexpr int32_t kScriptView_SmallerID = 1431;
constexpr int32_t kScriptView_ApplyLabelID = 1355;
constexpr int32_t kScriptView_NextStepID = 1346;
constexpr int32_t kScriptView_AllStepsID = 1356;
constexpr int32_t kScriptView_StatusID = 1354;
constexpr int32_t kScriptView_HelpTextID = 1361;

constexpr int kScriptView_RepeatMs = 250;        // the text-size buttons' repeat while held
constexpr int kScriptView_MinCommentHeight = 18;  // the split never leaves the comment lower
constexpr int kScriptView_MinListHeight = 36;     // nor the list lower
constexpr int kScriptView_SeparatorHeight = 4;
constexpr int kScriptView_RowInset = 10;          // a statement's left edge in its row

class CScriptView : public QDockWidget, public Win_ControlHost, public Port_ScriptViewWindow {
  Q_OBJECT

 public:
  explicit CScriptView(QWidget* parent = nullptr);
  ~CScriptView() override;

  // The script view the services reach, or none.
  static CScriptView* Instance();

  // The services of the core.
  bool WindowIsVisible() const override;
  void ShowWindow(bool show) override;
  void ActivateNewView(int32_t statementCount, const char16_t* comment) override;
  void SetTitle(const char16_t* title) override;
  void SetSteps(int32_t statementCount, int32_t currentStatement) override;
  void StatusHasChanged() override;
  std::u16string EditedComment() const override;

  // Draws one statement (1-based) bold, or stops; out-of-order calls warn.
  void SetBold(int32_t statement, bool on);
  int32_t BoldStatement() const { return m_boldStatement; }
  // Refills the list with n rows, each measured once.
  void SetSteps(int32_t count);
  int32_t StatementCount() const { return m_statementCount; }
  // The measured size of a row (0-based); {0, 0} with a warning past the last row.
  std::array<int32_t, 2> CalculateStepSize(int32_t row) const;
  // A floating view widens to show its widest step whole, within its screen.
  void FitRowsInWidth();
  // The width every row takes: the widest statement and a margin.
  int32_t HorizontalExtent() const { return m_horizontalExtent; }
  // Draws row item.itemId of the step list.
  void OnDrawItem(const Win_DrawItem& item);
  // Grows (+1) or shrinks (-1) the statements' text by a point within the core's limits.
  void ChangeTextSize(int direction);
  // One tick of the repeat timer: a held size button changes the size once more.
  void OnTimer();
  // The repeat timer's period while it runs, else 0.
  int RepeatInterval() const;
  const MFS_Style& TextStyle() const { return m_textStyle; }
  // The cursor over the surface point (client coordinates); false: the default.
  bool OnSetCursor(const QPoint& at, Qt::CursorShape* shape) const;
  // Ends the core's stepping when it steps (the frontmost sketch made current).
  static void StopStepping();
  // Prints the shown script (the step list's "Print…").
  void PrintScript();

  bool OnCommand(int32_t id, int32_t code) override;

  CScriptStepListBox* StepList() const { return m_pStepList; }
  QPlainTextEdit* CommentEdit() const { return m_pComment; }
  QWidget* Surface() const { return m_surface; }
  const std::vector<DialogResizeRow>& ResizeTable() const { return m_resizeTable; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void InitControls();
  void MeasureSteps();
  void ApplyStepSizes();
  void OnNextStep();
  void OnAllSteps();
  void OnCommentChange();
  void SplitterPress(const QPoint& at);
  void SplitterMove(const QPoint& at);
  void ShowScriptControls(bool script);
  bool InSplitterGap(int y) const;

  QWidget* m_surface = nullptr;
  CScriptStepListBox* m_pStepList = nullptr;
  QPlainTextEdit* m_pComment = nullptr;
  std::vector<DialogResizeRow> m_resizeTable;
  int32_t m_sizeLaidOut[2] = {0, 0};
  std::vector<std::array<int32_t, 2>> m_stepSizes;
  QSize m_defaultSize;
  int32_t m_statementCount = 0;
  int32_t m_horizontalExtent = 20;
  bool m_fitPending = false;  // a widening to the rows is due
  MFS_Style m_textStyle{};
  QTimer* m_timer = nullptr;
  int32_t m_boldStatement = 0;
  bool m_settingComment = false;
  bool m_splitting = false;
  int m_splitLastY = 0;
};
