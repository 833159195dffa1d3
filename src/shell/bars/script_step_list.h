// The step list of the script view: the statements' rows, which the script view draws. It
// adds what the user does with them: the cursor tells what a press would do, a double-click
// opens the properties of a statement's object, a right-click opens the menu that formats it,
// dragging a given up or down reorders the givens, and pressing on another statement's
// object shows the sketch object it would match while the button is held. It keeps the
// current statement in sight while a tool is stepped.
//
// Rows count from 0; row r shows the core's statement r + 1.
#pragma once

#include <QElapsedTimer>
#include <QPoint>

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "shell/controls/mfs_list_box.h"

class CScriptView;
class QMenu;
class QTimer;

// The context menu's commands.
constexpr int32_t kStepMenu_FirstPointStyle = 1000;  // to 1003
constexpr int32_t kStepMenu_FirstWeight = 1004;      // to 1007
constexpr int32_t kStepMenu_Solid = 1008;
constexpr int32_t kStepMenu_Dashed = 1009;
constexpr int32_t kStepMenu_Dotted = 1010;
constexpr int32_t kStepMenu_Trace = 1011;
constexpr int32_t kStepMenu_Properties = 1012;
constexpr int32_t kStepMenu_PageSetup = 1013;
constexpr int32_t kStepMenu_Print = 1014;
constexpr int32_t kStepMenu_FirstColor = 32859;  // to 32874
constexpr int32_t kStepMenu_OtherColor = 32875;

// While a given is dragged with the pointer above or below the rows, the list scrolls a row at
// a time, at most once per kStepList_ScrollDelayMs however fast the pointer moves, and keeps
// scrolling on a timer while the pointer rests there.
constexpr int kStepList_ScrollDelayMs = 80;
constexpr int kStepList_DragTimerMs = 100;

// The cursors over the rows.
constexpr int32_t kCursor_DraggableGiven = 187;
constexpr int32_t kCursor_ObjectRow = 162;

class CScriptStepListBox : public COwnerDrawListBox {
 public:
  CScriptStepListBox(CScriptView* view, QWidget* parent);

  // The row under the client point or -1; while dragging only the height counts.
  int32_t ItemFromPoint(QPoint point, bool autoScroll);
  // Scrolls so that the statement (1-based) is in view.
  void ScrollToStatement(int32_t statement);
  // Sets the cursor for the viewport point; false when the list's default applies.
  bool OnSetCursor(const QPoint& at);
  // The row before which the dragged row would land, or -1; with the out parameters, the
  // number of one-given moves to get there and whether the way crosses a row without object.
  int32_t GetBestDropPosition(int32_t draggedRow, QPoint point, bool autoScroll, int32_t* flips = nullptr,
                              bool* crossed = nullptr);

  // The drag protocol, in viewport coordinates.
  bool BeginDrag(QPoint point);
  void Dragging(QPoint point);
  void Dropped(int32_t sourceRow, QPoint point);
  void CancelDrag();
  // The insertion mark before the row (-1 none).
  void DrawInsert(int32_t row);
  int32_t InsertionRow() const { return m_insertRow; }
  bool IsDragging() const { return m_dragging; }
  // The band of the insertion mark before the row, in viewport coordinates.
  QRect InsertionBand(int32_t row) const;

  // The context menu of the row under the viewport point.
  void OnContextMenu(QPoint point);
  // Builds the context menu of the row's object (none when it has no menu); the statement is
  // then drawn bold until the caller applies or drops the choice through FinishContextMenu.
  QMenu* BuildContextMenu(int32_t row);
  void ApplyContextChoice(int32_t row, int32_t id);
  void OnDoubleClick(QPoint point);

  // One tick of the drag timer: the drag goes on at the pointer's last place.
  void OnDragTimer();
  // The drag timer's period while it runs, else 0.
  int DragTimerInterval() const;

  // The cursor resource last set over a row (0 none), for the tests.
  int32_t LastCursorResource() const { return m_lastCursor; }

  // The list's rows come from the script view.
  void DrawItem(const Win_DrawItem& item) override;
  void GetItemSize(Win_MeasureItem& item) override;
  bool GetItemCursor(int32_t hitTest, int32_t mouseMessage) override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  int32_t RowHeight(int32_t row) const;
  int32_t TopRow() const;
  void SetTopRow(int32_t row);
  GObj RowObject(int32_t row, int32_t* draggable) const;
  void RemoveHighlight();

  CScriptView* m_view;
  bool m_dragging = false;
  bool m_pressed = false;  // a press was accepted and is being tracked
  int32_t m_dragRow = -1;
  int32_t m_insertRow = -1;
  int32_t m_lastCursor = 0;
  QPoint m_dragPoint;
  QElapsedTimer m_lastScroll;
  QTimer* m_dragTimer = nullptr;
};
