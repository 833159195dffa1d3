// What the script view model asks of the script view window: showing a new script, its
// caption, the statement list, the comment editor, and whether the window is shown.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

// Shows a new script: the statement count (0 shows an empty view) and the comment (UTF-16,
// terminated, or none); the comment editor and the step controls are shown when there are
// statements.
void OS_ScriptView_ActivateNewView(int32_t statementCount, const char16_t* comment);
// The comment text in the view's editor as a new UTF-16 block (terminated), or none.
MemRef OS_ScriptView_GetEditedComment();
// Refills the list when a count is given (0 keeps it) and scrolls the row into view (0 none).
void OS_ScriptView_SetSteps(int32_t statementCount, int32_t rowToShow);
// The view's caption.
void OS_ScriptView_SetTitle(const char16_t* title);
// The view will ask for the status again.
void OS_ScriptView_StatusHasChanged();
// Shows (1) or hides (0) the script view.
void OS_ShowScriptView(int32_t show);
int OS_ScriptViewIsVisible();
