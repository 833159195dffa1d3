// The export of the selection as a picture, in the least form the rendering walk needs until
// printing and picture export exist: no export can be initialised yet.
#pragma once

#include <cstdint>

// Non-zero while an initialised export draws onto a printer rather than into a picture.
extern int32_t gExportingToPrinter;
// Whether an export of the current sketch has been initialised.
int Sketch_Print_ExportIsInitialized();
