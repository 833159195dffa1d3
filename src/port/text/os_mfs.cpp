// The notation services (MFS_OS_) and the port's own notation back end behind them. Text
// is measured with the metrics of the running style's font on an image device, as the
// sketch's off-screen drawing uses it, and drawn with the painter of the pass's drawing
// window in the aliased interface; a text node's fallback word lets plain text skip the
// Symbol fallback after its first measure. Fonts and pens come from the cache of the pass
// (mfs_gdi.cpp), so realising the style that is already selected makes nothing. Tests
// replace the whole back end through Port_SetMFSBackend.
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QString>
#include <QTextLayout>
#include <QTransform>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "labels/label_notation.h"
#include "mfs/mfs_context.h"
#include "mfs/mfs_edit.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_symbol_node.h"
#include "gobjutil/picture_blob.h"
#include "port/render/drawing_window.h"
#include "port/text/font_fallback.h"
#include "port/text/font_table.h"
#include "port/render/gdiplus_session.h"
#include "port/text/mfs_gdi.h"
#include "port/text/mfs_gdi_internal.h"
#include "port/text/port_mfs_backend.h"
#include "port/render/render_context.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/affine.h"
#include "porvane/os/os_pictures.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/os/os_colors.h"
#include "porvane/os/os_mfs.h"
#include "porvane/os/os_render.h"
#include "porvane/os_services.h"

namespace {
// A stretched bracket reaches a little beyond the contents it encloses.
int32_t StretchedHeight(int32_t height) { return height + std::max(2, height / 8); }

QPainterPath GlyphPath(const QFont& font, int32_t code) {
  QPainterPath path;
  path.addText(0, 0, font, QString(QChar(static_cast<char16_t>(code))));
  return path;
}

constexpr int32_t kCharSet_Symbol = 2;

// The characters of the symbol typeface by code, from 32; 0 where the typeface has none.
// Linux has no font in that encoding, so codes are measured and drawn as these.
constexpr char16_t kSymbolTypeface[224] = {
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B,  // 32
    0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212, 0x002E, 0x002F,  // 40
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 48
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 56
    0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393,  // 64
    0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,  // 72
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9,  // 80
    0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F,  // 88
    0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03D5, 0x03B3,  // 96
    0x03B7, 0x03B9, 0x03C6, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF,  // 104
    0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9,  // 112
    0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0x0000,  // 120
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // 128
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // 136
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // 144
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  // 152
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663,  // 160
    0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193,  // 168
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022,  // 176
    0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5,  // 184
    0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229,  // 192
    0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209,  // 200
    0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5,  // 208
    0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,  // 216
    0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C,  // 224
    0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA,  // 232
    0x0000, 0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F,  // 240
    0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0x0000,  // 248
};

// Fonts made for styles, kept across passes: styled runs switch between a few fonts over
// and over, and a frame meets the same label styles again and again.
struct MadeFont {
  uint64_t serial = 0;  // names this font in the caches of measured runs; never reused
  MFS_Style style = {};
  int32_t size = -1;
  int32_t generation = -1;
  bool symbol = false;
  QFont font;
  std::optional<QFontMetricsF> metrics;
};
std::array<MadeFont, 16> gMadeFonts;
size_t gNextMadeFont = 0;
uint64_t gNextFontSerial = 1;

const MadeFont& FontFor(const MFS_Style& s, int32_t pixelSize, bool symbol) {
  const int32_t generation = FontTable_GetGeneration();
  for (const MadeFont& m : gMadeFonts)
    if (m.metrics && m.size == pixelSize && m.symbol == symbol && m.generation == generation &&
        MFS_Style_Equal(&s, &m.style))
      return m;
  Porvane_Assert(qGuiApp != nullptr, 2, "MFS_OS_RealizeFontStyle() needs the application object.");
  QFont font;
  if (symbol)
    font = MakeMFSSymbolFont(&s, nullptr);
  else
    MakeMFSLogFont(&s, &font);
  if (pixelSize > 0) {
    font.setPixelSize(std::min(pixelSize, kMaxFontPixelSize));
  } else {
    const QFont ui = QGuiApplication::font();
    if (ui.pixelSize() > 0)
      font.setPixelSize(ui.pixelSize());
    else
      font.setPointSizeF(ui.pointSizeF());
  }
  MadeFont& slot = gMadeFonts[gNextMadeFont];
  gNextMadeFont = (gNextMadeFont + 1) % gMadeFonts.size();
  slot.serial = gNextFontSerial++;
  slot.style = s;
  slot.size = pixelSize;
  slot.generation = generation;
  slot.symbol = symbol;
  slot.font = font;
  slot.metrics.emplace(MFS_GdiMetrics(font));
  return slot;
}

int32_t gRealizeSize = 0;
const QFont& MakeRealizedFont(const MFS_Style& s) { return FontFor(s, gRealizeSize, false).font; }

// The made font that is this font, or none.
const MadeFont* MadeFontOf(const QFont& font) {
  for (const MadeFont& m : gMadeFonts)
    if (m.metrics && m.font == font) return &m;
  return nullptr;
}

// The metrics of a font, from the fonts made when it is one of them.
QFontMetricsF MetricsOf(const QFont& font) {
  if (const MadeFont* m = MadeFontOf(font)) return *m->metrics;
  return MFS_GdiMetrics(font);
}

// The widths of short runs as they were last measured. A frame of shown values measures
// the same names, signs, units and numbers over and over, and shaping a run costs far more
// than finding it here. A width is kept under everything it depends on: the made font it
// was measured in (a font made again, for a new font table too, has a new serial), the
// running style (which picks the fallback fonts), whether the fallback was looked at, and
// the units themselves. Fixed in size, so a lookup allocates nothing.
class RunWidthCache {
 public:
  static constexpr int32_t kMaxUnits = 24;
  struct Width {
    int32_t width;
    bool needsFallback;
  };

  bool enabled = true;

  std::optional<Width> Find(uint64_t serial, const MFS_Style& style, bool fallback, const char16_t* units,
                            int32_t count) const {
    if (!enabled || serial == 0 || count > kMaxUnits) return std::nullopt;
    const Entry& e = entries_[Slot(serial, style, fallback, units, count)];
    if (e.serial != serial || e.fallback != fallback || e.count != count || !MFS_Style_Equal(&e.style, &style) ||
        !std::equal(units, units + count, e.units))
      return std::nullopt;
    return Width{e.width, e.needsFallback};
  }

  void Keep(uint64_t serial, const MFS_Style& style, bool fallback, const char16_t* units, int32_t count,
            Width width) {
    if (!enabled || serial == 0 || count > kMaxUnits) return;
    Entry& e = entries_[Slot(serial, style, fallback, units, count)];
    e.serial = serial;
    e.style = style;
    e.fallback = fallback;
    e.needsFallback = width.needsFallback;
    e.count = static_cast<int16_t>(count);
    e.width = width.width;
    std::copy(units, units + count, e.units);
  }

 private:
  static constexpr size_t kSlots = 4096;
  struct Entry {
    uint64_t serial = 0;
    MFS_Style style = {};
    bool fallback = false;
    bool needsFallback = false;
    int16_t count = 0;
    int32_t width = 0;
    char16_t units[kMaxUnits] = {};
  };

  static size_t Slot(uint64_t serial, const MFS_Style& style, bool fallback, const char16_t* units, int32_t count) {
    uint64_t h = 1469598103934665603ull ^ serial;
    const auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    for (int16_t a : style.attr) mix(static_cast<uint16_t>(a));
    mix(fallback ? 1 : 0);
    for (int32_t i = 0; i < count; ++i) mix(units[i]);
    return static_cast<size_t>(h ^ (h >> 29)) % kSlots;
  }

  std::array<Entry, kSlots> entries_;
};
RunWidthCache gRunWidths;

void LetKeptGlyphRunsGo();

// The glyphs of short runs as shaping laid them out, by the font the painter resolved
// from the made font, the device's resolution and the units, so that a run drawn again is not shaped again. Only runs that
// draw exactly as the painter's own text drawing does are kept: left to right, on one line,
// without tabs, controls or lines through them, on a painter that at most translates the
// device pixels (no zoom and no device pixel ratio) and draws pixels: a picture or page
// engine records drawn text as text but glyphs as shapes.
class RunGlyphCache {
 public:
  static constexpr int32_t kMaxUnits = RunWidthCache::kMaxUnits;
  bool enabled = true;

  // The runs to draw for the text in the painter's font, or null when it must be drawn
  // as text.
  const QList<QGlyphRun>* For(const QFont& font, const QString& text, QPainter& painter) {
    const int32_t count = static_cast<int32_t>(text.size());
    if (!enabled || count == 0 || count > kMaxUnits || painter.deviceTransform().type() > QTransform::TxTranslate ||
        font.underline() || font.overline() || font.strikeOut() || !painter.paintEngine() ||
        painter.paintEngine()->type() != QPaintEngine::Raster)
      return nullptr;
    const auto* units = reinterpret_cast<const char16_t*>(text.constData());
    for (int32_t i = 0; i < count; ++i)
      if (!Plain(units[i])) return nullptr;
    const MadeFont* made = MadeFontOf(font);
    if (!made) return nullptr;
    const int32_t dpi = painter.device() ? painter.device()->logicalDpiX() * 4096 + painter.device()->logicalDpiY() : 0;
    uint64_t h = 1469598103934665603ull ^ made->serial;
    const auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    mix(static_cast<uint32_t>(dpi));
    for (int32_t i = 0; i < count; ++i) mix(units[i]);
    Entry& e = entries_[static_cast<size_t>(h ^ (h >> 29)) % kSlots];
    // The painter's font takes what the made font leaves open from the device's own font.
    if (e.serial == made->serial && e.dpi == dpi && e.count == count && std::equal(units, units + count, e.units) &&
        e.font == painter.font())
      return &e.runs;
    QTextLayout layout(text, painter.font(), painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(painter.layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
      layout.endLayout();
      return nullptr;
    }
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    if (layout.lineCount() != 1) return nullptr;
    QList<QGlyphRun> runs = layout.glyphRuns();
    // The runs are placed from the line's top; drawn text is placed from the baseline.
    const QPointF baseline(0, line.ascent());
    for (QGlyphRun& run : runs) {
      QList<QPointF> positions = run.positions();
      for (QPointF& p : positions) p -= baseline;
      run.setPositions(positions);
    }
    if (!registered_) {
      // The glyph runs hold font engines, which must go before the application does.
      qAddPostRoutine(LetKeptGlyphRunsGo);
      registered_ = true;
    }
    e.serial = made->serial;
    e.font = painter.font();
    e.dpi = dpi;
    e.count = static_cast<int16_t>(count);
    std::copy(units, units + count, e.units);
    e.runs = std::move(runs);
    return &e.runs;
  }

  void Clear() {
    for (Entry& e : entries_) e = Entry{};
    registered_ = false;
  }

 private:
  static constexpr size_t kSlots = 2048;
  struct Entry {
    uint64_t serial = 0;
    QFont font;
    int32_t dpi = 0;
    int16_t count = 0;
    char16_t units[kMaxUnits] = {};
    QList<QGlyphRun> runs;
  };
  // Characters that are laid out left to right on their own: no controls, tabs or
  // right-to-left and joining scripts.
  static bool Plain(char16_t u) {
    if (u >= 0x20 && u < 0x7F) return true;
    if (u >= 0xA0 && u < 0x0590) return true;
    // Punctuation, signs, letterlike symbols, arrows and mathematical operators, without
    // the marks that set a direction, and without the line and paragraph separators, where
    // a laid-out line ends but drawn text goes on.
    const bool directional = u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
    return u >= 0x2000 && u < 0x2C00 && !directional && u != 0x2028 && u != 0x2029;
  }

  std::array<Entry, kSlots> entries_;
  bool registered_ = false;
};
RunGlyphCache gRunGlyphs;
void LetKeptGlyphRunsGo() { gRunGlyphs.Clear(); }

// Extents are kept far inside 32 bits, so that the sums of a layout cannot overflow whatever
// size and length a document asks for.
constexpr double kExtentLimit = 1 << 20;
int32_t Round(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int32_t>(std::lround(std::clamp(v, -kExtentLimit, kExtentLimit)));
}

bool IsSymbolFontStyle(const MFS_Style& s) {
  const FontTableEntry* entry = FontTable_GetEntry(s.attr[kMFSStyle_Font]);
  return entry && entry->charSet == kCharSet_Symbol;
}

// A radial point of the ellipse in the rectangle as the angle, in sixteenths of a degree,
// that the painter's arcs take (counterclockwise from 3 o'clock, on the ellipse's circle).
int32_t ArcAngle(const QRectF& r, double px, double py) {
  const double a = std::max(0.5, r.width() / 2), b = std::max(0.5, r.height() / 2);
  const double t = std::atan2(-(py - r.center().y()) / b, (px - r.center().x()) / a);
  return static_cast<int32_t>(std::lround(t * 180.0 / M_PI * 16));
}

// The counterclockwise arc of the rectangle's ellipse between the radials through the two
// points.
void DrawRadialArc(QPainter* painter, const INT_Rect& rect, double x0, double y0, double x1, double y1) {
  const QRectF r(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  const int32_t start = ArcAngle(r, x0, y0);
  int32_t span = ArcAngle(r, x1, y1) - start;
  if (span <= 0) span += 360 * 16;
  painter->drawArc(r, start, span);
}

class QtNotationBackend final : public Port_MFSBackend {
 public:
  void BeginPass(MFSDrawContext* context, bool rendering) override {
    auto* window = static_cast<OS_DrawingWindow*>(context->window);
    opacities_.push_back(MFS_GdiPassOpacity());
    MFS_GdiSetPassOpacity(rendering ? std::clamp(context->scale, 0.0f, 1.0f) : 1.0f);
    MFS_OS_PushGdiMode(window);
    GdiCacheInitialize(window);
  }

  void EndPass(MFSDrawContext* context, bool) override {
    auto* window = static_cast<OS_DrawingWindow*>(context->window);
    GdiCacheTerminate(window);
    MFS_OS_PopGdiMode(window);
    MFS_GdiSetPassOpacity(opacities_.empty() ? 1.0f : opacities_.back());
    if (!opacities_.empty()) opacities_.pop_back();
  }

  void RealizeFont(MFSDrawContext* context, int32_t pixelSize) override {
    const auto* window = static_cast<const OS_DrawingWindow*>(context->window);
    NotationDC& dc = MFS_GdiDC();
    dc.textColor = MFS_OS_BlendColor(&context->style, window ? window->backgroundColor : 0xFFFFFF,
                                     MFS_GdiPassOpacity());
    if (const char* warning = MFS_GdiCheckRealize(window)) Porvane_Assert(0, 1, warning);
    gRealizeSize = pixelSize;
    MFS_GdiRealizeFont(context->style, MakeRealizedFont);
  }

  void FontMetrics(MFSDrawContext* context, int32_t* ascent, int32_t* descent, int32_t* leading) override {
    Ensure(context);
    const QFontMetricsF m = MetricsOf(MFS_GdiDC().font);
    *ascent = Round(m.ascent());
    *descent = Round(m.descent());
    *leading = Round(m.leading());
  }

  int32_t TextWidth(MFSDrawContext* context, const char16_t* units, int32_t count) override {
    return MeasureText(context, nullptr, units, count);
  }

  int32_t MeasureText(MFSDrawContext* context, uint32_t* word, const char16_t* units, int32_t count) override {
    Ensure(context);
    NotationDC& dc = MFS_GdiDC();
    const MadeFont* made = MadeFontOf(dc.font);
    const uint64_t serial = made ? made->serial : 0;
    const bool fallback = MFS_OS_MayNeedFallback(word, context->style.attr[kMFSStyle_Font]);
    if (const auto known = gRunWidths.Find(serial, context->style, fallback, units, count)) {
      if (fallback) MFS_OS_RecordFallbackState(word, known->needsFallback);
      return known->width;
    }
    if (!fallback) {
      const int32_t width = Round((made ? *made->metrics : MetricsOf(dc.font)).horizontalAdvance(Units(units, count)));
      gRunWidths.Keep(serial, context->style, false, units, count, {width, false});
      return width;
    }
    Win_FontDC measuring;
    measuring.font = dc.font;
    FontFallbackIterator runs(units, count, &measuring, &context->style);
    int64_t sum = 0;
    for (runs.Begin(); !runs.IsDone(); runs.Next()) sum += runs.CurWidth();
    MFS_OS_RecordFallbackState(word, runs.NeedsFallback());
    const int32_t width = Round(static_cast<double>(sum));
    gRunWidths.Keep(serial, context->style, true, units, count, {width, runs.NeedsFallback()});
    return width;
  }

  int32_t CaretFromPixel(MFSDrawContext* context, const char16_t* units, int32_t count, int32_t x,
                         int32_t* index) override {
    return FindCaret(context, nullptr, units, count, x, index);
  }

  int32_t FindCaret(MFSDrawContext* context, uint32_t* word, const char16_t* units, int32_t count, int32_t x,
                    int32_t* index) override {
    Ensure(context);
    NotationDC& dc = MFS_GdiDC();
    int32_t before = 1;
    if (!MFS_OS_MayNeedFallback(word, context->style.attr[kMFSStyle_Font])) {
      PrivGdiFindTextCaretFromPixel(dc.FontDC(), units, count, x, index, &before);
      return before;
    }
    Win_FontDC measuring;
    measuring.font = dc.font;
    FontFallbackIterator runs(units, count, &measuring, &context->style);
    int32_t skipped = 0;
    *index = 0;
    for (runs.Begin(); !runs.IsDone(); runs.Next()) {
      const int32_t width = runs.CurWidth();
      if (!runs.IsAtEnd() && x >= width) {
        x -= width;
        skipped += runs.CurLength();
        continue;
      }
      if (runs.CurIsAnsi())
        PrivGdiFindTextCaretFromPixelA(measuring, runs.CurStringA(), runs.CurLength(), x, index, &before);
      else
        PrivGdiFindTextCaretFromPixel(measuring, runs.CurString(), runs.CurLength(), x, index, &before);
      break;
    }
    *index += skipped;
    MFS_OS_RecordFallbackState(word, runs.NeedsFallback());
    return before;
  }

  int32_t SymbolWidth(MFSDrawContext* context, int32_t code) override {
    return SymbolWidthSized(context, code, 0, 0);
  }

  int32_t SymbolWidthSized(MFSDrawContext* context, int32_t code, int32_t, int32_t) override {
    Ensure(context);
    const Glyph g = GlyphOf(context, code);
    NotationDC& dc = MFS_GdiDC();
    if (IsSymbolFontStyle(context->style)) return Round(MetricsOf(dc.font).horizontalAdvance(g.codeText));
    int32_t width = 0;
    if (!g.symbolOnly && Uniscribe_GetSymbolExtent(dc.FontDC(), g.unit, &width, nullptr)) return width;
    const MadeFont& symbol = FontFor(context->style, MFS_GetPhysicalFontSize_UTIL(&context->style), true);
    return Round(symbol.metrics->horizontalAdvance(g.codeText));
  }

  // The font's own bracket glyph, stretched to the height and widened a little with it.
  void MeasureBraceGlyphs(MFSDrawContext* context, int32_t left, int32_t right, int32_t height, int32_t* leftWidth,
                          int32_t* rightWidth, int32_t* glyphHeight, int32_t* extraHeight) override {
    Ensure(context);
    const int32_t total = StretchedHeight(height);
    const QFont& font = MFS_GdiDC().font;
    const double stretch = std::max(1.0, total / std::max(1.0, NaturalHeight(font, left, right)));
    const double widen = std::min(2.5, 1 + (stretch - 1) * 0.15);
    const auto width = [&](int32_t code) {
      return std::max(1, static_cast<int32_t>(Advance(font, code) * widen + 0.5));
    };
    *leftWidth = width(left);
    *rightWidth = width(right);
    *extraHeight = total / 4;
    *glyphHeight = total - *extraHeight;
  }

  void DrawBraceGlyphs(MFSDrawContext* context, int32_t left, int32_t right, int32_t height,
                       int32_t distance) override {
    QPainter* painter = MFS_GdiDC().painter;
    if (!painter) return;
    int32_t leftWidth = 0, rightWidth = 0, above = 0, below = 0;
    MeasureBraceGlyphs(context, left, right, height, &leftWidth, &rightWidth, &above, &below);
    const QFont font = MFS_GdiDC().font;
    const QColor color = Win_QColorFromCOLORREF(MFS_OS_GetContextColor(context));
    const double x = context->penX, top = context->penY - above;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    FillGlyph(painter, font, left, QRectF(x, top, leftWidth, above + below), color);
    FillGlyph(painter, font, right, QRectF(x + distance, top, rightWidth, above + below), color);
    painter->restore();
  }

  void DrawText(MFSDrawContext* context, const char16_t* units, int32_t count) override {
    int32_t ascent = 0, descent = 0, leading = 0;
    FontMetrics(context, &ascent, &descent, &leading);
    DrawTextRun(context, nullptr, units, count, ascent, descent);
  }

  void DrawTextRun(MFSDrawContext* context, uint32_t* word, const char16_t* units, int32_t count, int32_t ascent,
                   int32_t descent) override {
    NotationDC& dc = MFS_GdiDC();
    if (!dc.painter) return;
    Ensure(context);
    const int32_t x = context->penX, y = context->penY;
    if (!MFS_OS_MayNeedFallback(word, context->style.attr[kMFSStyle_Font])) {
      DrawRun(dc, dc.font, x, y, Units(units, count), ascent);
      return;
    }
    const QFontMetricsF text = MetricsOf(dc.font);
    Win_FontDC runDC = dc.FontDC();
    FontFallbackIterator runs(units, count, &runDC, &context->style);
    bool adjusted = false;
    int32_t symbolAscent = ascent, symbolDescent = descent;
    int32_t at = x;
    for (runs.Begin(); !runs.IsDone(); runs.Next()) {
      if (runs.CurIsAnsi()) {
        if (!adjusted) {
          // Symbol runs share the text's baseline.
          const QFontMetricsF symbol = MetricsOf(runDC.font);
          symbolAscent = ascent + Round(symbol.ascent()) - Round(text.ascent());
          symbolDescent = descent + Round(symbol.descent()) - Round(text.descent());
          adjusted = true;
        }
        DrawRun(dc, runDC.font, at, y, Win_SymbolCodesAsText(runs.CurStringA(), runs.CurLength()), symbolAscent);
      } else {
        DrawRun(dc, runDC.font, at, y, Units(runs.CurString(), runs.CurLength()), ascent);
      }
      at += runs.CurWidth();
    }
    dc.ForgetPainterFont();  // the runs selected their fonts into the painter
    (void)symbolDescent;
    MFS_OS_RecordFallbackState(word, runs.NeedsFallback());
  }

  void DrawSymbol(MFSDrawContext* context, int32_t code) override {
    int32_t ascent = 0, descent = 0, leading = 0;
    FontMetrics(context, &ascent, &descent, &leading);
    DrawSymbolSized(context, code, ascent, descent);
  }

  void DrawSymbolSized(MFSDrawContext* context, int32_t code, int32_t size, int32_t) override {
    NotationDC& dc = MFS_GdiDC();
    if (!dc.painter) return;
    Ensure(context);
    const OS_Color color = MFS_OS_GetContextColor(context);
    const int32_t w = MFS_OS_GetStrokeWidth(&context->style);
    const size_t level = dc.Level();
    dc.Save();
    dc.SelectPen(MFS_GdiSolidPen(color, w), 0);
    QPainter* painter = dc.painter;
    const int32_t x = context->penX, y = context->penY;
    if (code == kMFSSymbol_Parallel) {
      const int32_t y0 = y - (w + 1) / 2, y1 = y0 + 3 * w - size;
      const int32_t x0 = x + w + 7 * size / 32, x1 = x + 7 * size / 8 - w - 7 * size / 32;
      painter->setBrush(Qt::NoBrush);
      painter->drawLine(x0, y0, x0, y1);
      painter->drawLine(x1, y0, x1, y1);
    } else {
      const Glyph g = GlyphOf(context, code);
      const bool symbolFont = IsSymbolFontStyle(context->style);
      Win_FontDC glyphDC = dc.FontDC();
      dc.ForgetPainterFont();
      if (g.symbolOnly || symbolFont || !Uniscribe_DrawSymbol(glyphDC, g.unit, x, y - size)) {
        const QFont font =
            symbolFont ? dc.font : FontFor(context->style, MFS_GetPhysicalFontSize_UTIL(&context->style), true).font;
        painter->setFont(font);
        painter->drawText(QPointF(x, y - size + Round(MetricsOf(font).ascent())), g.codeText);
      }
    }
    dc.Restore(level);
  }

  void FillRect(MFSDrawContext* context, const INT_Rect& rect, Fill fill) override {
    NotationDC& dc = MFS_GdiDC();
    const auto* window = static_cast<const OS_DrawingWindow*>(context->window);
    if (!dc.painter || rect.right <= rect.left || rect.bottom <= rect.top) return;
    QPainter* painter = dc.painter;
    const QRect area(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // A pen draws a rectangle's outline inside its right and bottom edges.
    const QRect outline(rect.left, rect.top, rect.right - rect.left - 1, rect.bottom - rect.top - 1);
    const QColor notation = Win_QColorFromCOLORREF(MFS_GdiNotationColor());
    switch (fill) {
      case Fill::Selection:
        painter->fillRect(area, Win_QColorFromCOLORREF(window ? window->selectionFillColor : 0xC0C0C0));
        break;
      case Fill::Erase:
        painter->fillRect(area, Win_QColorFromCOLORREF(window ? window->backgroundColor : 0xFFFFFF));
        break;
      case Fill::CurrentColor:
        // Filled, not outlined with the notation pen: a bar one pixel thin would be an
        // outline of no height, which a picture's vector form does not draw at all.
        painter->fillRect(area, notation);
        break;
      case Fill::Frame:
        painter->save();
        painter->setPen(MFS_GdiSolidPen(MFS_GdiNotationColor(), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(outline);
        painter->restore();
        break;
    }
  }

  void PushColor(MFSDrawContext* context) override { MFS_GdiPushColor(context); }
  void PopColor(MFSDrawContext* context) override { MFS_GdiPopColor(context); }

  void Line(MFSDrawContext*, int32_t x0, int32_t y0, int32_t x1, int32_t y1) override {
    if (QPainter* painter = MFS_GdiDC().painter) painter->drawLine(x0, y0, x1, y1);
  }

  void InvertLine(MFSDrawContext* context, const INT_Point& top, const INT_Point& bottom, bool) override {
    auto* window = static_cast<OS_DrawingWindow*>(context->window);
    if (!window || bottom.y <= top.y) return;
    if (OS_DrawingWindow* target = MFS_GdiCaretTarget(); target && target != window) return;
    const QRect line(top.x, top.y, 1, bottom.y - top.y);
    if (window->api != kDrawAPI_None) {
      // Inside a frame: into whatever the frame draws on, on the pixel grid.
      GdiSession session(window);
      QPainter* painter = session.GetHDC();
      const int32_t previous = session.SetROP2(kROP2_Not);
      painter->fillRect(line, Qt::black);
      session.SetROP2(previous);
      return;
    }
    // Outside a frame: straight into the window's image, and the window shows it.
    if (!window->offWorld.isNull()) {
      QPainter painter(&window->offWorld);
      painter.translate(-window->originX, -window->originY);
      painter.setCompositionMode(QPainter::RasterOp_NotDestination);
      painter.fillRect(line, Qt::black);
    }
    if (window->window) window->window->update(line.translated(-window->originX, -window->originY));
  }

  // An italic caret leans with the text: its foot moves left by half the lean, its head
  // right of the foot by a fifth of the caret's height. An upright one sits a pixel left, in
  // the gap before the character.
  void AdjustCaretExtent(INT_Point* top, INT_Point* bottom, const MFS_Style* style) override {
    if (style && style->attr[kMFSStyle_Slant] == 2) {
      const int32_t s = (bottom->y - top->y) / 5;
      bottom->x = static_cast<INT_Coord>(bottom->x - s / 2);
      top->x = static_cast<INT_Coord>(bottom->x + s);
    } else {
      top->x = static_cast<INT_Coord>(top->x - 1);
      bottom->x = static_cast<INT_Coord>(bottom->x - 1);
    }
  }

  void Decorate(MFSDrawContext* context, Decoration kind, const INT_Rect& rect, int32_t thickness, int32_t leftArrow,
                int32_t rightArrow) override {
    NotationDC& dc = MFS_GdiDC();
    if (!dc.painter) return;
    // No shading of the rectangle first: ANDing it with grey would grey the contents under
    // a stretched parenthesis and the text under every bar.
    MFS_OS_RealizeStrokeWidth(context, static_cast<float>(thickness));
    QPainter* painter = dc.painter;
    const int32_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    switch (kind) {
      case Decoration::OverArc: {
        const int32_t d = static_cast<int32_t>((r - l) * 0.1464461);
        painter->setBrush(Qt::NoBrush);
        DrawRadialArc(painter, rect, r - d, t + d, l + d, t + d);
        break;
      }
      case Decoration::ArrowBar: {
        const int32_t c = std::max(1, dc.pen.width());
        const int32_t y = (leftArrow || rightArrow) ? t + 3 * c - c / 2 : t;
        painter->drawLine(l, y, r, y);
        if (leftArrow) {
          painter->drawLine(l + 2 * c, y - 2 * c, l, y);
          painter->drawLine(l + 2 * c, y + 2 * c, l, y);
        }
        if (rightArrow) {
          painter->drawLine(r - 2 * c, y - 2 * c, r, y);
          painter->drawLine(r - 2 * c, y + 2 * c, r, y);
        }
        break;
      }
      case Decoration::Hat: {
        const int32_t m = (l + r) / 2, q = (b - t) / 4;
        if (q <= 0) {
          const QPoint points[3] = {{l, b}, {m, t}, {r, b}};
          painter->drawPolyline(points, 3);
        } else {
          const QPoint points[4] = {{l, b}, {m, t}, {r, b}, {m, t + q}};
          painter->save();
          painter->setBrush(Win_QColorFromCOLORREF(MFS_GdiNotationColor()));
          painter->drawPolygon(points, 4);
          painter->restore();
        }
        break;
      }
      case Decoration::ParenArc: {
        // The 60 degrees of the circle that face the contents.
        const int32_t w = r - l, bulge = static_cast<int32_t>(w * 0.066987298), q = w / 4;
        painter->setBrush(Qt::NoBrush);
        if (leftArrow)
          DrawRadialArc(painter, rect, l + bulge, t + q, l + bulge, b - q);
        else
          DrawRadialArc(painter, rect, r - bulge, b - q, r - bulge, t + q);
        break;
      }
    }
  }

 private:
  struct Glyph {
    char16_t unit;     // the character drawn for the code
    bool symbolOnly;   // drawn from the Symbol font by its code
    QString codeText;  // the code's character in the Symbol face
  };

  static Glyph GlyphOf(const MFSDrawContext*, int32_t code) {
    const char16_t u = MFS_OS_GetSymbolUnicode(code);
    Glyph g{u, false, QString()};
    if (code < 255 && code >= 0 && !u) {
      g.symbolOnly = true;
      const uint8_t byte = static_cast<uint8_t>(code);
      g.codeText = Win_SymbolCodesAsText(&byte, 1);
    } else if (!u) {
      g.unit = u'?';
      g.codeText = QStringLiteral("?");
    } else {
      g.codeText = QString(QChar(u));
    }
    return g;
  }

  // One run in one font: its cell's top lies ascent above the baseline y. The context's
  // own font is the painter's afterwards only when the run was drawn in it.
  static void DrawRun(NotationDC& dc, const QFont& font, int32_t x, int32_t y, const QString& text, int32_t ascent) {
    QPainter* painter = dc.painter;
    if (&font == &dc.font) {
      dc.ApplyFont();
    } else {
      painter->setFont(font);
      dc.ForgetPainterFont();
    }
    painter->setPen(dc.TextPen());
    const QPointF at(x, y - ascent + Round(MetricsOf(font).ascent()));
    if (const QList<QGlyphRun>* runs = gRunGlyphs.For(font, text, *painter)) {
      for (const QGlyphRun& run : *runs) painter->drawGlyphRun(at, run);
    } else {
      painter->drawText(at, text);
    }
    painter->setPen(dc.pen);
  }
  // The units as a string without a copy; valid while the units are.
  static QString Units(const char16_t* units, int32_t count) {
    return QString::fromRawData(reinterpret_cast<const QChar*>(units), count);
  }

  void Ensure(MFSDrawContext* context) {
    if (MFS_GdiDC().fontId == 0) RealizeFont(context, MFS_GetPhysicalFontSize_UTIL(&context->style));
  }
  static int32_t Advance(const QFont& font, int32_t code) {
    return Round(MetricsOf(font).horizontalAdvance(QChar(static_cast<char16_t>(code))));
  }
  // The taller ink of the two glyphs.
  static double NaturalHeight(const QFont& font, int32_t left, int32_t right) {
    return std::max(GlyphPath(font, left).boundingRect().height(), GlyphPath(font, right).boundingRect().height());
  }
  // The glyph's ink fitted to the box: stretched to its height, widened as the box is wider
  // than the glyph's advance, centred.
  static void FillGlyph(QPainter* painter, const QFont& font, int32_t code, const QRectF& box, const QColor& color) {
    const QPainterPath path = GlyphPath(font, code);
    const QRectF ink = path.boundingRect();
    if (ink.isEmpty()) return;
    const double sx = box.width() / std::max(1, Advance(font, code));
    const double sy = box.height() / ink.height();
    QTransform fit;
    fit.translate(box.center().x(), box.center().y());
    fit.scale(sx, sy);
    fit.translate(-ink.center().x(), -ink.center().y());
    painter->fillPath(fit.map(path), color);
  }

  std::vector<float> opacities_;
};

Port_MFSBackend* gInstalledBackend = nullptr;
int32_t gLineX = 0, gLineY = 0;

Port_MFSBackend& Backend() {
  static QtNotationBackend portBackend;
  return gInstalledBackend ? *gInstalledBackend : portBackend;
}

bool ColorIsLegal(const MFS_Style& s) {
  const int16_t r = s.attr[kMFSStyle_Red], g = s.attr[kMFSStyle_Green], b = s.attr[kMFSStyle_Blue];
  if (r == 0 && g == 0 && b == 0) return true;
  const auto legal = [](int16_t c) { return c >= 1 && c <= 256; };
  return legal(r) && legal(g) && legal(b);
}
}  // namespace

Port_MFSBackend* Port_SetMFSBackend(Port_MFSBackend* backend) { return std::exchange(gInstalledBackend, backend); }

bool Port_MFS_Debug_UseRunCaches(bool on) {
  gRunGlyphs.enabled = on;
  return std::exchange(gRunWidths.enabled, on);
}

void MFS_OS_BeginMeasuring(MFSDrawContext* context) { Backend().BeginPass(context, false); }
void MFS_OS_EndMeasuring(MFSDrawContext* context) { Backend().EndPass(context, false); }
void MFS_OS_BeginRendering(MFSDrawContext* context) { Backend().BeginPass(context, true); }
void MFS_OS_EndRendering(MFSDrawContext* context) { Backend().EndPass(context, true); }

void MFS_OS_RealizeFontStyle(MFSDrawContext* context) {
  Porvane_Assert(ColorIsLegal(context->style), 1, "MFS_OS_RealizeFontStyle found an illegal color in the running style.");
  // Signs the core draws with the primitives (the radical) take the text's colour.
  const OS_Color color = MFS_OS_BlendColor(&context->style, 0xFFFFFF, 1.0f);
  OS_RenderPrim_SetColor(color, MFS_GdiPassOpacity());
  Backend().RealizeFont(context, MFS_GetPhysicalFontSize_UTIL(&context->style));
}

void MFS_OS_GetFontMetrics(MFSDrawContext* context, int32_t* ascent, int32_t* descent, int32_t* leading) {
  int32_t a = 0, d = 0, l = 0;
  Backend().FontMetrics(context, &a, &d, &l);
  if (ascent) *ascent = a;
  if (descent) *descent = d;
  if (leading) *leading = l;
}

void MFS_OS_TextNodeEvent(uint32_t* cache, int32_t event) {
  switch (event) {
    case kMFSTextEvent_Made:
    case kMFSTextEvent_Changed:
      if (cache) *cache = MFS_OS_MakeFallbackState(0, kFallbackState_Undecided);
      break;
    case kMFSTextEvent_Freed:
      break;
    default:
      Porvane_Assert(0, 1, "MFS_OS_TextNodeEvent: unknown event type.");
  }
}

void MFS_OS_MeasureText(uint32_t* cache, MFSDrawContext* context, const char16_t* units, int32_t count, int32_t* width) {
  *width = count > 0 ? Backend().MeasureText(context, cache, units, count) : 0;
}

void MFS_OS_DrawText(uint32_t* cache, MFSDrawContext* context, const char16_t* units, int32_t count, int32_t ascent,
                     int32_t descent) {
  if (count > 0) Backend().DrawTextRun(context, cache, units, count, ascent, descent);
}

int32_t MFS_OS_FindTextCaretFromPixel(uint32_t* cache, const char16_t* units, int32_t count, MFSDrawContext* context,
                                      int32_t x, int32_t* index) {
  *index = 0;
  if (count <= 0 || x < 0) return 1;
  return Backend().FindCaret(context, cache, units, count, x, index);
}

char16_t MFS_OS_GetSymbolUnicode(int32_t code) {
  if (const char16_t u = MFS_SymbolUnicode(code)) return u;
  return code >= 32 && code < 256 ? kSymbolTypeface[code - 32] : 0;
}

namespace {
// Codes come from documents: each unmappable one is logged once, and only the first few
// distinct ones, so that a damaged document cannot fill the log.
void NoteUnmappableSymbol(int32_t code) {
  static std::array<int32_t, 16> noted{};
  static size_t count = 0;
  for (size_t i = 0; i < count; ++i)
    if (noted[i] == code) return;
  if (count == noted.size()) return;
  noted[count++] = code;
  Porvane_AssertFormatted(0, 0, code, "(Once Only) OS_MFS_GetSymbolWidth() encountered unmappable MFS_Symbol %ld");
}
}  // namespace

int32_t OS_MFS_GetSymbolWidth(MFSDrawContext* context, int32_t code, int32_t ascent, int32_t descent) {
  int32_t width = 0;
  if (MFS_GetSpecialSymbolWidth(context, code, ascent, descent, &width)) return width;
  if (code == kMFSSymbol_Parallel) return ascent * 7 / 8;
  if (!MFS_OS_GetSymbolUnicode(code) && (code < 0 || code >= 255)) NoteUnmappableSymbol(code);
  return Backend().SymbolWidthSized(context, code, ascent, descent);
}

void MFS_OS_DrawSymbol(MFSDrawContext* context, int32_t code, int32_t ascent, int32_t descent) {
  // The notation's own marks draw with the primitives, in the text's colour and stroke.
  OS_RenderPrim_SetColor(MFS_OS_GetContextColor(context), 1.0f);
  OS_RenderPrim_SetPenSize(static_cast<float>(MFS_OS_GetStrokeWidth(&context->style)), 2, 0);
  if (MFS_DrawSpecialSymbol(context, context->penX, context->penY, code, ascent, descent)) return;
  Backend().DrawSymbolSized(context, code, ascent, descent);
}

void MFS_OS_MeasureBraceGlyphs(MFSDrawContext* context, int32_t left, int32_t right, int32_t height,
                               int32_t* leftWidth, int32_t* rightWidth, int32_t* glyphHeight, int32_t* extraHeight) {
  Backend().MeasureBraceGlyphs(context, left, right, height, leftWidth, rightWidth, glyphHeight, extraHeight);
}

void MFS_OS_DrawBraceGlyphs(MFSDrawContext* context, int32_t left, int32_t right, int32_t height, int32_t distance) {
  Backend().DrawBraceGlyphs(context, left, right, height, distance);
}

void MFS_OS_DrawParenArc(MFSDrawContext* context, const INT_Rect* square, int32_t left, int32_t penWidth) {
  Backend().Decorate(context, Port_MFSBackend::Decoration::ParenArc, *square, penWidth, left, 0);
}

void MFS_OS_FillSelectionRect(MFSDrawContext* context, const INT_Rect* rect) {
  Backend().FillRect(context, *rect, Port_MFSBackend::Fill::Selection);
}
void MFS_OS_EraseRect(MFSDrawContext* context, const INT_Rect* rect) {
  Backend().FillRect(context, *rect, Port_MFSBackend::Fill::Erase);
}
void MFS_OS_SetColor(MFSDrawContext* context) { Backend().PushColor(context); }
void MFS_OS_ClearColor(MFSDrawContext* context) { Backend().PopColor(context); }
void MFS_OS_FillRectInCurrentColor(MFSDrawContext* context, const INT_Rect* rect) {
  Backend().FillRect(context, *rect, Port_MFSBackend::Fill::CurrentColor);
}
void MFS_OS_FrameRectInCurrentColor(MFSDrawContext* context, const INT_Rect* rect) {
  Backend().FillRect(context, *rect, Port_MFSBackend::Fill::Frame);
}

void MFS_OS_MoveTo(MFSDrawContext*, int32_t x, int32_t y) {
  gLineX = x;
  gLineY = y;
}

void MFS_OS_LineTo(MFSDrawContext* context, int32_t x, int32_t y, int32_t) {
  Backend().Line(context, gLineX, gLineY, x, y);
  gLineX = x;
  gLineY = y;
}

void MFS_OS_DrawHat(MFSDrawContext* context, const INT_Rect* rect, int32_t thickness) {
  Backend().Decorate(context, Port_MFSBackend::Decoration::Hat, *rect, thickness, 0, 0);
}

void MFS_OS_DrawOverArc(MFSDrawContext* context, const INT_Rect* rect, int32_t thickness) {
  Backend().Decorate(context, Port_MFSBackend::Decoration::OverArc, *rect, thickness, 0, 0);
}

void MFS_OS_DrawArrowBar(MFSDrawContext* context, const INT_Rect* rect, int32_t thickness, int32_t leftArrow,
                         int32_t rightArrow) {
  Backend().Decorate(context, Port_MFSBackend::Decoration::ArrowBar, *rect, thickness, leftArrow, rightArrow);
}

void MFS_OS_InvertCaretLine(MFS_EditContext* session, const INT_Point* top, const INT_Point* bottom,
                            int32_t drawing) {
  Backend().InvertLine(&session->context, *top, *bottom, drawing != 0);
}

void MFS_OS_AdjustCaretExtent(INT_Point* top, INT_Point* bottom, const MFS_Style* style) {
  Backend().AdjustCaretExtent(top, bottom, style);
}

namespace {
bool gTempPortLent = false;
// The drawing window lent for notation measured outside a frame: over a small image of its
// own, bound while it is lent.
struct TempPort {
  OS_DrawingWindow window;
  GraphicsBindingPtr binding;
  bool inUse = false;
};
TempPort& Temp() {
  static TempPort port;
  if (port.window.offWorld.isNull()) {
    port.window.offWorld = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    port.window.offWorld.fill(Qt::white);
    port.window.backgroundColor = 0xFFFFFF;
    port.window.worldRect = Win_Rect{0, 0, 1, 1};
    port.window.clipRect = port.window.worldRect;
  }
  return port;
}
}  // namespace

OS_DrawingWindow* OS_MFS_GetTempOSMfsPtrFromSketch(Sketch* sketch, OS_DrawingWindow* window) {
  Porvane_Assert(sketch != nullptr, 2, "SketchMFS_OS_GetOSPtr called with a MemNil sketch.");
  Porvane_Assert(!gTempPortLent, 1, "OS_MFS_GetTempOSMfsPtrFromSketch called without releasing previous pointer.");
  gTempPortLent = true;
  if (window) return window;
  TempPort& temp = Temp();
  if (temp.inUse) {
    Porvane_Assert(0, 1, "OS_MFS_GetTempOSMfsPtrFromSketch called out of turn.");
    return &temp.window;
  }
  temp.inUse = true;
  temp.binding = OS_Draw_NewBindingForDC(&temp.window.offWorld, 0, 0);
  OS_Draw_SetCurrentBinding(&temp.window, temp.binding.get());
  return &temp.window;
}

void OS_SketchMFS_ReleaseTempOSMfsPtr(Sketch*, OS_DrawingWindow*, OS_DrawingWindow* port) {
  Porvane_Assert(gTempPortLent, 1, "OS_SketchMFS_ReleaseTempOSMfsPtr called without the pointer having been gotten.");
  gTempPortLent = false;
  TempPort& temp = Temp();
  if (port == &temp.window && temp.inUse) {
    OS_Draw_SetCurrentBinding(&temp.window, nullptr);
    OS_Draw_FreeBindingAndGraphics(std::move(temp.binding));
    temp.inUse = false;
  }
}

void OS_Render_GObjMFS(OS_DrawingWindow* window, MemRef gobj, int32_t x, int32_t y) {
  DrawGObjLabel(window, gobj, x, y, OS_Render_GObjFadeFactor(gobj));
}

void MFS_OS_RenderPicture(MFSDrawContext* context, const PictureBlob* picture, const INT_Rect* rect) {
  if (!context || !picture || !rect || picture->width <= 0 || picture->height <= 0) return;
  const double sx = static_cast<double>(rect->right - rect->left) / picture->width;
  const double sy = static_cast<double>(rect->bottom - rect->top) / picture->height;
  const AffineTransform onto{sx, 0, static_cast<double>(rect->left), 0, sy, static_cast<double>(rect->top)};
  OS_Picture_Render(static_cast<OS_DrawingWindow*>(context->window), picture, &onto, context->scale);
}
