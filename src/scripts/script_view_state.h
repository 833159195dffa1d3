// The script view model's state, shared by the model and its stepping.
#pragma once

#include <cstdint>

#include "porvane/jobs.h"
#include "scripts/playback.h"

struct Book;
struct Sketch;

struct ScriptViewStepping {
  PlaybackState play;
  Sketch* sketch;    // the sketch stepped in, or none while not stepping
  int32_t next;      // table position of the next script object to produce
  GObj highlighted;  // the sketch object highlighted for a pointed-at row
  int32_t undefinedWarned;
  Job endJob;        // stops the view a moment after the last step
};

struct ScriptViewModel {
  Book* book;  // none for a tool of the tool folder
  int32_t count;
  int32_t stepsRow;
  int32_t state;
  int32_t matched;       // state 2: givens matched by the selection, -1 no fit; state 0: the given waited for
  int32_t mayConstruct;  // state 0
  int32_t widest;        // cache, 0 unknown
  int32_t warnedToolFolder;
  ScriptViewStepping step;
};

extern ScriptViewModel gScriptView;

// Recomputes the match of state 2 from the frontmost selection; reports a change.
void ScriptView_RecomputeMatching();
