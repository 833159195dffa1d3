// The preference record. It holds its factory values from program start, so that code
// running before the framework's start-up (and tests that never start it) reads sensible
// units and metrics; start-up sets them again before the preferences file is read.
#include "books/prefs.h"

#include <cstring>

#include "porvane/debug/porv_assert.h"
#include "porvane/os_services.h"
#include "porvane/porv_init.h"

namespace {
Prefs FactoryPrefs() {
  Prefs prefs;
  Prefs_SetToFactoryDefaults(&prefs, 1);
  return prefs;
}

// Indexed by menu item. The values must ascend, because the fallback in
// Prefs_GetMenuItemFromMagnetism compares with the first and the last.
constexpr int32_t kMagnetismOfItem[] = {2, 5, 9};
constexpr float kInkWidthOfItem[] = {4.0f, 8.0f};
constexpr int32_t kFactoryResolution = 100;
}  // namespace

Prefs gPrefs = FactoryPrefs();

void Prefs_SetToFactoryDefaults(Prefs* prefs, int full) {
  // Without a full reset the launch count and the reserved texts survive.
  const int32_t launchCount = prefs->launchCount;
  char reserved1[kPrefsReservedTextBytes], reserved2[kPrefsReservedTextBytes];
  if (!full) {
    std::memcpy(reserved1, prefs->reservedText1, sizeof reserved1);
    std::memcpy(reserved2, prefs->reservedText2, sizeof reserved2);
  }
  // Fields not set below stay zero, such as toolFolder, which is then empty. The values to keep
  // had to be copied out before this.
  std::memset(prefs, 0, sizeof *prefs);
  if (!full) {
    prefs->launchCount = launchCount;
    std::memcpy(prefs->reservedText1, reserved1, sizeof reserved1);
    std::memcpy(prefs->reservedText2, reserved2, sizeof reserved2);
  }

  SketchPrefs& sketch = prefs->sketch;
  sketch.labelMeasuredObjects = 1;
  sketch.labelNewPoints = 0;
  sketch.textPalette = 1;
  sketch.italicLabels = 1;
  sketch.yEqualsFunctions = 0;
  sketch.parameterEditBoxes = 1;
  sketch.updateStyles = 1;
  for (int32_t i = 0; i < kTextTypeStyleCount; ++i) OS_GetFactoryTextStyle(i, &sketch.textStyles[i]);
  OS_SetDefaultPreferenceColors(sketch.colors);
  sketch.traceFading = 0;
  sketch.updateColors = 1;
  sketch.randomInteriors = 1;
  for (int32_t& places : sketch.precision) places = 2;
  sketch.distanceUnit = kDistanceUnit_Centimeters;
  sketch.angleUnit = kAngleUnit_Degrees;

  prefs->backgroundSlowdown = 1;
  // By the formula in the header this is 3 x 1.188 / 0.033 = 108 pixels per second.
  prefs->motionSpeedUnit = 1.188;
  prefs->locusSamples = 500;
  prefs->plotSamples = 750;
  prefs->maxSamples = 250000;
  prefs->iterationSamples = 100000;
  prefs->bitmapScale = 1;
  prefs->bitmapOnly = 0;
  prefs->selectionMagnetism = 2;
  prefs->doubleClickDeselection = 0;
  prefs->exportArrowheads = 1;
  prefs->oldDocumentEncoding = gDefaultTextEncoding;
  prefs->encodingOverride = 0;
  prefs->newPolygonBoundary = 0;
  prefs->balloonContent = 0;
  prefs->inkMode = 2;
  prefs->inkWidth = 1;
  prefs->buttonFlags = 3;
  prefs->pictureColor = 0xFFFFFF;
  prefs->newPolygonOpacity = 0.5f;
  prefs->oldDocumentOpacity = 0.75f;
  prefs->pictureBackEnd = 1;

  prefs->screenResolution = kFactoryResolution;
  // Gives the platform call a consistent record, with unit factors for the resolution just set.
  // The second call is needed because that resolution may have changed: at 100 a centimetre is
  // 39.37 pixels, at 96 it is 37.80.
  Prefs_ValidateAlteredPrefs(prefs);
  OS_SetDefaultScreenResolution(prefs);
  Prefs_ValidateAlteredPrefs(prefs);
  // Copied last, so that it matches the resolution finally in effect.
  prefs->savedResolution = prefs->screenResolution;
}

void Prefs_ValidateAlteredPrefs(Prefs* prefs) {
  // The maximum is raised first because hold clamps against it. With maximum 10 and locus samples
  // 500, both become 22; in the other order the locus samples would end at 10.
  if (prefs->maxSamples < kPrefsMinimumSamples) prefs->maxSamples = kPrefsMinimumSamples;
  const auto hold = [prefs](int32_t* samples) {
    if (*samples < kPrefsMinimumSamples) *samples = kPrefsMinimumSamples;
    if (*samples > prefs->maxSamples) *samples = prefs->maxSamples;
  };
  hold(&prefs->locusSamples);
  hold(&prefs->plotSamples);
  prefs->pixelsPerUnit[kDistanceUnit_Pixels] = 1.0;
  prefs->pixelsPerUnit[kDistanceUnit_Centimeters] = prefs->screenResolution / 2.54;
  prefs->pixelsPerUnit[kDistanceUnit_Inches] = prefs->screenResolution;
  // Runs on every validation, so other values put in these styles last only until the next call.
  for (int32_t& style : prefs->newObjectStyle) style = 2;
}

int32_t Pref_GetMagnetismFromMenuItem(int32_t item) {
  if (item < 0 || item > 2) {
    Porvane_Assert(0, 2, "Pref_GetMagnetismFromMenuItem() called with an illegal menu item.");
    // Reached only if the assertion returns; it keeps the index inside the table.
    return kMagnetismOfItem[0];
  }
  return kMagnetismOfItem[item];
}

int32_t Prefs_GetMenuItemFromMagnetism(int32_t magnetism) {
  for (int32_t item = 0; item < 3; ++item)
    if (kMagnetismOfItem[item] == magnetism) return item;
  // Only values missing from the menu get here. Below 2 gives item 0, above 9 gives item 2, and
  // everything between gives item 1, so 3 and 8 both map to the item for 5.
  Porvane_Assert(0, 1, "Prefs_GetMenuItemFromMagnetism() called with an unknown magnetism.");
  if (magnetism < kMagnetismOfItem[0]) return 0;
  return magnetism > kMagnetismOfItem[2] ? 2 : 1;
}

float Pref_GetInkWidthFromMenuItem(int32_t item) {
  if (item < 0 || item > 1) {
    Porvane_Assert(0, 2, "Pref_GetInkWidthFromMenuItem() called with an illegal menu item.");
    return kInkWidthOfItem[0];
  }
  // Item 0 gives 4.0 and item 1 gives 8.0; the check above keeps any other index out of the table.
  return kInkWidthOfItem[item];
}
