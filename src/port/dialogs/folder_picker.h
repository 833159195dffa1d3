// The folder chooser's seams: tests answer FolderPicker_Run instead of the dialog, and the
// shell installs the dialog itself.
#pragma once

#include <functional>

#include "porvane/os/os_folder_picker.h"

// Answers FolderPicker_Run: fills the record's path and check box; 0 cancels.
using Port_FolderPickerHandler = std::function<int(FolderPickerRecord* record)>;
// Installs the handler (none restores the dialog) and returns the previous one.
Port_FolderPickerHandler Port_SetFolderPickerHandler(Port_FolderPickerHandler handler);

// The program's folder dialog: shows the request and answers as FolderPicker_Run does.
using Win_FolderDialogRunner = int (*)(FolderPickerRecord* record);
// Installs the dialog (none: every request is cancelled) and returns the previous one.
Win_FolderDialogRunner Win_SetFolderDialogRunner(Win_FolderDialogRunner runner);
