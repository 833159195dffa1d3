// The balloon placer of paths: an information balloon is anchored at a visible point of the
// path, tried at 1/6 to 5/6 of the part of the path the sketch's window shows.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"

// The anchor of the attempt (0..4) in *out: the point at (attempt + 1) / 6 of the visible
// domain when it exists and lies in the window, else the first of up to 10 random visible
// positions that does, else the window's centre. Always 1: a further anchor may be asked.
int PathSketchRectIntersection_BalloonPlacer(GObj path, int32_t attemptIndex, INT_Point* out);
