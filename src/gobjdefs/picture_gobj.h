// Picture objects, in the least form the playback of custom tools needs until picture
// objects keep their pictures: which relations make a picture the image of another, and the
// copy of a picture from one object to another.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// Whether a picture of the relation is the image of another picture under a transformation:
// every relation but Free_C and the four that hang a picture on points.
bool Picture_IsTransformImage(int32_t relation);
// Gives the destination picture object the source's picture. Least form: picture objects hold
// no picture yet, so there is nothing to copy.
void Picture_CopyPictureBetweenGObjs(GObj destination, GObj source);
// A picture object holds one counted reference to its image in the global blob library;
// disposing the object gives it back.
void PictureKind_preDispose(GObj picture);
