/*
 * Records a picture's placement as fixed-size samples, then hit tests and draws those samples with
 * the traced picture's image. Filling copies the transform and shrunken bounds out of a record.
 * Hit testing works from the samples and the picture's pixel size alone, whereas drawing installs
 * each sample in the live picture, so the placement must be saved before the walk and put back
 * after it.
 */
#include "gobjdefs/picture_vector.h"

#include <cmath>
#include <cstring>

#include "gobjdefs/kind_table.h"
#include "gobjdefs/picture_kind.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/int_rect.h"

namespace {

constexpr int32_t kBoundsGrowth = 4;
constexpr int16_t kSampleAlignment = 4;

// Samples may sit at any 4-byte offset (a per-sample colour follows each): copied, not cast.
PictureSample ReadSample(const void* at) {
  PictureSample s;
  std::memcpy(&s, at, sizeof s);
  return s;
}

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
INT_Coord Rounded(double v) { return static_cast<INT_Coord>(std::floor(v + 0.5)); }

struct HitWalk {
  INT_Point point;
  double width, height;
};

// Returns 0 for a sample that contains the point and 1 for one that does not. The upright
// rectangle rejects most misses before the transform is applied; a turned picture leaves empty
// corners in it, so the placed quad decides.
int32_t SampleNotHit(void* context, void* sample) {
  const auto* w = static_cast<const HitWalk*>(context);
  const PictureSample s = ReadSample(sample);
  if (!s.defined || !PtInRect_UTIL(w->point, &s.rect)) return 1;
  // Pixel-grid corners in order around the edge; another order would make the quad cross itself.
  const DPoint grid[4] = {{0, 0}, {w->width, 0}, {w->width, w->height}, {0, w->height}};
  DPoint placed[4];
  const AffineTransform transform = s.transform;  // the record's member may sit off 8-byte alignment
  Affine_Transform(grid, placed, 4, &transform);
  INT_Point quad[4];
  for (int i = 0; i < 4; ++i) quad[i] = INT_Point{Rounded(placed[i].x), Rounded(placed[i].y)};
  return PointInPolygon_UTIL(w->point, quad, 4) ? 0 : 1;
}

// Overwrites the live picture's placement, which the render delegate restores. An undefined sample
// returns 0 with the picture untouched.
int InstallSample(GObj prototype, const void* sample, void*) {
  const PictureSample s = ReadSample(sample);
  if (!s.defined) return 0;
  Picture_Data(prototype)->transform = s.transform;
  PictureGObj_UpdateCornersAndBounds(prototype);
  return GObj_Deref(prototype)->defined;
}

}  // namespace

int32_t PictureVector_GetSampleSize(GObj, int32_t, int16_t* value, int16_t* size) {
  if (value) *value = kSampleAlignment;
  if (size) *size = sizeof(PictureSample);
  return sizeof(PictureSample);
}

VectorRecordProc PictureVector_GetRecordSampleProc(GObj, int32_t, VectorRecordExtra*) {
  return PictureVector_FillSampleProc;
}

unsigned char* PictureVector_FillSampleProc(const GObjRecord* source, const void*, unsigned char* sample,
                                            const VectorRecordExtra*) {
  // Zeroed first, so an undefined sample has a blank transform and rectangle.
  PictureSample s{};
  s.defined = source->defined ? 1 : 0;
  if (s.defined) {
    const INT_Rect& b = source->bounds;
    // Undoes the growth on every side: bounds from 10 to 110 are stored as 14 to 106.
    s.rect = INT_Rect{static_cast<INT_Coord>(b.left + kBoundsGrowth), static_cast<INT_Coord>(b.top + kBoundsGrowth),
                      static_cast<INT_Coord>(b.right - kBoundsGrowth), static_cast<INT_Coord>(b.bottom - kBoundsGrowth)};
    s.transform = GObj_RecordData<PictureKindData>(source)->transform;
  }
  std::memcpy(sample, &s, sizeof s);
  // Points just past this record, where a colour word may follow.
  return sample + sizeof s;
}

int PictureVector_isHit(INT_Point point, GObj owner, int32_t, OS_SampleEnumerator enumerate, void*) {
  const GObj picture = VectorOwner_Samples(owner).traced;
  if (!picture || GObj_Deref(picture)->kind != PictureKind) return 0;
  HitWalk w{point, static_cast<double>(Picture_Data(picture)->pixelWidth),
            static_cast<double>(Picture_Data(picture)->pixelHeight)};
  return enumerate(owner, SampleNotHit, &w);
}

void PictureVector_MetaRenderDelegate(GObj owner, OS_DrawingWindow* window, int32_t purpose) {
  const GObj picture = VectorOwner_Samples(owner).traced;
  const bool isPicture = picture && GObj_Deref(picture)->kind == PictureKind;
  Porvane_Assert(isPicture, 2, "PictureVector_MetaRenderDelegate() found a bogus fundamental sampler.");
  if (!isPicture) return;
  const AffineTransform transform = Picture_Data(picture)->transform;
  const int32_t defined = GObj_Deref(picture)->defined;
  MetaRenderVectorSamples(purpose, window, picture, owner, InstallSample, nullptr);
  // The transform goes back first, since corners and bounds are recomputed from it. The defined
  // flag goes back last, overriding whatever the samples or the recomputation left there.
  Picture_Data(picture)->transform = transform;
  if (defined) PictureGObj_UpdateCornersAndBounds(picture);
  GObj_Deref(picture)->defined = defined;
}
