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
// Makes the style the default of the text type where the current sketch keeps its own
// styles, and in the global defaults where the global option asks for it.
void TextType_DynamicStyleHasChanged(int32_t textType, const MFS_Style* style);
// Applies the style's set attributes to the object's text, or with a step of 1 or -1 moves
// its font size one size step; fatal for a style with its own size and a step together.
void GObj_ApplyTextStyle(GObj gobj, const MFS_Style* style, int32_t step);
// The next size step above (step 1) or below (step -1) the size: 8, 9, 10, 12, 14, 16, 18,
// 24, 36, 48, 64, 72, 128. Above 128 going down gives 128, below 8 going up gives 8; beyond
// the steps the other way the size stays.
int32_t GObj_IncreaseFontSize(int32_t size, int32_t step);
// Measures the object's text again (with invalidate, redrawing before and after).
void GObj_UpdateTextDimensions(GObj gobj, int invalidate);
