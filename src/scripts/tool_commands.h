// The Select All command in its per-tool forms. Not built yet: it shows disabled.
#pragma once

#include <cstdint>

// Appearance procedures: (slot, param) -> text, embellishment, action and argument; enabled.
int32_t SelectAllByTool_appProc(uint16_t slot, int16_t param, uint16_t* textID, uint16_t* embellishment,
                                uint16_t* actionIndex, int32_t* actionArgument);
