// Path markers ("tick marks"): one to four marks of one style drawn on a path at one of its
// parameters. The record keeps the marker's definition (the first four fields, which are also
// its creation data and what its undo steps save) and its computed outline, from which hit
// tests, bounds and the platform's drawing work.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/geom_types.h"
#include "porvane/geometry/int_rect.h"

struct ArchiveRequest;
struct ArchiveVersionInfo;
struct TemplateParameter;
struct OS_DrawingWindow;
struct OutputContext;

// Styles.
constexpr int32_t kPathMarkerStyle_Crossbar = 0;
constexpr int32_t kPathMarkerStyle_OpenArrow = 1;
constexpr int32_t kPathMarkerStyle_HollowArrow = 2;
constexpr int32_t kPathMarkerStyle_SolidArrow = 3;
constexpr int32_t kPathMarkerMaxTicks = 4;

// The definition: the creation data of a new marker and the state its undo steps keep.
struct PathMarkerDefinition {
  double pathParam;   // the path's own parameter
  int32_t numTicks;   // 1..4
  int32_t style;      // kPathMarkerStyle_*
  int32_t direction;  // arrows: 1 toward increasing parameter, 0 backward
  int32_t reserved;
};
static_assert(sizeof(PathMarkerDefinition) == 24, "the definition is the marker's 24 bytes of creation data");

// The kind data after the object header.
struct PathMarkerData {
  PathMarkerDefinition def;
  DPoint location;         // the point of the path at pathParam
  DPoint tangent;          // the marker's axis: the unit tangent times the signed size
  INT_Point pixelLocation;  // location rounded
  INT_Point outline[4];     // corners c0..c3, for hit tests and bounds
  int32_t reserved;
};

constexpr uint32_t kPathMarkerRecordBytes = kGObjHeaderBytes + sizeof(PathMarkerData);
constexpr int32_t kPathMarkerArchiveBytes = 16;

inline PathMarkerData* PathMarker_Data(GObj marker) { return GObj_KindData<PathMarkerData>(marker); }

// The relation's constraint: the point and direction of the path at pathParam and the
// outline; undefined where the path has no point there.
void pathMarkerConstraint(GObj marker, const GObj* parents);

// Kind procedures.
int PathMarkerKind_PostAllocInit(GObj marker, void* data);
void PathMarkerKind_DEBUG_Describe(int32_t logFile, GObj marker);
void PathMarkerKind_PrintProc(OS_DrawingWindow* window, GObj marker, OutputContext* context);
int PathMarkerKind_isHit(INT_Point point, GObj marker);
int PathMarkerKind_isRectHit(const INT_Rect* rect, GObj marker);
// Colour and line width.
int32_t PathMarkerKind_GetFormattingAbilities_UTIL(GObj marker);
// The 16-byte archive of the definition; a record shorter than 16 bytes is 37.
int32_t PathMarker_NGArchive(ArchiveRequest* request, GObj marker);
// The field-by-field form behind it (modes of ArchiveReadWriteFunc).
int32_t PathMarker_ReadWriteArchive(int32_t mode, void* address, int32_t* sizeInOut,
                                    const ArchiveVersionInfo* destination, uint8_t* bytes, int32_t* bytesRemaining,
                                    const ArchiveVersionInfo* source);

// 1 when the existing marker and the requested definition (none: never) define the same
// marker: the same parameter, count and style, and the same direction for arrows.
int PathMarker_MatchesDefinition(GObj existing, void* requested);
// Turns the definition kept in the kind data block around (a marker played onto a path whose
// sense was reversed): the parameter becomes 1 - t and an arrow's direction flips.
void PathMarker_ReverseDirection(MemRef kindData);
// Whether a style points along the path (the arrows).
bool PathMarker_IsDirectional(int32_t style);

// The marker's look: its style and the direction of a directional style.
struct PathMarkerStyle {
  int32_t cap;
  int32_t direction;
};
PathMarkerStyle PathMarker_GetStyle(GObj marker);

// The defaults of new markers: parameter 0, one mark, a crossbar, forward.
PathMarkerDefinition PathMarker_GetDefaults();
// The mark count of new markers becomes 1 again (the marker tool was chosen).
void PathMarker_ResetDefaultMarkCount();
// Tests only: the defaults of a fresh start.
void PathMarker_DEBUG_ResetDefaults();

// The parameter of the path's point nearest the click. Fatal for an object that is no path.
void PathMark_HandlePathClick(GObj path, const INT_Coord point[2], double* outParam);
// Makes a marker with the default definition where the path was clicked, as one undo step,
// and selects it (the selection is emptied first unless the flags hold the extend bit 2).
// Returns the marker, or none.
GObj PathMarkTool_ConstructOnPath(GObj path, uint32_t click, uint16_t flags);
// One mark more, 4 wrapping to 1, as one undo step carried out at once; the count becomes the
// default unless a modifier (any of 0x123) is held.
void PathMarker_CycleMarkCount(GObj marker, uint32_t point, uint16_t flags);
// The marker's gesture handler (verbs of the gesture-tracker protocol): 1 records its state
// as an undo step, 2 slides it to the point of its path nearest the mouse, 3 and 12 nothing.
void PathMarkUI_PathMarkerDragHandler(GObj marker, uint32_t point, uint16_t flags, int32_t action);

// Records a marker change as one undo step of a lightweight owner: the state (the given one,
// else the marker's definition now) and the value (a construction's flags, 1 for a change);
// with perform the step is carried out at once by redoing it. 1, or 0 when no step could be
// recorded.
int letUndoPathmarkStateConfig(GObj marker, uint16_t value, const PathMarkerDefinition* state, int perform);
// The owner procedure of those steps.
void PathMarker_UndoRedoMessageHandler(uint32_t record, int32_t message, TemplateParameter* params);

// The style command, items 0-5: 0-3 set the style of the selected markers, 4 and 5 the
// direction (forward, backward) of the selected arrows; unless the item carries 0x100 the
// choice also becomes the default.
void PathMarker_SetStyleOrDirection(int32_t item);
