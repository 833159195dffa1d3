// Point transformers and transformed images. The rotation treats the quarter and half turns
// exactly, so that rotating by them repeatedly never drifts; angles come back into (-pi, pi].
#include "transfrm/transformers.h"

#include <cmath>
#include <cstring>

#include "app/colorize.h"
#include "books/data_thread_archive.h"
#include "calc/value_kinds.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/straight_kind.h"
#include "paths/angle_marker.h"
#include "porvane/byte_order.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/os/os_archive.h"
#include "porvane/os/os_colors.h"
#include "sketch/sketch.h"
#include "transfrm/transform_data.h"

namespace {

// The constants as the angle arithmetic has always used them, not the nearest doubles.
constexpr double kPi = 3.1415926535898;
constexpr double kHalfPi = 1.5707963267949;
constexpr double kTwoPi = 6.2831853071796;

const TransformParams& Params(void* params) { return *static_cast<const TransformParams*>(params); }

// One correction is enough for an angle in (-3pi, 3pi], which the rotation and reflection stay
// within when the source angle is in (-pi, pi]. -pi itself comes back as pi.
double NormalizedAngle(double angle) {
  if (angle > kPi) return angle - kTwoPi;
  if (angle <= -kPi) return angle + kTwoPi;
  return angle;
}

}  // namespace

// The transformers share one convention for count: above zero it is a number of points, 0 means a
// length and a negative count an angle in radians, the last two carried in x alone. A translation
// changes neither length nor angle.
void Transform_TranslatePoints(const DPoint* source, DPoint* destination, int32_t count, void* params) {
  const TransformParams& p = Params(params);
  if (count <= 0) {
    destination->x = source->x;
    return;
  }
  for (int32_t i = 0; i < count; ++i) destination[i] = DPoint{source[i].x + p.dx, source[i].y + p.dy};
}

// Sine and cosine are compared exactly with 1 and -1. A measured quarter turn has a sine of 1 but
// a cosine of about 6e-17; testing the sine drops that remainder instead of letting it creep into
// the points.
void Transform_RotatePoints(const DPoint* source, DPoint* destination, int32_t count, void* params) {
  const TransformParams& p = Params(params);
  const double s = p.sine, c = p.cosine, cx = p.centreX, cy = p.centreY;
  if (count == 0) {
    destination->x = source->x;
    return;
  }
  if (count < 0) {
    double alpha;
    // atan yields an angle within a quarter turn of 0, so half a turn is added for a negative
    // cosine: sine 0.5 with cosine -0.866 gives -30 + 180 = 150 degrees.
    if (c == 1) alpha = 0;
    else if (s == 1) alpha = kHalfPi;
    else if (s == -1) alpha = -kHalfPi;
    else if (c == -1) alpha = kPi;
    else alpha = std::atan(s / c) + (c < 0 ? kPi : 0);
    destination->x = NormalizedAngle(source->x + alpha);
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    // With centre (1, 1) and sine 1, the point (3, 1) has offsets (2, 0) and lands on (1, 3). The
    // result is built in out before it is stored, so both arrays may be the same.
    const double x = source[i].x - cx, y = source[i].y - cy;
    DPoint out;
    if (c == 1) out = source[i];
    else if (s == 1) out = DPoint{cx - y, x + cy};
    else if (s == -1) out = DPoint{cx + y, cy - x};
    else if (c == -1) out = DPoint{2 * cx - source[i].x, 2 * cy - source[i].y};
    else out = DPoint{c * x - s * y + cx, s * x + c * y + cy};
    destination[i] = out;
  }
}

// A ratio of 0 puts each point on the centre. InitializeTransformers refuses such a ratio when it
// comes from parents, unless the image is a point.
void Transform_DilatePoints(const DPoint* source, DPoint* destination, int32_t count, void* params) {
  const TransformParams& p = Params(params);
  if (count == 0) {
    destination->x = source->x * p.ratio;
    return;
  }
  if (count < 0) {
    destination->x = source->x;
    return;
  }
  for (int32_t i = 0; i < count; ++i)
    destination[i] = DPoint{p.centreX + p.ratio * (source[i].x - p.centreX), p.centreY + p.ratio * (source[i].y - p.centreY)};
}

void Transform_ReflectPoints(const DPoint* source, DPoint* destination, int32_t count, void* params) {
  const TransformParams& p = Params(params);
  const DPoint a{p.mirrorAX, p.mirrorAY}, b{p.mirrorBX, p.mirrorBY};
  const double dx = b.x - a.x, dy = b.y - a.y, dd = dx * dx + dy * dy;
  if (count == 0 || dd == 0) {
    // A length is unchanged; a mirror without a direction (never gathered) copies.
    if (count <= 0) destination->x = source->x;
    else std::memmove(destination, source, sizeof(DPoint) * static_cast<size_t>(count));
    return;
  }
  // Reflecting a direction adds twice its angle to the mirror. A helper point 100 units from a in
  // direction theta lets ThreePoint_UTIL measure that angle: with theta 30 degrees and the mirror
  // at 90, beta is 60 and the result 150. If nothing can be measured, theta is kept.
  if (count < 0) {
    const double theta = source->x;
    const DPoint along{a.x + 100 * std::cos(theta), a.y + 100 * std::sin(theta)};
    double beta = 0;
    if (!ThreePoint_UTIL(&along, &a, &b, &beta, nullptr, nullptr, nullptr, nullptr)) beta = 0;
    destination->x = NormalizedAngle(theta + 2 * beta);
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    const DPoint q = source[i];
    // t places the foot of the perpendicular from q on the mirror's line, which is not limited to
    // the segment. For a mirror from (0, 0) to (2, 0) and q at (1, 3), t is 0.5, the foot (1, 0)
    // and the image (1, -3).
    const double t = ((q.x - a.x) * dx + (q.y - a.y) * dy) / dd;
    destination[i] = DPoint{2 * (a.x + t * dx) - q.x, 2 * (a.y + t * dy) - q.y};
  }
}

void Transform_CopyPoints(const DPoint* source, DPoint* destination, int32_t count, void*) {
  if (count <= 0) destination->x = source->x;
  else std::memmove(destination, source, sizeof(DPoint) * static_cast<size_t>(count));
}

// Indexed by the type in a descriptor row, so the order must follow the kTransformType constants.
const PointMapProc gTransformers[5] = {Transform_TranslatePoints, Transform_RotatePoints, Transform_DilatePoints,
                                       Transform_ReflectPoints, Transform_CopyPoints};

namespace {

// Walks the parents in the order the parameter bits consume them; every read checks the
// parent's position and kind, so a damaged document only leaves the image undefined.
class ParentCursor {
 public:
  ParentCursor(const GObj* parents, WebShortType count) : parents_(parents), count_(count) {}
  // Past the last parent the result is null, which the typed readers below turn into false. A
  // parent of the wrong kind is consumed all the same, so callers stop at the first failure.
  GObj Next() { return next_ < count_ ? parents_[next_++] : kNullMemRef; }
  bool NextPoint(DPoint* at) {
    const GObj g = Next();
    if (!g || GObj_Deref(g)->kind != PointKind) return false;
    *at = Point_Data(g)->location;
    return true;
  }
  bool NextStraight(DPoint* p1, DPoint* p2) {
    const GObj g = Next();
    if (!g || !GObj_HasStraightRecord(g)) return false;
    *p1 = Straight_Data(g)->geom.p1;
    *p2 = Straight_Data(g)->geom.p2;
    return true;
  }
  bool NextValue(double* value) {
    const GObj g = Next();
    return g && Value_GetValue(g, value) && std::isfinite(*value);
  }

 private:
  const GObj* parents_;
  WebShortType count_;
  WebShortType next_ = 1;  // parent 0 is the pre-image
};

double DataDouble(const WebCell* cells, int32_t cell) { return Native_GetDouble(cells + cell); }

}  // namespace

// Returns 1 with params filled, or 0 when a parent, a value or the data will not do; params may
// then be half filled and must not be used. Each block takes the next parents from the cursor, so
// the order of the blocks is the order of the parents, and moving one would hand parents to the
// wrong role.
int InitializeTransformers(GObj image, const GObj* parents, TransformParams* params) {
  const GObjRecord* rec = GObj_Deref(image);
  const int32_t index = Constraint_Row(rec->relation).transformIndex;
  Porvane_Assert(index >= 0 && index < kTransformDescriptorCount - 1, 2,
                 "InitializeTransformParamsFromImage[] found a non-transformed image!");
  const uint32_t mask = gTransformDescriptors[index].mask;
  const bool polar = (mask & kTransformParam_Polar) != 0;
  const bool pointImage = rec->kind == PointKind;
  *params = TransformParams{0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0};
  double polarSine = 0, polarCosine = 1;
  // A polar translation needs its angle just to split the distance, so its sine and cosine go to
  // locals and those in params keep their starting values.
  double& sine = polar ? polarSine : params->sine;
  double& cosine = polar ? polarCosine : params->cosine;
  WebShortType count = 0;
  Web_GetThreadLength(rec->parents, &count);
  if (count < 1) return 0;
  ParentCursor cursor(parents, count);

  if (mask & kTransformParam_QuarterTurnUnit) {
    const GObj unit = parents[0];
    const int32_t relation = GObj_Deref(unit)->relation;
    if (relation != HorizontalUnitPoint_C && relation != VerticalUnitPoint_C) {
      Porvane_Assert(0, 0,
                     "InitializeTransformers() found an InternalSquareUnitPoint_C that doesn't descend from a primary "
                     "unit point!");
      return 0;
    }
    const GObj origin = GObj_GetParent(unit, 0);
    if (!origin || GObj_Deref(origin)->kind != PointKind) return 0;
    params->centreX = Point_Data(origin)->location.x;
    params->centreY = Point_Data(origin)->location.y;
    cosine = 0;
    // Each unit point is turned a quarter about the origin, with y growing downward: the
    // horizontal one at (50, 0) goes to (0, -50), the vertical one at (0, -50) to (50, 0).
    sine = relation == HorizontalUnitPoint_C ? -1 : 1;
  }
  if (mask & kTransformParam_Centre) {
    DPoint c;
    if (!cursor.NextPoint(&c)) return 0;
    params->centreX = c.x;
    params->centreY = c.y;
  }
  if (mask & kTransformParam_Mirror) {
    DPoint a, b;
    if (!cursor.NextStraight(&a, &b) || (a.x == b.x && a.y == b.y)) return 0;
    params->mirrorAX = a.x;
    params->mirrorAY = a.y;
    params->mirrorBX = b.x;
    params->mirrorBY = b.y;
  }
  if (mask & kTransformParam_AngleMeasure) {
    double value;
    if (!cursor.NextValue(&value)) return 0;
    const double theta = AngleToRadians_UTIL(&value, Sketch_GetAngleUnit());
    // Positive angles turn counterclockwise while y grows downward, hence the negated sine: 90
    // degrees gives -1, which takes a point right of the centre to above it.
    sine = -std::sin(theta);
    cosine = std::cos(theta);
  }
  if (mask & kTransformParam_AngleMarker) {
    const GObj marker = cursor.Next();
    if (!marker || GObj_Deref(marker)->kind != AngleMarkerKind) return 0;
    const double phi = AngleMarker_Data(marker)->sweep;
    // The marker's sweep is used in the sense in which it is kept, so its sine is not negated as a
    // measured angle's is.
    sine = std::sin(phi);
    cosine = std::cos(phi);
  }
  if (mask & kTransformParam_Angle3Points) {
    DPoint a, b, c;
    if (!cursor.NextPoint(&a) || !cursor.NextPoint(&b) || !cursor.NextPoint(&c)) return 0;
    if (!ThreePoint_UTIL(&a, &b, &c, nullptr, nullptr, &cosine, &sine, nullptr)) return 0;
  }
  if (mask & kTransformParam_RatioValue) {
    if (!cursor.NextValue(&params->ratio)) return 0;
    // Ratio 0 would shrink the image to one point, so it is accepted for a point image alone.
    if (params->ratio == 0 && !pointImage) return 0;
  }
  if (mask & kTransformParam_Ratio3Points) {
    DPoint p1, p2, p3;
    if (!cursor.NextPoint(&p1) || !cursor.NextPoint(&p2) || !cursor.NextPoint(&p3)) return 0;
    if (!ThreePoint_UTIL(&p2, &p1, &p3, nullptr, &params->ratio, nullptr, nullptr, nullptr)) return 0;
    if (params->ratio == 0 && !pointImage) return 0;
  }
  if (mask & kTransformParam_Ratio2Segments) {
    DPoint a1, b1, a2, b2;
    if (!cursor.NextStraight(&a1, &b1) || !cursor.NextStraight(&a2, &b2)) return 0;
    const double dx1 = b1.x - a1.x, dy1 = b1.y - a1.y, dx2 = b2.x - a2.x, dy2 = b2.y - a2.y;
    const double second = dx2 * dx2 + dy2 * dy2;
    if (second == 0) return 0;
    // First length over second: segments of lengths 5 and 10 give 0.5.
    params->ratio = std::sqrt((dx1 * dx1 + dy1 * dy1) / second);
    if (params->ratio == 0 && !pointImage) return 0;
  }
  if (mask & kTransformParam_FirstDistance) {
    double value;
    if (!cursor.NextValue(&value)) return 0;
    params->dx = DistanceToPixels_UTIL(&value, Sketch_GetDistanceUnit());
  }
  if (mask & kTransformParam_SecondDistance) {
    double value;
    if (!cursor.NextValue(&value)) return 0;
    params->dy = -DistanceToPixels_UTIL(&value, Sketch_GetDistanceUnit());
  }
  if (mask & kTransformParam_Vector) {
    DPoint from, to;
    if (!cursor.NextPoint(&from) || !cursor.NextPoint(&to)) return 0;
    params->dx = to.x - from.x;
    params->dy = to.y - from.y;
  }
  if (mask & kTransformParam_DataMask) {
    WebShortType length = 0;
    const WebCell* cells = Web_GetThreadCellsAndLength(rec->data, &length);
    if (!cells || length < gTransformDescriptors[index].cells) {
      // A document whose image lost its data: the image stays undefined rather than reading
      // past the thread.
      Porvane_Assert(0, 0, "transformedImageConstraint:Found a GObj with no data that should have some");
      return 0;
    }
    // cell must follow the order of kDataRecords and its sizes: 8 cells for an angle, 2 for a
    // ratio, 6 for a distance. The length test above covers the whole walk.
    int32_t cell = 0;
    if (mask & kTransformParam_DataAngle) {
      sine = DataDouble(cells, cell);
      cosine = DataDouble(cells, cell + 2);
      cell += 8;
    }
    if (mask & kTransformParam_DataRatio) {
      params->ratio = DataDouble(cells, cell);
      cell += 2;
    }
    if (mask & kTransformParam_DataFirstDistance) {
      params->dx = DataDouble(cells, cell);
      cell += 6;
    }
    if (mask & kTransformParam_DataSecondDistance) params->dy = polar ? DataDouble(cells, cell) : -DataDouble(cells, cell);
    // Amounts read from a document may be anything; only finite ones place an image.
    for (const double v : {sine, cosine, params->ratio, params->dx, params->dy})
      if (!std::isfinite(v)) return 0;
  }
  // Runs last, because the distance and the angle may each come from parents or from data. Until
  // here dx holds the distance; with 10 pixels at 90 degrees the sine is -1, so dy becomes -10 and
  // dx about 0.
  if (polar) {
    const double distance = params->dx;
    params->dy = distance * polarSine;
    params->dx = distance * polarCosine;
  }
  return 1;
}

// Gathers the parameters, then has the kind's own geometry procedure apply the transformer to the
// pre-image, so a new kind needs a procedure in its row and no change here. A failure clears
// defined without mapping anything; success does not set it here.
void transformedImageConstraint(GObj image, const GObj* parents) {
  TransformParams params;
  GObjRecord* rec = GObj_Deref(image);
  if (!InitializeTransformers(image, parents, &params)) {
    rec->defined = 0;
    return;
  }
  const GObjMapGeometryProc map = GObjKind_Row(rec->kind).mapGeometry;
  if (!map) {
    Porvane_Assert(0, 0, "Attempting to transform a GobjKind with no transformer.");
    rec->defined = 0;
    return;
  }
  const uint32_t type = gTransformDescriptors[Constraint_Row(rec->relation).transformIndex].type;
  map(parents[0], image, &params, gTransformers[type]);
}

namespace {

constexpr int32_t kColorizationCells = 5;  // the scheme word, then the range's two ends
constexpr int32_t kColorizationBytes = kColorizationCells * 4;

}  // namespace

// The parents are the pre-image and one or three values. The values become a colour through the
// kept range, and the geometry is copied unchanged. A bad value or a short thread returns before
// the colour is touched.
void colorizedImageConstraint(GObj image, const GObj* parents) {
  GObjRecord* rec = GObj_Deref(image);
  WebShortType count = 0;
  Web_GetThreadLength(rec->parents, &count);
  WebShortType dataLength = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(rec->data, &dataLength);
  if (count != 2 && count != 4) {
    // A document may hold any parents; the image stays undefined rather than reading past them.
    Porvane_Assert(0, 0, "colorizedImageConstraint() called with the wrong number of parents.");
    rec->defined = 0;
    return;
  }
  double values[3] = {};
  for (WebShortType i = 1; i < count; ++i)
    if (!Value_GetValue(parents[i], &values[i - 1]) || !std::isfinite(values[i - 1])) {
      rec->defined = 0;
      return;
    }
  if (!cells || dataLength < kColorizationCells) {
    rec->defined = 0;
    return;
  }
  const uint32_t scheme = cells[0];
  const double start = DataDouble(cells, 1), end = DataDouble(cells, 3);
  const int32_t rangeMode = static_cast<int32_t>(scheme & 0xF);
  // The scheme word packs the range mode in its low four bits and the form in the next four: 0x12
  // is mode 2, form 1.
  const uint32_t form = (scheme >> 4) & 0xF;
  uint8_t colour[4] = {};
  // Three values are passed with the last parent's first. The form that sets the flag differs too:
  // 1 for a single value, 3 for three.
  if (count == 2) Colorize_UniMeasureToExternalColorSpec(values[0], start, end, rangeMode, form == 1, colour);
  else Colorize_TriMeasureToExternalColorSpec(values[2], values[1], values[0], start, end, rangeMode, form == 3, colour);
  OS_ColorFromExternal(&rec->color, colour);
  const GObjMapGeometryProc map = GObjKind_Row(rec->kind).mapGeometry;
  if (!map) {
    Porvane_Assert(0, 0, "Attempting to transform a GobjKind with no transformer.");
    rec->defined = 0;
    return;
  }
  TransformParams none{};
  map(parents[0], image, &none, Transform_CopyPoints);
}

namespace {

// The scheme word as it is; the two doubles in the file's byte order.
void ConvertColorizationData(uint8_t* destination, const uint8_t* source, int32_t byteCount, int32_t toInternal) {
  if (byteCount < kColorizationBytes) {
    std::memcpy(destination, source, static_cast<size_t>(byteCount > 0 ? byteCount : 0));
    return;
  }
  uint32_t scheme;
  if (toInternal) {
    scheme = LE_Get32(source);
    std::memcpy(destination, &scheme, 4);
  } else {
    std::memcpy(&scheme, source, 4);
    LE_Put32(destination, scheme);
  }
  // The doubles start at byte 4, where a double need not be aligned, so on the native side they
  // pass through a local array.
  double ends[2];
  if (toInternal) {
    Arch_ExternalToInternalFloats(ends, source + 4, 2);
    std::memcpy(destination + 4, ends, sizeof ends);
  } else {
    std::memcpy(ends, source + 4, sizeof ends);
    Arch_InternalToExternalFloats(destination + 4, ends, 2);
  }
}

}  // namespace

int32_t ColorizationDataArchive(ArchiveRequest* request, GObj) {
  return DataThreadArchiveUtil(request, kColorizationBytes, kColorizationBytes, 0, ConvertColorizationData);
}

namespace {

// (x, y) rotated by the angle whose sine and cosine are given, about the origin.
DPoint Rotated(double x, double y, double sine, double cosine) {
  return DPoint{cosine * x - sine * y, sine * x + cosine * y};
}

}  // namespace

// Turns a drag given for the image into the one for its pre-image, by the inverse of the image's
// own transformation, and stores it back in drag. Mode 0 carries a vector, modes 1 and 2 a centre;
// other modes leave drag alone. If the parameters cannot be gathered, the image becomes undefined
// and drag is unchanged.
void Transform_MapPointForDrag(int32_t arrowMode, GObj image, WebThread parents, TransformParams* drag) {
  GObjRecord* rec = GObj_Deref(image);
  const int32_t index = Constraint_Row(rec->relation).transformIndex;
  if (index < 0 || index >= kTransformDescriptorCount - 1) return;  // colourisation and non-images
  TransformParams own;
  if (!InitializeTransformers(image, reinterpret_cast<const GObj*>(Web_GetThreadCells(parents)), &own)) {
    rec->defined = 0;
    return;
  }
  const uint32_t type = gTransformDescriptors[index].type;
  // A ratio of 0 has no inverse; using 1 leaves the vector or centre unscaled.
  const double inverseRatio = own.ratio == 0 ? 1 : 1 / own.ratio;
  const DPoint a{own.mirrorAX, own.mirrorAY}, b{own.mirrorBX, own.mirrorBY};
  const double mx = b.x - a.x, my = b.y - a.y, mm = mx * mx + my * my;
  if (arrowMode == 0) {
    // The drag vector through the inverse of the linear part.
    DPoint v{drag->dx, drag->dy};
    // Negating the sine turns the other way, which undoes the rotation. A translation has no
    // branch because it leaves a vector unchanged.
    if (type == kTransformType_Rotate) v = Rotated(v.x, v.y, -own.sine, own.cosine);
    else if (type == kTransformType_Dilate) v = DPoint{v.x * inverseRatio, v.y * inverseRatio};
    else if (type == kTransformType_Reflect && mm != 0) {
      // A reflection is its own inverse. A vector has no position, so the mirror point a plays no
      // part: for a mirror along (1, 0) the vector (3, 4) becomes (3, -4).
      const double t = (v.x * mx + v.y * my) / mm;
      v = DPoint{2 * t * mx - v.x, 2 * t * my - v.y};
    }
    drag->dx = v.x;
    drag->dy = v.y;
  } else if (arrowMode == 1 || arrowMode == 2) {
    // The drag centre through the inverse transformation.
    DPoint c{drag->centreX, drag->centreY};
    const double ox = own.centreX, oy = own.centreY;
    if (type == kTransformType_Rotate) {
      const DPoint r = Rotated(c.x - ox, c.y - oy, -own.sine, own.cosine);
      c = DPoint{r.x + ox, r.y + oy};
    } else if (type == kTransformType_Dilate) {
      c = DPoint{ox + (c.x - ox) * inverseRatio, oy + (c.y - oy) * inverseRatio};
    } else if (type == kTransformType_Reflect) {
      Transform_ReflectPoints(&c, &c, 1, &own);
      drag->sine = -drag->sine;  // a rotation of the image is the opposite one of its pre-image
    } else if (type == kTransformType_Translate) {
      // Unlike a vector, a centre is a position, so here the translation has to be taken off.
      c = DPoint{c.x - own.dx, c.y - own.dy};
    }
    drag->centreX = c.x;
    drag->centreY = c.y;
  }
}
