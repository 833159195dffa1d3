// Samples of the basic kinds: how a locus or an iterated image keeps its copies of a point,
// a straight, a circle or a polygon (rows 0-3 of gVectorServers), how they are recorded,
// hit-tested and printed. The layouts are in memory only, never archived.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "paths/vector_server.h"
#include "porvane/geometry/int_rect.h"

// Statuses of point samples. Form 1 and a fresh form-0 sample hold 1 (exists) or 0; the
// locus machinery rewrites a locus's statuses into continuity codes.
constexpr int32_t kSample_PenUp = 0;
constexpr int32_t kSample_Start = 1;  // an isolated point or the start of a run
constexpr int32_t kSample_Continuous = 2;
constexpr int32_t kSample_SkippablyLinearContinuous = 3;

// Sample records lie one after another, each followed by a 4-byte colour word when the
// owner is colorized, so a record is only sure of 4-byte alignment: its type says so (and
// the compiler warns where a member's address would promise more).
struct [[gnu::packed, gnu::aligned(4)]] PointSample {  // form 1 (iterated images)
  double x;
  double y;
  int32_t status;
  int32_t reserved;
};
struct [[gnu::packed, gnu::aligned(4)]] PointLocusSample {  // form 0 (loci and plots)
  double x;
  double y;
  unsigned char drivingValue[8];
  int32_t status;
  int32_t reserved;
};
struct [[gnu::packed, gnu::aligned(4)]] StraightSample {
  double line[4];  // segment p1, p2; ray p1 and visible end 2; line and axis both visible ends
  INT_Point visibleEnd1;
  INT_Point visibleEnd2;
  int32_t status;
  int32_t reserved;
};
struct [[gnu::packed, gnu::aligned(4)]] CircleSample {
  double centerX;
  double centerY;
  double radius;
  INT_Rect bounds;
  int32_t status;
  int32_t reserved;
};

// A polygon sample: its status, then when it is 1 its n integer vertices.
static_assert(sizeof(PointSample) == 24 && sizeof(PointLocusSample) == 32, "point sample sizes");
static_assert(sizeof(StraightSample) == 48 && sizeof(CircleSample) == 40, "straight and circle sample sizes");

// Whether the point lies within width / 2 plus the selection magnetism of the segment's
// line, inside the ends' box grown as much; a segment of no length is never near.
int isPointNearSegment_UTIL(INT_Point end1, INT_Point end2, INT_Point point, int32_t width);

// Row 0, points.
int32_t PointVector_GetSampleSize(GObj source, int32_t form, int16_t* value, int16_t* size);
VectorRecordProc PointVector_GetRecordSampleProc(GObj source, int32_t form, VectorRecordExtra* extra);
unsigned char* PointVector_RecordSample(const GObjRecord* source, const void* argument, unsigned char* sample,
                                        const VectorRecordExtra* extra);
unsigned char* PointVector_RecordParameterSample(const GObjRecord* source, const void* argument, unsigned char* sample,
                                                 const VectorRecordExtra* extra);
// Discrete samples (an iterated image, or a sampler that draws separate points) are hit in
// the square of their style's sample half-size; a continuous trace along its segments.
int PointVector_isHit(INT_Point point, GObj owner, int32_t extra, OS_SampleEnumerator enumerate, void* clientData);
// A continuous trace is hit by a rectangle only along its segments, never by a lone sample.
int PointVector_isRectHit(const INT_Rect* rect, GObj owner, int32_t extra, OS_SampleEnumerator enumerate,
                          void* clientData);
int32_t PointVector_PrintProc(OS_DrawingWindow* window, GObj owner, int32_t extra, OS_SampleEnumerator enumerate,
                              void* clientData);

// Row 1, straights.
int32_t StraightVector_GetSampleSize(GObj source, int32_t form, int16_t* value, int16_t* size);
VectorRecordProc StraightVector_GetRecordSampleProc(GObj source, int32_t form, VectorRecordExtra* extra);
unsigned char* getStraightVectorSample_UTIL(const GObjRecord* source, const void* argument, unsigned char* sample,
                                            const VectorRecordExtra* extra);
int StraightVector_isHit(INT_Point point, GObj owner, int32_t extra, OS_SampleEnumerator enumerate, void* clientData);
int StraightVector_isRectHit(const INT_Rect* rect, GObj owner, int32_t extra, OS_SampleEnumerator enumerate,
                             void* clientData);
int32_t StraightVector_PrintProc(OS_DrawingWindow* window, GObj owner, int32_t extra, OS_SampleEnumerator enumerate,
                                 void* clientData);

// Row 2, circles and circle interiors.
int32_t CircleVector_GetSampleSize(GObj source, int32_t form, int16_t* value, int16_t* size);
VectorRecordProc CircleVector_GetRecordSampleProc(GObj source, int32_t form, VectorRecordExtra* extra);
unsigned char* CircleVector_RecordSample(const GObjRecord* source, const void* argument, unsigned char* sample,
                                         const VectorRecordExtra* extra);
// An interior sample is hit anywhere inside; a circle sample near its circumference.
int CircleVector_isHit(INT_Point point, GObj owner, int32_t extra, OS_SampleEnumerator enumerate, void* clientData);
// Draws every sample through the traced circle's renderer for the purpose.
void CircleVector_MetaRenderDelegate(GObj owner, OS_DrawingWindow* window, int32_t purpose);

// Row 3, polygons.
int32_t PolygonVector_GetSampleSize(GObj source, int32_t form, int16_t* value, int16_t* size);
VectorRecordProc PolygonVector_GetRecordSampleProc(GObj source, int32_t form, VectorRecordExtra* extra);
unsigned char* PolygonVector_RecordSample(const GObjRecord* source, const void* argument, unsigned char* sample,
                                          const VectorRecordExtra* extra);
int PolygonVector_isHit(INT_Point point, GObj owner, int32_t extra, OS_SampleEnumerator enumerate, void* clientData);
int32_t PolygonVector_PrintProc(OS_DrawingWindow* window, GObj owner, int32_t extra, OS_SampleEnumerator enumerate,
                                void* clientData);

// Printing: where samples land on the page, (v + offset) * scale, and the per-sample
// transforms the print procedures run over the owner's temporary copy.
struct VectorPrintMapping {
  double scale;
  double h;
  double v;
  int32_t form;      // points
  int32_t vertices;  // polygons
};
VectorPrintMapping VectorPrint_CurrentMapping();
int32_t PointVector_PrintTransformSample(void* mapping, void* sample);
int32_t StraightVector_PrintTransformSample(void* mapping, void* sample);
int32_t PolygonVector_PrintTransformSample(void* mapping, void* sample);
