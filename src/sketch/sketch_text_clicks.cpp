// Text-tool clicks (labels, captions, values, the frame of a new caption), clicks into a
// running notation edit session, and double clicks with every tool.
#include "sketch/sketch_text_clicks.h"

#include "sketch/gesture_conformance.h"
#include "books/prefs.h"
#include "calc/parameter.h"
#include "dialogs/dialog_commands.h"
#include "dialogs/properties_dialog.h"
#include "gobjdefs/caption_editing.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "graphing/table_commands.h"
#include "labels/label_placement.h"
#include "mfs/merge_text.h"
#include "mfs/mfs_edit.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/modal_states.h"
#include "porvane/os/os_app.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/user_errors.h"
#include "scripts/play.h"
#include "scripts/tools.h"
#include "select/gobj_hit.h"
#include "select/selection.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mfs_glim.h"
#include "sketch/sketch_mfs_session.h"
#include "sketch/sketch_mouse.h"

namespace {
constexpr int32_t kLabelPropertiesPage = 1;
constexpr int32_t kTextCursor = 12;

// The editor's press inside the session frame, fed the drag and the release.
int FeedEditorTracker(uint32_t* mouse, uint16_t modifiers, int verb, void* state, int* oCursor) {
  DEBUG_GestureTracker_AssertCallerConformance(mouse, modifiers, verb, state, oCursor);
  auto* tracker = static_cast<MFS_EditTrackerHead*>(state);
  // The press itself has already gone to the editor in SendClickToMfsSession, so only drags and
  // the two ending verbs are expected. Another verb is reported and the gesture goes on.
  if (verb != MOUSE_DRAG_verb && verb != MOUSE_UP_verb && verb != CANCEL_verb) {
    Porvane_AssertFormatted(0, 1, verb, "feed_MFSEdit_MouseEvents_gestureTracker() not anticipating %i");
    return 1;
  }
  // Release and cancel end the press alike: the editor receives 1 as its ending flag, and the 0
  // returned tells the dispatch that the tracker has finished.
  const bool ending = verb != MOUSE_DRAG_verb;
  MFS_Edit_HandleMouseDraggingContinuation(ending ? 1 : 0, MousePoint_Point(*mouse), tracker);
  return ending ? 0 : 1;
}

// The editor ends a press it tracks (its session is ending): the gesture is cancelled.
void CancelEditorTracker(void*) {
  const SketchMouseState& mouse = SketchMouse_State();
  // The state passed on is that of whichever gesture runs, so this test is what keeps another
  // object's gesture from being cancelled by the editor.
  if (mouse.action == kMouseAction_Gesture && mouse.gesture.tracker == FeedEditorTracker)
    Gesture_Client_CancelTrackedGesture(nullptr, mouse.gesture.state);
}

// Showing a label changes what the object menu and the label command offer.
constexpr uint32_t kShowLabelFamilies = (1u << 1) | (1u << 14);
// A family index for UIC_MarkFamilyStale, not a mask. The same family is bit 1 of the mask above,
// which goes to UIC_MarkFamiliesStale.
constexpr int32_t kObjectFamily = 1;
// "Coordinate and equation text is determined by the measured object, and cannot be edited."
constexpr int32_t kUneditableTextError = 131;

// The double click's dialog consumes the whole click.
void OpenProperties(GObj gobj) {
  Dlg_InvokePropertiesDialog(gobj, kLabelPropertiesPage, 0, nullptr);
  SketchMouse_ConsumeClick();
}

// Starts a session on the object, where 0 means success, and then passes the same press to the new
// editor, so one click both opens the text and acts at the point clicked.
void StartSessionAndClick(GObj gobj, int32_t type, uint32_t point) {
  if (Sketch_MFS_StartGObjSession(gobj, 0, type, 0) == 0 && gSketch->editSession)
    SendClickToMfsSession(&point, gSketch->editSession, 0);
}
}  // namespace

void HandleTextToolMousePress(uint32_t point, bool doubleClick) {
  // A running session takes the whole press before labels and objects are looked at. This function
  // receives no modifiers, so the editor sees 0 and never an extending click from here.
  if (gSketch->editSession) {
    SendClickToMfsSession(&point, gSketch->editSession, 0);
    return;
  }
  const INT_Point at = MousePoint_Point(point);
  // Labels are searched before objects, so a label lying over another object wins the press.
  const GObj labelHit = GObjHit_FindLabelAt(at);
  if (labelHit) {
    if (doubleClick) {
      OpenProperties(labelHit);
    } else {
      SketchMouse_BeginLabelDrag(labelHit, point);
    }
    return;
  }
  uint8_t subregion = 0;
  GObj hit = GObjectHit(at, nullptr, 1, &subregion, nullptr);
  if (hit) {
    const int32_t textType = GObjKind_Row(GObj_Deref(hit)->kind).textType;
    // Tables and kinds without text count as empty space for this tool: with the hit cleared, a
    // press on them can begin a new caption.
    if (textType == kTextType_Table || textType == kTextType_None) hit = kNullMemRef;
  }
  if (!hit || (subregion & (kSubregion_OnLabel | kSubregion_OnTickLabel))) {
    if (!doubleClick) {
      SketchMouse_BeginPotentialCaption(point);
    } else if (!hit || (subregion & kSubregion_OnTickLabel)) {
      // Zero means that the caption's session was started; the press then goes to its editor.
      if (Caption_CommenceNewCaptionEditing(at.x, at.y, 0, 0) == 0 && gSketch->editSession)
        SendClickToMfsSession(&point, gSketch->editSession, 0);
    } else {
      // The label search above found nothing at this point, so a hit that still reports a label
      // region is unexpected on a double click.
      Porvane_Assert(false, 1, "HandleTextToolMousePress() double click on a label region.");
    }
    return;
  }
  const GObjRecord* rec = GObj_Deref(hit);
  const GObjKindRecord& row = GObjKind_Row(rec->kind);
  const bool labelled = row.labelAllowed && row.labelAllowed(hit);
  // Only a single press toggles the label. The second press of a double click must not toggle it
  // again, because it goes on to open the dialog below.
  if (labelled && !doubleClick) {
    Label_ShowLabel(hit, rec->label.shown ? 0 : 1, &at, 1);
    if (GObj_IsSelected(hit)) UIC_MarkFamiliesStale(kShowLabelFamilies);
  }
  switch (row.textType) {
    case kTextType_Label:
    case kTextType_Axis:
      if (doubleClick && labelled) {
        // The first press of the double click may have toggled a shown label off. It is shown
        // again here, so the dialog opens on a visible label: shown, hidden by press one, shown by
        // press two.
        if (!GObj_Deref(hit)->label.shown) Label_ShowLabel(hit, 1, nullptr, 1);
        UIC_MarkFamilyStale(kObjectFamily);
        OpenProperties(hit);
      }
      return;
    case kTextType_Caption:
      if (Genus_IsA(rec->genus, MultiMeasure_Genus)) {
        // The call also records the problem, so the first press on such text does nothing visible
        // and only a repeated one reports the error.
        if (SketchMouse_RepeatedProblem(kPressProblem_UneditableText))
          SoftError_ReportUserError(kUneditableTextError, 1);
        SketchMouse_ConsumeClick();
        return;
      }
      if (rec->relation == PeggedText_C) {
        if (SketchMouse_RepeatedProblem(kPressProblem_PeggedText)) Caption_OfferToUnmergePeggedText(hit);
        // With the button record cleared, the coming release is ignored by SketchMouseUp.
        SketchMouse_ConsumeClick();
        return;
      }
      StartSessionAndClick(hit, kSketchMFS_TextSession, point);
      return;
    case kTextType_Measure: {
      if (doubleClick) {
        // Measurements and functions show what they are made of on their pages; other values
        // cannot be edited as text at all.
        if (Genus_IsA(rec->genus, UniMeasure_Genus) || Genus_IsA(rec->genus, Function_Genus))
          OpenProperties(hit);
        else
          SoftError_ReportUserError(kUneditableTextError, 1);
        return;
      }
      // A press inside a parameter's inline frame edits its value in place.
      int32_t part = 0;
      // A press elsewhere on the value starts no session; at most it has toggled the label above.
      if (rec->kind == ExpressionKind && MetaTextGObj_MouseInInlineEditFrame(hit, at, &part))
        StartSessionAndClick(hit, kSketchMFS_ValueSession, point);
      return;
    }
    case kTextType_Button:
      if (doubleClick) OpenProperties(hit);
      return;
    default:
      return;
  }
}

// Routes a press made while a session runs: inside the session frame it goes to the editor, on a
// merge target to the mid-edit handler, and anywhere else it ends the session.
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
    // The editor may handle the press without following it. Only when it reports tracking and
    // supplies a tracker does a gesture begin, with no object attached because the state belongs
    // to the editor.
    if (tracking && tracker) SketchMouse_BeginGesture(kNullMemRef, Gesture{FeedEditorTracker, tracker}, kTextCursor);
    return;
  }
  const GObj target = MergeText_FindMergeTargetUnderMouse(at, modifiers);
  if (!target) {
    // The session is ended through its modal state rather than directly, so that the state and the
    // session end together and the typed text is kept.
    if (gModalStates & MFSEditing_Modality) Modal_TerminateState(MFSEditing_Modality);
    return;
  }
  Gesture gesture{};
  int32_t cursor = 0;
  // On success the handler has filled the gesture and the cursor. Otherwise the press is complete,
  // and the click is consumed so that no drag or release follows from it.
  if (SketchMFS_MidEdit_HandleGObjPress(target, at, 0, modifiers, 0, &gesture, &cursor)) {
    SketchMouse_BeginGesture(target, gesture, cursor);
  } else {
    SketchMouse_SetCursor(0);
    SketchMouse_ConsumeClick();
  }
}

namespace {
constexpr int32_t kCentreRole = 0;
constexpr int32_t kMirrorRole = 1;
// The calculate command receives this value for a calculation and one more, 3, for a function.
constexpr int32_t kCalculatorOnSelection = 2;

// The object of the first press when it is still under the point and the construction has
// not changed since.
GObj DoubleClickCandidate(const SketchMousePressMemory& memory, INT_Point at) {
  const GObj g = memory.pressed;
  // The counts are compared before the object is dereferenced, since a changed construction may no
  // longer contain the remembered object.
  if (!g || memory.constructionCount != gSketch->topologyCounter) return kNullMemRef;
  const GObjRecord* rec = GObj_Deref(g);
  if (!GObj_IsListed(rec)) return kNullMemRef;
  if (!rec->hidden && rec->defined) {
    // The square allows for a slightly displaced second press. With a tolerance of 3, a press at
    // (100, 50) gives 97 to 103 across and 47 to 53 down. The bounds test then spares the exact
    // hit test for distant objects.
    const int32_t t = GObjHit_Tolerance();
    const auto edge = [](int32_t v) { return static_cast<INT_Coord>(v); };
    const INT_Rect square{edge(at.x - t), edge(at.y - t), edge(at.x + t), edge(at.y + t)};
    const GObjIsHitProc isHit = GObjKind_Row(rec->kind).isHit;
    if (RectsIntersect_UTIL(&rec->bounds, &square) && isHit && isHit(at, g)) return g;
  }
  // This test stands outside the block above, so a press remembered as on the label can still
  // match when the object's own hit test fails.
  if (memory.onLabel && Label_PointInLabel(at, g)) return g;
  return kNullMemRef;
}

// HandOn lets the second press continue as an ordinary press after the double click's work; Done
// means nothing more is dispatched for it.
enum class DoubleClickEnd { HandOn, Done };

DoubleClickEnd ArrowDoubleClick(GObj candidate, const SketchMousePressMemory& memory, uint16_t modifiers,
                                uint32_t point) {
  const INT_Point at = MousePoint_Point(point);
  const GObjRecord* rec = GObj_Deref(candidate);
  if (memory.onLabel) {
    if (!Label_PointInLabel(at, candidate)) return DoubleClickEnd::HandOn;
    HandleTextToolMousePress(point, true);
    return DoubleClickEnd::Done;
  }
  if (Genus_IsA(rec->genus, Point_Genus)) {
    // The first click's substitute selection is undone before the marking. HandOn then lets the
    // same press still select or drag the point.
    DoubleClickReselectCoincidentSelection();
    Role_MarkObject(kCentreRole, candidate, kNullMemRef, 1);
    return DoubleClickEnd::HandOn;
  }
  if (Genus_IsA(rec->genus, Straight_Genus) || rec->kind == AxisKind) {
    DoubleClickReselectCoincidentSelection();
    Role_MarkObject(kMirrorRole, candidate, kNullMemRef, 1);
    return DoubleClickEnd::HandOn;
  }
  switch (rec->kind) {
    case ExpressionKind: {
      DoubleClickReselectCoincidentSelection();
      // The calculate command is given no object and works from the selection, so the candidate
      // must be at its head. An object selected further down is deselected first and then selected
      // anew.
      if (gSketch->selectionHead != candidate) {
        if (GObj_IsSelected(candidate)) Deselect(candidate);
        Select(candidate);
      }
      if (IsActualParameter(candidate))
        Param_InvokeEditParamDlg(candidate, nullptr, nullptr, nullptr, 0);
      else
        UIC_Calculate_actionProc(kCalculatorOnSelection + (Genus_IsA(rec->genus, Function_Genus) ? 1 : 0));
      return DoubleClickEnd::Done;
    }
    case TextKind: {
      // Text that cannot be edited in place is left to the ordinary press.
      if (Genus_IsA(rec->genus, MultiMeasure_Genus) || rec->relation == PeggedText_C) return DoubleClickEnd::HandOn;
      HandleTextToolMousePress(point, true);
      const SketchMouseState& mouse = SketchMouse_State();
      if (mouse.action == kMouseAction_Gesture) {
        // The first call below the checks acts as click one: it opens the session and may leave
        // the editor tracking the press. That gesture must be released before the second click is
        // sent, since only one mouse action runs at a time.
        SketchMouse_ReleaseGesture(point);
      } else if (mouse.action != kMouseAction_None) {
        Porvane_AssertFormatted(0, 1, mouse.action,
                                "SketchMouseDoubleClick() not expecting mouseAction#%i post TextToolClick");
      }
      // With the session now open, this call goes straight to the editor as click two, so the
      // editor receives both clicks of the double click.
      if (gSketch->editSession) HandleTextToolMousePress(point, true);
      return DoubleClickEnd::Done;
    }
    case TableKind:
      DoubleClickReselectCoincidentSelection();
      Table_HandleDoubleClick(candidate, (modifiers & kMouseMod_Extend) != 0);
      return DoubleClickEnd::HandOn;
    default:
      return DoubleClickEnd::HandOn;
  }
}
}  // namespace

void SketchMouseDoubleClick(uint16_t modifiers, uint32_t point) {
  if (!gSketch) return;
  SketchMouse_BeginDoubleClick();
  // The text tool takes every second press as a double click (its presses leave nothing to
  // compare with): a new caption on empty space, the dialog of an object. The second press
  // is no repeat of the first for the problems a press may report.
  if (gCurrentToolKind == kTool_Text) {
    // The button is recorded before the handler runs. OpenProperties clears that record, and in
    // the reverse order the button would stay recorded as down after the dialog.
    SketchMouse_PressWithoutDispatch(static_cast<uint16_t>(modifiers & ~kMouseMod_DoubleClick), point);
    HandleTextToolMousePress(point, true);
    SketchMouse_ForgetPress();
    return;
  }
  const SketchMousePressMemory memory = SketchMouse_PressMemory();
  DoubleClickEnd end = DoubleClickEnd::HandOn;
  // A first press in another sketch or with another tool has no bearing on this one, which is then
  // handed on as a plain press.
  if (memory.sketch == gSketch && memory.tool == gCurrentToolKind) {
    const INT_Point at = MousePoint_Point(point);
    const GObj candidate = DoubleClickCandidate(memory, at);
    const int32_t tool = gCurrentToolKind;
    const bool arrow = tool == kTool_ArrowTranslate || tool == kTool_ArrowRotate || tool == kTool_ArrowDilate;
    if (candidate) {
      if (tool == kTool_Point && Genus_IsA(GObj_Deref(candidate)->genus, Point_Genus)) {
        DoubleClickReselectCoincidentSelection();
        Role_MarkObject(kCentreRole, candidate, kNullMemRef, 1);
      } else if (arrow && SketchMouse_State().action == kMouseAction_None) {
        end = ArrowDoubleClick(candidate, memory, modifiers, point);
      }
    } else if (gModalStates & PlayingTool_Modality) {
      // A playing tool is asked before the arrow and drawing-tool rules. When it declines, those
      // rules are skipped and the press is handed on.
      if (Play_HandleDoubleClick()) end = DoubleClickEnd::Done;
    } else if (arrow) {
      // With the preference off, a double click on empty space is an ordinary press.
      if (gPrefs.doubleClickDeselection) {
        DeselectAll();
        end = DoubleClickEnd::Done;
      }
    } else if (tool >= kTool_Point && tool <= kTool_PolygonInterior) {
      SketchMouse_SuppressToolReactivation();
      end = DoubleClickEnd::Done;
    }
  }
  if (end == DoubleClickEnd::HandOn) {
    // The double-click bit is replaced by one saying where the press came from: extend with double
    // click, 0x000A, becomes 0x0042.
    const uint16_t handedOn = static_cast<uint16_t>((modifiers & ~kMouseMod_DoubleClick) | kMouseMod_FromDoubleClick);
    // SketchMouseDown expects the mouse to have been placed first with the same arguments, as the
    // front end does for an ordinary press.
    SketchMouseAt(handedOn, point);
    SketchMouseDown(handedOn, point);
  }
  // Forgetting the press makes a third quick click start afresh instead of pairing with the first.
  SketchMouse_ForgetPress();
}
