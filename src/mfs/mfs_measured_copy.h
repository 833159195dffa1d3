// Taking the measured layout of one tree for another that is the same notation. Measuring
// shapes every text and realizes every font; a tree that equals one already measured in
// the same context gets exactly the same metrics, so they can be copied instead.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

// When the tree `to` is the same notation as the tree `from` (the same kinds in the same
// shape, the same texts, symbols, styles and visible cases), gives every node of `to` the
// measured state of its twin in `from` (metrics, offsets, measuring state and what a kind
// keeps of its measuring) and returns 1. Otherwise, or when a kind's measuring keeps
// state that cannot be compared, changes nothing and returns 0. Whether both trees are
// measured in the same context is the caller's to know.
int MFS_TakeMeasurementsOfTwin(MemRef to, MemRef from);
// Where the two trees differ, takes the measurements of every subtree of `to` that is the
// same notation as the subtree in the same place of `from`, as far down as the nodes above
// them agree and lay their children out by place alone (runs, styles, scripts, braces).
// What differs stays to be measured, and measuring `to` then gives what measuring it
// whole gives. The number of subtrees taken; `to` must not be clean.
int32_t MFS_TakeMeasurementsOfTwinParts(MemRef to, MemRef from);
