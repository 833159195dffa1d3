// Playback, least form: there is no playback record yet, so ending one only ends its
// modal state.
#include "scripts/play.h"

#include "porvane/debug/porv_assert.h"
#include "porvane/modal_states.h"

void Play_TerminatePlayback(int32_t, int32_t, int32_t) {
  Porvane_Assert((gModalStates & PlayingTool_Modality) != 0, 2, "Play_TerminatePlayback() called with no script playing.");
  gModalStates &= static_cast<uint16_t>(~PlayingTool_Modality);
}

void Play_MouseClicked(uint32_t, int32_t, int32_t) {}

void Play_UpdateToolLocation(uint32_t, int32_t) {}

void Play_UpdateToolLocationAtLastMouse() {}
