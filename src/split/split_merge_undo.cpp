// Merge and split atoms. Performing a record never asks for memory except where a child
// joins its new parent's children thread; those joins come first, so a refusal leaves the
// record untouched, and a call over several records takes back the ones it already did.
#include "split/split_merge_undo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/gobj_list.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/picture_kind.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/polygon_kind.h"
#include "labels/label.h"
#include "paths/path_api.h"
#include "porvane/byte_order.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "select/selection.h"
#include "sketch/drawing_layers.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"
#include "split/split_merge.h"
#include "undo/undo.h"
#include "undo/undo_atoms.h"

namespace {

// Replays merge and split atoms on the live sketch in either direction. Each operation first
// changes the parents and children threads, so that a child's parent cell and the parent's
// children thread agree again. It then puts the object list back in dependency order where needed,
// and finally recomputes the affected objects through a chain built under debug lock 0. Chain
// links and stamps are scratch state shared by these passes, so a chain is started with cleared
// links or a fresh stamp. The atom's bytes hold object references and sometimes threads, and who
// owns those threads depends on whether the step is currently performed or undone.
constexpr int32_t kSketchMessage_Merged = 5;

WebShortType Length(WebThread thread) {
  WebShortType n = 0;
  Web_GetThreadLength(thread, &n);
  return n;
}

bool Listed(GObj g) { return GObj_IsListed(GObj_Deref(g)); }
// The test made before each Select call here; a hidden or undefined object is left unselected.
bool ShownAndDefined(GObj g) {
  const GObjRecord* rec = GObj_Deref(g);
  return rec->hidden == 0 && rec->defined != 0;
}

void SetHidden(GObj g, int32_t hidden) { GObj_alterVisibilityIfChanged(g, hidden, 0); }

// Substitutes in the child's parents cells only; the caller must keep the two children threads in
// step. With parents {A, B, A}, replacing A by C gives {C, B, C}, or {C, B, A} with firstOnly.
void ReplaceParent(GObj child, GObj from, GObj to, bool firstOnly) {
  WebShortType n = 0;
  WebCell* cells = Web_GetThreadCellsAndLength(GObj_Deref(child)->parents, &n);
  for (WebShortType i = 0; i < n; ++i)
    if (cells[i] == from) {
      cells[i] = to;
      if (firstOnly) return;
    }
}

// The removed object keeps its children thread while it is out of the sketch: the children
// now hang on the replacement, and undo gives them back from it.
void RemoveKeepingChildren(GObj gobj) {
  GObjRecord* rec = GObj_Deref(gobj);
  const WebThread children = rec->children;
  // The thread is unhooked during the removal so that the removal meets an object without
  // children. The handle goes back on afterwards, because UndoRecord reads the list of children to
  // give back from it.
  rec->children = kEmptyThread;
  RemoveGObjFromSketch(gobj, kUndoState_Deleted);
  GObj_Deref(gobj)->children = children;
}
int32_t RestoreKeepingChildren(GObj gobj) {
  GObjRecord* rec = GObj_Deref(gobj);
  const WebThread children = rec->children;
  // The same unhooking on the way back: the saved children still hang on the replacement at this
  // point, and UndoRecord moves them one by one afterwards. The thread is hooked on again even
  // when the restore is refused, so the record is left as it was.
  rec->children = kEmptyThread;
  const int32_t result = RestoreGObjToSketch(gobj);
  GObj_Deref(gobj)->children = children;
  return result;
}

// Performing appended the children at the end of the replacement's children thread, and
// undoing takes them off in reverse: the cell wanted is nearly always the last one.
void RemoveChild(GObj parent, GObj child) {
  const WebThread children = GObj_Deref(parent)->children;
  WebShortType n = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(children, &n);
  // Cutting the length avoids a search when the child is last; any other position is searched for
  // and closed up.
  if (n > 0 && cells[n - 1] == child)
    Web_UpdateThreadLength(children, static_cast<WebShortType>(n - 1));
  else
    Web_RemoveCellFromThread(children, child, 0);
}

// Must run after the parents cells are changed, since the genus is set anew from the polygon as it
// then stands.
void AfterReparenting(GObj child) {
  if (GObj_Deref(child)->relation == Polygon_C) Polygon_SetGenus(child);
}

// Performs one record; on a refusal nothing has changed.
int32_t PerformRecord(const MergeRecord& r) {
  const GObj removed = r.removed, y = r.replacement;
  Porvane_Assert(GObj_Deref(removed)->mergedInto == kNullMemRef, 2,
                 "UndoMergeGObjs() finds itself removing a GObj that already believes it's merged!");
  if (y) {
    const WebShortType n = Length(GObj_Deref(removed)->children);
    for (WebShortType i = 0; i < n; ++i) {
      const GObj child = static_cast<GObj>(Web_GetCellFromThread(GObj_Deref(removed)->children, i));
      if (!Web_AddCellToThread(&GObj_Deref(y)->children, child)) {
        // The index stands at the refused child, so the countdown visits exactly those already
        // joined. A refusal at index 2 takes back children 1 and 0.
        while (i-- > 0)
          Web_RemoveCellFromThread(GObj_Deref(y)->children,
                                   Web_GetCellFromThread(GObj_Deref(removed)->children, i), 0);
        return kUndoResult_Memory;
      }
    }
    // The lower hidden value wins: a shown object (0) merged into a hidden one (1) leaves the
    // replacement shown. The earlier value is in the record, from where undo restores it.
    if (GObj_Deref(removed)->hidden < GObj_Deref(y)->hidden) SetHidden(y, GObj_Deref(removed)->hidden);
    for (WebShortType i = n; i-- > 0;) {
      const GObj child = static_cast<GObj>(Web_GetCellFromThread(GObj_Deref(removed)->children, i));
      ReplaceParent(child, removed, y, false);
      AfterReparenting(child);
    }
  }
  GObj_Deref(removed)->mergedInto = y;
  RemoveKeepingChildren(removed);
  // The removed object still has its children thread, so it serves as the starting point for its
  // old descendants. They may stand before the replacement they now depend on and must then move
  // behind it; the removed object itself is not moved.
  SplitMerge_MoveChildrenAfterParents(removed, 0, 0);
  if (y) {
    Polygon_UpdateImageGenera(y);
    Label_UpdateDependents(y);
  }
  return kUndoResult_OK;
}

// Mirrors PerformRecord. The restore is the one step that can be refused and comes first, so an
// error return leaves parents, children and visibility as they were.
int32_t UndoRecord(const MergeRecord& r) {
  const GObj removed = r.removed, y = r.replacement;
  if (const int32_t result = RestoreKeepingChildren(removed)) return result;
  GObj_Deref(removed)->mergedInto = kNullMemRef;
  if (y) {
    SetHidden(y, r.hidden);
    const WebShortType n = Length(GObj_Deref(removed)->children);
    // Runs backwards because performing appended in forward order. If children c0 and c1 were
    // appended, c1 is taken off first and then c0, each from the end of the thread.
    for (WebShortType i = n; i-- > 0;) {
      const GObj child = static_cast<GObj>(Web_GetCellFromThread(GObj_Deref(removed)->children, i));
      // Replaces every cell that names the replacement, including one that named it before the
      // merge. A child of {X, Y} became {Y, Y} when X merged into Y, and this turns it into {X,
      // X}; the parent cache later writes {X, Y} back.
      ReplaceParent(child, y, removed, false);
      RemoveChild(y, child);
      AfterReparenting(child);
    }
  }
  // The restored object has parents of its own, so here it is moved too if it stands before one of
  // them, and then its descendants.
  SplitMerge_MoveChildrenAfterParents(removed, 1, 0);
  if (y) {
    Polygon_UpdateImageGenera(y);
    Label_UpdateDependents(y);
  }
  return kUndoResult_OK;
}

// Recomputes the chained objects and everything below them (debug lock 0 held).
void RecomputeChain(GObj head) {
  if (!head) return;
  GObj_BuildDescendentsArgList(&head, 0);
  GObj_ReconstrainAndRedrawList(head, 1, kNullMemRef);
}

}  // namespace

// Three words at 0, 4 and 8, a zero word at 12 that brings the doubles to an 8-byte offset, then
// the doubles at 16 and 24. MergeToRecord_Read must keep the same offsets; it skips the zero word.
void MergeToRecord_Write(const MergeToRecord& record, uint8_t* data) {
  Undo_PutWord(data, record.moved);
  Undo_PutWord(data + 4, record.destination);
  Undo_PutWord(data + 8, static_cast<uint32_t>(record.relation));
  Undo_PutWord(data + 12, 0);
  LE_PutDouble(data + 16, record.before.x);
  LE_PutDouble(data + 24, record.before.y);
}

MergeToRecord MergeToRecord_Read(const uint8_t* data) {
  MergeToRecord r{};
  r.moved = Undo_GetWord(data);
  r.destination = Undo_GetWord(data + 4);
  r.relation = static_cast<int32_t>(Undo_GetWord(data + 8));
  r.before = DPoint{LE_GetDouble(data + 16), LE_GetDouble(data + 24)};
  return r;
}

// All or nothing over the records: a refusal part way reverses the ones already done and returns
// before the cache, the recomputation, the selection or the listeners are touched.
int32_t SplitMerge_PerformRecords(int32_t undo, const MergeRecord* records, int32_t count,
                                  const MergeParentCacheEntry* cache, int32_t cacheCount) {
  ++gSketch->topologyCounter;
  int32_t done = 0;
  int32_t result = kUndoResult_OK;
  for (; done < count; ++done) {
    // Undo runs last to first, because a later record may have moved children that an earlier one
    // had just hung on its replacement. With three records, performing visits 0, 1, 2 and undoing
    // visits 2, 1, 0.
    const MergeRecord& r = records[undo ? count - 1 - done : done];
    result = undo ? UndoRecord(r) : PerformRecord(r);
    if (result != kUndoResult_OK) break;
  }
  if (result != kUndoResult_OK) {
    // The failed record itself changed nothing, so the countdown starts one before it and uses the
    // same index mapping. If undoing three records fails at the third (record 0), record 1 is
    // taken back first and then record 2.
    while (done-- > 0) {
      const MergeRecord& r = records[undo ? count - 1 - done : done];
      const int32_t back = undo ? PerformRecord(r) : UndoRecord(r);
      Porvane_Assert(back == kUndoResult_OK, 1, "UndoMergeGObjs() could not take back a partly performed merge.");
    }
    return result;
  }
  if (undo) {
    // Written only after all records are undone, since each substitution would otherwise overwrite
    // the cells again. Substitution never changes how many cells a thread has, so lengths must
    // agree. The cells are copied, leaving the cached thread with the atom for a further undo.
    for (int32_t i = 0; i < cacheCount; ++i) {
      const GObj g = cache[i].gobj;
      WebShortType have = 0, want = 0;
      WebCell* cells = Web_GetThreadCellsAndLength(GObj_Deref(g)->parents, &have);
      const WebCell* saved = Web_GetThreadCellsAndLength(cache[i].parents, &want);
      Porvane_Assert(have == want, 2, "UndoMergeGObjs found mismatched parent threads.");
      if (have != want) continue;
      for (WebShortType c = 0; c < have; ++c) cells[c] = saved[c];
      AfterReparenting(g);
    }
  }
  // The first record decides for the whole call whether this was a plain deletion. The Listed test
  // confines the work to objects that are back in the sketch, which is the case after an undo.
  if (count > 0 && !records[0].replacement)
    for (int32_t i = 0; i < count; ++i)
      if (Listed(records[i].removed)) GObj_reconstrainAndRedraw(records[i].removed);

  Assert_Lock(0, "UndoMergeGObjs()");
  // Several records can name one replacement. If A and B both merged into Y, the stamp lets Y into
  // the chain once; linking it a second time would corrupt the chain.
  const uint32_t stamp = Sketch_NextStamp();
  GObj head = kNullMemRef, tail = kNullMemRef;
  for (int32_t i = 0; i < count; ++i) {
    const GObj target = undo ? records[i].removed : records[i].replacement;
    if (!target || !Listed(target) || GObj_Deref(target)->stamp == stamp) continue;
    GObj_Deref(target)->stamp = stamp;
    Polygon_UpdateImageGenera(target);
    Label_UpdateDependents(target);
    GObj_AppendToChain(target, &head, &tail);
  }
  RecomputeChain(head);
  Assert_Unlock(0);

  // Only the first record sets the selection: the replacement after a merge, or both objects after
  // an undo.
  if (count > 0 && records[0].replacement) {
    const GObj target = undo ? records[0].removed : records[0].replacement;
    if (Listed(target) && ShownAndDefined(target)) Select(target);
    if (undo && Listed(records[0].replacement) && ShownAndDefined(records[0].replacement))
      Select(records[0].replacement);
  }
  // Shouted last, when the threads, order, geometry and selection have all settled.
  if (count > 0) Listening_Shout(&gSketch->listeners, gSketch, kSketchMessage_Merged);
  return kUndoResult_OK;
}

int32_t UndoMergeGObjs(int32_t undo, const uint8_t* data, uint32_t size, const uint8_t* parentCache,
                       uint32_t parentCacheSize, int32_t) {
  // The count follows from the size, 12 bytes to a record: 36 bytes give three. A missing cache
  // becomes an empty list, so both kinds of caller share one path.
  std::vector<MergeRecord> records(size / kMergeRecordBytes);
  for (size_t i = 0; i < records.size(); ++i) {
    const uint8_t* at = data + i * kMergeRecordBytes;
    records[i] = MergeRecord{Undo_GetWord(at), Undo_GetWord(at + 4), static_cast<int32_t>(Undo_GetWord(at + 8))};
  }
  std::vector<MergeParentCacheEntry> cache(parentCache ? parentCacheSize / kMergeCacheEntryBytes : 0);
  for (size_t i = 0; i < cache.size(); ++i) {
    const uint8_t* at = parentCache + i * kMergeCacheEntryBytes;
    cache[i] = MergeParentCacheEntry{Undo_GetWord(at), Undo_GetWord(at + 4)};
  }
  return SplitMerge_PerformRecords(undo, records.data(), static_cast<int32_t>(records.size()), cache.data(),
                                   static_cast<int32_t>(cache.size()));
}

// Performing gives the free object one parent and a data thread, and makes every allocation before
// the object's relation changes. Undoing disposes of both threads instead of keeping them, because
// a redo builds them again from the destination and the restored position.
int32_t UndoMergePointToPath(int32_t undo, const uint8_t* data) {
  const MergeToRecord r = MergeToRecord_Read(data);
  const GObj x = r.moved, t = r.destination;
  const bool picture = r.relation == PictureCenteredOnOnePoint_C;
  if (!undo) {
    // The data field is overwritten below, so a thread already there would lose its owner.
    Porvane_Assert(GObj_Deref(x)->data == kEmptyThread, 2,
                   "UndoMergePointToPath found a free point with a data thread.");
    const PathKindProcs* row = picture ? nullptr : PathAPI_RowOf(t);
    const WebShortType cells = picture ? 6 : (row ? row->characteristicCells : 0);
    WebThread dataThread = kEmptyThread, parents = kEmptyThread;
    if (cells > 0 && !Web_PreallocateThread(cells, cells, &dataThread)) return 0;
    // Gives the cells a defined value even where the path offers no getNearestPoint to fill them.
    if (cells > 0) std::memset(Web_GetThreadCells(dataThread), 0, cells * sizeof(WebCell));
    if (!Web_AddCellToThread(&parents, t)) {
      Web_DisposeThread(&dataThread);
      return 0;
    }
    if (!GObj_AttachToParents(x, parents)) {
      Web_DisposeThread(&dataThread);
      return 0;
    }
    GObjRecord* rec = GObj_Deref(x);
    rec->data = dataThread;
    rec->relation = r.relation;
    if (picture) {
      PictureGObj_InheritPictureFlag(x, 0);
      PictureCenteredOnPoint_InitializeDataThreadFromCurrentTransform_UTIL(x);
    } else {
      rec->genus = PointOnPath_Genus;
      if (row && row->getNearestPoint && cells > 0) {
        // The point's free position is turned into a place on the path, which is written to the
        // data cells. GObj_constrain below then computes the point from those cells.
        const DPoint at = Point_Data(x)->location;
        DPoint nearest{};
        row->getNearestPoint(t, &at, &nearest, nullptr, Web_GetThreadCells(GObj_Deref(x)->data));
      }
    }
    GObj_constrain(x, nullptr, 1);
    // A free object may stand anywhere in the list, even before its new parent, so it moves first
    // and its descendants follow.
    SplitMerge_MoveChildrenAfterParents(x, 1, 0);
  } else {
    // Invalidated while the object still has its old geometry, so that the place it leaves is
    // redrawn.
    Sketch_InvalidateGObj(x);
    GObj_DetachFromParents(x);
    GObjRecord* rec = GObj_Deref(x);
    Web_DisposeThread(&rec->data);
    Web_DisposeThread(&rec->parents);
    rec->relation = Free_C;
    if (picture) {
      PictureGObj_DriveGeometryTo(x, r.before.x, r.before.y);
      PictureGObj_InheritPictureFlag(x, 0);
    } else {
      rec->genus = Point_Genus;
      Point_DriveGeometryTo(x, r.before.x, r.before.y, 1, nullptr, 1);
    }
  }
  ++gSketch->topologyCounter;
  GObj_ReassignDrawingLayer(x);
  Assert_Lock(0, "UndoMergePointToPath()");
  GObj_Deref(x)->chainLink = kNullMemRef;
  RecomputeChain(x);
  Assert_Unlock(0);
  DeselectAll();
  if (ShownAndDefined(x)) Select(x);
  if (undo && ShownAndDefined(t)) Select(t);
  return 1;
}

void ReverseGObj(GObj gobj) {
  GObjRecord* rec = GObj_Deref(gobj);
  switch (rec->relation) {
    case InterLCA_C:
      rec->relation = InterLCB_C;
      break;
    case InterLCB_C:
      rec->relation = InterLCA_C;
      break;
    case OnPath_C:
      // The change is its own inverse: a parameter of 0.25 becomes 0.75, and a second call makes
      // it 0.25 again. Without cells the point is left as it is.
      if (WebCell* cells = PathData_CellsOf(gobj, 2)) PathData_Put(cells, 0, 1.0 - PathData_Get(cells, 0));
      break;
    default:
      Porvane_Assert(0, 2, "split: ReverseGObj() found an unexpected relation.");
  }
}

// Takes no direction, since reversing twice restores the object. That also means an object must be
// named once in the list: a second mention would cancel the first.
void UndoReverseGObjs(uint32_t size, const uint8_t* data) {
  ++gSketch->topologyCounter;
  Assert_Lock(0, "UndoReverseGObjs()");
  GObj head = kNullMemRef, tail = kNullMemRef;
  for (uint32_t i = 0; i < size / 4; ++i) {
    const GObj g = Undo_AtomGObj(data, i);
    // Reversed even when out of the sketch, so that its direction is right if another atom brings
    // it back; only listed objects are recomputed.
    ReverseGObj(g);
    if (!Listed(g)) continue;
    GObj_AppendToChain(g, &head, &tail);
  }
  RecomputeChain(head);
  Assert_Unlock(0);
}

// The atom holds the point P, a position at byte 4, and from byte 20 pairs of a child and the
// point it hangs on once split; 44 bytes hold three pairs. Each call moves one parent cell per
// pair from P to that point, or back.
int32_t UndoSplitFree(int32_t undo, const uint8_t* data, uint32_t size) {
  const GObj p = Undo_GetWord(data);
  Porvane_Assert(GObj_Deref(p)->kind == PointKind, 2, "UndoSplitFree() called to split a non-point.");
  // The stored position is the one this direction shows; the present one is kept for the other.
  uint8_t* position = const_cast<uint8_t*>(data) + 4;
  const DPoint to{LE_GetDouble(position), LE_GetDouble(position + 8)};
  const DPoint from = Point_Data(p)->location;
  Sketch_InvalidateGObj(p);
  Point_DriveGeometryTo(p, to.x, to.y, 1, nullptr, 1);
  // The atom's bytes are rewritten with the position just left, so alternate undo and redo calls
  // swap the two positions.
  LE_PutDouble(position, from.x);
  LE_PutDouble(position + 8, from.y);
  ++gSketch->topologyCounter;
  const uint32_t records = (size - 20) / 8;
  for (uint32_t i = 0; i < records; ++i) {
    const GObj child = Undo_GetWord(data + 20 + 8 * i), point = Undo_GetWord(data + 24 + 8 * i);
    // A pair that names P itself records a child that stays on P, so there is nothing to move.
    if (point == p) continue;
    const GObj source = undo ? point : p, target = undo ? p : point;
    // Several pairs can name one point; the first of them puts it in the sketch and the rest find
    // it listed.
    if (!undo && !Listed(point)) {
      // A point taken out by an undo remembers its place in its layer links; it goes after P.
      GObj_Deref(point)->prevInLayer = GObj_Deref(point)->nextInLayer = kGObjUnlinked;
      addGObjToSketch(point, p);
    }
    WebShortType n = 0;
    const WebCell* parents = Web_GetThreadCellsAndLength(GObj_Deref(child)->parents, &n);
    bool found = false;
    for (WebShortType c = 0; c < n && !found; ++c) found = parents[c] == source;
    Porvane_Assert(found, 2, "undo: UndoSplitFree couldn't find the required parent.");
    if (!found) continue;
    // One cell per pair, because a child may hold P twice. With pairs for Q1 and Q2, {P, P}
    // becomes {Q1, P} and then {Q1, Q2}; undoing names each point and gives {P, Q2} and then {P,
    // P}.
    ReplaceParent(child, source, target, true);
    Web_RemoveCellFromThread(GObj_Deref(source)->children, child, 0);
    const int added = Web_AddCellToThread(&GObj_Deref(target)->children, child);
    Porvane_Assert(added, 2, "undo: UndoSplitFree should never fail adding to a preallocated thread.");
    AfterReparenting(child);
    if (undo) {
      // A point shared by several pairs stays until its last child has gone back to P.
      if (Length(GObj_Deref(point)->children) == 0 && Listed(point)) RemoveGObjFromSketch(point, kUndoState_CreationUndone);
    } else {
      Label_UpdateDependents(point);
      Polygon_UpdateImageGenera(point);
    }
  }
  if (undo) {
    SplitMerge_MoveChildrenAfterParents(p, 0, 0);
    Label_UpdateDependents(p);
  }
  Assert_Lock(0, "UndoSplitFree()");
  const uint32_t stamp = Sketch_NextStamp();
  // P heads the chain and is stamped, so pairs that name P are passed over below. After an undo
  // the loop does not run and P is the whole chain.
  GObj_Deref(p)->stamp = stamp;
  GObj_Deref(p)->chainLink = kNullMemRef;
  GObj tail = p;
  for (uint32_t i = 0; !undo && i < records; ++i) {
    const GObj point = Undo_GetWord(data + 24 + 8 * i);
    if (GObj_Deref(point)->stamp == stamp || !Listed(point)) continue;
    GObj_Deref(point)->stamp = stamp;
    GObj_Deref(point)->chainLink = kNullMemRef;
    GObj_Deref(tail)->chainLink = point;
    tail = point;
    if (ShownAndDefined(point)) Select(point);
  }
  RecomputeChain(p);
  Assert_Unlock(0);
  if (ShownAndDefined(p)) Select(p);
  return kUndoResult_OK;
}

// The parents and data threads change hands instead of being copied: the atom owns them while the
// split is performed, the object after an undo. The atom's words are the object, its relation, its
// genus and the two threads.
int32_t UndoSplitConstrained(int32_t undo, const uint8_t* data, uint32_t) {
  const GObj o = Undo_GetWord(data);
  GObjRecord* rec = GObj_Deref(o);
  const bool picture = rec->kind == PictureKind;
  if (!undo) {
    Sketch_InvalidateGObj(o);
    GObj_DetachFromParents(o);
    rec = GObj_Deref(o);
    rec->parents = kEmptyThread;  // the atom keeps both threads
    rec->data = kEmptyThread;
    rec->relation = Free_C;
    if (picture) {
      // The freed picture shifts by 10 both ways from its present bounds, so a left edge at 40
      // goes to 50.
      PictureGObj_DriveGeometryTo(o, rec->bounds.left + 10.0, rec->bounds.top + 10.0);
      PictureGObj_InheritPictureFlag(o, 0);
    } else {
      Porvane_Assert(rec->kind == PointKind, 2, "UndoSplitConstrained expects a PointKind now.");
      rec->genus = Point_Genus;
      const DPoint at = Point_Data(o)->location;
      // Moves by 10, rounds to a whole number and then limits the result: 12.3 becomes 22, 12.5
      // becomes 23, and 29995 stops at 30000.
      const auto nudge = [](double v) { return std::clamp(std::floor(v + 10.0 + 0.5), -30000.0, 30000.0); };
      Point_DriveGeometryTo(o, nudge(at.x), nudge(at.y), 1, nullptr, 1);
    }
    // A free object has no parent for the label's default to rest on; other label states are kept.
    if (GObj_Deref(o)->label.state == kLabelState_DefaultParental) GObj_Deref(o)->label.state = kLabelState_DefaultFixed;
  } else {
    rec->relation = static_cast<int32_t>(Undo_GetWord(data + 4));
    rec->genus = static_cast<int32_t>(Undo_GetWord(data + 8));
    rec->parents = Undo_GetWord(data + 12);
    rec->data = Undo_GetWord(data + 16);
    // Needs the parents thread written just above, as it hangs the object back on those parents.
    // The old position is not stored: GObj_constrain computes it from the restored relation and
    // data.
    const int attached = GObj_ReattachToParents(o);
    Porvane_Assert(attached, 2, "UndoSplitConstrained should never fail here.");
    GObj_constrain(o, nullptr, 1);
    if (picture) PictureGObj_InheritPictureFlag(o, 0);
    SplitMerge_MoveChildrenAfterParents(o, 1, 0);
  }
  ++gSketch->topologyCounter;
  GObj_ReassignDrawingLayer(o);
  if (ShownAndDefined(o)) Select(o);
  Assert_Lock(0, "UndoSplitConstrained()");
  GObj_Deref(o)->chainLink = kNullMemRef;
  RecomputeChain(o);
  Assert_Unlock(0);
  return kUndoResult_OK;
}

void SplitMerge_DisposeCreatedGObjsAtom(const uint8_t* data, uint32_t size) {
  // The step is done: the merged-away objects are out of the sketch for good.
  for (uint32_t i = 0; i < size / kMergeRecordBytes; ++i) {
    const GObj g = Undo_GetWord(data + i * kMergeRecordBytes);
    GObjRecord* rec = GObj_Deref(g);
    // This is the thread that RemoveKeepingChildren left on the object. It is valid to free only
    // while the merge stands performed; after an undo these objects are live again.
    Web_DisposeThread(&rec->children);
    Web_DisposeThread(&rec->parents);
    GObj_dispose(g, 0, 1);
  }
}

void SplitMerge_DisposeReplacedGObjsAtom(const uint8_t* data, uint32_t size) {
  // The split is undone: its new points are out of the sketch, each named by one record or more.
  const GObj p = Undo_GetWord(data);
  // Remembers which points were handled, so that one named by several pairs is disposed of once. P
  // survives the split and is skipped, as is a point still listed.
  std::vector<GObj> freed;
  for (uint32_t i = 0; i < (size - 20) / 8; ++i) {
    const GObj point = Undo_GetWord(data + 24 + 8 * i);
    if (point == p || std::find(freed.begin(), freed.end(), point) != freed.end()) continue;
    freed.push_back(point);
    if (!Listed(point)) GObj_dispose(point, 0, 1);
  }
}

// For a performed split only: after an undo the object itself uses these same two threads.
void SplitMerge_DisposeAtomThreads(const uint8_t* data, uint32_t) {
  WebThread parents = Undo_GetWord(data + 12), dataThread = Undo_GetWord(data + 16);
  Web_DisposeThread(&parents);
  Web_DisposeThread(&dataThread);
}

void DisposeMergeParentCache(const uint8_t* data, uint32_t size) {
  for (uint32_t i = 0; i < size / kMergeCacheEntryBytes; ++i) {
    // Only the saved thread belongs to the cache; the object named in the entry's first word is
    // left alone.
    WebThread thread = Undo_GetWord(data + i * kMergeCacheEntryBytes + 4);
    Web_DisposeThread(&thread);
  }
}
