// The preferences record. It holds its factory values from program start, so that code
// running before the framework's start-up (and tests that never start it) reads sensible
// units and metrics.
#include "books/prefs.h"

#include <cstring>

#include "porvane/os_services.h"

namespace {
Prefs FactoryPrefs() {
  Prefs prefs;
  Prefs_SetToFactoryDefaults(&prefs, 1);
  return prefs;
}
}  // namespace

Prefs gPrefs = FactoryPrefs();

void Prefs_SetToFactoryDefaults(Prefs* prefs, int) {
  std::memset(prefs, 0, sizeof *prefs);
  SketchPrefs& sketch = prefs->sketch;
  sketch.labelMeasuredObjects = 1;
  sketch.textPalette = 1;
  sketch.italicLabels = 1;
  sketch.parameterEditBoxes = 1;
  sketch.updateStyles = 1;
  sketch.updateColors = 1;
  sketch.randomInteriors = 1;
  for (int32_t& places : sketch.precision) places = 2;
  sketch.distanceUnit = kDistanceUnit_Centimeters;
  sketch.angleUnit = kAngleUnit_Degrees;
  OS_SetDefaultPreferenceColors(sketch.colors);
  prefs->backgroundSlowdown = 1;
  prefs->selectionMagnetism = 2;
  prefs->doubleClickDeselection = 0;
  prefs->screenResolution = OS_GetScreenResolution();
  prefs->pixelsPerUnit[0] = 1.0;
  prefs->pixelsPerUnit[1] = prefs->screenResolution / 2.54;
  prefs->pixelsPerUnit[2] = prefs->screenResolution;
  for (int32_t& style : prefs->newObjectStyle) style = 2;
  prefs->newPolygonOpacity = 0.5f;
  prefs->newPolygonBoundary = 0;
}
