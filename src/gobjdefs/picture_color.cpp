#include "gobjdefs/picture_color.h"

GObj PictureUI_FindNextReplaceablePicture(GObj) { return kNullMemRef; }

void PictureGObj_ApplyColor(GObj, OS_Color) {}
