/*
 * Finds rows under the mouse, draws the insertion mark and runs the drag that reorders a list.
 * After the owner has called Begin, Filter turns moves into MoveTo, a release into Drop and Escape
 * into Cancel. Places are counted as gaps from 0 to the row count, and Drop converts the gap into
 * the row's final index. The rows are not moved here: that is left to the m_moved callback.
 */
#include "shell/controls/drag_list.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <cstdint>

#include "port/input/os_cursors.h"

namespace {

constexpr int kBandHalf = 2;  // the mark reaches 2 pixels each side of the row's edge
constexpr int32_t kEntryCursorPicture = 187;

class BandWidget : public QWidget {
 public:
  explicit BandWidget(QWidget* parent) : QWidget(parent) {
    // Lets mouse events through to the viewport below, whose events Filter handles.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // Difference with white inverts: a channel of 200 becomes 255 - 200 = 55. The pattern does
    // this to only part of the pixels, which gives the halftone.
    p.setCompositionMode(QPainter::CompositionMode_Difference);
    p.fillRect(rect(), QBrush(Qt::white, Qt::Dense4Pattern));
  }
};

}  // namespace

int DragList_ItemFromPoint(QListWidget* box, QPoint global, bool allowBelowLast, bool autoScroll) {
  if (!box) return -1;
  QWidget* viewport = box->viewport();
  const QPoint at = viewport->mapFromGlobal(global);
  // Scrolls before the hit test, so the answer fits the rows as they now stand. Each call scrolls
  // one step at most.
  if (autoScroll) {
    QScrollBar* bar = box->verticalScrollBar();
    if (at.y() < 0) bar->setValue(bar->value() - 1);
    else if (at.y() >= viewport->height()) bar->setValue(bar->value() + 1);
  }
  if (const QModelIndex index = box->indexAt(at); index.isValid()) return index.row();
  if (allowBelowLast && box->count() > 0) {
    const QRect last = box->visualItemRect(box->item(box->count() - 1));
    // Only one row's height below the last row counts: with 20 pixel rows ending at 99, y = 100 to
    // 119 gives the count and 120 gives -1.
    if (last.translated(0, last.height()).contains(at)) return box->count();
  }
  return -1;
}

QRect DragList_InsertionBand(const QListWidget* box, int index) {
  if (!box || index < 0 || box->count() == 0) return {};
  const int count = box->count();
  // A row whose top is 40 gets a band from 38 to 41; after a last row ending at 99, the edge is
  // 100 and the band runs from 98 to 101.
  const int edge = index < count ? box->visualItemRect(box->item(index)).top()
                                 : box->visualItemRect(box->item(count - 1)).bottom() + 1;
  return QRect(0, edge - kBandHalf, box->viewport()->width(), 2 * kBandHalf);
}

void DragList_ShowInsertionBand(QListWidget* box, QPointer<QWidget>& band, int index) {
  if (index < 0 || !box) {
    if (band) band->hide();
    return;
  }
  if (!band) band = new BandWidget(box->viewport());
  // Before a first row at the very top, the band would start at -2, so only its lower two pixels
  // remain.
  band->setGeometry(DragList_InsertionBand(box, index).intersected(box->viewport()->rect()));
  band->show();
  band->raise();
  band->update();
}

void DragListReorder::Begin(int source) {
  m_dragging = true;
  m_source = source;
  m_box->viewport()->setCursor(Qt::SizeVerCursor);
}

void DragListReorder::MoveTo(QPoint global) {
  // Resets m_mark as well as hiding the band. ShowMark ignores an unchanged index, so without this
  // the band would not be placed anew when auto-scrolling moves the rows under the same index.
  ShowMark(-1);
  const int index = DragList_ItemFromPoint(m_box, global, true, true);
  ShowMark(index);
  m_box->viewport()->setCursor(index < 0 ? Qt::ForbiddenCursor : Qt::SizeVerCursor);
}

void DragListReorder::Cancel() {
  m_dragging = false;
  m_source = -1;
  ShowMark(-1);
}

bool DragListReorder::Drop(int source, QPoint global, int* to) {
  // Cancel clears m_source, which is why the source comes in as an argument.
  Cancel();
  const int target = DragList_ItemFromPoint(m_box, global, true, false);
  // The gaps at source and source + 1 are the row's own two edges. Taking the row out shifts later
  // gaps down by one: from 1 to gap 4 gives place 3, while from 3 to gap 1 gives place 1.
  if (source < 0 || target < 0 || target == source || target == source + 1) return false;
  *to = source < target ? target - 1 : target;
  return true;
}

void DragListReorder::ShowMark(int index) {
  if (index == m_mark) return;
  m_mark = index;
  DragList_ShowInsertionBand(m_box, m_band, index);
}

void DragListReorder::UpdateCursor(QPoint global) {
  QWidget* viewport = m_box->viewport();
  // The place after the last row counts only during a drag, as there is no row to pick up there.
  const bool over = DragList_ItemFromPoint(m_box, global, m_dragging, false) >= 0;
  if (m_dragging) {
    viewport->setCursor(over ? Qt::SizeVerCursor : Qt::ForbiddenCursor);
    return;
  }
  QCursor entry(Qt::OpenHandCursor);
  Win_CursorForResource(kEntryCursorPicture, &entry);
  viewport->setCursor(over ? entry : QCursor(Qt::ArrowCursor));
}

int DragListReorder::PressedRow(const QEvent* event) {
  // The cast is unchecked, so the caller may pass only mouse events.
  const auto* mouse = static_cast<const QMouseEvent*>(event);
  if (!m_box || mouse->button() != Qt::LeftButton) return -1;
  const int index = DragList_ItemFromPoint(m_box, mouse->globalPosition().toPoint(), false, false);
  if (index >= 0) m_box->setFocus(Qt::MouseFocusReason);
  return index;
}

bool DragListReorder::Filter(QObject* watched, QEvent* event) {
  if (!m_box) return false;
  if (watched == m_box.data()) {
    // Escape ends a drag, not the dialog.
    if (event->type() != QEvent::KeyPress || !m_dragging || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
      return false;
    Cancel();
    SetCursor(QCursor::pos());
    return true;
  }
  if (watched != m_box->viewport()) return false;
  switch (event->type()) {
    case QEvent::MouseMove: {
      const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
      if (m_dragging) {
        MoveTo(global);
        return true;
      }
      SetCursor(global);
      return false;
    }
    case QEvent::MouseButtonRelease: {
      if (!m_dragging) return false;
      const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
      // Kept before Drop resets it, for the callback, which runs with the drag already over.
      const int source = m_source;
      int to = 0;
      if (Drop(source, global, &to) && m_moved) m_moved(source, to);
      SetCursor(global);
      return true;
    }
    default:
      return false;
  }
}

void DragListReorder::SetCursor(QPoint global) {
  // An owner's cursor procedure replaces UpdateCursor here, but Begin and MoveTo set their cursors
  // directly.
  if (m_cursor)
    m_cursor(global);
  else
    UpdateCursor(global);
}
