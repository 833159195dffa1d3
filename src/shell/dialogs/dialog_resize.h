// Anchored layout: a window that can be resized declares, per control, how the control
// follows a change of the window's client size: its right or bottom edge follows the
// window's, it moves with it, or it stays centred; and for two vertically stacked groups of
// controls, how the height change is divided so that no growing control of the flexible
// group becomes smaller than its minimum height.
#pragma once

#include <cstdint>

class QWidget;

// One row of a resize table; a row with control id 0 ends the table.
struct DialogResizeRow {
  uint16_t controlId;
  uint16_t anchors;     // kResize_ bits
  uint16_t minExtent;   // minimum height of a growing control of a split group; 0 none
};

// Horizontal anchors (the first set bit applies).
constexpr uint16_t kResize_GrowX = 0x01;    // the right edge follows the window's right edge
constexpr uint16_t kResize_MoveX = 0x02;    // both edges follow it
constexpr uint16_t kResize_CenterX = 0x04;  // both edges move by half the width change
// Vertical anchors.
constexpr uint16_t kResize_GrowY = 0x10;
constexpr uint16_t kResize_MoveY = 0x20;
constexpr uint16_t kResize_CenterY = 0x40;
constexpr uint16_t kResize_Upper = 0x80;    // a member of the upper group of a split
constexpr uint16_t kResize_Lower = 0x100;   // a member of the lower group of a split

// The number of rows before the terminating row.
int32_t DoResize_CountRows(const DialogResizeRow* table);

// Lays every row's control out for the change from lastSize (client width, height) to the
// new client size, and stores the new size into lastSize. Controls are found by id in the
// window's control registry; rows whose control the window lacks are skipped. Nothing
// happens without a table. Incompatible anchors are reported and the layout goes on.
void DoResize(QWidget* window, const DialogResizeRow* table, int32_t lastSize[2], int32_t newWidth,
              int32_t newHeight);
