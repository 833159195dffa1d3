// The Select All command in its per-tool forms: with a drawing, text or marker tool it
// selects all objects of that tool's genus.
#pragma once

#include <cstdint>

#include "porvane/uicommnd/command_procs.h"

// Appearance procedures: (slot, param) -> text, embellishment, action and argument; enabled.
UIC_AppearanceFn SelectAllByTool_appProc;
