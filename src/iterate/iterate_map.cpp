// The iteration map kind.
//
// Invariants:
// - imageCount is Iterate_CountImagesForDepth(depth, mapCount) and never exceeds the maximum
//   iterated images; a map of two or more maps never goes past MAX_MULTIMAP_DEPTH.
// - every image of a sketch map has sampleCapacity == imageCount after a successful
//   reallocation; a failure leaves the images with the buffers they had.
#include "iterate/iterate_map.h"

#include <algorithm>
#include <cstring>

#include "books/archive_request.h"
#include "books/file_util.h"
#include "books/prefs.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/table_kind.h"
#include "iterate/iterate_image.h"
#include "paths/vector_server.h"
#include "porvane/byte_order.h"
#include "porvane/debug/log.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/web.h"

namespace {

// Consecutive failures to allocate image buffers, shared by every map.
int16_t gAllocationFailures = 0;

// The parametric relation puts the depth parameter in parent cell 0, so the mapping and the drive
// chain behind it start one cell later.
bool IsParametric(const GObjRecord* rec) { return rec->relation == IterateMapByParametricDepth_C; }

bool IsMapRelation(int32_t relation) {
  return relation == IterateMap_C || relation == IterateMapByParametricDepth_C;
}

// The internal image: n, m, depth, final, randomize, seed, imageCount.
void PutInternal(uint8_t* out, const MapKindData& m) {
  std::memset(out, 0, kMapArchiveBytes);
  LE_Put16(out, m.preImageCount);
  LE_Put16(out + 2, m.mapCount);
  LE_Put32(out + 4, m.depth);
  LE_Put32(out + 8, m.finalIterationOnly ? 1 : 0);
  LE_Put32(out + 12, m.randomize ? 1 : 0);
  LE_Put32(out + 16, m.randomSeed);
  LE_Put32(out + 20, m.imageCount);
}

// The location buffer and its size stay zero, as the archive carries no memory handle; a run
// allocates the buffer when it needs one.
MapKindData GetInternal(const uint8_t* in) {
  MapKindData m{};
  m.preImageCount = LE_Get16(in);
  m.mapCount = LE_Get16(in + 2);
  m.depth = LE_Get32(in + 4);
  m.finalIterationOnly = LE_Get32(in + 8) ? 1 : 0;
  m.randomize = LE_Get32(in + 12) ? 1 : 0;
  m.randomSeed = LE_Get32(in + 16);
  m.imageCount = LE_Get32(in + 20);
  return m;
}

bool CountsUsable(const MapKindData& m) { return m.preImageCount > 0 && m.mapCount > 0; }

// Whether every image can be copied into its pre-image: the same kind, one that copies.
bool MappingIsCopyable(const GObjRecord* rec, uint32_t n, uint32_t m) {
  // Image j of map i sits at first + i * n + j. With n = 2, m = 2 and no depth parameter, the
  // pre-images are cells 0 and 1, map 1 fills cells 2 and 3, and map 2 fills cells 4 and 5.
  const int32_t first = IsParametric(rec) ? 1 : 0;
  for (uint32_t j = 0; j < n; ++j) {
    const GObj pre = GObj_RecordParent(rec, first + static_cast<int32_t>(j));
    const int32_t kind = GObj_Deref(pre)->kind;
    // A step of the run can move the pre-images through this slot, picked by the pre-image's kind,
    // so a mapping whose kind lacks it is refused.
    if (!GObjKind_Row(kind).copyIteratedPreImageGeometry) return false;
    for (uint32_t i = 1; i <= m; ++i) {
      const GObj image = GObj_RecordParent(rec, first + static_cast<int32_t>(i * n + j));
      if (GObj_Deref(image)->kind != kind) return false;
    }
  }
  return true;
}

}  // namespace

int64_t Iterate_CountImagesForDepth(uint32_t depth, uint32_t mapCount) {
  // One map adds one sample per level. Taking this branch for a count of 0 as well keeps the
  // division below from dividing by zero.
  if (mapCount <= 1) return std::min<int64_t>(depth, kIterateCountTooLarge);
  int64_t total = 0, power = 1;
  for (uint32_t level = 1; level <= depth; ++level) {
    // Tested before multiplying, so power stays within the limit and the 64-bit sum cannot
    // overflow. Two maps at depth 3 give 2 + 4 + 8 = 14.
    if (power > kIterateCountTooLarge / mapCount) return kIterateCountTooLarge;
    power *= mapCount;
    total += power;
    if (total >= kIterateCountTooLarge) return kIterateCountTooLarge;
  }
  return total;
}

// A negative preference counts as 0.
uint32_t Iterate_MaxIteratedImages() { return static_cast<uint32_t>(std::max(gPrefs.iterationSamples, 0)); }

uint32_t Iterate_ClampDepth(uint32_t depth, uint32_t mapCount) {
  const int64_t maximum = Iterate_MaxIteratedImages();
  if (mapCount <= 1) return std::min<uint32_t>(depth, static_cast<uint32_t>(maximum));
  // Capping first bounds the loop below to 19 rounds. With 3 maps and a maximum of 100, depth 20
  // falls to 3, as depth 4 needs 120 samples and depth 3 needs 39. Depth 1 is kept even when its m
  // samples exceed the maximum.
  depth = std::min(depth, MAX_MULTIMAP_DEPTH);
  while (depth > 1 && Iterate_CountImagesForDepth(depth, mapCount) > maximum) --depth;
  return depth;
}

int32_t iterMap_FirstChainCell(GObj map) {
  const GObjRecord* rec = GObj_Deref(map);
  const MapKindData* m = Map_Data(map);
  // With n = 2 and m = 3 the mapping takes (3 + 1) * 2 = 8 cells, so the chain starts at cell 8,
  // or at 9 behind a depth parameter.
  return (m->mapCount + 1) * m->preImageCount + (IsParametric(rec) ? 1 : 0);
}

// Returns 0 to refuse the creation data. The counts are written after the checks have passed, so a
// refused map is left with a zeroed record.
int MapKind_postAllocInit(GObj map, void* creationData) {
  if (!map) return 1;  // the creation data owns nothing
  MapKindData* m = Map_Data(map);
  *m = MapKindData{};
  const GObjRecord* rec = GObj_Deref(map);
  if (!IsMapRelation(rec->relation)) return 1;  // a bare map keeps nothing
  if (!creationData) return 0;
  const auto* init = static_cast<const MapCreationData*>(creationData);
  // A mapping needs a pre-image and a map, and every pre-image and image in the parents.
  if (init->preImageCount == 0 || init->mapCount == 0) return 0;
  WebShortType parents = 0;
  Web_GetThreadLength(rec->parents, &parents);
  // Multiplied in 64 bits, because two 16-bit counts can give a product past a 32-bit integer.
  const int64_t needed = int64_t{init->preImageCount} * (init->mapCount + 1) + (IsParametric(rec) ? 1 : 0);
  if (parents < needed) return 0;
  // Must follow the length check, since it dereferences the parents of the whole mapping.
  if (!MappingIsCopyable(rec, init->preImageCount, init->mapCount)) return 0;
  m->preImageCount = init->preImageCount;
  m->mapCount = init->mapCount;
  m->finalIterationOnly = init->finalIterationOnly ? 1 : 0;
  m->randomize = init->randomize ? 1 : 0;
  m->randomSeed = init->randomSeed;
  m->depth = Iterate_ClampDepth(init->depth, m->mapCount);
  // Counted from the clamped depth, not the requested one. The clamp leaves at most the maximum,
  // or m samples at depth 1, so the cast loses nothing.
  m->imageCount = static_cast<uint32_t>(Iterate_CountImagesForDepth(m->depth, m->mapCount));
  m->locationBuffer = kNullMemRef;
  m->locationBufferSize = 0;
  return 1;
}

void MapKind_preDispose(GObj map) {
  MapKindData* m = Map_Data(map);
  if (m->locationBuffer) GMem_DisposeHandle(m->locationBuffer);
  // Nulled after the disposal so that no stale handle stays in the record.
  m->locationBuffer = kNullMemRef;
  m->locationBufferSize = 0;
}

int32_t IterateMapKind_GetFormattingPotential_UTIL(GObj) { return 0; }

void MapKind_DEBUG_Describe(int32_t logFile, GObj) { Log_WriteString(logFile, "Map"); }

// Handles four conversions: live record to internal, internal to creation data, external to
// internal, and internal to external. The internal form is thus the middle step between a live map
// and a stored one.
int32_t MapKind_NGArchive(ArchiveRequest* request, GObj) {
  ArchiveSpec& src = request->iSource;
  ArchiveSpec& dst = request->oDest;
  int32_t result = 0;
  if (ArchiveRequest_CheckExternalReadSize(request, &result, kMapArchiveBytes, kMapArchiveBytes)) return result;
  if (request->iRequest == kArchiveOp_SizeDest) {
    // An intrinsic destination receives the 20-byte creation data; otherwise the size is the 24
    // bytes shared by the internal and external forms.
    dst.size = dst.archiveType == kArchive_Intrinsic ? static_cast<int32_t>(sizeof(MapCreationData)) : kMapArchiveBytes;
    return result;
  }
  if (request->iRequest != kArchiveOp_Convert) {
    Porvane_Assert(0, 1, "MapKind_NGArchive() called with an unhandled switch.");
    return 28;
  }
  if (src.archiveType == kArchive_Intrinsic) {
    // The live map to the internal form.
    MapKindData live{};
    // The source is a whole object record, so the map's own data starts after the common header.
    std::memcpy(&live, IntrinsicArchiveOffset_UTIL(&src, kGObjHeaderBytes), sizeof live);
    PutInternal(dst.data.address, live);
    return result;
  }
  // When the destination is an NGArchive handle, its size is checked before anything is copied
  // into it.
  if (dst.archiveType == kArchive_Intrinsic) {
    // The internal form to the creation data of a new map.
    if (dst.data.intrinsicType == kIntrinsic_NGArchive &&
        GMem_GetHandleSize(static_cast<MemRef>(dst.info.reference)) < sizeof(MapCreationData))
      return kFileErr_Malformed;
    const MapKindData m = GetInternal(src.data.address);
    if (!CountsUsable(m)) return kFileErr_Malformed;
    // The image count is left out: MapKind_postAllocInit derives it again from the depth it
    // clamps.
    const MapCreationData init{m.preImageCount, m.mapCount, m.depth, m.finalIterationOnly, m.randomize, m.randomSeed};
    std::memcpy(IntrinsicArchiveOffset_UTIL(&dst, 0), &init, sizeof init);
    return result;
  }
  if (src.archiveType == kArchive_External) {
    const uint8_t* in = src.data.address;
    MapKindData m{};
    // External layout: a 16-bit depth at 0, randomize at 2, final iteration at 4, n at 6, m at 8,
    // then the 32-bit seed at 12 and the 32-bit depth at 16.
    m.randomize = LE_Get16(in + 2) ? 1 : 0;
    m.finalIterationOnly = LE_Get16(in + 4) ? 1 : 0;
    m.preImageCount = LE_Get16(in + 6);
    m.mapCount = LE_Get16(in + 8);
    m.randomSeed = LE_Get32(in + 12);
    m.depth = LE_Get32(in + 16);
    // Older documents kept the depth in 16 bits.
    if (m.depth == 0) m.depth = LE_Get16(in);
    if (!CountsUsable(m)) return kFileErr_Malformed;
    // A saturated count is 2^31, so the limit here is one less, which still fits a signed 32-bit
    // integer.
    m.imageCount = static_cast<uint32_t>(
        std::min<int64_t>(Iterate_CountImagesForDepth(m.depth, m.mapCount), kIterateCountTooLarge - 1));
    PutInternal(dst.data.address, m);
    return result;
  }
  // The internal form to the external one.
  const MapKindData m = GetInternal(src.data.address);
  uint8_t* out = dst.data.address;
  // Clearing leaves the 16-bit depth at offset 0 as zero. The reader falls back to it when the
  // 32-bit depth is zero, so a saved depth of 0 reads back as 0.
  std::memset(out, 0, kMapArchiveBytes);
  LE_Put16(out + 2, m.randomize ? 1 : 0);
  LE_Put16(out + 4, m.finalIterationOnly ? 1 : 0);
  LE_Put16(out + 6, m.preImageCount);
  LE_Put16(out + 8, m.mapCount);
  LE_Put32(out + 12, m.randomSeed);
  LE_Put32(out + 16, m.depth);
  return result;
}

// The new buffer is obtained before the old one is released, so a refusal changes nothing. Old
// samples are not carried over; the next run writes new ones.
int allocateIterImageBuffers(GObj image, uint32_t count) {
  const GObjRecord* rec = GObj_Deref(image);
  if (rec->SObjIndex != kNotAScriptObject) {
    Porvane_Assert(0, 2, "allocateIterImageBuffers: never allocate buffers for script iterations");
    return 0;
  }
  IterateImageData* d = IterateImage_Data(image);
  const VectorServerRow* row = d->vectorServer;
  // Without a server or a sampled object there is no sample size to allocate by, so a count of 0
  // is the one request that succeeds.
  if (!row || !d->sampledObject) return count == 0 ? 1 : 0;
  if (d->sampleCapacity == count && (d->sampleBuffer != kNullMemRef) == (count > 0)) return 1;  // already sized
  int16_t header = 0, size = 0;
  row->getSampleSize(d->sampledObject, kVectorForm_Iteration, &header, &size);
  // The run stores the server's record data in vectorHeader, which has a fixed 16 bytes.
  if (header > static_cast<int16_t>(sizeof d->vectorHeader)) {
    Porvane_Assert(0, 2, "allocateImageBuffers():A vectorServer requested more storage than we've preallocated!");
    return 0;
  }
  // A run advances by what the server's append procedure returns but computes the buffer's end
  // from sampleSize, so the two must agree.
  if (static_cast<uint32_t>(size) + (d->isColorized ? 4 : 0) != d->sampleSize) {
    Porvane_Assert(0, 2, "An iterImage's samples have changed size since we created it! AIEE!");
    return 0;
  }
  MemRef buffer = kNullMemRef;
  if (count > 0) {
    buffer = row->allocateSampleBuffer(d->sampledObject, static_cast<int32_t>(d->sampleSize),
                                       static_cast<int32_t>(count));
    if (!buffer) return 0;
  }
  // The data pointer is fetched again instead of being kept across the allocation.
  d = IterateImage_Data(image);
  if (d->sampleBuffer)
    row->disposeSampleBuffer(d->sampleBuffer, static_cast<int32_t>(d->sampleSize),
                             static_cast<int32_t>(d->sampleCapacity));
  d->sampleBuffer = buffer;
  d->sampleCapacity = count;
  return 1;
}

int iterMap_reallocateDepth(GObj map, uint32_t* depth) {
  const uint32_t maximum = Iterate_MaxIteratedImages();
  const uint32_t mapCount = Map_Data(map)->mapCount;
  int reached = 1;
  for (;;) {
    // Several maps never go past the walk's digit limit: callers stop there, and a depth
    // asked beyond it settles at it.
    if (mapCount > 1 && *depth > MAX_MULTIMAP_DEPTH) {
      *depth = MAX_MULTIMAP_DEPTH;
      reached = 0;
    }
    const int64_t count = Iterate_CountImagesForDepth(*depth, mapCount);
    if (count > maximum && *depth > 1) {
      // With 3 maps and a maximum of 100, a requested depth of 6 needs 1092 samples, then 363, 120
      // and 39, and settles at depth 3.
      --*depth;
      reached = 0;
      continue;
    }
    bool ok = true;
    // Objects of scripts keep no buffers, and allocateIterImageBuffers refuses them, so for these
    // just the depth and count are stored.
    if (GObj_Deref(map)->SObjIndex == kNotAScriptObject) {
      WebShortType length = 0;
      const WebCell* cells = Web_GetThreadCellsAndLength(GObj_Deref(map)->children, &length);
      for (WebShortType i = 0; ok && i < length; ++i) {
        const GObj child = static_cast<GObj>(cells[i]);
        const GObjRecord* c = GObj_Deref(child);
        if (c->kind == IterateImageKind && c->relation == IterateImage_C) {
          ok = allocateIterImageBuffers(child, static_cast<uint32_t>(count)) != 0;
        } else if (c->relation == IteratedValuesTable_C && gConstrainingForNonDisplayPurposes < 2) {
          // One level more than the samples, because the run also captures the starting state at
          // index 0. A count of 14 gives 15 levels and 17 rows, if the table's row limit allows.
          const int32_t levels = static_cast<int32_t>(std::min<int64_t>(count + 1, 0x7FFFFFFF));
          const TableKindData* t = Table_Data(child);
          const int32_t rows = std::min(levels, kTableMaxIteratedRows - 2) + 2;
          if (t->iteratedLevels != levels || t->rowsUsed != rows)
            ok = Table_AllocateRowsForIteratedValues(child, levels) != 0;
        }
        // The cells are read again in case the allocations above moved the thread's storage.
        cells = Web_GetThreadCells(GObj_Deref(map)->children);
      }
    }
    // Depth 0 keeps no samples: nothing is left to refuse.
    if (ok || *depth == 0) {
      // Stored once the images are sized, so that imageCount matches their sampleCapacity; a run
      // writes no samples into a buffer where the two differ.
      MapKindData* m = Map_Data(map);
      m->imageCount = static_cast<uint32_t>(count);
      m->depth = *depth;
      gAllocationFailures = 0;
      return reached;
    }
    ++gAllocationFailures;
    reached = 0;
    // Starting from a zero counter, failures at depth 10 lead to 9, 8, 2, 1 and 0. The depth is at
    // least 1 here, so the decrement cannot wrap. Images already resized in the failed round are
    // resized again in the next.
    if (gAllocationFailures < 3 || *depth < 3)
      --*depth;
    else
      *depth = 2;
  }
}

void iterMap_clearPendingImageUpdates(GObj map) {
  WebShortType length = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(GObj_Deref(map)->children, &length);
  for (WebShortType i = 0; i < length; ++i) {
    const GObj child = static_cast<GObj>(cells[i]);
    // Just the flag is cleared; the pending bounds and defined state stay as they were.
    if (GObj_Deref(child)->kind == IterateImageKind) IterateImage_Data(child)->pendingFromMap = 0;
  }
}

int16_t iterMap_Debug_AllocationFailures() { return gAllocationFailures; }
void iterMap_Debug_ResetAllocationFailures() { gAllocationFailures = 0; }

int32_t Iterate_FetchDynamicParentTemplateGenus_UTIL(GObj map, int32_t i) {
  const GObjRecord* rec = GObj_Deref(map);
  if (!IsMapRelation(rec->relation)) {
    Porvane_Assert(0, 2, "Iterate_FetchDynamicParentTemplateGenus_UTIL() called on an unknown relation.");
    return Object_Genus;
  }
  if (IsParametric(rec) && i == 0) return UniMeasure_Genus;
  if (i >= iterMap_FirstChainCell(map)) return Object_Genus;
  const GObj parent = GObj_RecordParent(rec, i);
  // What remains is the mapping, where the genus follows the parent's kind; a missing parent is
  // answered as a value.
  return parent && GObj_Deref(parent)->kind == PointKind ? Point_Genus : UniMeasure_Genus;
}
