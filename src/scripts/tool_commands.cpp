/*
 * Fills in the Select All command from the tool in use: one table entry gives both the text and
 * the genus, which goes out as the action's argument, so the wording and the selection cannot
 * drift apart.
 */
#include "scripts/tool_commands.h"

#include "gobjdefs/genus_table.h"
#include "scripts/tools.h"
#include "sketch/sketch.h"

namespace {

constexpr uint16_t kSelectAllOfGenusAction = 23;

struct SelectAllForm {
  uint16_t textID;
  int32_t genus;
};

SelectAllForm FormOf(int32_t tool) {
  switch (tool) {
    case kTool_Point: return {117, Point_Genus};
    case kTool_Compass: return {121, Circle_Genus};
    case kTool_Segment: return {118, Segment_Genus};
    case kTool_Ray: return {119, Ray_Genus};
    case kTool_Line: return {120, Line_Genus};
    case PolygonEdges_Tool:
    case kTool_PolygonWithEdges:
    case kTool_PolygonInterior: return {123, Polygon_Genus};
    case kTool_Text: return {122, Text_Genus};
    case kTool_Marker: return {124, OrnamentalMarker_Genus};
    // A tool without its own entry falls back to Object_Genus and text 116.
    default: return {116, Object_Genus};
  }
}

}  // namespace

int32_t SelectAllByTool_appProc(uint16_t, int16_t, uint16_t* textID, uint16_t* embellishment, uint16_t* actionIndex,
                                int32_t* actionArgument) {
  const SelectAllForm form = FormOf(gCurrentToolKind);
  *textID = form.textID;
  *embellishment = 0;
  *actionIndex = kSelectAllOfGenusAction;
  *actionArgument = form.genus;
  // The outputs are filled in even without a frontmost sketch; the result then reports the command
  // as disabled.
  return gFrontmostSketch != nullptr;
}
