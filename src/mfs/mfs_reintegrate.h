// Normalising notation trees after edits. Each kind's reintegration makes at most one
// change per call and marks what must be looked at again; the driver repeats until no
// mark is left, so the result is a fixed point.
#pragma once

#include "mfs/mfs_style.h"
#include "porvane/memory/gmem.h"

// The normalised root (possibly another node) of the tree; the argument must be a root.
// A null style stands for the empty style.
MemRef MFS_ReintegrateNode(MemRef root, const MFS_Style* style);
