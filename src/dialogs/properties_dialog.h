// The object properties dialog, in the least form the sketch's mouse needs until property
// sheets exist: it cannot be shown yet.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// Shows the object's properties at the page (1 the label page); newObject for an object just
// made. Nonzero when the dialog could not be shown; *cancelled (optional) receives whether
// the user cancelled. Until the sheets exist the dialog is never shown: 1, cancelled.
int32_t Dlg_InvokePropertiesDialog(GObj gobj, int32_t page, int32_t newObject, int32_t* cancelled);
// Tests only: how many times the dialog was asked for since the last call, and the object and
// page of the last request.
int32_t Dlg_Debug_TakePropertiesRequests(GObj* lastObject, int32_t* lastPage);

constexpr int32_t kPropertySheet_Object = 0;
constexpr int32_t kPropertySheet_Label = 1;
// Whether the dialog would show the page for the object. Least form until the sheets exist:
// the Object page always, the Label page by the object's kind; other pages are never shown.
bool DlgProp_SheetIsShown(GObj gobj, int32_t sheet);
