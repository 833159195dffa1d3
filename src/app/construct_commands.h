// The construction commands: the Construct and Measure menus and the graph and transform
// commands that build new objects from the selected ones. Most run a construction program
// (app/construct_programs.h); a few constructions have procedures of their own. Each
// command makes all its objects as one undo step.
//
// The commands trust the selection grammar: a selection it would not have enabled them for
// is a fatal contract violation. A relation without a constraint procedure constructs nothing
// and tells the log.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// The form of a coordinate system a program appends: grid shape (0 polar, 1 square, 2
// rectangular), whether the x axis is angular, whether the y axis is angular.
constexpr int32_t kConstructDefaultForm[3] = {1, 0, 0};

// Runs the construction program at the argument (its context-menu bits 30 and 31 are
// ignored), appending a coordinate system of the form (three values as above, or none for
// the default form) where the program asks for one.
void UIC_ConstructGObjs(int32_t argument, const int32_t* form);
// Plots each selected function in the marked coordinate system of the form, made when
// there is none.
void UIC_ConstructFunctionPlots(int32_t shape, int32_t xAngular, int32_t yAngular);

// Action procedures of the command table, each run with the argument its appearance chose.
// Segments, lines or rays (argument: the relation) through the selected points: one for two
// points, else a closed chain in selection order.
void UIC_ConstructStraights_actionProc(int32_t argument);
// The intersections of a straight or circle with a circle or arc that exist now (both when
// neither or both do).
void UIC_ConstructQuadIntersections(int32_t argument);
// A point on each selected path, placed in the visible part of the window.
void UIC_ConstructPointsOnObjects_actionProc(int32_t argument);
// The equation of each selected line or circle in the marked coordinate system.
void UIC_ConstructEquations_actionProc(int32_t argument);
// Two coordinates of each selected point (bit 0: 1 polar, 0 rectangular).
void UIC_ConstructCoordinateComponentsSeparately_actionProc(int32_t argument);
// The value of each selected point on its path.
void UIC_ConstructValuesOfPointsOnPaths_actionProc(int32_t argument);
// A point at each current crossing of the two selected paths.
void UIC_ConstructAllStitchIntersections_actionProc(int32_t argument);
// The selected picture cropped by the selected polygon (argument 0: ask when they do not
// meet, and fade the source picture out; 1: neither).
void UIC_ConstructCroppedPicture_actionProc(int32_t argument);
// A function defined by the selected picture's outline.
void UIC_NewDataFunction_actionProc(int32_t argument);

// The value of a measured value: 1 with *value set when the object is defined and its value
// exists and is finite. Fatal for an object that is no measured value.
int GetMeasureValue(GObj measure, double* value);
