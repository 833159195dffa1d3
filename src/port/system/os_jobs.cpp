// Scheduler services: the shell's idle timer polls the queue itself, so a change of the
// fixed-period jobs needs no wake-up here.
#include "porvane/os_services.h"

void OS_JobQueueChanged() {}
