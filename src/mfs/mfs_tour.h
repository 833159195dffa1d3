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
  int32_t wordLeft;   // action 1: the word found
  int32_t wordRight;
  int32_t spaceFlag;  // action 1: a space selects the word after it (else the one before)
  INT_Point* caretTop;  // action 2
  INT_Point* caretBottom;
  MemRef foundNode;  // actions 3 and 7
  int32_t atLeftEdge;
  MemRef nodeToInsert;  // action 7, or action 6's replacement
  int32_t wholeNodes;   // action 0: nodes wholly in the range are filled as one box
  MemRef deletionAccumulator;  // action 6: where removed parts are collected
  int32_t deletionAccumulatorNeedsNewLine;
  MemRef newRoot;           // set when the root itself is taken apart
  int32_t caretCorrection;  // adjusts the caret after a fraction was taken apart
  MemRef leftLineHalf;  // action 8: the halves accumulated so far, bottom-up
  MemRef rightLineHalf;
  int32_t allowNestedLineBreak;  // when clear, scripts and fractions refuse line breaks
  int32_t lineBreakNotFielded;   // 1 while no stack has fielded the line break
  int32_t harvestBegun;          // action 9
  MFS_Style commonStyle;         // action 9: the style common to the terminals harvested
  int32_t caretFlag;             // action 9: the range is the token before a caret
  int32_t doubleClickForwarding; // action 1: 1 leftwards, 2 rightwards while a word is
                                 // continued into a neighbour; 0 otherwise
  int32_t refused;  // a step was refused memory and left its part as it was: the range
                    // operation that runs the tour reports failure
};

// A request to break a node at a soft line break near an offset (the stack's re-wrap).
struct MFS_SoftBreakRequest {
  MFSDrawContext context;  // the drawing handle and the running style
  int32_t targetOffset;    // pixels from the node's left edge; -1 the earliest break
  int32_t searchBackward;  // break at or before the offset (else at or after it)
  int16_t breakChar;       // the character the text was broken at
  MemRef ioAccumulatedLeftBreak;
  MemRef ioAccumulatedRightBreak;
  int32_t fontStillRealized;  // the running style's font is realized; starts at 1
};

// Thrown by a splitter that runs out of memory half way; the request then failed and the
// driver disposes the halves.
struct MFSSoftBreakEscape {};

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
// Visits the child with the tour's token index at index and the pen moved by the child's
// offset through the action procedure, then restores the pen and sets the index back to
// restoreIndex. For the kinds whose own steps lie between their children.
void MFS_TourVisitChild(MemRef child, MFSTour* tour, int32_t index, int32_t restoreIndex);
// Stores the caret line at x from top to bottom (the answer of the caret action) and ends
// the tour.
[[noreturn]] void MFS_Tour_PlaceCaret(MFSTour* tour, int32_t x, int32_t top, int32_t bottom);
// The line-break halves for a terminal that cannot be split inside: a copy of it and a null
// node, the copy on the left when the break is at its end. Non-zero on success; halves
// already accumulated are fatal.
int MFS_LineBreakTour_HandleAtomicTerminalSplit(MemRef terminal, MFSTour* tour, int breakAtEnd);
// The tour's running style joins its common style (the first is copied, later ones
// intersected).
void MFS_HarvestRunningStyle(MFSTour* tour);
// The style in force at the node's edge joins the tour's common style: at its start the
// first terminal's (descending through first children), at its end the one reached
// through the last children of kinds whose rightmost token lies in their last child;
// every style node passed is cascaded into the tour's running style on the way.
void MFS_Tour_AccumulateEdgeStyle(MemRef node, int atEnd, MFSTour* tour);
// Continues a word selection from the terminal into its neighbours, leftwards or
// rightwards, moving *position: through parents and neighbours whose kinds let a word run
// through them, to the neighbouring terminal, whose own word search gives the new end.
void ExtendDoubleClickSelectionAcrossNodes(MemRef terminal, int leftwards, int32_t* position, MFSTour* tour);
