// Dialog services of the platform layer for the core's user errors.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"
#include "porvane/os/os_colors.h"

// Shows the error modally with an OK button. With keepIdle 0 idle processing is suspended
// while it is shown. The code, help state and use-OK flag are accepted for a richer error
// dialog; this front end shows every error with OK alone.
void OS_ErrorDialog(const char16_t* title, const char16_t* message, int32_t code, int32_t helpState, int32_t keepIdle,
                    int32_t useOkay);

// Shows the notation inspection dialog modally on the expression (a tree, or null), with
// the message; the first argument is ignored.
void OS_EditMFSInDialog(void* ignored, MemRef expression, const char16_t* message);

// What OS_UserAborted looks for.
constexpr int32_t kUserAbort_KeyPress = 1;
constexpr int32_t kUserAbort_MouseClick = 2;
constexpr int32_t kUserAbort_Escape = 4;
// Whether the user pressed a key, clicked or pressed Escape (as the mask asks) since the last
// poll; the press and its release are consumed. Never waits.
int OS_UserAborted(int32_t mask);

// Called by the colour chooser with each colour the user tries.
using OS_ColorPreviewProc = void (*)(OS_Color color, void* data);
// The colour chooser, starting from *color: 1 with the chosen colour in *color when the user
// confirmed, else 0 with *color unchanged. The preview, when given, sees every colour tried.
int OS_ChooseColor(OS_Color* color, OS_ColorPreviewProc preview, void* data);
