// The cursor table: each core cursor id names a picture of the program's own resources with
// its hot spot, or a system shape. Pictures are loaded once, on first use.
#include "port/input/os_cursors.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_mouse.h"
#include "scripts/tools.h"
#include "sketch/sketch_mouse.h"

namespace {

struct CursorRow {
  int32_t resource;  // the picture's number, or 0 for a system shape
  int16_t hotX;
  int16_t hotY;
  Qt::CursorShape shape;
};

// One row per core cursor id, in id order.
constexpr CursorRow kCursorTable[kCursorIdCount] = {
    {162, 3, 2, Qt::ArrowCursor},    // 0 arrow
    {161, 3, 15, Qt::ArrowCursor},   // 1 arrow pointing left
    {163, 15, 15, Qt::ArrowCursor},  // 2 crossed diagonal arrows
    {149, 6, 0, Qt::ArrowCursor},    // 3 pointing hand
    {162, 3, 2, Qt::ArrowCursor},    // 4
    {161, 3, 15, Qt::ArrowCursor},   // 5
    {188, 2, 0, Qt::ArrowCursor},    // 6 white arrow
    {188, 2, 0, Qt::ArrowCursor},    // 7
    {188, 2, 0, Qt::ArrowCursor},    // 8
    {164, 9, 2, Qt::ArrowCursor},    // 9 white hand
    {165, 9, 2, Qt::ArrowCursor},    // 10 dark hand
    {166, 9, 2, Qt::ArrowCursor},    // 11 hand with a ring
    {0, 0, 0, Qt::IBeamCursor},      // 12
    {0, 0, 0, Qt::IBeamCursor},      // 13
    {189, 10, 12, Qt::ArrowCursor},  // 14 open hand
    {186, 10, 12, Qt::ArrowCursor},  // 15 grabbing hand
    {149, 6, 0, Qt::ArrowCursor},    // 16
    {163, 15, 15, Qt::ArrowCursor},  // 17
    {162, 3, 2, Qt::ArrowCursor},    // 18
    {1382, 3, 20, Qt::ArrowCursor},  // 19 balloon with a question mark
    {162, 3, 2, Qt::ArrowCursor},    // 20
    {149, 6, 0, Qt::ArrowCursor},    // 21
    {161, 3, 15, Qt::ArrowCursor},   // 22
    {295, 2, 25, Qt::ArrowCursor},   // 23 marker pen
    {296, 2, 25, Qt::ArrowCursor},   // 24
    {315, 15, 15, Qt::ArrowCursor},  // 25 large circle
    {297, 6, 2, Qt::ArrowCursor},    // 26 pencil
    {299, 6, 2, Qt::ArrowCursor},    // 27 flat-ended pencil
    {298, 6, 2, Qt::ArrowCursor},    // 28
    {299, 6, 2, Qt::ArrowCursor},    // 29
    {299, 6, 2, Qt::ArrowCursor},    // 30
    {149, 6, 0, Qt::ArrowCursor},    // 31
    {161, 3, 15, Qt::ArrowCursor},   // 32
    {161, 3, 15, Qt::ArrowCursor},   // 33
    {292, 5, 0, Qt::ArrowCursor},    // 34 colour arrow
    {0, 0, 0, Qt::SizeHorCursor},    // 35
    {0, 0, 0, Qt::SizeVerCursor},    // 36
};

// The pictures of the program's windows that no core cursor id names.
constexpr CursorRow kWindowCursors[] = {
    {187, 3, 2, Qt::OpenHandCursor},  // an entry of a list that can be dragged up or down
};

QPointer<QWidget> gCursorTarget;
// The core cursor last set and where: the views ask again on every mouse move.
QPointer<QWidget> gShownOn;
int32_t gShownId = -1;

}  // namespace

// The pictures are compiled into this library: its resources must be registered once
// (outside any namespace, where the resource's registration function lives).
static void InitCursorResources() {
  static const bool done = [] {
    Q_INIT_RESOURCE(cursors);
    return true;
  }();
  (void)done;
}

void Win_SetCursorTarget(QWidget* widget) { gCursorTarget = widget; }

QWidget* Win_GetCursorTarget() { return gCursorTarget.data(); }

bool Win_CursorForId(int32_t cursorId, QCursor* cursor) {
  if (cursorId < 0 || cursorId >= kCursorIdCount) return false;
  const CursorRow& row = kCursorTable[cursorId];
  if (!row.resource) {
    *cursor = QCursor(row.shape);
    return true;
  }
  InitCursorResources();
  // Pictures are kept while the application lives: the view asks on every mouse move.
  static QPixmap pictures[kCursorIdCount];
  static const bool cleared = [] {
    qAddPostRoutine([] {
      for (QPixmap& p : pictures) p = QPixmap();
    });
    return true;
  }();
  (void)cleared;
  QPixmap& picture = pictures[cursorId];
  if (picture.isNull()) picture = QPixmap(QStringLiteral(":/cursors/cursor_%1.png").arg(row.resource));
  // A picture that cannot be loaded still leaves a usable cursor.
  *cursor = picture.isNull() ? QCursor(Qt::ArrowCursor) : QCursor(picture, row.hotX, row.hotY);
  return true;
}

bool Win_CursorForResource(int32_t resource, QCursor* cursor) {
  for (int32_t id = 0; id < kCursorIdCount; ++id)
    if (kCursorTable[id].resource == resource) return Win_CursorForId(id, cursor);
  // Pictures that no core cursor id names: the windows' own.
  for (const CursorRow& row : kWindowCursors) {
    if (row.resource != resource) continue;
    InitCursorResources();
    const QPixmap picture(QStringLiteral(":/cursors/cursor_%1.png").arg(row.resource));
    *cursor = picture.isNull() ? QCursor(row.shape) : QCursor(picture, row.hotX, row.hotY);
    return true;
  }
  return false;
}

void OS_SetCursor(int32_t cursorId) {
  if (cursorId < 0 || cursorId >= kCursorIdCount) {
    Porvane_Assert(false, 1, "OS_SetCursor can't set the right cursor.");
    return;
  }
  QWidget* target = gCursorTarget.data();
  if (!target || (target == gShownOn.data() && cursorId == gShownId)) return;
  QCursor cursor;
  Win_CursorForId(cursorId, &cursor);
  target->setCursor(cursor);
  gShownOn = target;
  gShownId = cursorId;
}

void Win_ShowCursorShape(Qt::CursorShape shape) {
  if (QWidget* target = gCursorTarget.data()) target->setCursor(shape);
  gShownId = -1;
}

// A tool chose its cursor: it becomes the sketch mouse's cursor, so that the views show
// the same one until the next hover chooses again.
void OS_SetCursor() {
  SketchMouse_SetCursor(gSketchCursorId);
  OS_SetCursor(gSketchCursorId);
}
