// The seam behind the notation services (MFS_OS_): what measures and draws the text, symbols,
// fills and lines of notation. The port has its own; tests install a deterministic
// measuring double so that layout numbers do not depend on a real font.
#pragma once

#include <cstdint>

struct MFSDrawContext;
struct INT_Point;
struct INT_Rect;
struct MFS_Style;

class Port_MFSBackend {
 public:
  enum class Fill { Selection, Erase, CurrentColor, Frame };
  // ParenArc: the visible arc of a parenthesis in the square's circle, its pen width in the
  // thickness and leftArrow set for an opening parenthesis.
  enum class Decoration { Hat, OverArc, ArrowBar, ParenArc };

  virtual ~Port_MFSBackend() = default;
  virtual void BeginPass(MFSDrawContext* context, bool rendering) = 0;
  virtual void EndPass(MFSDrawContext* context, bool rendering) = 0;
  // pixelSize is the physical size of the running style; 0 asks for the user-interface size.
  virtual void RealizeFont(MFSDrawContext* context, int32_t pixelSize) = 0;
  virtual void FontMetrics(MFSDrawContext* context, int32_t* ascent, int32_t* descent, int32_t* leading) = 0;
  virtual int32_t TextWidth(MFSDrawContext* context, const char16_t* units, int32_t count) = 0;
  // The unit index nearest x in *index; 1 when x lies in the left half of that unit.
  virtual int32_t CaretFromPixel(MFSDrawContext* context, const char16_t* units, int32_t count, int32_t x,
                                 int32_t* index) = 0;
  virtual int32_t SymbolWidth(MFSDrawContext* context, int32_t code) = 0;
  virtual void DrawText(MFSDrawContext* context, const char16_t* units, int32_t count) = 0;
  virtual void DrawSymbol(MFSDrawContext* context, int32_t code) = 0;
  virtual void FillRect(MFSDrawContext* context, const INT_Rect& rect, Fill fill) = 0;
  virtual void PushColor(MFSDrawContext* context) = 0;
  virtual void PopColor(MFSDrawContext* context) = 0;
  virtual void Line(MFSDrawContext* context, int32_t x0, int32_t y0, int32_t x1, int32_t y1) = 0;
  // Stretched bracket glyphs of the characters for contents height pixels tall: the two
  // widths, the glyphs' height above their base line and the extra height below it.
  virtual void MeasureBraceGlyphs(MFSDrawContext* context, int32_t left, int32_t right, int32_t height,
                                  int32_t* leftWidth, int32_t* rightWidth, int32_t* glyphHeight,
                                  int32_t* extraHeight) = 0;
  // Draws them with their base line at the pen, the right one distance pixels further.
  virtual void DrawBraceGlyphs(MFSDrawContext* context, int32_t left, int32_t right, int32_t height,
                               int32_t distance) = 0;
  // Inverts the pixels of the vertical line from top to bottom (bottom excluded): drawing
  // inside a frame of the context's window, else on the window at once.
  virtual void InvertLine(MFSDrawContext* context, const INT_Point& top, const INT_Point& bottom, bool drawing) = 0;
  // The arrow flags only for the bar.
  virtual void Decorate(MFSDrawContext* context, Decoration kind, const INT_Rect& rect, int32_t thickness,
                        int32_t leftArrow, int32_t rightArrow) = 0;

  // The fuller forms the services call: with the text node's fallback word (none for part
  // of a text), the text's ascent and descent, the symbol's size and extra value. A back
  // end that needs none of them keeps to the forms above.
  virtual int32_t MeasureText(MFSDrawContext* context, uint32_t*, const char16_t* units, int32_t count) {
    return TextWidth(context, units, count);
  }
  virtual void DrawTextRun(MFSDrawContext* context, uint32_t*, const char16_t* units, int32_t count, int32_t,
                           int32_t) {
    DrawText(context, units, count);
  }
  virtual int32_t FindCaret(MFSDrawContext* context, uint32_t*, const char16_t* units, int32_t count, int32_t x,
                            int32_t* index) {
    return CaretFromPixel(context, units, count, x, index);
  }
  virtual int32_t SymbolWidthSized(MFSDrawContext* context, int32_t code, int32_t, int32_t) {
    return SymbolWidth(context, code);
  }
  virtual void DrawSymbolSized(MFSDrawContext* context, int32_t code, int32_t, int32_t) { DrawSymbol(context, code); }
  // Moves the ends of a caret line for the running style's font; a layout double leaves the
  // caret where the layout put it.
  virtual void AdjustCaretExtent(INT_Point*, INT_Point*, const MFS_Style*) {}
};

// Installs the back end (null restores the port's own); returns the one it replaces, null
// when that was the port's own. The caller keeps ownership.
Port_MFSBackend* Port_SetMFSBackend(Port_MFSBackend* backend);

// Turns the caches of measured runs on or off (they are on); returns how they were. Tests
// compare what is measured with and without them.
bool Port_MFS_Debug_UseRunCaches(bool on);
