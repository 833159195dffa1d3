/*
 * Chooses a window position for a path's balloon by trying an evenly spaced parameter first, then
 * random positions, then the window's centre. The path is reached through its PathKindProcs row,
 * so the code is the same for all kinds. A candidate counts when it exists and its rounded point
 * lies in the window.
 */
#include "paths/path_balloon.h"

#include "paths/path_api.h"
#include "porvane/debug/porv_assert.h"
#include "sketch/sketch.h"

namespace {
constexpr int32_t kLastAttempt = 4;
constexpr int32_t kRandomDraws = 10;

INT_Point Rounded(const DPoint& p) { return INT_Point{RoundToCoord_UTIL(p.x), RoundToCoord_UTIL(p.y)}; }
}  // namespace

int PathSketchRectIntersection_BalloonPlacer(GObj path, int32_t attemptIndex, INT_Point* out) {
  const INT_Rect view = gSketch->header.windowFrame;
  const PathKindProcs* row = PathAPI_RowOf(path);
  if (!row || !row->getVisibleDomain || !row->getPointByParameter || !row->setRandomPosition) {
    Rect_GetCenter(&view, out);
    return 1;
  }
  double domain[2] = {0.0, 1.0};
  row->getVisibleDomain(path, &view, domain);
  Porvane_Assert(attemptIndex <= kLastAttempt, 1,
                 "PathSketchRectIntersection_BalloonPlacer() caller contract violation: iAttemptIndex is bigger than "
                 "expected.");
  // A visible domain of [2, 8] gives 3 for attempt 0 and 7 for attempt 4, so the ends are not
  // tried.
  const double t = domain[0] + (domain[1] - domain[0]) * (attemptIndex + 1) / 6.0;
  DPoint at{};
  int exists = 0;
  row->getPointByParameter(path, t, &at, &exists);
  *out = Rounded(at);
  // Each draw answers for its own point: a first candidate that does not exist does not
  // condemn the draws that follow it.
  for (int32_t draws = 0; !(exists && PtInRect_UTIL(*out, &view)); ++draws) {
    // The tenth draw is still tested before this gives up.
    if (draws == kRandomDraws) {
      Rect_GetCenter(&view, out);
      break;
    }
    double drawn = 0.0;
    row->setRandomPosition(path, 1, &view, nullptr, &drawn, &at);
    DPoint ignored{};
    // Called just for exists; the anchor comes from the draw itself.
    row->getPointByParameter(path, drawn, &ignored, &exists);
    *out = Rounded(at);
  }
  return 1;
}
