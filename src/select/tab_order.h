// The order in which the Tab key visits the objects of the current sketch: seven groups by
// genus, each ordered by space_sort with its own procedures. Points, straights, curves,
// polygons and everything else follow the nearest centre, beginning at the object nearest
// the middle of the window; texts, buttons and pictures follow the gaps between their
// bounds, beginning nearest the window's top-left corner.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "select/space_sort.h"

// One group: its genera (local ids ended by 0, at least one) and the procedures that order
// it. The context space_sort hands the procedures is the group's row in gTabOrderGroups.
struct TabOrderGroup {
  const int32_t* genera;
  const SpaceSortOps* ops;
};

constexpr int32_t kTabOrderGroupCount = 7;
extern const TabOrderGroup gTabOrderGroups[kTabOrderGroupCount];
extern const SpaceSortOps gTabOrderCenterOps;
extern const SpaceSortOps gTabOrderGapOps;

// Whether the object takes part in the row's order: defined, shown, not selected, its bounds
// (grown by the line-style margin) meeting the window frame and its kind saying it meets the
// frame, and its genus in this row and in no row before it. Fatal when row is not a row of
// gTabOrderGroups.
bool TabOrder_IsEligible(GObj gobj, void* row);
// The squared distance between the centres of the two objects' bounds (from none: the
// window frame's centre), each half-difference truncated toward zero. Formed in 64 bits and
// held at 2,147,483,647.
int32_t TabOrder_CenterDistance(GObj from, GObj to, void* row);
// From an object: the larger of the horizontal and vertical gaps toward to, each measured
// from from's right (bottom) edge when to begins beyond it, else from its left (top) edge.
// From none: to's left plus top, relative to the window frame's top-left corner.
int32_t TabOrder_GapDistance(GObj from, GObj to, void* row);
// Always prefers the candidate: ties go to the object later in the object list.
bool TabOrder_PreferAlways(GObj from, GObj candidate, GObj best, void* row);
// Prefers the candidate further left, then (equal lefts) the one not lower.
bool TabOrder_PreferLeftThenTop(GObj from, GObj candidate, GObj best, void* row);
