/*
 * Maps a mouse position to a list row and draws the insertion mark there. An index equal to the
 * row count stands for the place after the last row, in both the hit test and the band. The band
 * widget is a child of the list's viewport, so its geometry is in viewport coordinates, and it
 * lets mouse events through.
 */
#include "shell/drag_list.h"

#include <QPainter>
#include <QScrollBar>

namespace {

constexpr int kBandHalf = 2;  // the mark reaches 2 pixels each side of the row's edge

class BandWidget : public QWidget {
 public:
  explicit BandWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // Difference with white inverts the pixels below, and the dense pattern does so only in part.
    p.setCompositionMode(QPainter::CompositionMode_Difference);
    p.fillRect(rect(), QBrush(Qt::white, Qt::Dense4Pattern));
  }
};

}  // namespace

int DragList_ItemFromPoint(QListWidget* box, QPoint global, bool allowBelowLast, bool autoScroll) {
  if (!box) return -1;
  QWidget* viewport = box->viewport();
  const QPoint at = viewport->mapFromGlobal(global);
  if (autoScroll) {
    QScrollBar* bar = box->verticalScrollBar();
    if (at.y() < 0) bar->setValue(bar->value() - 1);
    else if (at.y() >= viewport->height()) bar->setValue(bar->value() + 1);
  }
  if (const QModelIndex index = box->indexAt(at); index.isValid()) return index.row();
  if (allowBelowLast && box->count() > 0) {
    // Only one row's height below the last row counts: a last row at y 40 to 59 accepts 60 to 79.
    const QRect last = box->visualItemRect(box->item(box->count() - 1));
    if (last.translated(0, last.height()).contains(at)) return box->count();
  }
  return -1;
}

QRect DragList_InsertionBand(const QListWidget* box, int index) {
  if (!box || index < 0 || box->count() == 0) return {};
  const int count = box->count();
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
  // Before row 0 at y 0 the band would start at -2, so only its lower half is shown.
  band->setGeometry(DragList_InsertionBand(box, index).intersected(box->viewport()->rect()));
  band->show();
  band->raise();
  band->update();
}
