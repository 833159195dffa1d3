// What the core asks of the front end beyond drawing: running a menu command, handing over
// navigation and arrow keys, the status line, the bars of the main frame, the documents and
// views that show its books and sketches, and the book's page services. Documents are the
// opaque pointers that books and sketches keep (frontEndDocument).
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

struct Book;
struct INT_Point;
struct INT_Rect;
struct OS_DrawingWindow;
struct Sketch;

// Commands and keys.

// Runs the installed menu command of the slot when it is enabled, also after every modal
// state but 30 has ended; the dirty region is flushed to the views afterwards.
void OS_ExecuteMenuCommand(uint16_t slot);
// The arrow keys down now or pressed since the last poll, as a step (Left -1 and Right +1 in
// step[0], Up -1 and Down +1 in step[1]); true when any was. Auto-repeated key events are
// dropped from then on while an arrow key is held, so that they do not pile up behind a
// drag by arrow keys.
bool OS_PollArrowKeys(int32_t ignored, int16_t step[2]);
// Action 46: ends the script view's stepping and closes the active document window.
void OS_CloseFrontDocumentWindow(int32_t argument);
// Action 52: constructs the arc interior of the selection, a sector or a segment as the
// arc-interior submenu chose.
void OS_ConstructArcInterior(int32_t argument);

extern int32_t gNotationPaletteWanted;  // the user has the notation palette on
// Set around a hide of the notation palette that only records it as hidden and leaves its
// window alone (the format bar going away takes it along by itself).
extern int32_t gNotationPaletteStateOnly;
extern int32_t gFormatBarHiding;        // set by the format bar around its own hiding
extern int32_t gArcInteriorIsSector;    // 1 sector, 0 segment (initially 1)

// Status line.

// The status text changed: shown at the next scheduler tick (once for any number of changes),
// or at once with now set, which cancels the queued update.
void OS_NotifyStatusMessageHasChanged(int32_t now);
// The main frame's status text becomes the text ("" for none), painted at once.
void OS_SetStatusText(const char16_t* text);

// Bars; each does nothing while its bar does not exist.

// Hides (hide 1) a shown bar or shows (hide 0) a hidden one without activating it.
void OS_ShowHideMotionController(int32_t hide);
void OS_ShowHideToolbox(int32_t hide);
// Shows or hides the palette; its visibility before.
int32_t MFS_OS_ShowNotationPalette(int32_t show);
// The same for the text format bar; show 0 also clears gNotationPaletteWanted, and while the
// format bar hides itself the answer is 1 and nothing changes.
int32_t OS_ShowHideTextPalette(int32_t show);
bool OS_IsMotionControllerVisible();
bool OS_IsTextPaletteVisible();
bool OS_IsToolboxVisible();
// The motion controller's control of the pane (0-7) follows the core's pane state.
void OS_MotionBar_ShowPane(int32_t pane);
// The text format bar follows the selection; only the enabled state is used.
void OS_UpdateTextPaletteAffordance(int32_t a, int32_t b, int32_t c, int32_t d, int32_t enabled);
void OS_UpdatePasteAvailability();
// Whether local command 106 (animate) has a slot among the installed menu commands.
bool OS_HasAnimateCommandSlot();
// Shows (show 1) or hides the notation palette for its menu command; hiding also forgets
// that the user wants it.
void OS_ToggleNotationPaletteCommand(int32_t show);
// Whether the Shift key is down now.
bool OS_IsShiftKeyDown();

// Documents and views.

// The current sketch's document invalidates all its views and notes a pending redraw.
void OS_RefreshFrontDocumentViews();
void OS_Doc_UpdateAllViewsNow(void* document, int32_t immediate);
void OS_Doc_FadeAllOverlays(void* document);
int32_t OS_Doc_UpdateSketchVisibleRect(void* document);
void OS_Doc_InvalidateAllViews(void* document, int32_t useSketchRect, int32_t flush);
// The drawing window of the current sketch's current view; false without one.
bool OS_GetActiveSketchContext(OS_DrawingWindow** window);
// The drawing window of the current view of the sketch's document, or none (a warning
// without a sketch).
OS_DrawingWindow* ActiveSketch_GetContext(Sketch* sketch);
// Whether the document of the current book may be written (chooses the Save item's text).
bool OS_Book_IsWritable();
// The window of the current view of the book's document, or none.
void* OS_GetSketchViewHWND(Book* book);
// A PNG picture of the current view of the book's document in a new block (none when there
// is no view), its size, and the frame's title as 8-bit text within capacity.
MemRef OS_GetViewScreenshotPNG(Book* book, int32_t* size, char* title, int32_t capacity);
// Opens the file as a document; the document, or none.
void* OS_OpenDocumentFile(const char16_t* path);
void OS_CloseDocument(void* document);
// Each call reports the next window above the current view of the book's document that
// overlaps it, as the overlap in sketch coordinates; an empty *search starts the search.
// When none is left, the search is freed, *search emptied and the answer false.
bool OS_FindObscuringWindowRect(Book* book, MemRef* search, INT_Rect* rect);
// The mouse in sketch coordinates: over the view under the cursor when it shows the front
// sketch's document, else as the current view of that document sees it; (0, 0) without one.
void MFS_Win_GetMouse(INT_Point* point);
void* Win_GetResourceInstance();
void* Win_GetMainWindowHandle();
int32_t TestDlg_GetSliderValue();
void TestDlg_SetSliderValue(int32_t value);
