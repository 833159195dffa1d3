// Secondary straight geometry. The visible part of a ray or line ends where it leaves the
// square from -20000 to 20000, so that what is drawn stays inside the range of screen
// coordinates; bounds cover the visible part, the second bounds the defining points.
#include "graphing/straight_geometry.h"

#include <algorithm>
#include <limits>

#include "gobjdefs/genus_table.h"
#include "gobjdefs/straight_kind.h"
#include "graphing/coord_sys.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/int_rect.h"

namespace {

constexpr INT_Rect kVisibleSquare = {-20000, -20000, 20000, 20000};

INT_Point RoundPoint(const DPoint& p) { return RoundPointToCoord_UTIL(p.x, p.y); }

INT_Rect BoxOf(INT_Point a, INT_Point b) {
  return INT_Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Where the ray from `from` through `through` leaves the square.
INT_Point ExitOfSquare(const DPoint& from, const DPoint& through, double slope) {
  StraightGeom start{};
  start.p1 = from;
  INT_Point exit{};
  SlopeExitPointInRect_UTIL(&start, &through, &slope, &kVisibleSquare, &exit);
  return exit;
}

void ShiftBox(INT_Rect* box, const INT_Rect& margin) {
  box->left = AddCoordClamped_UTIL(box->left, margin.left);
  box->top = AddCoordClamped_UTIL(box->top, margin.top);
  box->right = AddCoordClamped_UTIL(box->right, margin.right);
  box->bottom = AddCoordClamped_UTIL(box->bottom, margin.bottom);
}

}  // namespace

void updateSecondaryStraightGeometry(GObj straight) { updateSecondaryStraightRecordGeometry(GObj_Deref(straight)); }

void updateSecondaryStraightRecordGeometry(GObjRecord* rec) {
  const StraightGeom& g = GObj_RecordData<StraightData>(rec)->geom;
  Straight_SetEnds(rec, g.p1.x, g.p1.y, g.p2.x, g.p2.y);
}

namespace {

// The visible ends and bounds of a ray, line or axis, which leave the square: apart from the
// segments' path, so that theirs needs none of this one's frame.
[[gnu::noinline]] void SetLongVisibleEnds(GObjRecord* rec, const DPoint p1, const DPoint p2, const double slope,
                                          const int32_t genus) {
  StraightData* data = GObj_RecordData<StraightData>(rec);
  INT_Point end1{}, end2{};
  switch (genus) {
    case Ray_Genus:
      end1 = RoundPoint(p1);
      end2 = ExitOfSquare(p1, p2, slope);
      break;
    case Line_Genus:
    case Axis_Genus:
      end1 = ExitOfSquare(p1, p2, slope);
      end2 = ExitOfSquare(p2, p1, slope);
      break;
    default:
      Porvane_AssertFormatted(0, 2, genus, "updateSecondaryStraightGeometry() doesn't recognize straight genus %ld");
      return;
  }
  data->visibleEnd1 = end1;
  data->visibleEnd2 = end2;
  rec->bounds = BoxOf(end1, end2);
  rec->secondBounds = BoxOf(RoundPoint(p1), RoundPoint(p2));
  if (genus == Axis_Genus && rec->kind == AxisKind) {
    // Ticks and labels lie around the line.
    const INT_Rect& margin = GObj_RecordData<AxisData>(rec)->labelMargin;
    ShiftBox(&rec->bounds, margin);
    ShiftBox(&rec->secondBounds, margin);
  }
}

}  // namespace

// The ends come in as four doubles, in registers, and everything is computed from them, not
// read back from the record just written (nor from a copy of them in memory): on a drag frame
// each such read would wait for the write before it.
void Straight_SetEnds(GObjRecord* rec, const double x1, const double y1, const double x2, const double y2) {
  StraightData* data = GObj_RecordData<StraightData>(rec);
  StraightGeom& g = data->geom;
  const DPoint p1{x1, y1}, p2{x2, y2};
  g.p1 = p1;
  g.p2 = p2;
  const double dx = p2.x - p1.x;
  const double dy = p2.y - p1.y;
  if (dx == 0.0 && dy == 0.0) {
    rec->defined = 0;
    return;
  }
  g.dx = dx;
  g.dy = dy;
  const double infinity = std::numeric_limits<double>::infinity();
  const double slope = dx != 0.0 ? dy / dx : (dy > 0.0 ? infinity : -infinity);
  g.slope = slope;
  const int32_t genus = rec->genus >= 0 && rec->genus < kGenusCount ? gGenusTable[rec->genus].functionalGenus : -1;
  if (genus != Segment_Genus) return SetLongVisibleEnds(rec, p1, p2, slope, genus);
  const INT_Point end1 = RoundPoint(p1), end2 = RoundPoint(p2);
  data->visibleEnd1 = end1;
  data->visibleEnd2 = end2;
  const INT_Rect bounds = BoxOf(end1, end2);
  rec->bounds = bounds;
  rec->secondBounds = bounds;
}
