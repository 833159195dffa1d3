// Placeholders until the commands are built; see the header.
#include "dialogs/dialog_commands.h"

#include "dialogs/document_options.h"
#include "dialogs/transform_dialog.h"
#include "porvane/uicommnd/command_placeholders.h"

void UIC_Transform_actionProc(int32_t argument) { TransformCommand(argument); }
void UIC_DocumentOptions_actionProc(int32_t argument) { Doc_DoDocumentOptionsDialog(argument); }

UIC_UNAVAILABLE_ACTION(UIC_ObjProperties_actionProc)
