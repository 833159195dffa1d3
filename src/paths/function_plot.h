// Function plots: samplers whose samples come from evaluating one function (y = f(x) and the
// other forms) or two (parametric curves) over the domain, on the worker pool, each worker
// evaluating the functions' shared bulk programs in batches.
#pragma once

#include <cstdint>

#include "calc/bulk_expr.h"
#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"

struct CoordSysData;

// What all chunks of one plot evaluation share.
struct PlotTask {
  const BulkExpr* first;
  const BulkExpr* second;  // parametric curves only
  int32_t polarByAngle;    // the projection is r = f(theta)
  double step;
  const CoordSysData* coordSys;
  int32_t projection;
  int32_t relation;
};

// One worker's part: samples first .. first + count - 1, driver values t0 .. tEnd.
struct PlotChunk {
  const PlotTask* task;
  unsigned char* samples;  // the chunk's first sample
  int32_t sampleSize;
  int32_t count;
  int32_t firstSample;
  double t0;
  double tEnd;
  INT_Rect bounds;
  double values[1024];
  int32_t defined[1024];
};

// The constraint of FunctionPlot_C, ParametricCartesianCurvePlot_C and
// ParametricPolarCurvePlot_C.
void functionPlotConstraint(GObj plot, const GObj* parents);
void SampleSingleFunctionPlot_EffConThreadProc(void* chunk);
void SampleTwinFunctionsPlot_EffConThreadProc(void* chunk);
// The plotted function of a FunctionPlot_C.
GObj FunctionPlot_GetFunctionFromPlot(GObj plot);
// The FunctionPlot_C children of a function whose form is being edited to newType: counted;
// with atomBytes, the room of one domain atom each is added to it; with a cursor, an atom
// of the domain the new form calls for is written for each (the plots themselves are left
// as they are: performing the step installs the new domains).
int32_t FunctionPlot_prepareFunctionChildrenForEditedFunction(GObj function, uint8_t** cursor, int32_t newType,
                                                              uint32_t* atomBytes);
