// Text styles of objects: the six default styles by text type (0 labels, 1 captions, 2
// measurements and expressions, 3 buttons, 4 tables, 5 axes), kept by every sketch and
// globally, and the style an object with text starts with.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "mfs/mfs_style.h"

struct Sketch;

// The default style of the text type (below 6) from the sketch's styles, or from the global
// defaults when no sketch is given.
void TextType_GetStyle(MFS_Style* out, int32_t textType, const Sketch* sketch);
// Gives the object the current sketch's default style of its kind's text type; captions and
// measurements take the sketch's default colour of their colour class.
void GObj_SetGObjTextStyle(GObj gobj);
