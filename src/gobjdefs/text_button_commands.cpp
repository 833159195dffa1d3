// Merging a text to a point works on the two most recent selections; redefining a button
// is not built yet and only reports that it is not available.
#include "gobjdefs/text_button_commands.h"

#include "gobjdefs/caption_editing.h"
#include "gobjdefs/genus_table.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/uicommnd/command_placeholders.h"
#include "select/selection.h"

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

UIC_UNAVAILABLE_ACTION(UIC_ReparentActionButton_actionProc)
