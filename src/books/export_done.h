// What the export of a sketch tells each object when it is done, in the least form the kind
// table needs until the web export exists: the basic kinds keep nothing for an export.
#pragma once

#include "gobjdefs/gobj.h"

// Kind-table slot 8 of the basic kinds.
void Generic_ExportDone(GObj gobj);
