// Automatic dashing after a construction: a new short object (a segment, a ray or an arc)
// that lies on a longer relative through the same points would be hidden under it, so each
// solid long relative becomes dashed; a ray lying on an axis is drawn heavier instead, since
// axes are not dashed. The short-object class of a relation is its relation-table column 13.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// One row per short-object class (0 segment, 1 ray, 2 arc through three points, 3 arc on a
// circle or around a point): the genera a long relative may have (ended by 0), the bits of
// the short object's parents (bit n: parent n) that are points the relative must pass
// through, and an optional further test of a candidate.
struct ShortObjectInfo {
  int32_t relativeGenera[5];
  uint32_t pointParents;
  bool (*extraTest)(GObj shortObject, GObj longRelative);
};
constexpr int32_t kShortObjectClassCount = 4;
extern const ShortObjectInfo gShortObjectTable[kShortObjectClassCount];

// Takes the objects a construction has just made, chained through chainLink (debug lock 0
// held), and dashes the solid long relatives of the short ones or thickens a short one lying
// on an axis (to a width of at most 3), invalidating what changed. The chain does not
// survive: chainLink is reused for working lists. Holds debug lock 1.
void AutoDash_DashOrHidePotentialCollinearRelatives(GObj chain);
// The long relatives of one short object, chained through chainLink, each given the stamp;
// none for an object that is not short, undefined or hidden. Debug locks 0 and 1 held.
GObj getLongRelativesOfShortObject(GObj shortObject, uint32_t stamp);
// The shown, defined, unstamped parents and children of the short object's incident point
// (parent 0, or 1 when the row does not name 0) whose genus is a path genus of the row and
// that pass its further test, each given the stamp and pushed at the front of a chain
// through chainLink; the incident point is stamped too. Debug locks 0 and 1 held.
GObj getAndMarkVisibleExistingNonExcludedPathRelatives(GObj shortObject, const ShortObjectInfo* row, uint32_t stamp);
// Whether the arc and the circle or arc have the same centre object. Fatal when the first is
// not an arc or the second neither an arc nor a circle.
bool ShortArcCenterIsAlsoLongPathCenter(GObj shortArc, GObj longPath);
