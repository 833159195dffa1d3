// The role animation is drawn by the rendering back end, which does not animate yet: the
// marked objects show their selection marks as they are.
#include "porvane/os/os_roles.h"

void OS_AnimateRole(MemRef, MemRef, MemRef, int32_t) {}
