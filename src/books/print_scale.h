// The printing scale: 1 on screen.
#pragma once

#include <cstdint>

#include "porvane/geometry/geom_types.h"

struct PageSetup;
struct Sketch;

// A print pass, in the least form the renderers need until printing exists: Begin sets the
// printing flag and the output kind and takes the scale of the page setup (printer
// resolution over the screen's, times its percentage); End clears them, restores the
// screen's scale and metrics and the origin (0, 0).
void Print_BeginPrinting(Sketch* sketch, int32_t outputKind, const PageSetup* setup);
void Print_EndPrinting(Sketch* sketch);
// The print origin offset, x in the low 16 bits and y in the high 16 bits.
void Print_SetPageOrigin(int32_t packedOrigin);

// Resets the drawing metrics for the sketch's print scale (no sketch: the screen's).
void Print_SetupScale(Sketch* sketch);
double Print_GetScale();
int Print_IsPrinting();
// The output kind of the running print pass: 1 the printer, 0 a picture (the clipboard's or
// an embedded object's). 1 outside a pass.
int32_t Print_GetOutputKind();
// The print origin offset of the page being printed: x in the low 16 bits, y in the high 16
// bits, each signed; 0 on screen.
int32_t Print_GetPageNumber();
// (v + offset) * scale for both coordinates: where a sketch location lands on the page.
void Print_MapPointToPage(DPoint* point);
