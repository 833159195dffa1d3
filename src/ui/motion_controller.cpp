// The Motion Controller's panes and actions; see the header.
#include "ui/motion_controller.h"

#include "app/app_commands.h"
#include "gobjdefs/genus_names.h"
#include "gobjdefs/gobj_create.h"
#include "mfs/gobj_mfs.h"
#include "mfs/mfs_text_node.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/modal_states.h"
#include "porvane/text/utf16char.h"
#include "porvane/uicommnd/selection_cache.h"
#include "sketch/sketch.h"
#include "ui/motion.h"
#include "ui/motion_actions.h"

// Holds the state of the controller's panes, turns a press on one into a motion command, and
// supplies the motion objects and the target text. The rows are looked up directly by pane number,
// so their order must match the pane constants; every pane starts disabled. Presses act on the
// frontmost sketch, and whether something is selected there decides if a command concerns the
// selection or all motions.
MotionControllerPane gMotionControllerPanes[kMotionPaneCount] = {
    {kMotionPane_Disabled, kMotionPaneKind_Button},       {kMotionPane_Disabled, kMotionPaneKind_Button},
    {kMotionPane_Disabled, kMotionPaneKind_Button},       {kMotionPane_Disabled, kMotionPaneKind_RepeatButton},
    {kMotionPane_Disabled, kMotionPaneKind_RepeatButton}, {kMotionPane_Disabled, kMotionPaneKind_SpeedField},
    {kMotionPane_Disabled, kMotionPaneKind_TargetMenu},   {kMotionPane_Disabled, kMotionPaneKind_Button},
};

namespace {

constexpr int32_t kInterfaceTable = 3;
constexpr int32_t kTargetPrefixEntry = 77;
constexpr int32_t kGenusNameUnits = 256;

bool MotionsPaused() { return (gModalStates & MotionsPaused_Modality) != 0; }
bool MotionsRunning() { return (gModalStates & MotionsRunning_Modality) != 0; }
// The head of the selection can be null or the unlinked mark, and both mean that nothing is
// selected.
bool SomethingSelected() { return gSketch && gSketch->selectionHead && gSketch->selectionHead != kGObjUnlinked; }

}  // namespace

void MotionController_DoPaneAction(int32_t pane) {
  if (pane < 0 || pane >= kMotionPaneCount) return;
  const MotionControllerPane& p = gMotionControllerPanes[pane];
  // A disabled pane or one of the wrong kind only raises an assertion and the call goes on; a
  // number out of range or a missing frontmost sketch ends it.
  if (p.state == kMotionPane_Disabled)
    Porvane_Assert(0, 1, "MotionController_DoPaneAction() called on a disabled pane. Platform is non-conforming.");
  if (p.kind != kMotionPaneKind_Button && p.kind != kMotionPaneKind_RepeatButton)
    Porvane_Assert(0, 1,
                   "MotionController_DoPaneAction() called on a pane which doesnt Act on Buttons pane. Platform is "
                   "non-conforming.");
  if (!gFrontmostSketch) {
    Porvane_Assert(0, 1,
                   "Warning:MotionController_DoPaneAction() being called with no frontmost sketch -- common code "
                   "should not enable buttons!");
    return;
  }
  // Must come before the selection test, which reads gSketch and not gFrontmostSketch.
  const ActiveSketch active(gFrontmostSketch);
  const int32_t selected = SomethingSelected() ? 1 : 0;
  switch (pane) {
    case kMotionPane_Animate:
      // Paused motions are resumed first, so the new ones do not join a paused sketch.
      if (MotionsPaused()) UIC_PauseResumeMotions_actionProc(1);
      UIC_AnimateSelections_actionProc(0);
      break;
    case kMotionPane_Stop:
      UIC_StopGlobalSketchMotions_actionProc(selected ? 2 : 1);
      break;
    case kMotionPane_PauseResume:
      // Pausing needs running motions; a pane pressed without them has nothing to do.
      if (MotionsRunning()) UIC_PauseResumeMotions_actionProc(MotionsPaused() ? 1 : 0);
      break;
    case kMotionPane_Faster:
    case kMotionPane_Slower:
      // Two bits are packed into the argument: 2 for faster and 1 for the selection only. Faster
      // with a selection is 3, slower without one is 0.
      UIC_ChangeMotionSpeed_actionProc((pane == kMotionPane_Faster ? 2 : 0) | selected);
      break;
    case kMotionPane_Reverse:
      Motion_ReverseUserInterfaceMotions(selected);
      break;
    default:  // the bar handles the speed field and the target menu itself
      break;
  }
}

WebThread MotionController_GetMotionObjects() {
  Sketch* const sketch = gFrontmostSketch ? gFrontmostSketch : gSketch;
  if (!sketch) return kEmptyThread;
  const ActiveSketch active(sketch);
  int32_t count = 0;
  for (MotionRef m = sketch->motion.motionList; m; m = Motion_Deref(m)->next) ++count;
  WebThread thread = kEmptyThread;
  // The count is an upper bound, since undefined and hidden roots are dropped below. The thread is
  // therefore made with room for all but a length of 0, and cells are appended. Too many motions
  // give an empty thread.
  if (count > 0 && count <= kWebMaxThreadLength &&
      Web_PreallocateThread(static_cast<WebShortType>(count), 0, &thread)) {
    for (MotionRef m = sketch->motion.motionList; m; m = Motion_Deref(m)->next) {
      const GObj root = Motion_Deref(m)->root;
      if (root && GObj_Deref(root)->defined && !GObj_Deref(root)->hidden) Web_AddCellToThread(&thread, root);
    }
  }
  return thread;
}

// Names the single animatable object if the pool counts just one, and otherwise the genus that the
// selection has in common. It returns null without a sketch or a genus.
MemRef MotionController_GetTargetDescription(int32_t withPrefix) {
  if (!gSketch) return kNullMemRef;
  int32_t genus = 0, number = 0;
  UIC_GetSelectionPoolCounts(&genus, &number);
  if (genus == 0) return kNullMemRef;
  MemRef description = kNullMemRef;
  if (number == 1) {
    // Selected objects that cannot be animated are passed over, and the walk stops at the first
    // name obtained. If none results, the genus name below is used.
    for (GObj g = gSketch->selectionHead; g && g != kGObjUnlinked && !description; g = GObj_Deref(g)->nextSelected)
      if (GObj_isAnimatable_UTIL(g)) description = GObjMFS_GetNameAsMFS(g, kNullMemRef, 0, 0);
  }
  if (!description) {
    char16_t name[kGenusNameUnits] = {};
    GetFlavoredGenusUnicode(genus, number > 0 ? 1 : 0, 0, name, kGenusNameUnits);
    description = MFS_NewTextNodeW(name, UTF16char_strlen(name), kNullMemRef);
  }
  if (!description || !withPrefix) return description;
  const MemRef prefix = MFS_NewTextNodeFromOSString(kInterfaceTable, kTargetPrefixEntry);
  const MemRef row = prefix ? MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0) : kNullMemRef;
  // The prefix is optional: if its text or the row cannot be made, the prefix is freed and the
  // plain description is still returned.
  if (!row) {
    if (prefix) MFS_DisposeSubexpression(prefix);
    return description;
  }
  // Children are added in reading order, prefix first, and the row then stands for both.
  MFS_AddNewChild(row, prefix);
  MFS_AddNewChild(row, description);
  return row;
}
