// The Locus command, the style of path markers and the continuity of point loci.
#include "paths/path_commands.h"

#include "app/colorize.h"
#include "dialogs/properties_dialog.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "paths/drive_chain.h"
#include "paths/locus_disabler.h"
#include "paths/path_marker.h"
#include "paths/sampler_kind.h"
#include "paths/sampler_samples.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/user_errors.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"

namespace {

constexpr int32_t kError_NoLocus = 113;
constexpr int32_t kLocusSheet = 4;

// Opens the properties of a new parametric locus with the selection kept around the dialog;
// the locus, or none when the user cancelled it away.
GObj OfferLocusProperties(GObj locus, uint16_t predefined) {
  WebShortType count = 0;
  WebThread remembered = kEmptyThread;
  const int kept = SelectionsToArgList(&count, &remembered, 0);
  const int32_t confirmed = Dlg_InvokePropertiesDialog(locus, kLocusSheet, 1, nullptr);
  if (kept) {
    DeselectAll();
    for (WebShortType i = 0; i < count; ++i) Select(Web_GetCellFromThread(remembered, i));
    Web_DisposeThread(&remembered);
  }
  // Only a locus this command made is taken away again; an existing one stays as it was.
  if (!confirmed) {
    if (predefined == 0) {
      Sketch_InvalidateGObj(locus);
      GObj_dispose(locus, 1, 1);
    }
    return kNullMemRef;
  }
  ParametricLocus_UpdateDefaultDomainForNextLocus(locus);
  return locus;
}

}  // namespace

void UIC_Locus_actionProc(int32_t argument) {
  if (!gSketch) return;
  LocusDisabler_RunToCompletion();
  GObj locus = kNullMemRef;
  uint16_t predefined = 0;
  if (argument == 1) {
    const GObj colorized = gSketch->selectionHead;
    const GObj source = colorized ? Colorize_GetUncolorizedSource(colorized) : kNullMemRef;
    if (!source) {
      Porvane_Assert(0, 1, "UIC_Locus_actionProc: Couldnt replicably find selected colorization!");
      return;
    }
    if (GObj_Deref(source)->relation != OnPath_C) {
      Porvane_Assert(0, 1, "UIC_Locus_actionProc: Couldnt replicably find pointOnPath ancestor of selected colorization!");
      return;
    }
    locus = ConstructLocusFromVitals(0, colorized, source, GObj_GetParent(source, 0), &predefined);
  } else {
    // The analysis belongs to the selection it was made for; any other selection is one it
    // has not vouched for.
    if (!LocusDisabler_FoundForCurrentSelection()) {
      SoftError_ReportUserError(kError_NoLocus, 0);
      return;
    }
    const LocusDisablerState& d = LocusDisabler_State();
    locus = ConstructLocusFromVitals(0, d.chosenTarget, d.chosenDriver, d.chosenPath, &predefined);
    if (locus && argument == 2) locus = OfferLocusProperties(locus, predefined);
  }
  if (!locus) return;
  const GObj recorded = GObj_UndoAddConstructionStep(locus, 1, predefined);
  if (!recorded) return;
  DeselectAll();
  Select(recorded);
}

void UIC_ToggleLocusContinuity_actionProc(int32_t) {
  if (!gSketch) return;
  INT_Rect dirty;
  SetEmptyRect_UTIL(&dirty);
  for (GObj g = gSketch->selectionHead; g && g != kGObjUnlinked; g = GObj_Deref(g)->nextSelected) {
    if (GObj_Deref(g)->kind != SamplerKind || !SamplerKind_SamplesPoints(g)) continue;
    SamplerData* s = Sampler_Data(g);
    s->discrete = s->discrete ? 0 : 1;
    GObj_UnionBounds(&dirty, g);
  }
  if (!EmptyRect_UTIL(&dirty)) Sketch_InvalidateRect(&dirty);
}

void UIC_SetPathMarkerStyle_actionProc(int32_t argument) { PathMarker_SetStyleOrDirection(argument); }
