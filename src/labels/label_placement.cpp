// Label placement: anchors, default directions, the limits that keep a label beside its
// anchor, showing and hiding, measuring and hit-testing labels.
//
// Invariants: the label's absolute corner is bounds.topLeft + labelLocation, so a label
// follows its object's bounds until it is placed again; the offset is held so that the
// label rectangle always touches the 16 x 10 box around the anchor. Constraining a placed
// label allocates nothing: it runs on every drag frame of a labelled object.
#include "labels/label_placement.h"

#include <algorithm>
#include <cmath>

#include "books/book.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/polygon_kind.h"
#include "gobjdefs/text_styles.h"
#include "labels/label.h"
#include "labels/label_notation.h"
#include "paths/angle_marker.h"
#include "paths/path_api.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/geometry/intersections.h"
#include "porvane/os/os_draw.h"
#include "porvane/text/utf16char.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"

namespace {

// Fraction of a path's visible parameter range at which a new label lands: over a range from 2 to
// 10, 0.25 gives 4, while the circle's 0.875 gives 9.
constexpr double kPathFraction = 0.25;
constexpr double kCircleFraction = 0.875;
constexpr double kAxisFraction = 0.05;
// Counted along the marker's label line from its inner end: with both radii 20 the line runs from
// -25 to 35 about the vertex, so 0.9 lies 29 beyond it.
constexpr double kMarkerFirstPosition = 0.9;
// An angle marker's label line runs from 1.25 inner radii inside the vertex to 1.75 outer
// radii beyond it, along the bisector.
constexpr double kMarkerLineInside = 1.25;
constexpr double kMarkerLineOutside = 1.75;
// The box around the anchor that a label always touches, and the default offset.
constexpr int32_t kGapX = 8;
constexpr int32_t kGapY = 5;
// The circle whose crossings with nearby objects give the directions that are taken.
constexpr double kDirectionCircleRadius = 2.0;
// A polygon stops looking at further edges once it has this many crossings, in step with the three
// slots per object that Label_SetDefaultOffset reserves.
constexpr int32_t kPolygonCrossings = 3;
const char kDirectionTag[] = "labels: InitLabelOffsetInfo";

// The finite test comes on top of the comparison because a NaN equals nothing and would otherwise
// pass for a placed label.
bool IsUnplaced(double position) { return !std::isfinite(position) || position == kLabelPositionUnplaced; }
bool IsMarker(const GObjRecord* rec) { return rec->kind == AngleMarkerKind; }
bool IsShowable(const GObjRecord* rec) { return rec->defined && !rec->hidden && rec->label.shown; }
// Asks the kind's own procedure; a kind without one shows no labels. This is apart from
// IsShowable, which looks at the state of the single object.
bool CanShowLabels(GObj gobj) {
  const GObjFlagProc allowed = GObjKind_Row(GObj_Deref(gobj)->kind).labelAllowed;
  return allowed && allowed(gobj);
}
// An unmeasured label has width -1; it counts as 0 here so that the sums with half widths and
// limits stay meaningful.
int32_t Width(const GObjRecord* rec) { return std::max<int32_t>(rec->labelSize[0], 0); }
int32_t Height(const GObjRecord* rec) { return std::max<int32_t>(rec->labelSize[1], 0); }

// What placement calls the offset: of the corner, or of the centre for angle markers.
int32_t OffsetX(const GObjRecord* rec) { return rec->label.offsetX + (IsMarker(rec) ? Width(rec) / 2 : 0); }
int32_t OffsetY(const GObjRecord* rec) { return rec->label.offsetY + (IsMarker(rec) ? Height(rec) / 2 : 0); }
// The inverse of OffsetX and OffsetY: an angle marker's centre offset is turned back into a corner
// offset, so 0 with a label 30 wide is stored as -15. The 64-bit parameters let callers subtract
// coordinates without overflow before the clamp.
void StoreOffset(GObjRecord* rec, int64_t x, int64_t y) {
  rec->label.offsetX = Label_ClampCoordinate(x - (IsMarker(rec) ? Width(rec) / 2 : 0));
  rec->label.offsetY = Label_ClampCoordinate(y - (IsMarker(rec) ? Height(rec) / 2 : 0));
}
// For a label held by its corner and 40 wide, x stays within -48 to 8: at -48 its right edge is 8
// left of the anchor, at 8 its left edge is 8 right of it. The limits depend on the size, so they
// must be applied again when the label is remeasured.
void ClampOffset(GObjRecord* rec) {
  const int32_t w = Width(rec), h = Height(rec);
  StoreOffset(rec, std::clamp(OffsetX(rec), -w - kGapX, kGapX), std::clamp(OffsetY(rec), -h - kGapY, kGapY));
}
// The location of the label hanging at the anchor with its offset.
void Locate(GObjRecord* rec, INT_Point anchor) {
  // Stored relative to the bounds: anchor 100, offset 8 and bounds.left 90 give 18, from which
  // CornerX gets back 108. The sum is made in 64 bits and clamped afterwards.
  rec->labelLocation[0] = Label_ClampCoordinate(int64_t{anchor.x} + rec->label.offsetX - rec->bounds.left);
  rec->labelLocation[1] = Label_ClampCoordinate(int64_t{anchor.y} + rec->label.offsetY - rec->bounds.top);
}
int32_t CornerX(const GObjRecord* rec) { return rec->bounds.left + rec->labelLocation[0]; }
int32_t CornerY(const GObjRecord* rec) { return rec->bounds.top + rec->labelLocation[1]; }

INT_Point Rounded(const DPoint& p) { return INT_Point{RoundToCoord_UTIL(p.x), RoundToCoord_UTIL(p.y)}; }

// A line with a parameter of its own: At gives the inner end for 0 and the outer end for 1, and
// goes on past the ends for values outside that range.
struct LabelLine {
  DPoint inner;
  DPoint outer;
  DPoint At(double position) const {
    return DPoint{inner.x + (outer.x - inner.x) * position, inner.y + (outer.y - inner.y) * position};
  }
};

// Worked out anew from the marker's data at each call, so a kept label.position follows the marker
// as its radius or angle changes. A start angle of 0 and a sweep of pi/2 give a bisector of pi/4.
LabelLine MarkerLabelLine(GObj marker) {
  const AngleMarkerData* m = AngleMarker_Data(marker);
  const double bisector = m->startAngle + std::fabs(m->sweep) / 2;
  const double ux = std::cos(bisector), uy = std::sin(bisector);
  const double inside = kMarkerLineInside * m->radius, outside = kMarkerLineOutside * AngleMarker_OuterRadius(m);
  return LabelLine{DPoint{m->vertex.x - inside * ux, m->vertex.y - inside * uy},
                   DPoint{m->vertex.x + outside * ux, m->vertex.y + outside * uy}};
}

DPoint BoundsCenter(const GObjRecord* rec) {
  return DPoint{(rec->bounds.left + rec->bounds.right) / 2.0, (rec->bounds.top + rec->bounds.bottom) / 2.0};
}

// The anchor of an object that is no path (its row-less path classes included).
DPoint StillAnchor(GObj gobj, const GObjRecord* rec) {
  return rec->kind == PointKind ? Point_Data(gobj)->location : BoundsCenter(rec);
}

WebShortType ThreadLength(WebThread thread) {
  WebShortType length = 0;
  Web_GetThreadLength(thread, &length);
  return length;
}

// The directions around the anchor, gathered into a scratch circle's block.
class Directions {
 public:
  // One block holds an object header, the circle's geometry and the directions, so the block can
  // be handed to the intersection routines as if it were an object. The one double beyond the
  // capacity is the slot FreestDirection writes its wrapped entry into.
  Directions(const DPoint& anchor, int32_t capacity) : anchor_(anchor), capacity_(capacity) {
    const uint32_t bytes = kGObjHeaderBytes + sizeof(CircleGeom) + sizeof(double) * (capacity + 1);
    circle_ = GMem_NewHandle(bytes, kGMemFlag_Clear, kDirectionTag, 0);
    if (circle_) SetCircleGeom_UTIL(&anchor_, kDirectionCircleRadius, circle_);
  }
  ~Directions() {
    if (circle_) GMem_DisposeHandle(circle_);
  }
  // A copy would dispose of the same handle a second time.
  Directions(const Directions&) = delete;
  Directions& operator=(const Directions&) = delete;

  // Must be checked after construction: without the block there is neither a circle to cross nor
  // room for Values.
  bool Ready() const { return circle_ != kNullMemRef; }
  int32_t Count() const { return count_; }
  double* Values() { return reinterpret_cast<double*>(GMem_Ptr<char>(circle_) + kGObjHeaderBytes + sizeof(CircleGeom)); }

  // The crossings of the object's geometry with the circle.
  void Gather(GObj gobj) {
    // Straight objects, circles and polygons give directions; an object that fits none of the
    // three branches, or a polygon without vertices, adds nothing.
    const GObjRecord* rec = GObj_Deref(gobj);
    StraightGeom straight;
    int32_t functionalGenus = 0;
    if (GetStraightGeomStruct_UTIL(gobj, &straight, &functionalGenus, nullptr)) {
      CrossStraight(straight, functionalGenus);
    } else if (Genus_IsA(rec->genus, Curved_Genus) && GObj_HasCircleGeom(gobj)) {
      // Two circles cross in at most two points; a call answers for one side.
      for (int32_t side : {1, -1}) {
        DPoint p;
        if (Geom_IntersectCircleCircle_UTIL(gobj, circle_, side, &p)) Add(p);
      }
    } else if (rec->kind == PolygonKind) {
      const PolygonData* polygon = Polygon_Data(gobj);
      if (!polygon->geomFloatVertices || polygon->numVertices < 2) return;
      const int32_t before = count_;
      const int32_t n = polygon->numVertices;
      // The limit is tested before an edge, not within it, so an edge crossed twice can take a
      // polygon from two crossings to four; the capacity check in Add covers that extra one.
      for (int32_t i = 0; i < n && count_ - before < kPolygonCrossings; ++i) {
        const DPoint* v = GMem_Ptr<DPoint>(polygon->geomFloatVertices);
        // The remainder closes the outline: with four vertices the last edge runs from vertex 3
        // back to vertex 0.
        const DPoint a = v[i], b = v[(i + 1) % n];
        if (a.x == b.x && a.y == b.y) continue;
        StraightGeom edge;
        MakeStraightGeom_UTIL(&a, &b, &edge);
        CrossStraight(edge, Segment_Genus);
      }
    }
  }

 private:
  void CrossStraight(const StraightGeom& straight, int32_t functionalGenus) {
    // A straight of no length has no direction to cross the circle with.
    if (straight.dx == 0.0 && straight.dy == 0.0) return;
    for (int32_t side : {1, -1}) {
      DPoint p;
      double params[2];
      if (Geom_IntersectStraightCircle_UTIL(&straight, functionalGenus, circle_, side, &p, params)) Add(p);
    }
  }
  // Stores the crossing as an angle from the anchor, between -pi and pi. Once the block is full,
  // further crossings are dropped, which costs some accuracy of the placement but no memory beyond
  // the block.
  void Add(const DPoint& p) {
    if (count_ < capacity_) Values()[count_++] = std::atan2(p.y - anchor_.y, p.x - anchor_.x);
  }

  DPoint anchor_;
  int32_t capacity_;
  int32_t count_ = 0;
  MemRef circle_ = kNullMemRef;
};

// The middle of the freest gap between the sorted directions; near-ties go to the
// direction furthest from the upper left.
double FreestDirection(double* directions, int32_t count) {
  // Needs at least one direction, since the first is read below, and sorts the caller's array in
  // place.
  std::sort(directions, directions + count);
  // The first direction one turn later closes the circle, so the gap across the end of the sorted
  // list counts too. For 0 and pi/2 the gaps are pi/2 and 3 pi/2, and the middle is 5 pi/4; a
  // single direction gives the one opposite.
  directions[count] = directions[0] + kGeomTwoPi;
  double best = -HUGE_VAL, middle = 0.0;
  for (int32_t i = 0; i < count; ++i) {
    const double gap = directions[i + 1] - directions[i];
    const double m = directions[i] + gap / 2;
    // t is the turn from the upper left, -3 pi/4 with y growing downwards. Its share of the score
    // is at most 0.001 pi, so it decides between nearly equal gaps alone: a horizontal line leaves
    // pi above and pi below, and below wins with 3 pi/4 against pi/4.
    const double t = m + 3 * kGeomPi / 4;
    const double score = gap + 0.001 * std::min(std::fabs(t), std::fabs(kGeomTwoPi - t));
    if (score > best) {
      best = score;
      middle = m;
    }
  }
  return middle;
}

void MarkBookModified() {
  if (gSketch) Book_MarkModified(gSketch->book, 1);
}

}  // namespace

// Finds the anchor from the kept position and hangs the label there with its kept offset. An
// unplaced label first gets a position and a default offset; one that isn't showable is left
// untouched.
void Label_Constrain(GObj gobj) {
  GObjRecord* rec = GObj_Deref(gobj);
  const bool unset = IsUnplaced(rec->label.position);
  if (!IsShowable(rec)) return;
  if (!CanShowLabels(gobj)) {
    Porvane_Assert(0, 1, "Label_Constrain called for a gobj which can't show labels.");
    return;
  }
  // The size must be known first: both the default offset and the marker's centring are worked out
  // from it.
  if (rec->labelSize[0] < 0) Label_UpdateLabelDimensions(gobj);
  bool placing = unset;
  DPoint anchor;
  if (IsMarker(rec)) {
    // A marker's new label is centred on its line, so the search for a free direction is skipped.
    if (unset) {
      rec->label.position = kMarkerFirstPosition;
      StoreOffset(rec, 0, 0);
      placing = false;
    }
    anchor = MarkerLabelLine(gobj).At(rec->label.position);
  } else if (const PathKindProcs* row = PathAPI_RowOf(gobj)) {
    if (unset) {
      // Returning here leaves the position unplaced, so a later call will choose it.
      if (rec->changeCount == 0) {
        Porvane_Assert(0, 1,
                       "FYI:0518 change to fix #2478: aborting Label_Constrain() on this unconstrained "
                       "object--verify correctness of context");
        return;
      }
      const double fraction = rec->kind == CircleKind ? kCircleFraction : rec->kind == AxisKind ? kAxisFraction
                                                                                               : kPathFraction;
      const INT_Rect* window = OS_Draw_SyncSketchWindowRect(gSketch) ? &gSketch->header.windowFrame : nullptr;
      double range[2] = {0.0, 0.0};
      // A sampler's range is narrowed to one value, so the fraction has no effect on it.
      if (rec->kind == SamplerKind) {
        DPoint ignored;
        if (row->setRandomPosition) row->setRandomPosition(gobj, 1, window, nullptr, &range[0], &ignored);
        range[1] = range[0];
      } else if (row->getVisibleDomain) {
        row->getVisibleDomain(gobj, window, range);
      }
      rec->label.position = range[0] + (range[1] - range[0]) * fraction;
    }
    int exists = 0;
    if (row->getPointByParameter) row->getPointByParameter(gobj, rec->label.position, &anchor, &exists);
    // When the kept position gives no point, the label attaches to the path point nearest its
    // present corner, and the position is replaced to match. The corner itself serves as anchor if
    // the kind has no nearest-point procedure.
    if (!exists) {
      const DPoint corner = {static_cast<double>(CornerX(rec)), static_cast<double>(CornerY(rec))};
      anchor = corner;
      if (row->getNearestPoint) row->getNearestPoint(gobj, &corner, &anchor, &rec->label.position, nullptr);
    }
  } else {
    anchor = StillAnchor(gobj, rec);
    // There is no path parameter to keep for such an object.
    rec->label.position = 0.0;
  }
  const INT_Point at = Rounded(anchor);
  // When the default offset can't be worked out for want of memory, the old offset stays and the
  // label is still located below.
  if (placing && Label_SetDefaultOffset(gobj, at)) ClampOffset(rec);
  Locate(rec, at);
}

// Answers 1 when the offset changed, 0 when it came out the same or memory ran out. The caller
// must locate the label afterwards, as labelLocation isn't touched here.
int Label_SetDefaultOffset(GObj gobj, INT_Point anchor) {
  GObjRecord* rec = GObj_Deref(gobj);
  Porvane_Assert(rec->labelSize[0] >= 0, 1,
                 "Label_SetDefaultOffset before Label_UpdateLabelDimensions() has updated dimensions.");
  // Three slots for the object itself and for its direct relatives: two children and one parent
  // give 12.
  const int32_t capacity = 3 * (ThreadLength(rec->children) + ThreadLength(rec->parents) + 1);
  Directions directions(DPoint{static_cast<double>(anchor.x), static_cast<double>(anchor.y)}, capacity);
  if (!directions.Ready()) return 0;
  directions.Gather(gobj);
  // Hidden or undefined relatives take up no visible room, so their directions stay free.
  const auto gatherThread = [&directions](GObj owner, bool children) {
    const WebThread thread = children ? GObj_Deref(owner)->children : GObj_Deref(owner)->parents;
    const WebShortType length = ThreadLength(thread);
    for (WebShortType i = 0; i < length; ++i) {
      const GObj other = static_cast<GObj>(Web_GetCellFromThread(thread, i));
      const GObjRecord* o = GObj_Deref(other);
      if (o->defined && !o->hidden) directions.Gather(other);
    }
  };
  gatherThread(gobj, true);
  gatherThread(gobj, false);

  int64_t x = kGapX, y = kGapY;
  if (directions.Count() > 0) {
    const double m = FreestDirection(directions.Values(), directions.Count());
    const double halfW = Width(rec) / 2.0, halfH = Height(rec) / 2.0;
    // The label's centre goes on an ellipse around the anchor, then half the size is taken off to
    // reach the corner. For a 40 by 10 label and m = pi/2, x is -20 and y is 5: centred below, 5
    // clear of the anchor. The clamp keeps the conversion to an integer in range.
    x = static_cast<int64_t>(std::floor(std::clamp((halfW + kGapX) * std::cos(m) - halfW, -1e9, 1e9) + 0.5));
    y = static_cast<int64_t>(std::floor(std::clamp((halfH + kGapY) * std::sin(m) - halfH, -1e9, 1e9) + 0.5));
  }
  const int16_t oldX = rec->label.offsetX, oldY = rec->label.offsetY;
  rec->label.offsetX = Label_ClampCoordinate(x);
  rec->label.offsetY = Label_ClampCoordinate(y);
  return rec->label.offsetX != oldX || rec->label.offsetY != oldY;
}

// Places the label at a given point: its top left corner, or its centre for an angle marker. The
// point nearest to it on the object becomes the anchor, and what remains becomes the offset.
void Label_SetPosition(GObj gobj, INT_Point labelPoint) {
  Porvane_Assert(gobj != kNullMemRef, 2, "Label_SetPosition found theGObj was MemNil.");
  GObjRecord* rec = GObj_Deref(gobj);
  const DPoint p = {static_cast<double>(labelPoint.x), static_cast<double>(labelPoint.y)};
  INT_Point anchor;
  if (IsMarker(rec)) {
    const LabelLine line = MarkerLabelLine(gobj);
    const double dx = line.outer.x - line.inner.x, dy = line.outer.y - line.inner.y;
    DPoint foot = line.inner;
    // A marker line of no length can't be projected onto; its inner end is then the anchor and the
    // position stays as it was.
    if (dx != 0.0 || dy != 0.0) rec->label.position = ProjectPointOntoLine_UTIL(&p, &foot, &line.inner, dx, dy, 1, 1);
    anchor = Rounded(foot);
  } else if (const PathKindProcs* row = PathAPI_RowOf(gobj)) {
    DPoint nearest = p;
    if (row->getNearestPoint) row->getNearestPoint(gobj, &p, &nearest, &rec->label.position, nullptr);
    anchor = Rounded(nearest);
  } else {
    Rect_GetCenter(&rec->bounds, &anchor);
  }
  const int16_t oldX = rec->labelLocation[0], oldY = rec->labelLocation[1];
  StoreOffset(rec, int64_t{labelPoint.x} - anchor.x, int64_t{labelPoint.y} - anchor.y);
  // A label put too far off is pulled back towards its anchor: for one held by its corner, 30 to
  // the right becomes 8. It may therefore not end up at labelPoint.
  ClampOffset(rec);
  Locate(rec, anchor);
  if (rec->labelLocation[0] != oldX || rec->labelLocation[1] != oldY) MarkBookModified();
}

// Shows or hides the label. A small polygon without a label state of its own passes the request to
// its vertices, and goes on with its own label when they can't take it.
void Label_ShowLabel(GObj gobj, int show, const INT_Point* point, int invalidate) {
  GObjRecord* rec = GObj_Deref(gobj);
  if (Label_IsSmallPolygon(gobj) && rec->label.state < kLabelState_DefaultPermanent && !rec->label.shown &&
      Label_ShowPolygonVertexLabels(gobj, show, invalidate))
    return;
  const bool visible = rec->hidden == 0;
  const int32_t wasShown = rec->label.shown;
  // The old area must be invalidated before the steps below measure or move the label.
  if (visible && invalidate && wasShown) Label_InvalidateLabelRect(gobj);
  if (show) {
    bool afresh = false;
    if (rec->kind == PointKind && !wasShown) {
      // A point label shown again is placed afresh.
      if (!IsUnplaced(rec->label.position)) rec->label.position = kLabelPositionUnplaced;
      // Placing afresh also means that a given point is ignored, since Label_Constrain chooses the
      // offset below.
      afresh = true;
    } else if (GObjKind_Row(rec->kind).textType == kTextType_Label &&
               (rec->label.state < kLabelState_DefaultPermanent || IsUnplaced(rec->label.position))) {
      GObj_SetGObjTextStyle(gobj);
    }
    // Measuring needs the object locked by its caller.
    GMem_LockScope lock(gobj);
    PromoteLabel(gobj, kLabelState_DefaultPermanent, nullptr, 1, 0);
    // Comes before Label_SetPosition, whose corner is worked out from the new width and height.
    if (visible) DrawOrMeasureGObjLabel(gobj, 1);
    // The label ends one unit above and left of the point: for (100, 50) and a 40 by 10 label the
    // corner asked for is (59, 39).
    if (point && !afresh)
      Label_SetPosition(gobj, INT_Point{Label_ClampCoordinate(int32_t{point->x} - Width(rec) - 1),
                                        Label_ClampCoordinate(int32_t{point->y} - Height(rec) - 1)});
  }
  const int32_t nowShown = show ? 1 : 0;
  // Set before Label_Constrain, which turns away labels that aren't shown; a repeated request
  // doesn't mark the book modified.
  if (rec->label.shown != nowShown) {
    rec->label.shown = nowShown;
    MarkBookModified();
  }
  if (show && visible) Label_Constrain(gobj);
  // The new area is known after Label_Constrain has located the label, hence this order.
  if (visible && invalidate && !wasShown && nowShown) Label_InvalidateLabelRect(gobj);
}

// Measures the label, or marks its size unknown with a width of -1 when it isn't showable, so that
// later users know to measure.
void Label_UpdateLabelDimensions(GObj gobj) {
  GObjRecord* rec = GObj_Deref(gobj);
  if (!IsShowable(rec)) {
    rec->labelSize[0] = -1;
    return;
  }
  GMem_LockScope lock(gobj);
  DrawOrMeasureGObjLabel(gobj, 1);
  // A new size shifts the limits: an offset of -68, allowed at width 60, becomes -28 at width 20.
  // The location isn't recomputed here, so the caller must constrain the label for it to move.
  ClampOffset(rec);
}

// Answers 0 and leaves rect alone when the label isn't shown; otherwise the object must be visible
// and defined. Measures first if the size is unknown.
int Label_GetRect(GObj gobj, INT_Rect* rect) {
  const GObjRecord* rec = GObj_Deref(gobj);
  if (!rec->label.shown) return 0;
  Porvane_Assert(!rec->hidden, 2, "Label_GetRect called for an object which isn't visible.");
  Porvane_Assert(rec->defined, 2, "Label_GetRect called for an object which doesn't currently exist.");
  if (rec->labelSize[0] < 0) Label_UpdateLabelDimensions(gobj);
  const int32_t x = CornerX(rec), y = CornerY(rec);
  rect->left = Label_ClampCoordinate(x);
  rect->top = Label_ClampCoordinate(y);
  rect->right = Label_ClampCoordinate(int64_t{x} + rec->labelSize[0]);
  rect->bottom = Label_ClampCoordinate(int64_t{y} + rec->labelSize[1]);
  return 1;
}

// Unlike Label_GetRect it doesn't measure, so the size must already be known.
int Label_PointInLabel(INT_Point point, GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  Porvane_Assert(rec->labelSize[0] >= 0, 2,
                 "Label_PointInLabel called for an object whose label rect hasn't been measured.");
  const int32_t x = CornerX(rec), y = CornerY(rec);
  const INT_Rect rect = {Label_ClampCoordinate(x), Label_ClampCoordinate(y),
                         Label_ClampCoordinate(int64_t{x} + rec->labelSize[0]),
                         Label_ClampCoordinate(int64_t{y} + rec->labelSize[1])};
  return PtInRect_UTIL(point, &rect);
}

void Label_InvalidateLabelRect(GObj gobj) {
  // Checked first because Label_GetRect asserts that the object is visible and defined.
  if (!IsShowable(GObj_Deref(gobj))) return;
  INT_Rect rect;
  if (Label_GetRect(gobj, &rect)) Sketch_InvalidateRect(&rect);
}

int Label_IsLabelShown(GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  if (rec->label.shown) return 1;
  // A small polygon without a label state of its own counts as labelled when its vertices are: a
  // triangle with one vertex hidden or unlabelled answers 0.
  if (!Label_IsSmallPolygon(gobj) || rec->label.state >= kLabelState_DefaultPermanent) return 0;
  const WebShortType count = ThreadLength(rec->parents);
  for (WebShortType i = 0; i < count; ++i) {
    const GObjRecord* vertex = GObj_Deref(GObj_GetParent(gobj, i));
    if (vertex->hidden || !vertex->label.shown) return 0;
  }
  return 1;
}

// Shows the labels of the parents. A parent that takes its name from its own parents, and has no
// label state of its own, is passed over and its parents are shown instead, and so on upwards.
void Label_ShowThreadLabels(GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  const int32_t flags = Constraint_Row(rec->relation).flags;
  const WebShortType count = ThreadLength(rec->parents);
  // An arc label skips the first parent.
  for (WebShortType i = (flags & kConstraintFlag_ArcLabel) ? 1 : 0; i < count; ++i) {
    const GObj parent = GObj_GetParent(gobj, i);
    const GObjRecord* p = GObj_Deref(parent);
    const bool namedByParents =
        (Constraint_Row(p->relation).flags & kConstraintFlag_LabelFromParents) || Label_IsSmallPolygon(parent);
    if (namedByParents && p->label.state < kLabelState_DefaultPermanent)
      Label_ShowThreadLabels(parent);
    else if (CanShowLabels(parent))
      Label_ShowLabel(parent, 1, nullptr, 1);
  }
}

// Climbs like Label_ShowThreadLabels, but through the default range of parents, first to last
// inclusive, and shows labels whose state is past kLabelState_DefaultNumbered; others are left as
// they are.
void Label_ApplyDefaultParentalLabels(GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  if (rec->label.state == kLabelState_ParentalTemp &&
      ((Constraint_Row(rec->relation).flags & kConstraintFlag_LabelFromParents) || Label_IsSmallPolygon(gobj))) {
    int32_t first = 0, last = 0;
    Label_GetDefaultParentalRangeForLabels(gobj, &first, &last);
    for (int32_t i = first; i <= last; ++i) Label_ApplyDefaultParentalLabels(GObj_GetParent(gobj, i));
  } else if (rec->label.state > kLabelState_DefaultNumbered && CanShowLabels(gobj)) {
    Label_ShowLabel(gobj, 1, nullptr, 1);
  }
}

void Label_AutoShowNewPointLabel(GObj gobj) {
  if (!gobj) return;
  const GObjRecord* rec = GObj_Deref(gobj);
  if (rec->defined && Sketch_GetCurrentPrefs()->labelNewPoints && !rec->hidden && rec->kind == PointKind)
    Label_ShowLabel(gobj, 1, nullptr, 1);
}

int Label_ShowPolygonVertexLabels(GObj gobj, int show, int invalidate) {
  // All the vertices are checked before the first is changed, so an answer of 0 means none was
  // touched and the caller can use the polygon's own label.
  if (!Label_VerticesHaveSimpleLabels(gobj, 0)) return 0;
  const WebShortType count = ThreadLength(GObj_Deref(gobj)->parents);
  for (WebShortType i = 0; i < count; ++i) Label_ShowLabel(GObj_GetParent(gobj, i), show, nullptr, invalidate);
  return 1;
}

int Label_VerticesHaveSimpleLabels(GObj gobj, int ignoreHidden) {
  const WebShortType count = ThreadLength(GObj_Deref(gobj)->parents);
  for (WebShortType i = 0; i < count; ++i) {
    const GObj vertex = GObj_GetParent(gobj, i);
    const GObjRecord* v = GObj_Deref(vertex);
    if (!ignoreHidden && v->hidden) return 0;
    // Labels up to this state pass without a look at their text.
    if (v->label.state <= kLabelState_DefaultFixed) continue;
    int32_t length = 0;
    const char16_t* text = LabelData_Text(&v->label, &length);
    // "A", "B1" and "C'" are simple, "AB" and "A12" aren't. The length is tested first, so text[1]
    // is read when there are two units.
    const bool simple = length == 1 || (length == 2 && UTF16char_isalpha(text[0]) &&
                                        ((text[1] >= u'0' && text[1] <= u'9') || text[1] == u'\''));
    if (!simple) return 0;
  }
  return 1;
}
