// The commands that change the selected objects without constructing: hide and show,
// delete, select, labels, trace, styles, layer order, parameter values and sample
// resolution. Not built yet: each command only reports that it is not available, but for
// the deletion that an emptied caption needs.
#pragma once

#include <cstdint>

// Deletes the current sketch's selected objects with their descendants (and the parents
// their relations take with them) as one undo step. 0, or 100 when the step could not be
// recorded.
int32_t DeleteSelections();

// Action procedures of the command table, each run with the argument its appearance chose.
void UIC_HideGObjs_actionProc(int32_t argument);
void UIC_ShowAllHidden_actionProc(int32_t argument);
void UIC_TraceSelections_actionProc(int32_t argument);
void UIC_Clear_actionProc(int32_t argument);
void UIC_SelectAllOfGenus_actionProc(int32_t argument);
void UIC_SelectParentsOrChildren_actionProc(int32_t argument);
void UIC_ShowHideLabels_actionProc(int32_t argument);
void UIC_SetRenderStyle_actionProc(int32_t argument);
void UIC_TextStyle_actionProc(int32_t argument);
void UIC_Label_actionProc(int32_t argument);
void UIC_BringToFrontOrSendToBack_actionProc(int32_t argument);
void UIC_ChangeParameterValue_actionProc(int32_t argument);
void UIC_ChangeSamplerResolution_actionProc(int32_t argument);
