// Drawing layers: every listed object lives in the ring of the layer its kind names. Layers
// are drawn from 1 up to 11 (layer 0 never) and hit-tested from 11 down, so points lie on top
// of straights and circles, which lie on top of interiors and pictures. Inside a layer the
// ring's order is the drawing order: the head is drawn first (bottom), its predecessor, the
// tail, last (top). The insertion rules keep riding points on top of free points, which lie
// on top of the other points (and the same for segments, rays and other straights), and keep
// layer 1 sorted by each object's layerOrder key.
//
// Also here: where a new text-like box (measurement, caption, button, table, picture) goes,
// below the previous ones in the window.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"

struct Sketch;

// The object's drawing layer, 0..12.
int32_t GObjDrawingLayer_UTIL(GObj gobj);
// 1 for the ordered layer (layer 1), else 0.
int32_t GObj_GetLayerClass(GObj gobj);
// Inserts the object into its layer's ring of the current sketch. Both its layer links must
// be -1.
void addGObjToDrawingLayer(GObj gobj);
// Takes the object out of its layer's ring; clears the layer's last-selected entry when it
// held the object.
void GObj_RemoveFromDrawingLayer(GObj gobj);
// Removes the object from its layer and inserts it again (after its relation changed).
void GObj_ReassignDrawingLayer(GObj gobj);
// Debug check: every listed object is in the ring of its layer and the rings hold no other
// objects. Prints what it finds to the log; 1 when all is well.
int DEBUG_ValidateDrawingLayers();
// The layer orders of the shown, defined objects of the ordered layer (1) of the current
// sketch, apart for the selected and the unselected ones (the counts are 0 when there are
// none). Another layer is a contract violation.
struct DrawingLayerStatistics {
  int32_t selected;
  int32_t unselected;
  int32_t minSelected, maxSelected;
  int32_t minUnselected, maxUnselected;
};
void GetDrawingLayerStatistics(int32_t layer, DrawingLayerStatistics* stats);
// Where a new object of the kind goes: below the last box of the same placement row that is
// shown in the window, else at the row's start in the window, moving to the next column
// when the window's bottom is reached. A kind without placement metrics is a warning.
void GObject_GetNextDefaultPosition(INT_Point* out, int32_t kind);
// The list's module tells placement which objects join and leave the current sketch's list
// (after linking, before unlinking; a relinked object leaves and joins), and the sketch's
// disposal that it is gone.
void DrawingLayers_NoteListed(GObj gobj);
void DrawingLayers_NoteUnlisted(GObj gobj);
void DrawingLayers_ForgetSketch(const Sketch* sketch);
// Debug check: the objects that placement keeps for the current sketch, if it keeps any,
// are those a walk of its list finds. 1 when all is well.
int DEBUG_ValidatePlacementMembers();
// Debug: the place GObject_GetNextDefaultPosition gives, found from the list alone, without
// what it keeps from earlier placements (and leaving that as it is).
void DEBUG_GetFreshDefaultPosition(INT_Point* out, int32_t kind);
