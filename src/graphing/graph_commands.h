// The graph commands: coordinate systems and grids, snapping, plotting points, values,
// tables and parametric curves, derivatives, new parameters and table data. The coordinate-
// system, grid and snap commands are built here, the plotting dialogs in graphing/graph_ui.cpp
// the derivative command in algebra/derivative_command.cpp and the table commands in
// graphing/table_commands.cpp.
#pragma once

#include <cstdint>

#include "porvane/uicommnd/command_procs.h"

// Action procedures of the command table, each run with the argument its appearance chose.
void UIC_DefineCoordSys_actionProc(int32_t argument);
void UIC_ShowHideGrid_actionProc(int32_t argument);
void UIC_SnapToGrid_actionProc(int32_t argument);
void UIC_PlotPoints_actionProc(int32_t argument);
void UIC_PlotValue_actionProc(int32_t argument);
void UIC_ChangeGridForm_actionProc(int32_t argument);
void UIC_Derivative_actionProc(int32_t argument);
void UIC_NewParameter_actionProc(int32_t argument);
void UIC_AddTableData_actionProc(int32_t argument);
void UIC_RemoveTableData_actionProc(int32_t argument);
void UIC_PlotTableData_actionProc(int32_t argument);
void UIC_ChangeGridStyle_actionProc(int32_t argument);
void UIC_PlotParametricCurve_actionProc(int32_t argument);
// Performs a grid-style change (both directions): exchanges the record {system, style,
// hidden state} with the system's.
void ChangeGridStyle_OwnerAction(void* payload, int32_t undo);
// Appearance procedures: (slot, param) -> text, embellishment, action and argument; enabled.
UIC_AppearanceFn CoordSysForm_appProc;
UIC_AppearanceFn UIC_SnapToGrid_appProc;
UIC_AppearanceFn UIC_ShowGrid_appProc;
