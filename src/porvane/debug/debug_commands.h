// Checks of the core's own consistency and the actions of the debug menu: the dependency
// order of the current sketch's object list (checked after every undo and redo step and
// after a step is registered), a validation of streams, memory and drawing layers, dumps of
// the memory manager and the active web, the hit zone of the selection, and the choice of a
// transform tool by number.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/uicommnd/command_procs.h"

// Checks that every object of the current sketch comes after all its parents and before all
// its children; on a wrong order writes "sketch.txt" (DEBUG_SaveSketchToLog). 1 when the
// order holds, also without a current sketch. Holds debug lock 1 and takes one fresh stamp.
int DEBUG_CheckSketchOrder();
// Writes the current sketch's objects in list order, each with its parents and children,
// to "sketch.txt", marking parents that come later and children that came earlier; warns
// once when any did. Holds debug lock 1 and takes one fresh stamp.
void DEBUG_SaveSketchToLog();
// Writes the object's label (at most 80 characters) to the log file as UTF-8.
void DEBUG_LogGObjDescription(int32_t logFile, GObj gobj, int flag);
// Writes the list of live memory blocks to "GMEM_LOG.OUT".
void DEBUG_WriteMemoryLog();
// Runs the streams self test, validates every memory block and, with a current sketch, its
// drawing layers (fatal when they disagree) and its order, with a line before and after on
// standard output.
void DEBUG_ValidateInternalStructures();
// Describes the active web, its blocks and statistics, on standard output.
void DEBUG_DumpActiveWeb();
// Plots every pixel of the current sketch's window as a hit where a selected object is hit
// there, else as a miss.
void DEBUG_ShowObjectHitMap();
// Selects the toolbox's tool of kind argument + 1 for the arguments 0, 1 and 2 (the arrow's
// translate, rotate and dilate), kind 1 for any other, when the toolbox has it.
void DEBUG_SelectTransformTool(int32_t argument);
// The appearance of the three transform-tool commands: text 297 + param, no check, action
// 88 with the param as its argument; enabled.
UIC_AppearanceFn DEBUG_TransformToolCommand_appProc;
