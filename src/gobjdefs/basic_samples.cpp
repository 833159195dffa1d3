// Samples of points, straights, circles and polygons. Hit tests walk the samples through
// the owner's enumerator and stop at the first hit; nothing here allocates per sample.
// Squares of distances are taken in 64-bit integers or doubles: screen coordinates are
// 16-bit, and their products overflow 32 bits.
#include "gobjdefs/basic_samples.h"

#include <cmath>
#include <cstring>

#include "books/print_scale.h"
#include "gobjdefs/circle_kind.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/polygon_kind.h"
#include "gobjdefs/straight_kind.h"
#include "graphing/style_metrics.h"
#include "porvane/debug/porv_assert.h"
#include "sketch/sketch.h"

namespace {
// Exclusive limit on the magnitude of a coordinate in a locus sample; it lies inside the 16-bit
// range, so a stored value can still be rounded and widened a little by a tolerance.
constexpr double kCoordLimit = 30000.0;

// The data of a kind starts kGObjHeaderBytes after the start of the record. Nothing checks that T
// matches the record's kind, so the caller must know it. The cast drops const; the recorders here
// only read through the result.
template <typename T>
T* KindData(const GObjRecord* rec) {
  return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(const_cast<GObjRecord*>(rec)) + kGObjHeaderBytes);
}

// Halves go up, not away from zero: 2.5 gives 3 and -2.5 gives -2. The value must fit in a
// coordinate, since nothing is clamped here.
INT_Coord Round(double v) { return static_cast<INT_Coord>(std::floor(v + 0.5)); }

// The description is returned by value, so it is a snapshot: take it again after the owner's
// samples have been replaced, as PrintSamples does once the duplicate is installed.
VectorOwnerSamples SamplesOf(GObj owner) {
  const VectorOwnerSamples s = VectorOwner_Samples(owner);
  Porvane_Assert(s.buffer != kNullMemRef, 2, "VectorServer: an owner without samples was asked about them.");
  return s;
}

// The sample's location and status in either point form.
struct PointView {
  double x;
  double y;
  int32_t status;
};
// Any form other than the iteration form is read as a locus sample. The coordinates are copied
// whatever the status is, so callers must look at the status before they use them.
PointView ReadPoint(const void* sample, int32_t form) {
  if (form == kVectorForm_Iteration) {
    const auto* p = static_cast<const PointSample*>(sample);
    return {p->x, p->y, p->status};
  }
  const auto* p = static_cast<const PointLocusSample*>(sample);
  return {p->x, p->y, p->status};
}

int32_t CeilInt(double v) { return static_cast<int32_t>(std::ceil(v)); }

// Context of one walk over point samples. PointWalkFor fills the form and the tolerances and
// leaves the rest zero; the caller then sets either point or rect, whichever its callback reads.
// hasPrevious and previous carry the trace from one sample to the next.
struct PointWalk {
  INT_Point point;
  const INT_Rect* rect;
  int32_t form;
  int32_t tolerance;
  int32_t width;
  bool hasPrevious;
  INT_Point previous;
};

// As in all the NotHit callbacks, 1 lets the walk go on and 0 ends it with a hit. A sample with
// status 0 can never be hit.
int32_t PointVector_DiscreteSampleNotHit(void* context, void* sample) {
  const auto* w = static_cast<const PointWalk*>(context);
  const PointView p = ReadPoint(sample, w->form);
  if (p.status == 0) return 1;
  const INT_Point at = {Round(p.x), Round(p.y)};
  // The target is a square around the rounded position, not a disc: with a tolerance of 4, a
  // sample at (100, 50) gives the square from (96, 46) to (104, 54).
  const INT_Rect square = {static_cast<INT_Coord>(at.x - w->tolerance), static_cast<INT_Coord>(at.y - w->tolerance),
                           static_cast<INT_Coord>(at.x + w->tolerance), static_cast<INT_Coord>(at.y + w->tolerance)};
  return PtInRect_UTIL(w->point, &square) ? 0 : 1;
}

// Tests only the rounded centre of the dot, so a dot that merely overlaps the edge of the
// rectangle is not a hit.
int32_t PointVector_DiscreteSampleNotRectHit(void* context, void* sample) {
  const auto* w = static_cast<const PointWalk*>(context);
  const PointView p = ReadPoint(sample, w->form);
  if (p.status == 0) return 1;
  return PtInRect_UTIL(INT_Point{Round(p.x), Round(p.y)}, w->rect) ? 0 : 1;
}

// The continuous trace's walk: the status decides how a sample joins the previous one.
// Returns 0 on a hit; *at is the sample's integer position when it takes part.
template <typename Hit>
int32_t WalkContinuous(PointWalk* w, const void* sample, const char* skippableMessage, const char* unknownMessage,
                       Hit hit) {
  const PointView p = ReadPoint(sample, w->form);
  const INT_Point at = {RoundToCoord_UTIL(p.x), RoundToCoord_UTIL(p.y)};
  switch (p.status) {
    // Forgets the previous position, so that no segment is tested across the gap in the trace.
    case kSample_PenUp:
      w->hasPrevious = false;
      return 1;
    case kSample_Start:
    case kSample_Continuous:
      // The test runs before previous is replaced, because it needs the segment from the previous
      // sample to this one. On a hit the walk ends and previous is left alone.
      if (hit(p.status, at)) return 0;
      w->previous = at;
      w->hasPrevious = true;
      return 1;
    // The sample is passed over and previous stays as it was. With A kept, B skippable and C
    // continuous, the next piece tested is A to C directly.
    case kSample_SkippablyLinearContinuous:
      Porvane_Assert(w->hasPrevious, 2, skippableMessage);
      return 1;
    default:
      Porvane_AssertFormatted(0, 2, p.status, unknownMessage);
      return 1;
  }
}

bool SameCoords(INT_Point a, INT_Point b) { return a.x == b.x && a.y == b.y; }

// Hit test of a point against a trace: the start of a run is tested as a square of the tolerance,
// and each later sample as the segment that joins it to the previous one.
int32_t PointVector_ContinuousSampleNotHit(void* context, void* sample) {
  auto* w = static_cast<PointWalk*>(context);
  return WalkContinuous(
      w, sample,
      "PointVector_ContinuousSampleNotHit() detects bad locus formation. SkippablyLinearContinuous should not start "
      "with penUp!",
      "PointVector_renderLocusSampleProc found an unknown sample status (%li)", [w](int32_t status, INT_Point at) {
        if (status == kSample_Start)
          return std::abs(at.x - w->point.x) <= w->tolerance && std::abs(at.y - w->point.y) <= w->tolerance;
        // A continuous sample with no previous one, as after a pen up, has no segment to test; it
        // cannot be hit itself but becomes the start of the next piece. Two samples that round to
        // the same position are skipped, as they span no segment.
        return w->hasPrevious && !SameCoords(w->previous, at) &&
               isPointNearSegment_UTIL(w->previous, at, w->point, w->width) != 0;
      });
}

int32_t PointVector_ContinuousSampleNotRectHit(void* context, void* sample) {
  auto* w = static_cast<PointWalk*>(context);
  return WalkContinuous(
      w, sample,
      "PointVector_ContinuousSampleNotRectHit() detects bad locus formation. SkippablyLinearContinuous should not "
      "start with penUp!",
      "PointVector_ContinuousSampleNotRectHit found an unknown sample status (%li)", [w](int32_t status, INT_Point at) {
        // A lone sample only starts a run; the rectangle must meet a piece of the trace.
        return status == kSample_Continuous && w->hasPrevious && !SameCoords(w->previous, at) &&
               SegmentIntersectsRect_UTIL(w->rect, w->previous, at) != 0;
      });
}

// Only a sampler can be drawn as a continuous trace, and only when its samples are not marked
// discrete. The kind is checked first, so the samples of other owners are not looked up here.
bool DrawsDiscretePoints(GObj owner) {
  return GObj_Deref(owner)->kind != SamplerKind || SamplesOf(owner).discrete != 0;
}

// Precomputes the tolerances once per hit test, so the callbacks need no style lookups. The radii
// are rounded up and widened by one: a dot radius of 2.5 gives a tolerance of 4. In the discrete
// case width stays 0, as no segments are tested.
PointWalk PointWalkFor(GObj owner, bool discrete) {
  const GObjRecord* rec = GObj_Deref(owner);
  PointWalk w = {};
  w.form = SamplesOf(owner).form;
  if (discrete) {
    w.tolerance = CeilInt(PointStyleMetrics_Row(rec->pointStyle).dotRadius) + 1;
  } else {
    const LineWeightMetrics& line = LineWeightMetrics_Row(rec->width);
    w.tolerance = CeilInt(line.endpointRadius) + 1;
    w.width = CeilInt(line.penWidth);
  }
  return w;
}

// A polygon sample is its status and its vertices, then the colour word of a colorized owner.
int32_t PolygonVertexCount(const VectorOwnerSamples& samples) {
  // The inverse of PolygonVector_GetSampleSize, with 4 bytes for the status and 4 for each vertex:
  // a stride of 20 without colours gives (20 - 4) / 4 = 4 vertices. The colour has to be taken off
  // first or it would count as a vertex.
  return (samples.stride - 4 - (samples.perSampleColor ? static_cast<int32_t>(sizeof(OS_Color)) : 0)) / 4;
}

int32_t PenWidthOf(GObj owner) { return CeilInt(LineWeightMetrics_Row(GObj_Deref(owner)->width).penWidth); }

// (v + offset) * scale, held to +-30000 and rounded.
INT_Coord MapCoord(double v, double offset, double scale) { return RoundToCoord_UTIL((v + offset) * scale); }

void MapPoint(INT_Point* p, const VectorPrintMapping* m) {
  p->x = MapCoord(p->x, m->h, m->scale);
  p->y = MapCoord(p->y, m->v, m->scale);
}

// Prints through the row's renderer with the samples, and for points and polygons the
// owner's bounds, mapped to the page; the samples and bounds are as before afterwards.
int32_t PrintSamples(OS_DrawingWindow* window, GObj owner, int32_t extra, OS_SampleEnumerator enumerate,
                     void* clientData, int32_t row, OS_SampleProc transform, bool mapBounds) {
  MemRef saved = kNullMemRef;
  // The transform overwrites the samples, so it has to work on a temporary duplicate. If that
  // cannot be installed, nothing has been changed yet and 0 is returned.
  if (!InstallTempDuplicateOfVectorSamples(owner, &saved)) return 0;
  VectorPrintMapping mapping = VectorPrint_CurrentMapping();
  const VectorOwnerSamples samples = SamplesOf(owner);
  // The transforms see only the mapping, so the point form and the vertex count must be in it
  // before the samples are enumerated. Each transform reads just the one it needs; for other kinds
  // the vertex count has no meaning.
  mapping.form = samples.form;
  mapping.vertices = PolygonVertexCount(samples);
  // A copy of the screen bounds, taken before they are mapped and put back after the renderer has
  // run.
  const INT_Rect bounds = GObj_Deref(owner)->bounds;
  if (mapBounds) {
    INT_Rect& b = GObj_Deref(owner)->bounds;
    INT_Point corners[2] = {{b.left, b.top}, {b.right, b.bottom}};
    for (INT_Point& c : corners) MapPoint(&c, &mapping);
    b = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  }
  // The first pass maps every sample to the page; the renderer then makes its own pass with the
  // caller's client data over samples that are already mapped.
  enumerate(owner, transform, &mapping);
  const int32_t result = gVectorServers[row].renderSamples(window, owner, extra, enumerate, clientData);
  GObj_Deref(owner)->bounds = bounds;
  RemoveTempDuplicateOfVectorSamples(owner, saved);
  return result;
}

// Context for straights, circles and polygons. Each hit test starts from zeros and sets only the
// fields its callback reads: width for straights, grow and interior for circles, vertices for
// polygons.
struct SampleHitWalk {
  INT_Point point;
  const INT_Rect* rect;
  int32_t width;
  int32_t grow;
  int32_t interior;
  int32_t vertices;
};

// Uses the visible integer ends, so only the part of a ray or line that is shown can be hit.
int32_t StraightSampleNotHit(void* context, void* sample) {
  const auto* w = static_cast<const SampleHitWalk*>(context);
  const auto* s = static_cast<const StraightSample*>(sample);
  if (s->status == 0) return 1;
  return isPointNearSegment_UTIL(s->visibleEnd1, s->visibleEnd2, w->point, w->width) ? 0 : 1;
}

int32_t StraightSampleNotRectHit(void* context, void* sample) {
  const auto* w = static_cast<const SampleHitWalk*>(context);
  const auto* s = static_cast<const StraightSample*>(sample);
  if (s->status == 0) return 1;
  return SegmentIntersectsRect_UTIL(w->rect, s->visibleEnd1, s->visibleEnd2) ? 0 : 1;
}

// Tests a disc for an interior and a ring for a circle, both widened by grow. The centre and
// radius are derived from the integer bounds and not from the sample's real geometry.
int32_t CircleSampleNotHit(void* context, void* sample) {
  const auto* w = static_cast<const SampleHitWalk*>(context);
  const auto* s = static_cast<const CircleSample*>(sample);
  if (s->status == 0) return 1;
  const INT_Rect& r = s->bounds;
  const int32_t b = w->grow, px = w->point.x, py = w->point.y;
  // A cheap rejection by the widened bounds before any squares are computed.
  if (!(px > r.left - b && px < r.right + b && py > r.top - b && py < r.bottom + b)) return 1;
  const int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  // With bounds from 10 to 20 the centre is 15 and the radius 5; a grow of 2 then accepts
  // distances strictly between 3 and 7, or anything below 7 for an interior. Comparing squares
  // avoids a root.
  const int64_t radius = r.right - cx;
  const int64_t dx = px - cx, dy = py - cy;
  const int64_t d2 = dx * dx + dy * dy;
  const int64_t outer = radius + b, inner = radius - b;
  if (d2 >= outer * outer) return 1;
  return w->interior || d2 > inner * inner ? 0 : 1;
}

// The vertices lie directly after the status word. The count comes from the context, because the
// sample itself does not hold it.
int32_t PolygonSampleNotHit(void* context, void* sample) {
  const auto* w = static_cast<const SampleHitWalk*>(context);
  const auto* status = static_cast<const int32_t*>(sample);
  if (*status != 1) return 1;
  const auto* vertices = reinterpret_cast<const INT_Point*>(status + 1);
  return PointInPolygon_UTIL(w->point, vertices, w->vertices) ? 0 : 1;
}
}  // namespace

// True when the point lies strictly within b of the segment, b being half the pen width plus the
// selection magnetism. A segment of no length is never near, because both sides of the final
// comparison are then 0.
int isPointNearSegment_UTIL(INT_Point end1, INT_Point end2, INT_Point point, int32_t width) {
  const double b = width * 0.5 + Sketch_GetSelectionMagnetism();
  // Clamps to the 16-bit range before the cast, since a box widened near the edge of that range
  // could otherwise not be represented.
  const auto side = [](double v) { return static_cast<INT_Coord>(std::trunc(std::fmax(-32768.0, std::fmin(32767.0, v)))); };
  const INT_Rect box = {side(std::fmin(end1.x, end2.x) - b), side(std::fmin(end1.y, end2.y) - b),
                        side(std::fmax(end1.x, end2.x) + b), side(std::fmax(end1.y, end2.y) + b)};
  // The comparison below measures the distance to the infinite line through both ends; this box is
  // what keeps points far beyond the ends from counting.
  if (!PtInRect_UTIL(point, &box)) return 0;
  const int64_t dx = end2.x - end1.x, dy = end2.y - end1.y;
  // c can pass 2^31 over 16-bit coordinates and its square 2^63: both are taken in doubles.
  const auto c = static_cast<double>((point.y - end1.y) * dx - (point.x - end1.x) * dy);
  // The distance to the line is |c| / length, so this is distance < b without the division or
  // root. For (0, 0) to (10, 0) with b = 4, the point (5, 3) gives c = 30 and 1600 > 900, a hit;
  // (5, 4) gives 1600 > 1600, a miss.
  return static_cast<double>(dx * dx + dy * dy) * b * b > c * c ? 1 : 0;
}

// Both output pointers may be null; the size is returned in any case.
int32_t PointVector_GetSampleSize(GObj, int32_t form, int16_t* value, int16_t* size) {
  const int32_t bytes = form == kVectorForm_Iteration ? sizeof(PointSample) : sizeof(PointLocusSample);
  if (value) *value = 0;
  if (size) *size = static_cast<int16_t>(bytes);
  return bytes;
}

// The form chosen here must be the one used for PointVector_GetSampleSize, as the two recorders
// write and step over samples of different sizes. An unknown form asserts and gives null.
VectorRecordProc PointVector_GetRecordSampleProc(GObj, int32_t form, VectorRecordExtra*) {
  if (form == kVectorForm_Iteration) return PointVector_RecordSample;
  if (form == kVectorForm_Locus) return PointVector_RecordParameterSample;
  Porvane_Assert(0, 2, "gpoints.c: VectorServer_recordVectorSample_UTIL doesn't know what to do.");
  return nullptr;
}

// Returns the address just past the sample, where the next one goes. For an undefined source only
// the status is written and the coordinates keep whatever the buffer held, so readers must check
// the status first.
unsigned char* PointVector_RecordSample(const GObjRecord* source, const void*, unsigned char* sample,
                                        const VectorRecordExtra*) {
  auto* s = reinterpret_cast<PointSample*>(sample);
  s->status = source->defined ? 1 : 0;
  if (s->status) {
    const DPoint at = KindData<PointData>(source)->location;
    s->x = at.x;
    s->y = at.y;
  }
  return sample + sizeof(PointSample);
}

// Records a locus sample together with the parameter value that produced it; the value is kept
// even when the point is undefined there. Without an argument it is set to zero.
unsigned char* PointVector_RecordParameterSample(const GObjRecord* source, const void* argument, unsigned char* sample,
                                                 const VectorRecordExtra*) {
  auto* s = reinterpret_cast<PointLocusSample*>(sample);
  if (argument)
    std::memcpy(s->drivingValue, argument, sizeof s->drivingValue);
  else
    std::memset(s->drivingValue, 0, sizeof s->drivingValue);
  // The comparisons below are also false for a NaN, so such a position gets status 0, as does one
  // of exactly 30000.
  const DPoint at = KindData<PointData>(source)->location;
  // Coordinates beyond the screen's range are never stored.
  s->status = source->defined && std::fabs(at.x) < kCoordLimit && std::fabs(at.y) < kCoordLimit ? 1 : 0;
  if (s->status) {
    s->x = at.x;
    s->y = at.y;
  }
  return sample + sizeof(PointLocusSample);
}

// The drawing style decides both the callback and the tolerances, so the same flag must go to
// PointWalkFor and to the choice of callback.
int PointVector_isHit(INT_Point point, GObj owner, int32_t, OS_SampleEnumerator enumerate, void*) {
  const bool discrete = DrawsDiscretePoints(owner);
  PointWalk w = PointWalkFor(owner, discrete);
  w.point = point;
  return enumerate(owner, discrete ? PointVector_DiscreteSampleNotHit : PointVector_ContinuousSampleNotHit, &w);
}

int PointVector_isRectHit(const INT_Rect* rect, GObj owner, int32_t, OS_SampleEnumerator enumerate, void*) {
  const bool discrete = DrawsDiscretePoints(owner);
  PointWalk w = PointWalkFor(owner, discrete);
  w.rect = rect;
  return enumerate(owner, discrete ? PointVector_DiscreteSampleNotRectHit : PointVector_ContinuousSampleNotRectHit,
                   &w);
}

// Expresses the page mapping as an offset followed by a scale. If the page origin lands at 20 with
// scale 0.5, h is 40, and (x + 40) * 0.5 equals 0.5x + 20. A scale of 0 gives offsets of 0 instead
// of a division by zero.
VectorPrintMapping VectorPrint_CurrentMapping() {
  VectorPrintMapping m = {};
  m.scale = Print_GetScale();
  DPoint origin = {0, 0};
  Print_MapPointToPage(&origin);
  m.h = m.scale != 0 ? origin.x / m.scale : 0;
  m.v = m.scale != 0 ? origin.y / m.scale : 0;
  return m;
}

// Always returns 1, so the enumerator goes on through all the samples. The coordinates stay real
// numbers; nothing is rounded or clamped here.
int32_t PointVector_PrintTransformSample(void* mapping, void* sample) {
  const auto* m = static_cast<const VectorPrintMapping*>(mapping);
  const auto transform = [m](auto* p) {
    if (p->status == 0) return;
    p->x = (p->x + m->h) * m->scale;
    p->y = (p->y + m->v) * m->scale;
  };
  if (m->form == kVectorForm_Iteration)
    transform(static_cast<PointSample*>(sample));
  else
    transform(static_cast<PointLocusSample*>(sample));
  return 1;
}

int32_t PointVector_PrintProc(OS_DrawingWindow* window, GObj owner, int32_t extra, OS_SampleEnumerator enumerate,
                              void* clientData) {
  return PrintSamples(window, owner, extra, enumerate, clientData, 0, PointVector_PrintTransformSample, true);
}

int32_t StraightVector_GetSampleSize(GObj, int32_t, int16_t* value, int16_t* size) {
  if (value) *value = 4;
  if (size) *size = sizeof(StraightSample);
  return sizeof(StraightSample);
}

// Looks up the functional genus once and hands it to the recorder through extra, which therefore
// must not be null.
VectorRecordProc StraightVector_GetRecordSampleProc(GObj source, int32_t, VectorRecordExtra* extra) {
  extra->value = gGenusTable[GObj_Deref(source)->genus].functionalGenus;
  return getStraightVectorSample_UTIL;
}

// Stores the visible integer ends, which the hit tests use, and a line in doubles whose ends
// depend on the genus. extra->value must have been set by StraightVector_GetRecordSampleProc.
unsigned char* getStraightVectorSample_UTIL(const GObjRecord* source, const void*, unsigned char* sample,
                                            const VectorRecordExtra* extra) {
  auto* s = reinterpret_cast<StraightSample*>(sample);
  s->status = source->defined ? 1 : 0;
  if (s->status) {
    const StraightData* d = KindData<StraightData>(source);
    s->visibleEnd1 = d->visibleEnd1;
    s->visibleEnd2 = d->visibleEnd2;
    DPoint a, b;
    switch (extra->value) {
      // A segment's ends are both real geometry. A ray has only its origin exact and takes its far
      // end from the visible part; lines and axes take both ends from it.
      case Segment_Genus:
        a = d->geom.p1, b = d->geom.p2;
        break;
      case Ray_Genus:
        a = d->geom.p1, b = {static_cast<double>(d->visibleEnd2.x), static_cast<double>(d->visibleEnd2.y)};
        break;
      case Line_Genus:
      case Axis_Genus:
        a = {static_cast<double>(d->visibleEnd1.x), static_cast<double>(d->visibleEnd1.y)};
        b = {static_cast<double>(d->visibleEnd2.x), static_cast<double>(d->visibleEnd2.y)};
        break;
      default:
        Porvane_AssertFormatted(0, 2, extra->value, "getStraightVectorSample_UTIL() doesn't recognize straight genus %ld");
        a = b = DPoint{0, 0};
    }
    s->line[0] = a.x, s->line[1] = a.y, s->line[2] = b.x, s->line[3] = b.y;
  }
  return sample + sizeof(StraightSample);
}

int StraightVector_isHit(INT_Point point, GObj owner, int32_t, OS_SampleEnumerator enumerate, void*) {
  SampleHitWalk w = {};
  w.point = point;
  w.width = PenWidthOf(owner);
  return enumerate(owner, StraightSampleNotHit, &w);
}

int StraightVector_isRectHit(const INT_Rect* rect, GObj owner, int32_t, OS_SampleEnumerator enumerate, void*) {
  SampleHitWalk w = {};
  w.rect = rect;
  return enumerate(owner, StraightSampleNotRectHit, &w);
}

// Both descriptions of the straight must be mapped together or they would disagree. The doubles
// keep their fractions, while the visible ends are rounded and clamped by MapPoint.
int32_t StraightVector_PrintTransformSample(void* mapping, void* sample) {
  const auto* m = static_cast<const VectorPrintMapping*>(mapping);
  auto* s = static_cast<StraightSample*>(sample);
  if (s->status == 0) return 1;
  // The array holds x, y, x, y, so even entries take the horizontal offset and odd ones the
  // vertical.
  for (int i = 0; i < 4; ++i) s->line[i] = (s->line[i] + (i % 2 ? m->v : m->h)) * m->scale;
  MapPoint(&s->visibleEnd1, m);
  MapPoint(&s->visibleEnd2, m);
  return 1;
}

int32_t StraightVector_PrintProc(OS_DrawingWindow* window, GObj owner, int32_t extra, OS_SampleEnumerator enumerate,
                                 void* clientData) {
  return PrintSamples(window, owner, extra, enumerate, clientData, 1, StraightVector_PrintTransformSample, false);
}

int32_t CircleVector_GetSampleSize(GObj, int32_t, int16_t* value, int16_t* size) {
  if (value) *value = 8;
  if (size) *size = sizeof(CircleSample);
  return sizeof(CircleSample);
}

VectorRecordProc CircleVector_GetRecordSampleProc(GObj source, int32_t, VectorRecordExtra* extra) {
  extra->source = source;
  extra->interior = GObj_Deref(source)->kind == CircleInteriorKind ? 1 : 0;
  return CircleVector_RecordSample;
}

// Unlike the point and straight recorders, this fills all the fields even when the source is
// undefined; the status still tells readers to ignore them.
unsigned char* CircleVector_RecordSample(const GObjRecord* source, const void*, unsigned char* sample,
                                         const VectorRecordExtra*) {
  auto* s = reinterpret_cast<CircleSample*>(sample);
  const CircleData* d = KindData<CircleData>(source);
  s->centerX = d->geom.center.x;
  s->centerY = d->geom.center.y;
  s->radius = d->geom.radius;
  s->bounds = source->bounds;
  s->status = source->defined ? 1 : 0;
  return sample + sizeof(CircleSample);
}

int CircleVector_isHit(INT_Point point, GObj owner, int32_t, OS_SampleEnumerator enumerate, void*) {
  SampleHitWalk w = {};
  w.point = point;
  // The owner may be a sampler or an iterated image, so whether it shows interiors is read from
  // the traced object's kind.
  w.interior = GObj_Deref(SamplesOf(owner).traced)->kind == CircleInteriorKind ? 1 : 0;
  const int32_t tolerance = w.interior ? 1 : PenWidthOf(owner);
  // The division is in integers: a pen width of 3 gives 2, and a magnetism of 4 makes the grow 6.
  // An interior has no pen and uses a width of 1.
  w.grow = static_cast<int32_t>(std::trunc((tolerance + 1) / 2 + Sketch_GetSelectionMagnetism()));
  return enumerate(owner, CircleSampleNotHit, &w);
}

namespace {
// Turns the prototype into the circle of one sample. The integer geometry has to be recomputed
// after the centre and radius are set. Returns 0 for an undefined sample, leaving the prototype
// untouched.
int CircleVector_MetaRenderSample(GObj prototype, const void* sample, void*) {
  const auto* s = static_cast<const CircleSample*>(sample);
  if (s->status == 0) return 0;
  GObj_Deref(prototype)->defined = 1;
  CircleData* d = Circle_Data(prototype);
  d->geom.center = {s->centerX, s->centerY};
  d->geom.radius = s->radius;
  Circle_UpdateIntGeometry(prototype);
  return 1;
}
}  // namespace

// Draws the samples through the traced circle itself, which serves as the prototype and is
// overwritten by each defined sample. The circle and its owner must be of the kinds asserted
// below.
void CircleVector_MetaRenderDelegate(GObj owner, OS_DrawingWindow* window, int32_t purpose) {
  const GObj circle = SamplesOf(owner).traced;
  const int32_t kind = GObj_Deref(circle)->kind;
  Porvane_Assert(kind == CircleKind || kind == CircleInteriorKind, 2,
                 "CircleVector_MetaRenderDelegate() found a bogus fundamental sampler.");
  const int32_t ownerKind = GObj_Deref(owner)->kind;
  Porvane_Assert(ownerKind == SamplerKind || ownerKind == IterateImageKind, 2,
                 "CircleVector_MetaRenderDelegate() called with a non-Sampler, non-IterateImage.");
  // The geometry is saved before the first sample overwrites it; afterwards it is put back and the
  // integer geometry derived from it is computed again, so that the two agree.
  const CircleGeom saved = Circle_Data(circle)->geom;
  MetaRenderVectorSamples(purpose, window, circle, owner, CircleVector_MetaRenderSample, nullptr);
  Circle_Data(circle)->geom = saved;
  Circle_UpdateIntGeometry(circle);
}

int32_t PolygonVector_GetSampleSize(GObj source, int32_t, int16_t* value, int16_t* size) {
  const int32_t bytes = 4 + 4 * Polygon_Data(source)->numVertices;
  if (value) *value = 2;
  if (size) *size = static_cast<int16_t>(bytes);
  return bytes;
}

// Passes the vertex count on to the recorder, which uses it both for the copy and for the step to
// the next sample.
VectorRecordProc PolygonVector_GetRecordSampleProc(GObj source, int32_t, VectorRecordExtra* extra) {
  extra->value = Polygon_Data(source)->numVertices;
  return PolygonVector_RecordSample;
}

unsigned char* PolygonVector_RecordSample(const GObjRecord* source, const void*, unsigned char* sample,
                                          const VectorRecordExtra* extra) {
  auto* status = reinterpret_cast<int32_t*>(sample);
  *status = source->defined ? 1 : 0;
  const int32_t n = extra->value;
  // Copies the integer vertices, 4 bytes each, as one block. An undefined polygon copies nothing
  // but still takes up a full sample, so the stride stays constant.
  if (*status) std::memcpy(status + 1, GMem_Deref(KindData<PolygonData>(source)->intVertices), 4 * static_cast<size_t>(n));
  return sample + 4 + 4 * static_cast<size_t>(n);
}

int PolygonVector_isHit(INT_Point point, GObj owner, int32_t, OS_SampleEnumerator enumerate, void*) {
  SampleHitWalk w = {};
  w.point = point;
  w.vertices = PolygonVertexCount(SamplesOf(owner));
  return enumerate(owner, PolygonSampleNotHit, &w);
}

int32_t PolygonVector_PrintTransformSample(void* mapping, void* sample) {
  const auto* m = static_cast<const VectorPrintMapping*>(mapping);
  auto* status = static_cast<int32_t*>(sample);
  if (*status != 1) return 1;
  auto* vertices = reinterpret_cast<INT_Point*>(status + 1);
  // The count was set by PrintSamples from the stride, so a colour word after the vertices is not
  // mapped as if it were a point.
  for (int32_t i = 0; i < m->vertices; ++i) MapPoint(&vertices[i], m);
  return 1;
}

int32_t PolygonVector_PrintProc(OS_DrawingWindow* window, GObj owner, int32_t extra, OS_SampleEnumerator enumerate,
                                void* clientData) {
  return PrintSamples(window, owner, extra, enumerate, clientData, 3, PolygonVector_PrintTransformSample, true);
}
