// What the command registry asks of the platform: pushing a registered item's appearance to
// its menu, reading an item's text, and the commands that the platform itself carries out
// (documents, printing, the about box, web export, the memory stress test), and the menus
// built from menu sets.
#pragma once

#include <cstdint>

// Pushes an item's appearance to its menu: the text of string table 1 entry textID with the
// embellishment's substitutions when textChanged is set (or a menu is open), and always the
// enabled state; embellishment 15 is the custom-transformation list's enabled state.
void OS_UpdateAffordance(uint16_t slot, uint16_t textID, int16_t embellishment, int16_t oldEmbellishment,
                         int32_t enabled, int32_t textChanged);
// The item's current text up to its shortcut (the first tab), as UTF-8 of at most capacity
// - 1 (and 255) bytes, terminated; the text of entry textID while the slot has no item.
void OS_GetMenuItemTextWithoutShortcut(uint16_t slot, uint16_t textID, char* text, int32_t capacity);

// Action procedures of the command table that the platform carries out; each is run with
// the argument its appearance chose. New (13), Open (7), Save (9: 0 save, 1 save as; any
// other argument is fatal) and Save as Web Page (82) send their command to the frame.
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

// Builds the menus from a menu-set blob of size bytes (none: the built-in set): 0 installed;
// 2 installed without the commands this program lacks; 3 the command slots could not be
// allocated (nothing installed); 4 the blob is malformed (nothing of it stays installed).
int32_t InstallMacMenuSet(const void* data, uint32_t size);

// The item's text, check mark and enabled state from its appearance (the part of
// OS_UpdateAffordance for items of menus).
void OS_UpdateCommandAffordance(uint16_t slot, uint16_t textID, int16_t embellishment, int16_t oldEmbellishment,
                                int32_t enabled, int32_t textChanged);

// The custom-transformation list at the end of the menu that holds command 139: a separator
// and one item per transformation (ids 3201 + k, Ctrl+1 to Ctrl+9 for the first nine);
// 0 removes it. Nothing while no installed set placed command 139.
void OS_CustomTransform_RebuildTransformList(int32_t count);
// Enables or greys every item of the list, the separator included.
void OS_EnableCustomTransformItems(int32_t enabled);
// The same, remembered for the next rebuild; nothing while the list has no place.
void OS_SetCustomTransformListEnabled(int32_t enabled);
// The items the list occupies (separator included), and its transformations into *transforms.
int32_t OS_GetCustomTransformListCount(int32_t* transforms);
// Runs custom transformation n of the list on the front sketch's selection; nothing for an n
// at or beyond the transformations listed.
void OS_ApplyCustomTransformItem(int32_t n);
