// Placeholders until the commands are built; see the header.
#include "split/split_commands.h"

#include "porvane/uicommnd/command_placeholders.h"

UIC_UNAVAILABLE_ACTION(UIC_SplitGObjs_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_MergeGObjs_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_ToggleMergeDraggability_actionProc)
