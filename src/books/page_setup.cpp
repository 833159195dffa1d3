#include "books/page_setup.h"

void PageSetup_InitDefaults(PageSetup* setup) {
  *setup = PageSetup{};
  setup->scalePercent = 100.0;
  setup->furtherOption = 1;
  // Large plots are not printed unless asked for: a plot far larger than the window is cut
  // to the window, so the pages show what the screen shows.
  setup->largePlots = 1;
}
