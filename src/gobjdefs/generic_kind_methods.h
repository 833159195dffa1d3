// Small procedures that many kinds share in their kind-table slots.
#pragma once

#include "books/archive_request.h"
#include "gobjdefs/gobj.h"
#include "gobjdefs/kind_table.h"
#include "porvane/geometry/int_rect.h"

// Label allowed: 1 for kinds whose objects carry a label, 0 for the others.
int GenericKind_LabelsAllowed(GObj gobj);
int GenericKind_LabelsNotAllowed(GObj gobj);
// Default opacity: 1.0 for all kinds without their own; 0.25 for angle markers.
float GenericKind_FullOpacity(GObj gobj);
float GenericKind_AngleMarkerOpacity(GObj gobj);
// Default colour class, with or without an object: 2 circles and arcs, 3 polygons and
// interiors, kUncolorableObjectColorSentinel for maps.
int32_t GenericKind_CurveColorClass(GObj gobj);
int32_t GenericKind_InteriorColorClass(GObj gobj);
int32_t GenericKind_UncolorableColorClass(GObj gobj);
// Intersectable: intersections with every object of the kind can be constructed.
int GenericKind_AlwaysIntersectable(GObj gobj);

struct Sketch;

// Gives the sketch a random default interior colour from the document colour table (up to
// ten draws); nothing with fewer than two colours.
void GenericInterior_RandomlyRecolorInteriorColorComponent(Sketch* sketch);

struct ArchiveRequest;
struct OS_DrawingWindow;

// Hit tests against the bounds: the point inside (measurements, expressions, tables); the
// rectangle overlapping, touching included (text, measurements, buttons, expressions,
// tables); never (maps).
int GenericKind_BoundsHit(INT_Point point, GObj gobj);
int GenericKind_BoundsOverlap(const INT_Rect* rect, GObj gobj);
int GenericKind_NoHit(INT_Point point, GObj gobj);
// Draws nothing (maps).
void GenericKind_NoDrawing(OS_DrawingWindow* window, GObj gobj);
// Default opacity of interiors: the default interior opacity preference in the ordered
// drawing layer, else 1.0.
float GenericKind_InteriorOpacity(GObj gobj);
// Formatting abilities of lines (straights, circles, axes, arcs) and of interiors
// (polygons, circle and arc interiors).
int32_t TraceableUsuallyColorableLineStyleKind_GetFormattingAbilities_UTIL(GObj gobj);
int32_t TraceableUsuallyColorableInteriorLineStyleInteriorFrameStyleNoPointStyle_GetFormattingAbilities_UTIL(GObj gobj);
// The geometry archive of the kinds whose stored geometry is one fixed block of doubles at
// fieldOffset of the record, of the same size in the internal and external forms: an
// external source shorter than the block is refused with 37, a longer one is read with 4;
// when the live object received the block, afterRead brings its secondary geometry up to
// date. At most 64 bytes.
int32_t GenericKind_FixedGeomArchive(ArchiveRequest* request, int32_t fieldOffset, int32_t bytes,
                                     ArchiveBlockConverter convert, GObjProc afterRead);
// The geometry archive of box kinds: the bounds as four signed 16-bit values.
int32_t GenericKind_BoundsGeomArchive(ArchiveRequest* request, GObj gobj);
// A copy of the record for evaluation on a worker thread: its own copy of the parents
// thread, the same data thread (shared), the same genus; not in the sketch and no child of
// its parents. None when memory is refused.
GObj GObj_CloneRecord(GObj gobj);
// The map geometry of box kinds: moves the destination's bounds so that its centre lands
// where the map takes the source's centre (each offset clamped to 30000).
void GenericKind_BoxMapGeometry(GObj source, GObj destination, void* argument, PointMapProc map);
// Balloon placers: the default one (centre placement, result 0) and the one that places at a
// third, two thirds or the middle of the bounds, kept inside the sketch's window.
int GenericKind_DefaultBalloonPlacer(GObj gobj, int32_t placement, INT_Point* out);
int GeomBoundsLeftRightCenter_BalloonPlacer(GObj gobj, int32_t placement, INT_Point* out);

// Converts one element of an NG archive: towards the live data (toIntrinsic), from it
// (fromIntrinsic), or, with both 0, between the internal and external forms in the
// direction the request gives.
using NGElementConverter = int32_t (*)(void* destination, const void* source, int32_t toIntrinsic,
                                       int32_t fromIntrinsic, const ArchiveRequest* request);
// Sizes or copies a fixed element of an object's record (at fieldOffset) between the live,
// internal and external forms. 0, or 28 for an operation it does not handle.
int32_t GenericNGArchiveUtil(ArchiveRequest* request, int32_t fieldOffset, int32_t internalSize, int32_t externalSize,
                             NGElementConverter convert);
// True for CompositeText_C and PeggedText_C.
bool IsCompositeTextRelation(int32_t relation);
