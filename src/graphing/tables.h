// What the commands ask of tables, in the least form they need until the table kind exists.
#pragma once

#include "gobjdefs/gobj.h"

// Whether the table has rows that can be removed. Least form: no table keeps rows yet.
int Table_ContainsRemovableData(GObj table);
