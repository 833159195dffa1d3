// The sampler vector. A snapshot's copy is kept from one sampling pass to the next while its
// size stays the same, so resampling a locus of a locus allocates only when the traced
// sampler's buffer changed size.
//
// Drawing a snapshot lends its copy to the fundamental sampler for the one draw: the
// sampler's own samples, bounds, count and appearance are saved first and put back after
// the walk, whatever the walk did.
#include "paths/sampler_vector.h"

#include <cstring>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/kind_table.h"
#include "paths/sampler_kind.h"
#include "paths/sampler_samples.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_render.h"
#include "sketch/sketch.h"

namespace {

// Recording stores a traced sampler's buffer, bounds and defined flag in one slot of the owner's
// buffer; drawing and hit-testing walk those slots and point the traced sampler at each copy in
// turn. The three render entries differ only in purpose and meet in
// samplerVector_MetaRenderDelegate, while the hit test sets up its own context; both then run
// SamplerVector_renderVectorSamples. The traced sampler's record is shared state during a walk:
// the callers save and restore its look, and the walk does the same for its samples, bounds, count
// and defined flag.
constexpr int32_t kPurpose_HitTest = 3;

int32_t gNesting = 0;

bool IsSampler(GObj gobj) { return gobj && GObj_Deref(gobj)->kind == SamplerKind; }

// The recorder is handed a record pointer, not a handle, so the kind data is found by stepping
// over the object header.
const SamplerData* RecordData(const GObjRecord* rec) {
  return reinterpret_cast<const SamplerData*>(reinterpret_cast<const unsigned char*>(rec) + kGObjHeaderBytes);
}

// The appearance of the fundamental sampler a walk changes.
struct Appearance {
  int32_t hidden;
  int32_t width, stroke, pointStyle;
  OS_Color color;
  uint8_t appearance;
  float opacity;
  uint8_t alpha;
  int32_t discrete;
  int32_t domainArrowheads;
};

Appearance AppearanceOf(GObj gobj) {
  const GObjRecord* r = GObj_Deref(gobj);
  Appearance a{r->hidden, r->width, r->stroke, r->pointStyle, r->color, r->appearance, r->opacity, r->alpha, 0, 0};
  // An owner of another kind, such as an iterated image, has no sampler data to read, so both
  // sampler fields stay 0 for it.
  if (IsSampler(gobj)) {
    a.discrete = Sampler_Data(gobj)->discrete;
    a.domainArrowheads = Sampler_Data(gobj)->domainArrowheads;
  }
  return a;
}

// Writes into sampler kind data as well as the common header, so the target must be a sampler;
// both callers have checked that before they come here.
void Apply(GObj fundamental, const Appearance& a) {
  GObjRecord* r = GObj_Deref(fundamental);
  r->hidden = a.hidden;
  r->width = a.width;
  r->stroke = a.stroke;
  r->pointStyle = a.pointStyle;
  r->color = a.color;
  r->appearance = a.appearance;
  r->opacity = a.opacity;
  r->alpha = a.alpha;
  Sampler_Data(fundamental)->discrete = a.discrete;
  Sampler_Data(fundamental)->domainArrowheads = a.domainArrowheads;
}

// Carried through one walk. The window is null for a hit test, and hit stays 0 unless a hit test
// finds a snapshot.
struct DispatchContext {
  GObj fundamental;
  int32_t purpose;
  INT_Point point;
  OS_DrawingWindow* window;
  int hit;
};

// Answers 1 to go on to the next snapshot and 0 to end the walk. A snapshot taken where the traced
// sampler did not exist, or one without a copy, is passed over.
int32_t samplerVectorPerSampleDispatcher(void* data, void* sample) {
  auto* c = static_cast<DispatchContext*>(data);
  auto* snapshot = static_cast<SamplerSnapshot*>(sample);
  if (!snapshot->defined || !snapshot->copy) return 1;
  // Snapshots outside the region being updated are not drawn, though they still count for the
  // window's pacing. A hit test skips this check, because its point has nothing to do with the
  // update region.
  if (c->purpose != kPurpose_HitTest && !RectsIntersect_UTIL(&snapshot->bounds, &gSketch->updateRegion)) {
    if (c->window) OS_Draw_ThrottleTick(c->window);
    return 1;
  }
  // Only samples and bounds differ from snapshot to snapshot; the count and the defined flag were
  // set once for the whole walk.
  SamplerData* s = Sampler_Data(c->fundamental);
  s->samples = snapshot->copy;
  GObj_Deref(c->fundamental)->bounds = snapshot->bounds;
  int32_t goOn = 1;
  switch (c->purpose) {
    case kSamplerPurpose_Render:
    case kSamplerPurpose_Selection:
    case kSamplerPurpose_Core:
      Sampler(c->window, c->fundamental, c->purpose);
      break;
    case kPurpose_HitTest:
      if (SamplerKind_isHit(c->point, c->fundamental)) {
        c->hit = 1;
        // One hit is enough, so the remaining snapshots need not be tried.
        goOn = 0;
      }
      break;
    default:
      Porvane_Assert(0, 1, "samplerVectorPerSampleDispatcher() called with unknown purpose");
  }
  // The copy goes back to the snapshot (a draw never replaces it, but the snapshot owns it).
  snapshot->copy = Sampler_Data(c->fundamental)->samples;
  return goOn;
}

const SamplerVectorHeader* HeaderOf(GObj owner) {
  return reinterpret_cast<const SamplerVectorHeader*>(VectorOwner_Header(owner));
}

// Walks the owner's snapshots through the fundamental sampler, which gets each snapshot's
// samples in turn with the sample count they were taken with.
int SamplerVector_renderVectorSamples(GObj fundamental, GObj owner, OS_SampleEnumerator walk, DispatchContext* context) {
  Porvane_Assert(IsSampler(fundamental), 2, "SamplerVector_renderVectorSamples() can't find vectored sampler.");
  if (!IsSampler(fundamental)) return 0;
  GObjRecord* rec = GObj_Deref(fundamental);
  SamplerData* s = Sampler_Data(fundamental);
  // These four values are the traced sampler's own and must be read before the first snapshot is
  // lent to it.
  const MemRef samples = s->samples;
  const INT_Rect bounds = rec->bounds;
  const int32_t defined = rec->defined;
  const int32_t count = s->sampleCount;
  const SamplerVectorHeader* header = HeaderOf(owner);
  // The traced sampler may be undefined at this moment although snapshots were taken where it
  // existed, so it counts as defined for the length of the walk.
  rec->defined = 1;
  // The copies hold as many samples as the header says, not as many as the sampler has now. If
  // they were taken at 200 samples and the sampler has since gone to 400, reading 400 would run
  // past each copy. Without a header the count is 0 and nothing is walked.
  s->sampleCount = header ? header->count : 0;
  ++gNesting;
  if (s->sampleCount > 0) walk(owner, samplerVectorPerSampleDispatcher, context);
  --gNesting;
  // The record and kind data are looked up again after the walk, so no pointer is carried across
  // the drawing calls.
  rec = GObj_Deref(fundamental);
  s = Sampler_Data(fundamental);
  s->samples = samples;
  rec->bounds = bounds;
  rec->defined = defined;
  s->sampleCount = count;
  return context->hit;
}

// The owner that stands for an iterated image of a locus (its locus), and that owner's
// traced sampler.
GObj FundamentalOf(GObj owner, GObj* standing) {
  // For a locus L2 of a locus L1, the owner L2 stands for itself and L1 is the fundamental
  // sampler. For an iterated image of L2, parent 0 of the image is L2, which stands for it, and L1
  // is again the fundamental one.
  const GObjRecord* rec = GObj_Deref(owner);
  GObj stand = owner;
  if (rec->kind == SamplerKind) {
    Porvane_Assert(Sampler_IsLocusRelation(rec->relation), 2,
                   "samplerVector_MetaRenderDelegate() doesn't know non-Locus_C SamplerKinds that vector Samplers.");
  } else {
    Porvane_Assert(rec->relation == IterateImage_C, 2,
                   "samplerVector_MetaRenderDelegate() doesn't know about non-Locus/non-IteratedImage vectors of "
                   "Samplers.");
    stand = GObj_GetParent(owner, 0);
  }
  *standing = stand;
  const GObj fundamental = stand ? GObj_GetParent(stand, 0) : kNullMemRef;
  Porvane_Assert(IsSampler(fundamental), 2, "samplerVector_MetaRenderDelegate() found a bogus fundamental sampler.");
  return IsSampler(fundamental) ? fundamental : kNullMemRef;
}

}  // namespace

int32_t SamplerVector_GetSampleSize(GObj, int32_t, int16_t* headerBytes, int16_t* size) {
  // The slot size does not depend on the traced sampler, since its samples lie in a separate
  // handle that the slot only refers to.
  if (headerBytes) *headerBytes = sizeof(SamplerVectorHeader);
  if (size) *size = sizeof(SamplerSnapshot);
  return sizeof(SamplerSnapshot);
}

MemRef SamplerVector_AllocateSampleBuffer(GObj, int32_t size, int32_t count) {
  // Multiplied in 64 bits so that an oversized request is refused instead of wrapping: 20 bytes
  // times 300,000,000 is 6,000,000,000, more than 32 bits can hold.
  const uint64_t bytes = static_cast<uint64_t>(size) * static_cast<uint64_t>(count);
  if (size <= 0 || count <= 0 || bytes > UINT32_MAX) return kNullMemRef;
  return GMem_NewHandle(static_cast<uint32_t>(bytes), kGMemFlag_NoReserve | kGMemFlag_Clear,
                        "getFlatUninitializedSampleBuffer()", 0);
}

void SamplerVector_DisposeSampleBuffer(MemRef buffer, int32_t size, int32_t count) {
  if (!buffer) return;
  auto* base = GMem_Ptr<unsigned char>(buffer);
  for (int32_t i = 0; i < count; ++i) {
    // Steps by the stride the buffer was allocated with, which can be larger than a snapshot when
    // a colour follows each sample.
    auto* snapshot = reinterpret_cast<SamplerSnapshot*>(base + static_cast<size_t>(i) * static_cast<size_t>(size));
    if (snapshot->copy) GMem_DisposeHandle(snapshot->copy);
    snapshot->copy = kNullMemRef;
    snapshot->size = 0;
    snapshot->defined = 0;
  }
  GMem_DisposeHandle(buffer);
}

VectorRecordProc SamplerVector_GetRecordSampleProc(GObj source, int32_t, VectorRecordExtra* extra) {
  const SamplerData* s = Sampler_Data(source);
  // The byte size each snapshot must have, for example 16 x 200 = 3200, and the count that goes
  // with it.
  extra->value = static_cast<int32_t>(s->sampleSize) * s->sampleCount;
  extra->count = s->sampleCount;
  extra->source = source;
  return getSamplerVectorSample;
}

unsigned char* getSamplerVectorSample(const GObjRecord* source, const void*, unsigned char* slot,
                                      const VectorRecordExtra* extra) {
  auto* snapshot = reinterpret_cast<SamplerSnapshot*>(slot);
  unsigned char* next = slot + sizeof(SamplerSnapshot);
  snapshot->defined = source->defined;
  // An undefined snapshot keeps its earlier copy, which can be reused once the traced sampler
  // exists again.
  if (!source->defined) return next;
  Porvane_Assert(source->kind == SamplerKind, 2, "getSamplerVectorSample() called with a non-SamplerKind vectored object.");
  const SamplerData* s = RecordData(source);
  snapshot->bounds = source->bounds;
  const int32_t bytes = extra->value;
  if (!snapshot->copy || snapshot->size != bytes) {
    if (snapshot->copy) GMem_DisposeHandle(snapshot->copy);
    snapshot->copy = bytes > 0 ? GMem_NewHandle(static_cast<uint32_t>(bytes), 0, "getSamplerVectorSample()", 0)
                               : kNullMemRef;
    // After a failed allocation the size is 0 and there is no copy, so the snapshot becomes
    // undefined below and the next recording tries again.
    snapshot->size = snapshot->copy ? bytes : 0;
  }
  // The traced sampler may have no samples or fewer bytes than the owner was set up for
  // (its resolution changed after): such a snapshot is left undefined.
  const bool fits = s->samples && static_cast<int64_t>(s->sampleSize) * s->sampleCount >= bytes;
  if (!snapshot->copy || !fits) {
    snapshot->defined = 0;
    return next;
  }
  std::memcpy(GMem_Deref(snapshot->copy), GMem_Deref(s->samples), static_cast<size_t>(bytes));
  return next;
}

void samplerVector_MetaRenderDelegate(OS_DrawingWindow* window, GObj owner, int32_t purpose, OS_SampleEnumerator walk) {
  GObj standing = kNullMemRef;
  const GObj fundamental = FundamentalOf(owner, &standing);
  if (!fundamental) return;
  // Must be taken before the first Apply, or the owner's look would stay on the traced sampler.
  const Appearance saved = AppearanceOf(fundamental);
  Appearance drawn = AppearanceOf(owner);
  drawn.domainArrowheads = 0;
  // Whether separate points are drawn is decided by the standing locus, because an iterated image
  // has no such setting of its own.
  drawn.discrete = IsSampler(standing) ? Sampler_Data(standing)->discrete : 0;
  Apply(fundamental, drawn);
  DispatchContext context{fundamental, purpose, INT_Point{0, 0}, window, 0};
  SamplerVector_renderVectorSamples(fundamental, owner, walk, &context);
  Apply(fundamental, saved);
}

int32_t SamplerVector_Render(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator enumerate, void*) {
  samplerVector_MetaRenderDelegate(window, static_cast<GObj>(owner), kSamplerPurpose_Render, enumerate);
  return 1;
}

int32_t SamplerVector_RenderSelection(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator enumerate,
                                      void*) {
  samplerVector_MetaRenderDelegate(window, static_cast<GObj>(owner), kSamplerPurpose_Selection, enumerate);
  return 1;
}

int32_t SamplerVector_CoreRender(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator enumerate,
                                 void*) {
  samplerVector_MetaRenderDelegate(window, static_cast<GObj>(owner), kSamplerPurpose_Core, enumerate);
  return 1;
}

int SamplerVector_isHit(INT_Point point, GObj owner, int32_t, OS_SampleEnumerator walk, void*) {
  const GObj fundamental = GObj_GetParent(owner, 0);
  Porvane_Assert(IsSampler(fundamental), 2, "SamplerVector_isHit() not finding Sampler where expected.");
  if (!IsSampler(fundamental)) return 0;
  const Appearance saved = AppearanceOf(fundamental);
  // Starts from the traced sampler's own look and borrows only the owner's visibility, width,
  // stroke and point style; colour, opacity and the sampler flags stay as they are.
  Appearance probe = saved;
  const GObjRecord* o = GObj_Deref(owner);
  probe.hidden = o->hidden;
  probe.width = o->width;
  probe.stroke = o->stroke;
  probe.pointStyle = o->pointStyle;
  Apply(fundamental, probe);
  DispatchContext context{fundamental, kPurpose_HitTest, point, nullptr, 0};
  const int hit = SamplerVector_renderVectorSamples(fundamental, owner, walk, &context);
  Apply(fundamental, saved);
  return hit;
}

int32_t SamplerVector_NestingDepth() { return gNesting; }
