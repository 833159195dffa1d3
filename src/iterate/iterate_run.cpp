// Running an iteration. A run touches only the map's drive chain: each step copies one
// map's images into the pre-images, recomputes the chain and appends one sample to every
// image's preallocated buffer; the pre-images' states before the run, a scratch row and the
// images of maps 2 to m at every level live in one cache block per run.
//
// Parents of a map: [depth parameter] pre-images (n), images of map 1 (n) ... map m (n),
// then the drive chain in dependency order.
#include "iterate/iterate_run.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "books/prefs.h"
#include "calc/value_kinds.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/table_kind.h"
#include "iterate/iterate_image.h"
#include "iterate/iterate_map.h"
#include "paths/path_api.h"
#include "paths/vector_server.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/random.h"
#include "sketch/sketch.h"
#include "undo/undo.h"
#include "undo/undo_atoms.h"

namespace {

constexpr int32_t kIterationRuleGenera = 100;  // the undo menu names the step "Iteration Rule"
// Written at the end of a completed run; a run that returns early leaves the previous figure.
int64_t gLastRunSteps = 0;

GObj Cell(WebThread thread, int32_t i) { return static_cast<GObj>(Web_GetCellFromThread(thread, static_cast<WebShortType>(i))); }

int32_t ThreadLength(WebThread thread) {
  WebShortType length = 0;
  Web_GetThreadLength(thread, &length);
  return length;
}

bool IsParametric(GObj map) { return GObj_Deref(map)->relation == IterateMapByParametricDepth_C; }
int32_t FirstPreImageCell(GObj map) { return IsParametric(map) ? 1 : 0; }

// One entry of the image cache: whether the object existed, and its state.
struct CacheEntry {
  uint32_t defined;
  // Set for measures and expressions; points leave it alone.
  uint32_t valueDefined;
  double a;  // x, or the value
  double b;  // y
};

// Stores the state of a point or value in a cache entry. For an undefined object just the flag is
// written and the other fields keep old contents, which is why the restore must test the flag
// before reading them.
void CopyImageToCache(GObj gobj, CacheEntry* entry) {
  const GObjRecord* rec = GObj_Deref(gobj);
  entry->defined = rec->defined ? 1 : 0;
  if (!entry->defined) return;
  if (rec->kind == PointKind) {
    const DPoint p = Point_Data(gobj)->location;
    entry->a = p.x;
    entry->b = p.y;
  } else if (rec->kind == MeasureKind || rec->kind == ExpressionKind) {
    entry->valueDefined = static_cast<uint32_t>(Value_Data(gobj)->valueDefined);
    entry->a = Value_Data(gobj)->value;
  } else {
    Porvane_Assert(0, 2, "CopyImageToCache() has an unknown imageKind.");
  }
}

// The inverse of CopyImageToCache. An undefined entry marks the object undefined and leaves its
// location or value untouched. Nothing is recomputed here, so objects that depend on it stay stale
// until the chain is recomputed.
void RestoreImageFromCache(const CacheEntry* entry, GObj gobj) {
  GObjRecord* rec = GObj_Deref(gobj);
  rec->defined = static_cast<int32_t>(entry->defined);
  if (!entry->defined) return;
  if (rec->kind == PointKind) {
    Point_Data(gobj)->location = DPoint{entry->a, entry->b};
  } else if (rec->kind == MeasureKind || rec->kind == ExpressionKind) {
    Value_Data(gobj)->valueDefined = static_cast<int32_t>(entry->valueDefined);
    Value_Data(gobj)->value = entry->a;
  } else {
    Porvane_Assert(0, 2, "CopyImageToCache() has an unknown imageKind.");
  }
}

// What a run keeps of one iterated image.
struct ImageRun {
  GObj image;
  // The object whose state is recorded after each step, while image is the object that owns the
  // samples.
  GObj object;
  VectorRecordProc append;
  VectorRecordExtra extra;
  unsigned char* cursor;  // none when the image records nothing
  // One past the last byte of the buffer, its start plus sampleCapacity * sampleSize; Record stops
  // appending there.
  unsigned char* end;
  // The lock states are kept because the matching unlock calls at the end of the run need them.
  int32_t bufferLock;
  int32_t recordLock;
  bool colorized;
  // Whether the object's kind has second bounds of its own; if not, the image takes the ordinary
  // bounds for them.
  bool secondBounds;
};

struct Run {
  // Everything the steps share, filled by iterateMapConstraint and passed by reference down the
  // recursion.
  GObj map;
  WebThread parents;
  int32_t n, m;
  uint32_t depth;
  int32_t first;      // first pre-image cell
  int32_t chain;      // first drive-chain cell
  // Rows of n entries: row 0 holds the pre-images before the run, row 1 is scratch for overlapping
  // maps, and then come m - 1 rows for each level.
  CacheEntry* cache;
  std::vector<ImageRun> images;
  std::vector<GObj> tables;
  std::vector<char> overlap;  // by map, 1-based
  // Needs both the map's flag and a location buffer, as the moved points could not be put back
  // without one.
  bool randomize;
  bool capture;
  // Steps done so far; it also numbers the rows captured for the tables.
  int64_t steps;
};

GObj PreImage(const Run& r, int32_t j) { return Cell(r.parents, r.first + j); }
// Maps count from 1, since block 0 of the mapping is the pre-images. With first = 1 and n = 2,
// image 1 of map 2 is cell 1 + 4 + 1 = 6.
GObj ImageOf(const Run& r, int32_t map, int32_t j) { return Cell(r.parents, r.first + map * r.n + j); }

// Relies on the chain being in dependency order: a single forward pass recomputes parents before
// the objects that need them.
void RecomputeChain(const Run& r) {
  const int32_t length = ThreadLength(r.parents);
  for (int32_t i = r.chain; i < length; ++i) GObj_constrain(Cell(r.parents, i), nullptr, 0);
}

CacheEntry* LevelRow(const Run& r, uint32_t level) {
  // With n = 2 and m = 3, level 0 starts at entry 2 * (0 + 2) = 4 and level 1 at 2 * (2 + 2) = 8,
  // so a level owns four entries and never touches the two leading rows.
  return r.cache + static_cast<size_t>(r.n) * (static_cast<size_t>(level) * (r.m - 1) + 2);
}

// Gives the pre-images the states of the map's images. If an image is itself an earlier pre-image,
// copying in place would overwrite it before it is read, so that case reads the whole row into
// scratch first and writes afterwards.
void MovePreImages(const Run& r, int32_t map) {
  if (r.overlap[map]) {
    CacheEntry* scratch = r.cache + r.n;
    for (int32_t j = 0; j < r.n; ++j) CopyImageToCache(ImageOf(r, map, j), scratch + j);
    for (int32_t j = 0; j < r.n; ++j) RestoreImageFromCache(scratch + j, PreImage(r, j));
    return;
  }
  // Direct copying is enough without such an overlap. When A maps to B and B maps to C, A takes
  // B's state before B takes C's.
  for (int32_t j = 0; j < r.n; ++j) {
    const GObj pre = PreImage(r, j);
    const GObjCopyGeometryProc copy = GObjKind_Row(GObj_Deref(pre)->kind).copyIteratedPreImageGeometry;
    if (copy) copy(ImageOf(r, map, j), pre);
  }
}

void Record(Run& r, uint32_t level) {
  for (ImageRun& i : r.images) {
    const GObjRecord* rec = GObj_Deref(i.object);
    IterateImageData* d = IterateImage_Data(i.image);
    // An undefined state adds nothing to the bounds, yet its sample is still appended below, so
    // that the sample index keeps matching the step number.
    if (rec->defined) {
      d->pendingDefined = 1;
      UnionRect_UTIL(&rec->bounds, &d->pendingBounds);
      if (i.secondBounds) UnionRect_UTIL(&rec->secondBounds, &GObj_Deref(i.image)->secondBounds);
    }
    // An image without a usable buffer has a null cursor and gathers bounds alone; the end test
    // keeps extra steps from writing past the buffer.
    if (i.cursor && i.cursor < i.end) {
      i.cursor = i.append(rec, nullptr, i.cursor, &i.extra);
      if (i.colorized) {
        const uint32_t colour = rec->color;
        // Copied bytewise because the cursor need not be aligned for a 32-bit word after a sample
        // of arbitrary size.
        std::memcpy(i.cursor, &colour, 4);
        i.cursor += 4;
      }
    }
  }
  // Row 0 holds the starting state, so the first step, with steps still 0, goes to row 1.
  if (r.capture)
    for (GObj table : r.tables)
      Table_CaptureIteratedValuesSample(table, static_cast<int32_t>(r.steps + 1), static_cast<int32_t>(level + 1));
}

// Does one step in a fixed order: move the pre-images, optionally scatter the image points,
// recompute the chain, then record. Recording earlier would store the previous step's state.
void Step(Run& r, int32_t map, uint32_t level) {
  MovePreImages(r, map);
  // Runs after the images were copied, so the new random positions are used by later copies and
  // not by the one just made.
  if (r.randomize) postImagePointOnPathAction(r.map, kPostImage_Randomize);
  RecomputeChain(r);
  Record(r, level);
  // Raised after Record, which numbers its rows from the old value.
  ++r.steps;
}

// Walks the steps depth first, each node before its children. With two maps and depth 2 the order
// is 1, 1-1, 1-2, 2, 2-1, 2-2, which is 2 + 4 = 6 steps and matches the image count.
void IterateLevel(Run& r, uint32_t level) {
  // A single map has no branches to come back to, so it loops without recursion or saved rows,
  // however large the depth.
  if (r.m == 1) {
    for (uint32_t a = 0; a < r.depth; ++a) Step(r, 1, a);
    return;
  }
  CacheEntry* row = LevelRow(r, level);
  // The first step below recomputes the chain and changes these images, so maps 2 to m are saved
  // now. Map 1 needs no copy, as it is used at once while its images are intact.
  for (int32_t i = 2; i <= r.m; ++i)
    for (int32_t j = 0; j < r.n; ++j) CopyImageToCache(ImageOf(r, i, j), row + (i - 2) * r.n + j);
  for (int32_t i = 1; i <= r.m; ++i) {
    // The earlier branches have overwritten these images; putting back this level's state makes
    // map i start from the same node as map 1 did.
    if (i > 1)
      for (int32_t j = 0; j < r.n; ++j) RestoreImageFromCache(row + (i - 2) * r.n + j, ImageOf(r, i, j));
    Step(r, i, level);
    // Descends right after the step, while the images still hold the state of the node just
    // reached.
    if (level + 1 < r.depth) IterateLevel(r, level + 1);
  }
}

bool IsTabulatable(GObj gobj) { return Value_IsValueKind(gobj) && GObj_Deref(gobj)->hidden == 0; }

int StampTour(GObj gobj, void* data) {
  const uint32_t stamp = *static_cast<const uint32_t*>(data);
  GObjRecord* rec = GObj_Deref(gobj);
  if (rec->stamp == stamp) return 0;  // its ancestors are stamped already
  rec->stamp = stamp;
  return 1;
}

// Keeps in the map's chain only the objects the images, the iterated objects and the
// table need.
void DetermineIterateDriveChain(GObj map) {
  // A fresh stamp marks what is needed, so no marks from earlier tours have to be cleared.
  const uint32_t stamp = Sketch_NextStamp();
  const MapKindData* md = Map_Data(map);
  const int32_t first = FirstPreImageCell(map), n = md->preImageCount, m = md->mapCount;
  WebThread parents = GObj_Deref(map)->parents;
  // The images of the maps are toured first, because the next step reads them even if nothing
  // displays them.
  for (int32_t c = first + n; c < first + n * (m + 1); ++c) TourAncestors(1, Cell(parents, c), StampTour, const_cast<uint32_t*>(&stamp));
  const WebThread children = GObj_Deref(map)->children;
  for (int32_t c = 0; c < ThreadLength(children); ++c)
    if (const GObj parent = GObj_GetParent(Cell(children, c), 0))
      TourAncestors(1, parent, StampTour, const_cast<uint32_t*>(&stamp));
  parents = GObj_Deref(map)->parents;
  const int32_t length = ThreadLength(parents);
  // Compacts the thread in place from the first chain cell, leaving the mapping alone and keeping
  // the dependency order. If cells 4 to 7 are the chain and cell 5 is not needed, cells 6 and 7
  // move to 5 and 6 and the length becomes 7.
  int32_t kept = iterMap_FirstChainCell(map);
  for (int32_t c = kept; c < length; ++c) {
    const GObj g = Cell(parents, c);
    if (GObj_Deref(g)->stamp == stamp) {
      Web_GetThreadCells(parents)[kept++] = g;
    } else {
      // The dropped object must also forget the map as its child, or the two threads would
      // disagree.
      Web_RemoveCellFromThread(GObj_Deref(g)->children, map, 1);
    }
  }
  Web_UpdateThreadLength(parents, static_cast<WebShortType>(kept));
}

void RecordUndo(GObj map) {
  // Lock 0 is held while the chain links carry the list of objects.
  Assert_Lock(0, "iterate: iterMap_construct");
  GObj first = kNullMemRef, last = kNullMemRef;
  const auto append = [&first, &last](GObj g) {
    GObj_AppendToChain(g, &first, &last);
  };
  const WebThread children = GObj_Deref(map)->children;
  // The children are put on the chain before the map itself.
  for (int32_t c = 0; c < ThreadLength(children); ++c) append(Cell(children, c));
  append(map);
  UndoStepSpec spec{UndoCreatedGObjsAtom, kIterationRuleGenera, 0, nullptr};
  UndoAddStepFromArgList(&spec, first, 0);
  Assert_Unlock(0);
}

}  // namespace

uint32_t Iterate_DepthFromParameter(GObj parameter, uint32_t mapCount) {
  if (!parameter || !GObj_Deref(parameter)->defined || !Value_IsValueKind(parameter)) return 0;
  const ValueKindData* v = Value_Data(parameter);
  // Undefined, infinite, NaN or negative values give depth 0, which means no steps.
  if (!v->valueDefined || !std::isfinite(v->value) || v->value < 0) return 0;
  const double maximum = Iterate_MaxIteratedImages();
  // Compared as a double before the conversion, because converting a value too large for the
  // integer type is undefined in C++. With a maximum of 100, 3.7 gives 3 and 250 gives 100.
  uint32_t depth = v->value > maximum ? static_cast<uint32_t>(maximum) : static_cast<uint32_t>(std::trunc(v->value));
  if (mapCount >= 2) depth = std::min(depth, MAX_MULTIMAP_DEPTH);
  return depth;
}

int iterMap_imagesOverlapPreImages(GObj map, int32_t mapIndex) {
  const MapKindData* md = Map_Data(map);
  const WebThread parents = GObj_Deref(map)->parents;
  const int32_t first = FirstPreImageCell(map), n = md->preImageCount;
  // Image 0 is skipped, as it is read before any pre-image is written. Mapping A to C and B to A
  // does overlap: A would hold C's state by the time B reads it.
  for (int32_t j = 1; j < n; ++j) {
    const GObj image = Cell(parents, first + mapIndex * n + j);
    for (int32_t k = 0; k < j; ++k)
      if (Cell(parents, first + k) == image) return 1;
  }
  return 0;
}

// One walk serves four purposes on the images that are points on paths: add up their location
// bytes, save them, restore them, or randomise them. Save and restore visit the images in the same
// order, so their offsets line up without any index being stored.
int32_t postImagePointOnPathAction(GObj map, int32_t purpose) {
  if (purpose < kPostImage_Measure || purpose > kPostImage_Restore) {
    Porvane_Assert(0, 2, "postImagePointOnPathAction() called with a bogus argument.");
    return 0;
  }
  const MapKindData* md = Map_Data(map);
  const int32_t first = FirstPreImageCell(map), n = md->preImageCount, m = md->mapCount;
  const uint32_t size = md->locationBufferSize;
  uint8_t* buffer = md->locationBuffer ? GMem_Ptr<uint8_t>(md->locationBuffer) : nullptr;
  // Without a buffer, saving and restoring do nothing and answer 0 bytes.
  if ((purpose == kPostImage_Save || purpose == kPostImage_Restore) && !buffer) return 0;
  uint32_t bytes = 0;
  for (int32_t i = 1; i <= m; ++i)
    for (int32_t j = 0; j < n; ++j) {
      const GObj image = Cell(GObj_Deref(map)->parents, first + i * n + j);
      if (GObj_Deref(image)->relation != OnPath_C) continue;
      WebShortType cells = 0;
      WebCell* data = Web_GetThreadCellsAndLength(GObj_Deref(image)->data, &cells);
      // A data cell is 4 bytes, so two path points with 2 cells each take 16 bytes in total.
      const uint32_t length = 4u * cells;
      switch (purpose) {
        case kPostImage_Measure:
          break;
        case kPostImage_Save:
        case kPostImage_Restore:
          // Checked before the copy, as a location thread that grew since the measurement would
          // run past the buffer.
          if (bytes + length > size) {
            Porvane_Assert(0, 2,
                           "postImagePointOnPathAction() over or underwrote a buffer--have dataThread lengths changed "
                           "since ptOnPath allocation?");
            return static_cast<int32_t>(bytes);
          }
          if (purpose == kPostImage_Save) {
            std::memcpy(buffer + bytes, data, length);
          } else {
            std::memcpy(data, buffer + bytes, length);
            // Writing the location alone does not move the point; constraining it recomputes its
            // position from that data.
            GObj_constrain(image, nullptr, 0);
          }
          break;
        default: {
          // A point on a path has its path as parent 0.
          const GObj path = GObj_GetParent(image, 0);
          const PathKindProcs* row = path ? PathAPI_RowOf(path) : nullptr;
          // A location shorter than its path's characteristic is left where it is.
          if (row && row->setRandomPosition && cells >= row->characteristicCells) {
            // The new position is written straight into the image's data thread, which is why the
            // run saves those threads first.
            row->setRandomPosition(path, 0, nullptr, data, nullptr, nullptr);
            GObj_constrain(image, nullptr, 0);
          }
        }
      }
      bytes += length;
    }
  // Having used less than the buffer is reported too, since it means the locations no longer match
  // what was measured.
  if ((purpose == kPostImage_Save || purpose == kPostImage_Restore) && bytes != size)
    Porvane_Assert(0, 2,
                   "postImagePointOnPathAction() over or underwrote a buffer--have dataThread lengths changed since "
                   "ptOnPath allocation?");
  return static_cast<int32_t>(bytes);
}

namespace {

// A map that cannot run (its cache was refused) hands its images what they showed, as a run
// would have handed them what it made: they recompute from that, not from a map that never
// reached them.
void KeepImagesAsShown(GObj map) {
  const WebThread children = GObj_Deref(map)->children;
  const int32_t count = ThreadLength(children);
  for (int32_t c = 0; c < count; ++c) {
    const GObj child = Cell(children, c);
    const GObjRecord* crec = GObj_Deref(child);
    if (crec->kind != IterateImageKind || crec->relation != IterateImage_C) continue;
    // What is shown is read from the record before the pending fields are filled. The stored
    // samples are not touched.
    const int32_t defined = crec->defined;
    const INT_Rect bounds = crec->bounds;
    IterateImageData* d = IterateImage_Data(child);
    // Set just as a run sets it, so the image's constraint takes over the pending values in the
    // same way.
    d->pendingFromMap = 1;
    d->pendingDefined = static_cast<decltype(d->pendingDefined)>(defined);
    d->pendingBounds = bounds;
  }
}

}  // namespace

// Runs the whole iteration. It settles the depth, allocates the run's memory, saves the starting
// state, takes the steps, and then puts pre-images, path locations and random seed back before
// recomputing the chain. The images keep what the run gathered as pending values and samples.
void iterateMapConstraint(GObj map, const GObj*) {
  GObjRecord* rec = GObj_Deref(map);
  // A parametric map settles its buffers on each constraint, since its depth may just have
  // changed; other maps do so when the counter is 0.
  if (gConstrainingForNonDisplayPurposes == 0 || rec->relation == IterateMapByParametricDepth_C) {
    // Passed as a local copy, which may be lowered; the depth reached is stored in the map by the
    // call itself.
    uint32_t depth = Map_Data(map)->depth;
    iterMap_reallocateDepth(map, &depth);
  }
  // Constraints called from here on can see that they are not for display. The exits below lower
  // the counter again, so a new return must do so too.
  ++gConstrainingForNonDisplayPurposes;
  rec = GObj_Deref(map);
  rec->defined = 0;
  SetEmptyRect_UTIL(&rec->bounds);
  // Without children nobody would receive the samples, so the run is skipped.
  if (ThreadLength(rec->children) == 0) {
    --gConstrainingForNonDisplayPurposes;
    return;
  }
  // The locations of image points on paths, which randomised steps move.
  const uint32_t locationBytes = static_cast<uint32_t>(postImagePointOnPathAction(map, kPostImage_Measure));
  MapKindData* md = Map_Data(map);
  // The buffer is kept between runs and replaced when the total size differs or when an earlier
  // allocation failed.
  if (locationBytes != md->locationBufferSize || (locationBytes > 0 && !md->locationBuffer)) {
    if (md->locationBuffer) GMem_DisposeHandle(md->locationBuffer);
    md->locationBuffer = locationBytes
                             ? GMem_NewHandle(locationBytes, 0, "iterate:postImagePointOnPathLocBuffer", 0)
                             : kNullMemRef;
    md = Map_Data(map);
    // A refused buffer leaves the size at 0, and the run then goes on without randomising.
    md->locationBufferSize = md->locationBuffer ? locationBytes : 0;
  }

  Run r{};
  r.map = map;
  r.parents = GObj_Deref(map)->parents;
  r.n = md->preImageCount;
  r.m = md->mapCount;
  r.depth = md->depth;
  r.first = FirstPreImageCell(map);
  r.chain = iterMap_FirstChainCell(map);
  // With n = 2, m = 3 and depth 4 this is 2 * (2 * 4 + 2) = 20 entries. With one map it is 2 * n
  // at any depth, since no level needs saved rows.
  const size_t entries = static_cast<size_t>(r.n) * (static_cast<size_t>(r.m - 1) * r.depth + 2);
  const MemRef cache = GMem_NewHandle(static_cast<uint32_t>(entries * sizeof(CacheEntry)), 0, "iterate.c:imageCache", 0);
  if (!cache) {
    // The counter is lowered before leaving, and the images get their present state as the result.
    --gConstrainingForNonDisplayPurposes;
    KeepImagesAsShown(map);
    return;
  }
  int32_t cacheLock = 0;
  // Locked because the run keeps a raw pointer into the block through all its steps.
  GMem_Lock(cache, &cacheLock);
  r.cache = GMem_Ptr<CacheEntry>(cache);
  const bool locations = md->locationBuffer != kNullMemRef;
  r.randomize = md->randomize && locations;
  // The counter was raised above, so below 2 means this run is not nested inside another such
  // constraint.
  r.capture = gConstrainingForNonDisplayPurposes < 2;
  uint32_t savedSeed = 0;
  if (locations) {
    // Starting from the map's own seed makes a repeated run with the same inputs draw the same
    // numbers. The previous seed is put back afterwards, so other users of the generator are not
    // disturbed.
    savedSeed = Random_GetSeed("iterateMapConstraint");
    Random_SetSeed("iterateMapConstraint", md->randomSeed);
    postImagePointOnPathAction(map, kPostImage_Save);
  }

  const WebThread children = GObj_Deref(map)->children;
  const int32_t childCount = ThreadLength(children);
  r.images.reserve(static_cast<size_t>(childCount));
  const uint32_t imageCount = Map_Data(map)->imageCount;
  for (int32_t c = 0; c < childCount; ++c) {
    const GObj child = Cell(children, c);
    const GObjRecord* crec = GObj_Deref(child);
    // Tables have no sample buffer; they are collected apart and captured step by step.
    if (crec->relation == IteratedValuesTable_C) {
      r.tables.push_back(child);
      continue;
    }
    if (crec->kind != IterateImageKind || crec->relation != IterateImage_C) continue;
    ImageRun i{};
    i.image = child;
    // The record stays locked for the run, together with its sample buffer when that is used.
    GMem_Lock(child, &i.recordLock);
    IterateImageData* d = IterateImage_Data(child);
    // Falls back to parent 0, the iterated object, when no sampled object is set.
    i.object = d->sampledObject ? d->sampledObject : GObj_GetParent(child, 0);
    i.colorized = d->isColorized != 0;
    i.secondBounds = GObjKind_Row(GObj_Deref(i.object)->kind).secondBounds != 0;
    // Only a buffer sized for this depth is written.
    if (d->sampleBuffer && d->vectorServer && d->sampleCapacity == imageCount) {
      GMem_Lock(d->sampleBuffer, &i.bufferLock);
      i.append = d->vectorServer->getRecordSampleProc(i.object, kVectorForm_Iteration, &i.extra);
      d = IterateImage_Data(child);
      // Keeps the data the server prepared for recording with the image, so that it remains after
      // the run ends.
      std::memcpy(d->vectorHeader, &i.extra, sizeof i.extra);
      // If the server gives no append procedure the cursor stays null, and the image gathers
      // bounds without samples.
      if (i.append) {
        i.cursor = GMem_Ptr<unsigned char>(d->sampleBuffer);
        i.end = i.cursor + static_cast<size_t>(d->sampleCapacity) * d->sampleSize;
      }
    }
    d->appendProc = i.append;
    d->writeCursor = i.cursor;
    d->pendingFromMap = 1;
    // Starts undefined with empty bounds; one defined step is enough to set it to 1.
    d->pendingDefined = 0;
    SetEmptyRect_UTIL(&d->pendingBounds);
    SetEmptyRect_UTIL(&GObj_Deref(child)->secondBounds);
    r.images.push_back(i);
  }
  // One entry more than the maps, because maps count from 1 and entry 0 is unused.
  r.overlap.assign(static_cast<size_t>(r.m) + 1, 0);
  for (int32_t i = 1; i <= r.m; ++i) r.overlap[static_cast<size_t>(i)] = static_cast<char>(iterMap_imagesOverlapPreImages(map, i));

  // Saves the starting pre-images in row 0, which must happen before the first step overwrites
  // them.
  for (int32_t j = 0; j < r.n; ++j) CopyImageToCache(PreImage(r, j), r.cache + j);
  if (r.capture)
    for (GObj table : r.tables) Table_CaptureIteratedValuesSample(table, 0, 0);
  // A depth of 0 takes no steps, so the images end up undefined with empty bounds.
  if (r.depth > 0) IterateLevel(r, 0);
  // After the last step of a single map the iterated points still hold the final iterate. It has
  // to be read here, before the pre-images are restored and the chain is recomputed.
  if (r.m == 1)
    for (const ImageRun& i : r.images)
      if (GObj_Deref(i.object)->kind == PointKind) {
        IterateImageData* d = IterateImage_Data(i.image);
        d->finalPointDefined = GObj_Deref(i.object)->defined ? 1 : 0;
        d->finalPoint = Point_Data(i.object)->location;
      }
  for (int32_t j = 0; j < r.n; ++j) RestoreImageFromCache(r.cache + j, PreImage(r, j));

  for (const ImageRun& i : r.images) {
    IterateImageData* d = IterateImage_Data(i.image);
    // The same condition under which the buffer was locked, so that locks and unlocks pair up.
    if (d->sampleBuffer && d->sampleCapacity == imageCount && d->vectorServer) GMem_Unlock(d->sampleBuffer, i.bufferLock);
    // The cursor points into a buffer that is no longer locked, so it is not kept.
    d->writeCursor = nullptr;
    if (!i.secondBounds) GObj_Deref(i.image)->secondBounds = d->pendingBounds;
    GMem_Unlock(i.image, i.recordLock);
  }
  if (locations) {
    // The saved locations must be back before the chain is recomputed below, or the chain would be
    // computed from the last random positions.
    postImagePointOnPathAction(map, kPostImage_Restore);
    Random_SetSeed("iterateMapConstraint", savedSeed);
  }
  gLastRunSteps = r.steps;
  // Brings the chain back to the state before the steps, now that the pre-images and path
  // locations are restored. It runs with the counter still raised.
  RecomputeChain(r);
  --gConstrainingForNonDisplayPurposes;
  GMem_Unlock(cache, cacheLock);
  GMem_DisposeHandle(cache);
}

void iterateMapByParametricDepthConstraint(GObj map, const GObj* parents) {
  MapKindData* md = Map_Data(map);
  const uint32_t depth = Iterate_DepthFromParameter(GObj_GetParent(map, 0), md->mapCount);
  // The depth is stored first; iterateMapConstraint then resizes the buffers to it and may lower
  // it.
  if (depth != md->depth) md->depth = depth;
  iterateMapConstraint(map, parents);
}

// Lists the objects that descend from the pre-images, in sketch order. If a pre-image itself
// descends from one of them, it is returned in conflicting and the answer is an empty list.
GObj GetPreImageAffectList(GObj first, GObj* conflicting, int32_t* count) {
  // The result is threaded through the chain links, so the caller must hold lock 0 for as long as
  // it reads the list.
  Assert_Locked(0);
  *conflicting = kNullMemRef;
  *count = 0;
  // The test below relies on the second stamp being larger than the first: a parent stamped with
  // either one is a pre-image or an object already found to descend from one.
  const uint32_t preStamp = Sketch_NextStamp();
  for (GObj g = first; g; g = GObj_Deref(g)->chainLink) GObj_Deref(g)->stamp = preStamp;
  const uint32_t stamp = Sketch_NextStamp();
  GObj head = kNullMemRef, tail = kNullMemRef;
  // A single pass is enough as long as parents stand before their children in the sketch list.
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    GObjRecord* rec = GObj_Deref(g);
    WebShortType parents = 0;
    const WebCell* cells = Web_GetThreadCellsAndLength(rec->parents, &parents);
    bool descends = false;
    for (WebShortType i = 0; i < parents && !descends; ++i)
      descends = GObj_Deref(static_cast<GObj>(cells[i]))->stamp >= preStamp;
    if (!descends) continue;
    // An object still carrying the first stamp is a pre-image, and it cannot both drive the
    // iteration and be driven by it.
    if (rec->stamp == preStamp) {
      *conflicting = g;
      *count = 0;
      return kNullMemRef;
    }
    rec->stamp = stamp;
    GObj_AppendToChain(g, &head, &tail);
    ++*count;
  }
  return head;
}

// Builds the map's parents as depth parameter, mapping, then drive chain. The mapping thread is
// disposed of whatever the outcome, and an empty thread is returned on a conflict, on a total that
// is too long, or on refused memory.
WebThread iterMap_prepareThreads(GObj depthParameter, uint16_t n, uint16_t m, WebThread* mapping) {
  const int32_t cells = n * (m + 1);
  Web_UpdateThreadLength(*mapping, static_cast<WebShortType>(std::min(cells, ThreadLength(*mapping))));
  Assert_Lock(0, "iterMap_prepareThreads");
  // Links the pre-images through chainLink, the form in which GetPreImageAffectList takes them.
  for (int32_t j = 0; j < n; ++j)
    GObj_Deref(Cell(*mapping, j))->chainLink = j + 1 < n ? Cell(*mapping, j + 1) : kNullMemRef;
  GObj conflicting = kNullMemRef;
  int32_t count = 0;
  const GObj list = GetPreImageAffectList(n > 0 ? Cell(*mapping, 0) : kNullMemRef, &conflicting, &count);
  WebThread parents = kEmptyThread;
  if (list) {
    int32_t kept = 0;
    // Counted first because the thread is allocated at its full length. Objects with a free
    // constraint are left out of the count here and skipped again when the cells are added.
    for (GObj g = list; g; g = GObj_Deref(g)->chainLink)
      if (!(Constraint_Row(GObj_Deref(g)->relation).flags & kConstraintFlag_Free)) ++kept;
    Porvane_Assert(kept > 0, 2, "Iterate_actionProc() has excluded everyone from BAP!");
    const int32_t total = (depthParameter ? 1 : 0) + cells + kept;
    if (kept > 0 && total <= kWebMaxThreadLength && Web_PreallocateThread(static_cast<WebShortType>(total), 0, &parents)) {
      bool ok = true;
      if (depthParameter) ok = Web_AddCellToThread(&parents, depthParameter) != 0;
      for (int32_t c = 0; ok && c < cells; ++c) ok = Web_AddCellToThread(&parents, Cell(*mapping, c)) != 0;
      // Adding in list order gives the chain the sketch order that GetPreImageAffectList produced.
      for (GObj g = list; ok && g; g = GObj_Deref(g)->chainLink)
        if (!(Constraint_Row(GObj_Deref(g)->relation).flags & kConstraintFlag_Free))
          ok = Web_AddCellToThread(&parents, g) != 0;
      // A partly filled thread is released, so the caller sees either a complete thread or an
      // empty one.
      if (!ok) Web_DisposeThread(&parents);
    }
  }
  Assert_Unlock(0);
  Web_DisposeThread(mapping);
  return parents;
}

int CreateIterImages(GObj map, int nonPointImagesOnly, int speculative, int tabulate, int* outNonPointImageMade,
                     int* outPointImageMade, int* outTableMade) {
  const int32_t first = FirstPreImageCell(map), n = Map_Data(map)->preImageCount;
  const int32_t chain = iterMap_FirstChainCell(map);
  std::vector<GObj> objects, tabulated;
  {
    const WebThread parents = GObj_Deref(map)->parents;
    // The chain is copied out first, so the loop below does not walk a thread while objects are
    // being created.
    for (int32_t c = chain; c < ThreadLength(parents); ++c) objects.push_back(Cell(parents, c));
  }
  const auto isPreImage = [map, first, n](GObj g) {
    for (int32_t j = 0; j < n; ++j)
      if (GObj_GetParent(map, first + j) == g) return true;
    return false;
  };
  bool made = false, failed = false;
  for (GObj object : objects) {
    const GObjRecord* rec = GObj_Deref(object);
    // A visible, vectorizable object gets an image. One that fails this test can still go to the
    // table if it is a visible value.
    bool imaged = rec->hidden == 0 && IsVectorizable(object, 1) && !isPreImage(object);
    if (imaged && nonPointImagesOnly && rec->kind == PointKind) {
      imaged = false;
      *outPointImageMade = 1;
    }
    if (!imaged) {
      if (IsTabulatable(object) && !isPreImage(object)) tabulated.push_back(object);
      continue;
    }
    Porvane_Assert(!(Constraint_Row(rec->relation).flags & kConstraintFlag_Free), 2,
                   "Why is this gobj vectorable but not propogating affect?");
    WebThread parents = kEmptyThread;
    uint16_t flags = 0;
    GObj image = kNullMemRef;
    // The order matters: the object is parent 0 and the map parent 1, which is how the run and
    // IterateUI_IsPointIterateImage find them.
    if (Web_AddCellToThread(&parents, object) && Web_AddCellToThread(&parents, map))
      image = GObj_CreateWithDefaults(IterateImage_C, nullptr, parents, kEmptyThread, 1, 0, rec->hidden, &flags);
    else
      Web_DisposeThread(&parents);
    if (!image) {
      // The images made so far are left in place; the caller disposes of the whole construction
      // when 0 is returned.
      failed = true;
      break;
    }
    if (speculative) GObj_Deref(image)->appearance |= kGObjAppearance_Speculative;
    if (GObj_Deref(object)->kind == PointKind)
      *outPointImageMade = 1;
    else
      *outNonPointImageMade = 1;
    made = true;
  }
  // The table flag is set whenever there are values to tabulate, even if tabulate is 0 and no
  // table is built. The point flag likewise covers points skipped by nonPointImagesOnly.
  if (!failed && !tabulated.empty()) {
    if (tabulate) {
      WebThread parents = kEmptyThread;
      // The map comes first among the table's parents, followed by the values in chain order.
      bool ok = Web_AddCellToThread(&parents, map) != 0;
      for (GObj g : tabulated) ok = ok && Web_AddCellToThread(&parents, g) != 0;
      uint16_t flags = 0;
      const GObj table = ok ? GObj_CreateFromRelation(IteratedValuesTable_C, nullptr, parents, kEmptyThread, 1, 0, &flags)
                            : kNullMemRef;
      if (!ok) Web_DisposeThread(&parents);
      if (table) {
        if (speculative) GObj_Deref(table)->appearance |= kGObjAppearance_Speculative;
        made = true;
      } else {
        failed = true;
      }
    }
    *outTableMade = 1;
  }
  // A map that produced neither an image nor a table counts as a failure.
  if (failed || !made) return 0;
  uint32_t depth = Map_Data(map)->depth;
  // Sizes the buffers and the table together, now that the map has its children.
  iterMap_reallocateDepth(map, &depth);
  return 1;
}

void iterMap_disposeConstruction(GObj map) {
  Assert_Lock(0, "iterMap_disposeConstruction");
  GObj first = kNullMemRef, last = kNullMemRef;
  Undo_DeleteGObjAndChildrenAndPossiblyParents(map, &first, &last);
  // The list is copied before the lock is released, as the chain links may be reused after that
  // and the objects are disposed of one by one.
  std::vector<GObj> deleted;
  for (GObj g = first; g; g = GObj_Deref(g)->chainLink) deleted.push_back(g);
  Assert_Unlock(0);
  for (GObj g : deleted) {
    Web_DisposeThread(&GObj_Deref(g)->parents);
    GObj_dispose(g, 0, 1);
  }
}

// Takes over the mapping thread, including when it fails. It prepares the parents, creates the
// map, then its images and table, and undoes everything if none of these can be made.
GObj iterMap_construct(WebThread mapping, GObj depthParameter, uint16_t n, uint16_t m, uint32_t depth,
                       uint32_t finalIterationOnly, int nonPointImagesOnly, int tabulate, uint32_t randomize,
                       int speculative, int* outNonPointImageMade, int* outPointImageMade, int* outTableMade) {
  *outNonPointImageMade = *outPointImageMade = *outTableMade = 0;
  if (n == 0 || m == 0 || ThreadLength(mapping) != n * (m + 1)) {
    Porvane_Assert(0, 2, "iterMap_construct() handed an illegal thread.");
    Web_DisposeThread(&mapping);
    return kNullMemRef;
  }
  WebThread parents = iterMap_prepareThreads(depthParameter, n, m, &mapping);
  if (parents == kEmptyThread) return kNullMemRef;
  // A depth parameter overrides the depth that was passed in.
  if (depthParameter) depth = Iterate_DepthFromParameter(depthParameter, m);
  // Two draws make one 32-bit seed. Separate statements fix their order: 0x1234 and then 0x5678
  // give 0x12345678.
  const uint32_t high = static_cast<uint32_t>(Random_Next("iterMap_construct"));
  const uint32_t low = static_cast<uint32_t>(Random_Next("iterMap_construct"));
  MapCreationData init{n, m, depth, finalIterationOnly ? 1u : 0u, randomize ? 1u : 0u, (high << 16) | low};
  uint16_t flags = 0;
  const GObj map = GObj_CreateFromRelation(depthParameter ? IterateMapByParametricDepth_C : IterateMap_C, &init, parents,
                                           kEmptyThread, 1, 0, &flags);
  if (!map) return kNullMemRef;
  if (!CreateIterImages(map, nonPointImagesOnly, speculative, tabulate, outNonPointImageMade, outPointImageMade,
                        outTableMade)) {
    iterMap_disposeConstruction(map);
    return kNullMemRef;
  }
  // Trimming needs the images and the table to exist, since it keeps what they depend on. A
  // speculative map keeps its full chain and records no undo step.
  if (!speculative) {
    DetermineIterateDriveChain(map);
    RecordUndo(map);
  }
  return map;
}

int64_t iterMap_Debug_LastRunSteps() { return gLastRunSteps; }
