// The report of missing assumed givens: when a custom tool applied to the selection assumes
// objects, found by their labels, that the sketch does not hold, the user is shown which, in
// a message built as notation from the localisable templates of string table 13.
#pragma once

#include <cstdint>

#include "mfs/mfs_stream.h"
#include "porvane/memory/gmem.h"

struct Sketch;

// The dialog type of the report; its dialog data is a MemRef* of the message notation.
constexpr int32_t kDialog_MissingAssumedObjects = 20;

// What the internalizer reads while the report's notation is streamed in; the options come
// first so that the stream reader can hand them on.
struct MissingGivensReport {
  MFS_StreamInOptions options;
  MemRef cells;         // the PlaybackMatch cells of the failed play
  int32_t missing;      // assumed givens with an empty cell
  int32_t genus;        // their common genus
  const Sketch* script;
  int32_t listMode;     // 0 label copies, 1 names
  MemRef item;          // the notation of the list item being styled
};

// Shows the user which assumed givens of the script found no object (empty cells), as the
// "Missing Assumed Objects" dialog. Warns and shows nothing when none is missing or the
// template cannot be read.
void ScriptErr_ReportMissingAssumedGivensToUser(const Sketch* script, MemRef cells);
// The notation of the report as the dialog would show it, or none (for tests and the
// dialog); the caller disposes it.
MemRef ScriptErr_BuildMissingAssumedGivensReport(const Sketch* script, MemRef cells);
// The parameter internalizer of the report's templates: 0, 2 (no node could be made) or 3
// (an unknown parameter).
int32_t MissingGivens_InternalizeParameter(MemRef* node, const void* text, int32_t length, MemRef parent,
                                           MFS_StreamInOptions* options);
// The styled notation of the index-th missing given (its label, or its name in list mode 1),
// or none.
MemRef MissingGivens_ListItem(int32_t index, void* report);
