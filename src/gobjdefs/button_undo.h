// Undoing a re-target of an action button (atom type 21): the atom holds the button and a
// parents thread; performing it exchanges that thread with the button's parents, so undo
// and redo are the same operation.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/web.h"

constexpr uint32_t kButtonRetargetAtomBytes = 8;

// Exchanges an action button's parents thread with the one saved in the atom's data
// (written back in place) and relabels the button. 0, or 100 when the new parents could not
// be attached (nothing changed then).
int32_t ButtonUndo_SwapTarget(uint32_t size, uint8_t* data);
// Disposes the parents thread saved in a button re-target atom.
void ButtonUndo_DisposeTargetThread(const uint8_t* data);
