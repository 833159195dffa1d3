/*
 * Links a sketch to a list of views it does not own and passes each request on to them. Work meant
 * for one view goes to the current view, else to the first, and does nothing when there is none.
 */
#include "support/view_document.h"

#include <algorithm>

#include "port/render/drawing_window.h"
#include "shell/views/fgx_view.h"
#include "sketch/sketch.h"

ViewDocument::ViewDocument(Sketch* sketch) : sketch_(sketch) { sketch_->frontEndDocument = this; }

ViewDocument::~ViewDocument() {
  // Unlinked first, so the sketch no longer points here while the views detach.
  sketch_->frontEndDocument = nullptr;
  // This loop iterates the live list, so DetachDocument must not call RemoveView.
  for (CFGXView* view : views) view->DetachDocument();
}

void ViewDocument::RemoveView(CFGXView* view) {
  views.erase(std::remove(views.begin(), views.end(), view), views.end());
  // Without this, current would keep naming a removed view instead of falling back to the first.
  if (current == view) current = nullptr;
}

void ViewDocument::UpdateAllViewsNow(int32_t immediate) {
  for (CFGXView* view : views) view->UpdateOffscreenNow(immediate);
  // Emptied only after the loop, because every view has to see the same region.
  if (immediate) SetEmptyRect_UTIL(&sketch_->updateRegion);
}

void ViewDocument::FadeAllOverlays() {
  for (CFGXView* view : views) view->FadeOverlays();
}

bool ViewDocument::UpdateSketchVisibleRect() {
  CFGXView* view = current ? current : views.empty() ? nullptr : views.front();
  return view && view->UpdateSketchVisibleRect();
}

void ViewDocument::SyncViewDrawContexts() {
  for (CFGXView* view : views) OS_Draw_ClearLayerBuffers(&view->DrawWindow());
}

void ViewDocument::UpdateViewColors() {
  for (CFGXView* view : views) {
    OS_ComputeViewColors(sketch_, &view->DrawWindow());
    view->InvalidateSketchRect(nullptr, false, false);
  }
}

void ViewDocument::GetDocRect(int32_t rect[4]) const { std::copy(docRect, docRect + 4, rect); }

void ViewDocument::NoteViewDrew(int32_t frame) {
  redrawPending = false;
  lastDrawnFrame = frame;
}

int32_t ViewDocument::HandleCharacter(char16_t character, int32_t, int32_t) {
  typed.push_back(character);
  return 1;
}

Win_InkView* ViewDocument::CurrentInkView() const { return current ? current : views.empty() ? nullptr : views.front(); }

void ViewDocument::RebindCurrentView(int32_t scroll) {
  CFGXView* view = current ? current : views.empty() ? nullptr : views.front();
  if (!view) return;
  view->BindToSketch(sketch_, scroll);
  view->ResyncScrollSizes();
}
