// The animation, button, window, page and online-service commands, the report commands of
// the debug menu, and the two key procedures that are not menu commands: the page flip of
// the page keys and the cascade of the Escape key.
#pragma once

#include <cstdint>

// The online services: row 0 the lesson collections (command 17), row 1 the shared
// sketches (command 18).
constexpr int32_t kCloudService_Lessons = 0;
constexpr int32_t kCloudService_Sharing = 1;
constexpr int32_t kCloudCommand_Lessons = 17;
constexpr int32_t kCloudCommand_Sharing = 18;

// Action procedures of the command table, each run with the argument its appearance chose.
// Ends script stepping and asks the shell to quit, saving and cancelling allowed.
void UIC_Quit_actionProc(int32_t argument);
// Asks for the service's access code (command 17 or 18) and opens the collection or sketch
// it names.
void UIC_OpenFromCloudURL_actionProc(int32_t argument);
void UIC_AnimateSelections_actionProc(int32_t argument);
// Bit 1 faster (else slower) by the cube root of 2; bit 0 only the selection's motions.
void UIC_ChangeMotionSpeed_actionProc(int32_t argument);
// A new action button of the type over the selection (11: a hide and a show button).
void UIC_ActionButtonConstructor_actionProc(int32_t argument);
void UIC_ShowHideToolbox_actionProc(int32_t argument);
// Shows (1) or hides (0) the text format bar, the command of Show and Hide Text Palette.
void UIC_ShowHideTextPalette_actionProc(int32_t argument);
// Shows (1) or hides (0) the notation palette: a caption's edit session shows it when the
// sketch's preference asks; the palette button of the format bar toggles it.
void UIC_ShowNotationPalette(int32_t argument);
void DEBUG_UIC_HandleReportGenerationCommand_actionProc(int32_t argument);
void DEBUG_UIC_GenerateRDB_actionProc(int32_t argument);

// The page keys: 0 the next page, 1 the previous, 2 the last, 3 the first page of the
// frontmost book, switched at the next idle tick; a beep when the page stays the same.
void UIC_DocumentPageFlip_actionProc(int32_t argument);
// Escape: the innermost state the user is in ends first; with nothing else to end, the
// arrow tool is chosen, then the selection emptied, then sounds or motions stopped, then
// the traces erased.
void UIC_HandleEscapeKey();

// URL escaping in place of the UTF-16 text (capacity units with the terminator): its UTF-8
// bytes, each unreserved character (letters, digits, "-", "_", ".", "~") as itself and every
// other byte as "%" and two upper-case hexadecimal digits. 0, or 100 when the text cannot be
// converted or the escaped text would not fit.
int32_t CloudProtocol_EscapeCode(char16_t* text, int32_t capacity);
// The service's address for the access code: the code (at most the service's code length)
// escaped into canonical and the address into url, each of 2 x the service's address length
// + 2 bytes. 0, or 69 when the escaped code does not fit the address.
int32_t CloudProtocol_ComposeURL(int32_t service, const char16_t* code, char16_t* canonical, char16_t* url);
// The address length of the service, without the terminator.
int32_t CloudProtocol_MaxURL(int32_t service);
// Tests: the service's last code opened successfully.
const char16_t* CloudProtocol_LastCode(int32_t service);
