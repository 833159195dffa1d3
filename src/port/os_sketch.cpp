// The sketch's platform services. No view shows a sketch yet, so there is no trace buffer to
// fade, no button bar to refresh and no dirty region to draw: the region stays for the views
// that come.
#include "porvane/os_services.h"

void OS_Sketch_DisposeHook(Sketch*) {}

void OS_FadeFrontViewTraces() {}

void OS_ActionButtonRefresh(int32_t) {}

void OS_Draw_UpdateDirtyRect(int32_t) {}

void OS_AdjustDrawingLayer(int32_t* layer, int32_t parentIsPoint) {
  if (*layer == 11)
    *layer = parentIsPoint ? 10 : 5;
  else if (*layer == 5)
    *layer = 2;
}
