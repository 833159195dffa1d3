// What most object kinds do when an output (printing, a picture) is done: their text is
// measured for the screen again.
#pragma once

#include "gobjdefs/gobj.h"

// Kind-table slot 8: recomputes the object's text dimensions at screen scale. Kinds that
// lay out notation themselves have their own procedure; reaching this one is a warning.
void Generic_ExportDone(GObj gobj);
