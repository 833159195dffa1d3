// Quantities that dialogs show as notation: marked objects of the current sketch (the
// transformation dialogs), the domain of a plot (the Plot page) and the objects the plotting
// dialogs hold.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

enum : int32_t {
  kDlgQuantity_PlotTableDataPair = 0,
  kDlgQuantity_VectorStart = 1,   // role 3
  kDlgQuantity_VectorEnd = 2,     // role 4
  kDlgQuantity_Angle = 3,         // role 12, else 13, else the angle by three points
  kDlgQuantity_Ratio = 4,         // role 14, else the ratio of two segments or three points
  kDlgQuantity_FirstDistance = 5,   // role 22
  kDlgQuantity_SecondDistance = 6,  // role 23
  kDlgQuantity_Center = 7,        // "About Center" and the marked centre
  kDlgQuantity_DomainBetweenEndpoints = 8,  // dialog data: the properties dialog's DialogSheetTable
  kDlgQuantity_LabelExample = 9,            // dialog data: the multi-label dialog's controls
  kDlgQuantity_PlotPointsX = 10,            // dialog data: the plot-value dialog's controls
  kDlgQuantity_PlotPointsY = 11,
  kDlgQuantity_CurveX = 12,                 // dialog data: the plot-curve dialog's controls
  kDlgQuantity_CurveY = 13,
};

// A new notation tree of the quantity, or none (a missing role or object, no memory).
MemRef Dlg_GetMFSQuantity(int32_t request, const void* dialogData);
