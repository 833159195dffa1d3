// The motion commands beyond the current sketch's, and the appearance of every motion
// command: enabled while motions run in the frontmost sketch, and while they are paused only
// Stop Animation, which with Shift stops the motions of every open document.
#include "ui/motion_commands.h"

#include "porvane/modal_states.h"
#include "porvane/os/os_books.h"
#include "porvane/os/os_front_end.h"
#include "porvane/uicommnd/available_commands.h"
#include "sketch/sketch.h"
#include "ui/motion.h"

namespace {
constexpr int32_t kStopAnimationCommand = 73;
constexpr uint16_t kStopAllBooksText = 199;
constexpr uint16_t kStopAllBooksAction = 45;
constexpr int32_t kMotionControllerFamily = 8;

void StopBookMotions(void*, Sketch* sketch) {
  Sketch_activate(sketch, nullptr);
  UIC_StopGlobalSketchMotions_actionProc(0);
}
}  // namespace

void UIC_StopAllBooksMotions_actionProc(int32_t) {
  Sketch* const remembered = gSketch;
  OS_ForEachOpenBook(StopBookMotions, nullptr);
  Sketch_activate(remembered, nullptr);
}

void MotionController_ShowHide(int32_t show) {
  OS_ShowHideMotionController(show ? 0 : 1);
  UIC_MarkFamilyStale(kMotionControllerFamily);
  UIC_UpdateStaleCommands();
}

int32_t UIC_Motions_appProc(uint16_t slot, int16_t param, uint16_t* textID, uint16_t* embellishment,
                            uint16_t* actionIndex, int32_t* actionArgument) {
  const uint16_t packed = static_cast<uint16_t>(param);
  const int32_t command = UIC_GetAvailableCommandID(slot);
  *textID = static_cast<uint16_t>(packed >> 8);
  *actionIndex = static_cast<uint16_t>(packed & 0xFF);
  *actionArgument = command;
  *embellishment = 0;
  if (command == kStopAnimationCommand && UIC_GetMenuContext() != 0) {
    *textID = kStopAllBooksText;
    *actionIndex = kStopAllBooksAction;
    return gNonDragMotionCount != 0 ? 1 : 0;
  }
  if (!(gModalStates & MotionsRunning_Modality)) return 0;
  return !(gModalStates & MotionsPaused_Modality) || command == kStopAnimationCommand ? 1 : 0;
}
