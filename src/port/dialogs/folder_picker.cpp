// The folder chooser's entry. The dialog lives in the shell, which installs it; without a
// visible main window nobody could answer it, so the request is cancelled.
#include "port/dialogs/folder_picker.h"

#include <QApplication>
#include <QWidget>

#include <utility>

#include "port/front_end/front_end_app.h"

namespace {

Port_FolderPickerHandler& Handler() {
  static Port_FolderPickerHandler handler;
  return handler;
}

Win_FolderDialogRunner gFolderDialog = nullptr;

}  // namespace

Port_FolderPickerHandler Port_SetFolderPickerHandler(Port_FolderPickerHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}

Win_FolderDialogRunner Win_SetFolderDialogRunner(Win_FolderDialogRunner runner) {
  return std::exchange(gFolderDialog, runner);
}

int FolderPicker_Run(FolderPickerRecord* record) {
  if (!record) return 0;
  if (Handler()) return Handler()(record);
  const QWidget* main = Win_GetMainWindow();
  if (!gFolderDialog || !qobject_cast<QApplication*>(QCoreApplication::instance()) || !main || !main->isVisible())
    return 0;
  return gFolderDialog(record);
}
