/*
 * Holds the program's replaceable hooks and folder settings in one shared state, so that a caller
 * can put its own behaviour in place of a dialog, a clock or a menu. A handler, sink or source
 * setter stores the new hook and hands back the one it replaced, which lets the caller restore it
 * afterwards. Code that uses a hook looks it up in the same state when it runs, as Port_ExecMenu
 * does here and OS_Ticks_Now does for the clock, so a swap counts from the next call.
 */
#include "port/system/port_seams.h"

#include <QDir>
#include <QMenu>
#include <QStandardPaths>

#include "port/system/port_state.h"

// Built on the first call and the same object from then on, so a hook can be set before main
// without depending on the order in which files are initialised.
PortState& Port_State() {
  static PortState state;
  return state;
}

// The exchange moves the old handler out and the new one in. With A installed, setting B returns
// A, and setting A again returns B, so nested replacements must be undone in reverse order.
Port_MessageBoxHandler Port_SetMessageBoxHandler(Port_MessageBoxHandler handler) {
  return std::exchange(Port_State().messageBox, std::move(handler));
}

Port_AssertionHandler Port_SetAssertionHandler(Port_AssertionHandler handler) {
  return std::exchange(Port_State().assertion, std::move(handler));
}

Port_BeepHandler Port_SetBeepHandler(Port_BeepHandler handler) {
  return std::exchange(Port_State().beep, std::move(handler));
}

Port_InkEventSink Port_SetInkEventSink(Port_InkEventSink sink) {
  return std::exchange(Port_State().inkEvents, std::move(sink));
}

Port_DialogHandler Port_SetDialogHandler(Port_DialogHandler handler) {
  return std::exchange(Port_State().dialog, std::move(handler));
}

Port_DialogSessionHandler Port_SetDialogSessionHandler(Port_DialogSessionHandler handler) {
  return std::exchange(Port_State().dialogSession, std::move(handler));
}

Port_CalculatorHandler Port_SetCalculatorHandler(Port_CalculatorHandler handler) {
  return std::exchange(Port_State().calculator, std::move(handler));
}

// A deadline is an absolute tick, so one stored before a swap is compared with the new source's
// numbers afterwards.
Port_TickSource Port_SetTickSource(Port_TickSource source) {
  return std::exchange(Port_State().ticks, std::move(source));
}

Port_KeyWaitHandler Port_SetKeyWaitHandler(Port_KeyWaitHandler handler) {
  return std::exchange(Port_State().keyWait, std::move(handler));
}

Port_StatusLineSink Port_SetStatusLineSink(Port_StatusLineSink sink) {
  return std::exchange(Port_State().statusLine, std::move(sink));
}

Port_AffordanceSink Port_SetAffordanceSink(Port_AffordanceSink sink) {
  return std::exchange(Port_State().affordance, std::move(sink));
}

Port_UserAbortHandler Port_SetUserAbortHandler(Port_UserAbortHandler handler) {
  return std::exchange(Port_State().userAbort, std::move(handler));
}

Port_ArrowKeyPollHandler Port_SetArrowKeyPollHandler(Port_ArrowKeyPollHandler handler) {
  return std::exchange(Port_State().arrowKeyPoll, std::move(handler));
}

Port_LinkHandler Port_SetLinkHandler(Port_LinkHandler handler) {
  return std::exchange(Port_State().link, std::move(handler));
}

// Nothing comes back here, so a caller that means to restore the folder has to read it from the
// state first.
void Port_SetHelpFolder(const std::string& folder) { Port_State().helpFolder = folder; }

Port_ContextMenuHandler Port_SetContextMenuHandler(Port_ContextMenuHandler handler) {
  return std::exchange(Port_State().contextMenu, std::move(handler));
}

Port_MenuExecHandler Port_SetMenuExecHandler(Port_MenuExecHandler handler) {
  return std::exchange(Port_State().menuExec, std::move(handler));
}

// A set handler answers in place of the menu, which is then not opened here. Otherwise exec blocks
// until the menu closes, takes the point in screen coordinates, and gives null when nothing was
// chosen, so callers must expect null.
QAction* Port_ExecMenu(QMenu* menu, const QPoint& at) {
  if (Port_State().menuExec) return Port_State().menuExec(menu, at);
  return menu->exec(at);
}

Port_PageSetupHandler Port_SetPageSetupHandler(Port_PageSetupHandler handler) {
  return std::exchange(Port_State().pageSetup, std::move(handler));
}

Port_PrintDialogHandler Port_SetPrintDialogHandler(Port_PrintDialogHandler handler) {
  return std::exchange(Port_State().printDialog, std::move(handler));
}

Port_ToolboxRefreshSink Port_SetToolboxRefreshSink(Port_ToolboxRefreshSink sink) {
  return std::exchange(Port_State().toolboxRefresh, std::move(sink));
}

Port_ToolNameHandler Port_SetToolNameHandler(Port_ToolNameHandler handler) {
  return std::exchange(Port_State().toolName, std::move(handler));
}

Port_ColorChooserHandler Port_SetColorChooserHandler(Port_ColorChooserHandler handler) {
  return std::exchange(Port_State().colorChooser, std::move(handler));
}

Port_FileChooserHandler Port_SetFileChooserHandler(Port_FileChooserHandler handler) {
  return std::exchange(Port_State().fileChooser, std::move(handler));
}

Port_MenuSetSink Port_SetMenuSetSink(Port_MenuSetSink sink) {
  return std::exchange(Port_State().menuSet, std::move(sink));
}

Port_DelayTrackingSink Port_SetDelayTrackingSink(Port_DelayTrackingSink sink) {
  return std::exchange(Port_State().delayTracking, std::move(sink));
}

// An empty folder ends the override, and Port_GetDocumentsFolder asks the system again.
void Port_SetDocumentsFolder(const std::string& folder) { Port_State().documentsFolder = folder; }

// A folder that was set is returned as it stands, ahead of the system's. An empty result means
// that neither is available.
std::string Port_GetDocumentsFolder() {
  const PortState& s = Port_State();
  if (!s.documentsFolder.empty()) return s.documentsFolder;
  const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Qt may name a documents folder that was never created, so it counts only if it exists.
  if (!docs.isEmpty() && QDir(docs).exists()) return docs.toStdString();
  return {};
}

