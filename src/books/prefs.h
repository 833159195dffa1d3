// The preference record gPrefs. Its first part, SketchPrefs, is what every sketch page
// carries a copy of (a new sketch copies it, a page stores and restores its own); the rest
// holds the settings of the application. The record is filled with the factory values at
// start-up, overlaid from the preferences file and written back at exit (books/prefs_io).
//
// Invariant kept by Prefs_ValidateAlteredPrefs: 22 <= locus and plot samples <= maximum
// samples, and pixels per unit follow the resolution in effect.
#pragma once

#include <cstdint>

#include "mfs/mfs_style.h"
#include "porvane/geometry/geom_primitives.h"  // the distance and angle unit codes
#include "porvane/os/os_colors.h"

constexpr int32_t kSketchPrefsBytes = 252;
constexpr int32_t kTextTypeStyleCount = 6;  // text types 0..5 each have a default style
constexpr int32_t kSketchColorSlots = 15;

// Colour slots of SketchPrefs::colors; an object kind names its slot as its colour class.
constexpr int32_t kColorSlot_Points = 0;
constexpr int32_t kColorSlot_Straights = 1;
constexpr int32_t kColorSlot_Circles = 2;
constexpr int32_t kColorSlot_Interiors = 3;

// The settings every sketch page carries a copy of. Flags are 32-bit words holding 0 or 1.
struct SketchPrefs {
  int32_t labelMeasuredObjects;
  int32_t labelNewPoints;
  int32_t textPalette;
  int32_t italicLabels;
  int32_t yEqualsFunctions;
  int32_t parameterEditBoxes;
  int32_t updateStyles;  // the sketch keeps its own text styles and restyles existing text
  MFS_Style textStyles[kTextTypeStyleCount];
  OS_Color colors[kSketchColorSlots];
  // 0 fading off; 1..16 fading on at speed 16 minus the value; negative: off, with the
  // absolute value remembered as the speed.
  int32_t traceFading;
  int32_t updateColors;
  int32_t randomInteriors;
  int32_t precision[3];  // decimal places 0..5 of distances, angles and other values
  int32_t distanceUnit;
  int32_t angleUnit;
};
static_assert(sizeof(SketchPrefs) == kSketchPrefsBytes, "a sketch embeds exactly 252 bytes of preferences");

constexpr int32_t kPrefsToolFolderBytes = 2048;  // with the terminator
constexpr int32_t kPrefsReservedTextBytes = 256;
constexpr int32_t kPrefsMinimumSamples = 22;

struct Prefs {
  SketchPrefs sketch;          // copied into every new sketch
  int32_t backgroundSlowdown;  // the sketch idle job adds its adaptive extra delay (background pages)
  double motionSpeedUnit;      // the "Ideal Medium (1.0) Speed": 3 x value / 0.033 pixels per second
  int32_t savedResolution;     // pixels per inch as shown and saved; takes effect at the next start
  int32_t locusSamples;        // samples of new point loci
  int32_t plotSamples;         // samples of new function plots
  int32_t maxSamples;          // most samples of a locus or plot
  int32_t iterationSamples;    // most samples of an iteration
  int32_t bitmapScale;         // clipboard bitmap scale: 1, 2, 4 or 8
  int32_t bitmapOnly;          // clipboard export: 0 picture and bitmap, 1 bitmap only
  int32_t selectionMagnetism;  // pixels: 2, 5 or 9 from the menu
  int32_t doubleClickDeselection;  // only a double click on empty space deselects
  int32_t exportArrowheads;    // printed and exported lines and rays show arrowheads
  int32_t oldDocumentEncoding;  // text encoding assumed for version-3 and previous-version documents
  int32_t encodingOverride;     // use oldDocumentEncoding for such documents
  int32_t newPolygonBoundary;   // new polygon interiors are framed (style bit 0)
  int32_t balloonContent;       // new information balloons describe 0 parents, 1 children, 2 both
  int32_t inkMode;              // marker ink: 0 smooth curves, 1 brush strokes, 2 automatic
  int32_t inkWidth;             // marker width: 0 narrow, 1 wide
  int16_t buttonFlags;          // new hide/show buttons: bit 0 select after showing, bit 1 fade
  char toolFolder[kPrefsToolFolderBytes];  // UTF-8 path of the tool folder; empty: none
  int32_t launchCount;
  char reservedText1[kPrefsReservedTextBytes];  // kept and saved; nothing reads them
  char reservedText2[kPrefsReservedTextBytes];
  int32_t screenResolution;    // the resolution in effect: pixels per inch of every unit conversion
  double pixelsPerUnit[3];     // per distance unit: pixels, cm, inches
  int32_t newObjectStyle[3];   // line width, line stroke and point style of new objects; not saved
  OS_Color pictureColor;       // handed to the platform when pictures are imported or read
  float newPolygonOpacity;     // 0..1
  float oldDocumentOpacity;    // translucent objects from older documents that store none
  int32_t pictureBackEnd;      // transformed pictures: 0 none, 1 Direct3D (drawn with QPainter here), 2 OpenGL
};

extern Prefs gPrefs;

// Every field to its factory value; with full set the launch count and the two reserved
// texts are emptied too (otherwise they keep their values). The resolution in effect and
// the saved resolution become the desktop's.
void Prefs_SetToFactoryDefaults(Prefs* prefs, int full);
// Enforces the record's invariant: maximum samples at least 22, locus and plot samples
// between 22 and it, pixels per unit from the resolution in effect; the new-object styles
// go back to 2.
void Prefs_ValidateAlteredPrefs(Prefs* prefs);

// Menu item 0..2 of the magnetism menu: magnetism 2, 5 or 9. Another item is fatal.
int32_t Pref_GetMagnetismFromMenuItem(int32_t item);
// The item whose magnetism is that; an unknown magnetism warns and gives the nearest item.
int32_t Prefs_GetMenuItemFromMagnetism(int32_t magnetism);
// Menu item 0..1 of the marker width menu: 4.0 or 8.0. Another item is fatal.
float Pref_GetInkWidthFromMenuItem(int32_t item);
