// The file prompts: a request answered by the test seam when one is set, else by the
// program's own file dialog, which the caller hands in.
#pragma once

#include <functional>

#include "port/system/port_seams.h"

class QWidget;

// Shows the dialog for the request over the owner and fills in the answer; 1 for OK.
using Win_FileDialogRunner = std::function<int(QWidget* owner, Port_FileChooserRequest& request)>;

// Runs the prompt over the owner; 1 when the user chose OK (request.chosen then holds at
// least one path and request.selectedType the type chosen). Without a visible main window
// nobody could answer the dialog, so the prompt is cancelled.
int Win_RunFileChooser(QWidget* owner, Port_FileChooserRequest& request, const Win_FileDialogRunner& dialog);
