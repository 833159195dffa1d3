// The path commands: loci, path-marker styles and the continuity of a locus.
#pragma once

#include <cstdint>

// Action procedures of the command table, each run with the argument its appearance chose.
void UIC_Locus_actionProc(int32_t argument);
void UIC_SetPathMarkerStyle_actionProc(int32_t argument);
void UIC_ToggleLocusContinuity_actionProc(int32_t argument);
