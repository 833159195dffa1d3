#include "scripts/tool_folder.h"

// Nothing is loaded from the tool folder yet, so there is nothing to dispose of.
void ToolFolder_UnloadAll() {}
