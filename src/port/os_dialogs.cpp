// The error dialog of user errors: a message box with OK, through the message-box seam.
#include "porvane/os_services.h"

void OS_ErrorDialog(const char16_t* title, const char16_t* message, int32_t code, int32_t, int32_t keepIdle, int32_t) {
  OS_MessageBox(title, message, 1, code, keepIdle);
}
