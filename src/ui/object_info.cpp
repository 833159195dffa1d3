// Balloons, least form: there are none to close, fade or press yet, only the modal bit and
// the information tool's cursor.
#include "ui/object_info.h"

#include "porvane/modal_states.h"

void ObjectInfo_RemoveAllVisibleBalloonsFromActiveSketch(int32_t) {
  gModalStates &= static_cast<uint16_t>(~ShowingBalloons_Modality);
}

int32_t ObjectInfo_IdleTick() { return 0; }

void ObjectInfoTool_HandleMouse(uint32_t, GObj gobj, int32_t, int32_t* cursor) {
  if (cursor) *cursor = gobj ? 19 : 18;
}

bool ObjectInfo_BalloonContextPress(uint32_t, int32_t) { return false; }
