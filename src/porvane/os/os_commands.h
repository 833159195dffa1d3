// What the command registry asks of the platform: pushing a registered item's appearance to
// its menu, reading an item's text, and the commands that the platform itself carries out
// (documents, printing, the about box, web export, the memory stress test). Until menus are
// built from menu sets, the port keeps no items: it reads texts from string table 1 and
// hands appearances to whoever listens (tests).
#pragma once

#include <cstdint>

// Pushes an item's appearance to its menu: the text of string table 1 entry textID with the
// embellishment's substitutions when textChanged is set, and always the enabled state and
// check mark.
void OS_UpdateAffordance(uint16_t slot, uint16_t textID, int16_t embellishment, int16_t oldEmbellishment,
                         int32_t enabled, int32_t textChanged);
// The item's current text up to its shortcut (the first tab), as UTF-8 of at most capacity
// - 1 bytes, terminated.
void OS_GetMenuItemTextWithoutShortcut(uint16_t slot, uint16_t textID, char* text, int32_t capacity);

// Action procedures of the command table that the platform carries out; each is run with
// the argument its appearance chose. Closing the front document window (46) and the arc
// interior (52) are built; the others only report that they are not available yet.
void UIC_OpenFile_actionProc(int32_t argument);
void UIC_SaveFile_actionProc(int32_t argument);  // 0 save, 1 save as
void UIC_NewFile_actionProc(int32_t argument);
void UIC_About_actionProc(int32_t argument);
void UIC_CloseFile_actionProc(int32_t argument);
void UIC_ArcInteriors_actionProc(int32_t argument);
void OS_Print(int32_t argument);
void OS_PrintPreview(int32_t argument);
void OS_PrintSetup(int32_t argument);
void UIC_SaveAsWebPage_actionProc(int32_t argument);
void UIC_MemoryStressTest_actionProc(int32_t argument);

// Builds the menus from a menu-set blob of size bytes (none: the built-in set). 0 or 2 when
// installed, 3 when the set fails the command-table check, 4 when it is malformed.
int32_t InstallMacMenuSet(const void* data, uint32_t size);
