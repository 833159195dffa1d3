#include "porvane/string_tables.h"

int Porvane_LoadApplicationStrings() { return 1; }

void Porvane_CheckStringTables() {}
