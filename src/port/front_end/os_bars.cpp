// The bars' services. Until the main window has a motion controller and a colour menu of its
// own, their state lives here, where the shell and the tests read it; the status line's text
// goes to the status-line sink.
#include "port/front_end/bar_state.h"

#include <cstdio>
#include <string>
#include <utility>

#include "app/status.h"
#include "porvane/jobs.h"
#include "porvane/os/os_bars.h"
#include "porvane/os/os_front_end.h"
#include "porvane/os/os_strings.h"
#include "porvane/text/number_text.h"
#include "port/front_end/menu_set.h"
#include "port/system/port_state.h"

namespace {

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
constexpr int32_t kInterfaceTextTable = 3;
constexpr uint16_t kRangeSeparatorEntry = 30;  // the range separator of speeds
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
  menu.color = commonColor ? *commonColor : 0;
  MenuSet_ShowColorMenuState(anyColorable, commonColor);
}

void MotionBar_ShowPane(int32_t pane) {
  State().paneRequests.push_back(pane);
  OS_MotionBar_ShowPane(pane);
}

namespace {

// One decimal from 1 up, one more for each power of ten below, four at most.
int Decimals(double v) {
  int decimals = 1;
  while (v != 0 && v < 1 && decimals < 4) {
    v *= 10;
    ++decimals;
  }
  return decimals;
}

// The value's format: "%.Nf" with its decimals.
std::string Format(double v) { return "%." + std::to_string(Decimals(v)) + "f"; }

}  // namespace

void MotionBar_FormatSpeedRange(const double range[2]) {
  const double lowest = range[0], highest = range[1];
  char text[128] = {};
  if (highest - lowest < 0.0001) {
    if (lowest != 0) FormatUserReal_UTIL(text, sizeof text, Format(lowest).c_str(), lowest);
    State().speedText.assign(text, text + std::char_traits<char>::length(text));
    return;
  }
  char16_t separator[8] = {};
  OS_GetStringAsUTF16(kInterfaceTextTable, kRangeSeparatorEntry, separator, 8);
  char first[64], second[64];
  FormatUserReal_UTIL(first, sizeof first, Format(lowest).c_str(), lowest);
  FormatUserReal_UTIL(second, sizeof second, Format(highest).c_str(), highest);
  std::u16string out(first, first + std::char_traits<char>::length(first));
  out += separator[0] ? std::u16string(separator) : std::u16string(u"\u2026");
  out.append(second, second + std::char_traits<char>::length(second));
  State().speedText = out;
}

void OS_CancelStatusMessageNotice() {
  if (gStatusJob.queued) Job_Dequeue(&gStatusJob);
}

void OS_NotifyStatusMessageHasChanged(int32_t now) {
  if (now) {
    if (gStatusJob.queued) Job_Dequeue(&gStatusJob);
    StatusJobProc(&gStatusJob, 1);
    return;
  }
  if (!gStatusJob.queued)
    Job_Queue(&gStatusJob, StatusJobProc, kStatusJobPriority, "FGXAppGlue: OS_NotifyStatusMessageHasChanged");
}
