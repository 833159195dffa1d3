// A stand-in for the document of one page shown in sketch views: it keeps its views in a
// list, the current one, the content extent and the redraw bookkeeping, and does for its
// views what the program's document does (every view takes the update region, fades its
// traces, clears its buffers, takes new colours). Typed characters are recorded. It is the
// sketch's frontEndDocument for as long as it lives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "port/front_end/front_end_document.h"

class ViewDocument : public Win_FrontEndDocument {
 public:
  explicit ViewDocument(Sketch* sketch);
  ~ViewDocument() override;
  ViewDocument(const ViewDocument&) = delete;
  ViewDocument& operator=(const ViewDocument&) = delete;

  void UpdateAllViewsNow(int32_t immediate) override;
  void FadeAllOverlays() override;
  bool UpdateSketchVisibleRect() override;
  void SyncViewDrawContexts() override;
  void UpdateViewColors() override;
  bool RedrawPending() const override { return redrawPending; }
  int32_t LastDrawnFrame() const override { return lastDrawnFrame; }

  Sketch* GetFrontSketch() const override { return sketch_; }
  void AddView(CFGXView* view) override { views.push_back(view); }
  void RemoveView(CFGXView* view) override;
  int32_t ViewCount() const override { return static_cast<int32_t>(views.size()); }
  CFGXView* ViewAt(int32_t index) const override { return views[static_cast<size_t>(index)]; }
  bool IsCurrentView(const CFGXView* view) const override { return view && view == current; }
  void SetCurrentView(CFGXView* view) override { current = view; }
  void GetDocRect(int32_t rect[4]) const override;
  void NoteViewDrew(int32_t frame) override;
  int32_t HandleCharacter(char16_t character, int32_t repeat, int32_t flags) override;
  void SetFrontDocument(bool activate) override { front = activate; }
  bool IsFrontDocument() const override { return front; }
  void RebindCurrentView(int32_t scroll) override;
  Win_InkView* CurrentInkView() const override;

  std::vector<CFGXView*> views;
  CFGXView* current = nullptr;
  int32_t docRect[4] = {0, 0, 100, 100};
  bool redrawPending = false;
  int32_t lastDrawnFrame = 0;
  bool front = false;
  std::u16string typed;

 private:
  Sketch* sketch_;
};
