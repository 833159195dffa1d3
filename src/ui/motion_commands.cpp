// Placeholders until the commands are built; see the header.
#include "ui/motion_commands.h"

#include "porvane/uicommnd/command_placeholders.h"

UIC_UNAVAILABLE_ACTION(UIC_StopAllBooksMotions_actionProc)
UIC_UNAVAILABLE_ACTION(MotionController_ShowHide)
UIC_UNAVAILABLE_APPEARANCE(UIC_Motions_appProc)
