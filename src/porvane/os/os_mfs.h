// Platform services of the math notation: measuring and drawing text, symbols, fills and
// lines on the drawing target of a notation context. A measuring pass and a drawing pass
// are global to the platform: one walk at a time, every pass closed on the way out.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

struct MFSDrawContext;
struct MFS_EditContext;
struct INT_Point;
struct INT_Rect;
struct MFS_Style;
struct OS_DrawingWindow;
struct PictureBlob;
struct Sketch;

// Open and close a measuring pass (nothing is drawn).
void MFS_OS_BeginMeasuring(MFSDrawContext* context);
void MFS_OS_EndMeasuring(MFSDrawContext* context);
// Open and close a drawing pass (transparent text background, current pen saved).
void MFS_OS_BeginRendering(MFSDrawContext* context);
void MFS_OS_EndRendering(MFSDrawContext* context);
// Selects the font, size, face and colour of the context's running style; warns about a
// colour component outside 1-256.
void MFS_OS_RealizeFontStyle(MFSDrawContext* context);
// Ascent, descent and internal leading of the realized font, in pixels.
void MFS_OS_GetFontMetrics(MFSDrawContext* context, int32_t* ascent, int32_t* descent, int32_t* leading);

// Text cache events of a text node: the word is the platform's.
constexpr int32_t kMFSTextEvent_Made = 0;
constexpr int32_t kMFSTextEvent_Freed = 1;
constexpr int32_t kMFSTextEvent_Changed = 2;
void MFS_OS_TextNodeEvent(uint32_t* cache, int32_t event);
// The advance width of the units in the realized font. The cache is passed only for a
// node's whole text.
void MFS_OS_MeasureText(uint32_t* cache, MFSDrawContext* context, const char16_t* units, int32_t count,
                        int32_t* width);
// Draws the units with the baseline at the pen.
void MFS_OS_DrawText(uint32_t* cache, MFSDrawContext* context, const char16_t* units, int32_t count,
                     int32_t alignHeight, int32_t descent);
// The unit index nearest the x offset from the text's left end in *index; returns 1 when
// the offset lies in the left half of the unit at the index, 0 when it lay in the right
// half of the unit before it.
int32_t MFS_OS_FindTextCaretFromPixel(uint32_t* cache, const char16_t* units, int32_t count,
                                      MFSDrawContext* context, int32_t x, int32_t* index);

// Width of one symbol in the realized font, the notation's own marks measured by the
// notation; draws it at the pen. A code with no character is measured and drawn as "?".
int32_t OS_MFS_GetSymbolWidth(MFSDrawContext* context, int32_t code, int32_t ascent, int32_t descent);
void MFS_OS_DrawSymbol(MFSDrawContext* context, int32_t code, int32_t ascent, int32_t descent);
// The character a symbol code is measured and drawn as, 0 when it has none.
char16_t MFS_OS_GetSymbolUnicode(int32_t code);

// Stretched bracket glyphs for contents height pixels tall: the widths of the two signs,
// the glyphs' height above their base line and their extra height below it.
void MFS_OS_MeasureBraceGlyphs(MFSDrawContext* context, int32_t left, int32_t right, int32_t height,
                               int32_t* leftWidth, int32_t* rightWidth, int32_t* glyphHeight, int32_t* extraHeight);
// Draws them with the pen at their base line, the right sign distance pixels right of the left.
void MFS_OS_DrawBraceGlyphs(MFSDrawContext* context, int32_t left, int32_t right, int32_t height, int32_t distance);
// The visible arc of a parenthesis (left: an opening one) inside the square's circle.
void MFS_OS_DrawParenArc(MFSDrawContext* context, const INT_Rect* square, int32_t left, int32_t penWidth);

// Fills with the drawing target's selection colour; with its background.
void MFS_OS_FillSelectionRect(MFSDrawContext* context, const INT_Rect* rect);
void MFS_OS_EraseRect(MFSDrawContext* context, const INT_Rect* rect);
// Push and pop the running style's colour for lines and fills.
void MFS_OS_SetColor(MFSDrawContext* context);
void MFS_OS_ClearColor(MFSDrawContext* context);
void MFS_OS_FillRectInCurrentColor(MFSDrawContext* context, const INT_Rect* rect);
void MFS_OS_FrameRectInCurrentColor(MFSDrawContext* context, const INT_Rect* rect);
// Lines of the debugging diagram and the placeholder box; the line flag may be ignored.
void MFS_OS_MoveTo(MFSDrawContext* context, int32_t x, int32_t y);
void MFS_OS_LineTo(MFSDrawContext* context, int32_t x, int32_t y, int32_t lineFlag);

// Overbar decorations in the current colour (pushed with MFS_OS_SetColor): a hat, an arc
// over the square of side rect's width, and a bar with optional arrowheads.
void MFS_OS_DrawHat(MFSDrawContext* context, const INT_Rect* rect, int32_t thickness);
void MFS_OS_DrawOverArc(MFSDrawContext* context, const INT_Rect* rect, int32_t thickness);
void MFS_OS_DrawArrowBar(MFSDrawContext* context, const INT_Rect* rect, int32_t thickness, int32_t leftArrow,
                         int32_t rightArrow);
// Draws a platform check box in the rectangle: check state 1 checked, 2 three-state, else
// unchecked; mouse state 1 highlighted, 2 pushed, 0 and 3 plain (others warn).
void OS_HyperUI_CheckboxWidgetRenderer(MemRef node, MFSDrawContext* context, const INT_Rect* rect, int32_t mouseState,
                                       int32_t checkState);
// Inverts the pixels of the one-pixel caret line of the session from top down to bottom:
// with drawing 1 into the frame being drawn, with 0 on the session's window at once.
void MFS_OS_InvertCaretLine(MFS_EditContext* session, const INT_Point* top, const INT_Point* bottom,
                            int32_t drawing);
// Draws the picture stretched over the rectangle (right and bottom exclusive) at the
// context's opacity.
void MFS_OS_RenderPicture(MFSDrawContext* context, const PictureBlob* picture, const INT_Rect* rect);
// Whether the primary mouse button is down now, and the cursor in the window's coordinates
// (each kept within 16 bits), for editors that track the mouse while it is held.
bool MFS_OS_IsMouseButtonDown();
void MFS_OS_GetMousePoint(const OS_DrawingWindow* window, int16_t* x, int16_t* y);
// Adjusts the two points of a caret line for the running style before it is drawn.
void MFS_OS_AdjustCaretExtent(INT_Point* top, INT_Point* bottom, const MFS_Style* style);

// The port through which the sketch's notation is measured (no window) or drawn into the
// window, lent one at a time: fatal without a sketch, a warning when the last one was not
// given back. Release gives it back (a warning when none was lent).
OS_DrawingWindow* OS_MFS_GetTempOSMfsPtrFromSketch(Sketch* sketch, OS_DrawingWindow* window);
void OS_SketchMFS_ReleaseTempOSMfsPtr(Sketch* sketch, OS_DrawingWindow* window, OS_DrawingWindow* port);
