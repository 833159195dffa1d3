// The kind table and the map from stored kind ids to rows.
//
// The table is constant data, one row per kind in local-id order. Every kind's universal
// id equals its local id today, but documents only ever store universal ids, so readers go
// through the map; GObjKind_CheckTable proves at start-up that every row and the map agree.
#include "gobjdefs/kind_table.h"

#include <cstddef>
#include <cstdio>

#include "books/embedded_text.h"
#include "books/export_done.h"
#include "calc/expression_archive.h"
#include "calc/expression_kind.h"
#include "calc/function_embedded_text.h"
#include "calc/value_kinds.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/caption_editing.h"
#include "gobjdefs/circle_kind.h"
#include "gobjdefs/generic_kind_methods.h"
#include "gobjdefs/measure_appearance.h"
#include "gobjdefs/measure_archive.h"
#include "gobjdefs/measure_kind.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/text_archive.h"
#include "gobjdefs/text_kind.h"
#include "gobjdefs/text_methods.h"
#include "gobjdefs/picture_gobj.h"
#include "gobjdefs/picture_kind.h"
#include "gobjdefs/picture_resize.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/polygon_kind.h"
#include "gobjdefs/straight_kind.h"
#include "gobjdefs/table_archive.h"
#include "gobjdefs/table_kind.h"
#include "graphing/axis_kind.h"
#include "graphing/coord_sys.h"
#include "iterate/iterate_image.h"
#include "iterate/iterate_map.h"
#include "paths/angle_marker.h"
#include "paths/arc_data.h"
#include "paths/arc_kind.h"
#include "paths/locus_domain_drag.h"
#include "paths/path_balloon.h"
#include "paths/path_marker.h"
#include "paths/sampler_kind.h"
#include "paths/sampler_samples.h"
#include "porvane/kind_renderers.h"
#include "porvane/debug/porv_assert.h"

namespace {

// Gives each object kind its procedures and constants in one constant table, and turns a kind id
// read from a document into a row number. Short aliases name the entries that rows have in common.
// A stored id goes through the current map to a local kind, and that kind indexes the rows. Map
// and rows are each reached through a pointer that tests can swap, but the intersectable lookup
// and the start-up check read the real table directly. The check calls the same lookup that
// document readers use, so it judges whichever map is installed when it runs.
constexpr std::nullptr_t kNone = nullptr;
// Slot 20 is filled in every row, although a null there would already mean no label. SamplerKind
// answers through its own procedure, because its answer depends on the object.
constexpr auto kLabels = GenericKind_LabelsAllowed;
constexpr auto kNoLabels = GenericKind_LabelsNotAllowed;
// Slot 21 also reads as 1.0 when null; rows name a procedure all the same, and the kinds whose
// default differs put another one here.
constexpr auto kOpaque = GenericKind_FullOpacity;
constexpr auto kQuarter = GenericKind_AngleMarkerOpacity;
// Slot 31 for circles and arcs. Their interiors and polygons take kClass3 instead, so an outline
// and its interior draw their default colours from different classes.
constexpr auto kClass2 = GenericKind_CurveColorClass;
constexpr auto kClass3 = GenericKind_InteriorColorClass;
// Used by MapKind alone, in the slot that is called with the object or with 0.
constexpr auto kUncolored = GenericKind_UncolorableColorClass;
// Slot 27 for straights, circles, polygons, axes and arcs. The circle and arc interiors leave the
// slot null, which GObjKind_IsIntersectable answers with 0, so a circle can be intersected while
// its interior cannot.
constexpr auto kAlways = GenericKind_AlwaysIntersectable;
// Hit testing by the bounds alone, for measurements, expressions, action buttons and tables. Their
// hit area is only as current as their bounds. TextKind pairs its own hit test with the shared
// kBoundsOverlap.
constexpr auto kBoundsHit = GenericKind_BoundsHit;
constexpr auto kBoundsOverlap = GenericKind_BoundsOverlap;
// MapKind fills its hit and render slots with kNoHit and kNoDrawing, while its selection render,
// core render and rectangle slots are null.
constexpr auto kNoHit = GenericKind_NoHit;
constexpr auto kNoDrawing = GenericKind_NoDrawing;
// The three filled kinds, polygon, circle interior and arc interior, share this opacity,
// kInteriorFormat, kClass3 and drawing layer 1. A new filled kind would need the four together to
// behave like them.
constexpr auto kInterior = GenericKind_InteriorOpacity;
constexpr auto kLineFormat = TraceableUsuallyColorableLineStyleKind_GetFormattingAbilities_UTIL;
constexpr auto kInteriorFormat = TraceableUsuallyColorableInteriorLineStyleInteriorFrameStyleNoPointStyle_GetFormattingAbilities_UTIL;
// Kinds placed as a box (text, measurements, action buttons, expressions and tables) take this
// archive, kBoxMap as their map geometry and a box motion of 1. The three belong together: change
// one in a row and the others need looking at.
constexpr auto kBoundsArchive = GenericKind_BoundsGeomArchive;
// Points, straights, circles, angle markers and path markers are cloned by this shared procedure.
// Texts, measurements and expressions have clone procedures of their own, and the other kinds
// leave slot 15 null.
constexpr auto kClone = GObj_CloneRecord;
constexpr auto kBoxMap = GenericKind_BoxMapGeometry;
// Points, maps and iterated images use this placer; kBalloonLRC serves the kinds laid out as
// boxes, and kPathBalloon the straights, circles, arcs, polygons, axes and interiors.
constexpr auto kBalloon = GenericKind_DefaultBalloonPlacer;
constexpr auto kBalloonLRC = GeomBoundsLeftRightCenter_BalloonPlacer;
constexpr uint32_t kHeader = kGObjHeaderBytes;
constexpr uint32_t kPointRec = kPointRecordBytes;
constexpr uint32_t kStraightRec = kStraightRecordBytes;
constexpr uint32_t kValueRec = kValueKindRecordBytes;  // the value of measurements
constexpr uint32_t kExprRec = kExpressionKindRecordBytes;  // and of expressions, with their expression
constexpr uint32_t kCoordSysRec = kCoordSysRecordBytes;
constexpr uint32_t kAxisRec = kAxisRecordBytes;
// CircleKind and CircleInteriorKind use the same record size, geometry class 2, archive procedure
// and map geometry, so a change to the circle record reaches both rows.
constexpr uint32_t kCircleRec = kCircleRecordBytes;
constexpr uint32_t kPolygonRec = kPolygonRecordBytes;
// Shared by ArcKind and ArcInteriorKind, together with geometry class 4, ArcKind_postAllocInit,
// ArcKind_geomArchive and Arc_TransformGeometry. The two rows differ in drawing, hit testing and
// styling.
constexpr uint32_t kArcRec = kArcRecordBytes;
constexpr uint32_t kAngleRec = kAngleMarkerRecordBytes;
constexpr uint32_t kSamplerRec = kSamplerRecordBytes;
constexpr uint32_t kActionRec = kActionRecordBytes;
constexpr uint32_t kMapRec = kMapRecordBytes;
constexpr uint32_t kIterateRec = kIterateImageRecordBytes;
// Slot 8 for the geometric kinds. Text, measurements and expressions need kTextExportDone here
// instead, and tables have their own procedure.
constexpr auto kExportDone = Generic_ExportDone;
// Texts are measured for the page while it prints; afterwards they take their screen size again.
constexpr auto kTextExportDone = MetaTextKind_InvalidateTextDimensions;
constexpr auto kExprFree = ExpressionKind_preDispose;
constexpr auto kTextFree = MetaText_preDispose;
constexpr uint32_t kTextRec = kTextRecordBytes;
constexpr auto kPathBalloon = PathSketchRectIntersection_BalloonPlacer;
// Embedded text: the shared default service; pictures and angle markers will have their
// own, and maps cannot be referenced.
constexpr auto kNamed = GObjKind_DefaultEmbeddedTextService;
// The same service slot is filled by a different procedure for expressions than for measurements,
// whose row names MeasureKind_GetEmbeddedTextProcs directly.
constexpr auto kExprText = ExpressionKind_GetEmbeddedTextProcs;

// One entry more than there are kinds: with 20 kinds, entries 0 to 19 are mappings and entry 20 is
// the sentinel.
constexpr int32_t kKindMapSize = kGObjKindCount + 1;

// Stored kind id -> local kind, then the sentinel.
constexpr uint8_t gUniversalToLocalGObjKindMap[kKindMapSize] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
    kUnknownGObjKind,  // sentinel
};

// The map in force. Only the pointer is kept, so a map installed by a test has to outlive its use
// and hold kKindMapSize entries, because entry 20 is read on each lookup.
const uint8_t* sKindMap = gUniversalToLocalGObjKindMap;

}  // namespace

// Slots: universal id, name, record size, geometry class, debug describe, render, selection
// render, core render, export done, isHit, intersects rectangle, postAllocInit, preDispose,
// geomArchive, StreamOutFilter, clone for thread, copyIteratedPreImageGeometry, map geometry,
// image kind, NGArchive, label allowed, default opacity, drawing layer, formatting abilities,
// box motion, second bounds, text type, intersectable, placement row, embedded text, text
// methods, default colour class, hover tracker, balloon placer, style bits.
const GObjKindRecord gGObjKindTable[kGObjKindCount] = {
    {0,  "TextKind",           kTextRec, 8, TextKind_DebugPrint, Measure_Render, OS_Render_TextSelection, MetaTextKind_PrintRender, kTextExportDone, TextKind_isHit, kBoundsOverlap, TextKind_postAllocInit, kTextFree, kBoundsArchive, TextKind_StreamOutFilter, TextKind_CloneForThread, kNone, kBoxMap, 0, TextKind_NGArchive, kNoLabels, kOpaque, 8, MetaTextKind_GetFormattingAbility_UTIL, 1, 0, 1, kNone, 0, TextKind_GetEmbeddedTextProcs, &gMetaTextMethods, MetaTextKind_GetDefaultColorIndex, Text_NeedsGestureTracking, kBalloonLRC, 4},
    {1,  "PointKind",          kPointRec, 0,  PointKind_DEBUG_Describe, OS_Render_Point, OS_Render_PointSelection, PointKind_PrintProc, kExportDone, PointKind_isHit, PointKind_isRectHit, PointKind_postAllocInit, kNone, PointKind_geomArchive, kNone, kClone, PointKind_copyIteratedPreImageGeometry, PointKind_transformer, 1, kNone, kLabels, kOpaque, 11, PointKind_GetFormattingAbilities_UTIL, 0, 0, 0, kNone, 3, kNamed, kNone, PointKind_DefaultColorSlot, kNone, kBalloon, 4},
    {2,  "StraightKind",       kStraightRec, 1, StraightKind_DEBUG_Describe, OS_Render_Straight, OS_Render_StraightSelection, StraightKind_PrintProc, kExportDone, StraightKind_isHit, StraightKind_isRectHit, kNone, kNone, StraightKind_geomArchive, kNone, kClone, kNone, StraightKind_transformer, 2, kNone, kLabels, kOpaque, 5, kLineFormat, 0, 1, 0, kAlways, 3, kNamed, kNone, StraightKind_DefaultColorSlot, kNone, kPathBalloon, 4},
    {3,  "CircleKind",         kCircleRec, 2, CircleKind_DEBUG_Describe, OS_Render_Circle, OS_Render_CircleSelection, CircleKind_PrintProc, kExportDone, CircleKind_isHit, CircleKind_isRectHit, kNone, kNone, CircleKind_geomArchive, kNone, kClone, kNone, CircleKind_transformer, 3, kNone, kLabels, kOpaque, 5, kLineFormat, 0, 0, 0, kAlways, 3, kNamed, kNone, kClass2, kNone, kPathBalloon, 4},
    {4,  "PolygonKind",        kPolygonRec, 3, PolygonKind_DEBUG_Describe, OS_Render_Polygon, OS_Render_PolygonSelection, PolygonKind_PrintProc, kExportDone, PolygonKind_isHit, PolygonKind_isRectHit, PolygonKind_postAllocInit, PolygonKind_preDispose, PolygonKind_geomArchive, kNone, kNone, kNone, PolygonKind_transformer, 4, kNone, kLabels, kInterior, 1, kInteriorFormat, 0, 0, 0, kAlways, 3, kNamed, kNone, kClass3, kNone, kPathBalloon, 4},
    {5,  "CircleInteriorKind", kCircleRec, 2, CircleKind_DEBUG_Describe, OS_Render_CircleInterior, OS_Render_CircleInteriorSelection, CircleInteriorKind_PrintProc, kExportDone, CircleInteriorKind_isHit, CircleKind_isRectHit, kNone, kNone, CircleKind_geomArchive, kNone, kNone, kNone, CircleKind_transformer, 5, kNone, kLabels, kInterior, 1, kInteriorFormat, 0, 0, 0, kNone, 3, kNamed, kNone, kClass3, kNone, kPathBalloon, 4},
    {6,  "SamplerKind",        kSamplerRec, 5, SamplerKind_DEBUG_Describe, SamplerKind_Render, SamplerKind_RenderSelection, SamplerKind_CoreRender, kNone, SamplerKind_isHit, SamplerKind_isRectHit, SamplerKind_postAllocInit, SamplerKind_preDispose, kNone, SamplerKind_StreamOutFilter, kNone, kNone, kNone, 6, SamplerKind_NGArchive, SamplerKind_SamplesPoints, SamplerKind_getDefaultOpacity, 13, SamplerKind_GetFormattingAbilities_UTIL, 0, 1, 0, SamplerKind_SamplesPoints, 3, kNamed, kNone, SamplerKind_DefaultColorSlot, SamplerKind_NeedsGestureTracking, SamplerKind_BalloonPlacer, 4},
    {7,  "MeasureKind",        kValueRec, 10, MeasureKind_DebugPrint, Measure_Render, OS_Render_TextSelection, MetaTextKind_PrintRender, kTextExportDone, kBoundsHit, kBoundsOverlap, MeasureKind_postAllocInit, MeasureKind_preDispose, kBoundsArchive, kNone, MeasureKind_Clone, kNone, kBoxMap, 7, MeasureKind_NGArchive, kNoLabels, kOpaque, 8, kNone, 1, 0, 2, kNone, 0, MeasureKind_GetEmbeddedTextProcs, &gMetaTextMethods, kNone, kNone, kBalloonLRC, 4},
    {8,  "CoordSysKind",       kCoordSysRec, 10, CoordSysKind_DEBUG_Describe, OS_Render_CoordSys, OS_Render_CoordSysSelection, CoordSysKind_PrintRender, kNone, CoordSysKind_isHit, kNone, CoordSysKind_postAllocInit, kNone, kNone, kNone, kNone, kNone, kNone, 8, CoordSys_NGArchive, kNoLabels, kOpaque, 3, CoordSysKind_GetFormattingAbilities_UTIL, 0, 1, 0, kNone, 3, kNamed, kNone, CoordSysKind_DefaultColorSlot, kNone, kBalloonLRC, 1},
    {9,  "AxisKind",           kAxisRec, 10, StraightKind_DEBUG_Describe, OS_Render_Axis, OS_Render_AxisSelection, AxisKind_PrintRender, kExportDone, StraightKind_isHit, StraightKind_isRectHit, AxisKind_postAllocInit, AxisKind_preDispose, kNone, kNone, kNone, kNone, kNone, 2, AxisKind_NGArchive, kLabels, kOpaque, 4, kLineFormat, 0, 1, 5, kAlways, 3, kNamed, kNone, AxisKind_DefaultColorSlot, kNone, kPathBalloon, 5},
    {10, "ActionKind",         kActionRec, 10, kNone, ActionKind_RenderProc, OS_Render_ActionButtonSelection, ActionKind_CoreRender, kNone, kBoundsHit, kBoundsOverlap, ActionKind_postAllocInit, ActionKind_preDispose, kBoundsArchive, ActionKind_streamOutFilter, kNone, kNone, kBoxMap, 10, ActionKind_NGArchive, kNoLabels, kOpaque, 9, ActionKind_GetFormattingAbilities_UTIL, 1, 0, 3, kNone, 1, kNamed, kNone, ActionKind_DefaultColorIndex, ActionKind_NeedsGestureTracking, kBalloonLRC, 4},
    {11, "ExpressionKind",     kExprRec,  10, MeasureKind_DebugPrint, Measure_Render, OS_Render_TextSelection, MetaTextKind_PrintRender, kTextExportDone, kBoundsHit, kBoundsOverlap, ExpressionKind_postAllocInit, kExprFree, kBoundsArchive, kNone, ExpressionKind_CloneForThread, ExpressionKind_copyIteratedPreImageGeometry, kBoxMap, 11, ExpressionKind_NGArchive, kNoLabels, kOpaque, 8, kNone, 1, 0, 2, kNone, 0, kExprText, &gMetaTextMethods, kNone, ExpressionKind_NeedsGestureTracking, kBalloonLRC, 4},
    {12, "ArcKind",            kArcRec, 4,  ArcKind_DEBUG_Describe, OS_Render_Arc, OS_Render_ArcSelection, ArcKind_PrintProc, kExportDone, Arc_IsHit, Arc_IntersectsRect, ArcKind_postAllocInit, kNone, ArcKind_geomArchive, kNone, kNone,  kNone, Arc_TransformGeometry, 12, kNone, kLabels,   kOpaque,   5,  kLineFormat,     0, 0, 0, kAlways, 3, kNamed, kNone, kClass2,    kNone, kPathBalloon, 4},
    {13, "ArcInteriorKind",    kArcRec, 4,  ArcKind_DEBUG_Describe, OS_Render_ArcInterior, OS_Render_ArcInteriorSelection, ArcInteriorKind_PrintProc, kExportDone, ArcInterior_IsHit, Arc_IntersectsRect, ArcKind_postAllocInit, kNone, ArcKind_geomArchive, kNone, kNone,  kNone, Arc_TransformGeometry, 13, kNone, kLabels,   kInterior, 1,  kInteriorFormat, 0, 0, 0, kNone,   3, kNamed, kNone, kClass3,    kNone, kPathBalloon, 4},
    {14, "MapKind",            kMapRec, 10, MapKind_DEBUG_Describe, kNoDrawing, kNone, kNone, kNone, kNoHit,     kNone,          MapKind_postAllocInit, MapKind_preDispose, kNone,          kNone, kNone,  kNone, kNone,   14, MapKind_NGArchive, kNoLabels, kOpaque,   0,  IterateMapKind_GetFormattingPotential_UTIL, 0, 0, 8, kNone,   3, kNone, kNone, kUncolored, kNone, kBalloon,     0},
    {15, "IterateImageKind",   kIterateRec, 10, IterateImageKind_DEBUG_Describe, IterateImageKind_Render, IterateImageKind_RenderSelection, IterateImageKind_CoreRender, kNone, IterateImageKind_isHit, IterateImageKind_IntersectsRect, IterateImageKind_postAllocInit, IterateImageKind_preDispose, kNone, IterateImageKind_canSave, kNone,  kNone, kNone,   15, kNone, kNoLabels, IterateImageKind_GetDefaultOpacity, 13, IterateImageKind_GetFormattingAbilities, 0, 1, 8, kNone,   3, kNamed, kNone, IterateImageKind_DefaultColorSlot, kNone, kBalloon,     0},
    {16, "PictureKind",        kPictureRecordBytes, 6,  PictureKind_DebugPrint, OS_Render_Picture, OS_Render_PictureSelection, PictureKind_PrintRender, kNone, PictureKind_GObjHit, PictureKind_RectHit, PictureKind_postAllocInit, PictureKind_preDispose, PictureKind_ArchiveGeometry, PictureKind_SaveHook, kNone,  kNone, PictureKind_Transform,   16, PictureKind_NGArchive, kNoLabels, kOpaque,   1,  PictureKind_GetFormattingAbilities_UTIL,           0, 0, 8, kNone,   1, PictureKind_GetEmbeddedTextProcs, kNone, PictureKind_GetDefaultColorIndex, PictureKind_NeedsGestureTracking, kBalloonLRC,  0},
    {17, "TableKind",          kTableRecordBytes, 10, TableKind_DebugPrint, TableKind_Render, OS_Render_TableSelection, TableKind_PrintRender, TableKind_ExportDone, kBoundsHit, kBoundsOverlap, TableKind_postAllocInit, TableKind_preDispose, kBoundsArchive, kNone, kNone,  kNone, kBoxMap, 17, TableKind_NGArchive, kNoLabels, kOpaque,   7,  TableKind_GetFormattingAbilities_UTIL, 1, 0, 4, kNone,   0, kNamed, &gTableTextMethods, TableKind_DefaultColorSlot, kNone, kBalloonLRC,  0},
    {18, "AngleMarkerKind",    kAngleRec, 10, AngleMarkerKind_DEBUG_Describe, AngleMarkerKind_Render, AngleMarkerKind_RenderSelection, AngleMarkerKind_PrintRender, kExportDone, AngleMarkerKind_isHit, AngleMarkerKind_isRectHit, AngleMarkerKind_PostAllocInit, kNone, kNone, kNone, kClone, kNone, kNone,   18, AngleMarker_NGArchive, kLabels, AngleMarkerKind_GetDefaultOpacity, 2, AngleMarkerKind_GetFormattingAbilities_UTIL, 0, 0, 0, kNone, 3, kNone, kNone, AngleMarkerKind_DefaultColorSlot, kNone, AngleMarkerKind_BalloonPlacer, 2},
    {19, "PathMarkerKind",     kPathMarkerRecordBytes, 10, PathMarkerKind_DEBUG_Describe, PathMarkerKind_RenderProc, OS_Render_PathMarkerSelection, PathMarkerKind_PrintProc, kNone, PathMarkerKind_isHit, PathMarkerKind_isRectHit, PathMarkerKind_PostAllocInit, kNone, kNone, kNone, kClone, kNone, kNone,   19, PathMarker_NGArchive, kNoLabels, kOpaque, 6, PathMarkerKind_GetFormattingAbilities_UTIL, 0, 0, 0, kNone, 3, kNamed, kNone, kNone, kNone, kBalloonLRC, 10},
};

// Read by GObjKind_Row. GObjKind_IsIntersectable and GObjKind_CheckTable go to gGObjKindTable
// itself, so replacing the rows does not alter their answers.
const GObjKindRecord* gGObjKindRows = gGObjKindTable;

// Stored id 12 yields map entry 12, which is ArcKind; ids -1 and 20 both yield 21. As 21 is no
// valid row, a caller must test for kUnknownGObjKind before passing the answer to GObjKind_Row.
int32_t GObjKind_UniversalToLocal(int32_t universalKind) {
  // The sentinel is tested before the id, so a map of the wrong length is reported by the first
  // lookup, even one for an id that is out of range. If a kind is added without a map entry, the
  // sentinel no longer stands at kGObjKindCount.
  Porvane_Assert(sKindMap[kGObjKindCount] == kUnknownGObjKind, 2,
                 "GObjKind_UniversalToLocal() detects a missing sentinel in gUniversalToLocalGObjKindMap[] -- your "
                 "local mapping table is out of date");
  // The id comes from a document and may be any number; both ends are tested before it is used as
  // an index. Id 20 stops here too and never reads the sentinel as a mapping.
  if (universalKind < 0 || universalKind >= kGObjKindCount) return kUnknownGObjKind;
  return sKindMap[universalKind];
}

// The answer is normalised to 0 or 1, whatever nonzero number the procedure gives. For
// CircleInteriorKind the slot is null and the object is not looked at.
int GObjKind_IsIntersectable(int32_t kind, GObj gobj) {
  // The kind indexes the table directly, so it must be a local kind. The 21 that stands for an
  // unknown id fails here.
  Porvane_Assert(kind >= 0 && kind < kGObjKindCount, 2, "GObjKind_IsIntersectable() called with a bad kind.");
  const GObjFlagProc proc = gGObjKindTable[kind].intersectable;
  return proc ? proc(gobj) != 0 : 0;
}

// Works in two directions: first from each row through the lookup back to the row, then from each
// map entry to the row it names. The first loop reports by local kind, the second by stored id.
void GObjKind_CheckTable() {
  for (int32_t kind = 0; kind < kGObjKindCount; ++kind) {
    const GObjKindRecord& row = gGObjKindTable[kind];
    // The message is put together on each pass, before the outcome is known, because
    // Porvane_Assert takes finished text. It needs both the row's name and two numbers, whereas
    // the checks below pass a single number to Porvane_AssertFormatted. The buffer size given to
    // snprintf bounds the text.
    char text[160];
    std::snprintf(text, sizeof text, "GObjKind_CheckTable() finds kind %ld (%s) out of step with its stored id %ld.",
                  static_cast<long>(kind), row.name, static_cast<long>(row.universalKind));
    // Going through GObjKind_UniversalToLocal also tests the sentinel and the range. A row 7 whose
    // stored id was mistyped as 6 would get 6 back from the map and fail, since 6 is not 7.
    Porvane_Assert(GObjKind_UniversalToLocal(row.universalKind) == kind, 2, text);
    // An image may be of another kind than its source: an axis has image kind 2, so its image is a
    // straight. The value therefore has to be a valid row, not necessarily this one.
    Porvane_AssertFormatted(row.imageKind >= 0 && row.imageKind < kGObjKindCount, 2, kind,
                            "GObjKind_CheckTable() finds a bad image kind in row %ld.");
  }
  for (int32_t universal = 0; universal < kGObjKindCount; ++universal) {
    // Read from the map itself rather than through the lookup. The entries are unsigned bytes, so
    // no test for a negative kind is needed.
    const int32_t kind = sKindMap[universal];
    // An entry of kUnknownGObjKind passes as an id without a row. The order of the tests matters:
    // neither 21 nor another number of 20 or more may reach the table index.
    Porvane_AssertFormatted(kind == kUnknownGObjKind || (kind < kGObjKindCount && gGObjKindTable[kind].universalKind == universal),
                            2, universal, "GObjKind_CheckTable() finds stored kind id %ld mapped to the wrong row.");
  }
}

// Affects GObjKind_UniversalToLocal and GObjKind_CheckTable at once and stays in force until the
// next call, so a test has to pass null when it ends.
void GObjKind_Debug_UseMap(const uint8_t* map) { sKindMap = map ? map : gUniversalToLocalGObjKindMap; }

// The rows are not copied; the array must hold all kGObjKindCount rows and stay alive until null
// is passed.
void GObjKind_Debug_UseRows(const GObjKindRecord* rows) { gGObjKindRows = rows ? rows : gGObjKindTable; }
