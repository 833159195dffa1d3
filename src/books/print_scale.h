// The print state that every renderer consults while a sketch is printed, or drawn as a
// picture for the clipboard or an embedded item, at another resolution than the screen: the
// printing flag, the output kind, the scale from sketch units to device units and the
// origin of the page being drawn. Here too the page arithmetic of a sketch's page setup
// and the printing of one page; the platform's printer and preview drive them: they fill
// the page setup, begin, print pages and end.
//
// Sketch coordinates computed here are held to -30000..30000.
#pragma once

#include <cstdint>

#include "books/page_setup.h"
#include "porvane/geometry/geom_types.h"
#include "porvane/geometry/int_rect.h"

struct Sketch;
struct OS_DrawingWindow;

// Output kinds.
constexpr int32_t kPrintOutput_Picture = 0;  // a clipboard picture or an embedded item
constexpr int32_t kPrintOutput_Printer = 1;

// 1 while output other than the screen is drawn.
int Print_IsPrinting();
// The output kind given to Print_BeginPrinting; 0 outside printing.
int32_t Print_GetOutputKind();
// Sketch units to device units; 1 on screen.
double Print_GetScale();
// The origin of the page being drawn: the negated top-left corner of the page in sketch
// units, x in the low 16 bits and y in the high 16 bits, each signed; 0 on screen.
int32_t Print_GetPageOrigin();
void Print_SetPageOrigin(int32_t origin);
// (v + origin) * scale for both coordinates: where a sketch location lands on the page.
void Print_MapPointToPage(DPoint* point);
// The same for a rectangle of sketch coordinates, each edge rounded to the nearest device
// unit and held to -30000..30000: where an object's bounds land on the page.
INT_Rect Print_MapRectToPage(const INT_Rect& rect);

// Whether an output has begun and not yet ended.
int Sketch_Print_ExportIsInitialized();

// Sets the printing flag and the output kind, then computes the scale for the setup.
void Print_BeginPrinting(Sketch* sketch, int32_t outputKind, PageSetup* setup);
// Computes the scale, the margin, the page extents in sketch units and the centring of the
// sketch's content on its block of pages (fit to page computes the scale percent first),
// and rescales the drawing metrics for it; with no sketch the scale becomes 1.
void Print_SetupScale(Sketch* sketch, PageSetup* setup);
// The scale of a custom tool's listing: the whole quotient of the printer and screen
// resolutions times the percent, printing on; with no setup, the screen's again.
void Print_SetupScriptPrintScale(PageSetup* setup);
// Pages across times pages down for the sketch's content; 0 when either is 0 or less.
int32_t Print_GetPageCount(Sketch* sketch, const PageSetup* setup);
// Prints the setup's page number (from 1, row by row); a page beyond the last is a warning,
// and nothing is printed for empty content.
void Sketch_Print(Sketch* sketch, OS_DrawingWindow* window, PageSetup* setup);
// Ends output: screen scale, metrics and origin, every object's export-done procedure, and
// the whole sketch recomputed and redrawn.
void Print_EndPrinting(Sketch* sketch);
// Recomputes the current sketch's content bounds as printing sees them (flag as for
// Sketch_UpdateContentBounds), grown by the shown parents of its shown coordinate systems;
// whether they are not empty.
int Print_ComputeSketchBounds(int32_t flag);
// The sketch's printed bounds with flag 0 and with flag 1, its stored bounds left as they
// were; whether the two are equal.
int Print_CompareSketchBounds(Sketch* sketch, INT_Rect* withFlag0, INT_Rect* withFlag1);
