// Drawing layers, in the least form object creation needs until the layers' insertion rules
// exist: every listed object is in the ring of its layer, a new object at the ring's head.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// The object's drawing layer, 0..11.
int32_t GObjDrawingLayer_UTIL(GObj gobj);
// 1 for the ordered layer (layer 1), else 0.
int32_t GObj_GetLayerClass(GObj gobj);
// Inserts the object into its layer's ring of the current sketch.
void addGObjToDrawingLayer(GObj gobj);
// Takes the object out of its layer's ring; clears the layer's last-selected entry when it
// held the object.
void GObj_RemoveFromDrawingLayer(GObj gobj);
