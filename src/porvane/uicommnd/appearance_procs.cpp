// Appearance procedures of the registry. The static ones decode their param; the others wait
// for the selection analysis and the modules they read, and show their command disabled.
#include "porvane/uicommnd/appearance_procs.h"

#include "porvane/uicommnd/available_commands.h"
#include "porvane/uicommnd/command_placeholders.h"
#include "porvane/uicommnd/command_table.h"
#include "sketch/sketch.h"

int32_t UIC_Static_appProc(uint16_t slot, int16_t param, uint16_t* textID, uint16_t* embellishment,
                           uint16_t* actionIndex, int32_t* actionArgument) {
  const uint16_t packed = static_cast<uint16_t>(param);
  *textID = UIC_StaticParamText(packed);
  *embellishment = 0;
  *actionIndex = UIC_StaticParamAction(packed);
  *actionArgument = UIC_GetAvailableCommandID(slot);
  return 1;
}

int32_t UIC_StaticWithSketch_appProc(uint16_t slot, int16_t param, uint16_t* textID, uint16_t* embellishment,
                                     uint16_t* actionIndex, int32_t* actionArgument) {
  UIC_Static_appProc(slot, param, textID, embellishment, actionIndex, actionArgument);
  return gSketch != nullptr ? 1 : 0;
}

void ObjSelection_appProc_initialize() {}

UIC_UNAVAILABLE_APPEARANCE(UIC_ObjSelection_appProc)
UIC_UNAVAILABLE_APPEARANCE(UIC_SplitMerge_appProc)
UIC_UNAVAILABLE_APPEARANCE(UIC_Toolbox_appProc)
UIC_UNAVAILABLE_APPEARANCE(UIC_ShowAllHidden_appProc)
UIC_UNAVAILABLE_APPEARANCE(UIC_EraseTraces_appProc)
UIC_UNAVAILABLE_APPEARANCE(UIC_TextPalette_appProc)
UIC_UNAVAILABLE_APPEARANCE(UIC_Save_appProc)
UIC_UNAVAILABLE_APPEARANCE(UIC_SaveAs_appProc)
UIC_UNAVAILABLE_APPEARANCE(UIC_Close_appProc)
UIC_UNAVAILABLE_APPEARANCE(UIC_LayerOrder_appProc)
UIC_UNAVAILABLE_APPEARANCE(UIC_PathMarkerStyle_appProc)
UIC_UNAVAILABLE_APPEARANCE(DEBUG_ReportGenerationDomain_appProc)
