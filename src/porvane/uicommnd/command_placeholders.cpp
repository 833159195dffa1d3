// Placeholders for commands whose modules are not built: a disabled item with the command's
// first text, and an action that only tells the log.
#include "porvane/uicommnd/command_placeholders.h"

#include "porvane/debug/log.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/uicommnd/command_table.h"

void UIC_ReportCommandNotAvailable(const char* procedure) { Log_AppendEntry("UIC", procedure, "not available yet"); }

int32_t UIC_UnavailableAppearance(uint16_t slot, uint16_t* textID, uint16_t* embellishment, uint16_t* actionIndex,
                                  int32_t* actionArgument) {
  *textID = UIC_GetCommandRow(UIC_GetAvailableCommandID(slot)).text;
  *embellishment = 0;
  *actionIndex = 0;
  *actionArgument = 0;
  return 0;
}
