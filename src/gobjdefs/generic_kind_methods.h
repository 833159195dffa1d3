// Small procedures that many kinds share in their kind-table slots.
#pragma once

#include "gobjdefs/gobj.h"

// Label allowed: 1 for kinds whose objects carry a label, 0 for the others.
int GenericKind_LabelsAllowed(GObj gobj);
int GenericKind_LabelsNotAllowed(GObj gobj);
// Default opacity: 1.0 for all kinds without their own; 0.25 for angle markers.
float GenericKind_FullOpacity(GObj gobj);
float GenericKind_AngleMarkerOpacity(GObj gobj);
// Default colour class, with or without an object: 2 circles and arcs, 3 polygons and
// interiors, kUncolorableObjectColorSentinel for maps.
int32_t GenericKind_CurveColorClass(GObj gobj);
int32_t GenericKind_InteriorColorClass(GObj gobj);
int32_t GenericKind_UncolorableColorClass(GObj gobj);
// Intersectable: intersections with every object of the kind can be constructed.
int GenericKind_AlwaysIntersectable(GObj gobj);

struct Sketch;

// Gives the sketch a random default interior colour from the document colour table (up to
// ten draws); nothing with fewer than two colours.
void GenericInterior_RandomlyRecolorInteriorColorComponent(Sketch* sketch);
