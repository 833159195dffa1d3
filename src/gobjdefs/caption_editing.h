// Captions under the mouse: making a new caption and starting its editing, resizing a
// caption's wrap width by its corner handle, the tracker of a live reference inside a
// caption (which highlights the object it names and presses a button it names), recording
// an edited caption's text as one undo step, and pegging a text to a point.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/memory/gmem.h"
#include "porvane/web.h"

struct Gesture;

// A new caption at (x, y) in the sketch's caption style, wrapping at the width (0: a third
// of the window, kept inside it, at least 20), its editing started. 0, 100 when memory is
// refused, or the session's result. The height of a dragged frame is handed on to the
// session.
int32_t Caption_CommenceNewCaptionEditing(int32_t x, int32_t y, int32_t width, int32_t height);
// The wrap width a new caption at x takes in a window spanning left..right.
int32_t Caption_DefaultNewCaptionWidth(int32_t x, int32_t left, int32_t right);

// Whether the caption can be resized: a defined, selected caption, free or merged.
int Caption_IsResizable(GObj text);
// Whether the selected caption shows its resize handle: a free or composite caption that is
// selected.
int Caption_ShowsResizeHandle(GObj gobj);
// Whether the point lies in the 6 x 6 handle at the bottom right of a resizable caption.
int Caption_PointInResizeHandle(GObj caption, INT_Point point);
// The present wrap width, or without one the bounds' width less the two text margins.
int32_t Caption_GetWrapWidth(GObj caption);

// The caption kind's gesture procedure (kind slot 32): the resize handle (not in situation
// 1), else a trackable live reference (not in situation 2); 0 declines.
int Text_NeedsGestureTracking(GObj text, int situation, uint32_t* mouse, uint16_t modifiers, int context,
                              int* oCursor, Gesture* oGesture);

// When the caption's edit ends: its new tree, its providers and map (both empty for a plain
// caption) and how far it moved right become one undo step, performed at once. Without
// memory for the step the three are disposed and nothing changes. Takes the tree and both
// threads.
void Caption_RecordTextChange(GObj caption, MemRef newRoot, WebThread parents, WebThread map, int32_t shift);

// A new text pegged to the point showing the text, deselecting everything else, recorded
// for undo and selected. Fatal while a custom tool plays or with arguments of the wrong
// genera. The new object, or none.
GObj PeggedText_ConstructPeggedImage(GObj text, GObj point);

// A pegged text cannot be edited: asks whether to go back to the text that was pegged and,
// on yes, shows that text (with undo) as the only selection. Other texts are left alone.
void Caption_OfferToUnmergePeggedText(GObj text);

// Tests only: the new-caption requests made so far and the last one; taking them forgets
// them.
struct CaptionNewRequest {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
};
int32_t Caption_Debug_TakeNewCaptionRequests(CaptionNewRequest* last);
