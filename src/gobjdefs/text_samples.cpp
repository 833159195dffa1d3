// Text samples. A sample's tree is a private duplicate, so the text may change or go while
// its samples are still drawn.
#include "gobjdefs/text_samples.h"

#include <cstring>

#include "gobjdefs/meta_text.h"
#include "mfs/mfs_duplicate.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_mfs.h"
#include "sketch/sketch.h"

namespace {

// Finds the text part directly behind the record's header. The recording procedure is given a
// record, not a GObj, so it cannot go through MetaText_Data.
const MetaTextData* TextOf(const GObjRecord* rec) {
  return reinterpret_cast<const MetaTextData*>(reinterpret_cast<const unsigned char*>(rec) + kGObjHeaderBytes);
}

// A null rect selects the point test; otherwise the point is ignored.
struct HitWalk {
  INT_Point point;
  const INT_Rect* rect;
};

// The answer is inverted: 0 for a sample that is hit, 1 for a miss. An undefined sample is a miss
// wherever it lies.
int32_t SampleNotHit(void* context, void* sample) {
  const auto* w = static_cast<const HitWalk*>(context);
  const auto* s = static_cast<const TextSample*>(sample);
  if (!s->defined) return 1;
  return (w->rect ? RectsIntersect_UTIL(w->rect, &s->bounds) : PtInRect_UTIL(w->point, &s->bounds)) ? 0 : 1;
}

struct RenderSaved {
  MFS_Style style;
};

// Lends the sample's tree to the prototype without copying it; the buffer still owns it. The style
// comes from the saved text, as samples keep none. A sample that is undefined or has no tree
// answers 0 and leaves the prototype untouched.
int InstallSample(GObj prototype, const void* sample, void* data) {
  const auto* s = static_cast<const TextSample*>(sample);
  if (!s->defined || !s->mfs) return 0;
  MetaTextData* text = MetaText_Data(prototype);
  text->root = s->mfs;
  text->style = static_cast<const RenderSaved*>(data)->style;
  GObj_Deref(prototype)->bounds = s->bounds;
  GObj_Deref(prototype)->defined = 1;
  return 1;
}

}  // namespace

int32_t TextVector_GetSampleSize(GObj, int32_t, int16_t* value, int16_t* size) {
  if (value) *value = 1;
  if (size) *size = sizeof(TextSample);
  return sizeof(TextSample);
}

MemRef TextVector_AllocateSampleBuffer(GObj source, int32_t size, int32_t count) {
  const MemRef buffer = getFlatUninitializedSampleBuffer(source, size, count);
  // Both factors are widened before multiplying, so the byte count is not formed in 32 bits.
  if (buffer) std::memset(GMem_Deref(buffer), 0, static_cast<size_t>(size) * static_cast<size_t>(count));
  return buffer;
}

void TextVector_DisposeSampleBuffer(MemRef buffer, int32_t size, int32_t count) {
  if (!buffer) return;
  for (int32_t i = 0; i < count; ++i) {
    // The stride is the size passed in, so size and count must be those the buffer was allocated
    // with.
    auto* s = reinterpret_cast<TextSample*>(GMem_Ptr<unsigned char>(buffer) + static_cast<size_t>(i) * size);
    if (s->mfs) MFS_DisposeSubexpression(s->mfs);
    *s = TextSample{};
  }
  FreeFlatSampleBuffer(buffer, size, count);
}

VectorRecordProc TextVector_GetRecordSampleProc(GObj source, int32_t, VectorRecordExtra* extra) {
  extra->source = source;
  return TextVector_FillSampleProc;
}

unsigned char* TextVector_FillSampleProc(const GObjRecord* source, const void*, unsigned char* sample,
                                         const VectorRecordExtra*) {
  auto* s = reinterpret_cast<TextSample*>(sample);
  const MemRef held = s->mfs;
  // The field is cleared before the old tree is freed, so the sample never refers to a disposed
  // tree.
  s->mfs = kNullMemRef;
  if (held) MFS_DisposeSubexpression(held);
  const MetaTextData* text = TextOf(source);
  s->bounds = source->bounds;
  s->defined = source->defined ? 1 : 0;
  if (text->root) {
    MFS_Style style = text->style;
    // When no duplicate can be made the sample keeps a null tree, and drawing skips it.
    const MemRef copy = MFS_DuplicateSubexpressionOrNil(text->root);
    if (copy) {
      OS_DrawingWindow* port = OS_MFS_GetTempOSMfsPtrFromSketch(gSketch, nullptr);
      // The context points at the local copy of the style, which therefore has to outlive the
      // measuring.
      const MFSDrawContext context = MFS_MakeDrawContext(port, &style);
      MFS_EnsureMeasured(copy, &context);
      OS_SketchMFS_ReleaseTempOSMfsPtr(gSketch, nullptr, port);
    }
    reinterpret_cast<TextSample*>(sample)->mfs = copy;
  }
  return sample + sizeof(TextSample);
}

int TextVector_isHit(INT_Point point, GObj owner, int32_t, OS_SampleEnumerator enumerate, void*) {
  HitWalk w{point, nullptr};
  return enumerate(owner, SampleNotHit, &w);
}

int TextVector_isRectHit(const INT_Rect* rect, GObj owner, int32_t, OS_SampleEnumerator enumerate, void*) {
  HitWalk w{INT_Point{0, 0}, rect};
  return enumerate(owner, SampleNotHit, &w);
}

// Each drawn sample overwrites the traced text's bounds, state, tree and style, so all four are
// saved first.
void MetaTextGObj_MetaRenderDelegate(GObj owner, OS_DrawingWindow* window, int32_t purpose) {
  const GObj text = VectorOwner_Samples(owner).traced;
  Porvane_Assert(text && MetaText_Data(text), 2, "MetaTextGObj_MetaRenderDelegate() found a bogus fundamental sampler.");
  if (!text || !MetaText_Data(text)) return;
  const INT_Rect bounds = GObj_Deref(text)->bounds;
  const MemRef root = MetaText_Data(text)->root;
  RenderSaved saved{MetaText_Data(text)->style};
  const int32_t defined = GObj_Deref(text)->defined;
  MetaRenderVectorSamples(purpose, window, text, owner, InstallSample, &saved);
  GObj_Deref(text)->bounds = bounds;
  GObj_Deref(text)->defined = defined;
  // Without this the text would keep a tree belonging to the sample buffer, which is freed when
  // the buffer goes.
  MetaText_Data(text)->root = root;
  MetaText_Data(text)->style = saved.style;
}
