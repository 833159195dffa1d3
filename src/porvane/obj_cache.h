// The object cache: data derived from an ordered set of objects (the key), kept current by
// the objects' change counts and dropped when any of them is disposed. Each object heads a
// list of cache nodes, one per entry whose key holds it, through its 32-bit cacheEntries
// field, which names a node by its handle. One cache kind exists: the stitch intersections
// of a pair of paths. User-interface thread only.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// Built by the caller: the objects in order. (A, B) and (B, A) are two keys.
struct ObjCacheKey {
  const GObj* objects;
  int32_t count;
};

constexpr int32_t kObjCacheKind_PathPair = 0;
constexpr int32_t kObjCacheKindCount = 1;

// One row per cache kind: make the kind's data for a key (none when it cannot), free it,
// and bring it up to date for the key.
struct ObjCacheKind {
  void* (*create)(const ObjCacheKey* key);
  void (*dispose)(MemRef entry, void* data);
  void (*update)(const ObjCacheKey* key, void* data);
};
extern const ObjCacheKind gObjCacheKinds[kObjCacheKindCount];

// The kind's current data for the key, made or brought up to date as needed; none when
// memory runs out or the kind cannot make it (nothing is left half made).
void* ObjCache_GetData(const ObjCacheKey* key, int32_t kind);
// Disposes every entry whose key holds the object (GObj_dispose).
void ObjCache_DisposeGObjEntries(GObj gobj);
// Marks the data of every entry holding the object as stale.
void ObjCache_InvalidateGObjStamps(GObj gobj);
// The number of entries whose key holds the object (its node list's length).
int32_t ObjCache_CountGObjEntries(GObj gobj);
