// Picture objects: placement by an affine transform, the relations that hang a picture on
// points, images of pictures under transformations, hit tests and resize handles.
#include "gobjdefs/picture_kind.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "books/print_scale.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/picture_gobj.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/polygon_kind.h"
#include "gobjutil/picture_blob.h"
#include "gobjutil/picture_pixels.h"
#include "paths/path_api.h"
#include "porvane/blob_library.h"
#include "porvane/debug/log.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/porv_init.h"
#include "porvane/web.h"
#include "select/selection.h"
#include "sketch/sketch.h"

namespace {

// A picture with a corner outside plus or minus this is left undefined by
// PictureGObj_UpdateCornersAndBounds, while Round clamps to the same limit.
constexpr double kPictureCoordLimit = 30000;
// The same 4 units that FindMouseHitVertex accepts around a corner, so the bounds reach as far as
// the handles do.
constexpr int32_t kPictureBoundsGrowth = 4;

// Rounds as the sketch's integer coordinates do: floor of v + 0.5, within -30000..30000.
INT_Coord Round(double v) {
  // Halves go up, for negative values too: 2.5 gives 3 and -2.5 gives -2.
  const double r = std::floor(v + 0.5);
  return static_cast<INT_Coord>(std::clamp(r, -kPictureCoordLimit, kPictureCoordLimit));
}

// Fails for a null parent, a parent that is not a point and an undefined point, and then leaves
// *at untouched. The constraints turn a failure into an undefined picture.
bool ReadPoint(GObj parent, DPoint* at) {
  if (!parent) return false;
  const GObjRecord* rec = GObj_Deref(parent);
  if (rec->kind != PointKind || !rec->defined) return false;
  *at = GObj_RecordData<PointData>(rec)->location;
  return true;
}

// Unlike Round this neither clamps nor leaves double, so a caller can still see that a point lies
// too far out.
DPoint RoundedPoint(const DPoint& p) { return DPoint{std::floor(p.x + 0.5), std::floor(p.y + 0.5)}; }

// Clears just the flag: transform, corners and bounds keep their last values until a constraint
// defines the picture again.
void Undefine(GObj picture) { GObj_Deref(picture)->defined = 0; }

// The three doubles of a picture centred on a point: scale x, scale y, angle.
bool ReadCentredData(GObj picture, double out[3]) {
  WebShortType length = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(GObj_Deref(picture)->data, &length);
  // Three doubles take six cells of the thread, two for each. A shorter thread counts as having no
  // placement.
  if (!cells || length < 6) return false;
  for (int32_t i = 0; i < 3; ++i) out[i] = PathData_Get(cells, i);
  return true;
}

void WriteCentredData(GObj picture, const double in[3]) {
  WebShortType length = 0;
  WebCell* cells = Web_GetThreadCellsAndLength(GObj_Deref(picture)->data, &length);
  // The thread is not grown here; without room for all three values nothing is written.
  if (!cells || length < 6) return;
  for (int32_t i = 0; i < 3; ++i) PathData_Put(cells, i, in[i]);
}

}  // namespace

PictureBlob* PictureGObj_GetBlob(GObj picture) {
  // Index 0 means no image. The blob returned stays the library's, so callers must not dispose of
  // it.
  const int32_t index = Picture_Data(picture)->image;
  return index > 0 && gGlobalBlobLibrary ? static_cast<PictureBlob*>(BlobMgr_GetBlobData(gGlobalBlobLibrary, index))
                                         : nullptr;
}

// The transform and the pixel sizes must be set before the call, since everything here is derived
// from them. A 100 by 50 image with scale 2 placed at (10, 20) has corners from (10, 20) to (210,
// 120), and its bounds become 6, 16, 214, 124.
void PictureGObj_UpdateCornersAndBounds(GObj picture) {
  GObjRecord* rec = GObj_Deref(picture);
  PictureKindData* data = Picture_Data(picture);
  const double w = data->pixelWidth, h = data->pixelHeight;
  const DPoint grid[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  Affine_Transform(grid, data->corners, 4, &data->transform);
  // A turned or skewed picture can have its extremes at any corner, so the box is taken over all
  // four instead of from corners 0 and 2.
  double left = data->corners[0].x, right = left, top = data->corners[0].y, bottom = top;
  for (const DPoint& c : data->corners) {
    left = std::min(left, c.x);
    right = std::max(right, c.x);
    top = std::min(top, c.y);
    bottom = std::max(bottom, c.y);
  }
  const bool inside = left >= -kPictureCoordLimit && right <= kPictureCoordLimit && top >= -kPictureCoordLimit &&
                      bottom <= kPictureCoordLimit;  // false for NaN too
  const INT_Rect box{Round(left), Round(top), Round(right), Round(bottom)};
  // A picture from 10.0 to 10.4 rounds to a box of no width and is undefined, as is one with a
  // pixel size of 0. The corners have been written by then, but the bounds keep their former
  // value.
  if (!inside || box.right <= box.left || box.bottom <= box.top) {
    rec->defined = 0;
    return;
  }
  rec->bounds = INT_Rect{static_cast<INT_Coord>(box.left - kPictureBoundsGrowth),
                         static_cast<INT_Coord>(box.top - kPictureBoundsGrowth),
                         static_cast<INT_Coord>(box.right + kPictureBoundsGrowth),
                         static_cast<INT_Coord>(box.bottom + kPictureBoundsGrowth)};
  rec->defined = 1;
}

void PictureGObj_SetTransformFromRect(GObj picture, double left, double top, double right, double bottom) {
  PictureKindData* data = Picture_Data(picture);
  Affine_GetIdentityTransform_UTIL(&data->transform);
  // A pixel size of 0 would divide by zero, so the scale falls back to 1; the corners then
  // coincide along that axis and the picture ends up undefined. Stretching 100 pixels over 10 to
  // 210 gives a scale of 2.
  data->transform.a = data->pixelWidth ? (right - left) / data->pixelWidth : 1;
  data->transform.d = data->pixelHeight ? (bottom - top) / data->pixelHeight : 1;
  data->transform.tx = left;
  data->transform.ty = top;
  PictureGObj_UpdateCornersAndBounds(picture);
}

const AffineTransform* PictureGObj_EnsureInverseTransform(GObj picture) {
  const int32_t changes = GObj_Deref(picture)->changeCount;
  PictureKindData* data = Picture_Data(picture);
  // The object's change count is the key of this cache, and a failed inversion is remembered too.
  // A transform written without a new change count is still answered with the old inverse. The
  // result points into the record, so callers that go on to change things copy it first.
  if (data->inverseStamp != changes) {
    data->inverseValid = Affine_Invert(&data->transform, &data->inverse);
    data->inverseStamp = changes;
  }
  return data->inverseValid ? &data->inverse : nullptr;
}

void PictureGObj_InheritPictureFlag(GObj picture, int recurse) {
  GObjRecord* rec = GObj_Deref(picture);
  PictureKindData* data = Picture_Data(picture);
  const int32_t relation = rec->relation;
  if (Picture_IsTransformImage(relation)) {
    const GObj parent = GObj_RecordParent(rec, 0);
    // An image of a picture follows its parent, so the parent's flag has to be settled first; a
    // parent that is missing or of another kind gives 0.
    data->animatable = parent && GObj_Deref(parent)->kind == PictureKind ? Picture_Data(parent)->animatable : 0;
  } else if (relation == Free_C) {
    // A free picture has no points to carry it along.
    data->animatable = 0;
  } else if (relation >= PictureHungOnOnePoint_C && relation <= PictureAcrossThreePoints_C) {
    data->animatable = 1;
  } else {
    Porvane_Assert(0, 1, "PictureKind_postAllocInit(): assuming this unknown relation has animatable point ancestors.");
    data->animatable = 1;
  }
  if (!recurse) return;
  WebShortType count = 0;
  const WebCell* children = Web_GetThreadCellsAndLength(GObj_Deref(picture)->children, &count);
  for (WebShortType i = 0; i < count; ++i) {
    const GObj child = static_cast<GObj>(children[i]);
    if (GObj_Deref(child)->kind == PictureKind) {
      // The child takes this picture's flag, which was set above, before passing it on to its own
      // children.
      PictureGObj_InheritPictureFlag(child, 1);
      // The cells and the count are read again after the recursive call instead of being kept
      // across it.
      children = Web_GetThreadCellsAndLength(GObj_Deref(picture)->children, &count);
    }
  }
}

int32_t PictureGObj_NormalizePictureGenus(int32_t universalGenus) {
  const int32_t genus = Genus_UniversalToLocal(universalGenus);
  // Genus 92 is tested by itself, so it becomes ImportedPicture_Genus whatever Genus_IsA says of
  // it. Genera that are not pictures end up there as well.
  if (genus == 92 || !Genus_IsA(genus, ImportedPicture_Genus)) return ImportedPicture_Genus;
  return genus;
}

void PictureGObj_DriveGeometryTo(GObj picture, double x, double y) {
  GObjRecord* rec = GObj_Deref(picture);
  Porvane_Assert(rec->kind == PictureKind, 2, "PictureGObj_DriveGeometryTo() called on non-picture.");
  Porvane_Assert(rec->relation == Free_C, 2, "PictureGObj_DriveGeometryTo() called on non-Free_C picture.");
  Porvane_Assert(rec->defined != 0, 2, "PictureGObj_DriveGeometryTo() called on non-existing picture.");
  // Repeats the asserted conditions as a plain test, so a call that gets past the asserts still
  // changes nothing.
  if (rec->kind != PictureKind || rec->relation != Free_C || !rec->defined) return;
  PictureKindData* data = Picture_Data(picture);
  // The shift is measured from the bounds, which lie 4 outside the corners. With bounds.left at 6
  // and x at 100 the picture moves by 94: its left edge goes from 10 to 104 and bounds.left lands
  // on 100.
  data->transform.tx += x - rec->bounds.left;
  data->transform.ty += y - rec->bounds.top;
  PictureGObj_UpdateCornersAndBounds(picture);
}

void PictureCenteredOnPoint_InitializeDataThreadFromCurrentTransform_UTIL(GObj picture) {
  const GObjRecord* rec = GObj_Deref(picture);
  Porvane_Assert(rec->relation == PictureCenteredOnOnePoint_C, 2,
                 "PictureCenteredOnPoint_InitializeDataThreadFromCurrentTransform_UTIL() called on wrong relation.");
  // Other relations do not read their data thread as scale and angle, so it must not be
  // overwritten for them.
  if (rec->relation != PictureCenteredOnOnePoint_C) return;
  Porvane_Assert(rec->defined != 0, 1,
                 "PictureCenteredOnPoint_InitializeDataThreadFromCurrentTransform_UTIL() called on non-existing obj. "
                 "Matrix is probably stale!");
  const PictureKindData* data = Picture_Data(picture);
  const DPoint top{data->corners[1].x - data->corners[0].x, data->corners[1].y - data->corners[0].y};
  const DPoint side{data->corners[3].x - data->corners[0].x, data->corners[3].y - data->corners[0].y};
  // Inverts what pictureCenteredOnOnePointConstraint builds: sketch length per pixel along the top
  // and left edges, and the direction of the top edge. A 100 pixel wide image whose top edge runs
  // from (0, 0) to (0, 200) gives scale 2 and an angle of 90 degrees, in radians. An empty pixel
  // size gives scale 1.
  const double values[3] = {data->pixelWidth ? std::hypot(top.x, top.y) / data->pixelWidth : 1,
                            data->pixelHeight ? std::hypot(side.x, side.y) / data->pixelHeight : 1,
                            std::atan2(top.y, top.x)};
  WriteCentredData(picture, values);
}

// ---- kind slots

int PictureKind_postAllocInit(GObj picture, void* init) {
  if (!picture) return 1;
  GObjRecord* rec = GObj_Deref(picture);
  PictureKindData* data = Picture_Data(picture);
  data->image = 0;
  data->imageChanges = 0;
  data->trackedHandles = 0;
  Affine_GetIdentityTransform_UTIL(&data->inverse);
  data->inverseValid = 1;
  // One behind the change count, so the first request for the inverse computes it from the real
  // transform instead of returning this identity.
  data->inverseStamp = rec->changeCount - 1;
  if (init) {
    const auto* sizes = static_cast<const PictureInitData*>(init);
    data->frameWidth = sizes->frameWidth;
    data->frameHeight = sizes->frameHeight;
    data->pixelWidth = sizes->pixelWidth;
    data->pixelHeight = sizes->pixelHeight;
  }
  if (rec->relation == PictureCroppedByInterior_C) {
    // A crop draws into an image of its own, blank at first and never shared.
    const int32_t source = gSketch ? gSketch->newGObjSource : 0;
    // For the other sources no blank image is made and the index stays 0 here.
    if (source == 0 || source == 1 || source == 5 || source == 6) {
      const GObj parent = GObj_RecordParent(rec, 0);
      if (!parent || GObj_Deref(parent)->kind != PictureKind || !gGlobalBlobLibrary) return 0;
      const PictureKindData* from = Picture_Data(parent);
      // Without a parent image there is nothing to crop, so creation fails.
      if (!PictureGObj_GetBlob(parent)) return 0;
      PictureBlob* blank = OS_Picture_CreateBlank(from->pixelWidth, from->pixelHeight);
      if (!blank) return 0;
      const int32_t index = BlobMgr_AddBlob(gGlobalBlobLibrary, blank, 1);
      if (!index) {
        // The library did not take the blank image, so it still belongs to this function and has
        // to be disposed of here.
        PictureGObj_DisposePlatformPicture(blank);
        return 0;
      }
      data = Picture_Data(picture);
      // The crop starts with the parent's full size; PictureCroppedByInteriorConstraint replaces
      // the pixel size by that of the cut-out part.
      data->image = index;
      data->frameWidth = from->frameWidth;
      data->frameHeight = from->frameHeight;
      data->pixelWidth = from->pixelWidth;
      data->pixelHeight = from->pixelHeight;
    }
  } else if (Picture_IsTransformImage(rec->relation)) {
    const GObj parent = GObj_RecordParent(rec, 0);
    if (parent && GObj_Deref(parent)->kind == PictureKind) {
      const PictureKindData* from = Picture_Data(parent);
      data->frameWidth = from->frameWidth;
      data->frameHeight = from->frameHeight;
      data->pixelWidth = from->pixelWidth;
      data->pixelHeight = from->pixelHeight;
      // The index comes from BlobMgr_CopyBlob instead of being copied from the parent's field; a
      // parent without an image leaves it 0.
      if (from->image && gGlobalBlobLibrary) data->image = BlobMgr_CopyBlob(gGlobalBlobLibrary, from->image);
      data->imageChanges = from->imageChanges;
    }
  }
  // Comes last and without recursion: it settles this picture's flag from its relation and parent.
  PictureGObj_InheritPictureFlag(picture, 0);
  return 1;
}

int PictureKind_GObjHit(INT_Point point, GObj picture) {
  const AffineTransform* inverse = PictureGObj_EnsureInverseTransform(picture);
  // The inverse takes the point back to image pixels. If the transform cannot be inverted the
  // pixels are skipped, but a resize handle can still be hit, and handles also reach a little
  // beyond the image.
  if (inverse && PictureKind_isHit(point, PictureGObj_GetBlob(picture), inverse)) return 1;
  int32_t handle = 0;
  return FindMouseHitVertex(picture, point, &handle);
}

int PictureKind_RectHit(const INT_Rect* rect, GObj picture) {
  const PictureKindData* data = Picture_Data(picture);
  INT_Point c[4];
  for (int32_t i = 0; i < 4; ++i) c[i] = INT_Point{Round(data->corners[i].x), Round(data->corners[i].y)};
  // Pairs of corner numbers for the left, top, right and bottom edges. Just the edges are tested,
  // so a rectangle lying strictly inside the picture and touching none of them is no hit.
  const int32_t order[4][2] = {{3, 0}, {0, 1}, {1, 2}, {2, 3}};
  for (const auto& edge : order)
    if (SegmentIntersectsRect_UTIL(rect, c[edge[0]], c[edge[1]])) return 1;
  return 0;
}

void PictureKind_Transform(GObj preImage, GObj image, void* transformData, PointMapProc transform) {
  const PictureKindData* from = Picture_Data(preImage);
  PictureKindData* to = Picture_Data(image);
  // The sizes are copied first because the corners at the end are computed from the pixel size.
  to->frameWidth = from->frameWidth;
  to->frameHeight = from->frameHeight;
  to->pixelWidth = from->pixelWidth;
  to->pixelHeight = from->pixelHeight;
  const DPoint unit[3] = {{0, 0}, {1, 0}, {0, 1}};
  DPoint q[3];
  transform(unit, q, 3, transformData);
  // The images of the origin and of the two unit points settle an affine map. Doubling about (10,
  // 0) sends them to (-10, 0), (-8, 0) and (-10, 2), which gives {2, 0, -10, 0, 2, 0}. A mapping
  // that is not affine would be replaced by the affine one through these three points.
  const AffineTransform map{q[1].x - q[0].x, q[2].x - q[0].x, q[0].x, q[1].y - q[0].y, q[2].y - q[0].y, q[0].y};
  const AffineTransform before = from->transform;
  // The pre-image's placement applies first and the mapping second, so pixels go to the
  // pre-image's place and from there to the image's.
  Affine_Concatenate(&before, &map, &to->transform);
  to->imageChanges = from->imageChanges;
  PictureGObj_UpdateCornersAndBounds(image);
}

int32_t PictureKind_GetFormattingAbilities_UTIL(GObj picture) {
  // Without a picture to look at, opacity is the one ability offered; colour needs a drawing.
  if (!picture) return isOpacityAdjustable_FormatAbility;
  return GObj_Deref(picture)->genus == Drawing_Genus ? isOpacityAdjustable_FormatAbility | isColorable_FormatAbility
                                                     : isOpacityAdjustable_FormatAbility;
}

int32_t PictureKind_GetDefaultColorIndex(GObj) { return 14; }

void PictureKind_DebugPrint(int32_t logFile, GObj) { Log_WriteString(logFile, "Picture "); }

// ---- constraints

void pictureHungOnOnePointConstraint(GObj picture, const GObj*) {
  DPoint at;
  if (!ReadPoint(GObj_GetParent(picture, 0), &at)) return Undefine(picture);
  const PictureKindData* data = Picture_Data(picture);
  // The frame size, not the pixel size, sets the extent; dragging the handle changes the frame and
  // leaves it to this constraint to rebuild the transform. A point at (10.6, 20.2) with a 200 by
  // 100 frame gives the rectangle from (11, 20) to (211, 120).
  const double left = Round(at.x), top = Round(at.y);
  PictureGObj_SetTransformFromRect(picture, left, top, left + data->frameWidth, top + data->frameHeight);
}

void pictureCenteredOnOnePointConstraint(GObj picture, const GObj*) {
  DPoint at;
  double values[3];
  if (!ReadPoint(GObj_GetParent(picture, 0), &at) || !ReadCentredData(picture, values)) return Undefine(picture);
  PictureKindData* data = Picture_Data(picture);
  const double cosine = std::cos(values[2]), sine = std::sin(values[2]);
  // Centre the grid on the origin, scale, rotate, then move to the point.
  AffineTransform t{values[0] * cosine, -values[1] * sine, 0, values[0] * sine, values[1] * cosine, 0};
  // The shift is in pixels and applies before the scale. For 100 by 50 pixels, scale 2, angle 0
  // and a point at (300, 200) it yields -100 and -50; adding the point gives (200, 150) as
  // top-left and (400, 250) as bottom-right.
  Affine_PreTranslate(&t, -data->pixelWidth / 2.0, -data->pixelHeight / 2.0, &t);
  // The point is not rounded here, so the picture follows it by fractions of a unit.
  t.tx += at.x;
  t.ty += at.y;
  data->transform = t;
  PictureGObj_UpdateCornersAndBounds(picture);
}

void pictureBetweenTwoPointsConstraint(GObj picture, const GObj*) {
  DPoint a, b;
  if (!ReadPoint(GObj_GetParent(picture, 0), &a) || !ReadPoint(GObj_GetParent(picture, 1), &b))
    return Undefine(picture);
  a = RoundedPoint(a);
  b = RoundedPoint(b);
  // Either point may be the left or the upper one; sorting them keeps the picture upright and
  // unmirrored.
  const double left = std::min(a.x, b.x), right = std::max(a.x, b.x);
  const double top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
  PictureKindData* data = Picture_Data(picture);
  const double w = right - left, h = bottom - top;
  // Written as a negation so that NaN fails too. Points that share a rounded x or y leave no area,
  // and a side above 60000 cannot fit between the coordinate limits.
  if (!(w > 0 && h > 0) || w > 2 * kPictureCoordLimit || h > 2 * kPictureCoordLimit) return Undefine(picture);
  // The frame fields hold 16 bits, so the side is capped before the cast; the transform below uses
  // the uncapped rectangle.
  data->frameWidth = static_cast<int16_t>(std::min(w, 32767.0));
  data->frameHeight = static_cast<int16_t>(std::min(h, 32767.0));
  PictureGObj_SetTransformFromRect(picture, left, top, right, bottom);
}

void pictureAcrossThreePointsConstraint(GObj picture, const GObj*) {
  DPoint p[3];
  for (int32_t i = 0; i < 3; ++i)
    if (!ReadPoint(GObj_GetParent(picture, i), &p[i])) return Undefine(picture);
  PictureKindData* data = Picture_Data(picture);
  const double w = data->pixelWidth, h = data->pixelHeight;
  const DPoint d1{p[1].x - p[2].x, p[1].y - p[2].y}, d2{p[0].x - p[2].x, p[0].y - p[2].y};
  // Keeps the divisions below from dividing by zero and rejects a first or second point that
  // coincides with the third.
  if (w * h == 0 || (d1.x == 0 && d1.y == 0) || (d2.x == 0 && d2.y == 0)) return Undefine(picture);
  // Top-left on the first point, bottom-right on the second, bottom-left on the third.
  data->transform = AffineTransform{d1.x / w, -d2.x / h, p[0].x, d1.y / w, -d2.y / h, p[0].y};
  PictureGObj_UpdateCornersAndBounds(picture);
}

void PictureCroppedByInteriorConstraint(GObj picture, const GObj*) {
  // Done first so that each early return below leaves the crop undefined; it becomes defined again
  // at the end through PictureGObj_UpdateCornersAndBounds.
  Undefine(picture);
  const GObj parent = GObj_GetParent(picture, 0), interior = GObj_GetParent(picture, 1);
  if (!parent || !interior || GObj_Deref(parent)->kind != PictureKind || !GObj_Deref(parent)->defined) return;
  Porvane_Assert(GObj_Deref(interior)->kind == PolygonKind, 2,
                 "PictureCroppedByInteriorConstraint() called with a non-Poly; unexpected and unhandled.");
  if (GObj_Deref(interior)->kind != PolygonKind || !GObj_Deref(interior)->defined) return;
  const INT_Rect parentBounds = GObj_Deref(parent)->bounds, interiorBounds = GObj_Deref(interior)->bounds;
  // A cheap test that spares the pixel work when the polygon cannot overlap the picture.
  if (!RectsIntersect_UTIL(&parentBounds, &interiorBounds)) return;
  const AffineTransform* inverse = PictureGObj_EnsureInverseTransform(parent);
  const PictureBlob* source = PictureGObj_GetBlob(parent);
  PictureBlob* own = PictureGObj_GetBlob(picture);
  if (!inverse || !source || !own) return;
  const PolygonData* polygon = Polygon_Data(interior);
  const int32_t count = polygon->numVertices;
  if (count < 3 || !polygon->geomFloatVertices) return;
  // Up to 32 vertices on the stack; more in a block of their own.
  DPoint local[32];
  std::vector<DPoint> many;
  DPoint* vertices = local;
  if (count > 32) {
    many.resize(static_cast<size_t>(count));
    vertices = many.data();
  }
  const AffineTransform toPixels = *inverse;
  // The crop works in the parent's pixels, so the polygon's sketch vertices are taken back through
  // the parent's inverse.
  Affine_Transform(GMem_Ptr<DPoint>(polygon->geomFloatVertices), vertices, count, &toPixels);
  DPoint origin{0, 0};
  if (!OS_Picture_CropToPolygon(source, own, count, vertices, &origin)) return;
  PictureKindData* data = Picture_Data(picture);
  data->transform = Picture_Data(parent)->transform;
  // Pixel (0, 0) of the crop is pixel origin of the parent, so the shift goes in before the
  // parent's transform. With a parent scale of 2, tx 10 and origin.x 30, the crop's tx becomes 70,
  // just where that pixel shows in the parent.
  if (origin.x != 0 || origin.y != 0) Affine_PreTranslate(&data->transform, origin.x, origin.y, &data->transform);
  data->pixelWidth = static_cast<int16_t>(std::min(own->width, 32767));
  data->pixelHeight = static_cast<int16_t>(std::min(own->height, 32767));
  // The pixels changed under an unchanged image index, so the count is what tells that the image
  // is new.
  ++data->imageChanges;
  PictureGObj_UpdateCornersAndBounds(picture);
}

// ---- resize handles

int PictureGObj_GetEnabledResizeHandles(GObj picture, int32_t* first, int32_t* last) {
  const GObjRecord* rec = GObj_Deref(picture);
  Porvane_Assert(rec->kind == PictureKind, 2, "PictureGObj_GetEnabledResizeHandles() called on a non-picture.");
  Porvane_Assert(rec->defined && !rec->hidden, 2,
                 "PictureGObj_GetEnabledResizeHandles() intended only on visible pictures.");
  if (rec->kind != PictureKind || !rec->defined || rec->hidden) return 0;
  if (!GObj_IsSelected(picture) || !rec->arrowSelectable) return 0;
  // Free and centred pictures can be dragged by all four corners. One hung on a point has its
  // top-left held there, so it offers the bottom-right, corner 2. Other relations get their shape
  // from their parents; the outputs are then left unset.
  switch (rec->relation) {
    case Free_C:
    case PictureCenteredOnOnePoint_C:
      *first = 0;
      *last = 3;
      return 1;
    case PictureHungOnOnePoint_C:
      *first = *last = 2;
      return 1;
    default:
      return 0;
  }
}

int FindMouseHitVertex(GObj picture, INT_Point point, int32_t* handle) {
  const GObjRecord* rec = GObj_Deref(picture);
  // Tested before asking for the handles, since that function asserts on hidden and undefined
  // pictures.
  if (!rec->defined || rec->hidden) return 0;
  int32_t first = 0, last = -1;
  if (!PictureGObj_GetEnabledResizeHandles(picture, &first, &last)) return 0;
  const int32_t grow = static_cast<int32_t>(Sketch_GetSelectionMagnetism() / 2);
  const int32_t mx0 = point.x - grow, mx1 = point.x + grow, my0 = point.y - grow, my1 = point.y + grow;
  const PictureKindData* data = Picture_Data(picture);
  for (int32_t corner = first; corner <= last; ++corner) {
    const int32_t cx = Round(data->corners[corner].x), cy = Round(data->corners[corner].y);
    // Overlaps the grown mouse box with a handle reaching 4 units to each side. A magnetism of 6
    // grows the mouse by 3, so it may be up to 7 units off on either axis. If corners lie close
    // together, the lowest number wins.
    if (mx1 >= cx - 4 && mx0 <= cx + 4 && my1 >= cy - 4 && my0 <= cy + 4) {
      *handle = corner;
      return 1;
    }
  }
  return 0;
}

void PictureKind_PrintRender(OS_DrawingWindow* window, GObj picture, OutputContext*) {
  // The kind's screen renderer does the drawing, so the record itself must hold page coordinates
  // while it runs.
  const GObjRenderProc render = GObjKind_Row(PictureKind).render;
  if (!render) return;
  GObjRecord* rec = GObj_Deref(picture);
  PictureKindData* data = Picture_Data(picture);
  const INT_Rect savedBounds = rec->bounds;
  const AffineTransform savedTransform = data->transform;
  DPoint savedCorners[4];
  std::copy(std::begin(data->corners), std::end(data->corners), savedCorners);

  // The page is the sketch moved by the print origin and scaled.
  const double scale = Print_GetScale();
  // Two signed 16-bit values packed in one: x in the low half, y in the high half. The casts bring
  // back negative origins.
  const auto origin = static_cast<uint32_t>(Print_GetPageOrigin());
  const double ox = static_cast<int16_t>(origin & 0xFFFF), oy = static_cast<int16_t>(origin >> 16);
  // With origin 5 and scale 2, a corner at 10 prints at 30. Transform and bounds get the same
  // mapping so that the three agree for the renderer.
  for (DPoint& c : data->corners) c = DPoint{(ox + c.x) * scale, (oy + c.y) * scale};
  AffineTransform& t = data->transform;
  t = AffineTransform{t.a * scale, t.b * scale, (ox + t.tx) * scale, t.c * scale, t.d * scale, (oy + t.ty) * scale};
  const auto map = [scale](double o, int32_t v) { return Round((o + v) * scale); };
  rec->bounds = INT_Rect{map(ox, savedBounds.left), map(oy, savedBounds.top), map(ox, savedBounds.right),
                         map(oy, savedBounds.bottom)};
  render(window, picture);

  // The record is looked up again after the renderer has run, before anything is written back.
  rec = GObj_Deref(picture);
  data = Picture_Data(picture);
  // The saved values are put back instead of mapping the page values in reverse, which would bring
  // in rounding from the bounds.
  rec->bounds = savedBounds;
  data->transform = savedTransform;
  std::copy(std::begin(savedCorners), std::end(savedCorners), data->corners);
}
