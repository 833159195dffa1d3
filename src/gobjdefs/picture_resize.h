// Resizing pictures by their corner handles: the gesture armed over a handle of a selected
// picture, the drag that rescales or turns it (or changes the frame of a picture hung on a
// point), with Shift blending toward the image's own proportions over a few passes, and the
// one undo step the first change records.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/jobs.h"
#include "porvane/memory/gmem.h"
#include "porvane/geometry/geom_types.h"
#include "sketch/sketch_mouse.h"

// Edges shorter than this (pixels) at the dragged corner refuse the change.
constexpr double kPictureMinimumEdge = 12;
// Modifier bit that asks for the image's own proportions (part of the Shift set).
constexpr uint16_t kMouseMod_KeepAspect = 0x0020;

struct PictureResizeMouseTrackingState {
  Job job;  // "PictureResizingJob": makes the drag evaluated again while the mouse rests
  GObj picture;
  int32_t dragging;
  int32_t handle;
  int32_t arrowMode;  // 0 translate, 1 rotate, 2 dilate
  int32_t undoWritten;
  uint8_t payload[56];  // the resize atom: the picture and its placement before the drag
  DPoint grab;          // picture hung on a point: mouse minus the frame's bottom-right
  MemRef affected;      // the picture and its descendants
  int32_t stamp;        // the sketch's topology counter when the list was made
  int32_t steps;        // 0..3: how far the proportions are blended in
};

// Kind slot 32 of pictures: arms the resize tracker over an enabled corner handle that is
// not being tracked yet (situation 1 declines).
int PictureKind_NeedsGestureTracking(GObj picture, int situation, uint32_t* mouse, uint16_t modifiers, int context,
                                     int* oCursor, Gesture* oGesture);
// The tracker of a resize gesture.
int resizeTracker(uint32_t* mouse, uint16_t modifiers, int verb, void* state, int* oCursor);
// One evaluation of the drag at the mouse point.
void resizePictureByVertexDragging(GObj picture, DPoint mouse, uint16_t modifiers,
                                   PictureResizeMouseTrackingState* state);
