// The "style" item of an object entry of the web export: how the object looks. This form
// writes the object's visibility, selectability and tracing; an empty style leaves no item.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

struct JSONWriter;

// The "style" object of the object's entry; 0 or the writer's error.
int32_t WebExport_WriteStyle(JSONWriter* writer, GObj gobj);
