// Which relations make a picture the image of another, and the copy of a picture's image
// from one object to another (custom tools' playback).
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// Whether a picture of the relation is the image of another picture under a transformation:
// every relation but Free_C and the four that hang a picture on points.
bool Picture_IsTransformImage(int32_t relation);
// Gives the destination picture object a reference to the source's image in place of its own.
void Picture_CopyPictureBetweenGObjs(GObj destination, GObj source);
// A picture object holds one counted reference to its image in the global blob library;
// disposing the object gives it back.
void PictureKind_preDispose(GObj picture);
