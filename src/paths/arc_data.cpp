// Least form of the arc records: the derived values follow from the circle and the
// pseudo-angles, which the arc relations are to fill.
#include "paths/arc_data.h"

#include <cmath>

#include "gobjdefs/genus_table.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The screen direction of a pseudo-angle (OctAngle's inverse up to length).
DPoint OctDirection(double oct) {
  oct = std::fmod(oct, 8.0);
  if (oct < 0) oct += 8.0;
  const int32_t octant = static_cast<int32_t>(oct);
  const double f = oct - octant;
  switch (octant) {
    case 0: return DPoint{1, f};
    case 1: return DPoint{1 - f, 1};
    case 2: return DPoint{-f, 1};
    case 3: return DPoint{-1, 1 - f};
    case 4: return DPoint{-1, -f};
    case 5: return DPoint{-(1 - f), -1};
    case 6: return DPoint{f, -1};
    default: return DPoint{1, -(1 - f)};
  }
}

// The angle of a screen direction with y up, in (-pi, pi].
double UpAngle(const DPoint& d) {
  const double a = std::atan2(-d.y, d.x);
  return a == -kPi ? kPi : a;
}

}  // namespace

void Arc_VerifyTertiaryConstraints(GObj gobj) {
  ArcData* arc = Arc_Data(gobj);
  if (!Arc_IsFiniteCircle(arc)) {
    const DPoint& a = arc->geom.endpoints[0];
    const DPoint& b = arc->geom.endpoints[1];
    arc->angle = 0;
    arc->startAngle = arc->endAngle = 0;
    arc->length = std::hypot(b.x - a.x, b.y - a.y);
    arc->perimeter = 2 * arc->length;
    return;
  }
  // Rising pseudo-angles turn clockwise on the screen, so the counter-clockwise run starts
  // at the range's end.
  arc->startAngle = UpAngle(OctDirection(arc->endOctAngle));
  arc->endAngle = UpAngle(OctDirection(arc->startOctAngle));
  double sweep = arc->endAngle - arc->startAngle;
  if (sweep < 0) sweep += 2 * kPi;
  if (sweep == 0 && arc->endOctAngle - arc->startOctAngle >= 8.0) sweep = 2 * kPi;
  const double r = arc->geom.circle.radius;
  arc->angle = sweep;
  arc->length = std::fabs(r * sweep);
  const double chord = 2 * r * std::sin(sweep / 2);
  arc->perimeter = Genus_IsA(GObj_Deref(gobj)->genus, ArcSegment_Genus) ? arc->length + std::fabs(chord)
                                                                         : arc->length + 2 * r;
}

// No arc interior can be built yet, so no point lies on the edge of one.
int ArcInterior_IsEdgeHit(INT_Point, GObj) { return 0; }
