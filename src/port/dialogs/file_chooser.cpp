/*
 * Answers a file request through the handler in Port_State or, failing that, through the given
 * dialog; an OK without a chosen path counts as cancelled.
 */
#include "port/dialogs/file_chooser.h"

#include <QApplication>
#include <QWidget>

#include "port/front_end/front_end_app.h"
#include "port/system/port_state.h"

int Win_RunFileChooser(QWidget* owner, Port_FileChooserRequest& request, const Win_FileDialogRunner& dialog) {
  // Paths left from an earlier run must not pass for an answer.
  request.chosen.clear();
  if (const Port_FileChooserHandler& handler = Port_State().fileChooser) {
    const int chosen = handler(request);
    return chosen && !request.chosen.empty() ? 1 : 0;
  }
  const QWidget* main = Win_GetMainWindow();
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !main || !main->isVisible() || !dialog) return 0;
  const int chosen = dialog(owner, request);
  return chosen && !request.chosen.empty() ? 1 : 0;
}
