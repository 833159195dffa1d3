// Undoing a re-target of an action button, in the least form undo needs until buttons can be
// re-targeted: nothing records the atom yet, so the handlers only say in the log that they
// were reached.
#pragma once

#include <cstdint>

// Exchanges an action button's parents thread with the one saved in a button re-target atom
// (type 21) and relabels the button.
int32_t ButtonUndo_SwapTarget(uint32_t size, const uint8_t* data);
// Disposes the parents thread saved in a button re-target atom.
void ButtonUndo_DisposeTargetThread(const uint8_t* data);
