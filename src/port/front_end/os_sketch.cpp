// The sketch's platform services. Drawing and fading go to the document that shows the
// sketch; a sketch without one has no views, and its update region stays for them.
#include "books/print_scale.h"
#include "porvane/os_services.h"
#include "port/front_end/front_end_document.h"
#include "sketch/sketch.h"
#include "sketch/sketch_render.h"
#include "porvane/uicommnd/available_commands.h"

namespace {
constexpr int32_t kActivityFamily = 13;
}  // namespace

void OS_Sketch_DisposeHook(Sketch*) {}

void OS_FadeFrontViewTraces() {
  if (Win_FrontEndDocument* document = Win_DocumentOf(gSketch)) document->FadeAllOverlays();
}

// After an action button acted, when a sketch stops its activity, and as the Erase Traces
// command: the frontmost sketch's trails go, the front document's views are drawn again,
// and the commands of family 13 (which follow the sketch's activity) are brought up to date.
void OS_ActionButtonRefresh(int32_t) {
  Sketch* const front = gFrontmostSketch;
  if (!front) return;
  Sketch_EraseTraces(front);
  {
    const ActiveSketch active(front);
    OS_RefreshFrontDocumentViews();
  }
  UIC_MarkFamilyStale(kActivityFamily);
}

void OS_Draw_UpdateDirtyRect(int32_t flag) {
  if (!gSketch || Print_IsPrinting() || EmptyRect_UTIL(&gSketch->updateRegion)) return;
  if (Win_FrontEndDocument* document = Win_DocumentOf(gSketch)) document->UpdateAllViewsNow(flag);
}

void OS_Doc_SyncViewDrawContexts(void* frontEndDocument) {
  if (frontEndDocument) static_cast<Win_FrontEndDocument*>(frontEndDocument)->SyncViewDrawContexts();
}

void OS_AdjustDrawingLayer(int32_t* layer, int32_t parentIsPoint) {
  if (*layer == 11)
    *layer = parentIsPoint ? 10 : 5;
  else if (*layer == 5)
    *layer = 2;
}
