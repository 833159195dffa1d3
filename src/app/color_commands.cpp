// Placeholders until the commands are built; see the header.
#include "app/color_commands.h"

#include "porvane/uicommnd/command_placeholders.h"

UIC_UNAVAILABLE_ACTION(UIC_OtherColor_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_ColorizeObject_actionProc)
