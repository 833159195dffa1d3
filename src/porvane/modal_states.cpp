// Modal states. Each bit has one handler; a handler that does not clear its bit is a logic
// error, because callers rely on the state being over when Modal_TerminateState returns.
#include "porvane/modal_states.h"

#include "porvane/debug/porv_assert.h"
#include "scripts/play.h"
#include "sketch/sketch_mouse.h"
#include "ui/ink.h"
#include "ui/motion.h"
#include "ui/object_info.h"

// Ends long-running interface states, held as bits in one shared word. Ending a state makes the
// frontmost sketch current through the installed hooks, runs that state's handler, switches back
// and then checks that the bit is gone. Ending several walks a fixed table and hands the active
// bits outside the mask to the single-state routine, so a new state needs both a table entry and a
// switch case.
uint16_t gModalStates = 0;

namespace {

ModalSketchHooks sHooks = {};

constexpr uint16_t kAllStates[] = {PlayingTool_Modality,  MotionsRunning_Modality,  MotionsPaused_Modality,
                                   MFSEditing_Modality,   ShowingBalloons_Modality, CollectingInkFrontmostSketch_Modality};

// Keeps the frontmost sketch current for its lifetime.
class FrontmostCurrent {
 public:
  FrontmostCurrent() {
    if (sHooks.activateFrontmost) previous_ = sHooks.activateFrontmost();
  }
  ~FrontmostCurrent() {
    if (sHooks.activateFrontmost && sHooks.restoreCurrent) sHooks.restoreCurrent(previous_);
  }
  FrontmostCurrent(const FrontmostCurrent&) = delete;
  FrontmostCurrent& operator=(const FrontmostCurrent&) = delete;

 private:
  void* previous_ = nullptr;
};

}  // namespace

ModalSketchHooks Modal_SetSketchHooks(const ModalSketchHooks* hooks) {
  const ModalSketchHooks previous = sHooks;
  sHooks = hooks ? *hooks : ModalSketchHooks{};
  return previous;
}

void Modal_TerminateState(uint16_t state) {
  // The argument must be a single bit: a mask such as 6 passes this check when either bit is set,
  // then matches no case and lands in the default.
  Porvane_AssertFormatted((gModalStates & state) != 0, 2, state, "Modal_TerminateState() called with state#%li not active.");
  {
    // The inner block ends this object's life before the final check, so the earlier sketch is
    // current again by then.
    FrontmostCurrent frontmost;
    switch (state) {
      case PlayingTool_Modality:
        Play_TerminatePlayback(1, 1, 0);
        break;
      case MotionsRunning_Modality:
        UIC_StopGlobalSketchMotions_actionProc(0);
        break;
      case MotionsPaused_Modality:
        if (gModalStates & MotionsRunning_Modality) UIC_PauseResumeMotions_actionProc(1);
        break;
      case MFSEditing_Modality:
        if (sHooks.terminateEditSession) sHooks.terminateEditSession();
        break;
      case ShowingBalloons_Modality:
        ObjectInfo_RemoveAllVisibleBalloonsFromActiveSketch(0);
        break;
      case CollectingInkFrontmostSketch_Modality:
        SketchAbortCurrentMouseTracking();
        Ink_SendEvent(kInkEvent_EndCollection);
        // This case clears its own bit; the others leave that to the routine they call.
        gModalStates &= static_cast<uint16_t>(~CollectingInkFrontmostSketch_Modality);
        break;
      default:
        Porvane_AssertFormatted(0, 2, state, "Modal_TerminateState() doesn't know how to handle state#%li.");
    }
  }
  Porvane_AssertFormatted((gModalStates & state) == 0, 2, state,
                          "Modal_TerminateState(%li)'s state-handler didn't clear its modal state.");
}

void Modal_TerminateAllStatesExcept(uint16_t keep) {
  bool ended = false;
  for (const uint16_t state : kAllStates) {
    if (gModalStates == 0) break;
    // The live word is tested on each pass because a handler may clear other bits too, and ending
    // an inactive state is fatal. With states 18 and keep 16, only 2 is ended.
    if ((gModalStates & state) && !(keep & state)) {
      Modal_TerminateState(state);
      ended = true;
    }
  }
  if (ended && sHooks.frontmostIsCurrent && !sHooks.frontmostIsCurrent()) {
    FrontmostCurrent frontmost;
    if (sHooks.drawDirtyRegion) sHooks.drawDirtyRegion();
  }
}
