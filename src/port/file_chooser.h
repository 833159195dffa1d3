// The file prompts: a request answered by the test seam when one is set, else by the
// program's own (non-native) file dialog.
#pragma once

#include "port/port_seams.h"

class QWidget;

// Runs the prompt over the owner; 1 when the user chose OK (request.chosen then holds at
// least one path and request.selectedType the type chosen). Without a screen to show it on,
// the prompt is cancelled.
int Win_RunFileChooser(QWidget* owner, Port_FileChooserRequest& request);
