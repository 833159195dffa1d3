#include "books/print_scale.h"

#include "books/page_setup.h"
#include "books/prefs.h"
#include "porvane/ui_metrics.h"

namespace {
double gPrintScale = 1.0;
int gPrinting = 0;
int32_t gOutputKind = 1;
int32_t gPageOrigin = 0;
}  // namespace

void Print_SetupScale(Sketch*) {
  gPrintScale = 1.0;
  UIMetrics_Rescale(gPrefs.screenResolution, gPrintScale);
}

void Print_BeginPrinting(Sketch*, int32_t outputKind, const PageSetup* setup) {
  gPrinting = 1;
  gOutputKind = outputKind;
  const int32_t screen = gPrefs.screenResolution > 0 ? gPrefs.screenResolution : 96;
  gPrintScale = setup && setup->resolution > 0
                    ? static_cast<double>(setup->resolution) / screen * setup->scalePercent / 100.0
                    : 1.0;
  UIMetrics_Rescale(setup && setup->resolution > 0 ? setup->resolution : screen, gPrintScale);
}

void Print_EndPrinting(Sketch*) {
  gPrinting = 0;
  gOutputKind = 1;
  gPageOrigin = 0;
  Print_SetupScale(nullptr);
}

void Print_SetPageOrigin(int32_t packedOrigin) { gPageOrigin = packedOrigin; }

double Print_GetScale() { return gPrintScale; }

int Print_IsPrinting() { return gPrinting; }

int32_t Print_GetOutputKind() { return gOutputKind; }

int32_t Print_GetPageNumber() { return gPageOrigin; }

void Print_MapPointToPage(DPoint* point) {
  const uint32_t offset = static_cast<uint32_t>(Print_GetPageNumber());
  const double h = static_cast<int16_t>(offset & 0xFFFFu);
  const double v = static_cast<int16_t>(offset >> 16);
  const double scale = Print_GetScale();
  point->x = (point->x + h) * scale;
  point->y = (point->y + v) * scale;
}
