// Token tours: the one walk over the caret positions of a tree through which carets,
// selections and range edits are applied. A tour that has found what it wanted ends the
// whole walk at once by throwing MFSTourEscape, which the initiator catches (MFS_RunTour).
#pragma once

#include <cstdint>

#include "mfs/mfs_context.h"
#include "porvane/memory/gmem.h"

struct INT_Point;

enum MFSTourAction : int32_t {
  kMFSTour_RenderSelection = 0,
  kMFSTour_DoubleClickSelection = 1,
  kMFSTour_LocateCaret = 2,
  kMFSTour_IdentifyTerminalTokenBoundary = 3,
  kMFSTour_ApplyStyle = 4,
  kMFSTour_SetAlignment = 5,
  kMFSTour_ReplaceSubexpression = 6,
  kMFSTour_InsertSubexpression = 7,
  kMFSTour_LineBreak = 8,
  kMFSTour_HarvestTokenCommonStyle = 9,
};
constexpr int32_t kMFSTourActionCount = 10;

// How a container keeps the tour's running style, by action: 2 cascades and realizes the
// font whenever it changes, 1 only cascades, 0 tracks nothing.
extern const int32_t gTourActionStyleNeeds[kMFSTourActionCount];
// The entry for the tour's action (0 for an unknown one).
int32_t MFS_TourStyleNeeds(const struct MFSTour* tour);

struct MFSTour;
using MFSTourActionProc = void (*)(MemRef node, MFSTour* tour);

// Thrown to end a tour early; carries nothing, the results are in the tour record.
struct MFSTourEscape {};

struct MFSTour {
  MFSDrawContext context;  // the pen and running style follow the walk
  int32_t tokensSoFar;     // caret index at the left edge of the node being visited
  int32_t LeftCaret;
  int32_t RightCaret;
  int32_t tourAction;
  MFSTourActionProc actionProc;  // called by containers on each child the range concerns
  void* clientData;
  int32_t wordLeft;   // action 1
  int32_t wordRight;
  int32_t spaceFlag;
  INT_Point* caretTop;  // action 2
  INT_Point* caretBottom;
  MemRef foundNode;  // action 3
  int32_t atLeftEdge;
  MemRef nodeToInsert;  // action 7, or action 6's replacement
  int32_t wholeNodes;   // action 0: nodes wholly in the range are filled as one box
  MemRef collection;    // action 6
  MemRef newRoot;
  int32_t removedLeft;
  MemRef firstHalf;  // action 8
  MemRef secondHalf;
  int32_t insideFields;
  int32_t notDone;
  int32_t caretFlag;  // action 9
};

// Copies the context into a cleared tour, measures a dirty root when asked and checks the
// range (warnings when a caret lies outside 0 .. token count + 1).
void InitializeSelectionTour(MemRef root, const MFSDrawContext* context, int measureFirst, int32_t left,
                             int32_t right, MFSTour* tour, void* clientData);
// Carries the tour into the node through its kind's tour procedure; also the action
// procedure of the actions that simply pass the tour on.
void MFS_DispatchTour(MemRef node, MFSTour* tour);
// MFS_DispatchTour on the root, ending quietly when a node ends the tour early.
void MFS_RunTour(MemRef root, MFSTour* tour);
// Ends the tour at once.
[[noreturn]] void MFS_EndTour(MFSTour* tour);
// Stores the caret line at x from top to bottom (the answer of the caret action) and ends
// the tour.
[[noreturn]] void MFS_Tour_PlaceCaret(MFSTour* tour, int32_t x, int32_t top, int32_t bottom);
