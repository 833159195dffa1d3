#include "gobjutil/recent_fonts.h"

void RecentFonts_StopAllListeners() {}
