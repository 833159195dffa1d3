// The current tool and its activation.
#include "scripts/tools.h"

#include "app/selection_status.h"
#include "app/status.h"
#include "paths/path_marker.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/modal_states.h"
#include "porvane/os/os_mouse.h"
#include "porvane/uicommnd/available_commands.h"
#include "scripts/play.h"
#include "scripts/script_table.h"
#include "scripts/toolbox.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mouse.h"

// Switches between tools. Both activation functions end modal states left by the previous tool and
// abort mouse tracking before they record the new kind and script in the globals and set the
// cursor. Drawing and custom tools then go through Tool_ReactivateDrawingTool, which reads those
// globals, so they must be stored before it is called. A play that fails to start hands over to
// the toolbox's first built-in tool. Tour_StampOnce stands apart and marks objects already
// visited.
int32_t gCurrentToolKind = kTool_ArrowTranslate;
Sketch* gCurrentScriptTool = nullptr;
int32_t gSketchCursorId = kSketchCursor_Arrow;

namespace {

constexpr int32_t kToolFamily = 10;

void EndStateIfOn(uint16_t state) {
  if (gModalStates & state) Modal_TerminateState(state);
}

// The id is stored first because OS_SetCursor is given no argument.
void ShowCursor(int32_t cursor) {
  gSketchCursorId = cursor;
  OS_SetCursor();
}

bool IsDrawingTool(int32_t tool) { return tool >= kTool_Point && tool <= kTool_PolygonInterior; }

}  // namespace

int Tool_ActivateNonScriptTool(int32_t tool) {
  Porvane_Assert(tool != Script_Tool, 2, "Tool_ActivateNonScriptTool() called on Script_Tool!");
  EndStateIfOn(ShowingBalloons_Modality);
  EndStateIfOn(PlayingTool_Modality);
  EndStateIfOn(MFSEditing_Modality);
  EndStateIfOn(CollectingInkFrontmostSketch_Modality);
  // Tracking is aborted while the old kind and script are still in the globals.
  SketchAbortCurrentMouseTracking();
  gCurrentToolKind = tool;
  gCurrentScriptTool = nullptr;
  UIC_MarkFamilyStale(kToolFamily);
  if (tool >= kTool_ArrowTranslate && tool <= kTool_ArrowDilate) {
    Status_ShowSelectionStatus();
    ShowCursor(kSketchCursor_Arrow);
  } else if (IsDrawingTool(tool) || tool == kTool_Custom) {
    ShowCursor(kSketchCursor_Drawing);
  } else if (tool == kTool_Information) {
    ShowCursor(kSketchCursor_Information);
  } else if (tool == kTool_Text) {
    ShowCursor(kSketchCursor_Text);
  } else if (tool == kTool_Marker) {
    PathMarker_ResetDefaultMarkCount();
    ShowCursor(kSketchCursor_Arrow);
  } else {
    Porvane_AssertFormatted(0, 1, tool, "Don't know how to set default cursor for tool#%li");
  }
  // The range covers kinds 4 to 14, so the information and text tools and the custom-tool button
  // count as well as the drawing tools.
  if ((tool >= kTool_Point && tool <= kTool_Custom) || tool == kTool_Marker) Status_NotifyChanged(0);
  return IsDrawingTool(tool) ? Tool_ReactivateDrawingTool() : 1;
}

// PlayingTool_Modality is not ended here because Tool_ReactivateDrawingTool does that as its first
// step.
int Tool_ActivateScriptTool(Sketch* script) {
  Status_NotifyChanged(0);
  UIC_MarkFamilyStale(kToolFamily);
  EndStateIfOn(MFSEditing_Modality);
  EndStateIfOn(ShowingBalloons_Modality);
  EndStateIfOn(CollectingInkFrontmostSketch_Modality);
  SketchAbortCurrentMouseTracking();
  gCurrentToolKind = Script_Tool;
  gCurrentScriptTool = script;
  ShowCursor(kSketchCursor_Drawing);
  return Tool_ReactivateDrawingTool();
}

int Tool_ReactivateDrawingTool() {
  EndStateIfOn(PlayingTool_Modality);
  // The custom-tool button plays nothing until a custom tool is chosen; the mouse moving
  // over the view with it must not reach the drawing-tool check below.
  if (gCurrentToolKind == kTool_Custom) return 0;
  // With no frontmost sketch the kind stays recorded and 1 is returned, so the toolbox fallback
  // below is not triggered.
  if (!gSketch || !gSketchIsFrontmost) return 1;
  int32_t result = 0;
  if (gCurrentToolKind == Script_Tool) {
    result = gCurrentScriptTool ? Play_CommenceScriptTool(gCurrentScriptTool) : kScriptErr_ToolMissing;
  } else {
    Porvane_AssertFormatted(IsDrawingTool(gCurrentToolKind), 2, gCurrentToolKind,
                            "Tool_ReactivateDrawingTool() called with a non-drawing tool (%li) active.");
    result = Play_CommenceFundamentalTool(gCurrentToolKind);
  }
  // The play functions return 0 for success and an error code otherwise, the reverse of this
  // function's own result.
  if (result == 0) return 1;
  Toolbox_SelectFirstFundamentalTool();
  return 0;
}

int Tour_StampOnce(GObj gobj, void* stamp) {
  const uint32_t value = *static_cast<const uint32_t*>(stamp);
  if (GObj_Deref(gobj)->stamp == value) return 0;
  GObj_Deref(gobj)->stamp = value;
  return 1;
}
