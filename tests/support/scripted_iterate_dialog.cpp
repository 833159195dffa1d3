/*
 * Plays scripted user steps on an Iterate sheet through the same calls for commands, picks and
 * hovers that the sheet's code offers, with one update after each.
 */
#include "support/scripted_iterate_dialog.h"

#include "ui/back_track.h"

int ScriptedIterateDlg::Run(const std::vector<IterateDlgStep>& steps) {
  for (const IterateDlgStep& step : steps) {
    switch (step.op) {
      case IterateDlgStep::kCommand:
        IterateUI_ExecuteDialogCommand(sheet_, step.command);
        break;
      case IterateDlgStep::kPick: {
        int32_t out = 0;
        BackTrack_ClickObject(step.object, &out);
        break;
      }
      case IterateDlgStep::kHover:
        IterateDlg_Hover(step.object, sheet_);
        break;
      case IterateDlgStep::kConfirm:
        // Confirming or cancelling returns at once, so no update follows and later steps are not
        // played.
        return (sheet_->controls[kIterCtl_Iterate].state & 1) ? 1 : 0;
      case IterateDlgStep::kCancel:
        return 0;
    }
    if (IterateUI_Update(sheet_)) ++refreshes_;
  }
  return 0;
}
