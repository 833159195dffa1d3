// The controllers of the plotting dialogs: Plot Points (points by rectangular or polar
// coordinates), Plot Value (a point on a path at a parameter value) and Plot Parametric
// Curve (a curve traced by two functions of t). Each command fills its dialog's record,
// keeps a back-click session open while the dialog runs so that clicking an object fills a
// field, answers the dialog's change notifications and builds the objects.
#pragma once

#include <cstdint>

#include "dialogs/dlg_item.h"
#include "gobjdefs/gobj.h"
#include "mfs/mfs_stream.h"

// The dialog types and help topics of the three dialogs.
constexpr int32_t kPlotPointsDialogType = 7, kPlotValueDialogType = 8, kPlotCurveDialogType = 9;
constexpr int32_t kPlotPointsHelp = 34, kEditPlotPointsHelp = 35, kPlotValueHelp = 36, kPlotCurveHelp = 37;

// The Plot Points record.
enum : int32_t {
  kPlotPoints_Mode = 0,         // choice: 1 rectangular (x, y), 0 polar (r, θ)
  kPlotPoints_First = 1,        // number: x or r typed
  kPlotPoints_FirstObject = 2,  // object: the measurement giving the first coordinate, or none
  kPlotPoints_Second = 3,       // number: y, or θ in the sketch's angle unit
  kPlotPoints_SecondObject = 4,
  kPlotPoints_LastMode = 5,     // the mode at the last change notification
  kPlotPoints_PlotNow = 6,      // set to 1 by the dialog's Plot button
  kPlotPoints_Editing = 7,      // the plotted point being edited, or none
  kPlotPointsItems = 8
};
struct PlotPointsRecord {
  DlgItem items[kPlotPointsItems];
};

// The record a new Plot Points dialog starts from, for the marked coordinate system (or
// none) and the sketch's angle unit.
PlotPointsRecord PlotPoints_NewRecord(GObj system);
// The value a coordinate field stands for (item 1 with 2, or 3 with 4): the object's value
// when it is defined and finite, else 0; the typed number when no object is set.
double PlotPoints_FieldValue(const PlotPointsRecord* record, int32_t numberItem);

// Plots the point the record describes and selects it (edits item 7's point instead, as one
// undoable step). The new point, or none.
GObj ConstructPlottedPoint(PlotPointsRecord* record);
// The dialog's change procedure: converts the fields between rectangular and polar when the
// mode changed, and plots when the Plot button was pressed. 1 when it converted.
int32_t PlotPointsChangedRectPolarCallback(PlotPointsRecord* record);

// The Plot Value record: the stream options come first so that the explanation's
// internalizer can reach the rest.
enum : int32_t {
  kPlotValue_Value = 0,        // number: the value typed
  kPlotValue_Measurement = 1,  // object: the measurement giving the value, or none
  kPlotValue_Path = 2,         // object: the path to plot on, or none
  kPlotValue_Explanation = 3,  // notation: the explanation, or none
  kPlotValue_Self = 4,         // private: state 3 enables Plot, 2 disables it; the record's address
  kPlotValueItems = 5
};
struct PlotValueRecord {
  MFS_StreamInOptions options;
  DlgItem items[kPlotValueItems];
  GObj lastPath;
  double lastValue;
};
// A record for the measurement and path (either may be none).
void PlotValue_InitRecord(PlotValueRecord* record, GObj measurement, GObj path);
// The dialog's change procedure, given item 0 of its record: rebuilds the explanation and
// the state of the Plot button. 1 when it rebuilt, 0 when nothing changed.
int32_t PlotValueDialogChangedCallback(DlgItem* items);
// Fills the explanations' parameters: "0" and "1" the ends of the path's domain, "2" its name.
int32_t PlotValueMFSParameterInternalizer(MemRef* node, const void* text, int32_t length, MemRef parent,
                                          MFS_StreamInOptions* options);
// 1 when the value (the measurement's, when one is given) lies on the path.
int32_t PlotValue_IsValueInPathDomain(GObj path, GObj measurement, double value);
// Whether the measured value can be plotted on the path now: 0 when the value is missing or
// not finite, 1 on a path without a bounded domain, else whether the value lies in it. The
// last argument is unused (0).
int32_t PlotValue_IsWithinPathDomain(GObj path, GObj measurement, int32_t unused);

// The Plot Curve record.
enum : int32_t {
  kPlotCurve_Caption = 0,    // notation: "Plot (x, y)" or "Plot (r, θ)"
  kPlotCurve_XFunction = 1,  // object: the function for x (or r)
  kPlotCurve_YFunction = 2,  // object: the function for y (or θ)
  kPlotCurve_Mode = 3,       // choice: 1 polar, 0 rectangular
  kPlotCurve_Low = 4,        // number: the smallest t
  kPlotCurve_Between = 5,    // notation: shown between the bounds
  kPlotCurve_High = 6,       // number: the largest t
  kPlotCurveItems = 7
};
struct PlotCurveRecord {
  DlgItem items[kPlotCurveItems];
};
// The captions' parameters: "I" and markup (the variable letters), italic when the sketch
// prefers italic labels; "1" the variable t.
int32_t PlotCurveDlg_MFSParameterInternalizer(MemRef* node, const void* text, int32_t length, MemRef parent,
                                              MFS_StreamInOptions* options);
// The dialog's change procedure: the caption follows the mode. Returns 1.
int32_t PlotCurveDialogChangedCallback(PlotCurveRecord* record);
// A new horizontal node showing the function applied to t, as in "f(t)".
MemRef PlotCurveDialogUI_GetParametricFunctionAppearance(GObj function);
// The t domain of the next Plot Curve dialog: the last confirmed one, 0 to 1 at start.
void PlotCurve_GetRememberedDomain(double* low, double* high);
void PlotCurve_SetRememberedDomain(double low, double high);
