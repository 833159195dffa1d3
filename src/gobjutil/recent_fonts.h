// The recently used fonts.
#pragma once

// Stops every listener of the recently-used-fonts shouter.
void RecentFonts_StopAllListeners();
