// Custom-tool playback, in the least form the modal states need until playback exists:
// bit 1 of gModalStates stands for the playback in progress.
#pragma once

#include <cstdint>

// Ends the playback in progress and clears bit 1 of gModalStates. Fatal when none is.
void Play_TerminatePlayback(int32_t revert, int32_t endMouseAction, int32_t resetTool);
