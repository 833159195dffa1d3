// The cursor over the sketch views: the core names a cursor by its id (0..36) and the
// platform shows the project's own picture with its hot spot, or one of the system's shapes.
// Qt sets a cursor per widget, so the view under the mouse names itself the target before
// the core's cursor is shown.
#pragma once

#include <QCursor>
#include <cstdint>

class QWidget;

constexpr int32_t kCursorIdCount = 37;

// The widget whose cursor OS_SetCursor sets (none: nothing is set). The target is forgotten
// when the widget is destroyed.
void Win_SetCursorTarget(QWidget* widget);
QWidget* Win_GetCursorTarget();
// The cursor of a core cursor id; false for an id outside 0..36.
bool Win_CursorForId(int32_t cursorId, QCursor* cursor);
// The cursor of one of the program's cursor pictures by its resource number (161, 162 ...),
// with the hot spot the table gives it; false for a picture the table does not know.
bool Win_CursorForResource(int32_t resource, QCursor* cursor);
// Shows a system shape (the wait cursor, the plain arrow) on the target instead of a core
// cursor.
void Win_ShowCursorShape(Qt::CursorShape shape);
