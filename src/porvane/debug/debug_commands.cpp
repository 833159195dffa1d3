// Placeholders until the debug actions are built; see the header.
#include "porvane/debug/debug_commands.h"

#include "porvane/uicommnd/command_placeholders.h"

void DEBUG_WriteMemoryLog() { UIC_ReportCommandNotAvailable("DEBUG_WriteMemoryLog"); }

void DEBUG_ValidateInternalStructures() { UIC_ReportCommandNotAvailable("DEBUG_ValidateInternalStructures"); }

void DEBUG_DumpActiveWeb() { UIC_ReportCommandNotAvailable("DEBUG_DumpActiveWeb"); }

void DEBUG_SaveSketchToLog() { UIC_ReportCommandNotAvailable("DEBUG_SaveSketchToLog"); }

void DEBUG_ShowObjectHitMap() { UIC_ReportCommandNotAvailable("DEBUG_ShowObjectHitMap"); }

UIC_UNAVAILABLE_ACTION(DEBUG_SelectTransformTool)
UIC_UNAVAILABLE_APPEARANCE(DEBUG_TransformToolCommand_appProc)
