// The commands that change the selected objects without constructing: hide and show,
// delete, select, labels, trace, styles, layer order, parameter values and sample
// resolution. Each runs with the frontmost sketch current, after the selection grammar let
// it; hide, show and delete are undo steps, and the others that change objects mark the
// book modified instead.
#pragma once

#include <cstdint>

// The style classes of a render-style argument (bits 6-7), its value (bits 0-5), and the
// bit that keeps the new-object defaults as they are (the Shift variant).
constexpr int32_t kRenderStyle_PointSize = 0x00;
constexpr int32_t kRenderStyle_LinePattern = 0x80;
constexpr int32_t kRenderStyle_LineWeight = 0xC0;
constexpr int32_t kRenderStyle_ClassMask = 0xC0;
constexpr int32_t kRenderStyle_ValueMask = 0x3F;
constexpr int32_t kRenderStyle_SelectionOnly = 0x100;

// Deletes the current sketch's selected objects with their descendants (and the parents
// their relations take with them) as one undo step, and flushes the views. 0, 100 when the
// step could not be recorded (then every deleted object is back in the sketch), or 105 when
// the user keeps a stepped tool and its objects instead.
int32_t DeleteSelections();

// Action procedures of the command table, each run with the argument its appearance chose.
void UIC_HideGObjs_actionProc(int32_t argument);
void UIC_ShowAllHidden_actionProc(int32_t argument);
void UIC_TraceSelections_actionProc(int32_t argument);
void UIC_Clear_actionProc(int32_t argument);
void UIC_SelectAllOfGenus_actionProc(int32_t genus);
// 0 parents, 1 children; with Shift held, hidden ones are shown first.
void UIC_SelectParentsOrChildren_actionProc(int32_t argument);
// 0 hide, 1 show.
void UIC_ShowHideLabels_actionProc(int32_t argument);
void UIC_SetRenderStyle_actionProc(int32_t argument);
// Text Style: the common text style of the session or the selection, edited in place by
// dialog 6 (its data is the MFS_Style), is applied on OK; argument 1 keeps the defaults.
void UIC_TextStyle_actionProc(int32_t argument);
void UIC_Label_actionProc(int32_t argument);
// 0 to the front, 1 to the back of the ordered layer.
void UIC_BringToFrontOrSendToBack_actionProc(int32_t argument);
void UIC_ChangeParameterValue_actionProc(int32_t argument);
void UIC_ChangeSamplerResolution_actionProc(int32_t argument);
