// Debug descriptions of objects written to a log file.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/web.h"

// Writes "(x," and "y) " with the coordinates rounded to whole numbers.
void GObj_DEBUG_PrintPoint(int32_t logFile, double x, double y);
// "Non-Existing " when undefined, the kind's own description, the label, the relation, and
// with family the parents' and children's labels; then a newline or a space.
void GObj_DEBUG_Describe(int32_t logFile, GObj gobj, int family, int newline);
// Each object's label followed by a space, or "<none> " for an empty thread.
void GObj_DEBUG_PrintThreadLabels(int32_t logFile, WebThread thread);
