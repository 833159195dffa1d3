// Least form of the current sketch. Until sketches exist there is one implicit current
// sketch with the factory units (cm and degrees) and a magnetism scale of 1.
#include "sketch/sketch.h"

#include "books/prefs.h"

namespace {
int32_t gSketchAngleUnit = 1;
int32_t gSketchDistanceUnit = 1;
}  // namespace

int32_t Sketch_GetAngleUnit() { return gSketchAngleUnit; }
void Sketch_SetAngleUnit(int32_t unit) { gSketchAngleUnit = unit; }
int32_t Sketch_GetDistanceUnit() { return gSketchDistanceUnit; }
void Sketch_SetDistanceUnit(int32_t unit) { gSketchDistanceUnit = unit; }

double Sketch_GetSelectionMagnetism() { return gGlobalPrefs.selectionMagnetism; }
