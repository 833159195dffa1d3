// The folder chooser with a check box, as the tool-folder command asks for it.
#pragma once

#include <cstdint>

constexpr int32_t kFolderPickerPathBytes = 2048;  // with the terminator

// One request to the folder chooser, filled by the caller.
struct FolderPickerRecord {
  const char16_t* title;         // the window title; none or empty: the usual one
  const char16_t* prompt;        // a line above the folders; none or empty: no line
  const char16_t* checkBoxText;  // none or empty: no check box
  int32_t checked;               // in: the check box's first state; out: its state on OK
  const char16_t* buttonText;    // the label of the OK button; none or empty: the usual one
  char path[kFolderPickerPathBytes];  // UTF-8: where to start (empty: anywhere), and the folder chosen
};
using FolderPickRequest = FolderPickerRecord;

// 0 when the user cancelled, and the record is as it was; else the chosen folder is in
// the record's path and the check box's state in checked. A folder whose path does not fit
// is never cut: the chooser says so and the user chooses again.
int FolderPicker_Run(FolderPickerRecord* record);
