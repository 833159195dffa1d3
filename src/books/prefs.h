// The global preferences record. Only the fields that the framework reads so far exist;
// the preferences' own module gives the record its full layout.
#pragma once

#include <cstdint>

constexpr int32_t kSketchPrefsBytes = 252;

struct GlobalPrefs {
  uint8_t sketchPrefs[kSketchPrefsBytes];  // copied into every new sketch
  int32_t backgroundSlowdown;              // global key 20002
  int32_t selectionMagnetism;              // pixels
  int32_t screenResolution;                // dots per inch
  double pixelsPerUnit[3];
};

extern GlobalPrefs gGlobalPrefs;

// Fills the record with the factory values.
void Prefs_SetToFactoryDefaults(GlobalPrefs* prefs, int full);
