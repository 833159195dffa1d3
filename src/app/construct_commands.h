// The construction commands: the Construct and Measure menus and the graph and transform
// commands that build new objects from the selected ones. Not built yet: each command only
// reports that it is not available.
#pragma once

#include <cstdint>

// Runs the construction program at the argument, adding the coordinate system of the form
// (three values, or none).
void UIC_ConstructGObjs(int32_t argument, const int32_t* form);
// Action procedures of the command table, each run with the argument its appearance chose.
void UIC_ConstructStraights_actionProc(int32_t argument);
void UIC_ConstructQuadIntersections(int32_t argument);
void UIC_ConstructPointsOnObjects_actionProc(int32_t argument);
void UIC_ConstructEquations_actionProc(int32_t argument);
void UIC_ConstructCoordinateComponentsSeparately_actionProc(int32_t argument);
void UIC_ConstructValuesOfPointsOnPaths_actionProc(int32_t argument);
void UIC_ConstructAllStitchIntersections_actionProc(int32_t argument);
void UIC_ConstructCroppedPicture_actionProc(int32_t argument);
void UIC_NewDataFunction_actionProc(int32_t argument);
