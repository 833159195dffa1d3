// The re-target atom of action buttons; see the header.
#include "gobjdefs/button_undo.h"

#include <algorithm>

#include "gobjdefs/action_kind.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/text_styles.h"
#include "labels/label.h"
#include "porvane/debug/porv_assert.h"
#include "select/selection.h"
#include "sketch/sketch_update.h"
#include "undo/undo.h"

int32_t ButtonUndo_SwapTarget(uint32_t size, uint8_t* data) {
  Porvane_Assert(size >= kButtonRetargetAtomBytes, 2, "ButtonUndo_SwapTarget() found a short atom.");
  if (size < kButtonRetargetAtomBytes) return 0;
  const GObj button = Undo_GetWord(data);
  WebThread incoming = static_cast<WebThread>(Undo_GetWord(data + 4));
  GObjRecord* rec = GObj_Deref(button);
  const WebThread outgoing = rec->parents;
  // The old thread was read before the detach and the record's field is emptied without disposing
  // anything, because that thread is still needed: it goes into the atom on success, or back to
  // the button on failure.
  GObj_DetachFromParents(button);
  rec = GObj_Deref(button);
  rec->parents = kEmptyThread;
  if (!GObj_AttachToParents(button, incoming)) {
    // The thread was consumed; the old parents come back so that nothing is lost.
    GObj_Deref(button)->parents = outgoing;
    GObj_ReattachToParents(button);
    // An empty word here keeps a later dispose from reaching a thread that is already gone.
    Undo_PutWord(data + 4, kEmptyThread);
    return 100;
  }
  Undo_PutWord(data + 4, static_cast<uint32_t>(outgoing));
  GObj_MoveChildAfterAllParents(button);
  LabelData& label = GObj_Deref(button)->label;
  // A label state above kLabelState_DefaultFixed is kept as it stands. Lower ones are capped at
  // kLabelState_DefaultParental, reset, and rebuilt by name from the new parents only if they were
  // above unassigned.
  if (label.state <= kLabelState_DefaultFixed) {
    const int32_t rebuilt = std::min(label.state, kLabelState_DefaultParental);
    label.state = kLabelState_Unassigned;
    if (rebuilt > kLabelState_Unassigned) Label_GetName(button, 0, rebuilt, nullptr, 0, 0);
  }
  GObj_UpdateTextDimensions(button, 1);
  DeselectAll();
  Select(button);
  Sketch_InvalidateGObj(button);
  return 0;
}

// Only a local copy of the word is cleared, so the atom must not be performed or disposed again
// afterwards.
void ButtonUndo_DisposeTargetThread(const uint8_t* data) {
  WebThread thread = static_cast<WebThread>(Undo_GetWord(data + 4));
  Web_DisposeThread(&thread);
}
