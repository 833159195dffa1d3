// The transformation commands: marking a transformation (the selection, in the order it was
// made, fills the roles the transformation reads), defining custom transforms, and editing
// them. Defining (argument 1: a colour transform, from a colourised object to the free point
// its colourisations start from) proposes a name and asks for it; editing lists the
// definitions in a dialog that renames, reorders and removes them, highlighting the two
// points of the entry selected; the edit command is enabled while the frontmost sketch has
// definitions, and has the menu list them.
#pragma once

#include <cstdint>

#include "porvane/uicommnd/command_procs.h"

// Action procedures of the command table, each run with the argument its appearance chose.
void UIC_MarkTransform(int32_t argument);
void UIC_DefineCustomTransform_actionProc(int32_t argument);
void UIC_EditCustomTransforms_actionProc(int32_t argument);
// Appearance procedures: (slot, param) -> text, embellishment, action and argument; enabled.
UIC_AppearanceFn UIC_CustomTransforms_appProc;
