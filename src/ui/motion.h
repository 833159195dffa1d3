// The motion commands, in the least form the modal states need until the motion scheduler
// exists: bits 2 (running) and 4 (paused) of gModalStates stand for the motions.
#pragma once

#include <cstdint>

// Stops every running motion of the current sketch: clears bits 2 and 4.
void UIC_StopGlobalSketchMotions_actionProc(int32_t flags);
// Pauses (resume 0) or resumes (resume 1) the running motions: flips bit 4. Fatal without
// running motions or when they already are in the requested state.
void UIC_PauseResumeMotions_actionProc(int32_t resume);
