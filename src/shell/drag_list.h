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
