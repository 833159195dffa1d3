#include "porvane/user_errors.h"

#include "porvane/os_services.h"

void SoftError_ReportUserError(int32_t code, int32_t flags) {
  if (code == 0 || code == kUserError_Cancelled) return;
  const char16_t* title = code == kUserError_Memory ? u"Memory" : u"Error";
  const char16_t* message = code == kUserError_Memory ? u"There is not enough memory to complete this action."
                                                      : u"The action could not be completed.";
  OS_MessageBox(title, message, 1, code, (flags & 1) ? 1 : 0);
}
