// The platform's information balloons: the text format of a balloon, the shapes of the
// balloon forms around their text, the drawing of a balloon with its tail, the rectangles of
// a sketch's view that other windows cover, and the balloon's pop-up menu.
#pragma once

#include <cstdint>

#include "porvane/geometry/int_rect.h"
#include "porvane/memory/gmem.h"

struct OS_DrawingWindow;
struct Sketch;

// A balloon's text format; its second word is the text size in points.
struct OS_BalloonFormat {
  int16_t words[4];
};

// What the drawing of a balloon's text needs.
struct OS_BalloonRendering {
  const OS_BalloonFormat* format;
  INT_Coord originX;  // left of the text
  INT_Coord originY;  // its baseline
  float opacity;
};

// The default balloon text format.
void OS_BalloonMenu_Init(OS_BalloonFormat* format);
// The balloon of the form (0-3) around content of w x h pixels, relative to the anchor: the
// whole balloon, the content rectangle and the text's top-left. 0 for a form above 3.
int OS_GetBalloonDimensions(int32_t form, int32_t w, int32_t h, int anchored, INT_Rect* balloon, INT_Rect* content,
                            INT_Point* textTopLeft);
// Draws the balloon (its tail when anchored and shown) and its content.
void OS_RenderMFSBalloon(OS_DrawingWindow* window, int32_t form, MemRef content, const OS_BalloonRendering* rendering,
                         const INT_Rect* rect, int anchored, int tailShown);

// The balloon menu: made, filled (flags 0 a separator, 3 an item), shown at the point and
// disposed. Track gives the id of the chosen item; 0 when none was chosen.
void* OS_BalloonMenu_Create();
// Flags 1 add a section title, 2 a disabled item. The item's identifier is items + 1.
int OS_Menu_Append(void* menu, int32_t flags, const char16_t* text, int checked, int32_t reserved, int32_t items,
                   int32_t* itemId);
// Appends a submenu of the name (checked when asked), owned by the menu; items go into it
// through OS_Menu_Append. 0 on failure.
int OS_Menu_AppendSubmenu(void* menu, void** submenu, int32_t frontEndData, const char16_t* name, int checked);
int OS_BalloonMenu_Track(void* menu, int32_t items, INT_Point point, int32_t checkedIndex, int32_t checkedId,
                         int32_t* chosenId);
void OS_BalloonMenu_Dispose(void* menu);
