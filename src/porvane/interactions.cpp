#include "porvane/interactions.h"

void Porvane_FlushInteractions() {}
