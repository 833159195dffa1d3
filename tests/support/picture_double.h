// Picture objects for tests, until pictures can be made by their own commands: a free
// picture in the current sketch showing a copy of a QImage, placed by a transform from its
// pixel grid, its image in the global blob library.
#pragma once

#include <QImage>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/affine.h"

GObj TestPicture(const QImage& image, const AffineTransform& placement);
// Moves the picture (corners and all) and counts a change, as a recomputation would.
void TestPlacePicture(GObj picture, const AffineTransform& placement);
// Gives the picture's image back to the library (before the sketch is disposed).
void TestReleasePictureImage(GObj picture);
