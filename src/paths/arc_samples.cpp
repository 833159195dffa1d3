/*
 * Records arcs as samples, tests a point against them and draws them again through a single arc.
 * ArcVector_RecordSample copies the traced arc's geometry into a fixed-size record.
 * ArcVector_IsHit walks those records with ArcSampleNotHit, which works from the record alone,
 * while ArcVector_MetaRenderDelegate has ArcVector_InstallSample write them back into the traced
 * arc. Drawing therefore overwrites a live object, whose state is saved first and put back
 * afterwards.
 */
#include "paths/arc_samples.h"

#include <cmath>

#include "gobjdefs/basic_samples.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "graphing/style_metrics.h"
#include "paths/arc_data.h"
#include "paths/arc_kind.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "sketch/sketch.h"

namespace {

// What ArcVector_IsHit works out once and passes to each sample's test: the point, the tolerance
// in pixels, and whether the traced object is a bare arc or a segment. An interior with segment
// false is tested as a sector.
struct HitWalk {
  INT_Point point;
  int32_t reach;
  bool simple;
  bool segment;
};

// 0 when the sample is hit (the walk stops), else 1.
int32_t ArcSampleNotHit(void* context, void* data) {
  const auto* w = static_cast<const HitWalk*>(context);
  const auto* s = static_cast<const ArcSample*>(data);
  if (!s->defined) return 1;
  const int32_t a = w->reach, px = w->point.x, py = w->point.y;
  const INT_Rect& b = s->bounds;
  if (!(px > b.left - a && px < b.right + a && py > b.top - a && py < b.bottom + a)) return 1;
  if (!s->real) {
    // For a straight sample centre holds one end, and radius and initialAngle hold the x and y of
    // the other.
    const INT_Point p0{static_cast<INT_Coord>(std::floor(s->centre.x + 0.5)), static_cast<INT_Coord>(std::floor(s->centre.y + 0.5))};
    const INT_Point p1{static_cast<INT_Coord>(std::floor(s->radius + 0.5)), static_cast<INT_Coord>(std::floor(s->initialAngle + 0.5))};
    return isPointNearSegment_UTIL(p0, p1, w->point, 2 * a - 1) ? 0 : 1;
  }
  const double dx = px - s->centrePixel.x, dy = py - s->centrePixel.y, d2 = dx * dx + dy * dy;
  const double outer = s->radiusPixel + a, inner = s->radiusPixel - a;
  if (d2 >= outer * outer) return 1;
  // Only a bare arc has an inner limit; for an interior the points inside the circle count too.
  if (w->simple && d2 <= inner * inner) return 1;
  if (w->segment) {
    // Half the sweep past initialAngle is the middle of the arc. Adding a turn before std::fmod
    // handles a wrap: from 3 to -3 the sweep is 0.283 and the middle 3.142.
    const double mid = s->initialAngle + std::fmod(s->finalAngle - s->initialAngle + 2 * 3.14159265358979, 2 * 3.14159265358979) / 2;
    const auto side = [&](double x, double y) {
      return (s->finalPoint.x - s->initialPoint.x) * (y - s->initialPoint.y) -
             (s->finalPoint.y - s->initialPoint.y) * (x - s->initialPoint.x);
    };
    // The point is in the segment when it lies on the same side of the chord as the arc's middle,
    // so no angle test is needed. A point exactly on the chord is not a hit.
    const double own = side(s->centre.x + s->radius * std::cos(mid), s->centre.y + s->radius * std::sin(mid));
    const double here = side(px, py);
    return (own > 0 && here > 0) || (own < 0 && here < 0) ? 0 : 1;
  }
  // The centre has no direction to measure; it belongs to a sector but not to a bare arc.
  if (dx == 0 && dy == 0) return w->simple ? 1 : 0;
  const DPoint c{static_cast<double>(s->centrePixel.x), static_cast<double>(s->centrePixel.y)};
  const DPoint p{static_cast<double>(px), static_cast<double>(py)};
  double o = OctAngle(&c, &p);
  // A full turn is 8 here, and endOct may pass 8 when the arc crosses zero. From 7 to 9.5, a
  // direction of 1 becomes 9 and hits, while 2 becomes 10 and misses.
  if (o < s->startOct) o += 8;
  return o <= s->endOct ? 0 : 1;
}

}  // namespace

int32_t ArcVector_GetSampleSize(GObj, int32_t, int16_t* value, int16_t* size) {
  if (value) *value = 8;
  if (size) *size = sizeof(ArcSample);
  return sizeof(ArcSample);
}

VectorRecordProc ArcVector_GetRecordSampleProc(GObj source, int32_t, VectorRecordExtra* extra) {
  extra->source = source;
  extra->interior = Genus_IsA(GObj_Deref(source)->genus, ArcInterior_Genus) ? 1 : 0;
  extra->value = GObj_Deref(source)->genus;
  return ArcVector_RecordSample;
}

unsigned char* ArcVector_RecordSample(const GObjRecord* source, const void*, unsigned char* sample,
                                      const VectorRecordExtra*) {
  auto* s = reinterpret_cast<ArcSample*>(sample);
  *s = ArcSample{};
  const ArcData* a = GObj_RecordData<ArcData>(const_cast<GObjRecord*>(source));
  s->bounds = source->bounds;
  s->real = a->orientation != 0 ? 1 : 0;
  s->orientation = static_cast<int16_t>(a->orientation);
  s->centre = a->centre;
  s->radius = a->radius;
  s->initialAngle = a->initialAngle;
  s->finalAngle = a->finalAngle;
  // The span test keeps an arc of almost a full turn, whose two end pixels can coincide; 0.1 of an
  // octant is 4.5 degrees.
  if (a->orientation != 0) {
    // A real arc too short to see is left out.
    s->defined = source->defined && (a->endOct - a->startOct > 0.1 || a->initialPixel.x != a->finalPixel.x ||
                                     a->initialPixel.y != a->finalPixel.y);
    s->centrePixel = a->centrePixel;
    s->radiusPixel = a->radiusPixel;
    s->startOct = a->startOct;
    s->endOct = a->endOct;
    s->initialPoint = a->initialPoint;
    s->finalPoint = a->finalPoint;
  } else {
    s->defined = source->defined && (a->initialPixel.x != a->finalPixel.x || a->initialPixel.y != a->finalPixel.y);
  }
  return sample + sizeof(ArcSample);
}

int ArcVector_IsHit(INT_Point point, GObj owner, int32_t, OS_SampleEnumerator enumerate, void*) {
  const GObj traced = VectorOwner_Samples(owner).traced;
  if (!traced) return 0;
  const int32_t genus = GObj_Deref(traced)->genus;
  HitWalk w{};
  w.point = point;
  w.simple = !Genus_IsA(genus, ArcInterior_Genus);
  w.segment = Genus_IsA(genus, ArcSegment_Genus);
  const int32_t width = w.simple ? static_cast<int32_t>(std::ceil(LineWeightMetrics_Row(GObj_Deref(owner)->width).penWidth)) : 1;
  // The integer division comes before the magnetism is added: width 3 with magnetism 3.5 gives 2 +
  // 3.5, cut to 5.
  w.reach = static_cast<int32_t>(std::trunc((width + 1) / 2 + Sketch_GetSelectionMagnetism()));
  return enumerate(owner, ArcSampleNotHit, &w);
}

int ArcVector_InstallSample(GObj prototype, const void* sample, void*) {
  const auto* s = static_cast<const ArcSample*>(sample);
  if (!s->defined) return 0;
  // Set before the update below, and read again after it, so the result reflects whatever that
  // call leaves in the flag.
  GObj_Deref(prototype)->defined = 1;
  ArcData* a = Arc_Data(prototype);
  a->orientation = s->orientation;
  a->centre = s->centre;
  a->radius = s->radius;
  a->initialAngle = s->initialAngle;
  a->finalAngle = s->finalAngle;
  if (s->real) {
    a->initialPoint = s->initialPoint;
    a->finalPoint = s->finalPoint;
  }
  updateSecondaryArcGeometry_UTIL(prototype, 1);
  return GObj_Deref(prototype)->defined;
}

void ArcVector_MetaRenderDelegate(GObj owner, OS_DrawingWindow* window, int32_t purpose) {
  const GObj arc = VectorOwner_Samples(owner).traced;
  const int32_t kind = arc ? GObj_Deref(arc)->kind : -1;
  Porvane_Assert(kind == ArcKind || kind == ArcInteriorKind, 2,
                 "ArcVector_MetaRenderDelegate() found a bogus fundamental sampler.");
  const int32_t ownerKind = GObj_Deref(owner)->kind;
  Porvane_Assert(ownerKind == SamplerKind || ownerKind == IterateImageKind, 2,
                 "ArcVector_MetaRenderDelegate() called with a non-Sampler, non-IterateImage.");
  // Leaves before Arc_Data is applied to a missing object, whose kind was set to -1, or to one of
  // another kind.
  if (kind != ArcKind && kind != ArcInteriorKind) return;
  // Installing samples overwrites the arc's data, bounds and defined flag, so these three are
  // copied here and restored after the drawing. Anything further that ArcVector_InstallSample
  // comes to change must join them.
  const ArcData saved = *Arc_Data(arc);
  const INT_Rect bounds = GObj_Deref(arc)->bounds;
  const int32_t defined = GObj_Deref(arc)->defined;
  MetaRenderVectorSamples(purpose, window, arc, owner, ArcVector_InstallSample, nullptr);
  *Arc_Data(arc) = saved;
  GObjRecord* rec = GObj_Deref(arc);
  rec->bounds = bounds;
  rec->defined = defined;
}
