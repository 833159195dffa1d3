// The pages of the object properties dialog that belong to particular kinds: the six
// action-button pages, the marker, iteration, parameter, table, axis and function pages.
// Each is a sheet handler (operation 0 load, 1 confirm, 2 cancel) over its control array;
// the dialog (properties_dialog.h) decides which pages an object shows and runs them, and
// its contents-changed procedure calls the previews below.
#pragma once

#include <cstdint>

#include "dialogs/dialog_controls.h"
#include "gobjdefs/gobj.h"

// Hide/Show page: the action, then flag bits 0 and 1.
enum : int32_t { kPropShowHide_Action = 0, kPropShowHide_SelectAfter = 1, kPropShowHide_Fade = 2 };
constexpr int32_t kShowHideChoice_Show = 0, kShowHideChoice_Hide = 1, kShowHideChoice_Toggle = 2;
// Move page.
enum : int32_t { kPropMove_Speed = 0, kPropMove_Destination = 1 };
// Link page.
enum : int32_t { kPropLink_Kind = 0, kPropLink_Page = 1, kPropLink_Button = 2, kPropLink_URL = 3 };
constexpr int32_t kLinkChoice_Page = 0, kLinkChoice_URL = 1;
// Presentation page.
enum : int32_t {
  kPropPresent_Sequential = 0,
  kPropPresent_DeselectAll = 1,
  kPropPresent_StopMotions = 2,
  kPropPresent_EraseTraces = 3,
  kPropPresent_StopAfter = 4,
  kPropPresent_ElapsedTime = 5,  // seconds
  kPropPresent_Pause = 6,        // seconds
};
constexpr double kPresentMaxSeconds = 300.0;
// Marker page.
enum : int32_t {
  kPropMarker_Definition = 0,
  kPropMarker_Strokes = 1,  // strokes minus 1
  kPropMarker_ShowDirection = 2,
  kPropMarker_TickStyle = 3,
  kPropMarker_ArrowDirection = 4,
};
// Iteration page.
enum : int32_t {
  kPropIteration_Depth = 0,
  kPropIteration_FinalOnly = 1,
  kPropIteration_Random = 2,
  kPropIteration_RandomizeNow = 3,
};
// Parameter page.
enum : int32_t {
  kPropParam_Low = 0,
  kPropParam_High = 1,
  kPropParam_Rate = 2,
  kPropParam_Interval = 3,
  kPropParam_Increment = 4,
  kPropParam_Discrete = 5,
};
// Function page.
enum : int32_t { kPropFunction_Smoothing = 0, kPropFunction_YEquals = 1 };
constexpr int32_t kSmoothingMax = 7;

// The Animate page's "Once Only", or 0 while that box is disabled.
int32_t DlgProp_AnimateOnceOnly(const DialogControl* controls);

// The handlers: (operation, object, the page's array).
void AnimateButtonSheetHandler(int32_t operation, GObj gobj, DialogControl* controls);
void ShowHideButtonSheetHandler(int32_t operation, GObj gobj, DialogControl* controls);
void MoveButtonSheetHandler(int32_t operation, GObj gobj, DialogControl* controls);
void ScrollButtonSheetHandler(int32_t operation, GObj gobj, DialogControl* controls);
void LinkButtonSheetHandler(int32_t operation, GObj gobj, DialogControl* controls);
void PresentationSheetHandler(int32_t operation, GObj gobj, DialogControl* controls);
void MarkerSheetHandler(int32_t operation, GObj gobj, DialogControl* controls);
void IterationMapSheetHandler(int32_t operation, GObj gobj, DialogControl* controls);
void ParameterSheetHandler(int32_t operation, GObj gobj, DialogControl* controls);
void TableSheetHandler(int32_t operation, GObj gobj, DialogControl* controls);
void AxisSheetHandler(int32_t operation, GObj gobj, DialogControl* controls);
void FunctionSheetHandler(int32_t operation, GObj gobj, DialogControl* controls);

// Their templates.
void AnimateSheetTemplate(DialogControl* controls);
void ShowHideSheetTemplate(DialogControl* controls);
void MoveSheetTemplate(DialogControl* controls);
void ScrollSheetTemplate(DialogControl* controls);
void LinkSheetTemplate(DialogControl* controls);
void PresentationSheetTemplate(DialogControl* controls);
void MarkerSheetTemplate(DialogControl* controls);
void IterationSheetTemplate(DialogControl* controls);
void ParameterSheetTemplate(DialogControl* controls);
void TableSheetTemplate(DialogControl* controls);
void AxisSheetTemplate(DialogControl* controls);
void FunctionSheetTemplate(DialogControl* controls);

// Previews run by the dialog's contents-changed procedure; the marker's and the iteration's
// answer whether the controls must be shown again.
int IterationSheet_Preview(GObj gobj, DialogControl* controls);
int MarkerSheet_Preview(GObj gobj, DialogControl* controls);
void FunctionSheet_Preview(GObj gobj, DialogControl* controls);
