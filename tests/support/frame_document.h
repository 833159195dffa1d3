// A stand-in for the document of a sketch with one view: bringing the sketch's window
// rectangle up to date copies the view's visible area into it. Set as the sketch's
// frontEndDocument for as long as it lives.
#pragma once

#include "port/front_end/front_end_document.h"
#include "porvane/geometry/int_rect.h"

class FrameDocument : public Win_FrontEndDocument {
 public:
  FrameDocument(Sketch* sketch, INT_Rect visible);
  ~FrameDocument() override;
  FrameDocument(const FrameDocument&) = delete;
  FrameDocument& operator=(const FrameDocument&) = delete;

  void UpdateAllViewsNow(int32_t) override {}
  void FadeAllOverlays() override {}
  bool UpdateSketchVisibleRect() override;
  void SyncViewDrawContexts() override {}
  void UpdateViewColors() override {}
  bool RedrawPending() const override { return redrawPending; }
  int32_t LastDrawnFrame() const override { return lastDrawnFrame; }

  INT_Rect visible;
  bool redrawPending = false;
  int32_t lastDrawnFrame = 0;

 private:
  Sketch* sketch_;
};
