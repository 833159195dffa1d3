// The colour of pictures that belong to other objects, in the least form the colour
// commands need until picture objects exist: no object has a replaceable picture yet.
#pragma once

#include "gobjdefs/gobj.h"
#include "porvane/os/os_colors.h"

// The next picture of the object that its colour recolours, or none.
GObj PictureUI_FindNextReplaceablePicture(GObj gobj);
// Recolours the picture.
void PictureGObj_ApplyColor(GObj picture, OS_Color color);
