// The portable side of the Motion Controller bar: the table of its eight panes that the
// command appearance keeps and the bar reads, the action of a pressed button pane, the
// objects its target menu lists and the description of what it acts on.
#pragma once

#include <cstdint>

#include "mfs/mfs_node.h"
#include "porvane/web.h"

constexpr int32_t kMotionPaneCount = 8;
// Pane states.
constexpr int32_t kMotionPane_Enabled = 0;
constexpr int32_t kMotionPane_On = 1;
constexpr int32_t kMotionPane_Disabled = 2;
// Pane kinds.
constexpr int32_t kMotionPaneKind_Button = 0;
constexpr int32_t kMotionPaneKind_RepeatButton = 1;
constexpr int32_t kMotionPaneKind_TargetMenu = 2;
constexpr int32_t kMotionPaneKind_SpeedField = 3;
// Panes.
constexpr int32_t kMotionPane_Animate = 0;
constexpr int32_t kMotionPane_Stop = 1;
constexpr int32_t kMotionPane_PauseResume = 2;
constexpr int32_t kMotionPane_Faster = 3;
constexpr int32_t kMotionPane_Slower = 4;
constexpr int32_t kMotionPane_Speed = 5;
constexpr int32_t kMotionPane_Target = 6;
constexpr int32_t kMotionPane_Reverse = 7;

struct MotionControllerPane {
  int32_t state;
  int32_t kind;
};
extern MotionControllerPane gMotionControllerPanes[kMotionPaneCount];

// Performs the button pane's action on the frontmost sketch.
void MotionController_DoPaneAction(int32_t pane);
// The defined, shown roots of the frontmost sketch's motions in list order (a new thread, the
// caller's), or the empty thread.
WebThread MotionController_GetMotionObjects();
// What the controller acts on as notation (the caller's), with " Target: " in front when
// asked; none without a sketch or a selection to describe.
MemRef MotionController_GetTargetDescription(int32_t withPrefix);
