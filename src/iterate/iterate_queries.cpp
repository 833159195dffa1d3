#include "iterate/iterate_queries.h"

#include "gobjdefs/genus_table.h"

int Iterate_IsEligiblePreImage(GObj gobj) { return Genus_IsA(GObj_Deref(gobj)->genus, Point_Genus) ? 1 : 0; }

int IterateUI_IsPointIterateImage(GObj) { return 0; }

int SelectionsContainIncrementableIterations(int32_t) { return 0; }

int Iterate_ApplyPropertyToAllSelectedMaps(int32_t, int32_t) { return 0; }
