// The affect pool of a drag. A build starts from the roots, queues requests on the objects
// they reach (move me as a controller, move me through a transformation, recompute me from
// my parents) and settles each request by what the object's parents are to it, read from
// the affect-edge codes of its relation for the drag mode. Settled objects queue their
// children; requests merge, so every object is settled by the strongest claim on it.
//
// Working state lives only during one build: one drag block per affected object, handed
// out from cleared chunks of 64 that stay locked (so block addresses hold) and reached
// from the object's dragBlock word, which holds the block's index plus one. Whatever
// happens, every block's object has dragBlock 0 again when the build returns. Lists link
// objects, not blocks, so a block is always reached through its object.
//
// The return list takes each processed object once its affected parents are all out; what
// never comes out waits on a cycle, which a consistent sketch never has, so the waiting
// objects are logged and the build fails.
#include "drag/affect_pool.h"

#include <algorithm>
#include <cstdint>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_list.h"
#include "gobjdefs/kind_table.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/log.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/dynarray.h"

namespace {

constexpr char kTag[] = "bap";
constexpr int32_t kBlocksPerChunk = 64;
constexpr uint16_t kMaxTransCode = 0xFFFE;

// Pending actions, also the actions that processing runs.
enum : int16_t {
  kAction_None = 0,
  kAction_Controller = 1,
  kAction_TransformDriven = 2,
  kAction_Constrained = 3,
  kAction_Recomputed = 4,
  kAction_Root = 5,
};

constexpr uint32_t kMark_ChildrenQueued = 1;
constexpr uint32_t kMark_Placed = 2;
constexpr uint32_t kMark_Involved = 4;  // it has affected parents
constexpr uint16_t kLinkFlags = kBAP_MovesRigidly | kBAP_DragRoot | kBAP_Controller;

struct DragBlock {
  GObj object;
  GObj nextProcessed;  // kGObjUnlinked: not yet in the processing order
  GObj prevProcessed;
  int32_t position;  // in the processing order; -1 until it is in it
  GObj nextPending;  // kGObjUnlinked: not in the pending queue
  GObj prevPending;
  GObj controller;     // drives this one through a transformation
  uint16_t transCode;  // 0 moved by the drag's own motion; n by transformation n
  int16_t pendingAction;
  uint16_t flags;
  uint16_t unused;
  uint32_t marks;
  int32_t waiting;          // affected parents not yet in the return list
  uint16_t representedCode; // the transform code it represents, 0 for none
  uint16_t unused2;
};

// A cell of the chunk directory: a chunk of blocks and the lock state to give back.
struct ChunkCell {
  MemRef chunk;
  int32_t wasLocked;
};

struct Build {
  int32_t mode = 0;
  DynArray chunks = kNullMemRef;
  int32_t blockCount = 0;
  // The chunks' addresses by chunk index: they are locked, so the addresses hold, and a block
  // is reached without going through the directory.
  MemRef chunkBases = kNullMemRef;
  DragBlock** bases = nullptr;
  DynArray codes = kNullMemRef;  // cell n: the representative object of transform code n
  uint16_t nextCode = 1;
  GObj orderHead = kNullMemRef, orderTail = kNullMemRef;
  int32_t orderCount = 0;
  uint32_t parentCells = 0;  // the parents named by the objects in the processing order
  GObj pendingHead = kNullMemRef, pendingTail = kNullMemRef;
  // The index of the transform codes: chains of entries by a hash of what a representative
  // must share with an object to give it its code.
  MemRef codeEntries = kNullMemRef;  // CodeEntry[entryCapacity]
  int32_t entryCount = 0, entryCapacity = 0;
  MemRef buckets = kNullMemRef;  // 1-based entry index of each chain's head, 0 for none
  uint32_t bucketCount = 0;
};
Build s;

struct CodeEntry {
  uint32_t hash;
  uint16_t code;
  uint16_t unused;
  int32_t next;  // 1-based, 0 ends the chain
};

DragBlock* BlockOf(GObj gobj) {
  const MemRef ref = GObj_Deref(gobj)->dragBlock;
  if (!ref) return nullptr;
  const uint32_t index = ref - 1;
  return s.bases[index / kBlocksPerChunk] + index % kBlocksPerChunk;
}

DragBlock* BlockAt(int32_t index) { return s.bases[index / kBlocksPerChunk] + index % kBlocksPerChunk; }

// The walks over every block read records far apart: each asks for the record a few blocks
// ahead, so that the misses overlap instead of following one another.
constexpr int32_t kReadAhead = 24;
void PrefetchRecord(GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  __builtin_prefetch(&rec->dragBlock, 1);
  __builtin_prefetch(&rec->parents, 1);
}

DragBlock* NewBlock(GObj gobj) {
  const int32_t index = s.blockCount;
  const int32_t chunkIndex = index / kBlocksPerChunk;
  auto* cell = static_cast<ChunkCell*>(DynArray_GetCellPtr(s.chunks, chunkIndex));
  if (!cell) return nullptr;
  if (index % kBlocksPerChunk == 0) {
    const uint32_t basesSize = static_cast<uint32_t>(chunkIndex + 1) * sizeof(DragBlock*);
    if (!s.chunkBases) {
      s.chunkBases = GMem_NewHandle(16 * sizeof(DragBlock*), 0, kTag, 0);
      if (!s.chunkBases) return nullptr;
    } else if (basesSize > GMem_GetHandleSize(s.chunkBases) &&
               !GMem_SetHandleSize(&s.chunkBases, 2 * GMem_GetHandleSize(s.chunkBases), 0)) {
      return nullptr;
    }
    s.bases = GMem_Ptr<DragBlock*>(s.chunkBases);
    const MemRef chunk = GMem_NewHandle(kBlocksPerChunk * sizeof(DragBlock), kGMemFlag_Clear, kTag, 0);
    if (!chunk) return nullptr;
    cell->chunk = chunk;
    GMem_Lock(chunk, &cell->wasLocked);
    s.bases[chunkIndex] = GMem_Ptr<DragBlock>(chunk);
  }
  DragBlock* block = s.bases[chunkIndex] + index % kBlocksPerChunk;
  *block = DragBlock{gobj, kGObjUnlinked, kGObjUnlinked, -1, kGObjUnlinked, kGObjUnlinked, kNullMemRef, 0, 0, 0, 0, 0, 0, 0, 0};
  ++s.blockCount;
  GObj_Deref(gobj)->dragBlock = static_cast<MemRef>(index + 1);
  return block;
}

// An object is affected when it has a block and is not only a pinned root.
bool Affected(const DragBlock* block) { return block && block->flags != kBAP_Pinned; }

bool IsCalculation(GObj gobj) { return GObj_Deref(gobj)->kind == ExpressionKind; }
bool IsFree(GObj gobj) { return (Constraint_Row(GObj_Deref(gobj)->relation).flags & kConstraintFlag_Free) != 0; }

bool DropsLastParent(int32_t relation) {
  return relation == GeomLocus_C || relation == CustomTransformedPath_C || relation == ParametricLocus_C;
}

// The parents of an object as the codes read them.
struct Parents {
  const WebCell* cells;
  WebShortType count;       // all of them
  WebShortType classified;  // those that classification and pulling look at
  int32_t relation;
  GObj at(int32_t i) const { return static_cast<GObj>(cells[i]); }
};

Parents ParentsOf(GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  Parents p{nullptr, 0, 0, rec->relation};
  p.cells = Web_GetThreadCellsAndLength(rec->parents, &p.count);
  p.classified = p.count > 0 && DropsLastParent(rec->relation) ? static_cast<WebShortType>(p.count - 1) : p.count;
  return p;
}

// The table's code at a position. The defining objects of a locus or a custom transformed
// path shape it only when its third parent is what the locus samples along.
uint8_t RawCode(const Parents& p, int32_t i) {
  uint8_t code = Constraint_GetAffectEdgeCode(p.relation, s.mode, i);
  if (i == 1 && (p.relation == GeomLocus_C || p.relation == CustomTransformedPath_C)) {
    const GObj third = p.count > 2 ? p.at(2) : kNullMemRef;
    const bool shapes = third && (GObj_Deref(third)->relation == OnPath_C || GObj_GetParent(third, 0) == p.at(1));
    if (!shapes) code = kAffectEdge_Defining;
  }
  return code;
}

// The code of the parent at a position: a parent named several times is judged by its first
// position whose code links it.
uint8_t CodeAt(const Parents& p, int32_t i) {
  const GObj parent = p.at(i);
  for (int32_t j = 0; j < p.count; ++j) {
    if (j != i && p.at(j) != parent) continue;
    const uint8_t code = RawCode(p, j);
    if (code != kAffectEdge_NoLink) return code;
  }
  return kAffectEdge_NoLink;
}

// The code of the parent for the child.
uint8_t CodeOfParent(GObj child, GObj parent) {
  const Parents p = ParentsOf(child);
  for (int32_t i = 0; i < p.count; ++i)
    if (p.at(i) == parent) return CodeAt(p, i);
  return kAffectEdge_NoLink;
}

bool FirstParentPins(GObj gobj) {
  const Parents p = ParentsOf(gobj);
  if (p.count == 0) return false;
  const uint8_t code = CodeAt(p, 0);
  return code == kAffectEdge_Measured || code == kAffectEdge_NoLink;
}

bool FirstParentIsMeasured(const Parents& p) { return p.count > 0 && CodeAt(p, 0) == kAffectEdge_Measured; }

// Per code 0..4: 0 no parent of that class, 1 only unaffected ones, 2 both, 3 only affected.
struct Tallies {
  uint8_t cls[5];
  bool mismatch;
  bool has(int c) const { return cls[c] != 0; }
  bool anyAffected(int c) const { return cls[c] >= 2; }
  bool noneOrOnlyAffected(int c) const { return cls[c] == 0 || cls[c] == 3; }
};

Tallies Classify(GObj gobj, const DragBlock* block) {
  bool unaffected[5] = {}, affected[5] = {};
  Tallies t{};
  const Parents p = ParentsOf(gobj);
  for (int32_t i = 0; i < p.classified; ++i) {
    const uint8_t code = CodeAt(p, i);
    if (code > kAffectEdge_MarkedValue) continue;
    const DragBlock* pb = BlockOf(p.at(i));
    if (!Affected(pb)) {
      unaffected[code] = true;
      continue;
    }
    affected[code] = true;
    if (code == kAffectEdge_PreImage ? pb->controller != gobj
                                     : code != kAffectEdge_MarkedValue && pb->transCode != block->transCode)
      t.mismatch = true;
  }
  for (int c = 0; c < 5; ++c) t.cls[c] = affected[c] ? (unaffected[c] ? 2 : 3) : (unaffected[c] ? 1 : 0);
  return t;
}

constexpr uint32_t Bit(int code) { return 1u << code; }

// The class of an action when requests merge.
int32_t ActionClass(int16_t action) {
  switch (action) {
    case kAction_Controller: return 8;
    case kAction_TransformDriven: return 2;
    case kAction_Constrained: return 1;
    case kAction_Recomputed: return 16;
    default: return 0;
  }
}

// Appends to one of the two lists that link objects through their blocks.
void Append(GObj gobj, DragBlock* block, GObj DragBlock::*next, GObj DragBlock::*prev, GObj* head, GObj* tail) {
  block->*next = kNullMemRef;
  block->*prev = *tail;
  if (*tail)
    BlockOf(*tail)->*next = gobj;
  else
    *head = gobj;
  *tail = gobj;
}

void AppendToPending(GObj gobj, DragBlock* block) {
  Append(gobj, block, &DragBlock::nextPending, &DragBlock::prevPending, &s.pendingHead, &s.pendingTail);
}

GObj PopPending() {
  const GObj gobj = s.pendingHead;
  DragBlock* block = BlockOf(gobj);
  s.pendingHead = block->nextPending;
  if (s.pendingHead)
    BlockOf(s.pendingHead)->prevPending = kNullMemRef;
  else
    s.pendingTail = kNullMemRef;
  block->nextPending = block->prevPending = kGObjUnlinked;
  return gobj;
}

void AppendToOrder(GObj gobj, DragBlock* block) {
  Append(gobj, block, &DragBlock::nextProcessed, &DragBlock::prevProcessed, &s.orderHead, &s.orderTail);
  block->position = s.orderCount++;
  WebShortType parents = 0;
  Web_GetThreadLength(GObj_Deref(gobj)->parents, &parents);
  s.parentCells += parents;
}

bool SetTransCode(DragBlock* block, uint16_t code);

// Queues a request (code -1: unspecified). false when no block could be had.
bool AddToPendingQueue(GObj gobj, GObj from, int16_t action, int32_t code) {
  DragBlock* block = BlockOf(gobj);
  if (!block) {
    block = NewBlock(gobj);
    if (!block) return false;
    if (action == kAction_Root) {
      if (FirstParentPins(gobj))
        block->flags = kBAP_Pinned;
      else
        action = kAction_Controller;
    }
  } else if (block->pendingAction == kAction_Root) {
    block->pendingAction = action;
    return code < 0 || SetTransCode(block, static_cast<uint16_t>(code));
  }
  if (block->pendingAction == action && (code < 0 || code == block->transCode)) return true;
  if (action == kAction_Controller && (block->flags & kBAP_Controller)) return true;
  if (block->pendingAction != kAction_None) {
    if (action == kAction_Constrained) {
      Porvane_Assert(from != kNullMemRef, 2, "bap:AddToPendingQueue trying to constrain parentless gobj");
      const DragBlock* fb = from ? BlockOf(from) : nullptr;
      if ((block->flags & kBAP_MovesRigidly) && fb && block->transCode == fb->transCode) {
        if (fb->flags & kBAP_MovesRigidly) return true;
        if (!(block->flags & kBAP_Controller)) action = kAction_TransformDriven;
      }
    }
    const int32_t c = ActionClass(block->pendingAction) | ActionClass(action);
    if (c == 3 && (code < 0 || code == block->transCode)) {
      action = kAction_TransformDriven;
    } else if ((c & 1) && (c & (2 | 8))) {
      action = kAction_Recomputed;
      code = 0;
    }
    if (action < block->pendingAction) return true;
  } else {
    AppendToPending(gobj, block);
  }
  block->pendingAction = action;
  return code < 0 || SetTransCode(block, static_cast<uint16_t>(code));
}

// Queues the parents whose codes are in the mask, last parent first.
bool QueueParentsByCode(GObj gobj, uint32_t codeMask, int16_t action, int32_t code, bool strict) {
  const bool childIsCalc = IsCalculation(gobj);
  for (int32_t i = ParentsOf(gobj).classified - 1; i >= 0; --i) {
    const Parents p = ParentsOf(gobj);  // read again: a new chunk may have been made
    const uint8_t c = CodeAt(p, i);
    if (!(codeMask & Bit(c))) continue;
    const GObj parent = p.at(i);
    DragBlock* pb = BlockOf(parent);
    if (c == kAffectEdge_Measured) {
      if (IsCalculation(parent) && (IsFree(parent) || !pb)) continue;
      if (!pb && (childIsCalc || !strict)) continue;
    }
    if (c == kAffectEdge_MarkedValue && !pb && !strict) continue;
    if (action == kAction_TransformDriven) {
      if (!pb && !(pb = NewBlock(parent))) return false;
      pb->controller = gobj;
    }
    if (!AddToPendingQueue(parent, gobj, action, code)) return false;
  }
  return true;
}

bool QueueChildren(GObj gobj) {
  WebShortType n = 0;
  Web_GetThreadLength(GObj_Deref(gobj)->children, &n);
  for (int32_t i = n - 1; i >= 0; --i) {
    const GObj child = static_cast<GObj>(Web_GetCellFromThread(GObj_Deref(gobj)->children, static_cast<WebShortType>(i)));
    const uint8_t code = CodeOfParent(child, gobj);
    if (code == kAffectEdge_NoLink) continue;
    const int32_t passed = code == kAffectEdge_Defining ? BlockOf(gobj)->transCode : -1;
    if (!AddToPendingQueue(child, gobj, kAction_Constrained, passed)) return false;
  }
  BlockOf(gobj)->marks |= kMark_ChildrenQueued;
  return true;
}

bool SameCells(WebThread a, WebThread b, int32_t from) {
  WebShortType na = 0, nb = 0;
  const WebCell* ca = Web_GetThreadCellsAndLength(a, &na);
  const WebCell* cb = Web_GetThreadCellsAndLength(b, &nb);
  if (na != nb) return false;
  for (int32_t i = from; i < na; ++i)
    if (ca[i] != cb[i]) return false;
  return true;
}

// The hash of what a representative shares with the object when the object is moved by a
// transformation of incoming code transCode: the relation, the code, the parents from the
// second on and the data.
uint32_t CodeHash(GObj gobj, uint16_t transCode) {
  uint32_t h = 2166136261u;
  const auto mix = [&h](uint32_t word) {
    for (int i = 0; i < 4; ++i, word >>= 8) h = (h ^ (word & 0xFFu)) * 16777619u;
  };
  const GObjRecord* rec = GObj_Deref(gobj);
  mix(static_cast<uint32_t>(rec->relation));
  mix(transCode);
  for (const WebThread thread : {rec->parents, rec->data}) {
    WebShortType n = 0;
    const WebCell* cells = Web_GetThreadCellsAndLength(thread, &n);
    mix(n);
    for (WebShortType i = thread == rec->parents ? 1 : 0; i < n; ++i) mix(cells[i]);
  }
  return h;
}

// Puts an entry for the code under the hash at the head of its chain; false when no room.
bool IndexCode(uint32_t hash, uint16_t code) {
  if (s.entryCount == s.entryCapacity) {
    const int32_t grown = s.entryCapacity ? 2 * s.entryCapacity : 64;
    MemRef entries = s.codeEntries;
    if (!entries) {
      entries = GMem_NewHandle(static_cast<uint32_t>(grown) * sizeof(CodeEntry), 0, kTag, 0);
      if (!entries) return false;
    } else if (!GMem_SetHandleSize(&entries, static_cast<uint32_t>(grown) * sizeof(CodeEntry), 0)) {
      return false;
    }
    s.codeEntries = entries;
    s.entryCapacity = grown;
  }
  if (static_cast<uint32_t>(s.entryCount) >= 2 * s.bucketCount) {
    // More chains, each entry relinked into its new one.
    const uint32_t count = s.bucketCount ? 2 * s.bucketCount : 64;
    const MemRef buckets = GMem_NewHandle(count * sizeof(int32_t), kGMemFlag_Clear, kTag, 0);
    if (!buckets) return false;
    if (s.buckets) GMem_DisposeHandle(s.buckets);
    s.buckets = buckets;
    s.bucketCount = count;
    CodeEntry* entries = GMem_Ptr<CodeEntry>(s.codeEntries);
    int32_t* heads = GMem_Ptr<int32_t>(s.buckets);
    for (int32_t i = 0; i < s.entryCount; ++i) {
      int32_t& head = heads[entries[i].hash & (count - 1)];
      entries[i].next = head;
      head = i + 1;
    }
  }
  CodeEntry* entries = GMem_Ptr<CodeEntry>(s.codeEntries);
  int32_t& head = GMem_Ptr<int32_t>(s.buckets)[hash & (s.bucketCount - 1)];
  entries[s.entryCount] = CodeEntry{hash, code, 0, head};
  head = ++s.entryCount;
  return true;
}

// Sets a block's transform code. A representative is indexed again under its new code, so
// that every registered object can always be found by what it is now; false when no room.
bool SetTransCode(DragBlock* block, uint16_t code) {
  if (block->transCode == code) return true;
  block->transCode = code;
  return !block->representedCode || IndexCode(CodeHash(block->object, code), block->representedCode);
}

// The code of the object's transformation: the lowest registered code whose representative
// moves the same way (same incoming code, same relation, same centre and data), else a new
// code. 0 when no code can be had. The index gives the candidates; each is checked as it
// stands now, so stale entries are passed over.
uint16_t GetTransCode(GObj gobj) {
  DragBlock* block = BlockOf(gobj);
  const GObjRecord* rec = GObj_Deref(gobj);
  const uint32_t hash = CodeHash(gobj, block->transCode);
  uint16_t best = 0;
  if (s.bucketCount) {
    const CodeEntry* entries = GMem_Ptr<CodeEntry>(s.codeEntries);
    for (int32_t e = GMem_Ptr<int32_t>(s.buckets)[hash & (s.bucketCount - 1)]; e; e = entries[e - 1].next) {
      const CodeEntry& entry = entries[e - 1];
      if (entry.hash != hash || (best && entry.code >= best)) continue;
      const GObj* cell = static_cast<const GObj*>(DynArray_GetCellPtr(s.codes, entry.code));
      if (!cell) {
        Porvane_Assert(0, 2, "BAP: GetTransCode cannot access an already-stored array element.");
        return 0;
      }
      const GObj r = *cell;
      const DragBlock* rb = BlockOf(r);
      const GObjRecord* rr = GObj_Deref(r);
      if (rb->transCode == block->transCode && (rb->flags & kBAP_MovesRigidly) && rr->relation == rec->relation &&
          SameCells(rr->parents, rec->parents, 1) && SameCells(rr->data, rec->data, 0))
        best = entry.code;
    }
  }
  if (best) return best;
  if (s.nextCode > kMaxTransCode) return 0;
  GObj* cell = static_cast<GObj*>(DynArray_GetCellPtr(s.codes, s.nextCode));
  if (!cell || !IndexCode(hash, s.nextCode)) return 0;
  *cell = gobj;
  if (!block->representedCode) block->representedCode = s.nextCode;
  return s.nextCode++;
}

// Pulls the parents that shape the object, as far as the drag reaches them.
bool PullFurtherParents(GObj gobj, DragBlock* block, const Tallies& t) {
  uint32_t mask = 0;
  if (t.anyAffected(2)) mask |= Bit(1) | Bit(2) | Bit(3);
  if ((t.anyAffected(1) && t.mismatch) || t.anyAffected(3)) mask |= Bit(1) | Bit(3);
  if (t.anyAffected(4)) mask |= Bit(1) | Bit(3) | Bit(4);
  const bool strict = !(t.cls[2] == 1 || t.cls[4] == 1 || t.cls[4] == 2 || t.cls[3] == 1);
  if (mask && !QueueParentsByCode(gobj, mask, kAction_Controller, -1, strict)) return false;
  if (strict && t.noneOrOnlyAffected(4)) block->flags |= kBAP_NoShapingParents;
  return true;
}

bool MakeRecomputed(GObj gobj, DragBlock* block, const Tallies& t) {
  if ((block->flags & kBAP_MovesRigidly) && block->controller &&
      !AddToPendingQueue(block->controller, gobj, kAction_Recomputed, -1))
    return false;
  if (!SetTransCode(block, 0)) return false;
  block->controller = kNullMemRef;
  block->flags = static_cast<uint16_t>((block->flags & kBAP_Pinned) + kBAP_Recomputed);
  if (!QueueParentsByCode(gobj, Bit(kAffectEdge_Defining) | Bit(kAffectEdge_Measured), kAction_Controller, -1, true))
    return false;
  return PullFurtherParents(gobj, block, t);
}

bool MakeController(GObj gobj, DragBlock* block, const Tallies& t) {
  const Parents p = ParentsOf(gobj);
  if (t.has(1)) {
    Porvane_Assert(!t.has(0), 2, "BAP:MakeController found gObj with both d and r-parents.");
    for (int32_t i = 1; i < p.classified; ++i)
      if (CodeAt(p, i) == kAffectEdge_PreImage)
        Porvane_Assert(0, 2, "BAP:MakeController found gobj with r parent out of position.");
  }
  if (FirstParentIsMeasured(p)) {
    if (!QueueParentsByCode(gobj, Bit(kAffectEdge_Measured), kAction_Controller, -1, true)) return false;
    return MakeRecomputed(gobj, block, t);
  }
  const GObj pre = t.has(1) ? p.at(0) : kNullMemRef;
  const DragBlock* preBlock = pre ? BlockOf(pre) : nullptr;
  const bool canControl = !t.anyAffected(2) && !t.anyAffected(3) && !t.anyAffected(4) && !t.has(0) &&
                          (!Affected(preBlock) || preBlock->controller == gobj);
  // With defining parents it is never a controller: recomputing pulls them as controllers.
  if (!canControl) return MakeRecomputed(gobj, block, t);

  if (const GObj former = block->controller) {
    if (!AddToPendingQueue(former, gobj, kAction_Recomputed, -1)) return false;
    block->controller = kNullMemRef;
  }
  block->flags = kBAP_MovesRigidly + kBAP_Controller + kBAP_Recomputed;
  if (!t.has(2) && !t.has(3) && !t.has(4)) block->flags |= kBAP_NoShapingParents;
  if (!SetTransCode(block, 0)) return false;
  if (!pre) {
    block->flags |= kBAP_DragRoot;
    return true;
  }
  const uint16_t code = GetTransCode(gobj);
  if (!code) return false;
  DragBlock* pb = BlockOf(pre);
  if (Affected(pb) && pb->transCode == code) return true;
  if (!pb && !(pb = NewBlock(pre))) return false;
  if (!SetTransCode(pb, code)) return false;
  pb->controller = gobj;
  return AddToPendingQueue(pre, gobj, kAction_TransformDriven, code);
}

bool MakeTransformDriven(GObj gobj, DragBlock* block, const Tallies& t) {
  const Parents p = ParentsOf(gobj);
  const bool shapingAffected = t.anyAffected(2) || t.anyAffected(3) || t.anyAffected(4);
  if (!t.mismatch && !t.has(0) && !t.has(1) && !shapingAffected) {
    block->flags |= kBAP_MovesRigidly;
    if (FirstParentIsMeasured(p))
      return QueueParentsByCode(gobj, Bit(kAffectEdge_Measured), kAction_TransformDriven, block->transCode, true);
    block->flags |= kBAP_DragRoot;
    return true;
  }
  if (t.anyAffected(3) || (t.anyAffected(2) && t.has(1)) || t.mismatch) return MakeRecomputed(gobj, block, t);

  const int32_t code = block->transCode;
  block->flags = code == 0 ? kBAP_MovesRigidly + kBAP_Recomputed : kBAP_MovesRigidly;
  if (!QueueParentsByCode(gobj, Bit(kAffectEdge_Defining), kAction_TransformDriven, code, true)) return false;
  if (t.cls[1] == 1) {
    const uint16_t preCode = GetTransCode(gobj);
    if (!preCode || !QueueParentsByCode(gobj, Bit(kAffectEdge_PreImage), kAction_TransformDriven, preCode, true))
      return false;
    block->marks &= ~kMark_ChildrenQueued;
  }
  const bool noShaping = code == 0 && t.noneOrOnlyAffected(4);
  uint16_t more = 0;
  if (!t.anyAffected(2) && t.anyAffected(3)) {
    if (!QueueParentsByCode(gobj, Bit(3), kAction_TransformDriven, code, true)) return false;
    if (noShaping && !t.has(2)) more = kBAP_NoShapingParents;
  } else if (t.anyAffected(2)) {
    if (!QueueParentsByCode(gobj, Bit(2) | Bit(3), kAction_TransformDriven, code, true)) return false;
    if (noShaping) more = kBAP_NoShapingParents;
  }
  if (!t.has(2) && !t.has(3) && noShaping) more = kBAP_NoShapingParents;
  block->flags |= more;
  if (t.anyAffected(4)) return QueueParentsByCode(gobj, Bit(4), kAction_TransformDriven, code, true);
  return true;
}

bool MakeConstrained(GObj gobj, DragBlock* block, const Tallies& t) {
  if (block->flags & kBAP_MovesRigidly) {
    bool recompute = t.anyAffected(2) || t.anyAffected(3) || t.anyAffected(4);
    const Parents p = ParentsOf(gobj);
    for (int32_t i = 0; i < p.classified && !recompute; ++i) {
      if (CodeAt(p, i) != kAffectEdge_Defining) continue;
      const DragBlock* pb = BlockOf(p.at(i));
      if (!pb) {
        Porvane_Assert(0, 1, "MakeConstrained found a d-parent that's not yet drag-affected.");
        continue;
      }
      if (Affected(pb) && (pb->transCode != block->transCode || !(pb->flags & kBAP_MovesRigidly))) recompute = true;
    }
    if (!recompute && t.has(1)) {
      const uint16_t code = GetTransCode(gobj);
      if (!code) return false;
      const DragBlock* pb = BlockOf(ParentsOf(gobj).at(0));
      if (!pb || pb->transCode != code) recompute = true;
    }
    if (recompute) return MakeRecomputed(gobj, block, t);
  }
  if ((block->flags & kBAP_Recomputed) && !(block->flags & kBAP_NoShapingParents) && !PullFurtherParents(gobj, block, t))
    return false;
  if ((block->flags & kBAP_Pinned) && !(block->flags & kBAP_Processed)) block->marks &= ~kMark_ChildrenQueued;
  block->flags |= kBAP_Processed;
  return true;
}

// false when memory ran out.
bool ProcessOneGObj(GObj gobj, int16_t action) {
  DragBlock* block = BlockOf(gobj);
  if (!block) {
    Porvane_Assert(0, 1, "BAP: ProcessOneGObj called for gobj without data.");
    return true;
  }
  if (block->nextProcessed == kGObjUnlinked) {
    AppendToOrder(gobj, block);
    if (action != kAction_Root) block->flags |= kBAP_Processed;
  }
  const Tallies t = Classify(gobj, block);
  bool ok = true;
  switch (action) {
    case kAction_None:
      break;
    case kAction_Controller:
      ok = MakeController(gobj, block, t);
      break;
    case kAction_TransformDriven:
      ok = MakeTransformDriven(gobj, block, t);
      break;
    case kAction_Constrained:
      ok = MakeConstrained(gobj, block, t);
      break;
    case kAction_Recomputed:
      ok = MakeRecomputed(gobj, block, t);
      break;
    case kAction_Root:
      Porvane_Assert((block->flags & kBAP_Pinned) != 0, 1, "Some other role is already assigned to a selected z child.");
      break;
    default:
      Porvane_Assert(0, 1, "BAP:ProcessOneGObj found an unknown action");
      return true;
  }
  if (!ok) return false;
  if ((block->flags & kBAP_Pinned) || (block->marks & kMark_ChildrenQueued)) return true;
  if (IsCalculation(gobj) && IsFree(gobj)) return true;
  return QueueChildren(gobj);
}

void LogCycle() {
  Porvane_Assert(0, 1, "bap: BuildReturnList found a no-progress cycle. Continue to log the elements to cycle.txt.");
  const int32_t log = Log_Open("cycle.txt", 0, 1);
  for (GObj g = s.orderHead; g; g = BlockOf(g)->nextProcessed) {
    if (BlockOf(g)->marks & kMark_Placed) continue;
    const GObjKindRecord& kind = GObjKind_Row(GObj_Deref(g)->kind);
    if (kind.debugDescribe) {
      kind.debugDescribe(log, g);
    } else {
      Log_WriteString(log, kind.name);
      Log_WriteLong(log, static_cast<long>(g), " %ld");
    }
    Log_WriteString(log, "\n");
  }
  Log_Close(log);
  Porvane_Assert(0, 1, "Logging completed and file closed. Look in cycle.txt for the cycle.");
}

// The return list, with the number of entries that take part in control in *links.
//
// The list is what walking the processing order round and round gives, taking each object
// once none of its affected parents is still waiting. That walk costs a turn per level when
// objects were processed children first (a drag pulling a long chain back to its root), so
// the same order is found by events instead: an object comes out in the turn of its last
// affected parent to come out, or in the turn after when it stands before that parent, and
// at its place in the turn. A heap of (turn, place) hands them out in that order; whatever
// never comes out waits on a cycle.
//
// The objects' records are read once, from the blocks in the order they were made (each
// record found without waiting on the one before it): each object's affected parents give
// its waiting count and the edges from those parents to it, which are then grouped by
// parent. Handing out reads only the blocks and the edges, and since the heap orders by
// (turn, place) alone, the order in which one parent's edges are followed changes nothing.
MemRef BuildReturnList(int32_t* links) {
  *links = 0;
  const int32_t n = s.orderCount;
  if (n == 0) {
    Porvane_Assert(0, 1, "BAP: BuildReturnList called with no affected objects.");
    return kNullMemRef;
  }
  const MemRef list = GMem_NewHandle(static_cast<uint32_t>(n + 1) * sizeof(AffectedEntry), kGMemFlag_Clear, kTag, 0);
  if (!list) return kNullMemRef;
  // The heap, the block at each place, the (parent, child) place pairs, then each parent's
  // first edge and the edges' children.
  const uint64_t edgesAtMost = s.parentCells;
  const uint64_t bytes = static_cast<uint64_t>(n) * (sizeof(uint64_t) + sizeof(DragBlock*)) +
                         edgesAtMost * (sizeof(uint64_t) + sizeof(uint32_t)) + (static_cast<uint64_t>(n) + 1) * sizeof(uint32_t);
  const MemRef work = bytes < UINT32_MAX ? GMem_NewHandle(static_cast<uint32_t>(bytes), 0, kTag, 0) : kNullMemRef;
  if (!work) {
    GMem_DisposeHandle(list);
    return kNullMemRef;
  }
  uint64_t* heap = GMem_Ptr<uint64_t>(work);
  DragBlock** blockAt = reinterpret_cast<DragBlock**>(heap + n);
  uint64_t* pairs = reinterpret_cast<uint64_t*>(blockAt + n);
  uint32_t* firstEdge = reinterpret_cast<uint32_t*>(pairs + edgesAtMost);
  uint32_t* edgeChild = firstEdge + n + 1;
  std::fill(firstEdge, firstEdge + n + 1, 0u);
  const auto later = [](uint64_t x, uint64_t y) { return x > y; };
  int32_t queued = 0;
  uint64_t edges = 0;
  for (int32_t index = 0; index < s.blockCount; ++index) {
    DragBlock* block = BlockAt(index);
    if (index + kReadAhead < s.blockCount) PrefetchRecord(BlockAt(index + kReadAhead)->object);
    if (block->position < 0) continue;  // never processed: never handed out
    blockAt[block->position] = block;
    WebShortType count = 0;
    const WebCell* parents = Web_GetThreadCellsAndLength(GObj_Deref(block->object)->parents, &count);
    block->waiting = 0;
    for (WebShortType i = 0; i < count; ++i) {
      const DragBlock* pb = BlockOf(static_cast<GObj>(parents[i]));
      if (!Affected(pb)) continue;
      ++block->waiting;
      // A parent that is never handed out keeps its child waiting.
      if (pb->position < 0 || edges >= edgesAtMost) continue;
      pairs[edges++] = static_cast<uint64_t>(pb->position) << 32 | static_cast<uint32_t>(block->position);
      ++firstEdge[pb->position];
    }
    if (block->waiting) {
      block->marks |= kMark_Involved;
    } else {
      heap[queued++] = static_cast<uint64_t>(block->position);
      std::push_heap(heap, heap + queued, later);
    }
  }
  // Counts become the end of each parent's edges, and filling from the end leaves each its start.
  for (int32_t i = 1; i <= n; ++i) firstEdge[i] += firstEdge[i - 1];
  for (uint64_t e = 0; e < edges; ++e) edgeChild[--firstEdge[pairs[e] >> 32]] = static_cast<uint32_t>(pairs[e]);
  AffectedEntry* out = GMem_Ptr<AffectedEntry>(list);
  int32_t written = 0;
  while (queued) {
    std::pop_heap(heap, heap + queued--, later);
    const uint64_t key = heap[queued];
    const uint64_t turn = key >> 32;
    const auto position = static_cast<uint32_t>(key & 0xFFFFFFFFu);
    DragBlock* block = blockAt[position];
    if (!(block->marks & kMark_Involved) && !(block->flags & (kBAP_DragRoot | kBAP_Pinned)))
      Porvane_Assert(0, 1, "With no parents involved, this gobj should already be a root.");
    out[written++] = AffectedEntry{block->object, block->flags, 0};
    if (block->flags & (kLinkFlags | kBAP_Pinned)) ++*links;
    block->marks |= kMark_Placed;
    if (!Affected(block)) continue;
    for (uint32_t e = firstEdge[position]; e < firstEdge[position + 1]; ++e) {
      DragBlock* cb = blockAt[edgeChild[e]];
      if ((cb->marks & kMark_Placed) || --cb->waiting != 0) continue;
      const uint64_t childTurn = turn + (block->position > cb->position ? 1 : 0);
      heap[queued++] = childTurn << 32 | static_cast<uint64_t>(cb->position);
      std::push_heap(heap, heap + queued, later);
    }
  }
  GMem_DisposeHandle(work);
  if (written < n) {
    LogCycle();
    GMem_DisposeHandle(list);
    return kNullMemRef;
  }
  return list;
}

bool HasParent(GObj child, GObj parent) {
  WebShortType n = 0;
  const WebCell* parents = Web_GetThreadCellsAndLength(GObj_Deref(child)->parents, &n);
  return std::find(parents, parents + n, static_cast<WebCell>(parent)) != parents + n;
}

int32_t FindControlIndex(const BAP_ControlEntry* list, GObj object, int32_t position) {
  if (position == 0) Porvane_Assert(0, 0, "BAP: FindControlIndex called for very first control list entry");
  for (int32_t j = position - 1; j >= 0; --j)
    if (!(list[j].flags & kBAP_Pinned) && HasParent(list[j].object, object)) return j;
  Porvane_Assert(0, 1, "BAP: FindControlIndex failed");
  return -1;
}

// Removes the entries that drive nothing and are not moved by the drag itself.
int32_t PruneControlList(BAP_ControlEntry* list, int32_t count) {
  int32_t i = 0;
  while (i < count) {
    if (list[i].drivenCount != 0 || (list[i].flags & kBAP_DragRoot)) {
      ++i;
      continue;
    }
    const int32_t driver = list[i].controllerIndex;
    for (int32_t j = i + 1; j < count; ++j) {
      list[j - 1] = list[j];
      if (list[j - 1].controllerIndex == i)
        Porvane_Assert(0, 1, "BAP: PruneControlList found a reference which should not exist");
      else if (list[j - 1].controllerIndex > i)
        --list[j - 1].controllerIndex;
    }
    --count;
    if (driver >= 0) {
      --list[driver].drivenCount;
      i = driver;
    }
  }
  list[count] = BAP_ControlEntry{};
  return count;
}

MemRef BuildControlList(MemRef returnList, int32_t links) {
  AffectedEntry* entries = GMem_Ptr<AffectedEntry>(returnList);
  int32_t total = 0, last = -1;
  for (int32_t i = 0; entries[i].gobj; ++i) {
    if (entries[i].flags & kBAP_Pinned) entries[i].flags |= kBAP_Controller | kBAP_DragRoot;
    if (entries[i].flags & kLinkFlags) {
      ++total;
      last = i;
    }
  }
  if (total != links) Porvane_Assert(0, 1, "BAP: BuildControlList didn't find the right number of links.");
  // Entries name their drivers by 16-bit index: a longer list cannot be told, so the drag is refused.
  if (total > INT16_MAX) return kNullMemRef;
  const MemRef list = GMem_NewHandle(static_cast<uint32_t>(total + 1) * sizeof(BAP_ControlEntry), kGMemFlag_Clear, kTag, 0);
  if (!list) return kNullMemRef;
  BAP_ControlEntry* control = GMem_Ptr<BAP_ControlEntry>(list);
  entries = GMem_Ptr<AffectedEntry>(returnList);
  int32_t position = 0;
  for (int32_t i = last; i >= 0; --i) {
    if (!(entries[i].flags & kLinkFlags)) continue;
    BAP_ControlEntry entry{};
    entry.object = entries[i].gobj;
    entry.controllerIndex = -1;
    entry.flags = entries[i].flags;
    const DragBlock* block = BlockOf(entry.object);
    entry.transformCode = block ? block->transCode : 0;
    if (!(entry.flags & kBAP_Controller)) {
      const int32_t driver = FindControlIndex(control, entry.object, position);
      if (driver < 0) {
        GMem_DisposeHandle(list);
        return kNullMemRef;
      }
      entry.controllerIndex = static_cast<int16_t>(driver);
      ++control[driver].drivenCount;
      entry.mapped = control[driver].transformCode != entry.transformCode ? 1 : 0;
    }
    control[position++] = entry;
  }
  PruneControlList(control, position);
  return list;
}

// Clears every block's object, frees the chunks and both arrays: nothing of the build stays.
void ReleaseBuild() {
  if (s.chunks) {
    const int32_t chunks = (s.blockCount + kBlocksPerChunk - 1) / kBlocksPerChunk;
    for (int32_t c = 0; c < chunks; ++c) {
      auto* cell = static_cast<ChunkCell*>(DynArray_GetCellPtr(s.chunks, c));
      DragBlock* blocks = GMem_Ptr<DragBlock>(cell->chunk);
      const int32_t n = std::min(kBlocksPerChunk, s.blockCount - c * kBlocksPerChunk);
      for (int32_t k = 0; k < n; ++k) {
        if (k + kReadAhead < n) __builtin_prefetch(&GObj_Deref(blocks[k + kReadAhead].object)->dragBlock, 1);
        GObj_Deref(blocks[k].object)->dragBlock = kNullMemRef;
      }
      GMem_Unlock(cell->chunk, cell->wasLocked);
      GMem_DisposeHandle(cell->chunk);
    }
    DisposeDynArray(s.chunks);
  }
  if (s.codes) DisposeDynArray(s.codes);
  if (s.chunkBases) GMem_DisposeHandle(s.chunkBases);
  if (s.codeEntries) GMem_DisposeHandle(s.codeEntries);
  if (s.buckets) GMem_DisposeHandle(s.buckets);
  s = Build{};
}

bool QueueRoots(GObj rootChain, WebThread rootThread) {
  if (rootThread == kBAP_SingleRoot) return AddToPendingQueue(rootChain, kNullMemRef, kAction_Root, -1);
  if (rootChain) {
    Assert_Locked(0);
    for (GObj g = rootChain; g; g = GObj_Deref(g)->chainLink)
      if (!AddToPendingQueue(g, kNullMemRef, kAction_Root, -1)) return false;
    return true;
  }
  WebShortType n = 0;
  Web_GetThreadLength(rootThread, &n);
  for (WebShortType i = 0; i < n; ++i)
    if (!AddToPendingQueue(static_cast<GObj>(Web_GetCellFromThread(rootThread, i)), kNullMemRef, kAction_Root, -1))
      return false;
  return true;
}

}  // namespace

MemRef DEBUG_BAP_BuildControlList(MemRef returnList) {
  int32_t links = 0;
  for (const AffectedEntry* e = GMem_Ptr<AffectedEntry>(returnList); e->gobj; ++e)
    if (e->flags & kLinkFlags) ++links;
  return BuildControlList(returnList, links);
}

int32_t BuildAffectPool(GObj rootChain, WebThread rootThread, int32_t dragMode, MemRef* outControlList,
                        MemRef* outReturnList) {
  *outControlList = kNullMemRef;
  *outReturnList = kNullMemRef;
  Porvane_Assert(!(rootChain && rootThread && rootThread != kBAP_SingleRoot), 2,
                 "BuildAffectPool() called with an invalid dragRoot spec.");
  s = Build{};
  s.mode = dragMode;
  s.chunks = NewDynArray(sizeof(ChunkCell), 16, 8, 0);
  s.codes = NewDynArray(sizeof(GObj), 50, 50, 0);
  bool ok = s.chunks && s.codes && QueueRoots(rootChain, rootThread);
  while (ok && s.pendingHead) {
    const GObj g = PopPending();
    DragBlock* block = BlockOf(g);
    const int16_t action = block->pendingAction;
    block->pendingAction = kAction_None;
    ok = ProcessOneGObj(g, action);
  }
  MemRef returnList = kNullMemRef, controlList = kNullMemRef;
  if (ok) {
    int32_t links = 0;
    returnList = BuildReturnList(&links);
    if (returnList) {
      controlList = BuildControlList(returnList, links);
      if (!controlList) {
        GMem_DisposeHandle(returnList);
        returnList = kNullMemRef;
      }
    }
    Porvane_Assert(!controlList || !s.pendingHead, 1,
                   "BuildAffectPool finished successfully without removing all objects from the pending list.");
  }
  ReleaseBuild();
  *outControlList = controlList;
  *outReturnList = returnList;
  return controlList ? 1 : 0;
}

namespace {
constexpr uint32_t kRootMarks = 4 | 8;
constexpr uint32_t kDescendantMark = 1;

// The descendant list follows every link that moves the child; dragBlock is the mark word.
int MarkMovingLink(GObj child, GObj parent, void*) {
  if (CodeOfParent(child, parent) == kAffectEdge_NoLink) return 0;
  GObj_Deref(child)->dragBlock |= kDescendantMark;
  return 1;
}
}  // namespace

int32_t BAP_BuildDescendantList(GObj first, MemRef* outList) {
  *outList = kNullMemRef;
  Assert_Locked(0);
  const int32_t savedMode = s.mode;
  s.mode = kDragMode_Translate;
  // Roots outside the list are not recomputed, so they take no mark.
  bool allListed = true;
  for (GObj g = first; g; g = GObj_Deref(g)->chainLink) {
    GObjRecord* rec = GObj_Deref(g);
    if (GObj_IsListed(rec))
      rec->dragBlock = kRootMarks;
    else
      allListed = false;
  }
  Porvane_Assert(allListed, 1, "BAP_BuildDescendantList didn't put all marked gobjs on the affect list.");
  GObj head = first;
  const int32_t count = first ? GObj_ReachInListOrder(&head, 0, MarkMovingLink, nullptr) : 0;
  s.mode = savedMode;
  const MemRef list = GMem_NewHandle(static_cast<uint32_t>(count + 1) * sizeof(AffectedEntry), 0, kTag, 0);
  AffectedEntry* entries = list ? GMem_Ptr<AffectedEntry>(list) : nullptr;
  int32_t i = 0;
  for (GObj g = head; g; g = GObj_Deref(g)->chainLink) {
    GObjRecord* rec = GObj_Deref(g);
    if (entries) entries[i++] = AffectedEntry{g, static_cast<uint16_t>(rec->dragBlock), 0};
    rec->dragBlock = kNullMemRef;
  }
  if (!list) return 0;
  entries[i] = AffectedEntry{};
  *outList = list;
  return 1;
}
