// The current tool: an arrow, a drawing tool, the information, text or marker tool, the
// custom-tool button, or a custom tool in use. Activating a drawing tool or a custom tool
// starts its play under the mouse (scripts/play.h) when the current sketch is frontmost;
// the sketch's mouse restarts it after each completed use. The current custom tool is in
// scripts/custom_tool.h, the toolbox that chooses tools in scripts/toolbox.h.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

struct Sketch;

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
  kTool_Custom = 14,  // the custom-tool button
  Script_Tool = 16,   // a custom tool in use
  kTool_Marker = 17,
};

// Cursor ids of a sketch's view (gSketchCursorId).
constexpr int32_t kSketchCursor_Arrow = 0;
constexpr int32_t kSketchCursor_Drawing = 8;
constexpr int32_t kSketchCursor_Text = 9;
constexpr int32_t kSketchCursor_Information = 18;

// The active tool kind.
extern int32_t gCurrentToolKind;
// The script of the custom tool in use while the tool is 16, else none.
extern Sketch* gCurrentScriptTool;
// The cursor the view shows over a sketch.
extern int32_t gSketchCursorId;

// Makes the tool (not 16: fatal) current, ending tool play, balloons, notation editing and ink
// and the mouse's tracking first. 1, or for the drawing tools 4-11 whether their play started.
int Tool_ActivateNonScriptTool(int32_t tool);
// Makes the custom tool in use the script and starts its play; whether it started.
int Tool_ActivateScriptTool(Sketch* script);
// Ends a running play and starts the current drawing or custom tool again when the current
// sketch is frontmost (otherwise nothing starts, which counts as success). A play that cannot
// start selects the toolbox's first built-in tool. 1 on success; 0 also for the custom-tool
// button, which has nothing to play.
int Tool_ReactivateDrawingTool();
// A tour procedure (data: the stamp): 0 when the object already carries the stamp, else it
// takes it and 1.
int Tour_StampOnce(GObj gobj, void* stamp);
