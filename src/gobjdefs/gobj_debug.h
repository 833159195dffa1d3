// Debug descriptions of objects written to a log file.
#pragma once

#include <cstdint>

// Writes "(x," and "y) " with the coordinates rounded to whole numbers.
void GObj_DEBUG_PrintPoint(int32_t logFile, double x, double y);
