#include "gobjdefs/gobj_debug.h"

#include <cmath>

#include "porvane/debug/log.h"

namespace {

// Rounded to nearest; a coordinate beyond the range of a long (or NaN) is written as 0 rather
// than converted out of range.
long Rounded(double v) {
  const double r = std::floor(v + 0.5);
  return r > -2e9 && r < 2e9 ? static_cast<long>(r) : 0;
}

}  // namespace

void GObj_DEBUG_PrintPoint(int32_t logFile, double x, double y) {
  Log_WriteLong(logFile, Rounded(x), "(%ld,");
  Log_WriteLong(logFile, Rounded(y), "%ld) ");
}
