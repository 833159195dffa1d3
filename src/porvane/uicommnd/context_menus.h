// The core's side of the context menus: a right click over selected objects opens the object
// context menu, over empty space the sketch context menu. The platform builds either from
// the items of the current menus that belong to it, and adds the commands that appear only
// in context menus.
#pragma once

#include <cstdint>

// The context-only commands in menu order: the value, resolution and iteration steps, the
// layer order, then the six path-marker styles. The first eight are the primary ones.
int32_t ContextMenu_GetCommand(int32_t index);
int32_t ContextMenu_GetCommandCount();
int32_t ContextMenu_GetPrimaryCommandCount();
// Whether the registered item belongs in the context menu asked for: never while disabled;
// otherwise by its command's flags, or, for commands whose context follows the argument, by
// bits 30 (object) and 31 (sketch) of the argument its appearance chose. One context is asked
// for at a time; asking for both is reported.
bool UIC_CommandBelongsInContextMenu(uint16_t slot, int32_t sketchContextWanted, int32_t objectContextWanted);
