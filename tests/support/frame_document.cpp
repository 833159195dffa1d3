/*
 * Attaches itself to the sketch and detaches on destruction, so the sketch has to outlive it.
 */
#include "support/frame_document.h"

FrameDocument::FrameDocument(Sketch* sketch, INT_Rect visibleArea) : visible(visibleArea), sketch_(sketch) {
  sketch_->frontEndDocument = this;
}

FrameDocument::~FrameDocument() { sketch_->frontEndDocument = nullptr; }

bool FrameDocument::UpdateSketchVisibleRect() {
  sketch_->header.windowFrame = visible;
  return true;
}
