// The script view model: the custom tool shown in the script view, as numbered statement
// rows (its givens, grouped assumed and ordinary, then its steps), its comment, the status
// line that says what to select or click next, the reordering of givens, and stepping the
// tool one construction at a time on the frontmost selection. The window asks this model
// for everything it shows and is told of changes through the OS_ScriptView_ services.
//
// One view per application. A tool of a document has its book; a tool of the tool folder
// has none, and its changes are never saved. Every query with no shown script is fatal.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "mfs/mfs_style.h"

struct Book;
struct Sketch;

// States of the view.
constexpr int32_t kScriptView_FollowingTool = 0;  // the shown tool is in use under the mouse
constexpr int32_t kScriptView_Stepping = 1;
constexpr int32_t kScriptView_Matching = 2;  // the view follows the frontmost selection

// Row statuses.
constexpr int32_t kStatement_None = 0;
constexpr int32_t kStatement_Current = 1;
constexpr int32_t kStatement_Done = 2;

// Blank kinds of a row.
constexpr int32_t kStatementBlank_None = 0;
constexpr int32_t kStatementBlank_BetweenGivens = 1;
constexpr int32_t kStatementBlank_BeforeSteps = 2;

constexpr int32_t kScriptViewSoftError_ToolFolderChanged = 151;
constexpr int32_t kScriptViewStatusUnits = 256;  // status text, terminator included
constexpr int32_t kScriptViewBlankRowHeight = 4;

// The script the view shows, or none.
extern Sketch* gViewedScript;

// Showing and naming.
// Shows the script (none: an empty view) of the book (none: a tool of the tool folder).
// Another script than the one shown stores the old comment, stops stepping and starts the
// view afresh in the matching state; the same script stops stepping when its stepping
// sketch is no longer frontmost.
void ScriptView_ShowScript(Sketch* script, Book* book);
// The shown script and (optional) its book.
Sketch* ScriptView_GetShownScript(Book** book = nullptr);
// The caption after a script's name changed: "^A Script" with the new name (none: the
// script's own), "Script View" for a script without a name. Nothing for a script not shown.
void ScriptView_UpdateTitle(Sketch* script, const char16_t* newName);
// The comment text shown when the tool has none (capacity units, terminator included).
void GetDefaultCommentTextForCurrentScript(char16_t* buffer, int32_t capacity);
// Takes the edited comment from the view into the shown script (no comment when it is the
// default text). Nothing for a script not shown.
void ScriptView_StoreEditedComment(Sketch* script);
// The script is going away: a view showing it shows nothing.
void ScriptView_AboutToDisposeTool(const Sketch* script);

// Rows (1 .. count).
int32_t ScriptView_GetStatementCount();
// The "Steps:" row.
int32_t ScriptView_GetStepsRow();
int32_t ScriptView_GetState();
// The match of state 2: the givens, in order, that the frontmost selection matches; -1 when
// the selection does not fit.
int32_t ScriptView_GetMatched();
// Everything about a row, each output optional: the string-table row of its template (13,
// 152-156; 0 for a step or a blank row), the given's position in the givens list (-1 for
// other rows), the blank kind, the script object (none for headers and blanks), a new
// notation tree (none for a blank row, or when memory ran out; the caller disposes it) and
// its status. A row outside 1..count is fatal.
void ScriptView_GetStatementInfo(int32_t row, int32_t* templateRow, int32_t* givenIndex, int32_t* blankKind,
                                 GObj* object, MemRef* mfs, int32_t* status);
// The same with every output asked for.
void ScriptView_GetStatementMFS(int32_t row, int32_t* templateRow, int32_t* givenIndex, int32_t* blankKind,
                                GObj* object, MemRef* mfs, int32_t* status);
// Just the notation for drawing and printing (none for a blank row).
MemRef ScriptView_GetStatementDisplayMFS(int32_t row, int32_t* blankKind, int32_t* status);
// The row's object, and whether the row can be dragged: a given row of a tool with more than
// one given, outside state 0.
GObj ScriptView_GetStatementDragInfo(int32_t row, int32_t* draggable);
// The row of a script object of the shown script.
int32_t ScriptView_StatementIndexFromGObj(GObj sobj);
// The row that holds the pixel offset, walking from the start row down (offset above 0) or
// up; each row's height is its laid-out ascent and descent, each at least the minimum, 4 for
// a blank row. 1 above the top, 0 below the last row.
int32_t ScriptView_StatementAtOffset(const MFS_Style* style, int32_t minAscent, int32_t minDescent, int32_t startRow,
                                     int32_t offset);
// The widest row's laid-out width in the style, cached until the rows or the size change.
int32_t ScriptView_GetWidestStatement(const MFS_Style* style);
// One point smaller or larger: 0 (refused) to shrink below 9 or grow above 256, else 1.
int ScriptView_ChangeTextSize(MFS_Style* style, int grow);

// Editing the script.
// Moves the given one place toward the other (see the .cpp); 1 with the new count, or 0
// with a warning for identical givens or givens not in the list.
int ScriptView_FlipTwoGivens(GObj given, GObj otherGiven, int32_t* count);
// Moves a dragged given to the list row (counted from 0, the first header being 0) before
// which it is dropped, taking that group's assumed flag; 0 with a warning when it is not a
// given.
int ScriptVew_MoveGivenToSpecificRow(GObj movingGiven, int32_t row);
// The shown tool changed: its book is marked modified; a tool of the tool folder reports
// soft error 151 instead, once per shown tool.
void ScriptView_MarkScriptDirty();
// An object of the shown script changed (when the script is the current sketch): its rows
// are recomputed, optionally after marking the script dirty.
void ScriptView_RefreshStatementList(GObj gobj, int markDirty);
// Ends tool playback and opens the properties dialog on the script object.
void ScriptView_DoPreferences(GObj sobj);
// 0 for a given, else the formatting abilities of the object's kind; *flag 1. Fatal for an
// object outside the shown script.
void ScriptView_GetGObjSpecificContext(GObj sobj, int32_t* context, int32_t* flag);

// Status.
// Whether the step button is enabled and the status text (kScriptViewStatusUnits units).
void ScriptView_GetCurrentStatus(int32_t* stepEnabled, char16_t* text);
// Recomputes the match of state 2; stops stepping when the stepping sketch is no longer
// frontmost. Called whenever the frontmost selection changes.
void ScriptView_FrontmostSketchSelectionChanged();
// The tool in use under the mouse waits for the given (its position in the givens list; -1:
// none, back to state 2) and may construct it. Ignored for another script.
void ScriptView_ToolPlayStatusChanged(const Sketch* script, int32_t given, int32_t mayConstruct);

// Stepping.
// One press of the step button (see the .cpp): the fast flag while more steps remain, else 0.
int ScriptView_PressStepButton(int fast);
// Ends stepping: with hide the objects shown only for stepping are hidden again in one undo
// step; with reselect the productions are selected. The disposal argument goes to
// Playback_Dispose.
void StopStepping(int hide, int reselect, int disposal);
void ScriptView_StopSteppingIfStepping();
// Before the selection is deleted while stepping: asks; 0 when the user cancels, else stepping
// stops and 1.
int ScriptView_ConfirmStopSteppingForCommand();
// Highlights the sketch object stepped for the script object (none: removes the highlight);
// whether an object is highlighted.
int ScriptView_HighlightPotentialSketchMatch(GObj sobj);
// The role bookkeeping's call for an object holding the stepping role (30) that changes
// state: 0 going away, 1 deleted, 2 its creation undone, 3 redone. Whether the object leaves
// the role.
int ScriptView_SteppedMatchChangingStatus(GObj gobj, int32_t newState);
// The sketch stepped in, or none.
Sketch* ScriptView_GetSteppingSketch();
// The next script object to produce while stepping (its table position), -1 when not stepping.
int32_t ScriptView_GetNextStep();
// Whether the view is waiting out the moment after the last step before it stops.
int ScriptView_StopIsPending();
