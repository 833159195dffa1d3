// Axes (kind 9): an infinite horizontal or vertical line through an origin with a unit length
// in pixels and, optionally, trigonometric units whose ticks fall on multiples and fractions
// of pi. Three relations define one (an origin and a unit point, an origin and a distance, a
// unit circle); the record is in graphing/coord_sys.h, drawing in graphing/axis_labels.h.
//
// The tick data is a cache keyed by the object's change count: every reader calls
// AxisKind_InvalidateTickLabelCache first, which recomputes it when the axis has changed.
#pragma once

#include <cstdint>

#include "books/archive_request.h"
#include "gobjdefs/gobj.h"
#include "graphing/coord_sys.h"

constexpr double kAxisTrigFactor = 3.1415926535898;

// The relations.
void internalDistAxisConstraint(GObj axis, const GObj* parents);
void externalAxisConstraint(GObj axis, const GObj* parents);
void unitCircleAxisConstraint(GObj axis, const GObj* parents);

// The kind procedures.
int AxisKind_postAllocInit(GObj gobj, void* data);
void AxisKind_preDispose(GObj gobj);
int32_t AxisKind_NGArchive(ArchiveRequest* request, GObj gobj);
int32_t AxisKind_ReadWriteArchive(int32_t mode, void* address, int32_t* sizeInOut, const ArchiveVersionInfo* destination,
                                  uint8_t* bytes, int32_t* bytesRemaining, const ArchiveVersionInfo* source);
void AxisKind_PrintRender(OS_DrawingWindow* window, GObj gobj, OutputContext* context);
void AxisKind_UpdateTextDimensions(GObj axis);
int32_t AxisKind_DefaultColorSlot(GObj gobj);

// Whether the axis is horizontal.
bool AxisKind_IsHorizontal(GObj axis);
// Sets the trigonometric flag; whether it changed (then the labels are refreshed and the axis
// redrawn).
int AxisKind_SetTrigUnits(GObj axis, int32_t trig);

// The tick cache: recomputed when the axis changed since it was filled.
void AxisKind_InvalidateTickLabelCache(GObj axis);
void AxisKind_InvalidateTickLabelCacheOfRecord(GObjRecord* rec);
// Makes the next AxisKind_InvalidateTickLabelCache recompute.
void AxisKind_ForceTickRecompute(GObjRecord* rec);
// Factor, interval, intervals per large tick and per label, label spacing.
void AxisKind_ComputeTickSpacing(GObjRecord* rec);
// The step table of the axis: trig, else horizontal or vertical.
const TickStep* AxisKind_GetTickStepTable(const AxisData* axis, int32_t* rows);
// TickSteps_FitSpacing with the axis's table.
void AxisKind_FitTickSpacing(const AxisData* axis, double minimum, double maximum, double* spacing,
                             int32_t* intervalsPerLargeTick, int32_t* intervalsPerLabel);

// Label style, format, measured sizes and margins.
void AxisKind_UpdateTickLabelStyle(GObj axis);
void AxisKind_RefreshTickLabels(GObj axis);
void AxisKind_UpdateTickLabelFormat(GObj axis);
void AxisKind_MeasureTickLabels(GObj axis);

// The label nearest the point along the axis: its value (in multiples of pi on a trig axis),
// the point's offset from the origin and the label's rectangle; 1 when a label rectangle was
// produced (never for the origin's).
int AxisKind_IsTickLabelHit(GObj axis, INT_Point point, double* value, double* offset, INT_Rect* rect);
// Whether the point lies on a tick label (its rectangle reaching to the axis line); then the
// value and offset of AxisKind_IsTickLabelHit.
int AxisKind_TickLabelHitMatches(GObj axis, INT_Point point, double* outValue, double* outOffset);

// The axis's path procedures (the line's row with these three replaced).
double AxisPath_ParameterToValue(GObj axis, double parameter);
void AxisPath_PointToValue(GObj axis, const DPoint* point, DPoint* projection, double* value);
void AxisPath_ValueToPoint(GObj axis, const double* value, int32_t* status, DPoint* point);
