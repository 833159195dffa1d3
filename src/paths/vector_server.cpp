// The vector-sample machinery. A sampler's and an iterated image's buffer, count and sample
// size live in their records. A buffer is one block of count samples of one size, written in
// place by the recorders and read in place by the renderers and hit tests.
#include "paths/vector_server.h"

#include "paths/arc_samples.h"

#include <cstring>

#include "books/archive_request.h"
#include "books/gobj_archive_info.h"
#include "books/prefs.h"
#include "gobjcons/transformed_picture.h"
#include "iterate/iterate_image.h"
#include "iterate/iterate_image_data.h"
#include "gobjdefs/basic_samples.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/picture_vector.h"
#include "gobjdefs/text_samples.h"
#include "paths/sampler_kind.h"
#include "paths/sampler_samples.h"
#include "paths/sampler_vector.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_render.h"
#include "porvane/os/os_samples.h"
#include "sketch/sketch.h"

// Picks, by the geometry class of a traced object, the row of procedures that sizes, allocates,
// records, draws and hit-tests its samples, and lets callers treat samplers and iterated images
// alike as owners of such samples. VectorOwner_AllocateSamples has to succeed before
// VectorOwner_RecordSample can fill slots, and enumeration then hands the stored samples to a
// callback. MetaRenderVectorSamples draws them through one prototype object that takes on the
// owner's look and each sample's geometry in turn. This counter is above zero while such a draw
// runs, and it counts rather than flags so that draws may nest.
int32_t gMetaRenderingDepth = 0;

namespace {
constexpr int32_t kMinimumDefaultSamples = 5;

// The archive test of rows whose samples do not depend on the version written; the info is
// ignored.
int One(const GObjArchiveInfo*) { return 1; }

// Rows 5-8 hold what the previous major format cannot: a save of at least the current
// file component's version.
int CurrentFormatOnly(const GObjArchiveInfo* info) {
  // Without archive information the answer is 0.
  return info && info->componentVersion >= Component_GetComponentVersionForDocumentFormat(2, 0, 1);
}

// The functions below take any owner that is not a sampler for an iterated image and read its
// record as one, so an object of a third kind must not reach them.
bool IsOwner(GObj owner) {
  const int32_t kind = GObj_Deref(owner)->kind;
  return kind == SamplerKind || kind == IterateImageKind;
}

bool IsSampler(GObj owner) { return GObj_Deref(owner)->kind == SamplerKind; }

// The traced object must have a geometry class with a row, since the row is used without a further
// check; IsVectorizable tells beforehand whether an object qualifies.
const VectorServerRow& RowOf(GObj traced) {
  const VectorServerRow* row = VectorServer_Row(GObjKind_Row(GObj_Deref(traced)->kind).geometryClass);
  Porvane_Assert(row != nullptr, 2, "VectorServer_Row() has no row for the traced object's geometry class.");
  return *row;
}
}  // namespace

// The index is the geometry class, so rows must not be reordered. The number near the end of a row
// is its default density in sixteenths of the locus sample preference, and the genus after it gets
// a quarter of that. Allocation and disposal belong together: samplers need their own pair because
// each of their samples owns a handle. A null rectangle test means the row has none, and callers
// must allow for it.
const VectorServerRow gVectorServers[kVectorServerRows] = {
    {PointVector_GetSampleSize, getFlatUninitializedSampleBuffer, FreeFlatSampleBuffer,
     PointVector_GetRecordSampleProc, nullptr, OS_Render_PointSamples, OS_Render_PointSamplesSelection,
     PointVector_PrintProc, PointVector_isHit, PointVector_isRectHit, 16, ApproximateDerivative_Genus, One},
    {StraightVector_GetSampleSize, getFlatUninitializedSampleBuffer, FreeFlatSampleBuffer,
     StraightVector_GetRecordSampleProc, nullptr, OS_Render_StraightSamples, OS_Render_StraightSamplesSelection,
     StraightVector_PrintProc, StraightVector_isHit, StraightVector_isRectHit, 8, ApproximateDerivative_Genus, One},
    {CircleVector_GetSampleSize, getFlatUninitializedSampleBuffer, FreeFlatSampleBuffer,
     CircleVector_GetRecordSampleProc, nullptr, OS_Render_CircleSamples, OS_Render_CircleSamplesSelection,
     OS_Render_CircleSamplesPrint, CircleVector_isHit, nullptr, 8, CircleInt_Genus, One},
    {PolygonVector_GetSampleSize, getFlatUninitializedSampleBuffer, FreeFlatSampleBuffer,
     PolygonVector_GetRecordSampleProc, nullptr, OS_Render_PolygonSamples, OS_Render_PolygonSamplesSelection,
     PolygonVector_PrintProc, PolygonVector_isHit, nullptr, 4, ApproximateDerivative_Genus, One},
    // 4 arcs
    {ArcVector_GetSampleSize, getFlatUninitializedSampleBuffer, FreeFlatSampleBuffer, ArcVector_GetRecordSampleProc,
     nullptr, OS_Render_ArcSamples, OS_Render_ArcSamplesSelection, OS_Render_ArcSamplesPrint, ArcVector_IsHit, nullptr, 8,
     ArcInterior_Genus, One},
    // 5 samplers (loci of loci)
    {SamplerVector_GetSampleSize, SamplerVector_AllocateSampleBuffer, SamplerVector_DisposeSampleBuffer,
     SamplerVector_GetRecordSampleProc, nullptr, SamplerVector_Render, SamplerVector_RenderSelection,
     SamplerVector_CoreRender, SamplerVector_isHit, nullptr, 1, ApproximateDerivative_Genus, CurrentFormatOnly},
    // 6 pictures
    {PictureVector_GetSampleSize, getFlatUninitializedSampleBuffer, FreeFlatSampleBuffer,
     PictureVector_GetRecordSampleProc, nullptr, OS_Render_PictureSamples, OS_Render_PictureSamplesSelection,
     OS_Render_PictureSamplesPrint, PictureVector_isHit, nullptr, 1, ApproximateDerivative_Genus, CurrentFormatOnly},
    // 7 meshes of custom-transformed pictures: the constraint writes the cells
    {MetaPixelVector_GetSampleSize, getFlatUninitializedSampleBuffer, FreeFlatSampleBuffer,
     MetaPixelVector_initializeVectorSampling, nullptr, OS_Render_TransformedPictureMesh,
     OS_Render_TransformedPictureMeshSelection, MetaPixelVector_CoreRender, MetaPixelVector_isHit,
     MetaPixelVector_isRectHit, 4, ApproximateDerivative_Genus, CurrentFormatOnly},
    // 8 text
    {TextVector_GetSampleSize, TextVector_AllocateSampleBuffer, TextVector_DisposeSampleBuffer,
     TextVector_GetRecordSampleProc, nullptr, OS_Render_TextSamples, OS_Render_TextSamplesSelection,
     OS_Render_TextSamplesPrint, TextVector_isHit, TextVector_isRectHit, 1, Text_Genus, CurrentFormatOnly},
};

const VectorServerRow* VectorServer_Row(int32_t geometryClass) {
  if (geometryClass < 0 || geometryClass >= kVectorServerRows) return nullptr;
  const VectorServerRow* row = &gVectorServers[geometryClass];
  // A row without a sizing procedure counts as absent, so callers have just one null case to
  // handle.
  return row->getSampleSize ? row : nullptr;
}

int IsVectorizable(GObj gobj, int forIteration) {
  const GObjRecord* rec = GObj_Deref(gobj);
  const int32_t type = GObjKind_Row(rec->kind).geometryClass;
  if (type < 0 || type >= kVectorServerRows) return 0;
  // Text can be iterated only when it is pegged text, and it can never be the traced object of a
  // locus.
  if (type == kVectorType_Text) return forIteration == 1 && rec->relation == PeggedText_C ? 1 : 0;
  return 1;
}

int32_t DefaultSampleCount(int32_t vectorType, int32_t genus) {
  // Points take the preference as it stands, with neither density nor the minimum of 5 applied.
  if (vectorType == kVectorType_Point) return genus == FunctionPlot_Genus ? gPrefs.plotSamples : gPrefs.locusSamples;
  if (vectorType < 0 || vectorType >= kVectorServerRows) return kMinimumDefaultSamples;
  const VectorServerRow& row = gVectorServers[vectorType];
  // With a preference of 200, a density of 8 gives 8 * 200 / 16 = 100 samples, and 25 for the
  // reduced genus. A density of 1 gives 12 after integer division, then 3 for the reduced genus,
  // which the minimum raises to 5.
  int32_t count = row.defaultDensity * gPrefs.locusSamples / 16;
  if (Genus_IsA(genus, row.reducedDensityGenus)) count /= 4;
  return count < kMinimumDefaultSamples ? kMinimumDefaultSamples : count;
}

MemRef getFlatUninitializedSampleBuffer(GObj, int32_t size, int32_t count) {
  // The product is formed in 64 bits, so a size that does not fit the allocator's 32-bit argument
  // gives no buffer rather than one that is too small. The memory is not cleared: a slot holds
  // nothing meaningful until it has been recorded.
  const uint64_t bytes = static_cast<uint64_t>(size) * static_cast<uint64_t>(count);
  if (size <= 0 || count <= 0 || bytes > UINT32_MAX) return kNullMemRef;
  return GMem_NewHandle(static_cast<uint32_t>(bytes), kGMemFlag_NoReserve, "getFlatUninitializedSampleBuffer()", 0);
}

// Samples in a flat buffer own nothing, so size and count are not needed; they are there because
// the table's other disposal procedures walk the samples.
void FreeFlatSampleBuffer(MemRef buffer, int32_t, int32_t) {
  if (buffer) GMem_DisposeHandle(buffer);
}

int VectorOwner_AllocateSamples(GObj owner, GObj traced, int32_t form, int32_t count) {
  const VectorServerRow& row = RowOf(traced);
  int16_t value = 0, size = 0;
  // The returned stride is what gets stored and used; the two values filled in through pointers
  // are not read here.
  const int32_t stride = row.getSampleSize(traced, form, &value, &size);
  const MemRef buffer = row.allocateSampleBuffer(traced, stride, count);
  // Answering before anything is disposed leaves the owner with its old samples intact when memory
  // runs out.
  if (!buffer) return 0;
  // The old buffer goes while the record still describes it, before count, size and row are
  // overwritten. For a moment both buffers exist.
  VectorOwner_DisposeSamples(owner);
  if (IsSampler(owner)) {
    SamplerData* s = Sampler_Data(owner);
    s->samples = buffer;
    s->sampleCount = count;
    s->sampleSize = static_cast<uint16_t>(stride);
    s->sampleObject = traced;
    s->sampledKind = GObj_Deref(traced)->kind;
    s->vectorServer = &row;
    return 1;
  }
  IterateImageData* d = IterateImage_Data(owner);
  d->sampleBuffer = buffer;
  // An iterated image keeps the count as its capacity; VectorOwner_Samples reads it back as the
  // count.
  d->sampleCapacity = static_cast<uint32_t>(count);
  d->sampleSize = static_cast<uint32_t>(stride);
  d->sampledObject = traced;
  d->vectorServer = &row;
  return 1;
}

void VectorOwner_RecordSample(GObj owner, int32_t i, const double* argument) {
  const VectorOwnerSamples s = VectorOwner_Samples(owner);
  Porvane_Assert(s.buffer && i >= 0 && i < s.count, 2, "VectorOwner_RecordSample() called beyond the owner's samples.");
  if (!s.buffer || i < 0 || i >= s.count) return;
  VectorRecordExtra extra = {};
  // The recorder is asked for anew at each sample, so the extra values follow the traced object's
  // present state.
  const VectorRecordProc record = RowOf(s.traced).getRecordSampleProc(s.traced, s.form, &extra);
  // The header is refreshed even when there is no recorder, because drawing and hit-testing may
  // need what it holds.
  if (uint8_t* header = VectorOwner_Header(owner)) std::memcpy(header, &extra, sizeof extra);
  if (!record) return;
  // Sample 3 at a stride of 20 begins at byte 60.
  unsigned char* sample = GMem_Ptr<unsigned char>(s.buffer) + static_cast<size_t>(i) * static_cast<size_t>(s.stride);
  record(GObj_Deref(s.traced), argument, sample, &extra);
}

// Gives both kinds of owner one shape. An owner without a buffer yields an all-zero result, so
// callers test the buffer before using the rest.
VectorOwnerSamples VectorOwner_Samples(GObj owner) {
  if (IsSampler(owner)) {
    const SamplerData* s = Sampler_Data(owner);
    if (!s->samples) return VectorOwnerSamples{};
    return VectorOwnerSamples{s->samples,     s->sampleCount, s->sampleSize, kVectorForm_Locus, s->sampleObject,
                              s->discrete, s->perSampleColour};
  }
  const IterateImageData* d = IterateImage_Data(owner);
  if (!d->sampleBuffer) return VectorOwnerSamples{};
  // Iterated images have no setting for separate points, so that field is 0.
  return VectorOwnerSamples{d->sampleBuffer,        static_cast<int32_t>(d->sampleCapacity),
                            static_cast<int32_t>(d->sampleSize), kVectorForm_Iteration,
                            d->sampledObject,       0,
                            static_cast<int32_t>(d->isColorized)};
}

uint8_t* VectorOwner_Header(GObj owner) {
  if (IsSampler(owner)) return Sampler_Data(owner)->vectorHeader;
  return IterateImage_Data(owner)->vectorHeader;
}

void VectorOwner_DisposeSamples(GObj owner) {
  if (IsSampler(owner)) {
    // Goes through the same procedure that runs when the object itself is disposed, so samples are
    // released in one way only.
    SamplerKind_preDispose(owner);
    return;
  }
  IterateImageKind_preDispose(owner);
}

// Answers 1 when the callback ended the walk by returning 0, and 0 when the walk ran to its end or
// there was nothing to visit. Iterated images have an enumeration of their own.
int32_t VectorOwner_EnumerateSamples(uint32_t owner, OS_SampleProc proc, void* context) {
  const GObj gobj = static_cast<GObj>(owner);
  if (!IsSampler(gobj)) return IterateImage_EnumerateSamples(owner, proc, context);
  const VectorOwnerSamples s = VectorOwner_Samples(gobj);
  if (!s.buffer) return 0;
  unsigned char* sample = GMem_Ptr<unsigned char>(s.buffer);
  // With a closed domain of 200 samples the callback is called 201 times, for samples 0 to 199 and
  // then 0 again, which joins the end of the curve to its start. A callback must therefore accept
  // the first sample twice.
  for (int32_t i = 0; i < s.count; ++i, sample += s.stride)
    if (!proc(context, sample)) return 1;
  // A closed locus comes back to its first sample.
  if (IsSampler(gobj) && Sampler_Data(gobj)->domainCurvature == 0 && s.count > 0)
    return proc(context, GMem_Ptr<unsigned char>(s.buffer)) ? 0 : 1;
  return 0;
}

namespace {
// The owner's buffer becomes the given one (count and size unchanged).
void SetBuffer(GObj owner, MemRef buffer) {
  // The buffer held before is not freed here; the caller must already have kept or disposed of it.
  if (IsSampler(owner)) {
    Sampler_Data(owner)->samples = buffer;
    return;
  }
  IterateImage_Data(owner)->sampleBuffer = buffer;
}
}  // namespace

int InstallTempDuplicateOfVectorSamples(GObj owner, MemRef* saved) {
  Porvane_Assert(IsOwner(owner), 2, "InstallTempDuplicateOfVectorSamples() doesn't recognize this VectorOwner.");
  const VectorOwnerSamples s = VectorOwner_Samples(owner);
  // When there is nothing to copy or no memory for the copy, the answer is 0, the owner keeps its
  // buffer and saved is not written, so the removal must not be called.
  if (!s.buffer) return 0;
  const size_t bytes = static_cast<size_t>(s.count) * static_cast<size_t>(s.stride);
  const MemRef copy = GMem_NewHandle(static_cast<uint32_t>(bytes), 0, "InstallTempDuplicateOfVectorSamples", 0);
  if (!copy) return 0;
  // A byte copy: any handles inside the samples are shared with the original and not duplicated.
  std::memcpy(GMem_Deref(copy), GMem_Deref(s.buffer), bytes);
  *saved = s.buffer;
  SetBuffer(owner, copy);
  return 1;
}

void RemoveTempDuplicateOfVectorSamples(GObj owner, MemRef saved) {
  Porvane_Assert(IsOwner(owner), 2, "RemoveTempDuplicateOfVectorSamples() doesn't recognize this VectorOwner.");
  const VectorOwnerSamples s = VectorOwner_Samples(owner);
  if (!s.buffer) return;
  // Frees only the block itself, not through the row's disposal procedure, because handles inside
  // the samples still belong to the saved original.
  GMem_DisposeHandle(s.buffer);
  SetBuffer(owner, saved);
}

namespace {
struct MetaRenderContext {
  GObj prototype;
  int32_t purpose;
  OS_DrawingWindow* window;
  MetaRenderInstallProc install;
  void* installData;
  const GObjKindRecord* row;
  int32_t colorOffset;  // of the colour word that follows each sample; -1 when they have none
};

// Always answers 1, so no sample can cut the walk short; one that the install procedure turns down
// is simply not drawn.
int32_t MetaRenderSampleProc(void* context, void* sample) {
  const auto* c = static_cast<const MetaRenderContext*>(context);
  if (!c->install(c->prototype, sample, c->installData)) return 1;
  // A colorized image's samples carry the colour the traced object had at each of them.
  if (c->colorOffset >= 0)
    std::memcpy(&GObj_Deref(c->prototype)->color, static_cast<const unsigned char*>(sample) + c->colorOffset,
                sizeof(OS_Color));
  // Can only be tested after the install, which is what gives the prototype the bounds of this
  // sample.
  if (!RectsIntersect_UTIL(&GObj_Deref(c->prototype)->bounds, &gSketch->currentRenderRect)) {
    if (c->window) OS_RenderSample_ThrottleTick(c->window);  // the platform keeps its pacing
    return 1;
  }
  // A kind without the procedure for this purpose draws nothing.
  switch (c->purpose) {
    case kMetaRender_Platform:
      if (c->row->render) c->row->render(c->window, c->prototype);
      break;
    case kMetaRender_Selection:
      if (c->row->selectionRender) c->row->selectionRender(c->window, c->prototype);
      break;
    case kMetaRender_Core:
      if (c->row->coreRender) c->row->coreRender(c->window, c->prototype, nullptr);
      break;
    default:
      Porvane_Assert(0, 1, "MetaRenderSampleProc() called with unknown purpose");
  }
  return 1;
}

// The fields of the common header that say how an object looks.
struct Appearance {
  int32_t hidden;
  uint8_t appearance;
  float opacity;
  int32_t defined;
  int32_t width;
  int32_t stroke;
  int32_t pointStyle;
  OS_Color color;
  uint8_t alpha;
};

// The defined flag travels with the look, so during the draw the prototype counts as defined
// exactly when the owner does.
Appearance AppearanceOf(const GObjRecord* r) {
  return {r->hidden, r->appearance, r->opacity, r->defined, r->width, r->stroke, r->pointStyle, r->color, r->alpha};
}

void SetAppearance(GObjRecord* r, const Appearance& a) {
  r->hidden = a.hidden;
  r->appearance = a.appearance;
  r->opacity = a.opacity;
  r->defined = a.defined;
  r->width = a.width;
  r->stroke = a.stroke;
  r->pointStyle = a.pointStyle;
  r->color = a.color;
  r->alpha = a.alpha;
}
}  // namespace

void MetaRenderVectorSamples(int32_t purpose, OS_DrawingWindow* window, GObj prototype, GObj owner,
                             MetaRenderInstallProc install, void* installData) {
  // Kept to be put back after the walk, since both the owner's look and the colours of single
  // samples are written over it.
  const Appearance own = AppearanceOf(GObj_Deref(prototype));
  SetAppearance(GObj_Deref(prototype), AppearanceOf(GObj_Deref(owner)));
  const VectorOwnerSamples samples = VectorOwner_Samples(owner);
  // The colour is the last word of a sample: at a stride of 20 with a 4-byte colour it starts at
  // byte 16. The stride check keeps the offset from going negative.
  const int32_t colorOffset =
      samples.perSampleColor && samples.stride >= static_cast<int32_t>(sizeof(OS_Color))
          ? samples.stride - static_cast<int32_t>(sizeof(OS_Color))
          : -1;
  MetaRenderContext context = {prototype, purpose, window, install, installData,
                               &GObjKind_Row(GObj_Deref(prototype)->kind), colorOffset};
  ++gMetaRenderingDepth;
  VectorOwner_EnumerateSamples(owner, MetaRenderSampleProc, &context);
  --gMetaRenderingDepth;
  // Only the look is restored; geometry that the install procedure wrote stays as the last sample
  // left it.
  SetAppearance(GObj_Deref(prototype), own);
}
