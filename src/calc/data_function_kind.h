// Data functions as objects (relation PictureFunction_C): a picture (parent 0) read as a
// graph with respect to a coordinate system (parent 1), sampled again whenever either
// changes, and smoothed at the level kept in the low three bits of cell 0 of the object's
// data thread (so documents keep it).
#pragma once

#include <cstdint>

#include "calc/calc_objects.h"
#include "gobjdefs/gobj.h"

// The constraint of PictureFunction_C.
void pictureFunctionConstraint(GObj object, const GObj* parents);
// false for an object of another relation; otherwise the level (0-7).
bool DataFunction_GetCurrentSmoothing(GObj object, int32_t* levelOut);
// Stores the level and makes the next recomputation sample again; whether it changed (the
// caller then recomputes and redraws the object and its descendants).
bool DataFunction_SetCurrentSmoothing(GObj object, int32_t level);
// A data function's values are plain numbers; the unknown flag stays as the caller set it.
void DataFunction_GetUnits(GObj object, CalcUnitPowers* unitsOut);
