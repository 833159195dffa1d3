// What the program's drag lists share: the row under a point (with the place after the last
// row), and the insertion band, a halftone mark 4 pixels high across the list that inverts
// what lies under it.
#pragma once

#include <QEvent>
#include <QListWidget>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <functional>
#include <utility>

// The row under the global point, or the count for the place after the last row when that
// is allowed, else -1; auto-scrolling scrolls one row when the point is above or below.
int DragList_ItemFromPoint(QListWidget* box, QPoint global, bool allowBelowLast, bool autoScroll);
// The band of the insertion mark before the row (after the last for the count), in the
// viewport's coordinates; empty without rows.
QRect DragList_InsertionBand(const QListWidget* box, int index);
// Shows the band at the row (made on first use), or hides it for -1.
void DragList_ShowInsertionBand(QListWidget* box, QPointer<QWidget>& band, int index);

// The drag that moves a row of a list to another place, as the program's reorderable lists
// have it: the row picked up, the insertion mark that follows the mouse (the place after the
// last row included) and the cursors. Its owner filters the list's events, picks a row up
// on a press and hands the rest to Filter.
class DragListReorder {
 public:
  // A drop that moves the row from one place to another.
  using MovedProc = std::function<void(int from, int to)>;
  // The cursor at the global point, when not only the drag decides it.
  using CursorProc = std::function<void(QPoint global)>;

  DragListReorder() = default;
  ~DragListReorder() { delete m_band.data(); }
  DragListReorder(const DragListReorder&) = delete;
  DragListReorder& operator=(const DragListReorder&) = delete;

  // The owner's part: what a drop does, and the cursor (none: UpdateCursor's).
  void Attach(QListWidget* box, MovedProc moved, CursorProc cursor = {}) {
    m_box = box;
    m_moved = std::move(moved);
    m_cursor = std::move(cursor);
  }
  bool IsDragging() const { return m_dragging; }
  int Source() const { return m_source; }
  int Mark() const { return m_mark; }

  // The row a left press over the viewport is on, the list taking the focus; -1 for another
  // press or one beside the rows.
  int PressedRow(const QEvent* event);
  // Picks the row up.
  void Begin(int source);
  // The mark follows the point (the list scrolls a row near its edges); the cursor tells
  // whether a drop there is taken.
  void MoveTo(QPoint global);
  // Ends the drag without a move.
  void Cancel();
  // Ends the drag at the point: true, with the row's new place, when the drop moves the
  // source row (a drop on itself or just below it does not).
  bool Drop(int source, QPoint global, int* to);
  // Shows the mark before the row (the count: after the last row), or hides it for -1.
  void ShowMark(int index);
  // The cursor at the point: while dragging whether a drop is taken there; otherwise the
  // hand over a row that can be picked up, the arrow elsewhere.
  void UpdateCursor(QPoint global);
  // What the drag takes of the events the owner filters on the list and its viewport: Escape
  // on the list ends a drag; over the viewport a move carries the mark (without a drag it
  // only sets the cursor) and a release drops. True when the event is the drag's.
  bool Filter(QObject* watched, QEvent* event);

 private:
  void SetCursor(QPoint global);

  QPointer<QListWidget> m_box;
  MovedProc m_moved;
  CursorProc m_cursor;
  QPointer<QWidget> m_band;
  bool m_dragging = false;
  int m_source = -1;
  int m_mark = -1;
};
