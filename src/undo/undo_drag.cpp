// Drag undo. A drag step holds, in this order: the roots (an UndoDragRootsAtom), their
// geometry in the internal archive form of each root's kind (UndoDragGeometryCacheAtom),
// then for each root that moves on a path its data-thread cells
// (UndoConflictedRootDataCacheAtom), then optionally the moved parameters
// (UndoParameterValueMotionsAtom). Every part is an exchange of the saved state with the live
// one, so performing the atom twice gives back the state it started from; when the
// descendants cannot be recomputed the exchange is made a second time and the atom fails
// having changed nothing.
#include "undo/undo_drag.h"

#include <vector>

#include "books/archive_request.h"
#include "calc/parameter.h"
#include "drag/affect_pool.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/text_styles.h"
#include "porvane/byte_order.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "sketch/sketch_update.h"
#include "ui/motion.h"
#include "undo/undo.h"
#include "undo/undo_atoms.h"

namespace {

constexpr int32_t kFirstTextType = 1;
constexpr int32_t kLastTextType = 5;

struct Atom {
  int32_t type = 0;
  uint32_t size = 0;
  uint8_t* data = nullptr;
};

// The parts of a drag step, read from the atoms after the roots.
struct DragParts {
  uint8_t* roots;
  uint32_t rootCount;
  Atom cache;
  std::vector<Atom> conflicted;
  Atom parameters;  // type 0 when there is none
};

Atom ReadAtom(uint8_t** cursor) {
  Atom a;
  Undo_NextAtom(cursor, &a.type, &a.size, &a.data);
  return a;
}

DragParts ReadParts(uint32_t size, uint8_t* data) {
  DragParts parts{data, size / 4, {}, {}, {}};
  uint8_t* cursor = data + size;
  parts.cache = ReadAtom(&cursor);
  Porvane_Assert(parts.cache.type == UndoDragGeometryCacheAtom, 2,
                 "undo: ProcessAtom couldn't find the geom cache for a drag triple.");
  Porvane_Assert(size % 4 == 0, 2, "undo: ProcessAtom found a discrepancy in the data size.");
  for (;;) {
    const Atom next = ReadAtom(&cursor);
    if (next.type == UndoConflictedRootDataCacheAtom) {
      parts.conflicted.push_back(next);
      continue;
    }
    if (next.type == UndoParameterValueMotionsAtom) parts.parameters = next;
    break;
  }
  return parts;
}

bool IsSemiFree(GObj gobj) { return (Constraint_Row(GObj_Deref(gobj)->relation).flags & kConstraintFlag_SemiFree) != 0; }

void ExchangeConflictedRoot(const Atom& atom) {
  const GObj gobj = Undo_AtomGObj(atom.data, 0);
  const uint32_t cells = atom.size / 4 - 1;
  WebShortType length = 0;
  Web_GetThreadLength(GObj_Deref(gobj)->data, &length);
  Porvane_Assert(length == cells, 2,
                 "ProcessAtom():UndoConflictedRootDataCacheAtom:Found a characteristic of changed size.");
  Motion_ReleaseGObjFromMotion(gobj, 1, 1);
  Porvane_Assert(IsSemiFree(gobj), 2, "ProcessAtom():UndoConflictedRootDataCacheAtom found a non-semiFree GObj!");
  WebCell* live = Web_GetThreadCells(GObj_Deref(gobj)->data);
  uint8_t* saved = atom.data + 4;
  for (uint32_t i = 0; i < cells; ++i) {
    const WebCell was = live[i];
    live[i] = Undo_GetWord(saved + 4 * i);
    Undo_PutWord(saved + 4 * i, was);
  }
}

// Exchanges one parameter's value with its record's; false when the value could not be set
// for lack of memory, and then neither has changed.
bool ExchangeParameter(uint8_t* record) {
  const GObj param = Undo_AtomGObj(record, 0);
  if (!IsActualParameter(param)) {
    Porvane_Assert(0, 1,
                   "UndoRedo of UndoParameterValueMotionsAtom finds a param who is no longer one. "
                   "RecordMotionUndo miscategorization?");
    return true;
  }
  const double current = Param_GetValue(param);
  Motion_ReleaseGObjFromMotion(param, 1, 1);
  if (!Param_SetValueAndUnits(param, LE_GetDouble(record + 8), 0)) return false;
  LE_PutDouble(record + 8, current);
  GObj_reconstrainAndRedraw(param);
  return true;
}

// Exchanges every parameter's value with its record's. When one cannot be set, those set
// before it are set back, so that the atom is performed whole or not at all: false.
bool ExchangeParameters(const Atom& atom) {
  uint32_t at = 0;
  for (; at + kUndoParamRecordBytes <= atom.size; at += kUndoParamRecordBytes) {
    uint8_t* record = atom.data + at;
    if (!Undo_AtomGObj(record, 0)) break;
    if (ExchangeParameter(record)) continue;
    while (at >= kUndoParamRecordBytes) {
      at -= kUndoParamRecordBytes;
      ExchangeParameter(atom.data + at);
    }
    return false;
  }
  return true;
}

bool HasDataCache(const DragParts& parts, GObj root) {
  for (const Atom& atom : parts.conflicted)
    if (Undo_AtomGObj(atom.data, 0) == root) return true;
  return false;
}

// Exchanges each root's geometry with the cache, in the roots' order, and chains the roots,
// each pointing to the one before it; returns the last root.
GObj ExchangeRoots(const DragParts& parts) {
  ArchiveRequest request;
  DEBUG_InitializeNewArchiveRequest(&request);
  request.iRequest = kArchiveOp_Swap;
  request.advancePtrs = 1;
  request.iSource.archiveType = kArchive_Internal;
  request.iSource.size = -1;
  request.iSource.data.address = parts.cache.data;
  request.oDest.archiveType = kArchive_Intrinsic;
  request.oDest.size = -1;
  request.oDest.data.intrinsicType = kIntrinsic_GObj;
  const uint8_t* cacheEnd = parts.cache.data + parts.cache.size;
  GObj previous = kNullMemRef;
  for (uint32_t i = 0; i < parts.rootCount; ++i) {
    const GObj root = Undo_AtomGObj(parts.roots, i);
    Motion_ReleaseGObjFromMotion(root, 1, 1);
    Sketch_InvalidateGObj(root);
    if (const GObjArchiveProc archive = GObjKind_Row(GObj_Deref(root)->kind).geomArchive) {
      request.oDest.info.reference = root;
      archive(&request, root);
      Porvane_Assert(request.iSource.data.address <= cacheEnd, 2,
                     "Undo_ProcessDragAtom() read past the geometry cache of its roots.");
    }
    // A root whose data cells the step restores keeps them exactly: projecting it onto its
    // path now, before the path is recomputed, would move it.
    if (IsSemiFree(root) && GObj_IsPoint(root) && !HasDataCache(parts, root)) {
      const DPoint at = Point_Data(root)->location;
      Point_DriveGeometryTo(root, at.x, at.y, GObj_Deref(root)->defined, nullptr, 1);
    }
    GObjRecord* rec = GObj_Deref(root);
    ++rec->changeCount;
    const int32_t textType = GObjKind_Row(rec->kind).textType;
    if (textType >= kFirstTextType && textType <= kLastTextType) GObj_UpdateTextDimensions(root, 1);
    GObj_Deref(root)->chainLink = previous;
    previous = root;
  }
  return previous;
}

// The parameters go first: setting a value is the one exchange that needs memory, and when
// it fails nothing else has been touched (*exchanged is then false).
GObj ExchangeAll(const DragParts& parts, bool* exchanged) {
  *exchanged = !parts.parameters.type || ExchangeParameters(parts.parameters);
  if (!*exchanged) return kNullMemRef;
  for (const Atom& atom : parts.conflicted) ExchangeConflictedRoot(atom);
  return ExchangeRoots(parts);
}

}  // namespace

int32_t Undo_RecomputeDescendants(GObj first) {
  if (!first) return 1;
  MemRef list = kNullMemRef;
  if (!BAP_BuildDescendantList(first, &list)) return 0;
  GObj_RecomputeAffectedList(list, nullptr, 0);
  GMem_DisposeHandle(list);
  return 1;
}

int32_t Undo_ProcessDragAtom(uint32_t size, uint8_t* data) {
  const DragParts parts = ReadParts(size, data);
  Assert_Lock(0, "Undo_ProcessDragAtom()");
  int32_t result = kUndoResult_OK;
  bool exchanged = false;
  const GObj first = ExchangeAll(parts, &exchanged);
  if (!exchanged) {
    result = kUndoResult_Memory;
  } else if (!Undo_RecomputeDescendants(first)) {
    ExchangeAll(parts, &exchanged);
    result = kUndoResult_Memory;
  }
  Assert_Unlock(0);
  return result;
}
