// Placeholders until the commands are built; see the header.
#include "scripts/tool_commands.h"

#include "porvane/uicommnd/command_placeholders.h"

UIC_UNAVAILABLE_APPEARANCE(SelectAllByTool_appProc)
