// The owners of pictures and recolouring: an image of a picture, a crop, an iterated or
// custom-transformed image and a locus of pictures all show the image that one picture owns,
// and recolouring or replacing acts on that owner.
#pragma once

#include "gobjdefs/gobj.h"
#include "porvane/os/os_colors.h"

struct PictureBlob;

// One step from the object toward the picture that owns its image: 1 when the object is that
// picture; otherwise 0 with the object moved one step (to none at a dead end).
int PictureUI_FindAvailableReplacablePictureGObj(GObj* gobj);
// The picture that owns the image the object shows, or none.
GObj PictureUI_FindNextReplaceablePicture(GObj gobj);
// Recolours the image of the picture's owner and of every image of it; false when memory is
// refused (nothing changes then).
bool PictureGObj_ApplyColor(GObj picture, OS_Color color);
// Every descendant image of the picture that shows oldIndex shows newIndex instead, in the
// colour, and counts an image change.
void PictureGObj_ReplaceBlobInImages(GObj picture, int32_t oldIndex, int32_t newIndex, OS_Color color);
// A copy of the image with every pixel that is not fully transparent in the colour (alpha
// kept); null when memory is refused.
PictureBlob* OS_Picture_Duplicate(const PictureBlob* blob, OS_Color color);
