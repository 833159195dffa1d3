// Placeholders until the commands are built; see the header.
#include "split/split_commands.h"

#include "porvane/uicommnd/command_placeholders.h"

UIC_UNAVAILABLE_ACTION(UIC_SplitGObjs_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_MergeGObjs_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_ToggleMergeDraggability_actionProc)

int32_t Split_SplitMerge_Enabled(uint16_t* textID, uint16_t* embellishment, uint16_t* actionIndex,
                                 int32_t* actionArgument) {
  *textID = 72;  // "&Split/Merge"
  *embellishment = 0;
  *actionIndex = 15;
  *actionArgument = 0;
  return 0;
}
