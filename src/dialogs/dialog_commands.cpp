// The commands that open the core's dialogs; see the header.
#include "dialogs/dialog_commands.h"

#include "dialogs/document_options.h"
#include "dialogs/properties_dialog.h"
#include "dialogs/transform_dialog.h"
#include "porvane/debug/porv_assert.h"
#include "sketch/sketch.h"

// Forwards menu commands to their dialogs, passing the argument on for transformations and
// document options, while object properties insists on exactly one selected object.
void UIC_Transform_actionProc(int32_t argument) { TransformCommand(argument); }
void UIC_DocumentOptions_actionProc(int32_t argument) { Doc_DoDocumentOptionsDialog(argument); }

void UIC_ObjProperties_actionProc(int32_t) {
  // Without a sketch the head is null too, so both cases end in the same assertion.
  const GObj head = gSketch ? gSketch->selectionHead : kNullMemRef;
  if (!head) {
    Porvane_Assert(0, 1, "Object properties called with no selected object.");
    return;
  }
  // A link of kGObjUnlinked counts as no further selection, like null.
  if (GObj_Deref(head)->nextSelected && GObj_Deref(head)->nextSelected != kGObjUnlinked) {
    Porvane_Assert(0, 1, "Object properties called with two or more selections.");
    return;
  }
  Dlg_InvokePropertiesDialog(head, DlgProp_LastSheetUsed(), 0, nullptr);
}
