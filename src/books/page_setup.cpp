#include "books/page_setup.h"

void PageSetup_InitDefaults(PageSetup* setup) {
  *setup = PageSetup{};
  setup->scalePercent = 100.0;
  setup->furtherOption = 1;
}
