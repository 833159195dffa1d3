// Automatic dashing. Candidates are found only around the short object's incident point
// (its parents and children), so the work is linear in what the construction touched. One
// fresh stamp marks everything looked at: the new objects themselves (never relatives of
// each other), the incident points and the relatives kept, so a line under two new segments
// is dashed once.
#include "gobjcons/auto_dash.h"

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjutil/logical_incidence.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"

namespace {

constexpr int32_t kMaxThickenedWidth = 4;  // a width reaching this is left where it is
constexpr int32_t kStroke_Dashed = 1;      // strokes: 0 dotted, 1 dashed, 2 solid
constexpr int32_t kStroke_Solid = 2;

int32_t ShortClass(GObj gobj) { return Constraint_Row(GObj_Deref(gobj)->relation).shortObjectClass; }

bool IsRelativeGenus(int32_t genus, const ShortObjectInfo* row) {
  // A zero ends the list, so a row names at most four genera in its five slots.
  for (const int32_t* g = row->relativeGenera; *g; ++g)
    if (Genus_IsA(genus, *g)) return true;
  return false;
}

// The centre object of a circle or an arc, or none.
GObj CenterObject(GObj gobj) {
  switch (GObj_Deref(gobj)->relation) {
    case Circle_C:
    case CircleRadius_C:
    case ArcAroundPoint_C:
      return GObj_GetParent(gobj, 0);
    // Parent 0 of such an arc is its circle, not a centre, so the centre is looked up through the
    // circle. Relations not listed here, such as that of an arc through three points, have no
    // centre object.
    case ArcOnCircle_C: {
      const GObj circle = GObj_GetParent(gobj, 0);
      return circle ? CenterObject(circle) : kNullMemRef;
    }
    default:
      return kNullMemRef;
  }
}

// Keeps the chained candidates that pass keep; the others lose their stamp.
template <typename Keep>
GObj Filter(GObj list, Keep keep) {
  GObj kept = kNullMemRef;
  for (GObj g = list; g;) {
    GObjRecord* rec = GObj_Deref(g);
    // Read before the link is reused for the kept list, which comes out in reverse order.
    const GObj next = rec->chainLink;
    if (keep(g)) {
      rec->chainLink = kept;
      kept = g;
    } else {
      // Consider skips whatever carries the current stamp. Clearing it lets an object rejected for
      // this short object be found again for the next one in the same pass.
      rec->stamp = 0;
    }
    g = next;
  }
  return kept;
}

// Stamps a qualifying neighbour of the incident point and pushes it onto the list.
void Consider(GObj candidate, GObj shortObject, const ShortObjectInfo* row, uint32_t stamp, GObj* list) {
  GObjRecord* rec = GObj_Deref(candidate);
  if (rec->hidden || !rec->defined || rec->stamp == stamp) return;
  const int32_t genus = rec->genus;
  // The genus is range-checked before it indexes the table.
  if (genus < 0 || genus >= kGenusCount || gGenusTable[genus].pathKind == NOT_A_PATH) return;
  if (!IsRelativeGenus(genus, row)) return;
  if (row->extraTest && !row->extraTest(shortObject, candidate)) return;
  // The record is looked up again because the tests above have looked up other objects.
  rec = GObj_Deref(candidate);
  rec->stamp = stamp;
  rec->chainLink = *list;
  *list = candidate;
}

}  // namespace

// The row index is the short-object class. Mask 0x3 names parents 0 and 1, and 0x7 adds parent 2.
// The last class has only 0x2, because its parent 0 is the circle or the centre; passing through
// one point is enough there only together with the extra test, as a shared centre and a shared
// point fix the same circle.
const ShortObjectInfo gShortObjectTable[kShortObjectClassCount] = {
    {{Straight_Genus, 0}, 0x3, nullptr},
    {{Line_Genus, Axis_Genus, 0}, 0x3, nullptr},
    {{Circle_Genus, SimpleArc_Genus, 0}, 0x7, nullptr},
    {{Circle_Genus, SimpleArc_Genus, 0}, 0x2, ShortArcCenterIsAlsoLongPathCenter},
};

bool ShortArcCenterIsAlsoLongPathCenter(GObj shortArc, GObj longPath) {
  Porvane_Assert(GObj_Deref(shortArc)->kind == ArcKind, 2, "ShortArcCenterIsAlsoLongPathCenter() called with bad iShortArc.");
  const int32_t longKind = GObj_Deref(longPath)->kind;
  Porvane_Assert(longKind == ArcKind || longKind == CircleKind, 2,
                 "ShortArcCenterIsAlsoLongPathCenter() called with bad iLongPath.");
  const GObj center = CenterObject(shortArc);
  // The centres are compared as objects, not by position, and two arcs without a centre object do
  // not match.
  return center && center == CenterObject(longPath);
}

GObj getAndMarkVisibleExistingNonExcludedPathRelatives(GObj shortObject, const ShortObjectInfo* row, uint32_t stamp) {
  Assert_Locked(0);
  Assert_Locked(1);
  Porvane_Assert((row->pointParents & 0x3) != 0, 2,
                 "getAndMarkVisibleExistingNonExcludedPathRelatives() currently assumes either the 1st or 2nd "
                 "shortPath parent is an incident point. Revise its cheap lookup function to calculate the first "
                 "parent if 3rd or later!");
  // One point is enough to start from: a long relative must pass through each point the row names,
  // and the caller tests that afterwards.
  const GObj incident = GObj_GetParent(shortObject, (row->pointParents & 0x1) ? 0 : 1);
  GObj list = kNullMemRef;
  if (!incident) return list;
  GObj_Deref(incident)->stamp = stamp;
  // Stamping and linking write only header words, so the cells stay where they are.
  for (const WebThread thread : {GObj_Deref(incident)->parents, GObj_Deref(incident)->children}) {
    WebShortType count = 0;
    const WebCell* cells = Web_GetThreadCellsAndLength(thread, &count);
    for (WebShortType i = 0; i < count; ++i) Consider(static_cast<GObj>(cells[i]), shortObject, row, stamp, &list);
  }
  return list;
}

GObj getLongRelativesOfShortObject(GObj shortObject, uint32_t stamp) {
  const int32_t shortClass = ShortClass(shortObject);
  const GObjRecord* rec = GObj_Deref(shortObject);
  if (shortClass < 0 || shortClass >= kShortObjectClassCount || !rec->defined || rec->hidden) return kNullMemRef;
  const ShortObjectInfo* row = &gShortObjectTable[shortClass];
  GObj list = getAndMarkVisibleExistingNonExcludedPathRelatives(shortObject, row, stamp);
  if (row->extraTest) list = Filter(list, [&](GObj g) { return row->extraTest(shortObject, g); });
  // Each pass narrows the list by one named point. With mask 0x3 parents 0 and 1 are tested. The
  // incident point is tested too, since being its child does not mean passing through it: a circle
  // may merely be centred there.
  for (int32_t n = 0; list && n < 32; ++n) {
    if (!(row->pointParents & (1u << n))) continue;
    const GObj point = GObj_GetParent(shortObject, n);
    Porvane_AssertFormatted(point && GObj_Deref(point)->kind == PointKind, 2, n + 1,
                            "getLongRelativesOfShortObject() found a corrupt bit-field, requesting point parent #%i "
                            "of a short object but not finding a point.");
    list = Filter(list, [&](GObj g) { return GObj_LogicallyContainsPoint(g, point) != 0; });
  }
  return list;
}

void AutoDash_DashOrHidePotentialCollinearRelatives(GObj chain) {
  Assert_Locked(0);
  Assert_Lock(1, "AutoDash_DashOrHidePotentialCollinearRelatives");
  const uint32_t stamp = Sketch_NextStamp();

  // The whole chain is stamped before the first search; stamping during the search would let an
  // early short object pick up a new object later in the chain.
  GObj shorts = kNullMemRef;
  for (GObj g = chain; g;) {
    GObjRecord* rec = GObj_Deref(g);
    const GObj next = rec->chainLink;
    rec->stamp = stamp;
    if (ShortClass(g) != kNoShortObjectClass) {
      rec->chainLink = shorts;
      shorts = g;
    }
    g = next;
  }

  GObj toDash = kNullMemRef, toThicken = kNullMemRef;
  for (GObj s = shorts; s;) {
    // Read now, because putting s on the thickening list overwrites its link.
    const GObj nextShort = GObj_Deref(s)->chainLink;
    for (GObj r = getLongRelativesOfShortObject(s, stamp); r;) {
      GObjRecord* rec = GObj_Deref(r);
      const GObj next = rec->chainLink;
      rec->stamp = stamp;
      if (rec->kind == AxisKind) {
        // Only the current s is ever pushed, so comparing with the head is enough to keep it from
        // being listed twice and linked to itself.
        if (toThicken != s) {
          GObj_Deref(s)->chainLink = toThicken;
          toThicken = s;
        }
      } else {
        // The relative keeps its stamp, so a later search cannot collect it again and overwrite
        // this link.
        rec->chainLink = toDash;
        toDash = r;
      }
      r = next;
    }
    s = nextShort;
  }

  for (GObj g = toDash; g; g = GObj_Deref(g)->chainLink) {
    GObjRecord* rec = GObj_Deref(g);
    // Dotted and already dashed relatives keep their stroke and are not redrawn.
    if (rec->stroke == kStroke_Solid) {
      rec->stroke = kStroke_Dashed;
      Sketch_InvalidateGObj(g);
    }
  }
  for (GObj g = toThicken; g; g = GObj_Deref(g)->chainLink) {
    GObjRecord* rec = GObj_Deref(g);
    // A width of 2 becomes 3, and 3 stays 3, so repeated constructions cannot thicken without
    // limit.
    if (rec->width + 1 < kMaxThickenedWidth) ++rec->width;
    Sketch_InvalidateGObj(g);
  }
  Assert_Unlock(1);
}
