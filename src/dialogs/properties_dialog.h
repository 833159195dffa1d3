// The object properties dialog: the pages that apply to one object, shown modally through
// the sheet protocol, with live previews that a cancel undoes and a retarget that moves the
// dialog to an object clicked in the sketch. This file holds the dialog's machinery and the
// Object, Label, Opacity, Value and Plot pages; properties_pages.h the pages of buttons,
// markers, iteration, parameters, tables, axes and functions.
#pragma once

#include <cstdint>

#include "dialogs/dialog_sheets.h"
#include "gobjdefs/gobj.h"

// The seventeen pages, in the order of the sheet table.
enum : int32_t {
  kPropertySheet_Object = 0,
  kPropertySheet_Label = 1,
  kPropertySheet_Marker = 2,
  kPropertySheet_Opacity = 3,
  kPropertySheet_Plot = 4,
  kPropertySheet_Value = 5,
  kPropertySheet_AnimateButton = 6,
  kPropertySheet_ShowHideButton = 7,
  kPropertySheet_MoveButton = 8,
  kPropertySheet_ScrollButton = 9,
  kPropertySheet_LinkButton = 10,
  kPropertySheet_Presentation = 11,
  kPropertySheet_Iteration = 12,
  kPropertySheet_Parameter = 13,
  kPropertySheet_Table = 14,
  kPropertySheet_Axis = 15,
  kPropertySheet_Function = 16,
  kPropertySheetCount = 17,
};

// Object page controls.
enum : int32_t {
  kPropObject_Target = 0,       // the object (hidden)
  kPropObject_NextTarget = 1,   // the object clicked to retarget to (hidden)
  kPropObject_Hidden = 2,       // "&Hidden"
  kPropObject_WasHidden = 3,    // the hidden state at load (hidden)
  kPropObject_Parents = 4,      // a thread of the parents, each once
  kPropObject_Children = 5,     // a thread of the children, each once
  kPropObject_ArrowSelectable = 6,
  kPropObject_Description = 7,  // static text
};
// Label page controls.
enum : int32_t {
  kPropLabel_Text = 0,     // up to kPropLabelUnits characters
  kPropLabel_Show = 1,     // "&Show Label"
  kPropLabel_Style = 2,    // a block holding the MFS_Style of the label
  kPropLabel_UseLabel = 3,
  kPropLabel_UseLabelCaption = 4,  // the row of table 17 that captions control 3
};
constexpr int32_t kPropLabelUnits = 256;
// Opacity page controls.
enum : int32_t { kPropOpacity_Percent = 0, kPropOpacity_Frame = 1 };
// Value page controls and its "Display With" choices.
enum : int32_t {
  kPropValue_Precision = 0,
  kPropValue_DisplayWith = 1,
  kPropValue_ParamValue = 2,
  kPropValue_ParamUnit = 3,
  kPropValue_EditBox = 4,
};
constexpr int32_t kDisplayWith_Original = 0;
constexpr int32_t kDisplayWith_NoName = 1;
constexpr int32_t kDisplayWith_CurrentLabel = 3;
// Plot page controls.
enum : int32_t {
  kPropPlot_Samples = 0,
  kPropPlot_Discrete = 1,
  kPropPlot_BesideLow = 2,
  kPropPlot_DomainLow = 3,
  kPropPlot_DomainHigh = 4,
  kPropPlot_BesideHigh = 5,
  kPropPlot_Endpoints = 6,
  kPropPlot_Distortion = 7,
};

// Shows the object's properties, opening on the sheet when the object shows it (else on the
// Object page); newObject for an object the caller has just made (it cannot be hidden from
// here and its changes record no undo of their own). Whether the user confirmed;
// *notConfirmed (optional) receives the opposite. A dialog that cannot be prepared shows
// nothing and counts as not confirmed.
int32_t Dlg_InvokePropertiesDialog(GObj gobj, int32_t sheet, int32_t newObject, int32_t* notConfirmed);
// The page the dialog was last left on; the Properties command opens there.
int32_t DlgProp_LastSheetUsed();
// Tests only: how many times the dialog was asked for since the last call, and the object and
// page of the last request.
int32_t Dlg_Debug_TakePropertiesRequests(GObj* lastObject, int32_t* lastPage);

// The page of an action button's type: hide/show, animate, move, scroll, link, presentation;
// the Label page for sound buttons.
int32_t Dlg_PropertySheetFromActionButton(GObj button);
// Whether the dialog shows the page for the object.
bool DlgProp_SheetIsShown(GObj gobj, int32_t sheet);
int32_t DlgProp_GetSheetControlCount(int32_t sheet);

// The contents-changed procedure: keeps the Label and Value pages in step and previews the
// Iteration, Animate, Marker, Function and Opacity pages. Non-zero when the controls must be
// shown again.
int PropertiesHaveChangedCallback(void* dialogData);
// The dialog's answer to a click in the sketch while it is open: the back-click stores the
// clicked object in the Object page's control 1 and reports 1, and the platform then calls
// this to move the dialog there, the old object's changes applied. With Shift held the page
// shown stays up when the new object has it. Returns 1: every page must be built again.
int PropTargetChangedCallback(void* dialogData);

// The title of the Plot page's domain, with the unit of the plot's variable.
void Dlg_PropPlot_GetDomainTitleWithUnits(char16_t* text, int32_t capacity, GObj plot);
// The caption of the Value page's first "Display With" choice (into text of capacity units,
// when given) and whether that choice is shown.
void Dlg_PropValue_GetDisplayWithOriginalNameAppearance(GObj gobj, char16_t* text, int32_t capacity, int32_t* shown);
// A parameter's unit class: 0 none, 1 angle, 2 distance.
int32_t GetParamUnitIndex(GObj parameter);

// The Object, Label, Opacity, Value and Plot pages: (operation, object, the page's array).
void ObjectSheetHandler(int32_t operation, GObj gobj, DialogControl* controls);
void LabelSheetHandler(int32_t operation, GObj gobj, DialogControl* controls);
void LayerSheetHandler(int32_t operation, GObj gobj, DialogControl* controls);
void ValueSheetHandler(int32_t operation, GObj gobj, DialogControl* controls);
void LocusSheetHandler(int32_t operation, GObj gobj, DialogControl* controls);

// What the pages share while the dialog is open.
// The live sheet table of the open dialog (none shown: every array null).
DialogSheetTable* DlgProp_Sheets();
// The object the dialog has just been asked to set up as new, or none.
GObj DlgProp_NewObjectTarget();
// Whether the current sketch is the custom tool shown in the script view.
bool DlgProp_InScriptView();
// Whether the object is a given of the tool shown in the script view.
bool DlgProp_IsToolGiven(GObj gobj);
