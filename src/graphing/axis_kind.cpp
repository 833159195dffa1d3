// Axes: the three relations, creation, tick spacing and its cache, the label style, format
// and margins, tick label hit testing, the axis as a path of coordinate values and the
// archive. Tick and label indices are computed in doubles and range-checked before any
// conversion to an integer: a damaged document's unit can make them arbitrarily large.
#include "graphing/axis_kind.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "books/print_scale.h"
#include "calc/value_kinds.h"
#include "gobjdefs/circle_kind.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "graphing/axis_labels.h"
#include "graphing/straight_geometry.h"
#include "labels/label.h"
#include "labels/label_placement.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_layout.h"
#include "porvane/byte_order.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/kind_renderers.h"
#include "porvane/os/os_strings.h"
#include "porvane/ui_metrics.h"
#include "porvane/uicommnd/available_commands.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"

namespace {

// Places an axis from its parents and keeps its tick spacing, label sizes and margins in step with
// it. Each relation ends either in SetAxis or in marking the axis undefined. A change of style or
// units runs through the label format to the measured sizes and margins and then makes the tick
// cache stale, and hit testing refreshes that cache before reading it. The path procedures
// translate between positions and coordinate values. Printing scales the record in place, draws,
// and puts the screen values back.
constexpr double kDefiningPointDistance = 100;
constexpr int32_t kFamilyGraph = 11;
constexpr int32_t kAxisNameTable = 3;
constexpr uint16_t kHorizontalAxisName = 53;  // "x"
constexpr uint16_t kVerticalAxisName = 54;    // "y"
// A new axis starts its label window at index -30, so the origin's index 0 sits at place 30.
constexpr int32_t kLabelCentre = 30;
constexpr int32_t kOldestTrigVersion = 4;  // component versions up to this have no trig flag

// {plain-axis format, trig-axis format, threshold of the tick labels' size}.
struct TickLabelFormatRow {
  AxisTickLabelFormat plain;
  AxisTickLabelFormat trig;
  int32_t threshold;
};
constexpr TickLabelFormatRow kTickLabelFormats[2] = {
    {{6, 9.9e-07, 9999999}, {3, 0.000999, 9999}, 48},
    {{3, 0.00099, 9999}, {3, 0.000999, 9999}, 2},
};

// Gives a location only for a defined object of PointKind. For a null handle or anything else it
// returns false and leaves *at unchanged, and the relations then undefine the axis.
bool PointAt(GObj point, DPoint* at) {
  if (!point || GObj_Deref(point)->kind != PointKind || !GObj_Deref(point)->defined) return false;
  *at = Point_Data(point)->location;
  return true;
}

// Stores the origin and unit and, when the unit is a positive finite length, places the
// defining points and updates the straight geometry. A unit that is not is no axis.
void SetAxis(GObj axis, DPoint origin, double unit) {
  GObjRecord* rec = GObj_Deref(axis);
  AxisData* a = Axis_RecordData(rec);
  // Written as !(unit > 0) so that NaN is refused along with zero and negative lengths. On refusal
  // only the defined flag changes; the previous origin, unit and geometry stay in the record.
  if (!(unit > 0) || !std::isfinite(unit) || !std::isfinite(origin.x) || !std::isfinite(origin.y)) {
    rec->defined = 0;
    return;
  }
  a->origin = origin;
  a->unitLength = unit;
  StraightGeom& g = a->straight.geom;
  // The defining points lie 100 pixels either side of the origin whatever the unit is, and
  // AxisPath_ParameterToValue counts on that distance. A horizontal axis with its origin at (300,
  // 200) gets (200, 200) and (400, 200).
  if (a->horizontal) {
    g.p1 = DPoint{origin.x - kDefiningPointDistance, origin.y};
    g.p2 = DPoint{origin.x + kDefiningPointDistance, origin.y};
  } else {
    g.p1 = DPoint{origin.x, origin.y - kDefiningPointDistance};
    g.p2 = DPoint{origin.x, origin.y + kDefiningPointDistance};
  }
  rec->defined = 1;
  updateSecondaryStraightRecordGeometry(rec);
}

void Undefine(GObj axis) { GObj_Deref(axis)->defined = 0; }

void MarkTemplatesDirty(AxisData* a) {
  for (AxisLabelTemplate& t : a->templates)
    if (t.tree) MFS_MarkSubtreeMetricsDirty(t.tree);
}

}  // namespace

void internalDistAxisConstraint(GObj axis, const GObj* parents) {
  DPoint origin{}, unit{};
  if (!PointAt(parents[0], &origin) || !PointAt(parents[1], &unit)) return Undefine(axis);
  const bool horizontal = Axis_Data(axis)->horizontal != 0;
  // Only the coordinate along the axis counts. Screen y grows downwards, so the vertical
  // difference is reversed: origin y 200 and unit point y 150 give a unit of 50. A unit point
  // below the origin of a vertical axis, or left of that of a horizontal one, gives a negative
  // length, which SetAxis refuses.
  SetAxis(axis, origin, horizontal ? unit.x - origin.x : origin.y - unit.y);
}

void externalAxisConstraint(GObj axis, const GObj* parents) {
  DPoint origin{};
  if (!PointAt(parents[0], &origin)) return Undefine(axis);
  const GObj distance = parents[1];
  const GObjRecord* d = GObj_Deref(distance);
  if (!d->defined) return Undefine(axis);
  double unit = 0;
  // The distance parent is either a segment, whose length in pixels is the unit, or a measure,
  // whose value is first converted from the sketch's distance unit. A segment from (0, 0) to (30,
  // 40) gives a unit of 50.
  if (GObj_HasStraightRecord(distance)) {
    Porvane_Assert(Genus_IsA(d->genus, Segment_Genus), 2,
                   "externalAxisConstraint() found a non-segment charading as a distSpec!");
    const StraightGeom& g = Straight_Data(distance)->geom;
    const double dx = g.p2.x - g.p1.x, dy = g.p2.y - g.p1.y;
    unit = std::sqrt(dx * dx + dy * dy);
  } else {
    Porvane_Assert(Genus_IsA(d->genus, UniMeasure_Genus), 2,
                   "externalAxisConstraint() found a non-segment, non-measure charading as a distSpec!");
    double value = 0;
    // Infinity is refused before the conversion to pixels; a zero, negative or NaN unit is left
    // for SetAxis to refuse.
    if (!Value_GetValue(distance, &value) || std::isinf(value)) return Undefine(axis);
    unit = DistanceToPixels_UTIL(&value, Sketch_GetDistanceUnit());
  }
  SetAxis(axis, origin, unit);
}

void unitCircleAxisConstraint(GObj axis, const GObj* parents) {
  const GObj circle = parents[0];
  if (!GObj_Deref(circle)->defined) return Undefine(axis);
  const CircleGeom& g = Circle_Data(circle)->geom;
  // The radius serves as the unit length, so a circle that has shrunk to radius 0 makes the axis
  // undefined through SetAxis.
  SetAxis(axis, g.center, g.radius);
}

int AxisKind_postAllocInit(GObj gobj, void* data) {
  Porvane_Assert(data != nullptr, 2, "AxisKind_postAllocInit: all constructors must pass an ngArchive!");
  if (!gobj || !data) return 1;
  AxisInitData init;
  std::memcpy(&init, data, sizeof init);
  GObjRecord* rec = GObj_Deref(gobj);
  AxisData* a = Axis_RecordData(rec);
  a->horizontal = init.horizontal ? 1 : 0;
  a->trigUnits = init.trigUnits ? 1 : 0;
  // The templates must be blank before the style update further down. That update measures labels,
  // and AxisKind_EnsureLabelTemplates takes a tree in the first slot as proof that the whole set
  // has been built.
  for (AxisLabelTemplate& t : a->templates) t = AxisLabelTemplate{};
  for (AxisLabelEntry& e : a->tickCache.entries) e = AxisLabelEntry{};
  a->tickCache.firstLabelIndex = -kLabelCentre;
  a->widestLabel = a->tallestLabel = 0;
  a->labelMargin = INT_Rect{0, 0, 0, 0};
  AxisKind_ForceTickRecompute(rec);
  AxisKind_UpdateTickLabelStyle(gobj);
  // The default name goes only to an axis whose label state is below user-assigned, so a label the
  // user chose is kept. If the string table yields nothing, the label is left as it is.
  if (GObj_Deref(gobj)->label.state < kLabelState_UserAssigned) {
    char16_t name[16] = {};
    if (OS_GetStringAsUTF16(kAxisNameTable, a->horizontal ? kHorizontalAxisName : kVerticalAxisName, name, 16) > 0 &&
        name[0])
      Label_SetUserLabelString(gobj, name, 0);
  }
  return 1;
}

void AxisKind_preDispose(GObj gobj) {
  AxisData* a = Axis_Data(gobj);
  // The cells refer to nodes inside these trees, so disposing of a tree covers them. Blanking the
  // slot afterwards leaves no handle to a disposed node behind.
  for (AxisLabelTemplate& t : a->templates) {
    if (t.tree) MFS_DisposeSubexpression(t.tree);
    t = AxisLabelTemplate{};
  }
}

bool AxisKind_IsHorizontal(GObj axis) { return Axis_Data(axis)->horizontal != 0; }

int32_t AxisKind_DefaultColorSlot(GObj) { return 12; }

void AxisKind_ForceTickRecompute(GObjRecord* rec) {
  // One less than the change count cannot equal it, so the next cache check recomputes: at change
  // count 7 the cache is stamped 6. The old spacing stays readable until then.
  Axis_RecordData(rec)->tickCache.generation = rec->changeCount - 1;
}

const TickStep* AxisKind_GetTickStepTable(const AxisData* axis, int32_t* rows) {
  if (axis->trigUnits) {
    *rows = 5;
    return kTrigTickSteps;
  }
  *rows = 3;
  return axis->horizontal ? kHorizontalTickSteps : kVerticalTickSteps;
}

void AxisKind_FitTickSpacing(const AxisData* axis, double minimum, double maximum, double* spacing,
                             int32_t* intervalsPerLargeTick, int32_t* intervalsPerLabel) {
  int32_t rows = 0;
  const TickStep* table = AxisKind_GetTickStepTable(axis, &rows);
  TickSteps_FitSpacing(table, rows, minimum, maximum, spacing, intervalsPerLargeTick, intervalsPerLabel);
}

void AxisKind_ComputeTickSpacing(GObjRecord* rec) {
  AxisData* a = Axis_RecordData(rec);
  AxisTickCache& t = a->tickCache;
  t.factor = a->trigUnits ? kAxisTrigFactor : 1.0;
  // The interval starts as the pixel length of one unit, or of pi units on a trig axis, and the
  // fitting below replaces it in place. With a unit of 50 pixels it starts at 50, or at about
  // 157.08 with trig units.
  t.interval = t.factor * a->unitLength;
  const double m = a->trigUnits ? 1.25 * gDrawMetricTickSpacing : gDrawMetricTickSpacing;
  AxisKind_FitTickSpacing(a, m, 2.5 * m, &t.interval, &t.intervalsPerLargeTick, &t.intervalsPerText);
  t.labelSpacing = t.intervalsPerText * t.interval;
  if (a->horizontal && a->trigUnits) {
    // Wide decimal labels on a trig axis would run into each other: every second one.
    const double f = t.labelSpacing / (t.factor * a->unitLength);
    const bool plain = f >= a->labelFormat.smallestPlain && f <= a->labelFormat.largestPlain;
    if (1.5 * a->widestLabel * t.interval > t.labelSpacing && !plain) {
      t.intervalsPerText *= 2;
      t.labelSpacing *= 2;
    }
  }
}

void AxisKind_InvalidateTickLabelCacheOfRecord(GObjRecord* rec) {
  AxisData* a = Axis_RecordData(rec);
  // An up-to-date cache returns here, so readers can call this freely. Otherwise the spacing is
  // recomputed and the measured entries are dropped, because the same label index may now stand
  // for another value. The entries are measured again on demand.
  if (a->tickCache.generation == rec->changeCount) return;
  AxisKind_ComputeTickSpacing(rec);
  for (AxisLabelEntry& e : a->tickCache.entries) e.valid = 0;
  a->tickCache.generation = rec->changeCount;
}

void AxisKind_InvalidateTickLabelCache(GObj axis) { AxisKind_InvalidateTickLabelCacheOfRecord(GObj_Deref(axis)); }

void AxisKind_UpdateTickLabelStyle(GObj axis) {
  GObjRecord* rec = GObj_Deref(axis);
  MFS_Style style = rec->textStyle;
  // Tick labels are set one script level deeper than the axis's own text. The increment is made on
  // a copy, so the object's text style does not change.
  style.attr[kMFSStyle_ScriptLevel] = static_cast<int16_t>(style.attr[kMFSStyle_ScriptLevel] + 1);
  Axis_RecordData(rec)->tickLabelStyle = style;
  AxisKind_RefreshTickLabels(axis);
}

void AxisKind_UpdateTextDimensions(GObj axis) {
  AxisKind_UpdateTickLabelStyle(axis);
  Label_UpdateLabelDimensions(axis);
}

void AxisKind_MeasureTickLabels(GObj axis) {
  int32_t widest = 0, tallest = 0;
  if (!AxisGObj_GetMaxTickLabelSize(axis, &widest, &tallest)) return;  // the old sizes stay
  AxisData* a = Axis_Data(axis);
  a->widestLabel = widest;
  a->tallestLabel = tallest;
}

void AxisKind_UpdateTickLabelFormat(GObj axis) {
  GMem_LockScope lock(axis);
  AxisData* a = Axis_Data(axis);
  const int32_t size = a->tickLabelStyle.attr[kMFSStyle_Size];
  // The last row serves sizes that exceed the thresholds. On a plain axis, size 12 takes the first
  // row, with six decimals and plain numbers up to 9999999; size 60 keeps this one, with three
  // decimals and plain numbers up to 9999.
  const TickLabelFormatRow* row = &kTickLabelFormats[1];
  for (const TickLabelFormatRow& r : kTickLabelFormats)
    if (r.threshold >= size) {
      row = &r;
      break;
    }
  a->labelFormat = a->trigUnits ? row->trig : row->plain;
  // Measuring has to follow the choice of format, because the sample labels are made from
  // labelFormat, and the margin below has to follow the measuring.
  AxisKind_MeasureTickLabels(axis);
  a = Axis_Data(axis);
  INT_Rect margin{0, 0, 0, 0};
  // The negative inset gives half a tick length on each side; room for labels is then added only
  // below a horizontal axis or left of a vertical one. With a half length of 4, a gap of 3 and a
  // tallest label of 12, bottom becomes 4 + 15 = 19.
  InsetRect_UTIL(&margin, -gDrawMetricAxisTickHalfLength, -gDrawMetricAxisTickHalfLength);
  // The sum is taken in 64 bits so it cannot overflow, and is held to 30000 either way before it
  // is narrowed to a coordinate.
  const auto clampAdd = [](int32_t v, int32_t d) {
    const int64_t s = int64_t{v} + d;
    return static_cast<INT_Coord>(s > 30000 ? 30000 : s < -30000 ? -30000 : s);
  };
  if (a->horizontal)
    margin.bottom = clampAdd(margin.bottom, gDrawMetricAxisLabelGap + a->tallestLabel);
  else
    margin.left = clampAdd(margin.left, -(gDrawMetricAxisLabelGap + a->widestLabel));
  a->labelMargin = margin;
}

void AxisKind_RefreshTickLabels(GObj axis) {
  AxisKind_UpdateTickLabelFormat(axis);
  GObjRecord* rec = GObj_Deref(axis);
  // A new axis has no geometry yet; the first recomputation gives it.
  if (rec->defined) updateSecondaryStraightRecordGeometry(rec);
  MarkTemplatesDirty(Axis_RecordData(rec));
  // A change of style or units need not move the change count, so the cache is made stale
  // explicitly.
  AxisKind_ForceTickRecompute(rec);
}

int AxisKind_SetTrigUnits(GObj axis, int32_t trig) {
  AxisData* a = Axis_Data(axis);
  // Stored as 0 or 1, so that passing 5 for an axis already in trig units counts as no change and
  // triggers no redraw.
  const int32_t flag = trig ? 1 : 0;
  if (a->trigUnits == flag) return 0;
  a->trigUnits = flag;
  AxisKind_RefreshTickLabels(axis);
  Sketch_InvalidateRect(&GObj_Deref(axis)->bounds);
  UIC_MarkFamilyStale(kFamilyGraph);
  return 1;
}

int AxisKind_IsTickLabelHit(GObj axis, INT_Point point, double* value, double* offset, INT_Rect* rect) {
  GObjRecord* rec = GObj_Deref(axis);
  Porvane_Assert(rec->defined && !rec->hidden && PtInRect_UTIL(point, &rec->bounds), 1,
                 "AxisKind_IsTickLabelHit() called with a point that should have been screened externally.");
  if (!rec->defined) return 0;
  AxisKind_InvalidateTickLabelCacheOfRecord(rec);
  const AxisData* a = Axis_RecordData(rec);
  *offset = a->horizontal ? point.x - a->origin.x : point.y - a->origin.y;
  // The distance in pixels between labels; the next line picks the nearest label. With two
  // intervals of 25 pixels per label, an offset of 120 gives floor(2.4 + 0.5) = 2, the label at
  // 100 pixels, whose value is 2 when the unit is 50.
  const double c = a->tickCache.intervalsPerText * a->tickCache.interval;
  const double k = std::floor(*offset / c + 0.5);
  *value = c * k / (a->tickCache.factor * a->unitLength);
  // Converting a double outside the 32-bit range to an integer is undefined, so the check comes
  // first, and its negated form also catches NaN. The value and offset have already been written
  // when this returns 0.
  if (!(k >= -2147483648.0 && k <= 2147483647.0)) {
    Porvane_Assert(0, 1, "GetAxisTickHitInfo() encountered a huge tickLabelIndex");
    return 0;
  }
  // Label indices rise upwards on a vertical axis while screen offsets rise downwards, hence the
  // change of sign. The value and offset returned keep the sign of the screen direction.
  const int32_t index = a->horizontal ? static_cast<int32_t>(k) : -static_cast<int32_t>(k);
  // The origin has no label; -k of the least index is out of range too.
  if (index == 0 || (!a->horizontal && k == -2147483648.0)) return 0;
  return AxisKind_GetTickLabelRect(axis, index, rect);
}

int AxisKind_TickLabelHitMatches(GObj axis, INT_Point point, double* outValue, double* outOffset) {
  GMem_LockScope lock(axis);
  INT_Rect rect{};
  double value = 0, offset = 0;
  if (!AxisKind_IsTickLabelHit(axis, point, &value, &offset, &rect)) return 0;
  const AxisData* a = Axis_Data(axis);
  // The side facing the axis is moved to the axis line, so a point in the gap between line and
  // label also hits.
  if (a->horizontal)
    rect.top = RoundToCoord_UTIL(a->origin.y);
  else
    rect.right = RoundToCoord_UTIL(a->origin.x);
  if (!PtInRect_UTIL(point, &rect)) return 0;
  // The results are written only on a hit, and either pointer may be null.
  if (outValue) *outValue = value;
  if (outOffset) *outOffset = offset;
  return 1;
}

double AxisPath_ParameterToValue(GObj axis, double parameter) {
  const GObjRecord* rec = GObj_Deref(axis);
  if (!rec->defined) return 0.79;
  const AxisData* a = GObj_RecordData<AxisData>(rec);
  // Parameters 0 and 1 are the two defining points and 0.5 is the origin. With a unit of 50,
  // parameter 1 gives 0.5 * 2 * 100 / 50 = 2 on a horizontal axis and -2 on a vertical one, whose
  // second point lies below the origin.
  const double v = (parameter - 0.5) * 2 * kDefiningPointDistance / a->unitLength;
  return a->horizontal ? v : -v;
}

void AxisPath_PointToValue(GObj axis, const DPoint* point, DPoint* projection, double* value) {
  const AxisData* a = Axis_Data(axis);
  if (a->horizontal) {
    *projection = DPoint{point->x, a->origin.y};
    *value = (point->x - a->origin.x) / a->unitLength;
  } else {
    *projection = DPoint{a->origin.x, point->y};
    *value = (a->origin.y - point->y) / a->unitLength;
  }
}

void AxisPath_ValueToPoint(GObj axis, const double* value, int32_t* status, DPoint* point) {
  *status = 0;
  // A null value still reports status 0; the infinite coordinates are the only sign that there is
  // no point.
  if (!value) {
    *point = DPoint{-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    return;
  }
  const AxisData* a = Axis_Data(axis);
  if (a->horizontal)
    *point = DPoint{a->origin.x + *value * a->unitLength, a->origin.y};
  else
    *point = DPoint{a->origin.x, a->origin.y - *value * a->unitLength};
}

void AxisKind_PrintRender(OS_DrawingWindow* window, GObj gobj, OutputContext*) {
  GObjRecord* rec = GObj_Deref(gobj);
  AxisData* a = Axis_RecordData(rec);
  const StraightGeom savedGeom = a->straight.geom;
  const DPoint savedOrigin = a->origin;
  const double savedUnit = a->unitLength;
  const double savedInterval = a->tickCache.interval, savedSpacing = a->tickCache.labelSpacing;
  const AxisTickLabelFormat savedFormat = a->labelFormat;
  const int32_t savedWidest = a->widestLabel, savedTallest = a->tallestLabel;
  const INT_Rect savedMargin = a->labelMargin;
  const double scale = Print_GetScale();
  // Positions are mapped to the page, while the lengths below are only multiplied by the scale.
  Print_MapPointToPage(&a->straight.geom.p1);
  Print_MapPointToPage(&a->straight.geom.p2);
  Print_MapPointToPage(&a->origin);
  a->unitLength *= scale;
  a->tickCache.interval *= scale;
  a->tickCache.labelSpacing *= scale;
  MarkTemplatesDirty(a);
  AxisKind_ForceTickRecompute(rec);
  OS_Render_Axis(window, gobj);
  rec = GObj_Deref(gobj);
  a = Axis_RecordData(rec);
  MarkTemplatesDirty(a);
  // The label entries and the intervals per label still hold page measurements and are not among
  // the values restored below. The stale stamp makes the next reader rebuild them at screen scale.
  AxisKind_ForceTickRecompute(rec);
  a->straight.geom = savedGeom;
  a->origin = savedOrigin;
  a->unitLength = savedUnit;
  a->tickCache.interval = savedInterval;
  a->tickCache.labelSpacing = savedSpacing;
  a->labelFormat = savedFormat;
  a->widestLabel = savedWidest;
  a->tallestLabel = savedTallest;
  a->labelMargin = savedMargin;
}

int32_t AxisKind_ReadWriteArchive(int32_t mode, void* address, int32_t* sizeInOut, const ArchiveVersionInfo* destination,
                                  uint8_t* bytes, int32_t* bytesRemaining, const ArchiveVersionInfo* source) {
  auto* live = static_cast<int32_t*>(address);  // {horizontal, trig}
  switch (mode) {
    case kArchiveRW_Size:
      *sizeInOut = destination->componentVersion > kOldestTrigVersion ? 4 : 2;
      return 0;
    case kArchiveRW_Read: {
      (void)source;
      // Trig stays 0 when the data ends after the first two bytes, as the older form does. The
      // live fields are written only once parsing has succeeded, so malformed data leaves them
      // alone.
      int32_t horizontal = 1, trig = 0;
      if (*bytesRemaining < 2) return kArchiveErr_Malformed;
      horizontal = LE_Get16(bytes) != 0 ? 1 : 0;
      *bytesRemaining -= 2;
      if (*bytesRemaining >= 2) {
        trig = LE_Get16(bytes + 2) != 0 ? 1 : 0;
        *bytesRemaining -= 2;
      }
      std::memcpy(live, &horizontal, sizeof horizontal);
      std::memcpy(live + 1, &trig, sizeof trig);
      return 0;
    }
    case kArchiveRW_Write: {
      int32_t horizontal = 0, trig = 0;
      std::memcpy(&horizontal, live, sizeof horizontal);
      std::memcpy(&trig, live + 1, sizeof trig);
      int32_t result = 0;
      // The space left decides how much is written. With two bytes only the direction is saved,
      // and a trig axis then reports a partial save.
      if (*bytesRemaining >= 2) {
        LE_Put16(bytes, horizontal ? 1 : 0);
        *bytesRemaining -= 2;
      }
      if (*bytesRemaining >= 2) {
        LE_Put16(bytes + 2, trig ? 1 : 0);
        *bytesRemaining -= 2;
      } else if (trig) {
        result = kArchiveErr_PartlySaved;  // the older format has no trig units
      }
      return result;
    }
    default:
      Porvane_Assert(0, 2, "Unknown request type in AxisKind_ReadWriteArchive");
      return 0;
  }
}

int32_t AxisKind_NGArchive(ArchiveRequest* request, GObj) {
  // The archive procedure treats the live data as two consecutive 32-bit integers starting at
  // horizontal, so trigUnits must stay directly after it in AxisData.
  return ArchiveNGReadWriteUtil(request, AxisKind_ReadWriteArchive, static_cast<int32_t>(sizeof(AxisInitData)),
                                static_cast<int32_t>(kGObjHeaderBytes + offsetof(AxisData, horizontal)));
}
