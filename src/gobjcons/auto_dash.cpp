// Least form; see the header.
#include "gobjcons/auto_dash.h"

void AutoDash_DashOrHidePotentialCollinearRelatives(GObj) {}
