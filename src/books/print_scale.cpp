#include "books/print_scale.h"

#include "books/prefs.h"
#include "porvane/ui_metrics.h"

namespace {
double gPrintScale = 1.0;
}

void Print_SetupScale(Sketch*) {
  gPrintScale = 1.0;
  UIMetrics_Rescale(gPrefs.screenResolution, gPrintScale);
}

double Print_GetScale() { return gPrintScale; }

int Print_IsPrinting() { return 0; }

int32_t Print_GetOutputKind() { return 1; }

int32_t Print_GetPageNumber() { return 0; }

void Print_MapPointToPage(DPoint* point) {
  const uint32_t offset = static_cast<uint32_t>(Print_GetPageNumber());
  const double h = static_cast<int16_t>(offset & 0xFFFFu);
  const double v = static_cast<int16_t>(offset >> 16);
  const double scale = Print_GetScale();
  point->x = (point->x + h) * scale;
  point->y = (point->y + v) * scale;
}
