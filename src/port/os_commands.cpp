// The registry's platform services. No menu is built from a menu set yet, so there is no
// item to rewrite: appearances go to the affordance seam when one listens, and an item's
// text is the string-table text the core last gave it.
#include <cstring>

#include "port/port_state.h"
#include "porvane/os_services.h"
#include "porvane/string_tables.h"
#include "porvane/uicommnd/command_placeholders.h"

namespace {
constexpr int32_t kMenuTextTable = 1;
}  // namespace

void OS_UpdateAffordance(uint16_t slot, uint16_t textID, int16_t embellishment, int16_t oldEmbellishment,
                         int32_t enabled, int32_t textChanged) {
  if (const Port_AffordanceSink& sink = Port_State().affordance)
    sink(Port_AffordanceUpdate{slot, textID, embellishment, oldEmbellishment, enabled, textChanged});
}

void OS_GetMenuItemTextWithoutShortcut(uint16_t, uint16_t textID, char* text, int32_t capacity) {
  GetOS_StringAsCStringOptionallyAsserting(kMenuTextTable, textID, text, capacity, 0);
  if (char* tab = std::strchr(text, '\t')) *tab = '\0';
}

UIC_UNAVAILABLE_ACTION(UIC_OpenFile_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_SaveFile_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_NewFile_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_About_actionProc)
UIC_UNAVAILABLE_ACTION(OS_Print)
UIC_UNAVAILABLE_ACTION(OS_PrintPreview)
UIC_UNAVAILABLE_ACTION(OS_PrintSetup)
UIC_UNAVAILABLE_ACTION(UIC_SaveAsWebPage_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_MemoryStressTest_actionProc)

// Menus are not built from menu sets yet: a set is taken as it stands, and tests watch which.
int32_t InstallMacMenuSet(const void* data, uint32_t size) {
  if (!data && size) return 4;
  const Port_MenuSetSink& sink = Port_State().menuSet;
  if (sink) sink(data, size);
  return 0;
}

void UIC_CloseFile_actionProc(int32_t argument) { OS_CloseFrontDocumentWindow(argument); }

void UIC_ArcInteriors_actionProc(int32_t argument) { OS_ConstructArcInterior(argument); }
