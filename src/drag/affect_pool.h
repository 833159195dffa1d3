// The affect pool of a drag: worked out once when a drag, a nudge or an animation starts,
// from the drag roots and the drag mode. For every object the drag touches it says whether
// the drag moves it, a transformation of the drag moves it, or it is recomputed from its
// parents, and returns two lists that the drag keeps and reuses on every frame:
//   the return list, every affected object after all of its affected parents, and
//   the control list, which entry drives which.
// The return list has the layout of an affected list (gobjdefs/gobj_constrain.h): a frame
// moves the control list's roots and then GObj_RecomputeAffectedList over the return list
// recomputes every entry in order, but for those whose flags have 4 without 1 (roots that
// the drag moves itself), which it only redraws; so a frame allocates nothing. Building
// walks only the affected objects and keeps nothing per object afterwards: every object's
// dragBlock is 0 again when BuildAffectPool returns.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/web.h"
#include "transfrm/transformers.h"

// Drag modes: which affect-edge codes of the relation table a build reads.
constexpr int32_t kDragMode_Translate = 0;
constexpr int32_t kDragMode_Rotate = 1;
constexpr int32_t kDragMode_Dilate = 2;

// Flags of return-list and control-list entries.
constexpr uint16_t kBAP_Processed = 1;        // constrained: recomputed from its parents
constexpr uint16_t kBAP_MovesRigidly = 2;     // moved as a whole by its transform code
constexpr uint16_t kBAP_DragRoot = 4;         // moved directly: the drag writes its geometry
constexpr uint16_t kBAP_Controller = 8;       // driven by the drag's own motion
constexpr uint16_t kBAP_Recomputed = 16;      // its relation procedure runs during the drag
constexpr uint16_t kBAP_NoShapingParents = 32;  // no shaping parent is involved
constexpr uint16_t kBAP_Pinned = 64;          // a root that moves alone and drives nothing

// rootThread value saying that rootChain is one object, not a chain.
constexpr WebThread kBAP_SingleRoot = 0xFFFFFFFFu;

// One control-list entry; the list is a block of them ended by an entry whose object is 0,
// in the reverse of the return order (drivers before what they drive).
struct BAP_ControlEntry {
  GObj object;
  int16_t controllerIndex;  // the entry that drives this one; -1 when the drag moves it directly
  uint16_t drivenCount;     // how many entries this one drives
  uint16_t flags;
  uint16_t transformCode;   // 0 moved by the drag's own motion; n > 0 by transformation n (shared)
  int32_t mapped;           // 1 when its transform code differs from its driver's
  TransformParams work;     // the drag's parameters of this entry; cleared by the build
};

// Builds the affect pool of the roots, given as a chain through chainLink from rootChain
// (rootThread 0; debug lock 0 held), as one object (rootThread kBAP_SingleRoot, the object in
// rootChain) or as a thread of objects (rootChain 0). 1 with both lists, which the caller
// frees; 0 with both none when memory is refused or the affected objects form a cycle (each
// waiting object is then logged to "cycle.txt"). Both a chain and a thread is fatal. Main
// thread only; not re-entrant.
int32_t BuildAffectPool(GObj rootChain, WebThread rootThread, int32_t dragMode, MemRef* outControlList,
                        MemRef* outReturnList);
// The objects of the chain at first (debug lock 0 held) and all their descendants through
// links that move them, once each in list order, as a null-ended block of AffectedEntry
// whose flags are 12 for a root, 1 for a descendant and 13 for a root that is also a
// descendant; the caller's. 1, or 0 with none when memory is refused.
int32_t BAP_BuildDescendantList(GObj first, MemRef* outList);
// Test access: the control list of a return list whose entries all drive themselves (flags
// with 8), as a build makes it; none when it has more entries than 16-bit driver indexes
// can name.
MemRef DEBUG_BAP_BuildControlList(MemRef returnList);
