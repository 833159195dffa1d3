// What the colorize command's objects tell the other commands: where a chain of
// colorizations starts.
#pragma once

#include "gobjdefs/gobj.h"

// The object a chain of colorizations (through their first parents) starts from; none when
// the object is not a colorization.
GObj Colorize_GetUncolorizedSource(GObj gobj);
