// The transformation commands: marking a transformation, and defining and editing custom
// transforms. Not built yet: the custom-transform list shows disabled and each command only
// reports that it is not available.
#pragma once

#include <cstdint>

#include "porvane/uicommnd/command_procs.h"

// Action procedures of the command table, each run with the argument its appearance chose.
void UIC_MarkTransform(int32_t argument);
void UIC_DefineCustomTransform_actionProc(int32_t argument);
void UIC_EditCustomTransforms_actionProc(int32_t argument);
// Appearance procedures: (slot, param) -> text, embellishment, action and argument; enabled.
UIC_AppearanceFn UIC_CustomTransforms_appProc;
