// Angle markers. The constraint keeps the drawn sweep running in the positive direction from
// start to end and the legs' pseudo-angles ordered, so that hit tests, the marquee and the
// bounds only compare numbers.
#include "paths/angle_marker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "books/archive_request.h"
#include "books/book.h"
#include "books/print_scale.h"
#include "gobjdefs/circle_kind.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "graphing/style_metrics.h"
#include "labels/label.h"
#include "porvane/byte_order.h"
#include "porvane/debug/log.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/os/os_angle_marks.h"
#include "sketch/sketch.h"

namespace {

// Builds, draws, hit-tests and archives the marks that show the angle at the middle one of three
// points. angleMarkerBy3PointsConstraints turns the parents' positions and the relation into a
// vertex, a signed sweep, and start and end angles and octangles, then updates the bounds;
// drawing, hit tests and balloon placement work from that stored data. A negative sweep has its
// ends swapped, so the sense of rotation survives only in the sign of sweep. New markers take
// their mark count and direction flag from program-wide defaults unless initial data is given.
constexpr char16_t kAngleSign = 0x2220;
constexpr double kPi = kGeomPi;
constexpr double kTwoPi = 6.2831853071796;
constexpr double kHalfPi = kGeomHalfPi;
// The difference between the two values of pi the arithmetic meets.
constexpr double kEpsilon = 3.14e-10;
constexpr double kRightAngleTolerance = 1e-12;
// The cosine of 45 degrees: a square mark whose sides are the radius times this has its far corner
// at the radius from the vertex.
constexpr double kSquareCorner = 0.7071067811865475;
constexpr uint16_t kModifierKeys = 0x123;
constexpr int32_t kFormat_NoMarks = 82, kFormat_Marks = 90;
constexpr int32_t kColorSlot = 13;
constexpr int32_t kOctangleWarning = 5;

// Indexed by definition number, 0 to 3. AngleMarker_ConstraintToDefinition searches the same table
// backwards, so reordering it changes both mappings together.
constexpr int32_t kConstraintsByDefinition[4] = {AngleMarker_Simple_C, AngleMarker_Reflex_C, AngleMarker_CCW_C,
                                                 AngleMarker_CW_C};

struct Defaults {
  int32_t markCount = 1;
  int32_t showDirection = 0;
  float opacity = 0.25f;
};
Defaults gDefaults;

void Undefine(GObj gobj) { GObj_Deref(gobj)->defined = 0; }

// Fails on a null parent or one of another kind, and then leaves *at untouched.
bool PointOf(GObj g, DPoint* at) {
  if (!g) return false;
  const GObjRecord* rec = GObj_Deref(g);
  if (rec->kind != PointKind) return false;
  *at = GObj_RecordData<PointData>(rec)->location;
  return true;
}

bool IsAngleMarkerRelation(int32_t relation) {
  return relation == AngleMarker_Simple_C || relation == AngleMarker_Reflex_C || relation == AngleMarker_CCW_C ||
         relation == AngleMarker_CW_C;
}

int32_t ClampMarks(int32_t n) { return n < 0 ? 0 : n > kAngleMarkerMaxMarks ? kAngleMarkerMaxMarks : n; }

// The exact comparison works for coinciding legs because the constraint assigns kTwoPi itself
// there. Both legs then have the same octangle, so the octangle range is empty and callers must
// treat a full turn separately.
bool FullTurn(const AngleMarkerData* m) { return std::fabs(m->sweep) == kTwoPi; }

// The marker's bounds: a square around the vertex for a full turn, else the quadrant boxes
// that the sweep passes through.
void UpdateBounds(GObjRecord* rec) {
  const AngleMarkerData* m = GObj_RecordData<AngleMarkerData>(rec);
  const double r = AngleMarker_OuterRadius(m) + 0.5;
  const double x = m->vertex.x, y = m->vertex.y;
  // Starts as the vertex alone; sides are only pushed out from it, so the vertex stays within the
  // box.
  INT_Rect b{RoundToCoord_UTIL(x), RoundToCoord_UTIL(y), RoundToCoord_UTIL(x), RoundToCoord_UTIL(y)};
  if (FullTurn(m)) {
    b = INT_Rect{RoundToCoord_UTIL(x - r), RoundToCoord_UTIL(y - r), RoundToCoord_UTIL(x + r), RoundToCoord_UTIL(y + r)};
  } else {
    // Clearing the lowest bit rounds down to an even octangle, where an axis lies: 0 right, 2
    // bottom, 4 left, 6 top. lo and hi are thus the axes that begin the first and last quadrants
    // touched.
    const int32_t lo = (static_cast<int32_t>(std::floor(m->startOctangle)) & ~1) % 8;
    const int32_t hi = static_cast<int32_t>(std::floor(m->endOctangle)) & ~1;
    const int32_t n = (hi - lo) / 2 + 1;
    Porvane_Assert(n >= 1, 2, "angleMarkerBy3PointsConstraints: octangle count below one");
    if (n > kOctangleWarning)
      Porvane_Assert(0, 0,
                     "angleMarkerBy3PointsConstraints: hyperabundance of octangles -- arithmetic is weak but still "
                     "functional");
    int32_t k = lo;
    // Runs one step beyond the n quadrants, because the last one also needs the axis at its far
    // end. For octangles 7 to 9, lo is 6, hi is 8 and n is 2, so the steps 6, 0 and 2 push out
    // top, right and bottom.
    for (int32_t i = 0; i < n + 1 && i <= 8; ++i) {
      switch (k) {
        case 0: b.right = RoundToCoord_UTIL(x + r); break;
        case 2: b.bottom = RoundToCoord_UTIL(y + r); break;
        case 4: b.left = RoundToCoord_UTIL(x - r); break;
        default: b.top = RoundToCoord_UTIL(y - r); break;
      }
      k = (k + 2) % 8;
    }
  }
  rec->bounds = b;
}

// The pseudo-angle of the point about the vertex, raised into the marker's range.
bool WithinOctangles(const AngleMarkerData* m, double x, double y) {
  const DPoint p{x, y};
  // The vertex has no direction of its own, so it counts as inside every marker.
  if (p.x == m->vertex.x && p.y == m->vertex.y) return true;
  double o = OctAngle(&m->vertex, &p);
  // With a range of 7 to 9, a point at 0.5 is raised to 8.5 and lies inside, while one at 3
  // becomes 11 and lies outside.
  if (o < m->startOctangle) o += 8;
  return o <= m->endOctangle;
}

// Whether the arc of the radius about the vertex between the octangles meets the rectangle.
bool ArcMeetsRect(const AngleMarkerData* m, double radius, const INT_Rect* rect) {
  const double cx = m->vertex.x, cy = m->vertex.y, r = radius;
  // An arc wholly inside the rectangle crosses none of its edges, so only this test of the end
  // points finds it.
  const INT_Point first{RoundToCoord_UTIL(cx + r * std::cos(m->startAngle)), RoundToCoord_UTIL(cy + r * std::sin(m->startAngle))};
  const INT_Point last{RoundToCoord_UTIL(cx + r * std::cos(m->endAngle)), RoundToCoord_UTIL(cy + r * std::sin(m->endAngle))};
  if (PtInRect_UTIL(first, rect) || PtInRect_UTIL(last, rect)) return true;
  const double xs[2] = {static_cast<double>(rect->left), static_cast<double>(rect->right)};
  const double ys[2] = {static_cast<double>(rect->top), static_cast<double>(rect->bottom)};
  for (double x : xs) {
    const double d = x - cx;
    // An edge line farther from the centre than the radius cannot cross the circle; skipping it
    // also keeps the square root's argument from going negative.
    if (std::fabs(d) > r) continue;
    // Half the chord that the edge line cuts from the circle: radius 10 at distance 6 gives 8, so
    // the crossings lie 8 above and 8 below the centre.
    const double h = std::sqrt(r * r - d * d);
    for (double y : {cy - h, cy + h})
      if (y >= rect->top && y <= rect->bottom && WithinOctangles(m, x, y)) return true;
  }
  for (double y : ys) {
    const double d = y - cy;
    if (std::fabs(d) > r) continue;
    const double h = std::sqrt(r * r - d * d);
    for (double x : {cx - h, cx + h})
      if (x >= rect->left && x <= rect->right && WithinOctangles(m, x, y)) return true;
  }
  return false;
}

// The scale only widens the pen. Radius, spacing and vertex are drawn as stored, so printing has
// to scale them before it gets here.
void DrawMarks(OS_DrawingWindow* window, GObj marker, const OS_AngleMarkColors& colors, double scale) {
  const GObjRecord* rec = GObj_Deref(marker);
  const AngleMarkerData* m = GObj_RecordData<AngleMarkerData>(rec);
  if (m->sweep == 0) return;
  const int32_t count = ClampMarks(m->markCount);
  const bool arrow = m->showDirection && !(rec->appearance & kGObjAppearance_Targeted);
  // Only the outermost mark carries the arrow. A count of 0 gives -1 here, and the loop then draws
  // nothing.
  const int32_t arrowMark = arrow ? count - 1 : -1;
  // The angles already run in the positive direction, so the sign of sweep is the one remaining
  // clue to which end the arrow belongs at.
  const int32_t sense = m->sweep < 0 ? -1 : 1;
  const float tick = count >= 1 ? static_cast<float>(LineWeightMetrics_Row(rec->width).penWidth * scale) : 0.0f;
  const float opacity = GObj_GetOpacity(marker);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t direction = i == arrowMark ? sense : 0;
    // Only the innermost mark is filled; filling the larger ones as well would lay translucent
    // areas over each other.
    const float fill = i == 0 ? opacity : 0.0f;
    if (m->isRightAngle) {
      // For a radius of 20 the first square has sides of about 14.14. Each further mark lengthens
      // the sides by markSpacing, so its corner moves out by more than an arc would.
      const double d = m->radius * kSquareCorner + i * m->markSpacing;
      const DPoint a{m->vertex.x + d * std::cos(m->startAngle), m->vertex.y + d * std::sin(m->startAngle)};
      const DPoint c{m->vertex.x + d * std::cos(m->endAngle), m->vertex.y + d * std::sin(m->endAngle)};
      const DPoint corners[4] = {m->vertex, a, DPoint{a.x + c.x - m->vertex.x, a.y + c.y - m->vertex.y}, c};
      OS_AngleMouse_RenderRightAngleMarker(window, corners, direction, tick, fill, &colors, rec->appearance);
    } else {
      OS_AngleMouse_RenderAngleArc(window, &m->vertex, m->radius + i * m->markSpacing, m->startAngle, m->endAngle,
                                   direction, tick, fill, &colors, rec->appearance);
    }
  }
}

}  // namespace

// Counts of 0 and 1 both give the plain radius. With radius 20, spacing 4 and three marks the
// result is 2 * 4 + 20 = 28.
double AngleMarker_OuterRadius(const AngleMarkerData* marker) {
  return marker->markCount < 2 ? marker->radius : (marker->markCount - 1) * marker->markSpacing + marker->radius;
}

int32_t AngleMarker_DefinitionToConstraint(int32_t definition) {
  const bool known = definition >= 0 && definition < 4;
  Porvane_Assert(known, 2, "AngleMarker_DefinitionToConstraint() passed an unknown definition.");
  return known ? kConstraintsByDefinition[definition] : AngleMarker_Simple_C;
}

int32_t AngleMarker_ConstraintToDefinition(int32_t relation) {
  for (int32_t i = 0; i < 4; ++i)
    if (kConstraintsByDefinition[i] == relation) return i;
  Porvane_Assert(0, 2, "AngleMarker_ConstraintToDefinition() passed an unknown relation.");
  return 0;
}

// Recomputes everything derived from the parents, with parents[1] as the vertex. Each failing path
// clears defined and returns before vertex, sweep or bounds are written, so these keep their
// former values; radius and spacing are refreshed even then.
void angleMarkerBy3PointsConstraints(GObj marker, const GObj* parents) {
  GObjRecord* rec = GObj_Deref(marker);
  AngleMarkerData* m = GObj_RecordData<AngleMarkerData>(rec);
  m->radius = PointStyleMetrics_Row(rec->pointStyle).innerRadius;
  m->markSpacing = PointStyleMetrics_Row(rec->pointStyle).radialSpacing + LineWeightMetrics_Row(rec->width).arcSpacing;
  DPoint a{}, b{}, c{};
  if (!PointOf(parents[0], &a) || !PointOf(parents[1], &b) || !PointOf(parents[2], &c)) return Undefine(marker);
  double theta = 0;
  int32_t orientation = 0;
  if (!ThreePoint_UTIL(&a, &b, &c, &theta, nullptr, nullptr, nullptr, &orientation)) return Undefine(marker);
  // The legs as seen from the vertex. The limit of 4e-4 below is on squared length, so it rejects
  // a leg shorter than 0.02.
  const DPoint u{a.x - b.x, a.y - b.y}, v{c.x - b.x, c.y - b.y};
  // Both legs must have a length: the angle alone does not see a C on B.
  if (u.x * u.x + u.y * u.y < 4e-4 || v.x * v.x + v.y * v.y < 4e-4) return Undefine(marker);
  const int32_t relation = rec->relation;
  m->vertex = b;
  m->startAngle = std::atan2(u.y, u.x);
  m->endAngle = std::atan2(v.y, v.x);
  double s = theta;
  if (orientation != 0) {
    // Raises the angle to 0 .. 2 pi, from which each relation picks its sweep. For 5 pi / 3,
    // Simple and CCW give -pi / 3, while Reflex and CW keep 5 pi / 3; for pi / 3, Simple and CW
    // keep it, while Reflex and CCW give -5 pi / 3.
    if (s < -kEpsilon) s += kTwoPi;
    if (relation == AngleMarker_Simple_C) {
      if (s > kPi - kEpsilon) s -= kTwoPi;
    } else if (relation == AngleMarker_Reflex_C) {
      if (s <= kPi - kEpsilon) s -= kTwoPi;
    } else if (relation == AngleMarker_CCW_C) {
      s -= kTwoPi;
    }
  } else {
    // Collinear legs: a positive dot product means that they point the same way. The straight
    // values match the branch above, where an angle of pi also becomes -pi for Simple and CCW and
    // stays pi for Reflex and CW.
    const bool same = u.x * v.x + u.y * v.y > 0;
    if (relation == AngleMarker_Reflex_C)
      s = same ? kTwoPi : kPi;
    else if (relation == AngleMarker_CW_C)
      s = same ? 0 : kPi;
    else
      s = same ? 0 : -kPi;
    // Derived from the sweep because the arctangent of the other leg cannot tell a full turn from
    // none, nor pi from -pi.
    m->endAngle = m->startAngle + s;
  }
  m->sweep = s;
  // The test is on the size of the sweep, so a quarter turn in either sense qualifies and a reflex
  // three-quarter turn does not.
  m->isRightAngle = std::fabs(std::fabs(s) - kHalfPi) < kRightAngleTolerance ? 1 : 0;
  const DPoint origin{0, 0};
  m->startOctangle = OctAngle(&origin, &u);
  m->endOctangle = OctAngle(&origin, &v);
  // Angles and octangles must be swapped together, or drawing and hit testing would cover
  // different parts of the circle.
  if (s < 0) {
    std::swap(m->startOctangle, m->endOctangle);
    std::swap(m->startAngle, m->endAngle);
  }
  // Carries the range over the seam where octangles restart: a start of 7 and an end of 1 become 7
  // to 9.
  if (m->startOctangle > m->endOctangle) m->endOctangle += 8;
  // Keeps the start below 8, which WithinOctangles needs because it raises a point's octangle by a
  // single turn at most.
  if (m->startOctangle >= 8) {
    m->startOctangle -= 8;
    m->endOctangle -= 8;
  }
  Porvane_Assert(m->endOctangle >= m->startOctangle, 2,
                 "terminal still less than initial octAngle in angleMarkerBy3Points");
  rec->defined = 1;
  UpdateBounds(rec);
}

GObj AngleMarker_GetAngleVertex(GObj marker) {
  if (!IsAngleMarkerRelation(GObj_Deref(marker)->relation)) {
    Porvane_Assert(0, 1, "AngleMarker_GetAngleVertex() called with unrecognized Relation. Failing...");
    return kNullMemRef;
  }
  // Parent 1 is the same middle point that the constraint reads as parents[1].
  return GObj_GetParent(marker, 1);
}

int AngleMarker_LabelNeedsAngleSign(GObj marker, int32_t minState, int* startsWithSign) {
  if (startsWithSign) *startsWithSign = 0;
  // Room for one character and a terminator, as only the first character matters. The zeros make
  // an empty label read as unnamed.
  char16_t first[2] = {0, 0};
  Label_GetLabelString(marker, minState, first, 2, 1);
  const char16_t c = first[0];
  if (c == kAngleSign && startsWithSign) *startsWithSign = 1;
  // A fixed or user label that already reads as an angle's name needs no sign in front.
  if (GObj_Deref(marker)->label.state < kLabelState_DefaultParental) return 1;
  // Greek and lower-case Latin initials count as names of angles: a label starting with U+03B1
  // gives 0, one starting with a capital A gives 1.
  const bool named = c == kAngleSign || (c >= 0x0380 && c <= 0x03FF) || (c >= u'a' && c <= u'z');
  return named ? 0 : 1;
}

void AngleMarker_CycleMarkCount(GObj marker, uint32_t, uint16_t modifiers) {
  AngleMarkerData* m = AngleMarker_Data(marker);
  // Steps up to kAngleMarkerMaxMarks and then back to 1, so cycling never lands on 0, though a
  // marker that has 0 marks moves to 1.
  m->markCount = m->markCount >= kAngleMarkerMaxMarks ? 1 : ClampMarks(m->markCount + 1);
  // Holding any of these modifier keys changes this marker alone; otherwise the new count also
  // becomes the default for later markers.
  if (!(modifiers & kModifierKeys)) gDefaults.markCount = m->markCount;
  // The bounds depend on the outermost mark, so a new count needs the constraint run again and not
  // just a redraw.
  GObj_reconstrainAndRedrawGObjAndDescendents(marker);
  if (gSketch) Book_MarkModified(gSketch->book, 1);
}

void AngleMarker_GetDefaults(int32_t* markCount, int32_t* showDirection, float* opacity) {
  if (markCount) *markCount = gDefaults.markCount;
  if (showDirection) *showDirection = gDefaults.showDirection;
  if (opacity) *opacity = gDefaults.opacity;
}

// A null pointer leaves that default as it is, so one setting can be changed alone.
void AngleMarker_SetDefaults(const int32_t* markCount, const int32_t* showDirection, const float* opacity) {
  if (markCount) gDefaults.markCount = ClampMarks(*markCount);
  if (showDirection) gDefaults.showDirection = *showDirection ? 1 : 0;
  if (opacity) gDefaults.opacity = *opacity;
}

int32_t AngleMarker_GetDefaultShowDirection() { return gDefaults.showDirection; }
void AngleMarker_DEBUG_ResetDefaults() { gDefaults = Defaults{}; }

void AngleMarkerKind_DEBUG_Describe(int32_t logFile, GObj) { Log_WriteString(logFile, "Angle Marker "); }

void AngleMarkerKind_Render(OS_DrawingWindow* window, GObj marker) {
  const OS_AngleMarkColors colors{GObj_Deref(marker)->color, GObj_Deref(marker)->color, 0};
  DrawMarks(window, marker, colors, Print_IsPrinting() ? Print_GetScale() : 1.0);
}

void AngleMarkerKind_RenderSelection(OS_DrawingWindow* window, GObj marker) {
  const OS_AngleMarkColors colors{GObj_Deref(marker)->color, GObj_Deref(marker)->color, 1};
  DrawMarks(window, marker, colors, Print_IsPrinting() ? Print_GetScale() : 1.0);
}

void AngleMarkerKind_PrintRender(OS_DrawingWindow* window, GObj marker, OutputContext*) {
  AngleMarkerData* m = AngleMarker_Data(marker);
  // The marker's own data is overwritten with page values for the drawing. Restoring a whole copy,
  // instead of dividing by the scale, brings back the exact numbers.
  const AngleMarkerData saved = *m;
  const double scale = Print_GetScale();
  Print_MapPointToPage(&m->vertex);
  m->radius *= scale;
  m->markSpacing *= scale;
  AngleMarkerKind_Render(window, marker);
  *AngleMarker_Data(marker) = saved;
}

int AngleMarkerKind_isHit(INT_Point point, GObj marker) {
  const AngleMarkerData* m = AngleMarker_Data(marker);
  const double dx = point.x - m->vertex.x, dy = point.y - m->vertex.y;
  const double r = AngleMarker_OuterRadius(m);
  // The whole wedge out to the outermost mark is hit, not just the drawn lines; a point exactly on
  // the outer radius misses.
  if (!(dx * dx + dy * dy < r * r)) return 0;
  return FullTurn(m) || WithinOctangles(m, point.x, point.y) ? 1 : 0;
}

int AngleMarkerKind_isRectHit(const INT_Rect* rect, GObj marker) {
  const AngleMarkerData* m = AngleMarker_Data(marker);
  const double r = AngleMarker_OuterRadius(m);
  // A full turn cannot go through ArcMeetsRect, whose octangle range would be empty, so it is
  // tested as a circle of rounded radius.
  if (FullTurn(m))
    return Circle_IntersectsRect_UTIL(rect, static_cast<int32_t>(std::floor(r + 0.5)), RoundToCoord_UTIL(m->vertex.x),
                                      RoundToCoord_UTIL(m->vertex.y), 0);
  // Only the outermost arc is tested, so a rectangle lying wholly within the wedge without
  // touching that arc is not a hit.
  return ArcMeetsRect(m, r, rect) ? 1 : 0;
}

// Initial data replaces both defaults at once. The geometry is not set here; the constraint fills
// it in.
int AngleMarkerKind_PostAllocInit(GObj marker, void* data) {
  if (!marker) return 1;
  AngleMarkerInit init{gDefaults.markCount, gDefaults.showDirection};
  if (data) std::memcpy(&init, data, sizeof init);
  AngleMarkerData* m = AngleMarker_Data(marker);
  m->markCount = ClampMarks(init.markCount);
  m->showDirection = init.showDirection ? 1 : 0;
  return 1;
}

float AngleMarkerKind_GetDefaultOpacity(GObj) { return gDefaults.opacity; }

int32_t AngleMarkerKind_GetFormattingAbilities_UTIL(GObj marker) {
  // A null marker gets the same abilities as one that has marks.
  if (marker && AngleMarker_Data(marker)->markCount < 1) return kFormat_NoMarks;
  return kFormat_Marks;
}

int32_t AngleMarkerKind_DefaultColorSlot(GObj) { return kColorSlot; }

int AngleMarkerKind_BalloonPlacer(GObj marker, int32_t placement, INT_Point* out) {
  const AngleMarkerData* m = AngleMarker_Data(marker);
  // Adds half the sweep to the start instead of averaging the ends, because endAngle can be the
  // smaller number. From 3 with a sweep of 1 the middle is 3.5, though the end is stored as about
  // -2.28.
  const double middle = m->startAngle + std::fabs(m->sweep) / 2;
  // A non-zero placement puts the point on the outermost mark; zero puts it halfway out to the
  // first one.
  const double d = placement ? AngleMarker_OuterRadius(m) : m->radius / 2;
  *out = INT_Point{RoundToCoord_UTIL(m->vertex.x + d * std::cos(middle)), RoundToCoord_UTIL(m->vertex.y + d * std::sin(middle))};
  return placement ? 0 : 1;
}

// Converts between AngleMarkerInit and a fixed little-endian record: the count in bytes 0 and 1,
// the direction flag in bytes 2 and 3, then constant bytes. bytesRemaining drops only when a read
// or write succeeds.
int32_t AngleMarker_ReadWriteArchive(int32_t mode, void* address, int32_t* sizeInOut, const ArchiveVersionInfo*,
                                     uint8_t* bytes, int32_t* bytesRemaining, const ArchiveVersionInfo*) {
  switch (mode) {
    case kArchiveRW_Size:
      *sizeInOut = kAngleMarkerArchiveBytes;
      return 0;
    case kArchiveRW_Read: {
      AngleMarkerInit init{1, 0};
      if (*bytesRemaining < kAngleMarkerArchiveBytes) {
        // The caller's record gets one mark and no direction even on failure, so it never holds
        // unset values.
        std::memcpy(address, &init, sizeof init);
        return kArchiveErr_Malformed;
      }
      // A stored count beyond four would draw thousands of marks.
      init.markCount = ClampMarks(LE_Get16(bytes));
      // Only the lowest bit counts; the other fifteen are ignored.
      init.showDirection = LE_Get16(bytes + 2) & 1;
      *bytesRemaining -= kAngleMarkerArchiveBytes;
      std::memcpy(address, &init, sizeof init);
      return 0;
    }
    case kArchiveRW_Write: {
      // Checked before anything is stored, so a buffer that is too short is left untouched.
      if (*bytesRemaining < kAngleMarkerArchiveBytes) return kArchiveErr_PartlySaved;
      AngleMarkerInit init{};
      std::memcpy(&init, address, sizeof init);
      LE_Put16(bytes, static_cast<uint16_t>(ClampMarks(init.markCount)));
      LE_Put16(bytes + 2, init.showDirection ? 1 : 0);
      LE_Put16(bytes + 4, 0);
      LE_Put16(bytes + 6, 0);
      bytes[8] = 0xFE;
      bytes[9] = 0xFE;
      bytes[10] = 0xFE;
      bytes[11] = 0x00;
      *bytesRemaining -= kAngleMarkerArchiveBytes;
      return 0;
    }
    default:
      Porvane_Assert(0, 2, "Unknown request type in AngleMarker_ReadWriteArchive");
      return 0;
  }
}

int32_t AngleMarker_NGArchive(ArchiveRequest* request, GObj) {
  // The archived size and the size in memory are passed separately because the record is converted
  // field by field, not copied as a struct.
  return ArchiveNGFixedReadWriteUtil(request, AngleMarker_ReadWriteArchive, kAngleMarkerArchiveBytes,
                                     static_cast<int32_t>(sizeof(AngleMarkerInit)),
                                     static_cast<int32_t>(kGObjHeaderBytes));
}
