// The current tool, in the least form the sketch's mouse needs until the toolbox exists: the
// tool kind is plain settable state (the arrow's drag mode is in scripts/arrow_tool.h), and
// no drawing tool can be started again under the mouse yet.
#pragma once

#include <cstdint>

// Tool kinds.
enum : int32_t {
  kTool_ArrowTranslate = 1,
  kTool_ArrowRotate = 2,
  kTool_ArrowDilate = 3,
  kTool_Point = 4,
  kTool_Compass = 5,
  kTool_Segment = 6,
  kTool_Ray = 7,
  kTool_Line = 8,
  PolygonEdges_Tool = 9,  // a polygon's edges only
  kTool_PolygonWithEdges = 10,
  kTool_PolygonInterior = 11,
  kTool_Information = 12,
  kTool_Text = 13,
  kTool_Custom = 14,
  Script_Tool = 16,  // a custom tool in use
  kTool_Marker = 17,
};

// The active tool kind.
extern int32_t gCurrentToolKind;

// Starts the current drawing tool again (its playback sets mouse action 5); nonzero when it
// did. Until playback exists no tool starts, so the answer is 0.
int Tool_ReactivateDrawingTool();
// Chooses the toolbox's first built-in tool. Least form until the toolbox exists: the arrow.
void Toolbox_SelectFirstFundamentalTool();
