// Drawing an axis: its line, tick marks and tick labels. Labels are small notation trees
// built from ten templates per axis (a number, a minus number, scientific forms, multiples
// and fractions of pi) whose two text cells are filled per label. Measured labels are kept in
// the axis's 60-entry label window, re-centred on demand, so that they are measured when the
// ticks change rather than on every frame.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "graphing/coord_sys.h"
#include "mfs/mfs_context.h"

struct OS_DrawingWindow;

constexpr int32_t kAxisLabelTemplate_Number = 0;
constexpr int32_t kAxisLabelTemplate_PiFraction = 8;

// Filled per draw by SetupRenderingData.
struct AxisRenderingData {
  double linePosition;  // the axis line's y (horizontal) or x (vertical)
  int16_t rangeStart;   // the clip along the axis, widened by half the largest label
  int16_t rangeEnd;
  double tickStart;  // line position -/+ the tick half length
  double tickEnd;
  int32_t first;  // intervals from the range start to the origin
  int32_t count;  // intervals in the range
  int32_t tickPhase;
  int32_t labelPhase;
  int32_t polar;
};

// The notation context of one draw: the window's (or a measuring) port, the tick label
// style and the object's opacity.
struct AxisLabelRenderContext {
  OS_DrawingWindow* port;
  MFSDrawContext draw;
  const INT_Rect* clip;
};

// Templates.
int AxisKind_EnsureLabelTemplates(AxisLabelTemplate* templates);
MemRef AxisKind_StreamLabelTemplate(const char* markup, MemRef cells[kMAX_AXIS_MFSMap_PARAMETERS]);
int AxisKind_HasLabelTemplates(GObj axis);
void AxisKind_MarkLabelTemplatesDirty(GObj axis);

// Label texts and trees.
// The number as label text (at most 63 characters) and, when scientific, its exponent text;
// trailing zeros and a trailing decimal separator dropped.
void AxisLabel_FormatNumber(char* text, char* exponent, double magnitude, int32_t decimals, int scientific);
MemRef AxisLabel_NumberMFS(AxisLabelTemplate* templates, double value, int32_t decimals, int scientific, int timesPi);
MemRef AxisLabel_PiFractionMFS(AxisLabelTemplate* templates, int32_t numerator, int32_t denominator);
// The reduced fraction of pi of the tick; false when it has none below 73 parts.
bool AxisLabel_GetPiFraction(double tickIndex, double pixelsPerPi, double interval, int32_t* numerator,
                             int32_t* denominator);
void ReduceFraction_UTIL(int32_t* numerator, int32_t* denominator);
// The label tree of the tick (a label index times intervalsPerText); *centre is 1.
MemRef GetAxisMFS(double tickIndex, GObj axis, int polar, int* centre);

// The label window.
AxisLabelEntry* AxisKind_GetLabelEntry(GObj axis, int32_t labelIndex);
AxisLabelEntry AxisKind_GetMeasuredLabelEntry(AxisLabelRenderContext* context, GObj axis, int32_t labelIndex,
                                              MemRef* tree);
void AxisKind_FillLabelEntry(AxisLabelRenderContext* context, GObj axis, int32_t labelIndex, MemRef* tree);
void AxisKind_MeasureLabelEntry(AxisLabelRenderContext* context, GObj axis, MemRef tree, int centre,
                                int32_t labelIndex, AxisLabelEntry* entry);
// The rectangle of the label: 0 for label 0 (the origin has none), else 1.
int AxisKind_GetTickLabelRect(GObj axis, int32_t labelIndex, INT_Rect* rect);
// The widest and tallest label the axis can show; 0 when the templates cannot be built.
int AxisGObj_GetMaxTickLabelSize(GObj axis, int32_t* widest, int32_t* tallest);
void AxisKind_GrowMaxLabelSize(MemRef tree, MFSDrawContext* context, int32_t sizes[2]);
// 1 when the axis has a child coordinate system and all of them are polar.
int AxisKind_IsInPolarSystem(GObj axis);

// Drawing, through the primitive and the notation renderers.
void renderAxis(OS_DrawingWindow* window, GObj axis, const INT_Rect* clip, float opacity);
void renderHorizontalAxis(OS_DrawingWindow* window, GObj axis, const INT_Rect* clip);
void renderVerticalAxis(OS_DrawingWindow* window, GObj axis, const INT_Rect* clip);
void SetupRenderingData(AxisRenderingData* data, GObj axis, int32_t clipStart, int32_t clipEnd);
void RenderAxisMFS(GObj axis, int32_t tickIndex, double x, double y, int polar, const INT_Rect* clip);
void Axis_SetTickPen(int32_t lineWeight);
