// The rendering walk. Layers are drawn from 1 up to 11, each ring from its head, so the
// objects drawn last lie on top (hit testing walks the other way). The walk allocates
// nothing: at most two objects per layer wait for the end of their layer (the deferred
// ones, such as an object whose label is being dragged), and they wait in a fixed array.
//
// Invariant: the sketch's current render rectangle is set only for the duration of a walk
// and is restored afterwards, so a walk started from inside a render procedure (a picture of
// the sketch, say) leaves the outer walk's rectangle as it found it.
#include "sketch/sketch_render.h"

#include "books/prefs.h"
#include "books/print_scale.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/kind_table.h"
#include "labels/label.h"
#include "labels/label_placement.h"
#include "labels/label_render.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os_services.h"
#include "porvane/uicommnd/available_commands.h"
#include "sketch/drawing_layers.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mfs_session.h"
#include "sketch/sketch_update.h"
#include "ui/drawing_effects.h"

int32_t gAlternateRenderMode = 0;

namespace {

constexpr int32_t kFirstDrawnLayer = 1;
constexpr int32_t kLastDrawnLayer = 11;
constexpr int32_t kAllLayersComposited = 12;
constexpr int32_t kMaxDeferredPerLayer = 2;
constexpr int32_t kTraceFamily = 13;
constexpr double kHugeSamplerInches = 7.0;

// Indexed by drawing layer 0..11.
constexpr int32_t kLayerSelectionSemantics[kSketchLayerCount] = {2, 1, 1, 2, 0, 0, 0, 2, 1, 1, 0, 0};

void Unite(INT_Rect* into, const INT_Rect& r) { UnionRect_UTIL(&r, into); }

const INT_Rect& DrawingRect(const GObjRecord* rec) {
  return GObjKind_Row(rec->kind).secondBounds ? rec->secondBounds : rec->bounds;
}

bool IsSelected(const GObjRecord* rec) { return rec->nextSelected != kGObjUnlinked; }

bool LabelAccepted(GObj gobj, const GObjRecord* rec) {
  if (!rec->label.shown) return false;
  const GObjFlagProc allowed = GObjKind_Row(rec->kind).labelAllowed;
  return allowed && allowed(gobj);
}

void DrawLabel(OS_DrawingWindow* window, GObj gobj, const GObjRecord* rec) {
  if (LabelAccepted(gobj, rec)) Label_Render(window, gobj);
}

// The notation edit session's rectangle, or the empty rectangle.
INT_Rect SessionRect(const Sketch* sketch) {
  INT_Rect r = kEmptyRect;
  if (sketch->editSession && !SketchMFS_GetSessionRect(sketch->editSession, &r)) r = kEmptyRect;
  return r;
}

// Draws the object into its layer's trace buffer and adds what was drawn to the trace extent.
void RenderTrace(OS_DrawingWindow* window, GObj gobj, int32_t layer) {
  INT_Rect r = GObj_Deref(gobj)->bounds;
  Sketch_GrowRectByMargin(&r, gMaxStyleExtent);
  OS_Draw_RenderGObjIntoLayer(window, gobj, layer, &r);
  Sketch* sketch = gSketch;
  const bool wasEmpty = EmptyRect_UTIL(&sketch->traceExtent);
  Unite(&sketch->traceExtent, r);
  if (wasEmpty && !EmptyRect_UTIL(&sketch->traceExtent) && gSketchIsFrontmost) UIC_MarkFamilyStale(kTraceFamily);
}

// The selection marks of one layer: every selected, defined object meeting the rectangle,
// bracketed by the front end's preparation of the layer.
void RenderSelectionLayer(OS_DrawingWindow* window, int32_t layer, const INT_Rect& rect) {
  const GObj head = gSketch->layerHeads[layer];
  if (!head) return;
  bool begun = false;
  GObj g = head;
  do {
    const GObjRecord* rec = GObj_Deref(g);
    const GObj next = rec->nextInLayer;
    if (IsSelected(rec) && rec->defined && RectsIntersect_UTIL(&rec->bounds, &rect)) {
      if (!begun) OS_PrepareSelectionLayerRenderer(window, layer, 1);
      begun = true;
      if (const GObjRenderProc marks = GObjKind_Row(rec->kind).selectionRender) {
        GMem_LockScope lock(g);
        marks(window, g);
      }
    }
    g = next;
  } while (g != head);
  if (begun) OS_PrepareSelectionLayerRenderer(window, layer, 0);
}

void CallRender(OS_DrawingWindow* window, GObj gobj) {
  if (const GObjRenderProc render = GObjKind_Row(GObj_Deref(gobj)->kind).render) render(window, gobj);
}

}  // namespace

int32_t Sketch_LayerSelectionSemantics(int32_t layer) {
  return layer >= 0 && layer < kSketchLayerCount ? kLayerSelectionSemantics[layer] : -1;
}

void Sketch_GrowRectByMargin(INT_Rect* rect, int32_t margin) {
  const auto grown = [margin](INT_Coord v, int32_t delta) -> INT_Coord {
    const int32_t moved = int32_t{v} + delta * margin;
    return moved < kCoordMin || moved > kCoordMax ? v : static_cast<INT_Coord>(moved);
  };
  rect->left = grown(rect->left, -1);
  rect->top = grown(rect->top, -1);
  rect->right = grown(rect->right, 1);
  rect->bottom = grown(rect->bottom, 1);
}

// ---- content bounds

void Sketch_ComputeContentBounds(int selectedOnly, int useSecondBounds, int clipHugeSamplers, INT_Rect* out) {
  *out = kEmptyRect;
  const Sketch* sketch = gSketch;
  const double hugeExtent = kHugeSamplerInches * gPrefs.screenResolution;
  for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    const GObjRecord* rec = GObj_Deref(g);
    if (!rec->defined || rec->hidden || (selectedOnly && !IsSelected(rec))) continue;
    INT_Rect r = useSecondBounds && GObjKind_Row(rec->kind).secondBounds ? rec->secondBounds : rec->bounds;
    if (clipHugeSamplers && rec->kind == SamplerKind &&
        (int32_t{r.right} - r.left > hugeExtent || int32_t{r.bottom} - r.top > hugeExtent))
      SectRect_UTIL(&sketch->header.windowFrame, &r);
    Unite(out, r);
    INT_Rect label;
    if (Label_GetRect(g, &label)) Unite(out, label);
  }
}

void Sketch_GetSelectionBounds(INT_Rect* out, int useSecondBounds, int clipHugeSamplers) {
  Sketch_ComputeContentBounds(1, useSecondBounds, clipHugeSamplers, out);
}

void Sketch_UpdateContentBounds(int clipHugeSamplers) {
  Sketch* sketch = gSketch;
  INT_Rect bounds;
  Sketch_ComputeContentBounds(0, 1, clipHugeSamplers, &bounds);
  Unite(&bounds, SessionRect(sketch));
  if (Print_IsPrinting() && !EmptyRect_UTIL(&sketch->traceExtent)) {
    INT_Rect traces;
    Sketch_GetTraceRect(&traces);
    Unite(&bounds, traces);
  }
  sketch->contentBounds = bounds;
}

void Sketch_UpdateContentBoundsAndScroll(int clipHugeSamplers) {
  const INT_Rect before = gSketch->contentBounds;
  Sketch_UpdateContentBounds(clipHugeSamplers);
  if (!EqualRect_UTIL(&before, &gSketch->contentBounds)) OS_QueueWinScrollUpdatingJob();
}

void Sketch_ReconstrainAndRedrawAll(int includeOldBounds) {
  INT_Rect changed = kEmptyRect;
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    if (includeOldBounds) GObj_UnionBounds(&changed, g);
    GObj_constrain(g, &changed, 1);
  }
  Sketch_InvalidateRect(&changed);
}

// ---- traces

void Sketch_GetTraceRect(INT_Rect* out) {
  *out = gSketch->traceExtent;
  SectRect_UTIL(&gSketch->header.windowFrame, out);
}

void Sketch_EraseTraces(Sketch* sketch) {
  if (sketch == gFrontmostSketch) UIC_MarkFamilyStale(kTraceFamily);
  const ActiveSketch active(sketch);
  if (sketch->frontEndDocument) OS_Doc_SyncViewDrawContexts(sketch->frontEndDocument);
  INT_Rect traces;
  Sketch_GetTraceRect(&traces);
  Sketch_InvalidateRect(&traces);
  sketch->traceExtent = kEmptyRect;
}

// ---- the walk

void Sketch_RenderRect(OS_DrawingWindow* window, const INT_Rect* rectIn, int32_t mode, OutputContext* outputContext) {
  Sketch* sketch = gSketch;
  const INT_Rect savedRenderRect = sketch->currentRenderRect;
  INT_Rect newContent = SessionRect(sketch);

  INT_Rect rect = *rectIn;
  const bool empty = EmptyRect_UTIL(&rect);
  Porvane_Assert(!empty, 0,
                 "Sketch_RenderRect() being called when nothing needs to be rendered. Possible code inefficiency?");
  const bool walk = !(empty && (mode == kRenderMode_Screen || mode == kRenderMode_Output));
  Sketch_GrowRectByMargin(&rect, gMaxStyleExtent);
  sketch->currentRenderRect = rect;

  if (walk) {
    for (int32_t layer = kFirstDrawnLayer; layer <= kLastDrawnLayer; ++layer) {
      const GObj head = sketch->layerHeads[layer];
      if (!head) continue;
      bool drewAny = false;
      bool marksPending = false;
      int32_t semantics = 0;
      GObj deferred[kMaxDeferredPerLayer];
      int32_t deferredCount = 0;

      GObj g = head;
      do {
        const GObj next = GObj_Deref(g)->nextInLayer;
        GMem_LockScope lock(g);
        const GObjRecord* rec = GObj_Deref(g);
        const GObjKindRecord& kind = GObjKind_Row(rec->kind);
        if (!rec->defined || rec->hidden) {
          g = next;
          continue;
        }
        // Content is measured by the second bounds of kinds that keep them (a line's defining
        // points, none for a grid), but what is drawn reaches as far as the bounds: a line or
        // a grid crosses rectangles far from its defining points.
        if (mode == kRenderMode_Screen) Unite(&newContent, DrawingRect(rec));
        INT_Rect drawn = rec->bounds;
        INT_Rect label;
        if (Label_GetRect(g, &label)) {
          Unite(&newContent, label);
          Unite(&drawn, label);
        }
        if (!RectsIntersect_UTIL(&drawn, &rect)) {
          g = next;
          continue;
        }

        if (gAlternateRenderMode == 1) {
          if (kind.GetFormattingAbilities && (kind.GetFormattingAbilities(g) & isTraceable_FormatAbility))
            RenderTrace(window, g, layer);
        } else if (mode == kRenderMode_Output || (mode == kRenderMode_Export && IsSelected(rec))) {
          if (kind.coreRender) {
            if (!drewAny) OS_Draw_CompositeLayersBefore(window, layer);
            drewAny = true;
            if (mode == kRenderMode_Export) OS_Metafile_BeginGroup(window, g, &drawn);
            kind.coreRender(window, g, outputContext);
            DrawLabel(window, g, GObj_Deref(g));
            if (mode == kRenderMode_Export) OS_Metafile_EndGroup(window, g);
          }
        } else if (mode == kRenderMode_Screen) {
          if (!drewAny) {
            OS_Draw_CompositeLayersBefore(window, layer);
            semantics = kLayerSelectionSemantics[layer];
            Porvane_AssertFormatted(semantics >= 0 && semantics <= 2, 1, semantics,
                                    "Unknown selection semantics for GObjLayer (%li) in renderRect()");
            if (semantics == kSelSemantics_MarksFirst) RenderSelectionLayer(window, layer, rect);
          }
          drewAny = true;
          const bool selected = IsSelected(rec);
          const bool moving = rec->traced && rec->motionState != 0;
          if (!selected || semantics != kSelSemantics_MarksInstead) {
            if ((rec->appearance & kGObjAppearance_DrawnLast) && deferredCount < kMaxDeferredPerLayer)
              deferred[deferredCount++] = g;
            else
              CallRender(window, g);
          }
          if (moving) RenderTrace(window, g, layer);
          DrawLabel(window, g, GObj_Deref(g));
          if (selected && semantics != kSelSemantics_MarksFirst) marksPending = true;
        }
        g = next;
      } while (g != head);

      if (mode == kRenderMode_Screen) {
        while (deferredCount > 0) {
          const GObj d = deferred[--deferredCount];
          GMem_LockScope lock(d);
          CallRender(window, d);
        }
        if (marksPending && drewAny) RenderSelectionLayer(window, layer, rect);
      }
    }
  }
  OS_Draw_CompositeLayersBefore(window, kAllLayersComposited);

  // The content bounds follow only a walk that saw every object; an empty rectangle, which
  // skips the walk, says nothing about them.
  if (mode == kRenderMode_Screen && walk) {
    if (!empty) DrawingEffect_RenderAll(&rect, window);
    if (!EqualRect_UTIL(&newContent, &sketch->contentBounds)) {
      sketch->contentBounds = newContent;
      OS_QueueWinScrollUpdatingJob();
    }
  }
  sketch->currentRenderRect = savedRenderRect;
}

void Sketch_RenderRectOnScreen(OS_DrawingWindow* window, const INT_Rect* rect) {
  Sketch_RenderRect(window, rect, kRenderMode_Screen, nullptr);
}

void Sketch_RenderRectForOutput(OS_DrawingWindow* window, const INT_Rect* rect, OutputContext* outputContext) {
  Sketch_RenderRect(window, rect, kRenderMode_Output, outputContext);
}

void Sketch_ClipCopyRender(OS_DrawingWindow* window, OutputContext* context) {
  Porvane_Assert(Sketch_Print_ExportIsInitialized(), 1,
                 "Sketch_ClipCopyRender was called without having called Sketch_Print_InitializeExport first.");
  Porvane_Assert(Print_GetOutputKind() != kPrintOutput_Printer, 1, "Sketch_ClipCopyRender called with gExportingToPrinter true; this is nonsense.");
  OS_Draw_SyncSketchWindowRect(gSketch);
  const INT_Rect frame = gSketch->header.windowFrame;
  Sketch_RenderRect(window, &frame, kRenderMode_Export, context);
}

int32_t Sketch_SetAlternateRenderMode(int32_t mode) {
  const int32_t previous = gAlternateRenderMode;
  gAlternateRenderMode = mode;
  return previous;
}
