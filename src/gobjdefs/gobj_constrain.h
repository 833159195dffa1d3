// Recomputing objects from their parents.
#pragma once

#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"

// Recomputes one object: counts the change, applies the defined rule (an undefined parent
// under a relation with flag 0x1 leaves the object undefined with its last geometry, and
// its procedure is not called), runs the relation's procedure, places the label again when
// asked, and unites the new bounds into rect when given. Objects of a custom tool's script
// are never computed.
void GObj_constrain(GObj gobj, INT_Rect* rect, int updateLabel);
// Invalidates the object's area, recomputes it with its label, and invalidates it again.
void GObj_reconstrainAndRedraw(GObj gobj);
