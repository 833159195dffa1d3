// Motion commands, least form: no motion list yet, only the modal bits that stand for it.
#include "ui/motion.h"

#include "porvane/debug/porv_assert.h"
#include "porvane/modal_states.h"

void Motion_InitSketchMotionState(MotionState* state) {
  const int32_t stamp = state->affectStamp;
  const int32_t frame = state->motionFrame;
  *state = MotionState{};
  state->affectStamp = stamp;
  state->motionFrame = frame;
}

int32_t Motion_advance() { return 0; }

void Motion_ReleaseGObjFromMotion(GObj, int32_t, int32_t) {}

void Motion_UpdateModalStateForSketch(Sketch*, Sketch*) {}

void UIC_StopGlobalSketchMotions_actionProc(int32_t) {
  gModalStates &= static_cast<uint16_t>(~(MotionsRunning_Modality | MotionsPaused_Modality));
}

void UIC_PauseResumeMotions_actionProc(int32_t resume) {
  Porvane_Assert((gModalStates & MotionsRunning_Modality) != 0, 2,
                 "UIC_PauseResumeMotions_actionProc() called when no motions active.");
  const bool paused = (gModalStates & MotionsPaused_Modality) != 0;
  Porvane_Assert(paused == (resume != 0), 2,
                 "UIC_PauseResumeMotions_actionProc() attempting to pause/resume an already pause/resumed motion.");
  gModalStates ^= MotionsPaused_Modality;
}
