#include "books/print_scale.h"

#include "books/prefs.h"
#include "porvane/ui_metrics.h"

namespace {
double gPrintScale = 1.0;
}

void Print_SetupScale(Sketch*) {
  gPrintScale = 1.0;
  UIMetrics_Rescale(gGlobalPrefs.screenResolution, gPrintScale);
}

double Print_GetScale() { return gPrintScale; }

int Print_IsPrinting() { return 0; }
