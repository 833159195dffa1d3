// Text-tool clicks, least form: empty space and labels, opening a caption's edit session
// (a pegged text offers its original on the second press), and clicks into a running
// session, a parameter's value in its inline frame. Label toggles and the dialogs of a
// double click come with the text tool.
#include "sketch/sketch_text_clicks.h"

#include "dialogs/properties_dialog.h"
#include "gobjdefs/caption_editing.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "mfs/merge_text.h"
#include "mfs/mfs_edit.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/modal_states.h"
#include "scripts/tools.h"
#include "select/gobj_hit.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mfs_glim.h"
#include "sketch/sketch_mfs_session.h"
#include "sketch/sketch_mouse.h"

namespace {
constexpr int32_t kLabelPropertiesPage = 1;
constexpr int32_t kTextCursor = 12;

// The editor's press inside the session frame, fed the drag and the release.
int FeedEditorTracker(uint32_t* mouse, uint16_t, int verb, void* state, int*) {
  auto* tracker = static_cast<MFS_EditTrackerHead*>(state);
  if (verb != MOUSE_DRAG_verb && verb != MOUSE_UP_verb && verb != CANCEL_verb) {
    Porvane_AssertFormatted(0, 1, verb, "feed_MFSEdit_MouseEvents_gestureTracker() not anticipating %i");
    return 1;
  }
  const bool ending = verb != MOUSE_DRAG_verb;
  MFS_Edit_HandleMouseDraggingContinuation(ending ? 1 : 0, MousePoint_Point(*mouse), tracker);
  return ending ? 0 : 1;
}

// The editor ends a press it tracks (its session is ending): the gesture is cancelled.
void CancelEditorTracker(void*) {
  const SketchMouseState& mouse = SketchMouse_State();
  if (mouse.action == kMouseAction_Gesture && mouse.gesture.tracker == FeedEditorTracker)
    Gesture_Client_CancelTrackedGesture(nullptr, mouse.gesture.state);
}

bool IsTextSessionTarget(GObj hit) {
  const GObjRecord* rec = GObj_Deref(hit);
  return rec->kind == TextKind && !Genus_IsA(rec->genus, MultiMeasure_Genus) && rec->relation != PeggedText_C;
}
}  // namespace

void HandleTextToolMousePress(uint32_t point, bool doubleClick) {
  if (gSketch->editSession) {
    SendClickToMfsSession(&point, gSketch->editSession, 0);
    return;
  }
  const INT_Point at = MousePoint_Point(point);
  const GObj labelled = GObjHit_FindLabelAt(at);
  if (labelled) {
    if (doubleClick) {
      Dlg_InvokePropertiesDialog(labelled, kLabelPropertiesPage, 0, nullptr);
      SketchMouse_ConsumeClick();
    } else {
      SketchMouse_BeginLabelDrag(labelled, point);
    }
    return;
  }
  uint8_t subregion = 0;
  GObj hit = GObjectHit(at, nullptr, 1, &subregion, nullptr);
  if (hit) {
    const int32_t textType = GObjKind_Row(GObj_Deref(hit)->kind).textType;
    if (textType == kTextType_Table || textType == kTextType_None) hit = kNullMemRef;
  }
  if (!hit || (subregion & (kSubregion_OnLabel | kSubregion_OnTickLabel))) {
    if (!doubleClick) {
      SketchMouse_BeginPotentialCaption(point);
    } else if (!hit || (subregion & kSubregion_OnTickLabel)) {
      if (Caption_CommenceNewCaptionEditing(at.x, at.y, 0, 0) == 0 && gSketch->editSession)
        SendClickToMfsSession(&point, gSketch->editSession, 0);
    } else {
      Porvane_Assert(false, 1, "HandleTextToolMousePress() double click on a label region.");
    }
    return;
  }
  const int32_t textType = GObjKind_Row(GObj_Deref(hit)->kind).textType;
  if (textType == kTextType_Measure) {
    // A press inside a parameter's inline frame edits its value in place.
    int32_t part = 0;
    if (!doubleClick && GObj_Deref(hit)->kind == ExpressionKind && MetaTextGObj_MouseInInlineEditFrame(hit, at, &part) &&
        Sketch_MFS_StartGObjSession(hit, 0, kSketchMFS_ValueSession, 0) == 0 && gSketch->editSession)
      SendClickToMfsSession(&point, gSketch->editSession, 0);
    return;
  }
  if (textType != kTextType_Caption) return;
  if (GObj_Deref(hit)->relation == PeggedText_C) {
    if (SketchMouse_RepeatedProblem(kPressProblem_PeggedText)) Caption_OfferToUnmergePeggedText(hit);
    SketchMouse_ConsumeClick();
    return;
  }
  if (!IsTextSessionTarget(hit)) return;
  if (Sketch_MFS_StartGObjSession(hit, 0, kSketchMFS_TextSession, 0) == 0 && gSketch->editSession)
    SendClickToMfsSession(&point, gSketch->editSession, 0);
}

void SendClickToMfsSession(const uint32_t* point, MemRef session, uint16_t modifiers) {
  MFS_EditContext* edit = MFS_Edit_FromHandle(session);
  if (!edit) return;
  const INT_Point at = MousePoint_Point(*point);
  int inSizeBox = 0;
  if (SketchMFS_PointInSessionFrame(at, &inSizeBox)) {
    MFS_EditTrackerHead* tracker = nullptr;
    const int tracking =
        inSizeBox ? MFS_Edit_HandleMouseDownInSoftWrapMargin(edit, CancelEditorTracker, nullptr, at, &tracker)
                  : MFS_Edit_HandleMouseDown(edit, at, (modifiers & kMouseMod_Extend) ? 1 : 0, CancelEditorTracker,
                                             nullptr, &tracker);
    if (tracking && tracker) SketchMouse_BeginGesture(kNullMemRef, Gesture{FeedEditorTracker, tracker}, kTextCursor);
    return;
  }
  const GObj target = MergeText_FindMergeTargetUnderMouse(at, modifiers);
  if (!target) {
    if (gModalStates & MFSEditing_Modality) Modal_TerminateState(MFSEditing_Modality);
    return;
  }
  Gesture gesture{};
  int32_t cursor = 0;
  if (SketchMFS_MidEdit_HandleGObjPress(target, at, 0, modifiers, 0, &gesture, &cursor)) {
    SketchMouse_BeginGesture(target, gesture, cursor);
  } else {
    SketchMouse_SetCursor(0);
    SketchMouse_ConsumeClick();
  }
}

void SketchMouseDoubleClick(uint16_t modifiers, uint32_t point) {
  // The text tool takes the second press as a double click (a new caption on empty space).
  if (gCurrentToolKind == kTool_Text) {
    SketchMouseAt(static_cast<uint16_t>(modifiers & ~kMouseMod_DoubleClick), point);
    SketchMouseDown(static_cast<uint16_t>(modifiers | kMouseMod_DoubleClick), point);
    return;
  }
  const uint16_t handedOn = static_cast<uint16_t>((modifiers & ~kMouseMod_DoubleClick) | kMouseMod_FromDoubleClick);
  SketchMouseAt(handedOn, point);
  SketchMouseDown(handedOn, point);
}
