// The seams of the platform layer: every step that would block on the user (a message
// box, an assertion report, a key wait) and every outside reading that tests must control
// (the clock, the documents folder) can be answered by a handler.
// The program installs none of these; tests do, from tests/support/.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QPoint;
class QPrinter;

struct Port_MessageBoxRequest {
  std::u16string title;
  std::u16string message;
  int32_t buttons;  // 1 OK, 2 Cancel, 4 Yes, 8 No; or 16 Abort, 32 Retry, 64 Ignore together
};

// Returns 1 for OK or Yes, else 0; for an Abort, Retry and Ignore box, the chosen flag; for a
// box with Yes, No and Cancel, 8 chooses No (0 is Cancel).
using Port_MessageBoxHandler = std::function<int(const Port_MessageBoxRequest&)>;
// Returns 1 to go on, 0 to stop.
using Port_AssertionHandler = std::function<int(int mayContinue, const std::string& message)>;
// The current tick (microseconds of a monotonic clock).
using Port_TickSource = std::function<int64_t()>;
// The character of the key pressed, lower-cased.
using Port_KeyWaitHandler = std::function<int()>;
using Port_StatusLineSink = std::function<void(const std::u16string&)>;
// One appearance pushed to a menu item (OS_UpdateAffordance).
struct Port_AffordanceUpdate {
  uint16_t slot;
  uint16_t textID;
  int16_t embellishment;
  int16_t oldEmbellishment;
  int32_t enabled;
  int32_t textChanged;
};
using Port_AffordanceSink = std::function<void(const Port_AffordanceUpdate&)>;
// Answers OS_UserAborted: given its mask (1 a key, 2 a click, 4 Escape), non-zero when the
// user interrupted.
using Port_UserAbortHandler = std::function<int(int32_t mask)>;
// Answers OS_ContextMenuClick: the point (x low, y high 16 bits) and the object pressed (a
// GObj, 0 for the sketch's own menu). The menu's choice runs its command from there.
using Port_ContextMenuHandler = std::function<void(uint32_t point, uint32_t object)>;
// Told when the tool bar should redraw its buttons from the toolbox (OS_RefreshToolbox).
using Port_ToolboxRefreshSink = std::function<void()>;
// Answers OS_MakeUniqueToolName: edits the proposed name; 0 cancels.
using Port_ToolNameHandler = std::function<int(std::u16string& name)>;
// Answers OS_OpenLink for a link the policy lets out (a web or mail address, an existing
// help page): 0 when it was opened, else a result code.
using Port_LinkHandler = std::function<int32_t(const std::u16string& url)>;
// Answers OS_ChooseColor: the colour to start from (in/out, a 0x00BBGGRR word), the preview
// to call with each colour tried (null for none) and its data; 1 when the user confirmed.
using Port_ColorChooserHandler = std::function<int(uint32_t* color, void (*preview)(uint32_t, void*), void* data)>;

// Answers QMenu::exec of a menu tracked at the mouse (a merged text's variant menu): the
// menu as built and its place on the screen; the action chosen, or null for none.
using Port_MenuExecHandler = std::function<QAction*(QMenu* menu, const QPoint& at)>;

// Answers the print set-up chooser over the application's printer.
using Port_PageSetupHandler = std::function<void(QPrinter* printer)>;
// Answers the print dialog over the printer (which it may set up as the user would, or point
// at a file); 1 to print, 0 for Cancel.
using Port_PrintDialogHandler = std::function<int(QPrinter* printer)>;
// Told each time the platform is asked to draw an owner's point, straight or polygon
// samples (the renderer's name, the window, the owner): the samples are as drawn then.
struct OS_DrawingWindow;
using Port_SampleRenderSink = std::function<void(const char* renderer, OS_DrawingWindow* window, uint32_t owner)>;

// Told each menu set installed (OS: InstallMacMenuSet): its bytes, none for the built-in set.
using Port_MenuSetSink = std::function<void(const void* data, uint32_t size)>;
// Told each progress update of a long operation (its message index and progress); returns 0
// to stand for the user cancelling.
using Port_DelayTrackingSink = std::function<int(int32_t messageIndex, int32_t progress)>;
// Answers OS_PollArrowKeys: fills the step from the arrows held now (x, y each -1, 0 or 1)
// and returns whether any arrow is held.
using Port_ArrowKeyPollHandler = std::function<bool(int16_t step[2])>;
// Told of each OS_Beep in place of the system's beep.
using Port_BeepHandler = std::function<void()>;
// Told of each ink event the core hands the platform (OS_Ink_HandleEvent).
using Port_InkEventSink = std::function<void(int32_t event)>;
// Answers OS_InvokeDialog in place of the dialog: its type, data record (the handler may edit
// it as the user would) and help topic; 1 for OK.
using Port_DialogHandler = std::function<int(int32_t type, void* dialogData, int32_t helpTopic)>;
// The whole of an OS_InvokeDialog call, for a handler that plays the dialog's side of the
// sheet protocol: it may call the contents-changed procedure (int (*)(void*), or null) as
// the dialog would after each change the user makes.
struct Port_DialogInvocation {
  int32_t type;
  void* dialogData;
  int (*contentsChanged)(void* dialogData);
  int32_t helpTopic;
  int32_t flag;
};
// Answers OS_InvokeDialog before the plain dialog handler; 1 for OK.
using Port_DialogSessionHandler = std::function<int(const Port_DialogInvocation&)>;
// Answers OS_Calculator in place of the calculator dialog (title entry, help context): the
// handler edits the calculator's session as the user would; 1 for OK.
using Port_CalculatorHandler = std::function<int(int32_t title, int32_t helpContext)>;

// One file prompt (Open, Save As, Save Copy As, Save as Web Page). The handler answers it
// as the user would: it may change the chosen type and must give the chosen paths.
struct Port_FileChooserRequest {
  std::u16string title;
  bool open = false;  // an Open prompt, where several existing files may be chosen
  bool mustExist = false;  // an Open prompt takes only files that exist
  // The file types in the order shown: the description and its ";"-separated patterns.
  std::vector<std::pair<std::u16string, std::u16string>> types;
  int32_t selectedType = 0;  // 0-based; in: the type preselected, out: the type chosen
  std::u16string folder;     // where the prompt starts; empty for the usual place
  std::u16string name;       // the proposed file name
  std::u16string defaultSuffix;  // appended to a name typed without one (no dot)
  std::vector<std::u16string> chosen;  // out: the full paths chosen
};
// Returns 1 when the user chose OK.
using Port_FileChooserHandler = std::function<int(Port_FileChooserRequest& request)>;

// Each setter returns the handler it replaces; an empty handler restores the real service.
Port_SampleRenderSink Port_SetSampleRenderSink(Port_SampleRenderSink sink);
Port_MessageBoxHandler Port_SetMessageBoxHandler(Port_MessageBoxHandler handler);
Port_AssertionHandler Port_SetAssertionHandler(Port_AssertionHandler handler);
Port_TickSource Port_SetTickSource(Port_TickSource source);
Port_KeyWaitHandler Port_SetKeyWaitHandler(Port_KeyWaitHandler handler);
Port_StatusLineSink Port_SetStatusLineSink(Port_StatusLineSink sink);
Port_AffordanceSink Port_SetAffordanceSink(Port_AffordanceSink sink);
Port_UserAbortHandler Port_SetUserAbortHandler(Port_UserAbortHandler handler);
Port_ContextMenuHandler Port_SetContextMenuHandler(Port_ContextMenuHandler handler);
Port_PageSetupHandler Port_SetPageSetupHandler(Port_PageSetupHandler handler);
Port_PrintDialogHandler Port_SetPrintDialogHandler(Port_PrintDialogHandler handler);
Port_ToolboxRefreshSink Port_SetToolboxRefreshSink(Port_ToolboxRefreshSink sink);
Port_ToolNameHandler Port_SetToolNameHandler(Port_ToolNameHandler handler);
Port_LinkHandler Port_SetLinkHandler(Port_LinkHandler handler);
Port_BeepHandler Port_SetBeepHandler(Port_BeepHandler handler);
Port_InkEventSink Port_SetInkEventSink(Port_InkEventSink sink);
Port_ArrowKeyPollHandler Port_SetArrowKeyPollHandler(Port_ArrowKeyPollHandler handler);
Port_DialogHandler Port_SetDialogHandler(Port_DialogHandler handler);
Port_DialogSessionHandler Port_SetDialogSessionHandler(Port_DialogSessionHandler handler);
Port_CalculatorHandler Port_SetCalculatorHandler(Port_CalculatorHandler handler);
Port_ColorChooserHandler Port_SetColorChooserHandler(Port_ColorChooserHandler handler);
Port_MenuExecHandler Port_SetMenuExecHandler(Port_MenuExecHandler handler);
Port_FileChooserHandler Port_SetFileChooserHandler(Port_FileChooserHandler handler);
// QMenu::exec through the handler when one is set.
QAction* Port_ExecMenu(QMenu* menu, const QPoint& at);
Port_MenuSetSink Port_SetMenuSetSink(Port_MenuSetSink sink);
Port_DelayTrackingSink Port_SetDelayTrackingSink(Port_DelayTrackingSink sink);
// The folder of the help pages; empty uses the one beside the program.
void Port_SetHelpFolder(const std::string& folder);

// The folder of the log and of test.fgx; empty uses the user's documents folder.
void Port_SetDocumentsFolder(const std::string& folder);
std::string Port_GetDocumentsFolder();

// The largest body a download takes, in bytes (0 restores the usual 256 MiB).
void Port_SetDownloadLimit(int64_t bytes);
// How long a download may receive nothing before it ends as timed out, in seconds (0
// restores the usual 30).
void Port_SetDownloadStallTime(int32_t seconds);

// The processor count the worker pool is made for (0 uses the machine's).
void Port_SetProcessorCount(int32_t count);

