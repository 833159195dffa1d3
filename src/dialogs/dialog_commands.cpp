// Placeholders until the commands are built; see the header.
#include "dialogs/dialog_commands.h"

#include "porvane/uicommnd/command_placeholders.h"

UIC_UNAVAILABLE_ACTION(UIC_Transform_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_Preferences_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_ObjProperties_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_DocumentOptions_actionProc)
UIC_UNAVAILABLE_APPEARANCE(UIC_Preferences_appProc)
