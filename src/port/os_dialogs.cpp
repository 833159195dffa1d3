// The error dialog of user errors and the notation inspection dialog: message boxes with OK,
// through the message-box seam.
#include <string>

#include "mfs/mfs_stream.h"
#include "porvane/os_services.h"
#include "port/port_state.h"

void OS_ErrorDialog(const char16_t* title, const char16_t* message, int32_t code, int32_t, int32_t keepIdle, int32_t) {
  OS_MessageBox(title, message, 1, code, keepIdle);
}

// Until the notation test window exists, the expression is shown as its markup under the
// message, in a message box with OK.
void OS_EditMFSInDialog(void*, MemRef expression, const char16_t* message) {
  std::u16string text = message ? message : u"";
  if (expression) {
    MFS_StreamOutOptions options = {nullptr, nullptr, kMFS_QuoteTextWhenPossible, kTextEncoding_UTF16};
    const int32_t count = MFS_StreamOut(expression, nullptr, &options);
    std::u16string markup(static_cast<size_t>(count), u'\0');
    MFS_StreamOut(expression, markup.data(), &options);
    text += u"\n\n";
    text += markup;
  }
  OS_MessageBox(u"Notation", text.c_str(), 1, 0, 0);
}

// No view takes keys or clicks yet, so nothing can interrupt but what a test reports.
int OS_UserAborted(int32_t mask) {
  if (const Port_UserAbortHandler& handler = Port_State().userAbort) return handler(mask) ? 1 : 0;
  return 0;
}

// The chooser itself comes with the main frame; until then only a test's handler answers,
// and without one the choice is cancelled.
int OS_ChooseColor(OS_Color* color, OS_ColorPreviewProc preview, void* data) {
  if (const Port_ColorChooserHandler& handler = Port_State().colorChooser) return handler(color, preview, data) ? 1 : 0;
  return 0;
}
