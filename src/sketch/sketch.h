// The current sketch, in the least form the geometry needs until the sketch record exists:
// its angle and distance units and its selection magnetism. The sketch module replaces
// this file and keeps these answers.
#pragma once

#include <cstdint>

// The current sketch's angle unit code: 0 radians, 1 degrees, 2 directed degrees.
int32_t Sketch_GetAngleUnit();
void Sketch_SetAngleUnit(int32_t unit);
// The current sketch's distance unit code: 0 pixels, 1 cm, 2 inches.
int32_t Sketch_GetDistanceUnit();
void Sketch_SetDistanceUnit(int32_t unit);
// The selection-magnetism preference in pixels over the sketch's magnetism scale.
double Sketch_GetSelectionMagnetism();
