// The Derivative command: an approximate derivative of each selected function at once, made
// exact one by one afterwards.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/web.h"

// What the command hands to each construction: the selected functions and the thread that
// collects the derivatives newly made.
struct DerivativeConstruction {
  WebThread functions;
  WebThread made;
};

// The derivative of the index-th selected function (client data: a DerivativeConstruction),
// approximate, shown in the function's notation; an identical existing derivative is
// returned instead of a new one. None when it cannot be made.
GObj UIC_Derivative_ConstructOne(int32_t index, void* clientData, uint16_t* outFlags);
