// Tool play under the mouse: every construction drawn with a drawing tool, and every use of a
// custom tool by clicking. The sketch's mouse hands moves, clicks and double clicks here
// while bit 1 of gModalStates (tool playback) is set. A drawing tool is played as a tool with
// one given and no script; a custom tool from its script.
//
// One play runs at a time, in gToolPlay. A play holds any number of tool uses: each
// completed use (203) ends the play with one undo step; the next mouse motion reactivates the
// tool. A use ended from outside, or by an error, reverts: only objects of confirmed givens of
// a custom tool stay.
#pragma once

#include <cstdint>

#include "app/status.h"
#include "porvane/geometry/int_rect.h"
#include "scripts/tool_match.h"

// Result codes of a tool use.
constexpr int32_t kPlayResult_Complete = 203;  // every given matched: the use is done
constexpr int32_t kToolStatus_None = 12;       // no tool-play status
constexpr int32_t kToolPlayCursor = 8;
constexpr INT_Coord kOutsideView = -32768;      // x of a mouse point outside the view

// A drawing tool: the genus of its one given and the cells it starts with.
struct FundamentalTool {
  int32_t genus;
  int32_t cells;
};
constexpr int32_t kFirstFundamentalTool = 4;
constexpr int32_t kLastFundamentalTool = 11;
extern const FundamentalTool gFundamentalToolTable[kLastFundamentalTool + 1];

// The status the tool shows: a genus named by ^A, a row of string table 15, an object.
struct ToolPlayStatus {
  int32_t genus;
  int32_t code;
  GObj object;
};

extern ToolPlayState gToolPlay;

// Starts playing a drawing tool (4-11). 0, or an error (100 when memory is low).
int32_t Play_CommenceFundamentalTool(int32_t tool);
// Starts playing a custom tool: assumed givens are matched and what they allow is built
// before the first click. 0, or an error (37 for a script that breaks its invariants).
int32_t Play_CommenceScriptTool(Sketch* script);
// The first stage of starting a custom tool. 0 or 100. Fatal while a play runs.
int32_t commenceScriptPlay(ToolPlayState* state, Sketch* script, int reserve);
// A mouse move to the view point (x in the low 16 bits, y in the high, signed; x -32768 is
// outside the view); with shift the point snaps to 15 degrees about the last point.
void Play_UpdateToolLocation(uint32_t point, int32_t shift);
// The same at the sketch's last mouse point, without shift.
void Play_UpdateToolLocationAtLastMouse();
// A press or a release at the point. 1, or 0 when the click ended the use (completed or not).
int Play_MouseClicked(uint32_t point, int32_t suppressDeselect, int32_t snap);
// A double click, which closes a polygon being drawn; 1 when it ended or finished the use.
int Play_HandleDoubleClick();
// Ends the play: with revert the use is taken back, with endMouseAction the sketch's mouse
// action ends, with resetTool the toolbox's first built-in tool is chosen. Fatal when no
// play runs.
void Play_TerminatePlayback(int32_t revert, int32_t endMouseAction, int32_t resetTool);
// The object matched to the script object at the index in the current play of that script;
// none (with a warning) when another or no script plays.
GObj ToolPlay_GetSObjMatch(const Sketch* script, int32_t index);
// The hit test's filter while a tool plays: 1 accepts the object.
int ToolPlayGObjectHitFilter(GObj gobj, INT_Point point, int32_t data);
// Makes the status text of the tool-play status request.
void ToolplayStatusMessageManufactureProc(MemRef* text, const StatusManufacturer* record);
// Changes the tool-play status (none clears it).
void ToolPlay_PostStatus(const ToolPlayStatus* status);
// The current tool-play status.
const ToolPlayStatus& ToolPlay_GetStatus();
// Records the undo step of the use (reverting it first when asked).
void postScriptUndoStep(ToolPlayState* state, int revert);
