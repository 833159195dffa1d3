// What the sketch's mouse asks of the platform: the context menu, scrolling the frontmost
// view, drawing the selection marquee and the frame of a new caption, and the cursor.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

struct INT_Point;
struct INT_Rect;
struct OS_DrawingWindow;

// Shows the object's context menu at the point (x low, y high 16 bits), or the sketch's
// menu when object is none; noObject is reserved (none).
void OS_ContextMenuClick(uint32_t point, MemRef noObject, MemRef object);
// Shows a pop-up menu of the provider's count appearances at the point, current (from 1;
// 0 none) checked, each item drawn as the notation MergeText_BuildVariantMenuItem makes;
// the item chosen (from 1), or 0.
int32_t OS_MergeText_TrackTextVariantsPopupMenu(INT_Point point, int32_t count, int32_t current, MemRef provider);
// Scrolls the current sketch's views so that their top-left shows the sketch point (the
// current view of its document scrolls there).
void OS_SetSketchScrollPosition(const INT_Point* origin);
// Whether the selection marquee is drawn as a drawing effect.
bool OS_Draw_SupportsMarqueeEffect();
// Draw the selection marquee and the frame of a new caption where they meet the area being
// drawn.
void OS_Draw_RenderSelectionMarquee(const INT_Rect* marquee, const INT_Rect* area, OS_DrawingWindow* window,
                                    int32_t flags);
void OS_Draw_RenderSizeBoxFrame(const INT_Rect* frame, const INT_Rect* area, OS_DrawingWindow* window, int32_t flags);
// One frame of the merge sparkle: a five-spoke burst about the centre (sketch coordinates)
// inside the rectangle, at the phase (0 to 1) of its cycle.
void OS_Draw_RenderSparkleEffect(OS_DrawingWindow* window, const INT_Rect* rect, double x, double y, double phase);
// Shows the cursor that gSketchCursorId names over the sketch's views (scripts/tools.h).
void OS_SetCursor();
// Shows the cursor of the id (0..36) over the view under the mouse; a larger id warns and
// keeps the cursor.
void OS_SetCursor(int32_t cursorId);
