// Text runs with Symbol fallback: a text is cut into runs that draw in one font each, the
// style's own font or the Symbol font for the characters the style's family lacks, and the
// few glyph services the font table and the notation back end need. A Symbol run holds
// its characters as 8-bit Symbol codes; on this system the Symbol face has a Unicode map,
// so such a run is drawn and measured by mapping its codes back to their characters.
// User-interface thread only.
#pragma once

#include <QFont>
#include <QString>
#include <cstdint>
#include <vector>

class QPainter;
struct FontTableEntry;
struct MFS_Style;

// What a device context is to these services: the painter to draw with (null while only
// measuring) and the font selected into it.
struct Win_FontDC {
  QPainter* painter = nullptr;
  QFont font;
};

struct Win_TextExtent {
  int32_t width;
  int32_t height;
};

// The result of an analysis of a short text in the selected font.
struct Uniscribe_Analysis {
  QString text;
  QFont font;
  double width = 0;
  double height = 0;
};

class FontFallbackIterator {
 public:
  FontFallbackIterator(const char16_t* text, int32_t length, Win_FontDC* dc, const MFS_Style* style);
  ~FontFallbackIterator();
  FontFallbackIterator(const FontFallbackIterator&) = delete;
  FontFallbackIterator& operator=(const FontFallbackIterator&) = delete;

  // Starts at the first run; true when the text needs the Symbol font somewhere.
  bool Begin();
  bool IsDone() const;
  void Next();
  int32_t CurLength() const;
  // Whether the current run is a Symbol run.
  bool CurIsAnsi() const;
  // Whether the current run is the last.
  bool IsAtEnd() const;
  bool NeedsFallback() const;
  const char16_t* CurString() const;
  const uint8_t* CurStringA() const;
  int32_t CurWidth() const;

 private:
  void ScanRun();
  void SelectRunFont();
  void Select(const QFont& font);

  FontTableEntry* entry_;
  Win_FontDC* dc_;
  QFont symbolFont_;
  std::vector<char16_t> buffer_;
  const char16_t* source_;
  int32_t length_;
  int32_t runStart_ = 0;
  int32_t runEnd_ = 0;
  uint8_t needsFallback_ = 0;
  // The font the Symbol font replaced in the context while it is selected.
  QFont previousFont_;
  bool symbolSelected_ = false;
};

// 0 when the text could be analysed in the selected font, else a negative result.
int32_t Uniscribe_ScriptStringAnalyse(const Win_FontDC& dc, const char16_t* text, int32_t n, Uniscribe_Analysis* analysis);
// Sets to 0 every character the selected font has no glyph for; true when one was.
bool Uniscribe_ReplaceMissingGlyphs(const Win_FontDC& dc, char16_t* chars, int32_t n);
// Draws the character with its cell's top left at (x, y) when the font has its glyph.
bool Uniscribe_DrawSymbol(const Win_FontDC& dc, char16_t ch, int32_t x, int32_t y);
bool Uniscribe_GetSymbolExtent(const Win_FontDC& dc, char16_t ch, int32_t* width, int32_t* height);
// The single-line extent of a text (no mnemonics) in the selected font.
bool Uniscribe_GDIGetTextExtent(const Win_FontDC& dc, const char16_t* text, int32_t n, Win_TextExtent* extent);
// The same for Symbol codes in a Symbol font.
bool Uniscribe_GDIGetTextExtentA(const Win_FontDC& dc, const uint8_t* text, int32_t n, Win_TextExtent* extent);
// The characters that Symbol codes stand for in the Symbol face of this system.
QString Win_SymbolCodesAsText(const uint8_t* codes, int32_t n);
