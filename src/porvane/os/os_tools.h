// What the toolbox and the custom tools ask of the platform: redrawing the tool bar from the
// toolbox, confirming a script-tool entry, and asking the user for a tool's name.
#pragma once

#include <cstdint>

// Asks the tool bar to redraw its buttons from the toolbox.
void OS_RefreshToolbox();
// Whether the front end confirms a script-tool entry of a toolbox; never in this system.
int OS_ScriptToolIsAvailable(int32_t scriptIndex, int32_t argument);
// Asks the user for a tool name (the buffer holds the proposal, capacity units with the
// terminator), until it is unused; 0 when the user cancels, else the name is in the buffer.
int OS_MakeUniqueToolName(char16_t* name, int32_t capacity);
