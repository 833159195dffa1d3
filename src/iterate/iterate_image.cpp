// The iterated-image kind. An image's samples are in the order its map's run visits the
// steps: level 1 to depth for one map, the tree in depth-first preorder (map 1 first) for
// several. Everything that reads them goes through the row of gVectorServers of the iterated
// object's vector type, with iteration_VectorSampleWalk choosing which samples are shown.
#include "iterate/iterate_image.h"

#include <algorithm>
#include <cstring>

#include "books/file_util.h"
#include "books/gobj_archive_info.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "iterate/iterate_map.h"
#include "paths/vector_server.h"
#include "porvane/debug/log.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "sketch/sketch.h"

namespace {

// Keeps an image's samples in one flat buffer of equal-sized records and leaves their meaning to
// the vector server of the iterated object. Creation picks the server and sizes the buffer from
// the map's image count; disposal returns the buffer to the same server. Drawing and hit tests
// hand IterateImage_EnumerateSamples to the server, so a single walk decides what is seen and what
// can be hit. The map passes its results on through the pending fields, and pendingFromMap marks
// them as not yet taken up.
constexpr int32_t kIteratedImageColorSlot = 9;
constexpr int32_t kPolygonFormatLoss = 0x28;  // width and frame do not carry over to polygon images

// Parent 1 is the map and parent 0 the iterated object. A parent of another kind gives null, so
// callers need a single test.
GObj MapOf(GObj image) {
  const GObj map = GObj_GetParent(image, 1);
  return map && GObj_Deref(map)->kind == MapKind ? map : kNullMemRef;
}

// The walk over the last level of a tree of m maps at the depth: skips the inner nodes that
// preorder puts between runs of m leaves.
int32_t WalkLastLevel(unsigned char* first, uint32_t stride, uint32_t capacity, uint32_t depth, uint32_t m,
                      IterateSampleVisit visit, void* userData) {
  // digits[k] is the branch taken at level k on the way to the current leaves, for k from 1 to
  // depth - 1; digits[0] is unused. The array size is why the caller limits the depth.
  uint32_t digits[MAX_MULTIMAP_DEPTH + 1] = {};
  // In preorder the first leaf follows one inner node for each level above it. The depth must be
  // at least 1, which the caller has tested.
  uint64_t index = depth - 1;
  int32_t shown = 0;
  for (;;) {
    if (index + m > capacity) return 1;  // a buffer shorter than the tree shows what it holds
    // With two maps at depth 3 the 14 samples hold leaves at 2, 3, 5, 6, 9, 10, 12 and 13. The
    // visitor sees them numbered 0 to 7 without gaps.
    for (uint32_t j = 0; j < m; ++j, ++index)
      if (!visit(userData, first + index * stride, shown++)) return 0;
    // Counts up like an odometer from the deepest inner level: a level that has used all m
    // branches goes back to 0 and carries to the one above.
    uint32_t k = depth - 1;
    while (k >= 1) {
      if (++digits[k] < m) break;
      digits[k] = 0;
      --k;
    }
    // The carry has passed level 1, so every branch has been walked.
    if (k < 1) return 1;
    // Skips the inner nodes entered on the way down again, levels k to depth - 1. In the example,
    // index 4 with k = 2 moves on by 1 to leaf 5, and index 7 with k = 1 by 2 to leaf 9.
    index += depth - k;
  }
}

bool ObjectIsPolygon(GObj gobj) { return gobj && Genus_IsA(GObj_Deref(gobj)->genus, Polygon_Genus); }

}  // namespace

// Returns 0 when the visitor stopped the walk by returning 0, and 1 otherwise, also when there was
// nothing to show.
int32_t iteration_VectorSampleWalk(GObj image, IterateSampleVisit visit, void* userData) {
  IterateImageData* d = IterateImage_Data(image);
  if (!d->sampleBuffer) return 1;
  // An image without a map keeps these values and shows every sample in its buffer.
  uint32_t depth = 0, mapCount = 1, finalOnly = 0;
  if (const GObj map = MapOf(image)) {
    const MapKindData* m = Map_Data(map);
    // A map at depth 0 (a depth parameter at 0 or below, or too little memory) shows nothing.
    if (m->depth == 0 || m->imageCount == 0) return 1;
    depth = m->depth;
    mapCount = m->mapCount;
    finalOnly = m->finalIterationOnly;
  }
  // Holds the buffer in place while the visitor works with raw pointers into it.
  GMem_LockScope lock(d->sampleBuffer);
  unsigned char* first = GMem_Ptr<unsigned char>(d->sampleBuffer);
  const uint32_t stride = d->sampleSize, capacity = d->sampleCapacity;
  if (capacity == 0) return 1;
  if (!finalOnly) {
    // Here the number passed to the visitor is the sample's index in the buffer.
    for (uint32_t i = 0; i < capacity; ++i)
      if (!visit(userData, first + static_cast<size_t>(i) * stride, static_cast<int32_t>(i))) return 0;
    return 1;
  }
  // With one map the levels lie in order, so the final one is the last sample: index 4 of 5,
  // passed on as number 0.
  if (mapCount <= 1) return visit(userData, first + static_cast<size_t>(capacity - 1) * stride, 0) ? 1 : 0;
  // The depth limit keeps the walk within its fixed array of digits.
  return WalkLastLevel(first, stride, capacity, std::min(depth, MAX_MULTIMAP_DEPTH), mapCount, visit, userData);
}

// Turns the walk's result round: 1 when proc stopped the enumeration by returning 0, and 0 when it
// ran to the end.
int32_t IterateImage_EnumerateSamples(uint32_t image, OS_SampleProc proc, void* context) {
  // Bridges the two callback forms: OS_SampleProc takes its context first and has no sample
  // number.
  struct Adapter {
    OS_SampleProc proc;
    void* context;
  } adapter{proc, context};
  return iteration_VectorSampleWalk(
             static_cast<GObj>(image),
             [](void* data, void* sample, int32_t) -> int32_t {
               const auto* a = static_cast<const Adapter*>(data);
               return a->proc(a->context, sample);
             },
             &adapter) == 0
             ? 1
             : 0;
}

// --- Creation and disposal.

int IterateImageKind_postAllocInit(GObj image, void*) {
  if (!image) return 1;  // no creation data
  IterateImageData* d = IterateImage_Data(image);
  // Clears the server and the buffer first, so an image that returns early below has neither and
  // simply draws nothing.
  std::memset(static_cast<void*>(d), 0, sizeof *d);
  const GObjRecord* rec = GObj_Deref(image);
  if (rec->relation != IterateImage_C) return 1;  // a bare image keeps nothing until given samples
  const int32_t source = gSketch->newGObjSource;
  Porvane_Assert(source != NoNewObjectsAllowed_GObjSource, 2,
                 "IterateImageKind_postAllocInit called when no new gobjs are allowed.");
  const GObj traced = GObj_GetParent(image, 0);
  const GObj map = MapOf(image);
  if (!traced || !map) return 0;  // an image needs its object and its map
  const VectorServerRow* row = VectorServer_Row(GObjKind_Row(GObj_Deref(traced)->kind).geometryClass);
  SetEmptyRect_UTIL(&d->pendingBounds);
  d->sampledObject = traced;
  if (!row) return 1;  // an object that cannot be sampled keeps no samples
  int16_t header = 0, size = 0;
  row->getSampleSize(traced, kVectorForm_Iteration, &header, &size);
  // The server's header has to fit the fixed space in the image's data. A larger one would overrun
  // it, so the creation is refused.
  if (header > static_cast<int16_t>(sizeof d->vectorHeader)) {
    Porvane_Assert(0, 2, "IterateImageKind_postAllocInit():A vectorServer requested more storage than we've preallocated!");
    return 0;
  }
  // Fetched again after the server call instead of relying on the earlier pointer; the same is
  // done after the buffer is allocated.
  d = IterateImage_Data(image);
  d->isColorized = GObj_Deref(traced)->relation == Colorization_C ? 1 : 0;
  d->vectorServer = row;
  d->sampledObject = traced;
  // A colorized object stores 4 more bytes with each sample, so a server size of 8 becomes 12.
  // Allocation, walking and disposal all use this total.
  d->sampleSize = static_cast<uint32_t>(size) + (d->isColorized ? 4 : 0);
  d->sampleCapacity = Map_Data(map)->imageCount;
  // While a tool is read or recorded the map allocates when it next runs.
  if (source == kGObjSource_LoadingScript || source == kGObjSource_RecordingTool ||
      source == kGObjSource_RecordingCopy || d->sampleCapacity == 0) {
    if (source == kGObjSource_LoadingScript || source == kGObjSource_RecordingTool ||
        source == kGObjSource_RecordingCopy)
      d->sampleCapacity = 0;
    // Still a success: with no buffer, the image exists and shows nothing for now.
    return 1;
  }
  const MemRef buffer = row->allocateSampleBuffer(traced, static_cast<int32_t>(d->sampleSize),
                                                  static_cast<int32_t>(d->sampleCapacity));
  d = IterateImage_Data(image);
  d->sampleBuffer = buffer;
  // A failed allocation does not fail the image. The capacity goes to 0 so that it agrees with the
  // missing buffer.
  if (!buffer) d->sampleCapacity = 0;
  return 1;
}

void IterateImageKind_preDispose(GObj image) {
  IterateImageData* d = IterateImage_Data(image);
  const MemRef buffer = d->sampleBuffer;
  // Detached before it is freed, so the image does not refer to a disposed buffer, and a second
  // call finds nothing to do.
  d->sampleBuffer = kNullMemRef;
  if (buffer) {
    // The server that allocated the buffer also frees it, with the size and capacity then in
    // force; that is why the capacity is reset only afterwards. A buffer without a server is a
    // plain handle.
    if (d->vectorServer)
      d->vectorServer->disposeSampleBuffer(buffer, static_cast<int32_t>(d->sampleSize),
                                           static_cast<int32_t>(d->sampleCapacity));
    else
      GMem_DisposeHandle(buffer);
  }
  d = IterateImage_Data(image);
  d->sampleCapacity = 0;
}

// --- Drawing and hit tests.

void sharedDispatcher(OS_DrawingWindow* window, GObj image, int32_t purpose) {
  IterateImageData* d = IterateImage_Data(image);
  // Drawing counts as taking up the map's new samples, so a hit test after it no longer turns the
  // image away.
  d->pendingFromMap = 0;
  const VectorServerRow* row = d->vectorServer;
  if (!row || !d->sampleBuffer) return;
  // Stays null if the server has no procedure for the purpose, and then nothing is drawn.
  OS_RenderSamplesProc render = nullptr;
  switch (purpose) {
    case 0:
      render = row->renderSamples;
      break;
    case 1:
      render = row->renderSelection;
      break;
    case 2:
      render = row->print;
      break;
    default:
      Porvane_Assert(0, 1, "Iterate.c: sharedDispatcher called for unknown purpose.");
      return;
  }
  if (render) render(window, image, 0, IterateImage_EnumerateSamples, nullptr);
}

void IterateImageKind_Render(OS_DrawingWindow* window, GObj image) { sharedDispatcher(window, image, 0); }
void IterateImageKind_RenderSelection(OS_DrawingWindow* window, GObj image) { sharedDispatcher(window, image, 1); }
void IterateImageKind_CoreRender(OS_DrawingWindow* window, GObj image, OutputContext*) {
  sharedDispatcher(window, image, 2);
}

int IterateImageKind_isHit(INT_Point point, GObj image) {
  const GObjRecord* rec = GObj_Deref(image);
  if (rec->appearance & kGObjAppearance_Speculative) return 0;  // a preview is never hit
  const IterateImageData* d = IterateImage_Data(image);
  // The samples are newer than the image's own bounds and defined state at this point, so the
  // answer is no hit. The flag is left set for IterateImageConstraint.
  if (d->pendingFromMap) {
    Porvane_Assert(0, 1,
                   "IterateImageKind_isHit() called after map has been reconstrained before image has been "
                   "reconstrained; probable caller problem!");
    return 0;
  }
  if (!d->vectorServer || !d->sampleBuffer || !d->vectorServer->isHit) return 0;
  return d->vectorServer->isHit(point, image, 0, IterateImage_EnumerateSamples, nullptr);
}

int IterateImageKind_IntersectsRect(const INT_Rect* rect, GObj image) {
  IterateImageData* d = IterateImage_Data(image);
  // Unlike the point test, this one accepts samples fresh from the map and clears the flag.
  d->pendingFromMap = 0;
  if (d->vectorServer && d->sampleBuffer && d->vectorServer->isRectHit)
    return d->vectorServer->isRectHit(rect, image, 0, IterateImage_EnumerateSamples, nullptr);
  // Without samples or a test from the server, the image's bounds decide.
  INT_Rect bounds = GObj_Deref(image)->bounds;
  return SectRect_UTIL(rect, &bounds);
}

int32_t IterateImageKind_canSave(GObj image, uint16_t, GObjArchiveInfo* info, int stage, void*) {
  // Objects to nothing except at stage 0, with format information at hand, and for an image made
  // by an iteration.
  if (stage != 0 || !info || GObj_Deref(image)->relation != IterateImage_C) return 0;
  const VectorServerRow* row = IterateImage_Data(image)->vectorServer;
  // A server without this procedure has no objection to the format.
  if (row && row->canSaveInFormat && !row->canSaveInFormat(info)) return kFileErr_NotStorable;
  return 0;
}

float IterateImageKind_GetDefaultOpacity(GObj image) {
  const GObj traced = GObj_GetParent(image, 0);
  const GObjOpacityProc opacity = traced ? GObjKind_Row(GObj_Deref(traced)->kind).GetDefaultOpacity : nullptr;
  // Follows the iterated object, and is fully opaque when that object or its kind gives no
  // default.
  return opacity ? opacity(traced) : 1.0f;
}

int32_t IterateImageKind_GetFormattingAbilities(GObj image) {
  const GObj traced = GObj_GetParent(image, 0);
  if (!traced) return 0;
  const GObjValueProc abilities = GObjKind_Row(GObj_Deref(traced)->kind).GetFormattingAbilities;
  int32_t bits = abilities ? abilities(traced) : 0;
  // Takes two abilities away and leaves the rest: 0x3C would become 0x14.
  if (ObjectIsPolygon(traced)) bits &= ~kPolygonFormatLoss;
  return bits;
}

int32_t IterateImageKind_DefaultColorSlot(GObj) { return kIteratedImageColorSlot; }

void IterateImageKind_DEBUG_Describe(int32_t logFile, GObj) { Log_WriteString(logFile, "iterImage"); }

// Does no sampling itself. The map must have run first and left its results in the pending fields,
// which are copied into the object record here.
void IterateImageConstraint(GObj image, const GObj*) {
  IterateImageData* d = IterateImage_Data(image);
  if (d->pendingFromMap) {
    GObjRecord* rec = GObj_Deref(image);
    rec->defined = static_cast<int32_t>(d->pendingDefined);
    rec->bounds = d->pendingBounds;
    // Makes each map run count once; another call without a new run goes on to the check below.
    d->pendingFromMap = 0;
    return;
  }
  // Showing objects again recomputes them in no particular order.
  const GObj map = MapOf(image);
  // Being called out of turn is reported unless objects are being shown again or the map is free.
  // The samples stay as they are in either case.
  if (gGObjsBeingShown == 0 && map && GObj_Deref(map)->relation != Free_C)
    Porvane_Assert(0, 1, "IterateImageConstraint() called before its map was reconstrained; keeping its samples.");
}
