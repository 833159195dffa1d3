// The tools loaded from the tool folder. The folder's loader reads no documents yet, so the
// list is always empty; unloading it is the main frame's last step with the toolbox.
#pragma once

// Disposes of the script tables of every tool loaded from the tool folder and empties the
// list.
void ToolFolder_UnloadAll();
