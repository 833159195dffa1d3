// The notation editor: one session edits one notation tree in place. Captions and labels in
// a sketch, the notation edit window and the notation test window open a session on a root
// and feed it keys, typed text, template and symbol insertions, style changes, mouse
// presses and clipboard commands. The session keeps a selection of two caret indices, a
// caret line drawn by inversion, a style for the next text typed at the caret, a one-level
// undo snapshot of the whole tree, and the client's callbacks, through which the client
// learns of every change and redraws.
#pragma once

#include <cstdint>

#include "mfs/mfs_context.h"
#include "mfs/mfs_plain_text.h"
#include "mfs/mfs_style.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_ticks.h"

struct MFS_EditContext;
struct MFS_EditTrackerHead;

using MFS_EditTrackProc = void (*)(void* clientData);
using MFS_EditChangeProc = void (*)(MFS_EditContext* session, void* clientData);
using MFS_EditStyleProc = void (*)(MFS_EditContext* session, const MFS_Style* style);
// May change the tree (in place or by another one) or refuse it with 0.
using MFS_EditTreeFilterProc = int (*)(MFS_EditContext* session, MemRef* tree);
using MFS_EditTerminateProc = void (*)(MFS_EditContext* session, int32_t argument);
// Ends the client's tracking of the press (the client calls the continuation with mouse up).
using MFS_EditCancelProc = void (*)(void* clientData);
using MFS_EditTrackerProc = void (*)(int32_t mouseUp, INT_Point point, MFS_EditTrackerHead* tracker);

// What every mouse tracker of a session begins with.
struct MFS_EditTrackerHead {
  MFS_EditTrackerProc handler;
  MFS_EditCancelProc cancel;
  void* clientData;
  MFS_EditContext* session;
};

// One press in the text, from the press to the release.
struct MFS_EditTracker {
  MFS_EditTrackerHead head;
  int32_t extend;       // the press extends the selection, or the drag has started
  int32_t doubleClick;  // the second press of a double click
  int32_t phase;        // 0 before the first step, 1 pressed, 2 dragging
  int32_t left;
  int32_t right;
  int32_t wordLeft;  // the word of a double click
  int32_t wordRight;
  int32_t clickCaret;
  OS_Tick dragDeadline;  // when a held press starts to select
};

// A drag of the soft-wrap margin.
struct MFS_EditMarginTracker {
  MFS_EditTrackerHead head;
  int32_t margin;      // the wrap width now
  int32_t grabOffset;  // the pointer's distance from the margin when pressed
};

struct MFS_EditContext {
  MFSDrawContext context;  // the client's window and style; pen at the rectangle's baseline
  INT_Rect rect;           // the session's area in the window
  MemRef root;             // owned by the session until it ends
  int32_t lastWasSelectionChange;
  int32_t selLeft;
  int32_t selRight;
  MFS_Style commonStyle;  // the style last reported to the client
  MemRef ownHandle;
  int32_t lockState;
  int32_t activeEndIsRight;  // which end Shift moves
  OS_Tick doubleClickDeadline;
  int16_t lastClickX;
  int16_t lastClickY;
  int32_t verticalMotion;  // the last key was Up or Down
  int32_t lastClickFlag;
  int32_t undoSuspendCount;
  int32_t midComposition;
  int32_t caretVisible;
  INT_Point caretTop;
  INT_Point caretBottom;
  OS_Tick caretBlinkDeadline;
  INT_Point verticalMotionPoint;  // the probe kept across Up and Down
  int32_t verticalMotionCaret;
  MFS_EditTrackProc trackCallback;
  MFS_EditChangeProc changeCallback;
  void* clientData;
  MFS_EditStyleProc styleCallback;
  MFS_EditTreeFilterProc pasteFilter;
  MFS_EditTreeFilterProc copyFilter;
  MFS_EditTerminateProc terminateCallback;
  MemRef undoTree;     // the snapshot, or none
  int32_t undoIsUndo;  // 1: the state before the last edit; 0: the state undone
  int32_t undoLeft;
  int32_t undoRight;
  MFS_Style transientStyle;  // for the next text typed at the caret; empty when none
  int32_t transientCaret;
  MFS_EditTrackerHead* activeTracker;
};

// Initial selections of MFS_Edit.
constexpr int32_t kMFSEdit_CaretAtStart = 0;
constexpr int32_t kMFSEdit_CaretAtEnd = 1;
constexpr int32_t kMFSEdit_SelectAll = 2;

// Special keys.
enum MFSEditKey : int32_t {
  kMFSKey_Left = 2,
  kMFSKey_Right = 3,
  kMFSKey_Up = 4,
  kMFSKey_Down = 5,
  kMFSKey_BackwardDelete = 6,
  kMFSKey_ForwardDelete = 7,
  kMFSKey_Enter = 8,
  kMFSKey_Tab = 9,
  kMFSKey_SelectAll = 10,
  kMFSKey_Home = 11,
  kMFSKey_End = 12,
  kMFSKey_TextLeft = 13,
  kMFSKey_TextRight = 14,
  kMFSKey_TextCenter = 15,
  kMFSKey_TextCenter2 = 16,
  kMFSKey_WordRight = 17,
  kMFSKey_WordLeft = 18,
  kMFSKey_NewFraction = 100,
  kMFSKey_Brackets = 101,
  kMFSKey_Parens = 102,
  kMFSKey_Curly = 103,
  kMFSKey_Exponent = 104,
  kMFSKey_SquareRoot = 105,
  kMFSKey_Abs = 106,
  kMFSKey_Subscript = 107,
};
// A key code with this bit inserts the symbol whose code is the rest.
constexpr int32_t kMFSKey_SymbolBit = 0x800;

// The Edit command family, whose menu state follows the session's undo.
constexpr int32_t kMFSEdit_UndoFamily = 6;

// Session.
// A session on the root (which it owns until it ends), or none when memory is short. The
// root must be a root (fatal otherwise). The context gives the window and the running style.
MFS_EditContext* MFS_Edit(MemRef root, const MFSDrawContext* context, const INT_Rect* rect, int32_t initialSelection,
                          MFS_EditTrackProc trackCallback, MFS_EditChangeProc changeCallback, void* clientData,
                          MFS_EditStyleProc styleCallback, MFS_EditTreeFilterProc copyFilter,
                          MFS_EditTreeFilterProc pasteFilter, MFS_EditTerminateProc terminateCallback);
// Ends the session and frees it; the caller owns the returned root.
MemRef MFS_Edit_TerminateEditingSession(MFS_EditContext* session, int32_t argument);
// The session whose block the handle names (a sketch keeps its session by handle).
MFS_EditContext* MFS_Edit_FromHandle(MemRef handle);

// Selection and keys.
void MFS_Edit_SetSelection(MFS_EditContext* session, int32_t left, int32_t right);
void MFS_Edit_SelectAll(MFS_EditContext* session);
void MFS_Edit_HandleSpecialKey(MFS_EditContext* session, int32_t code, int32_t shift);

// Editing.
// Types the text at the selection (CR, LF and their pairs break lines; a NUL ends it); 1
// when something was inserted.
int MFS_Edit_InsertText(MFS_EditContext* session, const char16_t* text, int32_t length);
// One run of typed text without line breaks; 1 when inserted.
int MFS_Edit_InsertTypedRun(MFS_EditContext* session, const char16_t* text, int32_t length);
// Inserts a tree (a root, taken over) at the selection; a failure beeps.
void MFS_Edit_HandleMFSInsertion(MFS_EditContext* session, MemRef tree);
// Puts the node (a free root, taken over) at the selection: a range is replaced and, when
// selectionField is given, moved into that field of the node. With a caret the field is
// selected afterwards, with a range the target. 1 on success.
int InsertOrReplaceNode(MFS_EditContext* session, MemRef node, MemRef field, MemRef target, MemRef selectionField);
// Deletes [*left, *right); both end at the place of the edit.
void MFS_Edit_DeleteRange(MFS_EditContext* session, int32_t* left, int32_t* right);
// The Clear command: deletes the selected range.
void MFS_Edit_ClearSelection(MFS_EditContext* session);

// Styles.
// A range takes the style; a caret keeps it for the next text typed there.
void MFS_Edit_ApplyStyle(MFS_EditContext* session, const MFS_Style* style);
// A font-size step: each run of the range takes the size the procedure makes of its own
// size and the step; a caret keeps the stepped size for the next text typed there.
void MFS_Edit_ApplySizeStep(MFS_EditContext* session, int32_t (*proc)(int32_t size, int32_t step), int32_t step);
void MFS_Edit_CollectCommonStyle(MFS_EditContext* session, MFS_Style* style);
// Stores the common style and gives it to the client's style callback.
void MFS_Edit_ReportStyle(MFS_EditContext* session);

// 1 with the placeholder ("?") after the selection start (before the selection end when
// backwards), wrapping around; 0 when the tree has none.
int TabNavigateToNextNode(MFS_EditContext* session, int32_t backwards, int32_t* left, int32_t* right);

// Undo: one snapshot of the whole tree, shared by consecutive edits.
void MFS_Edit_CheckpointForUndo(MFS_EditContext* session, int32_t selectionChange);
// undo 1 undoes, 0 redoes.
void MFS_Edit_UndoRedo(MFS_EditContext* session, int32_t undo);
// redo 0 asks whether undo is possible, 1 whether redo is.
int MFS_Edit_CanUndoRedo(MFS_EditContext* session, int32_t redo);
// Nested suspension of undo tracking of selection changes (an input method's composition).
void MFS_Edit_SuspendResumeUndoTracking(MFS_EditContext* session, int32_t suspend);
void MFS_Edit_MidCharacterComposition(MFS_EditContext* session, int32_t on);

// Mouse.
// A press at the point; 1 with the tracker that the client continues, 0 when it cannot be
// made (nothing changed).
int MFS_Edit_HandleMouseDown(MFS_EditContext* session, INT_Point point, int32_t extend, MFS_EditCancelProc cancel,
                             void* clientData, MFS_EditTrackerHead** tracker);
// A press on the soft-wrap margin.
int MFS_Edit_HandleMouseDownInSoftWrapMargin(MFS_EditContext* session, MFS_EditCancelProc cancel, void* clientData,
                                             INT_Point point, MFS_EditTrackerHead** tracker);
// Each move, and once the release (mouseUp 1), which frees the tracker.
void MFS_Edit_HandleMouseDraggingContinuation(int32_t mouseUp, INT_Point point, MFS_EditTrackerHead* tracker);
void MFS_Edit_MouseTrack(int32_t mouseUp, INT_Point point, MFS_EditTrackerHead* tracker);
void MFS_Edit_MarginTrack(int32_t mouseUp, INT_Point point, MFS_EditTrackerHead* tracker);

// Caret.
// Shows the caret of an empty selection and starts its blinking; clears the caret style.
void StartupPossibleCaretCursor(MFS_EditContext* session);
// Inverts the caret line (drawing 1 inside a redraw of the window, 0 on the window at once).
void StrobeCaretCursor(MFS_EditContext* session, int32_t drawing);
void MFS_Edit_HideCaret(MFS_EditContext* session);
// Called at idle: toggles the caret once its blink is due.
void MFS_Edit_BlinkCaret(MFS_EditContext* session);

// Drawing.
void MFS_Edit_RenderSession(MFS_EditContext* session);
// Erases the session's rectangle first.
void MFS_Edit_RedrawSession(MFS_EditContext* session);
// How far to scroll so that the caret, with 10 pixels around it, shows in the rectangle.
void MFS_Edit_GetCaretScrollDelta(MFS_EditContext* session, const INT_Rect* visible, int32_t* dx, int32_t* dy);

// Clipboard. The three forms of a cut or copied range, each a NUL-terminated block (tag
// "mfs_edit: CutSelectionToClipboard") whose size counts the NUL; none when not made.
struct MFS_ClipForms {
  MemRef markup;  // UTF-8 markup
  int32_t markupSize;
  MemRef text;  // plain UTF-8 text
  int32_t textSize;
  MemRef asciiText;  // plain text with symbols by their spelled names
  int32_t asciiTextSize;
};
// Frees the forms' blocks and clears them.
void MFS_ClipForms_Dispose(MFS_ClipForms* forms);
// Removes the range from the tree and makes the forms from it; 1 when something was produced.
int CutSelectionToClipboard(MFS_EditContext* session, MemRef* root, int32_t* left, int32_t* right,
                            MFS_ClipForms* forms);
// 1 when the selection was cut (the forms made, the range removed).
int MFS_Edit_ClipCut(MFS_EditContext* session, MFS_ClipForms* forms);
// 1 when the forms of the selection were made.
int MFS_Edit_ClipCopy(MFS_EditContext* session, MFS_ClipForms* forms);
// No fallback encoding for pasted markup.
constexpr int32_t kMFSEdit_NoFallbackEncoding = -1;
// Pastes the block: markup (length in bytes; read as UTF-8, then once more in the fallback
// encoding when that fails to parse) or plain UTF-16 text (length in units). Never reads
// past the block's own size.
void MFS_Edit_ClipPaste(MFS_EditContext* session, MemRef block, int32_t length, int32_t isMarkup,
                        int32_t fallbackEncoding);

// Helpers of editing (plain 8-bit text becomes notation through mfs_plain_text.h).
// The index of the next line break (CR, LF, CR LF or LF CR) in the text, with its length
// in *breakLength; length and 0 when there is none.
int32_t MFS_FindLineBreakW(const char16_t* text, int32_t length, int32_t* breakLength);
// 1 when some ancestor keeps line breaks inside the node (a template field).
int MFS_IsInsideFieldHolder(MemRef node);
// Turns the stacks of the tree into runs, except stacks held directly by field holders.
void MFS_FlattenStacksForField(MemRef* tree);
// The copy that Copy works on.
MemRef MFS_DuplicateForCopy(MemRef root);
