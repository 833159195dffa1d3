// The folder chooser with a check box, as the tool-folder command asks for it.
#pragma once

#include <cstdint>

constexpr int32_t kFolderPickerPathBytes = 2048;  // with the terminator

struct FolderPickerRecord {
  const char16_t* title;
  const char16_t* prompt;
  const char16_t* checkBoxText;
  int32_t checked;  // in and out
  const char16_t* buttonText;
  char path[kFolderPickerPathBytes];  // UTF-8: where to start, and the folder chosen
};

// 0 when the user cancelled; else the chosen folder is in the record's path and the check
// box's state in checked.
int FolderPicker_Run(FolderPickerRecord* record);
