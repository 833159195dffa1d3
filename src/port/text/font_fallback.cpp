// The fallback iterator keeps its own copy of the text and rewrites each Symbol run in
// place as bytes from the run's start (a run of k characters needs k bytes, which lie
// inside its own k code units), so a text costs one buffer however many runs it has.
// The context's font always matches the current run: the Symbol font is selected while a
// Symbol run is current and the font it replaced is put back after it.
#include "port/text/font_fallback.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cmath>

#include "mfs/mfs_style.h"
#include "mfs/mfs_symbol_node.h"
#include "port/text/font_table.h"
#include "porvane/debug/porv_assert.h"

namespace {
// Metrics are taken for an image, as the sketch's off-screen drawing will use them.
const QImage& MeasuringDevice() {
  static const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
  return device;
}

QFontMetricsF MetricsOf(const QFont& font) { return QFontMetricsF(font, const_cast<QImage*>(&MeasuringDevice())); }

QString TextOf(const char16_t* text, int32_t n) { return QString::fromUtf16(text, n); }

bool Extent(const QFont& font, const QString& text, Win_TextExtent* extent) {
  if (!extent) return false;
  // One line, no mnemonics: the advance of the text and the height of a line, without a
  // layout of the text.
  const QFontMetricsF metrics = MetricsOf(font);
  // A document may ask for any size and length: the extent is kept inside 32 bits.
  const auto clamped = [](double v) { return static_cast<int32_t>(std::clamp(v + 0.5, 0.0, 1e9)); };
  extent->width = clamped(metrics.horizontalAdvance(text));
  extent->height = clamped(metrics.height());
  return true;
}

bool HasGlyph(const QFont& font, char16_t ch) {
  const QRawFont raw = QRawFont::fromFont(font);
  return raw.isValid() && raw.supportsCharacter(QChar(ch));
}
}  // namespace

FontFallbackIterator::FontFallbackIterator(const char16_t* text, int32_t length, Win_FontDC* dc, const MFS_Style* style)
    : entry_(FontTable_GetEntry(style->attr[kMFSStyle_Font])),
      dc_(dc),
      symbolFont_(MakeMFSSymbolFont(style, nullptr)),
      buffer_(static_cast<size_t>(std::max(length, 0))),
      source_(text),
      length_(std::max(length, 0)) {}

FontFallbackIterator::~FontFallbackIterator() {
  if (symbolSelected_) Select(previousFont_);
}

bool FontFallbackIterator::Begin() {
  std::copy(source_, source_ + length_, buffer_.begin());
  runStart_ = runEnd_ = 0;
  if (length_ > 0 && entry_->GetSymbolFallback(buffer_[0])) SelectRunFont();
  ScanRun();
  needsFallback_ = symbolSelected_ || runEnd_ < length_;
  return needsFallback_;
}

bool FontFallbackIterator::IsDone() const { return runStart_ >= length_; }

void FontFallbackIterator::Next() {
  SelectRunFont();
  ScanRun();
}

int32_t FontFallbackIterator::CurLength() const { return runEnd_ - runStart_; }

bool FontFallbackIterator::CurIsAnsi() const { return symbolSelected_; }

bool FontFallbackIterator::IsAtEnd() const { return runEnd_ >= length_; }

bool FontFallbackIterator::NeedsFallback() const { return needsFallback_; }

const char16_t* FontFallbackIterator::CurString() const {
  Porvane_Assert(!symbolSelected_, 1, "FontFallbackIterator::CurString() called when string is really low ascii.");
  return buffer_.data() + runStart_;
}

const uint8_t* FontFallbackIterator::CurStringA() const {
  Porvane_Assert(symbolSelected_, 1, "FontFallbackIterator::CurStringA() called when string is really unicode.");
  return reinterpret_cast<const uint8_t*>(buffer_.data() + runStart_);
}

int32_t FontFallbackIterator::CurWidth() const {
  Win_TextExtent extent{};
  const bool ok = symbolSelected_ ? Uniscribe_GDIGetTextExtentA(*dc_, CurStringA(), CurLength(), &extent)
                                  : Uniscribe_GDIGetTextExtent(*dc_, CurString(), CurLength(), &extent);
  if (!ok) {
    Porvane_Assert(0, 1, "FontFallbackIterator::CurWidth() - Uniscribe_GDIGetTextExtent failed.");
    return 0;
  }
  return extent.width;
}

void FontFallbackIterator::ScanRun() {
  runStart_ = runEnd_;
  auto* bytes = reinterpret_cast<uint8_t*>(buffer_.data() + runStart_);
  while (runEnd_ < length_) {
    const uint8_t code = entry_->GetSymbolFallback(buffer_[static_cast<size_t>(runEnd_)]);
    if ((code != 0) != symbolSelected_) break;
    if (code) bytes[runEnd_ - runStart_] = code;
    ++runEnd_;
  }
}

void FontFallbackIterator::SelectRunFont() {
  if (symbolSelected_) {
    Select(previousFont_);
    symbolSelected_ = false;
  } else {
    previousFont_ = dc_->font;
    Select(symbolFont_);
    symbolSelected_ = true;
  }
}

void FontFallbackIterator::Select(const QFont& font) {
  dc_->font = font;
  if (dc_->painter) dc_->painter->setFont(font);
}

int32_t Uniscribe_ScriptStringAnalyse(const Win_FontDC& dc, const char16_t* text, int32_t n, Uniscribe_Analysis* analysis) {
  if (!text || n <= 0 || !analysis) return -1;
  analysis->text = TextOf(text, n);
  analysis->font = dc.font;
  const QFontMetricsF metrics = MetricsOf(dc.font);
  analysis->width = metrics.horizontalAdvance(analysis->text);
  analysis->height = metrics.height();
  return 0;
}

bool Uniscribe_ReplaceMissingGlyphs(const Win_FontDC& dc, char16_t* chars, int32_t n) {
  if (!chars || n <= 0) return false;
  // The family's own glyphs, without the fallback fonts Qt would otherwise draw from.
  const QRawFont raw = QRawFont::fromFont(dc.font);
  if (!raw.isValid()) return false;
  bool replaced = false;
  for (int32_t i = 0; i < n; ++i) {
    if (chars[i] && !raw.supportsCharacter(QChar(chars[i]))) {
      chars[i] = 0;
      replaced = true;
    }
  }
  return replaced;
}

bool Uniscribe_DrawSymbol(const Win_FontDC& dc, char16_t ch, int32_t x, int32_t y) {
  Uniscribe_Analysis analysis;
  if (!dc.painter || Uniscribe_ScriptStringAnalyse(dc, &ch, 1, &analysis) != 0) return false;
  if (!HasGlyph(dc.font, ch)) return false;
  dc.painter->setFont(dc.font);
  dc.painter->drawText(QPointF(x, y + MetricsOf(dc.font).ascent()), analysis.text);
  return true;
}

bool Uniscribe_GetSymbolExtent(const Win_FontDC& dc, char16_t ch, int32_t* width, int32_t* height) {
  Uniscribe_Analysis analysis;
  if (Uniscribe_ScriptStringAnalyse(dc, &ch, 1, &analysis) != 0 || !HasGlyph(dc.font, ch)) return false;
  if (width) *width = static_cast<int32_t>(analysis.width + 0.5);
  if (height) *height = static_cast<int32_t>(analysis.height + 0.5);
  return true;
}

bool Uniscribe_GDIGetTextExtent(const Win_FontDC& dc, const char16_t* text, int32_t n, Win_TextExtent* extent) {
  if (!text || n < 0) return false;
  return Extent(dc.font, TextOf(text, n), extent);
}

bool Uniscribe_GDIGetTextExtentA(const Win_FontDC& dc, const uint8_t* text, int32_t n, Win_TextExtent* extent) {
  if (!text || n < 0) return false;
  return Extent(dc.font, Win_SymbolCodesAsText(text, n), extent);
}

QString Win_SymbolCodesAsText(const uint8_t* codes, int32_t n) {
  QString text;
  text.reserve(n);
  for (int32_t i = 0; i < n; ++i) {
    const char16_t ch = MFS_SymbolUnicode(codes[i]);
    // Codes the symbol table does not list (45, the dash) are the face's own characters.
    text.append(QChar(ch ? ch : static_cast<char16_t>(codes[i])));
  }
  return text;
}
