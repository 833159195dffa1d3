// Automatic dashing after a construction, in the least form tool play needs until it exists:
// a new short object lying on a longer relative is left as it is.
#pragma once

#include "gobjdefs/gobj.h"

// Dashes or hides the long relatives overlapped by the new short objects of the chain
// (linked through chainLink; debug lock 0 held). Least form: changes nothing.
void AutoDash_DashOrHidePotentialCollinearRelatives(GObj chain);
