// Merging a text to a point and redefining an action button, both from the order in which
// the objects were selected.
#include "gobjdefs/text_button_commands.h"

#include <algorithm>
#include <vector>

#include "gobjdefs/caption_editing.h"
#include "gobjdefs/genus_table.h"
#include "porvane/debug/debug_locks.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/button_undo.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/kind_table.h"
#include "porvane/user_errors.h"
#include "sketch/sketch.h"
#include "undo/undo.h"
#include "select/selection.h"

// Both commands read the selection order to decide which object plays which part. The merge takes
// the two newest selections and accepts the point in either place. The retarget needs an action
// button at the head of the selection and takes all the others as its targets. It checks for
// circularity and makes every allocation before it registers an undo step.
void UIC_MergeTextToPoint_actionProc(int32_t) {
  Assert_Lock(0, "UIC_MergeTextToPoint_actionProc");
  const GObj newest = ChainSelections();
  const GObj previous = newest ? GObj_Deref(newest)->chainLink : kNullMemRef;
  Assert_Unlock(0);
  if (!newest || !previous) return;
  const bool newestIsPoint = Genus_IsA(GObj_Deref(newest)->genus, Point_Genus);
  const GObj point = newestIsPoint ? newest : previous;
  const GObj text = newestIsPoint ? previous : newest;
  PeggedText_ConstructPeggedImage(text, point);
}

namespace {

struct Circularity {
  uint32_t stamp;
  GObj found;
};

// Answers 0 once a match is known and 1 otherwise; the first test keeps the first match if the
// tour calls again.
int FindStamped(GObj gobj, void* data) {
  auto* c = static_cast<Circularity*>(data);
  if (c->found) return 0;
  if (GObj_Deref(gobj)->stamp == c->stamp) {
    c->found = gobj;
    return 0;
  }
  return 1;
}

}  // namespace

void UIC_ReparentActionButton_actionProc(int32_t) {
  if (!gSketch) return;
  const GObj button = gSketch->selectionHead;
  if (!button || GObj_Deref(button)->kind != ActionKind) return;
  // The other selected objects, oldest selection first.
  std::vector<GObj> targets;
  for (GObj g = GObj_Deref(button)->nextSelected; g && g != kGObjUnlinked; g = GObj_Deref(g)->nextSelected)
    targets.push_back(g);
  std::reverse(targets.begin(), targets.end());
  Circularity c{Sketch_NextStamp(), kNullMemRef};
  // Stamping the targets lets a single tour below the button test them all. If the button has a
  // descendant D and D is also selected, D carries the stamp and is found, because the button
  // would then depend on its own descendant.
  for (GObj t : targets) GObj_Deref(t)->stamp = c.stamp;
  TourDescendants(0, button, FindStamped, &c);
  if (c.found) {
    // Only the offending object is left selected, which shows the user the one to drop.
    DeselectAll();
    Select(c.found);
    SoftError_ReportUserError(kButtonErr_CircularRetarget, 0);
    return;
  }
  // The thread belongs to this function until it is written into the step, so each failure before
  // that disposes it.
  WebThread thread = kEmptyThread;
  for (GObj t : targets) {
    if (!Web_AddCellToThread(&thread, t)) {
      Web_DisposeThread(&thread);
      SoftError_ReportUserError(kUserError_Memory, 0);
      return;
    }
  }
  UndoStepSpec spec{UndoButtonRetargetAtom, kUndoNoGenera, 0, nullptr};
  uint8_t* cursor = nullptr;
  const MemRef step = UndoAllocateStep(&spec, 1, Undo_Checksize(kButtonRetargetAtomBytes), &cursor);
  if (!step) {
    Web_DisposeThread(&thread);
    SoftError_ReportUserError(kUserError_Memory, 0);
    return;
  }
  // Header, button and thread go through one moving cursor, so their order is the atom's layout.
  Undo_WriteAtomHeader(&cursor, UndoButtonRetargetAtom, kButtonRetargetAtomBytes);
  Undo_WriteGObj(&cursor, button);
  Undo_WriteGObj(&cursor, static_cast<GObj>(thread));
  // Nothing above changes the button itself; the new targets are only recorded in the step
  // registered here.
  UndoRegisterAllocatedStep(step, 1);
}
