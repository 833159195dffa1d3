// Performing and disposing undo atoms.
//
// A step is performed whole or not at all. Atoms run in order (first to last for undo, last
// to first for redo); when one fails it first takes back what it did itself, and then the
// atoms already performed are performed again in the other direction, newest first. So a
// failed undo or redo leaves the sketch and the step as they were, the step stays in its
// list, and trying again later repeats nothing. Taking back needs no memory: the one
// operation that asks for it is linking an object back into its parents' children threads,
// and a thread keeps its capacity when a cell leaves it (the web's trimming leaves four
// cells of room), so putting back what was just taken out fits; only a step that took more
// than four children from one parent before a later atom ran out of memory could fail here,
// and that is reported.
//
// Object lists of create and delete atoms are written children before parents: removing
// first to last never meets an object with children, and restoring last to first brings
// parents back first. While an object is out of the sketch its drawing-layer link holds its
// restore position, the object it followed in the sketch's list.
#include "undo/undo_atoms.h"

#include <algorithm>
#include <vector>

#include "dialogs/calculator_undo.h"
#include "gobjdefs/button_undo.h"
#include "gobjdefs/caption_undo.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/picture_undo.h"
#include "gobjdefs/text_methods.h"
#include "graphing/graph_undo.h"
#include "labels/label.h"
#include "paths/locus_domain_undo.h"
#include "developer_tools.h"
#include "porvane/debug/debug_commands.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/uicommnd/available_commands.h"
#include "select/selection.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"
#include "split/split_merge_undo.h"
#include "undo/undo.h"
#include "undo/undo_drag.h"

namespace {

constexpr uint32_t kRuleNone = 0;
constexpr uint32_t kRuleAllParents = 0x8000;
constexpr uint32_t kRuleOrphanedFirstParent = 0x10000;
constexpr uint32_t kRuleOrphanedSecondParent = 0x18000;
constexpr uint32_t kRuleFirstAndSecondParent = 0x20000;

WebShortType ThreadLength(WebThread thread) {
  WebShortType length = 0;
  Web_GetThreadLength(thread, &length);
  return length;
}

GObj ParentAt(GObj gobj, WebShortType index) {
  return static_cast<GObj>(Web_GetCellFromThread(GObj_Deref(gobj)->parents, index));
}

bool IsListed(GObj gobj) { return GObj_IsListed(GObj_Deref(gobj)); }

bool IsShownAndDefined(GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  return rec->hidden == 0 && rec->defined != 0;
}

bool IsCoordSys(GObj gobj) { return Genus_IsA(GObj_Deref(gobj)->genus, CoordSys_Genus); }

void FreeHeldGObj(GObj gobj) {
  Web_DisposeThread(&GObj_Deref(gobj)->parents);
  GObj_dispose(gobj, 0, 1);
}

// Where a restored object goes: after its restore position, unless the list has changed so
// that the position is gone or would put the object before one of its parents; then after
// the last object.
GObj RestoreAfter(GObj gobj, GObj position) {
  if (position && !IsListed(position)) return kAddAtTail;
  const WebShortType count = ThreadLength(GObj_Deref(gobj)->parents);
  for (WebShortType i = 0; i < count; ++i) {
    const GObj parent = ParentAt(gobj, i);
    if (!IsListed(parent)) continue;
    if (!position || GObj_Deref(parent)->listOrder > GObj_Deref(position)->listOrder) return kAddAtTail;
  }
  return position;
}

// Removes objects [from, to) of the list, first to last.
void RemoveRange(const uint8_t* data, uint32_t from, uint32_t to, int32_t state) {
  for (uint32_t i = from; i < to; ++i) RemoveGObjFromSketch(Undo_AtomGObj(data, i), state);
}

// Restores the listed objects last to first; on a failure the ones already restored leave
// again. Then selects each restored object that is shown, defined and not a coordinate
// system.
int32_t RestoreList(const uint8_t* data, uint32_t size, int32_t stateIfTakenBack) {
  const uint32_t count = size / 4;
  for (uint32_t i = count; i-- > 0;) {
    const int32_t result = RestoreGObjToSketch(Undo_AtomGObj(data, i));
    if (result != kUndoResult_OK) {
      RemoveRange(data, i + 1, count, stateIfTakenBack);
      return result;
    }
  }
  for (uint32_t i = count; i-- > 0;) {
    const GObj g = Undo_AtomGObj(data, i);
    if (IsShownAndDefined(g) && !IsCoordSys(g)) Select(g);
  }
  return kUndoResult_OK;
}

void UndoCreation(const uint8_t* data, uint32_t size) {
  const uint32_t count = size / 4;
  RemoveRange(data, 0, count, kUndoState_CreationUndone);
  for (uint32_t i = 0; i < count; ++i) {
    const GObj g = Undo_AtomGObj(data, i);
    const WebShortType parents = ThreadLength(GObj_Deref(g)->parents);
    for (WebShortType p = 0; p < parents; ++p) {
      const GObj parent = ParentAt(g, p);
      if (IsShownAndDefined(parent) && IsListed(parent) && !IsCoordSys(parent)) Select(parent);
    }
  }
}

void SetVisibility(const uint8_t* data, uint32_t size, bool hide) {
  for (uint32_t i = 0; i < size / 4; ++i) {
    const GObj g = Undo_AtomGObj(data, i);
    if (hide) {
      if (GObj_IsSelected(g)) Deselect(g);
      GObj_alterVisibilityIfChanged(g, 1, 0);
    } else {
      GObj_alterVisibilityIfChanged(g, 0, 0);
      if (GObj_Deref(g)->defined) Select(g);
    }
  }
}

void SelectShownAndDefined(const uint8_t* data, uint32_t size) {
  for (uint32_t i = 0; i < size / 4; ++i) {
    const GObj g = Undo_AtomGObj(data, i);
    if (IsShownAndDefined(g)) Select(g);
  }
}

// The atom after the one whose data is given, when it has the type.
bool FollowingAtom(uint8_t* data, uint32_t size, int32_t wanted, uint8_t** followerData, uint32_t* followerSize) {
  uint8_t* cursor = data + size;
  int32_t type;
  Undo_NextAtom(&cursor, &type, followerSize, followerData);
  return type == wanted;
}

struct AtomAt {
  uint8_t* header;
  int32_t type;
  uint32_t size;
  uint8_t* data;
};

std::vector<AtomAt> ContentAtoms(uint8_t* block) {
  std::vector<AtomAt> atoms;
  uint8_t* cursor = block;
  TripleMemSeek(&cursor, 1);
  for (;;) {
    AtomAt atom{cursor, 0, 0, nullptr};
    Undo_NextAtom(&cursor, &atom.type, &atom.size, &atom.data);
    if (atom.type == UndoEndAtom) break;
    atoms.push_back(atom);
  }
  return atoms;
}

}  // namespace

void RemoveGObjFromSketch(GObj gobj, int32_t newState) {
  Porvane_Assert(ThreadLength(GObj_Deref(gobj)->children) == 0, 1,
                 "Undo: RemoveGObjFromSketch was asked to remove a gobj with children.");
  Porvane_Assert(newState == kUndoState_Deleted || newState == kUndoState_CreationUndone, 2,
                 "Undo: RemoveGObjFromSketch passed an invalid newState.");
  while (ThreadLength(GObj_Deref(gobj)->children) > 0) {
    const GObj child = static_cast<GObj>(Web_GetCellFromThread(GObj_Deref(gobj)->children, 0));
    if (IsListed(child))
      RemoveGObjFromSketch(child, kUndoState_Deleted);
    else
      GObj_DetachFromParents(child);
    FreeHeldGObj(child);
  }
  if (GObj_IsSelected(gobj)) Deselect(gobj);
  Sketch_InvalidateGObj(gobj);
  GObj_DetachFromParents(gobj);
  const GObj predecessor = GObj_Deref(gobj)->prevInSketch;
  GObj_removeFromSketch(gobj);
  GObj_Deref(gobj)->prevInLayer = predecessor;
  Role_StatusChanged(gobj, newState);
}

int32_t RestoreGObjToSketch(GObj gobj) {
  Porvane_Assert(ThreadLength(GObj_Deref(gobj)->children) == 0, 2,
                 "Undo:RestoreGObjToSketch can't restore a gobj with children.");
  // Becoming a child again is the one step that can fail; it comes first so that a failure
  // leaves the object exactly as it was.
  if (!GObj_ReattachToParents(gobj)) return kUndoResult_Memory;
  GObjRecord* rec = GObj_Deref(gobj);
  const GObj position = rec->prevInLayer;
  rec->prevInLayer = rec->nextInLayer = kGObjUnlinked;
  rec->stamp = 0;
  addGObjToSketch(gobj, RestoreAfter(gobj, position));
  Label_DisposeLabelMFS(gobj);
  if (const MetaTextMethods* text = GObjKind_Row(GObj_Deref(gobj)->kind).textMethods)
    if (text->mustRebuildOnStateChange && text->rebuildOnStateChange &&
        (text->mustRebuildOnStateChange(gobj, kUndoState_Deleted) ||
         text->mustRebuildOnStateChange(gobj, kUndoState_CreationUndone)))
      text->rebuildOnStateChange(gobj);
  const int32_t labelState = GObj_Deref(gobj)->label.state;
  if (labelState == kLabelState_ParentalTemp || labelState == kLabelState_DefaultParental) {
    GObj_Deref(gobj)->label.state = kLabelState_Unassigned;
    Label_GetName(gobj, 0, labelState, nullptr, 0, 0);
  }
  Sketch_InvalidateGObj(gobj);
  return kUndoResult_OK;
}

void Undo_DeleteGObjAndChildrenAndPossiblyParents(GObj gobj, GObj* first, GObj* last) {
  // Each listed child leaves the children thread when it is deleted; a child outside the
  // sketch is stepped over so that the walk always ends.
  for (WebShortType i = 0; i < ThreadLength(GObj_Deref(gobj)->children);) {
    const GObj child = static_cast<GObj>(Web_GetCellFromThread(GObj_Deref(gobj)->children, i));
    if (IsListed(child))
      Undo_DeleteGObjAndChildrenAndPossiblyParents(child, first, last);
    else
      ++i;
  }
  if (!IsListed(gobj)) return;
  RemoveGObjFromSketch(gobj, kUndoState_Deleted);
  GObj_AppendToChain(gobj, first, last);

  const uint32_t rule = Constraint_Row(GObj_Deref(gobj)->relation).flags & kConstraintFlag_ParentalDeletionMask;
  const WebShortType parents = ThreadLength(GObj_Deref(gobj)->parents);
  const auto orphaned = [](GObj parent) {
    return parent && IsListed(parent) && ThreadLength(GObj_Deref(parent)->children) == 0;
  };
  const GObj firstParent = parents > 0 ? ParentAt(gobj, 0) : kNullMemRef;
  const GObj secondParent = parents > 1 ? ParentAt(gobj, 1) : kNullMemRef;
  switch (rule) {
    case kRuleNone:
      break;
    case kRuleAllParents:
      for (WebShortType i = 0; i < parents; ++i) {
        const GObj parent = ParentAt(gobj, i);
        if (IsListed(parent)) Undo_DeleteGObjAndChildrenAndPossiblyParents(parent, first, last);
      }
      break;
    case kRuleOrphanedFirstParent:
      if (orphaned(firstParent)) Undo_DeleteGObjAndChildrenAndPossiblyParents(firstParent, first, last);
      break;
    case kRuleOrphanedSecondParent:
      if (orphaned(secondParent)) Undo_DeleteGObjAndChildrenAndPossiblyParents(secondParent, first, last);
      break;
    case kRuleFirstAndSecondParent:
      if (orphaned(firstParent)) Undo_DeleteGObjAndChildrenAndPossiblyParents(firstParent, first, last);
      if (secondParent && IsListed(secondParent))
        Undo_DeleteGObjAndChildrenAndPossiblyParents(secondParent, first, last);
      break;
    default:
      Porvane_Assert(0, 1, "Unhandled constraint parental deletion logic in Undo_DeleteGObjAndChildrenAndPossiblyParents().");
  }
}

void Undo_DisposeSubStepGObjs(const uint8_t* objects, uint32_t size) {
  for (uint32_t i = 0; i < size / 4; ++i) FreeHeldGObj(Undo_AtomGObj(objects, i));
}

int32_t ProcessAtom(int32_t undo, int32_t type, uint32_t size, uint8_t* data) {
  switch (type) {
    case UndoCreatedGObjsAtom:
      if (undo) {
        UndoCreation(data, size);
        return kUndoResult_OK;
      }
      return RestoreList(data, size, kUndoState_CreationUndone);
    case UndoDeletedGObjsAtom:
      if (undo) return RestoreList(data, size, kUndoState_Deleted);
      RemoveRange(data, 0, size / 4, kUndoState_Deleted);
      return kUndoResult_OK;
    case UndoMergeAtom: {
      uint8_t* cache = nullptr;
      uint32_t cacheSize = 0;
      if (!FollowingAtom(data, size, UndoMergeParentCacheAtom, &cache, &cacheSize)) {
        cache = nullptr;
        cacheSize = 0;
      }
      return UndoMergeGObjs(undo, data, size, cache, cacheSize, 0);
    }
    case UndoMergePointToPathAtom:
      return UndoMergePointToPath(undo, data) ? kUndoResult_OK : kUndoResult_Memory;
    case UndoSplitFreeAtom:
      return UndoSplitFree(undo, data, size);
    case UndoSplitConstrainedAtom:
      return UndoSplitConstrained(undo, data, size);
    case UndoHiddenGObjsAtom:
      SetVisibility(data, size, !undo);
      return kUndoResult_OK;
    case UndoShownGObjsAtom:
      SetVisibility(data, size, undo != 0);
      return kUndoResult_OK;
    case UndoPlotDomainAtom:
      return LocusDomain_UndoRedoAtom(data);
    case UndoGridFormAtom:
    case UndoGridFormAtom + 1:
    case UndoGridFormAtom + 2:
    case UndoLastGridFormAtom:
      return UndoGridFormChange(undo, data);
    case UndoCaptionTextAtom:
      return CaptionTextAtom_Perform(data);
    case UndoExpressionEditAtom:
      return Expression_UndoRedoExpressionEdit(data, undo ? 0 : 1);
    case UndoPlotPointEditAtom:
      return UndoRedoPlotPointEditAtom(data);
    case UndoPictureResizeAtom:
      return PictureGObj_UndoRedoResize(size, data);
    case UndoPictureReplacementAtom:
      return PictureGObj_UndoRedoReplacement(size, data);
    case UndoCaptionResizeAtom:
      return CaptionResizeAtom_Perform(size, data);
    case UndoButtonRetargetAtom:
      return ButtonUndo_SwapTarget(size, data);
    case UndoOldDragRootsAtom:
    case UndoDragRootsAtom:
      return Undo_ProcessDragAtom(size, data);
    case UndoReselectAtom:
      SelectShownAndDefined(data, size);
      return kUndoResult_OK;
    case UndoLightweightOwnerAtom:
      Undo_CallLightweightOwner(data, undo ? kUndoOwner_Undo : kUndoOwner_Redo, nullptr);
      return kUndoResult_OK;
    case UndoPriorSelectionAtom:
      if (undo) {
        DeselectAll();
        SelectShownAndDefined(data, size);
      }
      return kUndoResult_OK;
    case UndoReversedGObjsAtom:
      UndoReverseGObjs(size, data);
      return kUndoResult_OK;
    case UndoDragGeometryCacheAtom:
    case UndoConflictedRootDataCacheAtom:
    case UndoParameterValueMotionsAtom:
    case UndoMergeParentCacheAtom:
    case UndoStepLabelAtom:
      return kUndoResult_OK;  // read by the atom they follow, or a name
    default:
      Porvane_Assert(0, 1, "undo: ProcessAtom found an undo atom it doesn't know what to do with yet.");
      return kUndoResult_OK;
  }
}

int32_t UndoRedoStep(int32_t undo) {
  MemRef step = kNullMemRef;
  const int32_t got = UndoGetStep(undo, &step);
  DeselectAll();
  if (got != 0) return got;
  int32_t wasLocked = 0;
  GMem_Lock(step, &wasLocked);
  uint8_t* block = GMem_Ptr<uint8_t>(step);
  Porvane_Assert(block != nullptr, 2, "undo: UndoRedoStep found a NULL pointer.");
  std::vector<AtomAt> atoms = ContentAtoms(block);
  if (!undo) std::reverse(atoms.begin(), atoms.end());

  int32_t result = kUndoResult_OK;
  size_t done = 0;
  for (; done < atoms.size(); ++done) {
    const AtomAt& a = atoms[done];
    result = ProcessAtom(undo, a.type, a.size, a.data);
    if (result != kUndoResult_OK) break;
  }
  if (result != kUndoResult_OK) {
    // Take back the atoms already performed, newest first; the step stays in its list.
    while (done-- > 0) {
      const AtomAt& a = atoms[done];
      const int32_t back = ProcessAtom(!undo, a.type, a.size, a.data);
      Porvane_Assert(back == kUndoResult_OK, 1, "UndoRedoStep() could not take back a partly performed step.");
    }
    DeselectAll();
  }
  if (gSketch == gFrontmostSketch) UIC_MarkFamilyStale(kUndoRedoFamily);
  GMem_Unlock(step, wasLocked);
  if (result == kUndoResult_OK) UndoMoveStep(undo);
  // A walk of the whole list: the developers' builds make it at every step.
  if (DRAFTON_DEVELOPER_TOOLS) DEBUG_CheckSketchOrder();
  return result;
}

void DisposeAtom(uint8_t* atom, int inRedoList) {
  uint8_t* cursor = atom;
  int32_t type;
  uint32_t size;
  uint8_t* data;
  Undo_NextAtom(&cursor, &type, &size, &data);
  Porvane_Assert(type > 0 && type < kUndoAtomTypeLimit, 2, "Undo: DisposeAtom found an atom it doesn't know how to dispose.");
  switch (type) {
    case UndoCreatedGObjsAtom:
      if (inRedoList) Undo_DisposeSubStepGObjs(data, size);
      break;
    case UndoDeletedGObjsAtom:
      if (!inRedoList) Undo_DisposeSubStepGObjs(data, size);
      break;
    case UndoMergeAtom:
      if (!inRedoList) SplitMerge_DisposeCreatedGObjsAtom(data, size);
      break;
    case UndoSplitFreeAtom:
      if (inRedoList) SplitMerge_DisposeReplacedGObjsAtom(data, size);
      break;
    case UndoSplitConstrainedAtom:
      if (!inRedoList) SplitMerge_DisposeAtomThreads(data, size);
      break;
    case UndoCaptionTextAtom:
      CaptionTextAtom_Dispose(data);
      break;
    case UndoExpressionEditAtom:
      Expression_DisposeEditUndoData(data);
      break;
    case UndoPictureReplacementAtom:
      PictureUndo_ReleaseReplacedBlob(data);
      break;
    case UndoButtonRetargetAtom:
      ButtonUndo_DisposeTargetThread(data);
      break;
    case UndoMergeParentCacheAtom:
      DisposeMergeParentCache(data, size);
      break;
    case UndoLightweightOwnerAtom:
      Undo_CallLightweightOwner(data, inRedoList ? kUndoOwner_DisposeInRedoList : kUndoOwner_DisposeInUndoList,
                                nullptr);
      break;
    default:
      break;
  }
}
