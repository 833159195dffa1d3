// Placeholders until the commands are built; see the header.
#include "gobjdefs/text_button_commands.h"

#include "porvane/uicommnd/command_placeholders.h"

UIC_UNAVAILABLE_ACTION(UIC_MergeTextToPoint_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_ReparentActionButton_actionProc)
