// Coordinate systems: the record, the relation, grid spacing, snapping, hit testing, the
// archive and the print render. Grid spacing walks the axes' step tables; a damaged
// document can give a unit of 0, infinity or NaN, so every walk is bounded and stops on a
// spacing that no longer changes.
#include "graphing/coord_sys.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "books/archive_request.h"
#include "books/print_scale.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/gobj_debug.h"
#include "gobjdefs/kind_table.h"
#include "graphing/axis_kind.h"
#include "porvane/byte_order.h"
#include "porvane/debug/log.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/kind_renderers.h"
#include "porvane/ui_metrics.h"
#include "porvane/uicommnd/available_commands.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"

// Each row's multiplier must equal the next row's divisor, the last row wrapping to the first, so
// that a step up and a step back cancel. One whole turn here multiplies by 2 * 2.5 * 2 = 10, which
// gives the series 1, 2, 5, 10.
const TickStep kVerticalTickSteps[3] = {{2, 2, 5, 2}, {2.5, 2, 5, 2}, {2, 2.5, 2, 5}};
const TickStep kHorizontalTickSteps[3] = {{2, 2, 5, 4}, {2.5, 2, 5, 5}, {2, 2.5, 2, 10}};
// The same pairing of multipliers and divisors holds, but a whole turn multiplies by 12: from 1
// the series runs 2, 3, 4, 6, 12. Six intervals per large tick and two large ticks per label put a
// label on every twelfth interval in each row.
const TickStep kTrigTickSteps[5] = {
    {2, 2, 6, 2}, {1.5, 2, 6, 2}, {4.0 / 3.0, 1.5, 6, 2}, {1.5, 4.0 / 3.0, 6, 2}, {2, 1.5, 6, 2}};

namespace {

// A finite positive spacing reaches any window-sized range within a few thousand steps
// (each step at least multiplies or divides by 4/3); the bound only stops a walk that could
// never end.
constexpr int32_t kMaxFitSteps = 4096;
constexpr double kSnapAngleStep = 0.26179938779915;  // 15 degrees
constexpr int32_t kCoordSysArchiveBytes = 8;
constexpr int32_t kOldCoordSysArchiveBytes = 2;
constexpr int32_t kOldestLongFormVersion = 4;  // component versions up to this store the form alone

constexpr int32_t kFamilyGraph = 11, kFamilyEdit = 1, kFamilyDisplay = 12;

int32_t NextRow(int32_t i, int32_t n) { return (i + 1) % n; }
int32_t PreviousRow(int32_t i, int32_t n) { return i == 0 ? n - 1 : i - 1; }

// Within 2 pixels of a multiple of the spacing: subtract 2, then the spacing while the value is
// above 0; the remainder must be at least -4. A spacing that cannot step (0 or not finite)
// counts only the origin's line.
bool NearGridLine(double d, double spacing) {
  if (!(spacing > 0) || !std::isfinite(spacing) || !std::isfinite(d)) return d <= 2;
  double r = d - 2;
  // Brings r into the range above -spacing up to 0. With spacing 10, a distance of 11 gives 9 and
  // then -1, a hit; 15 gives 13 and then -7, a miss. At a spacing of 4 or less every distance
  // counts as near.
  if (r > 0) r -= std::ceil(r / spacing) * spacing;
  return r >= -4;
}

AxisData* AxisOf(GObj axis) { return Axis_Data(axis); }

}  // namespace

// Row 0 belongs to the spacing passed in, and the row index moves with every step, so the two
// interval counts describe the row the walk ended on. Either count pointer may be null. A spacing
// that is zero, negative or not finite comes back unchanged with row 0's counts.
void TickSteps_FitSpacing(const TickStep* table, int32_t rows, double minimum, double maximum, double* spacing,
                          int32_t* intervalsPerLargeTick, int32_t* intervalsPerLabel) {
  int32_t i = 0;
  double s = *spacing;
  if (s > 0 && std::isfinite(s)) {
    for (int32_t steps = 0; minimum > s && steps < kMaxFitSteps; ++steps) {
      s *= table[i].multiplier;
      i = NextRow(i, rows);
    }
    for (int32_t steps = 0; maximum < s && steps < kMaxFitSteps; ++steps) {
      const double next = s / table[i].divisor;
      if (next == s || next == 0) break;  // an underflowing spacing stops rather than spins
      s = next;
      i = PreviousRow(i, rows);
    }
  }
  *spacing = s;
  if (intervalsPerLargeTick) *intervalsPerLargeTick = table[i].intervalsPerLargeTick;
  if (intervalsPerLabel) *intervalsPerLabel = table[i].intervalsPerLargeTick * table[i].largeTicksPerLabel;
}

// Takes the form and style that CoordSys_NGArchive wrote as a CoordSysInitData. Origin, units and
// spacings are not set here; they come from coordSysConstraint once both axes are defined. A null
// object or null data returns 1 with the record untouched.
int CoordSysKind_postAllocInit(GObj gobj, void* data) {
  Porvane_Assert(data != nullptr, 2, "CoordSysKind_postAllocInit: all constructors must pass an ngArchive!");
  if (!gobj || !data) return 1;
  CoordSysInitData init;
  std::memcpy(&init, data, sizeof init);
  GObjRecord* rec = GObj_Deref(gobj);
  CoordSysData* cs = CoordSys_RecordData(rec);
  cs->gridForm = init.gridForm;
  cs->gridStyle = init.gridStyle;
  // A dashed grid is drawn as dots.
  if (rec->stroke == 1 && cs->gridStyle == kGridStyle_Lines) {
    cs->gridStyle = kGridStyle_Dotted;
    rec->stroke = 2;
  }
  // Starting from undefined makes the first constraint pass with two defined axes count as a
  // change, which is what lets it mark the commands stale.
  cs->lastDefined = 0;
  cs->wasMarked = 0;
  rec->secondBounds = kEmptyRect;
  return 1;
}

// Parent order carries the meaning: cell 0 is the horizontal axis and cell 1 the vertical one.
// CoordSys_GetXAxis relies on the same order, so a constructor that swapped the parents would
// break both.
void ExtractAxes(const GObjRecord* rec, GObj* horizontalAxis, GObj* verticalAxis) {
  Porvane_Assert(rec->relation == CoordSys_C, 2, "ExtractAxes() doesn't recognize this alleged coordSys's constraint.");
  WebShortType count = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(rec->parents, &count);
  Porvane_Assert(count == 2, 2, "ExtractAxes found a coord sys without two parent axes.");
  *horizontalAxis = static_cast<GObj>(cells[0]);
  *verticalAxis = static_cast<GObj>(cells[1]);
  Porvane_Assert(GObj_Deref(*horizontalAxis)->kind == AxisKind && AxisOf(*horizontalAxis)->horizontal, 2,
                 "ExtractAxes made an incorrect assumption that the horizontal axis is the first parent.");
}

// Expects both spacings to hold the plain unit lengths on entry, because the factor is multiplied
// into them in place. CoordSys_ResetGridGeometry sets them first; a second call without that reset
// would apply the factor again to an already fitted spacing.
void CoordSys_ComputeGridSpacing(GObjRecord* rec) {
  GObj hAxis = kNullMemRef, vAxis = kNullMemRef;
  ExtractAxes(rec, &hAxis, &vAxis);
  // Both axes drop their cached tick labels before the spacing is worked out anew, in the polar
  // case too, although only the horizontal axis's table is used there.
  AxisKind_InvalidateTickLabelCache(hAxis);
  AxisKind_InvalidateTickLabelCache(vAxis);
  CoordSysData* cs = CoordSys_RecordData(rec);
  const AxisData* h = AxisOf(hAxis);
  const AxisData* v = AxisOf(vAxis);
  if (cs->gridForm != kGridForm_Polar) {
    int32_t rows = 0;
    const TickStep* table = AxisKind_GetTickStepTable(h, &rows);
    cs->horizontalSpacing *= h->tickCache.factor;
    // The accepted range spans a ratio of 2.5 and no step in the tables above is larger, so a walk
    // cannot jump across it. With a minimum of 10, a spacing of 3 grows to 6 and then 15, inside
    // 10 to 25.
    TickSteps_FitSpacing(table, rows, gDrawMetricGridSpacing, 2.5 * gDrawMetricGridSpacing, &cs->horizontalSpacing,
                         nullptr, nullptr);
    table = AxisKind_GetTickStepTable(v, &rows);
    cs->verticalSpacing *= v->tickCache.factor;
    TickSteps_FitSpacing(table, rows, gDrawMetricGridSpacing, 2.5 * gDrawMetricGridSpacing, &cs->verticalSpacing,
                         nullptr, nullptr);
    return;
  }
  // Rings and rays are walked together through the horizontal axis's table.
  int32_t rows = 0;
  const TickStep* table = AxisKind_GetTickStepTable(h, &rows);
  // Both spacings take the horizontal axis's factor and start at row 0. They then step together,
  // so the two indices stay equal and the ratio of sx to sy, the shape of the rings, is kept.
  double sx = cs->horizontalSpacing * h->tickCache.factor;
  double sy = cs->verticalSpacing * h->tickCache.factor;
  int32_t ix = 0, iy = 0;
  const double area = gDrawMetricGridCellArea, side = gDrawMetricGridCellSide;
  if (std::isfinite(sx) && std::isfinite(sy)) {
    // Shrinking only finds a starting point at or below the wanted cell area; the growing loop
    // below has the last word. With an area of 400, a side of 10 and a decimal table, 30 by 30 is
    // halved to 15 by 15 (225) and then doubled back to 30 by 30.
    for (int32_t steps = 0; sx * sy > area && steps < kMaxFitSteps; ++steps) {
      const double nx = sx / table[ix].divisor, ny = sy / table[iy].divisor;
      if (nx == sx && ny == sy) break;
      sx = nx;
      sy = ny;
      ix = PreviousRow(ix, rows);
      iy = PreviousRow(iy, rows);
    }
    if (sx > 0 && sy > 0) {
      for (int32_t steps = 0; (sx * sy < area || sx < side || sy < side) && steps < kMaxFitSteps; ++steps) {
        const double nx = sx * table[ix].multiplier, ny = sy * table[iy].multiplier;
        // Leaves before storing the new values, so both spacings keep their last finite pair.
        if (!std::isfinite(nx) || !std::isfinite(ny)) break;
        sx = nx;
        sy = ny;
        ix = NextRow(ix, rows);
        iy = NextRow(iy, rows);
      }
    }
  }
  cs->horizontalSpacing = sx;
  cs->verticalSpacing = sy;
}

// Needs origin and units in place already. The spacings restart from the units because
// CoordSys_ComputeGridSpacing scales them in place, and the bounds are a fixed large rectangle,
// not one derived from the axes.
void CoordSys_ResetGridGeometry(GObjRecord* rec) {
  rec->bounds = INT_Rect{-20000, -20000, 20000, 20000};
  CoordSysData* cs = CoordSys_RecordData(rec);
  cs->horizontalSpacing = cs->horizontalUnit;
  cs->verticalSpacing = cs->verticalUnit;
  CoordSys_ComputeGridSpacing(rec);
}

// While either axis is undefined only the defined state changes; origin, units and spacings keep
// their last values. The units are assigned by the first axis's own orientation flag.
void coordSysConstraint(GObj gobj, const GObj* parents) {
  const GObj first = parents[0], second = parents[1];
  GObjRecord* rec = GObj_Deref(gobj);
  const int32_t defined = GObj_Deref(first)->defined && GObj_Deref(second)->defined ? 1 : 0;
  if (defined) {
    CoordSysData* cs = CoordSys_RecordData(rec);
    const AxisData* a = AxisOf(first);
    const AxisData* b = AxisOf(second);
    cs->origin = a->origin;
    if (a->horizontal) {
      cs->horizontalUnit = a->unitLength;
      cs->verticalUnit = b->unitLength;
    } else {
      cs->horizontalUnit = b->unitLength;
      cs->verticalUnit = a->unitLength;
    }
    CoordSys_ResetGridGeometry(rec);
  }
  rec->defined = defined;
  CoordSysData* cs = CoordSys_RecordData(rec);
  // The command families go stale only when definedness flips, not on each recomputation, and only
  // for the marked system of the frontmost sketch. lastDefined is updated even when nothing is
  // marked stale.
  if (defined != cs->lastDefined) {
    cs->lastDefined = defined;
    if (gSketch && gSketch == gFrontmostSketch && Role_IsMarked(kRole_CoordSys, gobj)) {
      UIC_MarkFamilyStale(kFamilyGraph);
      UIC_MarkFamilyStale(kFamilyEdit);
      UIC_MarkFamilyStale(kFamilyDisplay);
    }
  }
}

// A polar grid needs trig units on both axes, while the other forms ask the horizontal axis alone.
// With horizontal 1 and vertical 0, a square grid counts as trig and a polar one does not.
bool IsCoordSysTrig_UTIL(int32_t form, int32_t horizontalTrig, int32_t verticalTrig) {
  switch (form) {
    case kGridForm_Polar: return horizontalTrig && verticalTrig;
    case kGridForm_Square:
    case kGridForm_Rectangular: return horizontalTrig != 0;
    default:
      Porvane_Assert(0, 1, "IsCoordSysTrig_UTIL() found coordsys of unexpected shape.");
      return false;
  }
}

bool CoordSys_GetAxesTrigFlags(GObj coordSys, int32_t* horizontalTrig, int32_t* verticalTrig) {
  GObj h = kNullMemRef, v = kNullMemRef;
  ExtractAxes(GObj_Deref(coordSys), &h, &v);
  const int32_t ht = AxisOf(h)->trigUnits, vt = AxisOf(v)->trigUnits;
  if (horizontalTrig) *horizontalTrig = ht;
  if (verticalTrig) *verticalTrig = vt;
  return IsCoordSysTrig_UTIL(CoordSys_Data(coordSys)->gridForm, ht, vt);
}

// Searches the children and descends only through axes, so an origin point finds its system by way
// of the axes built on it. Reaching one system along two paths still counts as one; null means
// that none was found or that two different ones were.
GObj CoordSys_GetUniqueCoordSysOfGObj(GObj gobj) {
  if (GObj_Deref(gobj)->kind == CoordSysKind) return gobj;
  GObj found = kNullMemRef;
  WebShortType count = 0;
  Web_GetThreadLength(GObj_Deref(gobj)->children, &count);
  for (WebShortType i = 0; i < count; ++i) {
    const GObj child = static_cast<GObj>(Web_GetCellFromThread(GObj_Deref(gobj)->children, i));
    const int32_t kind = GObj_Deref(child)->kind;
    GObj candidate = kNullMemRef;
    if (kind == CoordSysKind)
      candidate = child;
    else if (kind == AxisKind)
      candidate = CoordSys_GetUniqueCoordSysOfGObj(child);
    else
      continue;
    if (!candidate) continue;
    if (found && candidate != found) return kNullMemRef;
    found = candidate;
  }
  return found;
}

// Snaps to whole units, not to the spacing of the drawn grid, so the result does not depend on the
// step chosen by CoordSys_ComputeGridSpacing. The location is changed in place.
void SnapToGrid_UTIL(DPoint* location, GObj coordSys) {
  Porvane_Assert(coordSys && GObj_Deref(coordSys)->defined, 2,
                 "SnapToGrid_UTIL() called with non-existing coordinate system.");
  Porvane_Assert(GObj_Deref(coordSys)->kind == CoordSysKind, 2, "SnapToGrid_UTIL() called with non-coordinate system.");
  const CoordSysData* cs = CoordSys_Data(coordSys);
  const double a = (location->x - cs->origin.x) / cs->horizontalUnit;
  const double b = (location->y - cs->origin.y) / cs->verticalUnit;
  if (a == 0 && b == 0) return;
  // A unit that gives no coordinate (a damaged document) leaves the point where it is.
  if (!std::isfinite(a) || !std::isfinite(b)) return;
  if (cs->gridForm != kGridForm_Polar) {
    // Rounds to the nearest whole unit. With origin 100 and unit 40, x = 175 is 1.875 units,
    // rounds to 2 and lands on 180.
    location->x = std::floor(a + 0.5) * cs->horizontalUnit + cs->origin.x;
    location->y = std::floor(b + 0.5) * cs->verticalUnit + cs->origin.y;
    return;
  }
  // Radius and angle are rounded separately, to a whole unit and to 15 degrees. Screen y grows
  // downward, so b is negated for the angle and the sine is subtracted again below. For a = 1.9
  // and b = -0.6 the radius 1.99 becomes 2 and 17.5 degrees becomes 15.
  const double r = std::floor(std::sqrt(a * a + b * b) + 0.5);
  const double t = r == 0 ? 0.0 : std::floor(std::atan2(-b, a) / kSnapAngleStep + 0.5) * kSnapAngleStep;
  location->x = cs->horizontalUnit * r * std::cos(t) + cs->origin.x;
  location->y = cs->origin.y - cs->verticalUnit * r * std::sin(t);
}

// Tests against the drawn spacing, unlike snapping, which uses the units. Taking absolute
// distances from the origin folds the plane into one quadrant, which works because the grid is
// symmetric about both axes.
int CoordSysKind_isHit(INT_Point point, GObj gobj) {
  const CoordSysData* cs = CoordSys_Data(gobj);
  double dx = std::fabs(point.x - cs->origin.x);
  const double dy = std::fabs(point.y - cs->origin.y);
  const double sx = cs->horizontalSpacing, sy = cs->verticalSpacing;
  // Both tests must pass, so only the crossings of a square or rectangular grid are hit, not the
  // stretches of line between them.
  if (cs->gridForm != kGridForm_Polar) return NearGridLine(dx, sx) && NearGridLine(dy, sy) ? 1 : 0;

  if (!(sx > 0) || !(sy > 0) || !std::isfinite(sx) || !std::isfinite(sy)) return 0;
  double e = 2;
  // Unequal spacings make the rings ellipses. Scaling x by sy / sx turns them into circles sy
  // apart, and e is the 2 pixel tolerance in that scaled x. With sx = 20 and sy = 40, a point 30
  // pixels to the side moves to 60 and e becomes 4.
  if (sx != sy) {
    e = 2 * sy / sx;
    dx = dx * sy / sx;
  }
  const double f = e > 2 ? e : 2;
  const double d2 = dx * dx + dy * dy;
  // The ring just outside the point: h steps from f by sy while h^2 < d^2.
  double h = f;
  // Jumps straight to the first ring whose radius plus f reaches the point. With sy = 40 and f =
  // 2, a distance of 41 gives h = 42 and ring 40, which is close enough to go on; a distance of 30
  // gives the same ring but lies inside 38 and is rejected.
  if (h * h < d2) h += std::ceil((std::sqrt(d2) - h) / sy) * sy;
  while (h * h < d2) h += sy;  // rounding of the jump above
  const double ringR = h - f;
  if (d2 < (ringR - f) * (ringR - f)) return 0;
  // Sines and cosines of 0, 15, 30 and 45 degrees, matching the 15 degree step used for snapping.
  // Swapping the roles of dx and dy past the diagonal covers the rest of the quadrant.
  static constexpr double kSin[4] = {0.0, 0.2588190451025, 0.5, 0.7071067811865};
  static constexpr double kCos[4] = {1.0, 0.965925826289, 0.8660254037844, 0.7071067811865};
  for (int32_t i = 0; i < 4; ++i) {
    if (dy <= dx) {
      if (std::fabs(dy - ringR * kSin[i]) <= 2 && std::fabs(dx - ringR * kCos[i]) <= e) return 1;
    } else {
      // The tolerances stay with their axes when the roles swap: e still belongs to dx, which was
      // scaled, and 2 to dy, which was not.
      if (std::fabs(dx - ringR * kSin[i]) <= e && std::fabs(dy - ringR * kCos[i]) <= 2) return 1;
    }
  }
  return 0;
}

// The point style is offered only for a dotted grid, the style that is drawn as dots.
int32_t CoordSysKind_GetFormattingAbilities_UTIL(GObj gobj) {
  return CoordSys_Data(gobj)->gridStyle == kGridStyle_Dotted
             ? isColorable_FormatAbility | isPointStyleAdjustable_FormatAbility
             : isColorable_FormatAbility;
}

int32_t CoordSysKind_DefaultColorSlot(GObj) { return 8; }

// Turns the live record into page coordinates for one render and then puts it back. Origin and
// units must be scaled before CoordSys_ResetGridGeometry, which derives the spacing from the
// units. That call also overwrites the bounds, so they are saved separately from the coordinate
// system data.
void CoordSysKind_PrintRender(OS_DrawingWindow* window, GObj gobj, OutputContext*) {
  GObjRecord* rec = GObj_Deref(gobj);
  CoordSysData* cs = CoordSys_RecordData(rec);
  const CoordSysData saved = *cs;
  const INT_Rect savedBounds = rec->bounds;
  const double scale = Print_GetScale();
  Print_MapPointToPage(&cs->origin);
  cs->horizontalUnit *= scale;
  cs->verticalUnit *= scale;
  cs->horizontalSpacing *= scale;
  cs->verticalSpacing *= scale;
  // The grid spacing is chosen again for the printed size.
  CoordSys_ResetGridGeometry(rec);
  OS_Render_CoordSys(window, gobj);
  // The record is looked up again after rendering, so the restore does not depend on the earlier
  // pointer having stayed valid across the call.
  rec = GObj_Deref(gobj);
  *CoordSys_RecordData(rec) = saved;
  rec->bounds = savedBounds;
}

void CoordSysKind_DEBUG_Describe(int32_t logFile, GObj gobj) {
  Log_WriteString(logFile, "CoordSys ");
  if (!GObj_Deref(gobj)->defined) return;
  const CoordSysData* cs = CoordSys_Data(gobj);
  Log_WriteString(logFile, "[");
  GObj_DEBUG_PrintPoint(logFile, cs->origin.x, cs->origin.y);
  // Converting a double that does not fit in a long is undefined, and a long may have only 32
  // bits, so values of 2e9 or more and non-finite ones print as 0. A unit of 37.9 prints as 37.
  const auto truncated = [](double v) {
    return static_cast<long>(std::isfinite(v) && std::fabs(v) < 2e9 ? std::trunc(v) : 0);
  };
  char text[64];
  std::snprintf(text, sizeof text, " X:%ld, ", truncated(cs->horizontalUnit));
  Log_WriteString(logFile, text);
  std::snprintf(text, sizeof text, " Y:%ld", truncated(cs->verticalUnit));
  Log_WriteString(logFile, text);
  Log_WriteString(logFile, "] ");
}

// Sizes or converts one small image: the form in bytes 0 and 1, the style in bytes 2 and 3, then
// four zero bytes. Saving goes from the live object to the internal image to the file; loading
// goes back through the internal image to the CoordSysInitData that CoordSysKind_postAllocInit
// reads.
int32_t CoordSys_NGArchive(ArchiveRequest* request, GObj) {
  ArchiveSpec& src = request->iSource;
  ArchiveSpec& dst = request->oDest;
  if (request->iRequest == kArchiveOp_SizeDest) {
    if (dst.archiveType == kArchive_Intrinsic) {
      Porvane_Assert(src.archiveType == kArchive_Internal, 2,
                     "CoordSys_NGArchive(): Not expecting to size intrinsic from non-internal");
      dst.size = static_cast<int32_t>(sizeof(CoordSysInitData));
    } else if (dst.archiveType == kArchive_External) {
      // Must choose the same length as the conversion towards the file further down, which copies
      // that many bytes into the destination. Version 4 gets 2 bytes and version 5 gets 8.
      dst.size = dst.info.version.componentVersion > kOldestLongFormVersion ? kCoordSysArchiveBytes
                                                                             : kOldCoordSysArchiveBytes;
    } else {
      dst.size = kCoordSysArchiveBytes;
    }
    return 0;
  }
  if (request->iRequest != kArchiveOp_Convert) {
    Porvane_Assert(0, 1, "CoordSysKind_NGArchive() passed a request we don't understand.");
    return 0;
  }
  Porvane_Assert(src.archiveType != dst.archiveType, 2,
                 "CoordSys_NGArchive: RestrictedNG Violation: source and dest must be different format.");
  if (src.archiveType == kArchive_Intrinsic) {
    Porvane_Assert(src.data.intrinsicType == kIntrinsic_GObj, 2, "CoordSys_NGArchive found wrong intrinsic source type.");
    Porvane_Assert(dst.archiveType == kArchive_Internal, 2,
                   "CoordSys_NGArchive: RestrictedNG Violation: Can't copy from intrinsic except to internal");
    const CoordSysData* cs = CoordSys_Data(static_cast<GObj>(src.info.reference));
    uint8_t* out = dst.data.address;
    LE_Put16(out, static_cast<uint16_t>(cs->gridForm));
    LE_Put16(out + 2, static_cast<uint16_t>(cs->gridStyle));
    LE_Put16(out + 4, 0);
    LE_Put16(out + 6, 0);
    return 0;
  }
  if (dst.archiveType == kArchive_Intrinsic) {
    Porvane_Assert(dst.data.intrinsicType == kIntrinsic_NGArchive, 2, "CoordSys_NGArchive found wrong intrinsic dest type.");
    Porvane_Assert(src.archiveType == kArchive_Internal, 2,
                   "CoordSys_NGArchive: RestrictedNG Violation: Can't copy to intrinsic except from internal");
    const uint8_t* in = src.data.address;
    const CoordSysInitData init{LE_Get16(in), LE_Get16(in + 2)};
    std::memcpy(IntrinsicArchiveOffset_UTIL(&dst, 0), &init, sizeof init);
    return 0;
  }
  if (src.archiveType == kArchive_Internal) {
    // Towards the file: the previous major format keeps the form alone.
    const int32_t bytes = dst.info.version.componentVersion > kOldestLongFormVersion ? kCoordSysArchiveBytes
                                                                                      : kOldCoordSysArchiveBytes;
    // The form comes first in the image, so the short format is simply its first two bytes and the
    // style is left out.
    std::memcpy(dst.data.address, src.data.address, static_cast<size_t>(bytes));
    return 0;
  }
  // From the file: never trusted.
  int32_t result = 0;
  // Zero filling supplies what the two-byte format lacks, so such a file loads with style 0.
  uint8_t image[kCoordSysArchiveBytes] = {};
  // A two-byte source with an unknown form returns at once and leaves the destination unwritten.
  // Other lengths below 8 are refused as well, while a longer source is read for its first 8 bytes
  // and reported as newer data.
  if (src.size == kOldCoordSysArchiveBytes) {
    std::memcpy(image, src.data.address, kOldCoordSysArchiveBytes);
    if (LE_Get16(image) >= 3) return kArchiveErr_Malformed;
  } else if (src.size < kCoordSysArchiveBytes) {
    return kFileErr_UnknownObject;
  } else {
    if (src.size > kCoordSysArchiveBytes) File_AccumulateError(&result, kArchiveErr_NewerData);
    std::memcpy(image, src.data.address, kCoordSysArchiveBytes);
  }
  // An unknown form is reported but stays in the image, which is still copied out with the error
  // as the result. An unknown style is replaced: form 1 with style 5 loads as style 0 and reports
  // newer data.
  if (LE_Get16(image) >= 3) {
    File_AccumulateError(&result, kFileErr_UnknownObject);
  } else if (LE_Get16(image + 2) >= 2) {
    LE_Put16(image + 2, 0);
    File_AccumulateError(&result, kArchiveErr_NewerData);
  }
  std::memcpy(dst.data.address, image, kCoordSysArchiveBytes);
  return result;
}

// Returns null, without asserting, when parent 0 is missing or is not an axis.
GObj CoordSys_GetXAxis(GObj coordSys) {
  const GObj axis = GObj_GetParent(coordSys, 0);
  return axis && GObj_Deref(axis)->kind == AxisKind ? axis : kNullMemRef;
}

GObj Axis_GetOriginObject(GObj axis) { return GObj_GetParent(axis, 0); }

// Square grids count as rectangular here. The kind is tested first, so the data is read as a
// coordinate system only when the object is one; other objects give false.
bool CoordSys_IsRectangular(GObj coordSys) {
  return GObj_Deref(coordSys)->kind == CoordSysKind && CoordSys_Data(coordSys)->gridForm != kGridForm_Polar;
}
