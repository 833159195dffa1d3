#include "books/prefs.h"

#include <cstring>

#include "porvane/os_services.h"

GlobalPrefs gGlobalPrefs;

void Prefs_SetToFactoryDefaults(GlobalPrefs* prefs, int) {
  std::memset(prefs, 0, sizeof *prefs);
  prefs->backgroundSlowdown = 1;
  prefs->selectionMagnetism = 2;
  prefs->screenResolution = OS_GetScreenResolution();
  prefs->pixelsPerUnit[0] = 1.0;
  prefs->pixelsPerUnit[1] = prefs->screenResolution / 2.54;
  prefs->pixelsPerUnit[2] = prefs->screenResolution;
}
