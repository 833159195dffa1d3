// The port's side of the notation back end: the services beneath the MFS_OS_ entries that
// the rest of the port and its tests reach directly. A notation pass draws with the painter
// of its drawing window in the aliased interface; the fonts and pens it realises live in
// one program-wide cache whose cells are freed when the pass that made them ends, and a
// text node's fallback word remembers whether its text needs the Symbol font.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "porvane/os/os_colors.h"

class QPainter;
class QWidget;
struct MFSDrawContext;
struct MFS_Style;
struct OS_DrawingWindow;
struct Win_FontDC;

// The fallback word of a text node: the font number in the high 16 bits, the state in the
// low 8 bits.
constexpr int32_t kFallbackState_Undecided = 1;
constexpr int32_t kFallbackState_Plain = 2;   // the text draws in its own font alone
constexpr int32_t kFallbackState_Needed = 3;  // the text needs the Symbol font somewhere
uint32_t MFS_OS_MakeFallbackState(int32_t font, int32_t state);
int32_t MFS_OS_FallbackStateFont(uint32_t word);
int32_t MFS_OS_FallbackStateKind(uint32_t word);
// True for no word; a word of another font becomes undecided for this one; then true
// unless the text is known to be plain.
bool MFS_OS_MayNeedFallback(uint32_t* word, int32_t font);
// Stores the finding under the word's font; nothing for no word.
void MFS_OS_RecordFallbackState(uint32_t* word, bool needsFallback);

// The drawing window's switch to the aliased interface for a pass, and back. A window that
// is not bound but has an off-screen image gets a painter of its own on it for the pass.
void MFS_OS_PushGdiMode(OS_DrawingWindow* window);
void MFS_OS_PopGdiMode(OS_DrawingWindow* window);
// Opens and closes one nesting level of the font and pen cache on the window's painter.
void GdiCacheInitialize(OS_DrawingWindow* window);
void GdiCacheTerminate(OS_DrawingWindow* window);

// The style's colour (channels clamped to 1..256) blended toward the background by the
// opacity; the colour itself at opacity 1 and above.
OS_Color MFS_OS_BlendColor(const MFS_Style* style, OS_Color background, float opacity);
// The running style's colour on the context's window at the context's opacity.
OS_Color MFS_OS_GetContextColor(const MFSDrawContext* context);
// The system window colour, each channel lowered by 25 (at least 1).
void MFS_OS_GetDimmedWindowColor(OS_Color* color);
// A solid pen of the width in the context colour, made only when it differs from the one
// selected; RealizeStrokeWidth rounds the width and keeps it at least 1.
void MFS_OS_RealizePenSize(MFSDrawContext* context, int32_t width);
void MFS_OS_RealizeStrokeWidth(MFSDrawContext* context, float width);
// The physical font size of the style divided by 9, at least 1.
int32_t MFS_OS_GetStrokeWidth(const MFS_Style* style);

// The caret index for the pixel offset from the text's left end in the device's font: the
// character under the offset is split at its middle. before is 1 when the caret lies
// before that character. 0 when the extents could not be had (the caret is then 0, before).
int PrivGdiFindTextCaretFromPixel(const Win_FontDC& dc, const char16_t* text, int32_t n, int32_t px, int32_t* index,
                                  int32_t* before);
int PrivGdiFindTextCaretFromPixelA(const Win_FontDC& dc, const uint8_t* text, int32_t n, int32_t px, int32_t* index,
                                   int32_t* before);

// A notation context over a painter (owner-drawn controls, menus): the drawing window is
// built over it; the style is a copy of the given one, or else made from the painter's
// font; bold makes it bold and 2 pixels larger. Release unbinds the painter.
void MFS_OS_InitContextForDC(MFSDrawContext* context, OS_DrawingWindow* window, QPainter* dc, const MFS_Style* style,
                             int bold);
void MFS_OS_ReleaseContextForDC(MFSDrawContext* context);

// Caret target: the drawing window of the notation edit session in progress (none when
// none); a caret line drawn on the view goes only to the target while one is set. Beginning
// on a window first hides the session's caret (none: no session to hide), so that no caret
// line is left behind on the window the session leaves.
struct MFS_EditContext;
void MFS_OS_BeginEditSession(MFS_EditContext* session, OS_DrawingWindow* window);
void MFS_OS_EndEditSession();
// The front sketch's drawing window becomes the caret target and is returned (none when
// there is none); with mayShowPalette the notation palette is shown when the user keeps it
// switched on.
OS_DrawingWindow* MFS_OS_AttachSessionWindow(int mayShowPalette);
// The document's test command: on the frontmost sketch, when the one selected object is a
// caption, opens its notation session and makes the window the caret target; otherwise a
// warning names what is missing.
void MFS_Win_TestStartSession(OS_DrawingWindow* window);
// Hooks of a notation session and of a notation editor window: nothing needs them here.
void MFS_OS_SessionHook(MFSDrawContext* context);
void MFS_Win_EditWindowHook(QWidget* window);
// Whether the primary mouse button is down now.
bool MFS_OS_IsMouseButtonDown();
// The cursor in the window's sketch coordinates, each kept within 16 bits; (0, 0) for a
// window without a widget.
void MFS_OS_GetMousePoint(const OS_DrawingWindow* window, int16_t* x, int16_t* y);

// Tears the cache and the colour stack down at exit, warning when a pass left cells.
void TermMfs_Win();

// What the cache made since the program started: fonts and pens realised into new cells.
struct MFS_GdiCounts {
  int32_t fontsMade;
  int32_t pensMade;
};
MFS_GdiCounts MFS_OS_Debug_GdiCounts();
