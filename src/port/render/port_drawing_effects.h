// The platform's drawing effects beyond the core's services (porvane/os/os_mouse.h,
// porvane/os/os_roles.h): the dotted frame box, inverted rings, and the effect record of a
// role animation with its two frame procedures.
#pragma once

#include <cstdint>
#include <functional>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/os/os_colors.h"
#include "porvane/os/os_ticks.h"
#include "ui/drawing_effects.h"

struct OS_DrawingWindow;

// The rectangle outlined with a dotted pen of the frame colour, 1.5 wide, then filled with
// the fill colour at 0.85 (which covers the outline's inner half).
void OS_Draw_RenderFrameBox(int32_t left, int32_t top, int32_t right, int32_t bottom, OS_Color fill, OS_Color frame,
                            OS_DrawingWindow* window);
// count rectangles or ellipses inverting what they cover, the first 4 pixels outside the
// rectangle on every side and each next one 4 pixels further out.
void OS_Draw_RenderXorRings(OS_DrawingWindow* window, const INT_Rect* rect, int32_t count, bool ellipses);

// One role animation, on the stack of OS_AnimateRole for its length.
struct MarkedTransformEffect {
  DrawingEffect header;
  int32_t role;
  int16_t frameCount;  // 10, or 6 for measured values
  int16_t peakFrame;   // half of it
  int16_t frame;       // 1..frameCount
  INT_Rect bounds;     // what this frame draws in; empty for nothing
  GObj actors[3];
  // Rectangles (left, top, right, bottom) or segments (x1, y1, x2, y2), by role.
  INT_Rect shapeA;
  INT_Rect shapeB;
  // The angle roles: the radius of the dashes and the angles they sweep (radians).
  int32_t radius;
  double startAngle;
  double endAngle;
  int32_t angleValid;
};

// The shapes and bounds of the current frame.
void MarkedTransformParam_InitializeEffectFrame(MarkedTransformEffect* effect);
// Draws the current frame where it meets the rectangle (the effect queue's procedure).
void MarkedTransformParam_DrawEffectFrame(DrawingEffect* effect, const INT_Rect* rect, OS_DrawingWindow* window);
// The rings of the frame: 1, 2, ... up to the peak, then down again to 1.
int32_t MarkedTransform_RingCount(const MarkedTransformEffect* effect);

// Told each frame of a role animation once it is set up, with the tick it began at.
using Port_RoleAnimationSink = std::function<void(const MarkedTransformEffect& effect, OS_Tick began)>;
// Returns the sink it replaces; an empty sink tells nothing.
Port_RoleAnimationSink Port_SetRoleAnimationSink(Port_RoleAnimationSink sink);
