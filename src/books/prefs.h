// The global preferences record. The per-sketch part (SketchPrefs) has its full layout,
// since every sketch embeds a copy of it; the application part holds only the fields that
// the core reads so far, and the preferences' own module completes it.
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
  int32_t traceFading;  // the trace fade speed, 0..16 (0: no fading)
  int32_t updateColors;
  int32_t randomInteriors;
  int32_t precision[3];  // decimal places of distances, angles and other values
  int32_t distanceUnit;
  int32_t angleUnit;
};
static_assert(sizeof(SketchPrefs) == kSketchPrefsBytes, "a sketch embeds exactly 252 bytes of preferences");

struct Prefs {
  SketchPrefs sketch;          // copied into every new sketch
  int32_t backgroundSlowdown;  // global key 20002: background pages add the adaptive idle delay
  int32_t selectionMagnetism;  // pixels
  int32_t screenResolution;    // dots per inch
  double pixelsPerUnit[3];
  int32_t newObjectStyle[3];   // line width, line stroke and point style of new objects; not saved
  float newPolygonOpacity;     // default opacity of interiors in the ordered drawing layer
  int32_t newPolygonBoundary;  // polygons made interactively get a drawn boundary (style bit 0)
  int32_t exportArrowheads;    // global key 20014: printed and exported lines and rays show arrowheads
  int32_t doubleClickDeselection;  // Tools: only a double click on empty space deselects
};

extern Prefs gPrefs;

// Fills the record with the factory values.
void Prefs_SetToFactoryDefaults(Prefs* prefs, int full);
