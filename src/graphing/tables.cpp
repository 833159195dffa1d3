#include "graphing/tables.h"

int Table_ContainsRemovableData(GObj) { return 0; }
