// Information balloons: the information tool describes objects in balloons drawn over the
// sketch. A balloon's text says how its object is defined, what its children are, or both;
// names in it are links (hovering one highlights that object, releasing on it opens a
// balloon for it, the object's own name opens its Properties, a hidden object's "Hidden"
// box shows it for good). Balloons are placed where they cover least, age and fade when the
// user moves on, follow their objects and have a menu of their own.
//
// Balloons belong to the current sketch (its balloon list, newest first, and its capturing
// balloon); each is a drawing effect. Bit 16 of gModalStates is set while it has balloons.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "mfs/hyper_mfs_link.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/os/os_balloons.h"
#include "porvane/os/os_ticks.h"
#include "ui/drawing_effects.h"

// Mouse states of the information tool.
constexpr int32_t kInfoMouse_Hover = 0;
constexpr int32_t kInfoMouse_Press = 1;
constexpr int32_t kInfoMouse_ExtendPress = 2;
constexpr int32_t kInfoMouse_Drag = 3;
constexpr int32_t kInfoMouse_Release = 4;

// Balloon types.
constexpr int32_t kBalloon_Parents = 0;
constexpr int32_t kBalloon_Children = 1;
constexpr int32_t kBalloon_Both = 2;
constexpr int32_t kBalloon_Hint = 3;
constexpr int32_t kBalloon_Closing = 4;

// Items of the balloon menu.
enum : int32_t {
  kBalloonItem_Properties = 0,
  kBalloonItem_DescribeParents = 2,
  kBalloonItem_DescribeChildren = 3,
  kBalloonItem_DescribeBoth = 4,
  kBalloonItem_LargerText = 6,
  kBalloonItem_SmallerText = 7,
  kBalloonItem_Close = 9,
};

struct Balloon {
  DrawingEffect effect;  // first: the effect is the record
  MemRef next;           // the next balloon of the sketch
  int32_t form;
  uint32_t anchor;  // x low, y high 16 bits
  INT_Rect rect;
  INT_Rect contentRect;
  MemRef content;
  int32_t anchoredStyle;
  int32_t tailShown;
  OS_DrawingWindow* drawing;
  OS_BalloonFormat format;
  INT_Coord origin[2];
  float opacity;
  HyperMFSLink* links;
  HyperMFSLink* capturedLink;
  int32_t captureState;  // 0 none, 1 hovering a link, 2 pressed on it, 3 pressed and moved off
  int32_t savedHidden;
  int32_t fadeCount;  // -1 fresh, 0 aged, 1-10 fading
  int32_t pendingSize;
  OS_Tick fadeDeadline;
  OS_Tick resizeDeadline;
  int32_t type;
  GObj gobj;
  int32_t gobjHidden;
  int32_t keptShown;
  int32_t gobjChangeCount;
  MemRef handle;
  int32_t lockState;
};

// The balloon's record (locked for its life).
inline Balloon* Balloon_Deref(MemRef balloon) { return GMem_Ptr<Balloon>(balloon); }

// Closes the current sketch's balloons: at once with the flag (the sketch stops), else each
// fades quickly. Clears bit 16.
void ObjectInfo_RemoveAllVisibleBalloonsFromActiveSketch(int32_t immediately);
// One tick of the current sketch's balloons; non-zero while they still need time.
int32_t ObjectInfo_IdleTick();
// The information tool's mouse: (point, object under it or none, mouse state, cursor out or
// none).
void ObjectInfoTool_HandleMouse(uint32_t mouse, GObj gobj, int32_t mouseState, int32_t* cursor);
// Whether a balloon lies under the point; with showMenu its menu is shown.
bool ObjectInfo_BalloonContextPress(uint32_t mouse, int32_t showMenu);
// A new balloon of the type (0-2) for the object at the best of the anchors, replacing the
// balloons that describe it; none when its text or memory cannot be had.
MemRef CreateNewBalloonForGObject(const uint32_t* anchors, int32_t count, GObj gobj, int32_t anchoredStyle,
                                  int32_t type, const INT_Rect* avoid);
// The balloon that describes the object, or none.
MemRef GetBalloonFromGObject(GObj gobj);
// The rectangles of the sketch's view that other windows cover, gathered once per placement.
constexpr int32_t kBalloon_MaxCoveringWindows = 9;
struct BalloonCovering {
  INT_Rect rects[kBalloon_MaxCoveringWindows];
  int32_t count = 0;
};
// The grade of a balloon at the rectangle (lower is better), the covered rectangles (or
// none) counting against it; stops adding once it reaches best.
int32_t Balloon_GradeRectangle(const INT_Rect* rect, const INT_Rect* avoid, int32_t best,
                               const BalloonCovering* covering = nullptr);
// The remembered balloon text size (0 until the first balloon).
int32_t ObjectInfo_RememberedTextSize();
// Tests only: the two hints, each shown once per run, are due again and no click on empty
// space is counted yet.
void ObjectInfo_Debug_ResetHints();
// The preference for the type of a new balloon.
extern int32_t gPrefNewBalloonType;
