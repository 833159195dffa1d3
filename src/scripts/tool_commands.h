// The Select All command in its per-tool forms. Not built yet: it shows disabled.
#pragma once

#include <cstdint>

#include "porvane/uicommnd/command_procs.h"

// Appearance procedures: (slot, param) -> text, embellishment, action and argument; enabled.
UIC_AppearanceFn SelectAllByTool_appProc;
