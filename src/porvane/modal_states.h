// Modal states: the bit set of long-running user-interface states, and the one routine that
// knows how to end each of them. Whoever enters a state sets its bit and clears it when the
// state ends.
#pragma once

#include <cstdint>

constexpr uint16_t PlayingTool_Modality = 1;                    // a custom tool is played back
constexpr uint16_t MotionsRunning_Modality = 2;                 // motions run
constexpr uint16_t MotionsPaused_Modality = 4;                  // the running motions are paused
constexpr uint16_t MFSEditing_Modality = 8;                     // a notation edit session is open
constexpr uint16_t ShowingBalloons_Modality = 16;               // information balloons are shown
constexpr uint16_t CollectingInkFrontmostSketch_Modality = 32;  // pen ink is being collected

extern uint16_t gModalStates;

// What the sketch layer lends the modal states: the frontmost sketch made current around a
// handler, the end of the current sketch's notation edit session, and an immediate redraw.
// Until it installs them (every member may be null) there is no sketch to switch or draw.
struct ModalSketchHooks {
  // Makes the frontmost sketch current and returns the sketch that was current.
  void* (*activateFrontmost)();
  // Makes that sketch current again.
  void (*restoreCurrent)(void* previous);
  // 1 when the current sketch is the frontmost one.
  int (*frontmostIsCurrent)();
  // Draws the current sketch's dirty region at once.
  void (*drawDirtyRegion)();
  // Ends the current sketch's notation edit session, when it has one, clearing bit 8.
  void (*terminateEditSession)();
};
// Installs the hooks (null removes them) and returns the previous ones.
ModalSketchHooks Modal_SetSketchHooks(const ModalSketchHooks* hooks);

// Ends one active state with the frontmost sketch current. Fatal when the state is not
// active, unknown, or still set after its handler ran.
void Modal_TerminateState(uint16_t state);
// Ends every active state not in the mask, in bit order 1, 2, 4, 8, 16, 32, then draws the
// frontmost sketch at once when it is not the current one.
void Modal_TerminateAllStatesExcept(uint16_t keep);
