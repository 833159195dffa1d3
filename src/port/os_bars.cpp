// The bars' services. Until the main window has a motion controller and a colour menu of its
// own, their state lives here, where the shell and the tests read it; the status line's text
// goes to the status-line sink.
#include "port/bar_state.h"

#include <cstdio>
#include <utility>

#include "app/status.h"
#include "porvane/jobs.h"
#include "porvane/os/os_bars.h"
#include "port/menu_set.h"
#include "port/port_state.h"

namespace {

// Records what the bars were last told to show, so that it can be read back later. A status change
// either shows the message at once or queues one shared job that fetches it later; both ways end
// in ShowStatusText, which stores the text and passes it on. All the functions share the one
// BarState behind State(), and nothing here locks it.
struct BarState {
  bool motionController = false;
  bool toolbox = true;
  bool textPalette = false;
  bool bookWritable = false;
  bool barsSet = false;      // a test or the shell said which bars are shown
  bool writableSet = false;  // ... and whether the front book is writable
  Port_ColorMenuState colorMenu;
  std::vector<int32_t> paneRequests;
  std::u16string speedText;
  std::u16string statusText;
};

BarState& State() {
  static BarState state;
  return state;
}

Job gStatusJob{};
constexpr int32_t kStatusJobPriority = 5;

void ShowStatusText(MemRef text) {
  std::u16string line;
  if (text) {
    for (const char16_t* units = GMem_Ptr<char16_t>(text); *units; ++units) line.push_back(*units);
  }
  State().statusText = line;
  OS_SetStatusText(line.c_str());  // the main window's status bar and a test's sink
}

int32_t StatusJobProc(Job*, int32_t) {
  MemRef text = kNullMemRef;
  Status_GetMessage(&text);
  ShowStatusText(text);
  return 0;
}

}  // namespace

// Setting one bar marks the state of all three as known, so a bar not set yet then reports its
// default: shown for the toolbox, hidden for the other two.
void Port_SetBarVisible(Port_Bar bar, bool visible) {
  switch (bar) {
    case Port_Bar::MotionController:
      State().barsSet = true;
      State().motionController = visible;
      break;
    case Port_Bar::Toolbox:
      State().barsSet = true;
      State().toolbox = visible;
      break;
    case Port_Bar::TextPalette:
      State().barsSet = true;
      State().textPalette = visible;
      break;
  }
}

Port_ColorMenuState Port_GetColorMenuState() { return State().colorMenu; }
// Hands over the requests and leaves the list empty, so a second call returns only what came in
// since.
std::vector<int32_t> Port_TakeMotionBarPaneRequests() { return std::exchange(State().paneRequests, {}); }
std::u16string Port_GetMotionBarSpeedText() { return State().speedText; }
std::u16string Port_GetStatusText() { return State().statusText; }
void Port_SetFrontBookWritable(bool writable) {
  State().bookWritable = writable;
  State().writableSet = true;
}

bool Port_BarStateKnown() { return State().barsSet; }
bool Port_GetBarVisible(Port_Bar bar) {
  switch (bar) {
    case Port_Bar::MotionController: return State().motionController;
    case Port_Bar::Toolbox: return State().toolbox;
    case Port_Bar::TextPalette: return State().textPalette;
  }
  return false;
}
bool Port_FrontBookWritableKnown() { return State().writableSet; }
bool Port_GetFrontBookWritable() { return State().bookWritable; }

void OS_UpdateColorMenu(int32_t anyColorable, const OS_Color* commonColor) {
  Port_ColorMenuState& menu = State().colorMenu;
  menu.enabled = anyColorable != 0;
  menu.hasColor = commonColor != nullptr;
  // Zero is also black, so hasColor has to be checked before the colour is used.
  menu.color = commonColor ? *commonColor : 0;
  MenuSet_ShowColorMenuState(anyColorable, commonColor);
}

void MotionBar_ShowPane(int32_t pane) { State().paneRequests.push_back(pane); }

void MotionBar_FormatSpeedRange(const double range[2]) {
  char text[64];
  // Equal ends give a single number: {2, 2} becomes "2", while {0.5, 2} becomes "0.5 - 2".
  if (range[0] == range[1])
    std::snprintf(text, sizeof text, "%g", range[0]);
  else
    std::snprintf(text, sizeof text, "%g - %g", range[0], range[1]);
  State().speedText.assign(text, text + std::char_traits<char>::length(text));
}

void OS_CancelStatusMessageNotice() {
  if (gStatusJob.queued) Job_Dequeue(&gStatusJob);
}

void OS_NotifyStatusMessageHasChanged(int32_t now) {
  if (now) {
    // A waiting job is dropped first, or it would show the message a second time when it ran.
    if (gStatusJob.queued) Job_Dequeue(&gStatusJob);
    StatusJobProc(&gStatusJob, 1);
    return;
  }
  // Several changes before the job runs share one job, which fetches the message only when it runs
  // and so shows the latest.
  if (!gStatusJob.queued)
    Job_Queue(&gStatusJob, StatusJobProc, kStatusJobPriority, "FGXAppGlue: OS_NotifyStatusMessageHasChanged");
}
