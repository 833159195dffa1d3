// The actions of the debug menu that examine the framework: the memory log, the validation
// of internal structures, the active web, the current sketch written to its log, the hit map
// of the selection, and the choice of a transform tool. Not built yet: each only reports
// that it is not available.
#pragma once

#include <cstdint>

#include "porvane/uicommnd/command_procs.h"

// Writes the list of live memory blocks to "GMEM_LOG.OUT".
void DEBUG_WriteMemoryLog();
// Checks the streams, every memory block and the current sketch's layers and order.
void DEBUG_ValidateInternalStructures();
// Describes the active web, its blocks and statistics.
void DEBUG_DumpActiveWeb();
// Writes the current sketch's objects with their parents and children to "sketch.txt".
void DEBUG_SaveSketchToLog();
// Plots where the current sketch's selected objects are hit.
void DEBUG_ShowObjectHitMap();
// Selects the toolbox's transform tool of kind argument + 1.
void DEBUG_SelectTransformTool(int32_t argument);
// The appearance of the three transform-tool commands: text 297 + param, action 88.
UIC_AppearanceFn DEBUG_TransformToolCommand_appProc;
