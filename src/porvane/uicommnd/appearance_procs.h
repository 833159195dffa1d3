// The appearance procedures of the command registry that do not belong to another module:
// the static procedures, whose param packs the text and the action, and the selection-driven
// ones (most menu commands share the selection grammar). Each is called as
// (slot, param, out text id, out embellishment, out action index, out argument) -> enabled.
//
// Until the selection analysis and the procedures that read documents, undo lists and
// windows exist, those procedures show their command disabled with its first text.
#pragma once

#include <cstdint>

// Fixed commands: text (param >> 7) & 0x1FF, no embellishment, action param & 0x7F, the
// command id as argument; always enabled.
int32_t UIC_Static_appProc(uint16_t slot, int16_t param, uint16_t* textID, uint16_t* embellishment,
                           uint16_t* actionIndex, int32_t* actionArgument);
// The same, enabled only with a current sketch.
int32_t UIC_StaticWithSketch_appProc(uint16_t slot, int16_t param, uint16_t* textID, uint16_t* embellishment,
                                     uint16_t* actionIndex, int32_t* actionArgument);

// Rebuilds the cache of facts about the frontmost selection that the grammar reads. Not
// built yet: there is nothing to rebuild.
void ObjSelection_appProc_initialize();

// Not built yet: each shows its command disabled.
int32_t UIC_ObjSelection_appProc(uint16_t slot, int16_t param, uint16_t* textID, uint16_t* embellishment,
                                 uint16_t* actionIndex, int32_t* actionArgument);
int32_t UIC_UndoRedo_appProc(uint16_t slot, int16_t param, uint16_t* textID, uint16_t* embellishment,
                             uint16_t* actionIndex, int32_t* actionArgument);
int32_t UIC_SplitMerge_appProc(uint16_t slot, int16_t param, uint16_t* textID, uint16_t* embellishment,
                               uint16_t* actionIndex, int32_t* actionArgument);
int32_t UIC_Toolbox_appProc(uint16_t slot, int16_t param, uint16_t* textID, uint16_t* embellishment,
                            uint16_t* actionIndex, int32_t* actionArgument);
int32_t UIC_ShowGrid_appProc(uint16_t slot, int16_t param, uint16_t* textID, uint16_t* embellishment,
                             uint16_t* actionIndex, int32_t* actionArgument);
int32_t UIC_ShowAllHidden_appProc(uint16_t slot, int16_t param, uint16_t* textID, uint16_t* embellishment,
                                  uint16_t* actionIndex, int32_t* actionArgument);
int32_t UIC_EraseTraces_appProc(uint16_t slot, int16_t param, uint16_t* textID, uint16_t* embellishment,
                                uint16_t* actionIndex, int32_t* actionArgument);
int32_t UIC_TextPalette_appProc(uint16_t slot, int16_t param, uint16_t* textID, uint16_t* embellishment,
                                uint16_t* actionIndex, int32_t* actionArgument);
int32_t UIC_Save_appProc(uint16_t slot, int16_t param, uint16_t* textID, uint16_t* embellishment, uint16_t* actionIndex,
                         int32_t* actionArgument);
int32_t UIC_SaveAs_appProc(uint16_t slot, int16_t param, uint16_t* textID, uint16_t* embellishment,
                           uint16_t* actionIndex, int32_t* actionArgument);
int32_t UIC_Close_appProc(uint16_t slot, int16_t param, uint16_t* textID, uint16_t* embellishment,
                          uint16_t* actionIndex, int32_t* actionArgument);
int32_t UIC_LayerOrder_appProc(uint16_t slot, int16_t param, uint16_t* textID, uint16_t* embellishment,
                               uint16_t* actionIndex, int32_t* actionArgument);
int32_t UIC_PathMarkerStyle_appProc(uint16_t slot, int16_t param, uint16_t* textID, uint16_t* embellishment,
                                    uint16_t* actionIndex, int32_t* actionArgument);
int32_t DEBUG_ReportGenerationDomain_appProc(uint16_t slot, int16_t param, uint16_t* textID, uint16_t* embellishment,
                                             uint16_t* actionIndex, int32_t* actionArgument);
