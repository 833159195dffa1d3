// Custom-tool playback, in the least form the modal states need until playback exists:
// bit 1 of gModalStates stands for the playback in progress.
#pragma once

#include <cstdint>

// Ends the playback in progress and clears bit 1 of gModalStates. Fatal when none is.
void Play_TerminatePlayback(int32_t revert, int32_t endMouseAction, int32_t resetTool);
// A press or release while a tool is played (least form: no tool is ever played, so
// nothing happens).
void Play_MouseClicked(uint32_t point, int32_t extend, int32_t constrain);
// The preview of the played tool at the point, or at the last point given.
void Play_UpdateToolLocation(uint32_t point, int32_t extend);
void Play_UpdateToolLocationAtLastMouse();
