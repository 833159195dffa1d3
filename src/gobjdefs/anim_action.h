// The options of one animated object of an animate button: the 8 cells per target that the
// button's data thread keeps.
#pragma once

#include <cstdint>

#include "porvane/web.h"

constexpr int32_t kAnimOptionCells = 8;

// Cell 0 holds the direction in bits 28-31 and flags; cells 1-4 are packed reals.
constexpr int32_t kAnimOption_Direction = 0;
constexpr int32_t kAnimOption_Speed = 1;

// The options of a new animated object: cell 0 (direction and flags) 0, the speed 3, cells 2
// and 3 0, cell 4 100 (cells 1-4 as packed reals), cells 5-7 0.
void AnimAction_InitRootOptions(WebCell options[kAnimOptionCells]);
