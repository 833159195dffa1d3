// The animation, button, window, page and online-service commands, and the report
// commands of the debug menu. Not built yet but Quit: each other command only reports that
// it is not available.
#pragma once

#include <cstdint>

// Action procedures of the command table, each run with the argument its appearance chose.
// Ends script stepping and asks the shell to quit, saving and cancelling allowed.
void UIC_Quit_actionProc(int32_t argument);
void UIC_OpenFromCloudURL_actionProc(int32_t argument);
void UIC_AnimateSelections_actionProc(int32_t argument);
void UIC_ChangeMotionSpeed_actionProc(int32_t argument);
void UIC_ActionButtonConstructor_actionProc(int32_t argument);
void UIC_ShowHideToolbox_actionProc(int32_t argument);
void UIC_ShowNotationPalette(int32_t argument);
void DEBUG_UIC_HandleReportGenerationCommand_actionProc(int32_t argument);
void DEBUG_UIC_GenerateRDB_actionProc(int32_t argument);
