// Dropping pictures on a sketch view. While a drag is over the view the core tracks the
// pointer and highlights the picture a single picture would replace; the drop turns every
// picture the data yields into a picture object: the first at the drop point (or into the
// target picture), the others where the core places new pictures.
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

#include "gobjdefs/kind_table.h"
#include "gobjdefs/picture_import.h"
#include "porvane/os_services.h"
#include "port/pictures/picture_drop.h"
#include "shell/views/fgx_view.h"
#include "sketch/sketch.h"
#include "ui/drag_n_drop.h"

namespace {

struct DropContext {
  INT_Point point;
  GObj target;
  bool imported;
  bool keepOpaque;  // Shift was held
};

INT_Point Unpack(uint32_t packed) {
  return INT_Point{static_cast<INT_Coord>(packed & 0xFFFFu), static_cast<INT_Coord>(packed >> 16)};
}

// Mode 0 centres the picture on the point; mode 2 lets the core choose its place.
bool ImportDroppedPicture(const PlatformPicture& picture, INT_Point point, int32_t mode, GObj target, bool keepOpaque) {
  QImage image = picture.Image().Inner();
  const int useColor = keepOpaque ? 0 : 1;
  // Only a picture (or a point, which takes a new picture) can take a dropped image; any
  // other object under the pointer is no target.
  if (target) {
    const int32_t kind = GObj_Deref(target)->kind;
    if (kind == PictureKind || kind == PointKind) return PictureGObj_ImportPlatformReplacementPicture(&image, target, useColor) != 0;
  }
  const DPoint at{static_cast<double>(point.x), static_cast<double>(point.y)};
  return PictureGObj_ImportPlatformPicture(&image, &at, mode, useColor) != 0;
}

bool DropPictureCallback(PlatformPicturePtr picture, void* data) {
  auto* context = static_cast<DropContext*>(data);
  const int32_t mode = context->imported ? ChooseBestSketchDestAndIgnorePoint_DestinationSemantics
                                         : kPictureDest_CentreOnPoint;
  if (picture && ImportDroppedPicture(*picture, context->point, mode, context->target, context->keepOpaque)) {
    context->imported = true;
    context->target = kNullMemRef;
  }
  return true;
}

}  // namespace

Qt::DropAction CFGXView::OnDragEnter(const QMimeData* data, Qt::KeyboardModifiers keys, const QPoint& at) {
  m_dropCount = CountDroppablePictures(data);
  Sketch* sketch = GetSketch();
  m_bDropTracking = sketch && DragNDrop_Commence(sketch) ? 1 : 0;
  return OnDragOver(data, keys, at);
}

Qt::DropAction CFGXView::OnDragOver(const QMimeData*, Qt::KeyboardModifiers, const QPoint& at) {
  if (!m_bDropTracking) return Qt::IgnoreAction;
  const int inPage = DragNDrop_TrackAt(Unpack(DeviceToSketchPoint(at.x(), at.y())), m_dropCount == 1 ? 1 : 0, nullptr);
  return inPage && m_dropCount > 0 ? Qt::CopyAction : Qt::IgnoreAction;
}

void CFGXView::OnDragLeave() {
  if (m_bDropTracking) DragNDrop_Terminate();
  m_bDropTracking = 0;
}

bool CFGXView::OnDrop(const QMimeData* data, Qt::KeyboardModifiers keys, const QPoint& at) {
  const bool usePixelSize = keys & Qt::AltModifier;
  Sketch* sketch = GetSketch();
  bool imported = false;
  if (m_bDropTracking && sketch && DragNDrop_GetTargetSketch() == sketch && m_dropCount > 0) {
    DropContext context{Unpack(DeviceToSketchPoint(at.x(), at.y())), kNullMemRef, false,
                        (keys & Qt::ShiftModifier) != 0};
    if (DragNDrop_TrackAt(context.point, m_dropCount == 1 ? 1 : 0, &context.target)) {
      ActiveSketch active(sketch);
      ImportPicturesFromDataObject(data, DropPictureCallback, &context, usePixelSize);
      imported = context.imported;
      if (imported) OS_Draw_UpdateDirtyRect(1);
    }
  }
  OnDragLeave();
  return imported;
}

void CFGXView::dragEnterEvent(QDragEnterEvent* event) {
  const Qt::DropAction action = OnDragEnter(event->mimeData(), event->modifiers(), event->position().toPoint());
  // The drag stays accepted so that moves keep reaching the view; the action says whether
  // a drop here would copy.
  event->setDropAction(action);
  event->accept();
}

void CFGXView::dragMoveEvent(QDragMoveEvent* event) {
  const Qt::DropAction action = OnDragOver(event->mimeData(), event->modifiers(), event->position().toPoint());
  if (action == Qt::IgnoreAction) {
    event->ignore();
    return;
  }
  event->setDropAction(action);
  event->accept();
}

void CFGXView::dragLeaveEvent(QDragLeaveEvent* event) {
  OnDragLeave();
  event->accept();
}

void CFGXView::dropEvent(QDropEvent* event) {
  if (OnDrop(event->mimeData(), event->modifiers(), event->position().toPoint())) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}
