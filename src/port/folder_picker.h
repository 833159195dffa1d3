// The folder chooser's seam: tests answer it instead of the dialog.
#pragma once

#include <functional>

#include "porvane/os/os_folder_picker.h"

// Answers FolderPicker_Run: fills the record's path and check box; 0 cancels.
using Port_FolderPickerHandler = std::function<int(FolderPickerRecord* record)>;
// Installs the handler (none restores the dialog) and returns the previous one.
Port_FolderPickerHandler Port_SetFolderPickerHandler(Port_FolderPickerHandler handler);
