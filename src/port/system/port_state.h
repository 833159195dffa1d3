// The platform layer's own state, shared by its source files.
#pragma once

#include "port/system/port_seams.h"

// Gathers the callbacks that stand in for platform services, together with the help and documents
// folders. A std::function member starts empty, and calling an empty one throws
// std::bad_function_call, so code must test a handler before it calls it.
struct PortState {
  Port_MessageBoxHandler messageBox;
  Port_AssertionHandler assertion;
  Port_TickSource ticks;
  Port_KeyWaitHandler keyWait;
  Port_StatusLineSink statusLine;
  Port_AffordanceSink affordance;
  Port_UserAbortHandler userAbort;
  Port_ContextMenuHandler contextMenu;
  Port_PageSetupHandler pageSetup;
  Port_PrintDialogHandler printDialog;
  Port_ToolboxRefreshSink toolboxRefresh;
  Port_ToolNameHandler toolName;
  Port_LinkHandler link;
  Port_BeepHandler beep;
  std::string helpFolder;
  Port_ColorChooserHandler colorChooser;
  Port_MenuExecHandler menuExec;
  std::string documentsFolder;
  Port_MenuSetSink menuSet;
  Port_DelayTrackingSink delayTracking;
  Port_DialogHandler dialog;
  Port_DialogSessionHandler dialogSession;
  Port_CalculatorHandler calculator;
  Port_ArrowKeyPollHandler arrowKeyPoll;
  Port_FileChooserHandler fileChooser;
  Port_InkEventSink inkEvents;
};

// Gives a reference, so an assignment through it changes the state itself.
PortState& Port_State();
