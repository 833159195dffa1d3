// Information balloons, in the least form the modal states and the sketch's idle job need
// until balloons exist: bit 16 of gModalStates stands for the balloons shown.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// Mouse states of the information tool.
constexpr int32_t kInfoMouse_Hover = 0;
constexpr int32_t kInfoMouse_Press = 1;
constexpr int32_t kInfoMouse_ExtendPress = 2;
constexpr int32_t kInfoMouse_Drag = 3;
constexpr int32_t kInfoMouse_Release = 4;

// Closes the current sketch's balloons (at once with the flag) and clears bit 16.
void ObjectInfo_RemoveAllVisibleBalloonsFromActiveSketch(int32_t immediately);
// One tick of the current sketch's balloons; non-zero while they still need time.
int32_t ObjectInfo_IdleTick();
// The information tool's mouse: (point, object under it or none, mouse state, cursor out or
// none). Until balloons exist it only chooses the cursor: 19 over an object, else 18.
void ObjectInfoTool_HandleMouse(uint32_t mouse, GObj gobj, int32_t mouseState, int32_t* cursor);
// Whether a balloon lies under the point (with showMenu its own menu is shown). None exist yet.
bool ObjectInfo_BalloonContextPress(uint32_t mouse, int32_t showMenu);
