// The device side of a printed page, in the least form printing needs until the Qt printer
// drives it: there is no device page to prepare yet, and the page hook does nothing.
#include "porvane/os_services.h"

void OS_PreparePrintPage(OS_DrawingWindow*, const PageSetup*) {}

void OS_PrintHook(int32_t) {}
