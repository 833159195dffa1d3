// How an exported object looks: the "style" item of its entry of the web export, the items
// of a text style wherever one is exported, and colours as CSS colour strings. Every routine
// answers 0 or the writer's first error.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/os/os_colors.h"

struct JSONWriter;
struct MFS_Style;

// The "style" object of the object's entry: visibility, colour, opacity, label, text style,
// point and line styles and the items of particular kinds; each item only where it differs
// from what the viewer assumes (everything in tool mode). No item leaves no "style".
int32_t WebExport_WriteStyle(JSONWriter* writer, GObj gobj);
// The items of a text style, each for an attribute that is set and differs from the default
// style's (every set attribute without a default, or in tool mode). With a default font
// name the font is written as its CSS family text, otherwise as its index in "fontList".
int32_t output_MFSStyle(JSONWriter* writer, const MFS_Style* style, const MFS_Style* defaultStyle,
                        const char* defaultFontName);
// The colour as a quoted CSS string: with useNames the basic colour keyword that matches it
// exactly, else "rgb(r,g,b)".
int32_t WebExport_WriteColor(JSONWriter* writer, OS_Color color, int32_t useNames);
