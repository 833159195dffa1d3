// The Iterate dialog's part played for core tests without a window: a driver that plays
// the user's part on the dialog's sheet from a script. Each step is a menu or key command,
// a click on an object in the sketch (through the pick service) or a hover, and is followed
// by the update procedure, as the window calls it after each of them; the script ends by
// confirming or cancelling.
#pragma once

#include <cstdint>
#include <vector>

#include "gobjdefs/gobj.h"
#include "iterate/iterate_ui.h"

struct IterateDlgStep {
  enum Op { kCommand, kPick, kHover, kConfirm, kCancel } op;
  int32_t command;  // kCommand
  GObj object;      // kPick, kHover
};

class ScriptedIterateDlg {
 public:
  explicit ScriptedIterateDlg(IterateSheet* sheet) : sheet_(sheet) {}
  // Plays the steps; 1 when the script confirms while the Iterate button is enabled, 0 when
  // it cancels or ends without confirming.
  int Run(const std::vector<IterateDlgStep>& steps);
  // How many times the update procedure asked for a refresh.
  int refreshes() const { return refreshes_; }

 private:
  IterateSheet* sheet_;
  int refreshes_ = 0;
};
