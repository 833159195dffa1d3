// The object list and its order keys. A key lies between its neighbours' keys; an object
// linked where its neighbours' keys leave no room gets room by relabelling: the smallest
// aligned range of key values around the place whose objects stay below a density bound
// that tightens with the range's size is spread out evenly. An insertion therefore rewrites
// O(log n) keys amortised, however many insertions aim at one place (a run moved into one
// gap, an undone deletion of a long chain, repeated head insertions).
//
// The walk over the objects reached from some roots strings them on their chain links
// breadth first, which needs no memory, and then sorts them by key in the sketch's
// traversal scratch unless they were found in list order already.
#include "gobjdefs/gobj_list.h"

#include <algorithm>
#include <cmath>

#include "gobjdefs/action_kind.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/uicommnd/available_commands.h"
#include "sketch/drawing_layers.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"
#include "sketch/traversal_scratch.h"
#include "ui/motion.h"

namespace {

constexpr int32_t kObjectsFamily = 12;  // the commands that depend on which objects exist

// Keys run from 1 to 2^32 - 1; 0 and 2^32 stand for the places before the head and after the
// tail. Appending leaves a wide gap behind the new object, so that the next one has room.
constexpr uint64_t kKeyEnd = uint64_t{1} << 32;
constexpr uint64_t kAppendGap = 4096;
constexpr int32_t kKeyBits = 32;

// The most objects a range of 2^level keys may hold once it is relabelled: (2 n)^(level / 32)
// for a list of n objects, so that the whole key space can always take the list, the bound
// on density tightens by the same factor at every level, and that factor is as large as the
// list's length allows (the larger it is, the fewer keys an insertion rewrites); never more
// than half the range's keys, so that relabelled keys keep a gap.
uint64_t RangeCapacity(int32_t level, double log2TwiceCount) {
  const double capacity = std::exp2(level * log2TwiceCount / kKeyBits);
  const uint64_t half = uint64_t{1} << (level - 1);
  return capacity >= static_cast<double>(half) ? half : static_cast<uint64_t>(capacity);
}

uint64_t gKeysWritten = 0;

uint64_t KeyOf(GObj g) { return GObj_Deref(g)->listOrder; }

// Gives the just linked object, which has no key yet, room among its neighbours: the
// smallest aligned range around its predecessor's key that can take its objects and the new
// one is spread evenly over its keys.
void Relabel(const Sketch* sketch, GObj gobj, GObjRecord* rec) {
  const double log2TwiceCount = std::log2(2.0 * std::max(sketch->listedCount, 1));
  const uint64_t at = rec->prevInSketch ? KeyOf(rec->prevInSketch) : 0;
  GObj first = gobj, last = gobj;
  uint64_t count = 1;
  for (int32_t level = 1; level <= kKeyBits; ++level) {
    const uint64_t size = uint64_t{1} << level;
    const uint64_t base = at & ~(size - 1);
    for (GObj p = GObj_Deref(first)->prevInSketch; p && KeyOf(p) >= base; p = GObj_Deref(p)->prevInSketch) {
      first = p;
      ++count;
    }
    for (GObj n = GObj_Deref(last)->nextInSketch; n && KeyOf(n) < base + size; n = GObj_Deref(n)->nextInSketch) {
      last = n;
      ++count;
    }
    if (count > RangeCapacity(level, log2TwiceCount) && level < kKeyBits) continue;
    // Object k of the range takes the middle of its share of the range's keys.
    uint64_t k = 0;
    for (GObj g = first;; g = GObj_Deref(g)->nextInSketch, ++k) {
      GObj_Deref(g)->listOrder = static_cast<uint32_t>(base + (2 * k + 1) * size / (2 * count));
      if (g == last) break;
    }
    gKeysWritten += count;
    return;
  }
}

// Gives a freshly linked object a key between its neighbours': never more than an appended
// object's gap above its predecessor's. Objects linked one after the other into one gap (an
// undone deletion put back where its keys left room, a run moved after a parent) then use
// the gap a little at a time; taking its middle each time would use it up after a few dozen
// objects and key the neighbourhood again and again.
void AssignKey(const Sketch* sketch, GObj gobj, GObjRecord* rec) {
  const uint64_t low = rec->prevInSketch ? KeyOf(rec->prevInSketch) : 0;
  const uint64_t high = rec->nextInSketch ? KeyOf(rec->nextInSketch) : kKeyEnd;
  if (high - low > 1) {
    rec->listOrder = static_cast<uint32_t>(low + std::min(kAppendGap, (high - low) / 2));
    ++gKeysWritten;
    return;
  }
  Relabel(sketch, gobj, rec);
}

// Links the record between prev and next (either may be none), fixing head and tail.
void LinkBetween(Sketch* sketch, GObj gobj, GObjRecord* rec, GObj prev, GObj next) {
  rec->prevInSketch = prev;
  rec->nextInSketch = next;
  if (prev)
    GObj_Deref(prev)->nextInSketch = gobj;
  else
    sketch->objectListHead = gobj;
  if (next)
    GObj_Deref(next)->prevInSketch = gobj;
  else
    sketch->objectListTail = gobj;
  ++sketch->listedCount;
  AssignKey(sketch, gobj, rec);
}

void Unlink(Sketch* sketch, GObjRecord* rec) {
  if (rec->prevInSketch)
    GObj_Deref(rec->prevInSketch)->nextInSketch = rec->nextInSketch;
  else
    sketch->objectListHead = rec->nextInSketch;
  if (rec->nextInSketch)
    GObj_Deref(rec->nextInSketch)->prevInSketch = rec->prevInSketch;
  else
    sketch->objectListTail = rec->prevInSketch;
  rec->prevInSketch = rec->nextInSketch = kGObjUnlinked;
  --sketch->listedCount;
}

}  // namespace

void addGObjToSketch(GObj gobj, GObj after) {
  GObjRecord* rec = GObj_Deref(gobj);
  Porvane_Assert(rec->prevInSketch == kGObjUnlinked, 2, "addGObjToSketch() adding an already added GObj(prev)");
  Porvane_Assert(rec->nextInSketch == kGObjUnlinked, 2, "addGObjToSketch() adding an already added GObj(next)");
  Porvane_Assert(gSketch != nullptr, 2, "addGObjToSketch() called when no sketch is active.");
  Sketch* sketch = gSketch;
  Listening_Shout(&rec->listeners, GObj_ShoutData(gobj), kGObjMessage_Added);
  ++sketch->topologyCounter;
  Role_StatusChanged(gobj, 3);
  if (after == kAddAtTail)
    LinkBetween(sketch, gobj, rec, sketch->objectListTail, kNullMemRef);
  else if (after == kNullMemRef)
    LinkBetween(sketch, gobj, rec, kNullMemRef, sketch->objectListHead);
  else
    LinkBetween(sketch, gobj, rec, after, GObj_Deref(after)->nextInSketch);
  DrawingLayers_NoteListed(gobj);
  addGObjToDrawingLayer(gobj);
  if (rec->hidden == 1) ++sketch->numUserHiddenGObjs;
  if (gSketchIsFrontmost) UIC_MarkFamilyStale(kObjectsFamily);
}

void GObj_removeFromSketch(GObj gobj) {
  GObjRecord* rec = GObj_Deref(gobj);
  Listening_Shout(&rec->listeners, GObj_ShoutData(gobj), kGObjMessage_Removed);
  Porvane_Assert(rec->prevInSketch != kGObjUnlinked, 2, "GObj_removeFromSketch() removing aGObj not in the list(prev)");
  Porvane_Assert(rec->nextInSketch != kGObjUnlinked, 2, "GObj_removeFromSketch() removing aGObj not in the list(next)");
  Motion_ReleaseGObjFromMotion(gobj, 1, 1);
  ActionButton_PrepareForDisposal(gobj);
  Sketch* sketch = gSketch;
  ++sketch->topologyCounter;
  DrawingLayers_NoteUnlisted(gobj);
  Unlink(sketch, rec);
  GObj_RemoveFromDrawingLayer(gobj);
  if (rec->hidden == 1) --sketch->numUserHiddenGObjs;
}

void GObj_RelinkAfter(GObj gobj, GObj after) {
  Sketch* sketch = gSketch;
  GObjRecord* rec = GObj_Deref(gobj);
  DrawingLayers_NoteUnlisted(gobj);
  Unlink(sketch, rec);
  LinkBetween(sketch, gobj, rec, after, GObj_Deref(after)->nextInSketch);
  DrawingLayers_NoteListed(gobj);
}

namespace {

// Puts the chain that follows `before` (or starts at *head when before is none) in list order
// by sorting keys in the traversal scratch, leaving out objects outside the list; false when
// no room can be had (the chain is then unchanged). count: the objects in that part.
bool SortChainByKey(GObj* head, GObj before, int32_t count) {
  uint64_t* keys = reinterpret_cast<uint64_t*>(TraversalScratch_Reserve(2u * static_cast<uint32_t>(count)));
  if (!keys) return false;
  int32_t n = 0;
  for (GObj g = before ? GObj_Deref(before)->chainLink : *head; g; g = GObj_Deref(g)->chainLink) {
    const GObjRecord* rec = GObj_Deref(g);
    if (GObj_IsListed(rec)) keys[n++] = (uint64_t{rec->listOrder} << 32) | g;
  }
  std::sort(keys, keys + n);
  GObj* link = before ? &GObj_Deref(before)->chainLink : head;
  for (int32_t i = 0; i < n; ++i) {
    const GObj g = static_cast<GObj>(keys[i] & 0xFFFFFFFFu);
    *link = g;
    link = &GObj_Deref(g)->chainLink;
  }
  *link = kNullMemRef;
  return true;
}

// The same without memory: one pass over the list from `from`, taking the stamped objects
// but `skip` until `wanted` are taken.
void ChainStampedInListOrder(GObj* head, GObj before, GObj from, GObj skip, uint32_t stamp, int32_t wanted) {
  GObj* link = before ? &GObj_Deref(before)->chainLink : head;
  int32_t n = 0;
  for (GObj g = from; g && n < wanted; g = GObj_Deref(g)->nextInSketch) {
    GObjRecord* rec = GObj_Deref(g);
    if (rec->stamp != stamp || g == skip) continue;
    *link = g;
    link = &rec->chainLink;
    ++n;
  }
  *link = kNullMemRef;
}

}  // namespace

int32_t GObj_ReachInListOrder(GObj* head, int singleRoot, GObjEdgeProc follow, void* data) {
  Assert_Locked(0);
  Assert_Lock(1, "GObj_ReachInListOrder()");
  const uint32_t stamp = Sketch_NextStamp();
  const GObj root = *head;
  GObjRecord* rootRec = GObj_Deref(root);
  const bool single = singleRoot != 0;

  // The chain is its own queue: the children of each of its objects in turn are appended
  // when reached for the first time. Meanwhile it notes whether it is in list order, how
  // many of its objects are to be ordered, and the earliest of them.
  GObj last = root;
  int32_t count = 0;      // objects in the chain
  int32_t ordered = 0;    // listed objects that take part in the ordering
  bool inOrder = true;
  uint32_t lastKey = 0;
  GObj earliest = kNullMemRef;
  auto note = [&](GObj g, const GObjRecord* rec) {
    if (!GObj_IsListed(rec)) {
      inOrder = false;
      return;
    }
    ++ordered;
    if (rec->listOrder <= lastKey) inOrder = false;
    lastKey = rec->listOrder;
    if (!earliest || rec->listOrder < GObj_Deref(earliest)->listOrder) earliest = g;
  };
  if (single) {
    rootRec->stamp = stamp;
    rootRec->chainLink = kNullMemRef;
    count = 1;
  } else {
    for (GObj g = root; g; g = GObj_Deref(g)->chainLink) {
      GObjRecord* rec = GObj_Deref(g);
      rec->stamp = stamp;
      note(g, rec);
      last = g;
      ++count;
    }
  }
  for (GObj at = root; at; at = GObj_Deref(at)->chainLink) {
    WebShortType n = 0;
    const WebCell* children = Web_GetThreadCellsAndLength(GObj_Deref(at)->children, &n);
    for (WebShortType i = 0; i < n; ++i) {
      const GObj child = static_cast<GObj>(children[i]);
      GObjRecord* rec = GObj_Deref(child);
      if (!GObj_IsListed(rec)) continue;
      if (follow && !follow(child, at, data)) continue;
      if (rec->stamp == stamp) continue;
      rec->stamp = stamp;
      rec->chainLink = kNullMemRef;
      GObj_Deref(last)->chainLink = child;
      last = child;
      ++count;
      note(child, rec);
      // The proc may have allocated; the children thread is read again.
      children = Web_GetThreadCellsAndLength(GObj_Deref(at)->children, &n);
    }
  }

  if (!inOrder) {
    // A single root stays first; of several roots, those outside the list drop out.
    const GObj before = single ? root : kNullMemRef;
    if (!SortChainByKey(head, before, single ? count - 1 : count))
      ChainStampedInListOrder(head, before, earliest, single ? root : kNullMemRef, stamp, ordered);
    count = single ? ordered + 1 : ordered;
  }
  Assert_Unlock(1);
  return count;
}

uint64_t GObjList_DEBUG_KeysWritten() { return gKeysWritten; }
