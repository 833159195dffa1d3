// Coordinate systems and the records of axes. A coordinate system (kind 8, relation
// CoordSys_C) joins a horizontal and a vertical axis (its two parents, in that order) into a
// polar, square or rectangular grid: it takes its origin and units from the axes, derives the
// spacing of its grid lines from them, is hit only near the crossings of its grid, snaps
// points to whole coordinates and archives its form and style.
//
// Invariants: a system is defined exactly when both axes are; its bounds are always the whole
// drawing range; its spacings are derived and never stored.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "gobjdefs/straight_kind.h"
#include "mfs/mfs_style.h"
#include "porvane/geometry/geom_types.h"
#include "porvane/geometry/int_rect.h"

struct ArchiveRequest;
struct OS_DrawingWindow;
struct OutputContext;

// Grid forms and styles.
constexpr int32_t kGridForm_Polar = 0;
constexpr int32_t kGridForm_Square = 1;
constexpr int32_t kGridForm_Rectangular = 2;
constexpr int32_t kGridStyle_Lines = 0;
constexpr int32_t kGridStyle_Dotted = 1;

// The data after the header of a coordinate system.
struct CoordSysData {
  DPoint origin;             // sketch pixels
  double horizontalUnit;     // pixels per coordinate unit along x
  double verticalUnit;       //   and along y
  double horizontalSpacing;  // pixels between grid lines (polar: between rings); derived
  double verticalSpacing;
  int32_t gridForm;   // kGridForm_*
  int32_t gridStyle;  // kGridStyle_*
  // 0 at creation; 1 while the system is out of the sketch for undo after it was the marked
  // system, so that it takes the mark back when it returns (sketch/roles.cpp).
  int32_t wasMarked;
  int32_t lastDefined;  // the defined flag seen by the last recomputation
};

// The init data of CoordSysKind_postAllocInit and the intrinsic form of its archive.
struct CoordSysInitData {
  int32_t gridForm;
  int32_t gridStyle;
};

// The axis part: tick data, measured labels and the label templates.
constexpr int32_t kAxisLabelWindow = 60;
constexpr int32_t kAxisLabelTemplates = 10;
constexpr int32_t kMAX_AXIS_MFSMap_PARAMETERS = 2;

struct AxisLabelEntry {
  int16_t xOffset;  // the label's baseline start relative to its tick
  int16_t yOffset;
  int32_t width;
  int32_t ascent;
  int32_t descent;
  int32_t valid;
};

struct AxisTickCache {
  int32_t generation;  // the object's change count when the ticks were computed
  double factor;       // 1, or pi with trigonometric units
  double interval;     // pixels between tick positions
  double labelSpacing; // pixels between labels
  int32_t intervalsPerLargeTick;
  int32_t intervalsPerText;  // a multiple of intervalsPerLargeTick
  AxisLabelEntry entries[kAxisLabelWindow];
  int32_t firstLabelIndex;  // the label index of entries[0]
};

struct AxisLabelTemplate {
  MemRef tree;
  MemRef cell[kMAX_AXIS_MFSMap_PARAMETERS];  // the text nodes filled with the label's parts
};

struct AxisTickLabelFormat {
  int32_t decimals;
  double smallestPlain;  // magnitudes outside [smallestPlain, largestPlain] are scientific
  double largestPlain;
};

// The data after the header of an axis: the straight record, then the axis's own fields.
struct AxisData {
  StraightData straight;  // origin -/+ 100 pixels along the axis
  double unitLength;      // pixels per coordinate unit
  DPoint origin;
  MFS_Style tickLabelStyle;  // the label style one script level smaller
  int32_t horizontal;        // 1 horizontal, 0 vertical
  int32_t trigUnits;         // 1 ticks in multiples of pi
  AxisTickLabelFormat labelFormat;
  int32_t widestLabel;
  int32_t tallestLabel;
  INT_Rect labelMargin;  // extent of ticks and labels around the axis line, relative to it
  AxisTickCache tickCache;
  AxisLabelTemplate templates[kAxisLabelTemplates];
};

// The init data of AxisKind_postAllocInit and the intrinsic form of its archive.
struct AxisInitData {
  int32_t horizontal;
  int32_t trigUnits;
};

constexpr uint32_t kCoordSysRecordBytes = kGObjHeaderBytes + sizeof(CoordSysData);
constexpr uint32_t kAxisRecordBytes = kGObjHeaderBytes + sizeof(AxisData);

inline CoordSysData* CoordSys_Data(GObj gobj) { return GObj_KindData<CoordSysData>(gobj); }
inline AxisData* Axis_Data(GObj gobj) { return GObj_KindData<AxisData>(gobj); }
inline CoordSysData* CoordSys_RecordData(GObjRecord* rec) { return GObj_RecordData<CoordSysData>(rec); }
inline AxisData* Axis_RecordData(GObjRecord* rec) { return GObj_RecordData<AxisData>(rec); }

// Step tables: each row leads to the next row's step by its multiplier and to the previous
// row's by its divisor; the rows repeat cyclically.
struct TickStep {
  double multiplier;
  double divisor;
  int32_t intervalsPerLargeTick;
  int32_t largeTicksPerLabel;
};
extern const TickStep kVerticalTickSteps[3];
extern const TickStep kHorizontalTickSteps[3];
extern const TickStep kTrigTickSteps[5];

// Fits the spacing into [minimum, maximum] by walking the table from row 0; the row reached
// gives the intervals per large tick and per label (each out optional). A spacing that is
// not a positive finite number, or limits that cannot be met, leave it as far as it got:
// the walk stops rather than run away on a damaged document's unit.
void TickSteps_FitSpacing(const TickStep* table, int32_t rows, double minimum, double maximum, double* spacing,
                          int32_t* intervalsPerLargeTick, int32_t* intervalsPerLabel);

// The kind procedures.
int CoordSysKind_postAllocInit(GObj gobj, void* data);
void coordSysConstraint(GObj gobj, const GObj* parents);
int CoordSysKind_isHit(INT_Point point, GObj gobj);
int32_t CoordSys_NGArchive(ArchiveRequest* request, GObj gobj);
int32_t CoordSysKind_GetFormattingAbilities_UTIL(GObj gobj);
int32_t CoordSysKind_DefaultColorSlot(GObj gobj);
void CoordSysKind_PrintRender(OS_DrawingWindow* window, GObj gobj, OutputContext* context);
void CoordSysKind_DEBUG_Describe(int32_t logFile, GObj gobj);

// Bounds to the whole drawing range, spacings from the units, then the grid spacing.
void CoordSys_ResetGridGeometry(GObjRecord* rec);
// The spacings of the grid lines from the units and the axes' step tables.
void CoordSys_ComputeGridSpacing(GObjRecord* rec);
// The system's axes; fatal unless it is a CoordSys_C object with a horizontal first axis and
// exactly two parents.
void ExtractAxes(const GObjRecord* rec, GObj* horizontalAxis, GObj* verticalAxis);
// Whether a system of the form with those axis flags is a trig system; a form outside 0..2
// warns and answers false.
bool IsCoordSysTrig_UTIL(int32_t form, int32_t horizontalTrig, int32_t verticalTrig);
// The axes' trigonometric flags (each out optional); whether the system is a trig system.
bool CoordSys_GetAxesTrigFlags(GObj coordSys, int32_t* horizontalTrig, int32_t* verticalTrig);
// The object itself when it is a coordinate system; else the one system among its children
// (directly or through a child axis); none when there is none or more than one.
GObj CoordSys_GetUniqueCoordSysOfGObj(GObj gobj);

// Moves the location to the nearest whole coordinates of the system (polar: whole radius and
// 15-degree direction). The system must be a defined coordinate system.
void SnapToGrid_UTIL(DPoint* location, GObj coordSys);

// The system's horizontal axis (its first parent, when that is an axis), or none.
GObj CoordSys_GetXAxis(GObj coordSys);
// What an axis is measured from: its origin point, or the unit circle of a unit-circle axis
// (its first parent), or none.
GObj Axis_GetOriginObject(GObj axis);
// Whether the system's coordinates are rectangular (a square or rectangular grid, not polar).
bool CoordSys_IsRectangular(GObj coordSys);
// 1 when the grid is shown, or hidden with both axes shown.
int CoordSysVisible(GObj coordSys);
// 1 unless both axes are hidden.
int CoordSysHasVisibleAxis(GObj coordSys);
// 1 when every child of the point is an axis, a hidden object or a unit point.
int GraphUI_PointServesOnlyGrid(GObj point);
// Shows (show non-zero) or hides the system with its axes, origin and unit point as one
// undo step; an origin or unit point that serves more than the grid stays shown.
void ShowCoordSys(GObj coordSys, int32_t show);
// Builds origin, unit points, two axes and the system as one construction (flags: 0x01
// selected origin, 0x02 selected distance, 0x04 selected second distance, 0x08 selected unit
// circle, 0x10 selected unit point), marks it in role 24 and returns it; none when any
// construction failed or a flag names an object the selection lacks. The hints, used only
// without flags, are the extreme coordinates a new plot wants to show.
GObj CreateNewCoordinateSystem(int32_t flags, int32_t xTrig, int32_t yTrig, int32_t selectAfter, int32_t withUndo,
                               int32_t form, const double* hint1, const double* hint2);
