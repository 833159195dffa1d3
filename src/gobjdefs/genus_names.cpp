#include "gobjdefs/genus_names.h"

void FlavoredStrings_Initialize() {}
