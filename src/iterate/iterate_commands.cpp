// Placeholders until the commands are built; see the header.
#include "iterate/iterate_commands.h"

#include "porvane/uicommnd/command_placeholders.h"

UIC_UNAVAILABLE_ACTION(UIC_Iterate_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_ChangeIterationDepth_actionProc)
