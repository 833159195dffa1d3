// Placeholders until the commands are built; see the header.
#include "paths/path_commands.h"

#include "porvane/uicommnd/command_placeholders.h"

UIC_UNAVAILABLE_ACTION(UIC_Locus_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_SetPathMarkerStyle_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_ToggleLocusContinuity_actionProc)
