/*
 * Sets the printer flag to zero and reports no export initialised.
 */
#include "books/print_export.h"

int32_t gExportingToPrinter = 0;

int Sketch_Print_ExportIsInitialized() { return 0; }
