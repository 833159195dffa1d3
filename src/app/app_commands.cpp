// Placeholders until the commands are built, but Quit; see the header.
#include "app/app_commands.h"

#include "porvane/porv_init.h"
#include "porvane/uicommnd/command_placeholders.h"
#include "scripts/script_view.h"

void UIC_Quit_actionProc(int32_t) {
  ScriptView_StopSteppingIfStepping();
  // The shell ends the program at its next idle step, after the documents were asked.
  Porvane_RequestApplicationQuit(1, 1);
}

UIC_UNAVAILABLE_ACTION(UIC_OpenFromCloudURL_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_AnimateSelections_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_ChangeMotionSpeed_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_ActionButtonConstructor_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_ShowHideToolbox_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_ShowNotationPalette)
UIC_UNAVAILABLE_ACTION(DEBUG_UIC_HandleReportGenerationCommand_actionProc)
UIC_UNAVAILABLE_ACTION(DEBUG_UIC_GenerateRDB_actionProc)
