// The debug selections of a drag's affect pool. Each command chains the selection (newest
// first, under debug lock 0), builds the pool in the arrow tool's drag mode and, when the
// build succeeds, replaces the selection by what was asked for; both lists are freed at once.
#include "drag/debug_selections.h"

#include "drag/affect_pool.h"
#include "gobjdefs/gobj_constrain.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "scripts/arrow_tool.h"
#include "select/selection.h"
#include "sketch/sketch.h"

namespace {

// Action indexes and menu texts (string table 1) of the three commands.
constexpr uint16_t kSelectAffectListAction = 83;
constexpr uint16_t kSelectControlTreeAction = 84;
constexpr uint16_t kSelectDragRootsAction = 85;
constexpr uint16_t kSelectAffectListText = 285;
constexpr uint16_t kSelectControlTreeText = 286;
constexpr uint16_t kSelectDragRootsText = 287;

// ControlTree reads the control list; the other two both walk the return list and differ only in
// the flag test.
enum class What { AffectList, ControlTree, DragRoots };

// noSelection is the assertion's text and lockOwner the name given to lock 0. The pool is complete
// before the selection is touched, so a build that fails leaves the user's selection as it was.
void SelectFromPool(What what, const char* noSelection, const char* lockOwner) {
  Porvane_Assert(gSketch && gSketch->selectionHead, 2, noSelection);
  // The lock is held from the chaining until the build has returned, because the build walks the
  // same chain. The selection calls come after the unlock, when the chain is no longer needed.
  Assert_Lock(0, lockOwner);
  const GObj roots = ChainSelections();
  MemRef control = kNullMemRef, returned = kNullMemRef;
  const int32_t built = BuildAffectPool(roots, 0, Tool_GetArrowDragMode(), &control, &returned);
  Assert_Unlock(0);
  // A failed build hands back neither list, so there is nothing to free on this path.
  if (!built) return;
  DeselectAll();
  if (what == What::ControlTree) {
    for (const BAP_ControlEntry* e = GMem_Ptr<BAP_ControlEntry>(control); e->object; ++e) Select(e->object);
  } else {
    // The root bit is tested alone, whatever else is set: flags 12 (8 + 4) and 5 (4 + 1) both
    // count as roots, while 1 is a merely recomputed object and is passed over.
    for (const AffectedEntry* e = GMem_Ptr<AffectedEntry>(returned); e->gobj; ++e)
      if (what == What::AffectList || (e->flags & kBAP_DragRoot)) Select(e->gobj);
  }
  GMem_DisposeHandle(control);
  GMem_DisposeHandle(returned);
}

// The outputs are filled in even when the row is disabled. The result tests the same condition
// that SelectFromPool asserts, so an enabled row has a selection for its action.
int32_t Appearance(uint16_t text, uint16_t action, uint16_t* textID, uint16_t* embellishment, uint16_t* actionIndex,
                   int32_t* actionArgument) {
  *textID = text;
  *embellishment = 0;
  *actionIndex = action;
  *actionArgument = 0;
  return gSketch && gSketch->selectionHead ? 1 : 0;
}

}  // namespace

void DEBUG_UIC_selectAffectList_actionProc(int32_t) {
  SelectFromPool(What::AffectList, "DEBUG_UIC_selectAffectList_actionProc() called with no selection.",
                 "UIC_SelectAffectList");
}

void DEBUG_UIC_selectControlTree_actionProc(int32_t) {
  SelectFromPool(What::ControlTree, "DEBUG_UIC_selectControlTree_actionProc() called with no selection.",
                 "UIC_SelectControlTree");
}

void DEBUG_UIC_selectDragRoots_actionProc(int32_t) {
  SelectFromPool(What::DragRoots, "DEBUG_UIC_selectDragRoots_actionProc() called with no selection.",
                 "UIC_SelectDragRoots");
}

int32_t DEBUG_UIC_selectAffectList_appProc(uint16_t, int16_t, uint16_t* textID, uint16_t* embellishment,
                                           uint16_t* actionIndex, int32_t* actionArgument) {
  return Appearance(kSelectAffectListText, kSelectAffectListAction, textID, embellishment, actionIndex, actionArgument);
}

int32_t DEBUG_UIC_selectControlTree_appProc(uint16_t, int16_t, uint16_t* textID, uint16_t* embellishment,
                                            uint16_t* actionIndex, int32_t* actionArgument) {
  return Appearance(kSelectControlTreeText, kSelectControlTreeAction, textID, embellishment, actionIndex, actionArgument);
}

int32_t DEBUG_UIC_selectDragRoots_appProc(uint16_t, int16_t, uint16_t* textID, uint16_t* embellishment,
                                          uint16_t* actionIndex, int32_t* actionArgument) {
  return Appearance(kSelectDragRootsText, kSelectDragRootsAction, textID, embellishment, actionIndex, actionArgument);
}
