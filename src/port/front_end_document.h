// What the platform services ask of the document that shows a sketch. A sketch's
// frontEndDocument, when set, points at one of these (the shell's document derives from
// it); a sketch without one has no views, so nothing is drawn, faded or synchronised for it.
#pragma once

#include <cstdint>

#include "sketch/sketch.h"

class Win_FrontEndDocument {
 public:
  virtual ~Win_FrontEndDocument() = default;
  // Every view takes the sketch's update region and, with the flag, renders it at once;
  // the region is then emptied.
  virtual void UpdateAllViewsNow(int32_t immediate) = 0;
  // One fade step of the trace buffers of every view.
  virtual void FadeAllOverlays() = 0;
  // The current view copies its visible area into the sketch's window rectangle; false
  // when it declines.
  virtual bool UpdateSketchVisibleRect() = 0;
  // Brings every view's drawing context up to date with the sketch: their trace buffers are
  // cleared (OS_Draw_ClearLayerBuffers).
  virtual void SyncViewDrawContexts() = 0;
  // Every view takes its colours from the sketch again (OS_ComputeViewColors) and is
  // redrawn whole.
  virtual void UpdateViewColors() = 0;
  // A redraw has been asked for that the views have not drawn yet.
  virtual bool RedrawPending() const = 0;
  // The sketch's motion frame that the views drew last.
  virtual int32_t LastDrawnFrame() const = 0;
};

// The document of the sketch, or none.
inline Win_FrontEndDocument* Win_DocumentOf(const Sketch* sketch) {
  return sketch ? static_cast<Win_FrontEndDocument*>(sketch->frontEndDocument) : nullptr;
}
