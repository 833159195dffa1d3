// The kind table: one row of procedures and constants per object kind, saying how objects
// of that kind are stored, drawn, hit, archived and styled.
//
// A procedure slot is null where the kind has no such behaviour. Every caller tests a slot
// for null before calling it and falls back to doing nothing (or to the answer stated for the
// slot below).
// A kind's universal id is the number stored in documents; documents are read through
// GObjKind_UniversalToLocal so that rows can be added without breaking stored files.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/geom_types.h"
#include "porvane/geometry/int_rect.h"

struct OS_DrawingWindow;   // the platform's drawing context of a view
struct OutputContext;      // the state of printing or export that core render draws into
struct ArchiveRequest;     // one archive operation of the document layer
struct GObjArchiveInfo;    // what the document writer knows about the object being written
struct EmbeddedTextService;  // how captions and merged text show an object and follow it
struct MetaTextMethods;    // the text operations shared by text-bearing kinds

// Local kind ids, the rows of gGObjKindTable.
enum : int32_t {
  TextKind = 0,
  PointKind = 1,
  StraightKind = 2,
  CircleKind = 3,
  PolygonKind = 4,
  CircleInteriorKind = 5,
  SamplerKind = 6,
  MeasureKind = 7,
  CoordSysKind = 8,
  AxisKind = 9,
  ActionKind = 10,
  ExpressionKind = 11,
  ArcKind = 12,
  ArcInteriorKind = 13,
  MapKind = 14,
  IterateImageKind = 15,
  PictureKind = 16,
  TableKind = 17,
  AngleMarkerKind = 18,
  PathMarkerKind = 19,
};
constexpr int32_t kGObjKindCount = 20;
constexpr int32_t kUnknownGObjKind = 21;  // what the universal map answers for an unknown id

// Geometry classes (slot 3): the geometry block that iteration and samplers copy.
constexpr int32_t kGeomClass_Point = 0;
constexpr int32_t kGeomClass_Straight = 1;
constexpr int32_t kGeomClass_Circle = 2;  // circles and circle interiors
constexpr int32_t kGeomClass_Polygon = 3;
constexpr int32_t kGeomClass_Arc = 4;  // arcs and arc interiors
constexpr int32_t kGeomClass_Sampler = 5;
constexpr int32_t kGeomClass_Picture = 6;
constexpr int32_t kGeomClass_Text = 8;
constexpr int32_t kGeomClass_None = 10;

// Drawing layers (slot 22): 0..12; 13 means the object determines its own layer.
constexpr int32_t kObjectDeterminedDrawingLayer = 13;

// Text types (slot 26): which default text style an object uses.
constexpr int32_t kTextType_Label = 0;
constexpr int32_t kTextType_Caption = 1;
constexpr int32_t kTextType_Measure = 2;  // measurements and expressions
constexpr int32_t kTextType_Button = 3;
constexpr int32_t kTextType_Table = 4;
constexpr int32_t kTextType_Axis = 5;
constexpr int32_t kTextType_None = 8;

// Automatic placement rows (slot 28); 3 means the kind takes no part in placement.
constexpr int32_t kNoPlacementRow = 3;

// Formatting abilities (answers of slot 23).
constexpr int32_t isTraceable_FormatAbility = 0x1;
constexpr int32_t isColorable_FormatAbility = 0x2;
constexpr int32_t isStrokeAdjustable_FormatAbility = 0x4;
constexpr int32_t isWidthAdjustable_FormatAbility = 0x8;
constexpr int32_t isPointStyleAdjustable_FormatAbility = 0x10;
constexpr int32_t isFrame_FormatAbility = 0x20;
constexpr int32_t isOpacityAdjustable_FormatAbility = 0x40;

// Default colour classes (answers of slot 31).
constexpr int32_t kUncolorableObjectColorSentinel = 6;
constexpr int32_t kNoDefaultColorClass = 15;

// Style bits (slot 34).
constexpr int32_t kKindStyle_DefaultThinStroke = 0x1;     // stroke 2 and width 1 at construction
constexpr int32_t kKindStyle_RestyleRecomputes = 0x2;     // a render-style change recomputes
constexpr int32_t kKindStyle_OldFormatMergeParent = 0x4;  // may stay a merged caption's parent

// A transformation's map (slot 17): maps count points from source to destination (the two
// may be the same); a count of 0 maps one length, held in source->x, into destination->x.
using PointMapProc = void (*)(const DPoint* source, DPoint* destination, int32_t count, void* argument);

using GObjDebugDescribeProc = void (*)(int32_t logFile, GObj gobj);
using GObjRenderProc = void (*)(OS_DrawingWindow* window, GObj gobj);
using GObjCoreRenderProc = void (*)(OS_DrawingWindow* window, GObj gobj, OutputContext* context);
using GObjProc = void (*)(GObj gobj);
using GObjIsHitProc = int (*)(INT_Point point, GObj gobj);
using GObjIntersectsRectProc = int (*)(const INT_Rect* rect, GObj gobj);
using GObjPostAllocInitProc = int (*)(GObj gobj, void* data);  // (0, data) only releases the data
using GObjArchiveProc = int32_t (*)(ArchiveRequest* request, GObj gobj);
using GObjStreamOutFilterProc = int32_t (*)(GObj gobj, uint16_t stream, GObjArchiveInfo* info, int after,
                                            void* state);
using GObjCloneProc = GObj (*)(GObj gobj);
using GObjCopyGeometryProc = void (*)(GObj source, GObj destination);
using GObjMapGeometryProc = void (*)(GObj source, GObj destination, void* argument, PointMapProc map);
using GObjFlagProc = int (*)(GObj gobj);
using GObjOpacityProc = float (*)(GObj gobj);
using GObjValueProc = int32_t (*)(GObj gobj);  // gobj may be 0 where the slot says so
using GObjEmbeddedTextProc = const EmbeddedTextService* (*)(GObj gobj);  // null: cannot be referenced
struct Gesture;
// Whether the object wants the mouse (situation, mouse, modifiers, context, cursor out,
// gesture out); see sketch/sketch_mouse.h.
using GObjNeedsGestureTrackingProc = int (*)(GObj gobj, int situation, uint32_t* mouse, uint16_t modifiers,
                                             int context, int* oCursor, Gesture* oGesture);
using GObjBalloonPlacerProc = int (*)(GObj gobj, int32_t placement, INT_Point* out);

// One row; the members are the 35 slots in their order.
struct GObjKindRecord {
  int32_t universalKind;                                 // 0  the id stored in documents
  const char* name;                                      // 1
  uint32_t recordSize;                                   // 2  header plus kind data
  int32_t geometryClass;                                 // 3
  GObjDebugDescribeProc debugDescribe;                   // 4
  GObjRenderProc render;                                 // 5
  GObjRenderProc selectionRender;                        // 6  null: never selected by multi-object construction
  GObjCoreRenderProc coreRender;                         // 7
  GObjProc exportDone;                                   // 8
  GObjIsHitProc isHit;                                   // 9
  GObjIntersectsRectProc intersectsRect;                 // 10
  GObjPostAllocInitProc postAllocInit;                   // 11
  GObjProc preDispose;                                   // 12
  GObjArchiveProc geomArchive;                           // 13
  GObjStreamOutFilterProc StreamOutFilter;               // 14
  GObjCloneProc cloneForThread;                          // 15
  GObjCopyGeometryProc copyIteratedPreImageGeometry;     // 16
  GObjMapGeometryProc mapGeometry;                       // 17
  int32_t imageKind;                                     // 18 the kind of a transformed image
  GObjArchiveProc NGArchive;                             // 19
  GObjFlagProc labelAllowed;                             // 20 null: no label
  GObjOpacityProc GetDefaultOpacity;                     // 21 null: 1.0
  int32_t drawingLayer;                                  // 22
  GObjValueProc GetFormattingAbilities;                  // 23 null: none
  int32_t boxMotion;                                     // 24
  int32_t secondBounds;                                  // 25
  int32_t textType;                                      // 26
  GObjFlagProc intersectable;                            // 27 null: never
  int32_t placementRow;                                  // 28
  GObjEmbeddedTextProc embeddedText;                     // 29
  const MetaTextMethods* textMethods;                    // 30
  GObjValueProc defaultColorClass;                       // 31 called with the object or 0
  GObjNeedsGestureTrackingProc needsGestureTracking;     // 32
  GObjBalloonPlacerProc balloonPlacer;                   // 33
  int32_t styleBits;                                     // 34
};

extern const GObjKindRecord gGObjKindTable[kGObjKindCount];

// The rows the object layer reads: gGObjKindTable, unless a test installed a copy.
extern const GObjKindRecord* gGObjKindRows;
inline const GObjKindRecord& GObjKind_Row(int32_t kind) { return gGObjKindRows[kind]; }

// The local kind of a stored kind id; kUnknownGObjKind for an id outside 0..19. Fatal when
// the map's sentinel is missing.
int32_t GObjKind_UniversalToLocal(int32_t universalKind);
// The kind's intersectable entry for the object: 0 when the slot is null, else its answer.
int GObjKind_IsIntersectable(int32_t kind, GObj gobj);
// Start-up check of the table against its universal map; fatal when they disagree.
void GObjKind_CheckTable();

// Tests only: the map read by the lookups and the check (null restores the real one).
void GObjKind_Debug_UseMap(const uint8_t* map);
// Tests only: the rows GObjKind_Row reads (a copy of the table with some procedures
// replaced); null restores the real table.
void GObjKind_Debug_UseRows(const GObjKindRecord* rows);
