// Notation edit sessions in a sketch: captions edited in place (a text session) and a
// parameter's value edited in its inline frame (a value session). A session opens the
// notation editor on a copy of the object's text, hands it keys and typed text, keeps its
// frame, draws it over the sketch as a drawing effect, applies styles and colours, and at
// the end commits the text: a new caption, an edited one, an emptied one (deleted), or a
// parameter's value. One session runs at a time in the whole process; it belongs to the
// sketch that was current when it started. Keys, styles and colours act on the frontmost
// sketch, drawing and ending on the current one.
//
// Live references to other objects inside an edited caption are inserted, copied and
// pasted by sketch/sketch_mfs_glim.h.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "mfs/mfs_style.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_colors.h"
#include "porvane/web.h"

struct MFS_EditContext;
struct MFSDrawContext;
struct OS_DrawingWindow;

// Session modes.
constexpr int32_t kSketchMFS_TextSession = 0;
constexpr int32_t kSketchMFS_ValueSession = 1;
constexpr int32_t kSketchMFS_Ended = 2;

// Messages the session shouts: to the edited object's listeners when its session starts
// and ends, to the sketch's listeners when a session starts and ends.
constexpr int32_t kGObjMessage_SessionStarted = 4;
constexpr int32_t kGObjMessage_SessionEnded = 5;
constexpr int32_t kSketchMessage_SessionStarted = 2;
constexpr int32_t kSketchMessage_SessionEnded = 3;

// Results of a start beyond 0 (started) and 100 (no memory).
constexpr int32_t kSketchMFS_Refused = 101;

// Opens a session on the object in the current sketch: mode 0 edits its text (newCaption 1
// for a caption made for this session; the frame at least minHeight tall until the text
// grows taller), mode 1 its value. 0 when started, or already editing this object; 100
// without memory; 101 when the editor refuses, or while another session runs (nothing
// changes then). Fatal for an object without notation.
int32_t Sketch_MFS_StartGObjSession(GObj gobj, int32_t newCaption, int32_t mode, int32_t minHeight);
// Ends the current sketch's session, keeping (accept 1) or dropping the edit; only the
// modal state is cleared when it has none.
void SketchMFS_TerminateSession(int32_t accept);

// A value session on the current sketch's only selected object, a parameter edited in
// place, with all its text selected; 1 when it started.
int SketchMFS_StartParameterValueSession();
// A special key for the front sketch's session (1 Escape, 8 Return, 9 Tab, 10 select all,
// the editor's other codes); extend is Shift.
void SketchMFS_HandleSessionKey(int32_t key, int32_t extend);
// Typed text for the front sketch's session; the caret is then scrolled into view.
void SketchMFS_HandleCharacterInput(const char16_t* text, int32_t length);
// With an empty selection, scrolls the front sketch so that the caret shows with 10 pixels
// around it; the scroll applied, when asked.
void SketchMFS_ScrollCaretIntoView(INT_Point* delta);
// Whether the current sketch's session frame (inflated by 5 and 3) holds the point; the
// out flag says whether it lies in the 5 x 5 size box at its bottom right.
int SketchMFS_PointInSessionFrame(INT_Point point, int* inSizeBox);
// Tells the running value session that the measurement rebuilt its object's text.
void SketchMFS_MidEdit_NotifyRemanufacturedMetaTextGObj(GObj gobj);
// Hands a tree (taken over) to the front sketch's session for insertion at its selection;
// with no session it is disposed.
void SketchMFS_InsertMFS(MemRef tree);
// Fills the rectangle in the colour through the context; with ownPass as a drawing pass of
// its own, else with the context's font realized again afterwards.
void SketchMFS_RenderEditSession(MFSDrawContext* context, const INT_Rect* rect, OS_Color color, int32_t ownPass);

// One idle tick of an open session (its caret blinks). The session is the handle the
// sketch keeps (MFS_Edit_FromHandle).
void SketchMFS_IdleTick(MemRef session);
// 1 with the inflated frame of the session, else 0.
int SketchMFS_GetSessionRect(MemRef session, INT_Rect* rect);
// Whether the frontmost sketch has a stylable (text) session.
int Sketch_MFS_IsSessionActive();
// Whether the session's selected range holds something.
int SketchMFS_SessionHasSelectedRange(MemRef session);

// Styles and colours, on the front sketch. Without a session they go to the selected
// objects. A style in a text session goes to the editor, and with a caret or the whole
// text selected (unless Shift) also becomes the caption default. A value session takes no
// style (logged once). Fatal without a front sketch.
void Sketch_MFS_ApplyStyle(const MFS_Style* style, int32_t relativeSize, int32_t shift);
void Sketch_MFS_ApplyColor(OS_Color color, int32_t keepDefaults);
// Toggles one attribute against the common style (the attribute goes off when the common
// style has the value already). Fatal without a session in the front sketch.
void Sketch_MFS_ToggleAttribute(int32_t index, int16_t value, int32_t shift);
// 1 with the common style of the front sketch's text session, or without a session of its
// selected objects; 0 for a value session or nothing selected.
int Sketch_MFS_CommonStyle(MFS_Style* style);

// For the live-reference side of a session.
// The running session's editor, object, mode and the threads of the objects the text
// refers to and of the objects made during the session; none while no session runs.
MFS_EditContext* SketchMFS_RunningEdit();
GObj SketchMFS_EditedGObj();
int32_t SketchMFS_Mode();
WebThread* SketchMFS_SessionGlimMap();
WebThread* SketchMFS_SessionPotentialObjs();
// The session frame as the editor keeps it (not inflated).
INT_Rect SketchMFS_Frame();
