// The string tables of the user interface.
#pragma once

// The ellipsis and the localisation handshake; 0 fails start-up.
int Porvane_LoadApplicationStrings();
// Validates every table once.
void Porvane_CheckStringTables();
