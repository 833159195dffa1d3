// The object cache. An entry is one block: its header, the key's objects, the handles of
// its nodes (one per key object, each in that object's list) and, per kind, the stamps
// (the change counts the data was made for) and the data. Entries are found through the
// list of the key's first object and never evicted for space.
#include "porvane/obj_cache.h"

#include <cstring>

#include "paths/path_pair.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"

namespace {

// Keeps data derived from an ordered list of objects and recomputes it when an object's change
// count differs from the one stored with the data. A lookup walks the node list of the key's first
// object, makes the entry and the kind's data when absent, then compares stamps and runs the
// kind's update if any differs. An entry is linked into the list of every object in its key, so
// disposing or invalidating one object reaches all entries that hold it.
struct ObjCacheNode {
  MemRef entry;
  int32_t index;  // the object's position in the key
  MemRef prev;
  MemRef next;
};

// Both members are filled together once the kind's data exists, so a slot has either both or
// neither; stamps[i] belongs to the object at position i of the key.
struct KindSlot {
  MemRef stamps;  // count change counts, or none
  void* data;
};

struct EntryHeader {
  int32_t count;
  int32_t reserved;
  KindSlot kinds[kObjCacheKindCount];
  // then GObj keys[count], MemRef nodes[count]
};

EntryHeader* Header(MemRef entry) { return GMem_Ptr<EntryHeader>(entry); }
GObj* Keys(MemRef entry) { return reinterpret_cast<GObj*>(Header(entry) + 1); }
// Handles to objects and to nodes are the same 4-byte type, so stepping count keys past the start
// lands on the nodes. For a key of two, the keys lie at bytes 0 and 4 after the header and the
// nodes at 8 and 12. The count must therefore be stored before this is used.
MemRef* Nodes(MemRef entry) { return Keys(entry) + Header(entry)->count; }
ObjCacheNode* Node(MemRef node) { return GMem_Ptr<ObjCacheNode>(node); }
int32_t* Stamps(MemRef stamps) { return GMem_Ptr<int32_t>(stamps); }

bool ObjCache_KeysMatch(MemRef entry, const ObjCacheKey* key) {
  // Comparing the counts first keeps the byte comparison inside both arrays when the lengths
  // differ.
  if (Header(entry)->count != key->count) return false;
  return std::memcmp(Keys(entry), key->objects, static_cast<size_t>(key->count) * sizeof(GObj)) == 0;
}

MemRef ObjCache_FindEntry(const ObjCacheKey* key) {
  // The list also holds entries in which this object stands at a later position; the key
  // comparison rejects those. Reading objects[0] requires a key that is not empty.
  for (MemRef node = GObj_Deref(key->objects[0])->cacheEntries; node; node = Node(node)->next)
    if (ObjCache_KeysMatch(Node(node)->entry, key)) return Node(node)->entry;
  return kNullMemRef;
}

void ObjCache_LinkKeyNode(GObj gobj, MemRef node) {
  GObjRecord* rec = GObj_Deref(gobj);
  ObjCacheNode* n = Node(node);
  n->prev = kNullMemRef;
  n->next = rec->cacheEntries;
  if (rec->cacheEntries) Node(rec->cacheEntries)->prev = node;
  rec->cacheEntries = node;
}

void ObjCache_UnlinkKeyNode(GObj gobj, MemRef node) {
  // A node without a predecessor is the head of its object's list, so the object's own field has
  // to move on to the next node. The gobj passed in must be the one whose list holds the node.
  const ObjCacheNode n = *Node(node);
  if (n.prev)
    Node(n.prev)->next = n.next;
  else
    GObj_Deref(gobj)->cacheEntries = n.next;
  if (n.next) Node(n.next)->prev = n.prev;
}

MemRef ObjCache_NewEntry(const ObjCacheKey* key) {
  const size_t bytes = sizeof(EntryHeader) + static_cast<size_t>(key->count) * (sizeof(GObj) + sizeof(MemRef));
  const MemRef entry = GMem_NewHandle(static_cast<uint32_t>(bytes), kGMemFlag_Clear, "ObjCache_NewEntry()", 0);
  if (!entry) return kNullMemRef;
  Header(entry)->count = key->count;
  std::memcpy(Keys(entry), key->objects, static_cast<size_t>(key->count) * sizeof(GObj));
  for (int32_t i = 0; i < key->count; ++i) {
    const MemRef node = GMem_NewHandle(sizeof(ObjCacheNode), kGMemFlag_Clear, "ObjCache_NewEntry():node", 0);
    if (!node) {
      // Only the nodes before i exist at this point: a refusal at i = 2 frees nodes 0 and 1, then
      // the entry block.
      for (int32_t j = 0; j < i; ++j) GMem_DisposeHandle(Nodes(entry)[j]);
      GMem_DisposeHandle(entry);
      return kNullMemRef;
    }
    Nodes(entry)[i] = node;
  }
  // Linked only once everything exists, so a refusal leaves no object pointing at a node.
  for (int32_t i = 0; i < key->count; ++i) {
    const MemRef node = Nodes(entry)[i];
    Node(node)->entry = entry;
    Node(node)->index = i;
    ObjCache_LinkKeyNode(key->objects[i], node);
  }
  return entry;
}

bool ObjCache_AllocateKindData(MemRef entry, const ObjCacheKey* key, int32_t kind) {
  const MemRef stamps = GMem_NewHandle(static_cast<uint32_t>(key->count) * sizeof(int32_t), kGMemFlag_Clear,
                                       "ObjCache_AllocateKindData()", 0);
  if (!stamps) return false;
  void* data = gObjCacheKinds[kind].create(key);
  if (!data) {
    GMem_DisposeHandle(stamps);
    return false;
  }
  // The slot is written only after both allocations succeed. On failure it stays empty, so the
  // entry remains usable and a later request tries again.
  KindSlot& slot = Header(entry)->kinds[kind];
  slot.stamps = stamps;
  slot.data = data;
  return true;
}

bool ObjCache_IsStale(MemRef entry, int32_t kind) {
  const int32_t* stamps = Stamps(Header(entry)->kinds[kind].stamps);
  const int32_t count = Header(entry)->count;
  for (int32_t i = 0; i < count; ++i)
    if (GObj_Deref(Keys(entry)[i])->changeCount != stamps[i]) return true;
  return false;
}

void ObjCache_StoreStamps(MemRef entry, int32_t kind) {
  int32_t* stamps = Stamps(Header(entry)->kinds[kind].stamps);
  const int32_t count = Header(entry)->count;
  for (int32_t i = 0; i < count; ++i) stamps[i] = GObj_Deref(Keys(entry)[i])->changeCount;
}

// Unlinks the entry from all its objects, not just the one being disposed, so the other objects of
// the key must still be live here. The entry block goes last because the keys, nodes and kind
// slots are read from it.
void ObjCache_DisposeEntry(MemRef entry) {
  const int32_t count = Header(entry)->count;
  for (int32_t i = 0; i < count; ++i) {
    const MemRef node = Nodes(entry)[i];
    ObjCache_UnlinkKeyNode(Keys(entry)[i], node);
    GMem_DisposeHandle(node);
  }
  for (int32_t kind = 0; kind < kObjCacheKindCount; ++kind) {
    const KindSlot slot = Header(entry)->kinds[kind];
    if (!slot.data) continue;
    gObjCacheKinds[kind].dispose(entry, slot.data);
    GMem_DisposeHandle(slot.stamps);
  }
  GMem_DisposeHandle(entry);
}

// Kind 0: an empty stitch-intersection table, filled by its update.
void* PathPair_CreateCacheData(const ObjCacheKey*) {
  void* table = Porv_malloc(sizeof(PathPair), "PathPair_CreateCacheData()");
  if (table) std::memset(table, 0, sizeof(PathPair));
  return table;
}

void PathPair_DisposeCacheData(MemRef, void* data) { Porv_free(data); }
}  // namespace

const ObjCacheKind gObjCacheKinds[kObjCacheKindCount] = {
    {PathPair_CreateCacheData, PathPair_DisposeCacheData, PathPair_UpdateCacheData},  // 0 the path pair
};

void* ObjCache_GetData(const ObjCacheKey* key, int32_t kind) {
  Porvane_Assert(key->count > 0 && kind >= 0 && kind < kObjCacheKindCount, 2,
                 "ObjCache_GetData() called with an empty key or an unknown kind.");
  MemRef entry = ObjCache_FindEntry(key);
  if (!entry) entry = ObjCache_NewEntry(key);
  if (!entry) return nullptr;
  if (!Header(entry)->kinds[kind].data && !ObjCache_AllocateKindData(entry, key, kind)) return nullptr;
  void* data = Header(entry)->kinds[kind].data;
  if (ObjCache_IsStale(entry, kind)) {
    gObjCacheKinds[kind].update(key, data);
    // Stamps are taken after the update, so a change count that the update itself raises is
    // recorded as current. The returned data stays owned by the cache and lasts until an object of
    // the key has its entries disposed.
    ObjCache_StoreStamps(entry, kind);
  }
  return data;
}

// The list head is read afresh on each pass because disposing an entry removes its nodes from this
// list, which also covers an object that appears twice in one key.
void ObjCache_DisposeGObjEntries(GObj gobj) {
  while (const MemRef node = GObj_Deref(gobj)->cacheEntries) ObjCache_DisposeEntry(Node(node)->entry);
}

void ObjCache_InvalidateGObjStamps(GObj gobj) {
  const int32_t changeCount = GObj_Deref(gobj)->changeCount;
  for (MemRef node = GObj_Deref(gobj)->cacheEntries; node; node = Node(node)->next) {
    const MemRef entry = Node(node)->entry;
    for (int32_t kind = 0; kind < kObjCacheKindCount; ++kind) {
      const MemRef stamps = Header(entry)->kinds[kind].stamps;
      // One differing stamp is enough to make the whole entry stale. With a change count of 7 the
      // stamp becomes 6, so the next request finds 7 != 6 and runs the update; nothing is
      // recomputed here. Kinds that have no data yet have no stamps and are skipped.
      if (stamps) Stamps(stamps)[Node(node)->index] = changeCount - 1;
    }
  }
}

int32_t ObjCache_CountGObjEntries(GObj gobj) {
  int32_t n = 0;
  for (MemRef node = GObj_Deref(gobj)->cacheEntries; node; node = Node(node)->next) ++n;
  return n;
}
