// What the program's drag lists share: the row under a point (with the place after the last
// row), and the insertion band, a halftone mark 4 pixels high across the list that inverts
// what lies under it.
#pragma once

#include <QListWidget>
#include <QPoint>
#include <QPointer>
#include <QRect>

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
// last row included) and the cursors. Its owner takes the list's mouse and forwards to it.
class DragListReorder {
 public:
  DragListReorder() = default;
  ~DragListReorder() { delete m_band.data(); }
  DragListReorder(const DragListReorder&) = delete;
  DragListReorder& operator=(const DragListReorder&) = delete;

  void Attach(QListWidget* box) { m_box = box; }
  bool IsDragging() const { return m_dragging; }
  int Source() const { return m_source; }
  int Mark() const { return m_mark; }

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

 private:
  QPointer<QListWidget> m_box;
  QPointer<QWidget> m_band;
  bool m_dragging = false;
  int m_source = -1;
  int m_mark = -1;
};
