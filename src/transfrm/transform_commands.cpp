// Placeholders until the commands are built; see the header.
#include "transfrm/transform_commands.h"

#include "porvane/uicommnd/command_placeholders.h"

UIC_UNAVAILABLE_ACTION(UIC_MarkTransform)
UIC_UNAVAILABLE_ACTION(UIC_DefineCustomTransform_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_EditCustomTransforms_actionProc)
UIC_UNAVAILABLE_APPEARANCE(UIC_CustomTransforms_appProc)
