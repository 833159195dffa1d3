// Balloons, least form: there are none to close or fade yet, only the modal bit.
#include "ui/object_info.h"

#include "porvane/modal_states.h"

void ObjectInfo_RemoveAllVisibleBalloonsFromActiveSketch(int32_t) {
  gModalStates &= static_cast<uint16_t>(~ShowingBalloons_Modality);
}

int32_t ObjectInfo_IdleTick() { return 0; }
