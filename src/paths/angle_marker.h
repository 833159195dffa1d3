// Angle markers: the arc (or, for a right angle, the square) drawn inside an angle A-B-C at
// its vertex B, with one to four concentric marks, an optional arrowhead and a translucent
// fill of the innermost mark. Four relations on three points choose which of the angles
// between the legs is marked; the record keeps the computed sweep, from which drawing, hit
// tests, measurements and transformations by the marked angle read.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/geom_types.h"
#include "porvane/geometry/int_rect.h"

struct ArchiveRequest;
struct ArchiveVersionInfo;
struct OS_DrawingWindow;
struct OutputContext;

constexpr int32_t kAngleMarkerMaxMarks = 4;
constexpr int32_t kAngleMarkerArchiveBytes = 12;

// The kind data after the object header.
struct AngleMarkerData {
  int32_t markCount;      // concentric marks; 0 draws nothing
  int32_t showDirection;  // an arrowhead on the outermost mark
  DPoint vertex;
  double startAngle;  // radians, sketch frame: where the drawn sweep starts
  double endAngle;
  double sweep;  // the signed marked angle, radians, sketch frame (its negation is the measured angle)
  double startOctangle;
  double endOctangle;
  int32_t isRightAngle;
  int32_t reserved;
  double radius;       // of the innermost mark, pixels
  double markSpacing;  // between successive marks, pixels
};

// The creation data of a new marker and what its archive carries.
struct AngleMarkerInit {
  int32_t markCount;
  int32_t showDirection;
};

constexpr uint32_t kAngleMarkerRecordBytes = kGObjHeaderBytes + sizeof(AngleMarkerData);

inline AngleMarkerData* AngleMarker_Data(GObj marker) { return GObj_KindData<AngleMarkerData>(marker); }
// The radius of the outermost mark.
double AngleMarker_OuterRadius(const AngleMarkerData* marker);

// The relation of a definition (0 simple, 1 reflex, 2 counter-clockwise, 3 clockwise), and the
// definition of one of the four relations. Fatal outside them.
int32_t AngleMarker_DefinitionToConstraint(int32_t definition);
int32_t AngleMarker_ConstraintToDefinition(int32_t relation);

// The constraint of the four relations (parents A, vertex B, C).
void angleMarkerBy3PointsConstraints(GObj marker, const GObj* parents);

// The object at the marked angle's vertex (the middle of the marker's three points); none,
// with a warning, for a marker of another relation.
GObj AngleMarker_GetAngleVertex(GObj marker);
// Whether a name made from the marker's label (raised to at least the state) is written
// with an angle sign in front: 0 for a lasting label (state 4 and above) that begins with
// the angle sign, a Greek letter or a lower-case letter a-z, else 1; *startsWithSign, when
// given, whether the label begins with the angle sign.
int AngleMarker_LabelNeedsAngleSign(GObj marker, int32_t minState, int* startsWithSign);

// One mark more, 4 wrapping to 1; the count becomes the default unless a modifier (any of
// 0x123) is held. The marker is recomputed and redrawn and the book marked modified.
void AngleMarker_CycleMarkCount(GObj marker, uint32_t point, uint16_t modifiers);

// The defaults of new markers (each out may be null, each in may be null to keep it).
void AngleMarker_GetDefaults(int32_t* markCount, int32_t* showDirection, float* opacity);
void AngleMarker_SetDefaults(const int32_t* markCount, const int32_t* showDirection, const float* opacity);
int32_t AngleMarker_GetDefaultShowDirection();
// Tests only: the defaults of a fresh start (one mark, no arrow, opacity 0.25).
void AngleMarker_DEBUG_ResetDefaults();

// Kind procedures.
void AngleMarkerKind_DEBUG_Describe(int32_t logFile, GObj marker);
void AngleMarkerKind_Render(OS_DrawingWindow* window, GObj marker);
void AngleMarkerKind_RenderSelection(OS_DrawingWindow* window, GObj marker);
void AngleMarkerKind_PrintRender(OS_DrawingWindow* window, GObj marker, OutputContext* context);
int AngleMarkerKind_isHit(INT_Point point, GObj marker);
int AngleMarkerKind_isRectHit(const INT_Rect* rect, GObj marker);
int AngleMarkerKind_PostAllocInit(GObj marker, void* data);
float AngleMarkerKind_GetDefaultOpacity(GObj marker);
int32_t AngleMarkerKind_GetFormattingAbilities_UTIL(GObj marker);
int32_t AngleMarkerKind_DefaultColorSlot(GObj marker);
int AngleMarkerKind_BalloonPlacer(GObj marker, int32_t placement, INT_Point* out);
// The 12-byte archive of the mark count and the arrow; a record shorter than 12 bytes is 37.
int32_t AngleMarker_NGArchive(ArchiveRequest* request, GObj marker);
int32_t AngleMarker_ReadWriteArchive(int32_t mode, void* address, int32_t* sizeInOut,
                                     const ArchiveVersionInfo* destination, uint8_t* bytes, int32_t* bytesRemaining,
                                     const ArchiveVersionInfo* source);
