// The calculator's expression editor: one editing session of an infix token array at a
// time, held in a single module-level record. The dialog that shows the calculator owns
// the window, the keypad and a timer; it forwards keys, typed characters, clicks, menu
// choices and timer ticks to the operations here and redraws through them, each time with
// a notation drawing context for the expression pane. User-interface thread only.
#pragma once

#include <cstdint>

#include "calc/calc_tokens.h"
#include "mfs/mfs_context.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_ticks.h"
#include "porvane/web.h"

// The caller's record of the objects that value and function tokens may name: token
// 0x6000 + i or 0x7000 + i names cell i of the thread. A new parameter made from inside the
// calculator is appended to it.
struct CalcPossibleParents {
  WebThread parents;
};

// One token of the edited array with its notation and its place in the wrapped layout.
struct CalcEditToken {
  MemRef node;       // built on first draw and kept; none until then
  CalcToken token;
  int32_t line;      // layout line, 0 first
  int16_t x;         // left edge in pane coordinates
  int16_t y;         // top of the line before scrolling: line * lineHeight + 2
};

// The enabling words.
enum CalcEditEnabling : int32_t {
  kCalcEnable_Digits = 0,
  kCalcEnable_Point = 1,
  kCalcEnable_Operators = 2,
  kCalcEnable_Minus = 3,
  kCalcEnable_RightParen = 4,
  kCalcEnable_Operand = 5,  // values, functions, "(", pi, e, the independent variable
  kCalcEnable_Unit = 6,
  kCalcEnable_Backspace = 7,
  kCalcEnable_Valid = 8,    // the whole expression compiles (perhaps once parentheses are closed)
  kCalcEnable_Changed = 9,  // words 0-8 changed since they were last read
  kCalcEnable_Pick = 10,    // sketch values may be picked by clicking them
  kCalcEnable_PreviewStale = 11,
  kCalcEnable_CompileResult = 12,
  kCalcEnable_ParentStamp = 13,  // sum of the preview parents' change counters, 0 no check
};
constexpr int32_t kCalcEnablingWords = 14;

constexpr int32_t kCalcTypeaheadCapacity = 20;
constexpr int32_t kCalcChoiceCapacity = 256;
constexpr int32_t kCalcMaxChoices = 4;

using CalcEditTrackingProc = void (*)();

struct CalcEditSession {
  int32_t exprType;
  const char16_t* functionName;  // the caller's buffer
  int32_t useFunctionNotation;   // 1: f(x) = ...; 0: y = ...
  int32_t tokenCount;
  MemRef tokens;                 // tokenCapacity CalcEditTokens
  CalcPossibleParents* possibleParents;
  int32_t tokenCapacity;
  INT_Rect paneRect;
  int32_t lineHeight;
  int32_t maxAscent;
  int32_t firstVisibleLine;
  int32_t visibleLines;
  int32_t verticalMoveActive;
  int16_t verticalMovePoint[2];
  int32_t verticalMoveIndex;
  int32_t selStart;
  int32_t selEnd;
  int32_t validTokenCount;
  int32_t movingEndIsEnd;
  OS_Tick doubleClickDeadline;
  int16_t lastClickPoint[2];
  int32_t lastClickSide;
  int32_t caretShown;
  int16_t caretRect[4];  // left, top, right (= left), bottom
  OS_Tick caretBlinkDeadline;
  int32_t typeaheadLength;
  int32_t enabling[kCalcEnablingWords];
  OS_Tick previewRecheckDeadline;
  int32_t typeaheadPending;
  OS_Tick typeaheadDeadline;
  int32_t choiceCount;
  char16_t choices[kCalcMaxChoices][kCalcChoiceCapacity];
  WebThread previewParents;
  CalcEditTrackingProc trackingCallback;
  char16_t altNameLists[2][kCalcChoiceCapacity];
  char16_t typedChars[kCalcTypeaheadCapacity];
  int32_t active;  // 1 between commence and terminate
};

// The one session.
extern CalcEditSession gCalcEditSession;

// Sessions.
// Starts a session on a copy of the expression's tokens, the caret after the last one. 1, or
// 0 when the token array cannot be allocated (nothing is left allocated).
int CalcEdit_CommenceSession(const CalcInfixExpr* expr, CalcPossibleParents* possibleParents,
                             const char16_t* functionName, CalcEditTrackingProc trackingCallback,
                             int32_t useFunctionNotation);
// Ends the session. With a flag pointer, stores the notation choice there; with an
// expression (OK), replaces its tokens by the edited ones with any open parentheses closed.
// Returns 0, or 100 when memory ran out while handing the tokens back (the expression is
// then left empty).
int32_t CalcEdit_TerminateSession(CalcInfixExpr* expr, int32_t* useFunctionNotation);
// Closes every open parenthesis of the expression. 0, or 100 when the tokens could not grow
// (they are then freed and the expression is empty).
int32_t AddClosingParensIfNeeded(CalcInfixExpr* expr);

// Editing.
// Inserts at the caret or over the selection, pairing an opened group with its ")" and
// stepping over a ")" already there. 1, or 0 when the array cannot grow.
int CalcEdit_InsertToken(CalcToken token);
// Deletes the selection, or the token before (backspace) or after (forward) the caret,
// with the ")" of a group left empty.
void CalcEdit_DeleteTokens(int forward);
// +1 per group opener, -1 per ")" over the whole array.
int32_t CalcEdit_ParenBalance();
// Recomputes the enabling words; without permission every key is disabled.
void CalcEdit_CheckControlEnabling(int permission);

// State queries.
// Copies words 0-8, stores word 10 in *pick, returns word 9 and clears it.
int32_t CalcEdit_GetEnablingState(int32_t* flags, int32_t* pick);
// Stores 8 while a typeahead is pending, else the last compile result; returns whether the
// preview is stale.
int32_t CalcEdit_GetPreviewState(int32_t* state);
int32_t CalcEdit_GetExpressionType();
// A new parameter inserted at the caret when operands are allowed (*ran = 1 then).
int CalcEdit_CreatePendingParameter(int32_t* ran);
void CalcEdit_MarkPreviewStale();
void CalcEdit_RefreshEnabling();
// The token at the index (tests and the dialog's key flashing); 0 outside the array.
CalcToken CalcEdit_TokenAt(int32_t index);

// Notation and preview.
// A new notation tree for the token as the pane shows it, or none.
MemRef TokenToMfsNode(CalcToken token);
// A new tree of the preview, owned by the caller: the expression as it will stand in the
// sketch (the longest prefix that compiles, then a marker when unfinished), with a
// calculation's value; the typeahead's choices while one is pending; none for nothing.
MemRef CalcEdit_GetPreviewNode();
// 1 when the tokens are a number: digits, the point and units, perhaps a leading minus.
int CalcEdit_IsPlainNumber(const CalcInfixExpr* expr);
// For a calculation, the sum of the change counters of the preview's parents; else 0.
int32_t CalcEdit_SumParentChangeCounters();

// The pane. Every operation takes the pane's drawing context (none: nothing is drawn).
void CalcEdit_InsertTokenAndRedraw(CalcToken token, MFSDrawContext* context);
// Portable special keys: 2-5 arrows, 6 backspace, 7 delete, 10 select all, 11 home, 12 end;
// extend is Shift.
void CalcEdit_HandleSpecialKey(int32_t key, int extend, MFSDrawContext* context);
// Tracks a press until the button is released: a click places the caret, a second click
// soon after selects the token or number there, a held press drags a selection.
void CalcEdit_HandleMouseDown(INT_Point point, int extend, MFSDrawContext* context);
// Lays out and draws every token and the caret; a given rectangle becomes the pane.
void CalcEdit_DrawExpression(MFSDrawContext* context, const INT_Rect* paneRect);
// Blinks the caret, watches the preview's parents and the typeahead; returns whether the
// preview must be rebuilt.
int32_t CalcEdit_TimerTick(MFSDrawContext* context);
void CalcEdit_SelectAll(MFSDrawContext* context);
// For front ends that report double clicks, drags and releases as events of their own.
void CalcEdit_ExtendSelectionAtLastClick(MFSDrawContext* context);
void CalcEdit_HandleMouseDrag(INT_Point point, int extend, MFSDrawContext* context);
void CalcEdit_HandleMouseUp(INT_Point point, MFSDrawContext* context);
// The selection, normalised and clamped; the caret is restarted and the pane redrawn.
void CalcEdit_SetSelection(int32_t start, int32_t end, MFSDrawContext* context);
// Hit testing: the caret index nearest the point; *side 1 when it lies before the token hit.
int32_t CalcEdit_FindCaretClosestToPoint(INT_Point point, int32_t* side);
// The caret line at the index, in caretRect.
void CalcEdit_ComputeCaretPosition(int32_t index);
// Scrolls so that the index's line shows; 1 when it had to scroll.
int CalcEdit_ScrollToShow(int32_t index);
// The token or number (with its sign) around the caret, on the side the click fell.
void CalcEdit_ComputeExtendedSelectionAroundCaret(int32_t side, int32_t* start, int32_t* end);

// Typeahead and menus.
// The display of the pending typeahead's choices, or none.
MemRef CalcEdit_GetChoicesNode();
// One typed character (the locale's decimal separator given as "."; Tab and space too):
// completed against the names that may stand here, inserted when unique, else pending
// until a further character decides. Reports whether it was used and what was inserted.
void CalcEdit_HandleTypedChar(char16_t ch, MFSDrawContext* context, int* handled, int* inserted, CalcToken* token);
// The same with the top-level flag; 0 as the character only from its own recursion.
void CalcEdit_TypeaheadChar(char16_t ch, MFSDrawContext* context, int topLevel, int* handled, int* inserted,
                            CalcToken* token);
// The token family an object may be typed as: 0x7000 a function, 0x6000 a value named by
// its label or not named; 0 for one that cannot be typed.
CalcToken CalcEdit_ValueTokenFamily(MemRef gobj);

// Menu kinds.
constexpr int32_t kCalcMenu_Values = 0;
constexpr int32_t kCalcMenu_Functions = 1;
constexpr int32_t kCalcMenu_Units = 2;
constexpr int32_t kCalcMenu_Equation = 3;
// Fills the platform menu (made by OS_BalloonMenu_Create or the dialog) with owner-drawn
// items of the kind. 1, or 0 after disposing what was built.
int CalcEdit_BuildCalculatorMenu(void* menu, int32_t kind, void* ownerDraw);
// Runs the chosen item's command: 1 when it ran.
int CalcEdit_DoCalculatorMenuAction(int32_t itemData);
// The item's notation for owner drawing, and the sketch object behind a value or function.
MemRef CalcEdit_GetMenuItemNode(int32_t itemData);
MemRef CalcEdit_GetMenuItemGObj(int32_t itemData);
// The items in order: their count, and each one's item data, command and check mark.
int32_t CalcEdit_GetMenuItemCount();
int32_t CalcEdit_GetMenuItemData(int32_t index, uint16_t* command, int32_t* checked);
void CalcEdit_DisposeCalculatorMenu();
