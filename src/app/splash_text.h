// The text of the splash window, which is also the about box: pages of notation from
// string table 5 (page n is rows 2n and 2n + 1 joined), the first centred in the text area
// until the window starts scrolling, then each page scrolling up and out, the next entering
// from below, page 0 again after page 5. The window owns the timer and the drawing surface;
// this module owns which page is shown, where it is drawn and when the next one follows.
#pragma once

#include <cstdint>

#include "mfs/mfs_stream.h"
#include "porvane/memory/gmem.h"

struct OS_DrawingWindow;

constexpr int32_t kSplashPageCount = 6;

// Builds page 0; 1 when it could be built (the text is then initialised). Fatal when it is
// initialised already.
int Splash_Initialize();
// Draws the current page in the text area (left, right, top, bottom: y grows downward) and,
// once it has scrolled out above the top, replaces it by the next page placed just below
// the bottom. Fatal before Splash_Initialize.
void Splash_DrawText(OS_DrawingWindow* window, int32_t left, int32_t right, int32_t top, int32_t bottom);
// Moves the text up one pixel, except a first page not drawn yet; returns 1. Fatal before
// Splash_Initialize.
int32_t Splash_ScrollText();
// Whether the text is initialised.
int Splash_IsShowing();
// Frees the current page; nothing when the text is not initialised.
void Splash_Terminate();
// The parameters of the pages' markup: %1 the build line (itself markup, with %2), %2 the
// build number, %3 the version text, %4 an empty node; any other gives no node (3).
int32_t SplashMFSParameterInternalizer(MemRef* node, const void* text, int32_t length, MemRef parent,
                                       MFS_StreamInOptions* options);
