// Dialog services of the platform layer for the core's user errors.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"
#include "porvane/os/os_colors.h"

// Shows a user-facing error modally: the error dialog (OK alone with useOkay, else its other
// button set) once the program runs, a plain OK box before. With allowIdle 0 idle processing
// is suspended meanwhile. The code is not shown.
void OS_ErrorDialog(const char16_t* title, const char16_t* message, int32_t code, int32_t helpState, int32_t allowIdle,
                    int32_t useOkay);

// Told by a dialog whenever the user changed its contents, with the dialog's data, after
// the controls were read back; non-zero asks the dialog to reload every control from the
// data, zero leaves them as the user has them.
using OS_DialogContentsChangedProc = int (*)(void* dialogData);
// Runs one of the program's modal dialogs by type (0-22); 1 when the user confirmed it.
// Unknown types warn and answer 0; so does every dialog while no main window is shown.
int OS_InvokeDialog(int32_t type, void* dialogData, OS_DialogContentsChangedProc contentsChanged, int32_t helpTopic,
                    int32_t flag);
// The calculator, modally, titled by the entry of string table 17; 1 on OK.
int OS_Calculator(int32_t titleEntry, int32_t helpContext);
// Name prompts: the buffer (kOS_NameCapacity units, terminator included) holds the proposed
// name and receives the edited one whatever the ending; 1 on OK.
constexpr int32_t kOS_NameCapacity = 255;
int OS_AskCustomTransformName(char16_t* name, int32_t helpTopic);
int OS_AskNewToolName(char16_t* name);
// The access key of a document collection (a kind other than 0 selects the sharing service's
// prompt); the key is written back within the capacity on OK only.
int OS_AskCollectionAccessKey(int32_t collectionKind, char16_t* key, int32_t capacity, int32_t service);
// The memory manager's failure control, modally.
void OS_ShowOutOfMemoryDialog();

// Shows the notation inspection dialog modally on the expression (a tree, or null), with
// the message; the first argument is ignored.
void OS_EditMFSInDialog(void* ignored, MemRef expression, const char16_t* message);

// What OS_UserAborted looks for.
constexpr int32_t kUserAbort_KeyPress = 1;
constexpr int32_t kUserAbort_MouseClick = 2;
constexpr int32_t kUserAbort_Escape = 4;
// Whether the user pressed a key, clicked or pressed Escape (as the mask asks) since the last
// poll; the press and its release are consumed, other input is left for later. Waits only
// for the release of a press it took, and not for long.
int OS_UserAborted(int32_t mask);

// Called by the colour chooser with each colour the user tries.
using OS_ColorPreviewProc = void (*)(OS_Color color, void* data);
// The colour chooser, starting from *color: 1 with the chosen colour in *color when the user
// confirmed, else 0 with *color unchanged. The preview, when given, sees every colour tried.
int OS_ChooseColor(OS_Color* color, OS_ColorPreviewProc preview, void* data);
