// A sketch's page setup: what the platform fills in (page size, resolution, page number),
// the scale options, and what Print_SetupScale computes from them (books/print_scale).
#pragma once

#include <cstdint>

struct PageSetup {
  int16_t pageWidth;   // printable size in device units, set by the platform
  int16_t pageHeight;
  int32_t resolution;  // printer pixels per inch, set by the platform
  double scalePercent;
  int32_t fitToPage;
  int32_t pageNumber;
  int16_t sketchPageWidth;  // computed
  int16_t sketchPageHeight;
  int16_t sketchMargin;
  int32_t noMargin;
  int32_t furtherOption;
  int32_t largePlots;  // the content-bounds flag printing computes the bounds with: set, huge
                       // plots are cut to the window (large plots are not printed)
  int16_t centringOffset[2];
};

// The default page setup of a new sketch.
void PageSetup_InitDefaults(PageSetup* setup);
