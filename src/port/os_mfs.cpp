// The notation services. Measuring uses Qt's font metrics for the font that the running
// style names, on an image device as the sketch's off-screen drawing will; text, stretched
// bracket glyphs and parenthesis arcs are drawn with the painter bound to the context's
// drawing window, in the running style's colour (fills, lines and symbols wait for the rest
// of the back end). Tests replace the whole back end through Port_SetMFSBackend.
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QTransform>
#include <QWidget>
#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "labels/label_notation.h"
#include "mfs/mfs_context.h"
#include "mfs/mfs_edit.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_symbol_node.h"
#include "port/drawing_window.h"
#include "port/font_table.h"
#include "port/gdiplus_session.h"
#include "port/port_mfs_backend.h"
#include "port/render_context.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/os/os_colors.h"
#include "porvane/os/os_mfs.h"
#include "porvane/os/os_render.h"
#include "porvane/os_services.h"

namespace {
// A stretched bracket reaches a little beyond the contents it encloses.
int32_t StretchedHeight(int32_t height) { return height + std::max(2, height / 8); }

// The running style's colour; black when it has none.
QColor StyleColor(const MFS_Style& style) {
  OS_Color color = 0;
  // Zero is set again on failure, so the result is black whatever the call left in the variable.
  if (!OS_GetStyleColor(&style, &color)) color = 0;
  // Red is in the low byte: 0xFF8040 gives red 0x40, green 0x80 and blue 0xFF.
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

// The glyph stands on the baseline at the origin, so ink above the baseline has negative y.
// Callers use the bounds of the ink, not the font's line height.
QPainterPath GlyphPath(const QFont& font, int32_t code) {
  QPainterPath path;
  path.addText(0, 0, font, QString(QChar(static_cast<char16_t>(code))));
  return path;
}

// The drawing window of a context that can be drawn on, else none.
OS_DrawingWindow* DrawableWindow(MFSDrawContext* context) {
  auto* window = static_cast<OS_DrawingWindow*>(context->window);
  return OS_Render_CanDraw(window) ? window : nullptr;
}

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

// The back end used when none is installed. RealizeFont chooses the current font, and measuring
// and drawing text or brackets then work with that font, so a change of style needs another
// RealizeFont before the next measurement. Text and brackets are measured with the same font they
// are drawn in, which keeps the layout and the picture in step.
class QtMeasuringBackend final : public Port_MFSBackend {
 public:
  void BeginPass(MFSDrawContext*, bool) override {}
  void EndPass(MFSDrawContext*, bool) override {}

  // Tries the current font, then the kept ones, and makes a new one only when neither matches both
  // style and size. The result is left in current_ for the other methods.
  void RealizeFont(MFSDrawContext* context, int32_t pixelSize) override {
    const MFS_Style& s = context->style;
    if (current_ && current_->size == pixelSize && MFS_Style_Equal(&s, &current_->style)) return;
    // Styled runs switch between a few fonts over and over: keep the last ones made.
    for (Realized& r : fonts_) {
      // A slot without metrics was never filled, and its default style must not count as a match.
      if (r.metrics && r.size == pixelSize && MFS_Style_Equal(&s, &r.style)) {
        current_ = &r;
        return;
      }
    }
    Porvane_Assert(qGuiApp != nullptr, 2, "MFS_OS_RealizeFontStyle() needs the application object.");
    QFont font;
    MakeMFSLogFont(&s, &font);
    if (pixelSize > 0) {
      font.setPixelSize(pixelSize);
    } else {
      // Without a positive size the application's font gives it. Qt reports a font's size either
      // in pixels or in points, with -1 for the other, so the unit in use has to be found first.
      const QFont ui = QGuiApplication::font();
      if (ui.pixelSize() > 0)
        font.setPixelSize(ui.pixelSize());
      else
        font.setPointSizeF(ui.pointSizeF());
    }
    // Metrics follow the resolution of the device they are made for. One fixed image gives the
    // same widths whichever window is drawn on, and also when there is none.
    static const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    // Slots are reused in turn: the ninth different font replaces the first, even if that one was
    // used a moment ago.
    Realized& slot = fonts_[next_];
    next_ = (next_ + 1) % fonts_.size();
    slot.metrics.emplace(font, &device);
    slot.font = font;
    slot.style = s;
    slot.size = pixelSize;
    // The pointer stays good because the array never moves its elements; a slot changes only here,
    // where it also becomes the current one.
    current_ = &slot;
  }

  void FontMetrics(MFSDrawContext* context, int32_t* ascent, int32_t* descent, int32_t* leading) override {
    Ensure(context);
    // Each value is rounded to the nearest whole pixel: 11.4 gives 11 and 11.5 gives 12.
    const QFontMetricsF& m = *current_->metrics;
    *ascent = static_cast<int32_t>(m.ascent() + 0.5);
    *descent = static_cast<int32_t>(m.descent() + 0.5);
    *leading = static_cast<int32_t>(m.leading() + 0.5);
  }

  int32_t TextWidth(MFSDrawContext* context, const char16_t* units, int32_t count) override {
    Ensure(context);
    return Advance(units, count);
  }

  // Finds the unit under x and puts the caret at its nearer side. The return value is 1 when x is
  // in the left half of a unit, else 0. With prefix widths 10 and 18, x = 3 gives index 0 and 1, x
  // = 7 gives index 1 and 0, and x = 12 gives index 1 and 1. Past the end the index is count and
  // the result 0.
  int32_t CaretFromPixel(MFSDrawContext* context, const char16_t* units, int32_t count, int32_t x,
                         int32_t* index) override {
    Ensure(context);
    int32_t left = 0;
    for (int32_t i = 0; i < count; ++i) {
      // Measures the whole prefix instead of adding up single units, so kerning and rounding agree
      // with TextWidth for the same text.
      const int32_t right = Advance(units, i + 1);
      if (x < right) {
        // The half is a whole number: in a unit 7 wide, offsets 0 to 2 are the left half and 3 to
        // 6 the right.
        const bool leftHalf = x - left < (right - left) / 2;
        *index = leftHalf ? i : i + 1;
        return leftHalf ? 1 : 0;
      }
      left = right;
    }
    *index = count;
    return 0;
  }

  int32_t SymbolWidth(MFSDrawContext* context, int32_t code) override {
    Ensure(context);
    const char16_t mapped = MFS_OS_GetSymbolUnicode(code);
    // An unmapped code takes the width of a question mark, so it still has room in the layout.
    const char16_t unit = mapped ? mapped : u'?';
    return Advance(&unit, 1);
  }

  // The font's own bracket glyph, stretched to the height and widened a little with it.
  void MeasureBraceGlyphs(MFSDrawContext* context, int32_t left, int32_t right, int32_t height, int32_t* leftWidth,
                          int32_t* rightWidth, int32_t* glyphHeight, int32_t* extraHeight) override {
    Ensure(context);
    // Contents 40 high give a total of 45, since an eighth is added.
    const int32_t total = StretchedHeight(height);
    // Both brackets share one stretch, taken from the taller of them. It is never below 1, so
    // small contents don't narrow the brackets, and the inner limit avoids dividing by zero when
    // neither glyph has ink.
    const double stretch = std::max(1.0, total / std::max(1.0, NaturalHeight(left, right)));
    // Width grows much more slowly than height: a stretch of 3 widens by 1.3, and from a stretch
    // of 11 on the factor stays at 2.5.
    const double widen = std::min(2.5, 1 + (stretch - 1) * 0.15);
    const auto width = [&](int32_t code) {
      const char16_t unit = static_cast<char16_t>(code);
      // An advance of 6 widened by 1.3 is 7.8, rounded to 8. The lower limit keeps a bracket
      // without an advance from getting a box of no width.
      return std::max(1, static_cast<int32_t>(Advance(&unit, 1) * widen + 0.5));
    };
    *leftWidth = width(left);
    *rightWidth = width(right);
    *extraHeight = total / 4;
    *glyphHeight = total - *extraHeight;
  }

  // Measures again with the same height, so the boxes filled here are those the layout made room
  // for. The pen's y is the baseline between the part above and the part below.
  void DrawBraceGlyphs(MFSDrawContext* context, int32_t left, int32_t right, int32_t height,
                       int32_t distance) override {
    OS_DrawingWindow* window = DrawableWindow(context);
    if (!window) return;
    int32_t leftWidth = 0, rightWidth = 0, above = 0, below = 0;
    // The last two results are the extents above and below the baseline: a total of 45 gives 34
    // above and 11 below. The call also makes sure of a current font, which FillGlyph relies on.
    MeasureBraceGlyphs(context, left, right, height, &leftWidth, &rightWidth, &above, &below);
    GdiplusSession session(window);
    QPainter* painter = session.Graphics();
    const QColor color = StyleColor(context->style);
    // With the pen at 100 and 34 above, the box goes from 66 to 111 for a total of 45.
    const double x = context->penX, top = context->penY - above;
    FillGlyph(painter, left, QRectF(x, top, leftWidth, above + below), color);
    // The distance runs from the left edge of the opening bracket to the left edge of the closing
    // one, so it includes the opening bracket's width.
    FillGlyph(painter, right, QRectF(x + distance, top, rightWidth, above + below), color);
  }

  void DrawText(MFSDrawContext* context, const char16_t* units, int32_t count) override {
    QPainter* painter = PainterOf(context);
    // A context without a painter is only being measured, so there is nothing to draw.
    if (!painter) return;
    Ensure(context);
    OS_Color color = 0;
    if (!OS_GetStyleColor(&context->style, &color)) color = 0;
    // The painter is shared with the rest of the frame, so its font and pen are put back
    // afterwards.
    painter->save();
    painter->setFont(current_->font);
    painter->setPen(Win_QColorFromCOLORREF(color));
    // The pen position is the left end of the baseline, not the top of the text. It isn't moved on
    // here; that is left to the caller.
    painter->drawText(QPointF(context->penX, context->penY), QString::fromUtf16(units, count));
    painter->restore();
  }
  void DrawSymbol(MFSDrawContext*, int32_t) override {}
  void FillRect(MFSDrawContext*, const INT_Rect&, Fill) override {}
  void PushColor(MFSDrawContext*) override {}
  void PopColor(MFSDrawContext*) override {}
  void Line(MFSDrawContext*, int32_t, int32_t, int32_t, int32_t) override {}
  // Inverts the pixels of a line one pixel wide, so a second call with the same points takes the
  // line away again. That is why the flag for showing or hiding isn't used. The first branch works
  // within a frame, the second on the window's stored image.
  void InvertLine(MFSDrawContext* context, const INT_Point& top, const INT_Point& bottom, bool) override {
    auto* window = static_cast<OS_DrawingWindow*>(context->window);
    // Rows run from the top up to but not including the bottom: 10 and 30 cover rows 10 to 29. An
    // empty or reversed line draws nothing.
    if (!window || bottom.y <= top.y) return;
    const QRect line(top.x, top.y, 1, bottom.y - top.y);
    if (window->api != kDrawAPI_None) {
      // Inside a frame: into whatever the frame draws on, on the pixel grid.
      GdiSession session(window);
      QPainter* painter = session.GetHDC();
      // The former mode is kept and set back, or later drawing in this frame would invert too. The
      // black of the fill has no effect while the mode is Not.
      const int32_t previous = session.SetROP2(kROP2_Not);
      painter->fillRect(line, Qt::black);
      session.SetROP2(previous);
      return;
    }
    // Outside a frame: straight into the window's image, and the window shows it.
    if (!window->offWorld.isNull()) {
      QPainter painter(&window->offWorld);
      // The image starts at the window's origin: with an origin of (100, 50), a line at x = 130
      // falls on column 30. The update below shifts its rectangle by the same amount.
      painter.translate(-window->originX, -window->originY);
      painter.setCompositionMode(QPainter::RasterOp_NotDestination);
      painter.fillRect(line, Qt::black);
    }
    // Changing the image alone shows nothing; this asks the widget to repaint just the line's
    // area.
    if (window->window) window->window->update(line.translated(-window->originX, -window->originY));
  }
  void Decorate(MFSDrawContext* context, Decoration kind, const INT_Rect& rect, int32_t thickness, int32_t leftArrow,
                int32_t) override {
    if (kind != Decoration::ParenArc) return;
    OS_DrawingWindow* window = DrawableWindow(context);
    if (!window) return;
    // The 60 degrees of the circle that face the contents: about 9 o'clock for an opening
    // parenthesis, about 3 o'clock for a closing one.
    GdiplusSession session(window);
    QPainter* painter = session.Graphics();
    // Flat caps end the arc exactly at its angles. The least thickness is 1, as Qt treats a width
    // of 0 as a special hairline.
    painter->setPen(QPen(StyleColor(context->style), std::max(1, thickness), Qt::SolidLine, Qt::FlatCap));
    painter->setBrush(Qt::NoBrush);
    const QRectF square(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // Qt counts angles in sixteenths of a degree, counterclockwise from 3 o'clock. An opening
    // parenthesis runs from 150 to 210 degrees, a closing one from -30 to 30.
    painter->drawArc(square, (leftArrow ? 150 : -30) * 16, 60 * 16);
  }

 private:
  // Makes a font only when there is none yet. It doesn't compare styles, so after a change of
  // style RealizeFont has to be called first.
  void Ensure(MFSDrawContext* context) {
    if (!current_) RealizeFont(context, MFS_GetPhysicalFontSize_UTIL(&context->style));
  }
  // The painter of the context's drawing window; none while measuring.
  static QPainter* PainterOf(const MFSDrawContext* context) {
    const auto* window = static_cast<const OS_DrawingWindow*>(context->window);
    if (!window) return nullptr;
    // A window in GDI use has its painter in hdc; otherwise it is the binding's, if there is one.
    if (window->api == kDrawAPI_GDI) return window->hdc;
    return window->binding ? window->binding->graphics : nullptr;
  }
  // Rounds the sum and not each unit: three units of 3.4 give 10, where rounding each would give
  // 9. Needs a current font, which the public methods get through Ensure.
  int32_t Advance(const char16_t* units, int32_t count) const {
    const QString text = QString::fromUtf16(units, count);
    return static_cast<int32_t>(current_->metrics->horizontalAdvance(text) + 0.5);
  }
  // The taller ink of the two glyphs at the realized size.
  double NaturalHeight(int32_t left, int32_t right) const {
    return std::max(GlyphPath(current_->font, left).boundingRect().height(),
                    GlyphPath(current_->font, right).boundingRect().height());
  }
  // The glyph's ink fitted to the box: stretched to its height, widened as the box is wider
  // than the glyph's advance, centred.
  void FillGlyph(QPainter* painter, int32_t code, const QRectF& box, const QColor& color) const {
    const QPainterPath path = GlyphPath(current_->font, code);
    const QRectF ink = path.boundingRect();
    // A blank glyph such as a space has no ink, and its height would be a divisor of zero below.
    if (ink.isEmpty()) return;
    const char16_t unit = static_cast<char16_t>(code);
    // Compares the box with the advance, not with the ink, so the space beside the ink widens in
    // proportion. A box of 8 for an advance of 6 scales by 1.33.
    const double sx = box.width() / std::max(1, Advance(&unit, 1));
    const double sy = box.height() / ink.height();
    QTransform fit;
    // Qt applies the last call first: the ink's centre goes to the origin, is scaled there, and
    // then moves to the centre of the box. In another order the scaling would shift the glyph.
    fit.translate(box.center().x(), box.center().y());
    fit.scale(sx, sy);
    fit.translate(-ink.center().x(), -ink.center().y());
    painter->fillPath(fit.map(path), color);
  }

  // A font with the style and size it was made for, which together are its key in the cache.
  struct Realized {
    // Empty until the slot is first filled, since QFontMetricsF can't be made without a font.
    std::optional<QFontMetricsF> metrics;
    QFont font;
    MFS_Style style = {};
    int32_t size = -1;
  };
  std::array<Realized, 8> fonts_;
  size_t next_ = 0;
  // Points into fonts_, and is null until the first font is realized.
  Realized* current_ = nullptr;
};

// Not owned: whoever installs a back end keeps it alive until it is replaced. Null selects the
// built-in one.
Port_MFSBackend* gInstalledBackend = nullptr;
// Where the next line starts. There is one position for all contexts, so a MoveTo and its LineTo
// calls must not be mixed with those of another drawing.
int32_t gLineX = 0, gLineY = 0;

Port_MFSBackend& Backend() {
  // Made at the first use and kept, along with its fonts, until the program ends.
  static QtMeasuringBackend portBackend;
  return gInstalledBackend ? *gInstalledBackend : portBackend;
}

// Three zeros are legal as a colour that isn't set; otherwise each part must be from 1 to 256. So
// (0, 0, 0) and (1, 256, 1) pass, while (0, 128, 1) fails for its single zero.
bool ColorIsLegal(const MFS_Style& s) {
  const int16_t r = s.attr[kMFSStyle_Red], g = s.attr[kMFSStyle_Green], b = s.attr[kMFSStyle_Blue];
  if (r == 0 && g == 0 && b == 0) return true;
  const auto legal = [](int16_t c) { return c >= 1 && c <= 256; };
  return legal(r) && legal(g) && legal(b);
}
}  // namespace

// Returns the back end installed before, so a test can put it back; null brings back the built-in
// one.
Port_MFSBackend* Port_SetMFSBackend(Port_MFSBackend* backend) { return std::exchange(gInstalledBackend, backend); }

// The flag tells the back end which pass it is in: false for measuring, true for rendering.
void MFS_OS_BeginMeasuring(MFSDrawContext* context) { Backend().BeginPass(context, false); }
void MFS_OS_EndMeasuring(MFSDrawContext* context) { Backend().EndPass(context, false); }
void MFS_OS_BeginRendering(MFSDrawContext* context) { Backend().BeginPass(context, true); }
void MFS_OS_EndRendering(MFSDrawContext* context) { Backend().EndPass(context, true); }

// To be called whenever the running style changes, before text is measured or drawn in it. Both
// the colour of the primitives and the back end's current font follow from the style here.
void MFS_OS_RealizeFontStyle(MFSDrawContext* context) {
  Porvane_Assert(ColorIsLegal(context->style), 1, "MFS_OS_RealizeFontStyle found an illegal color in the running style.");
  // Signs the core draws with the primitives (the radical) take the text's colour.
  OS_Color color = 0;
  if (!OS_GetStyleColor(&context->style, &color)) color = 0;
  OS_RenderPrim_SetColor(color, 1.0f);
  Backend().RealizeFont(context, MFS_GetPhysicalFontSize_UTIL(&context->style));
}

void MFS_OS_GetFontMetrics(MFSDrawContext* context, int32_t* ascent, int32_t* descent, int32_t* leading) {
  // Locals take the results, so a caller may pass null for a value it doesn't need while the back
  // end gets three good pointers.
  int32_t a = 0, d = 0, l = 0;
  Backend().FontMetrics(context, &a, &d, &l);
  if (ascent) *ascent = a;
  if (descent) *descent = d;
  if (leading) *leading = l;
}

void MFS_OS_TextNodeEvent(uint32_t*, int32_t) {}

void MFS_OS_MeasureText(uint32_t*, MFSDrawContext* context, const char16_t* units, int32_t count, int32_t* width) {
  *width = count > 0 ? Backend().TextWidth(context, units, count) : 0;
}

void MFS_OS_DrawText(uint32_t*, MFSDrawContext* context, const char16_t* units, int32_t count, int32_t, int32_t) {
  if (count > 0) Backend().DrawText(context, units, count);
}

int32_t MFS_OS_FindTextCaretFromPixel(uint32_t*, const char16_t* units, int32_t count, MFSDrawContext* context,
                                      int32_t x, int32_t* index) {
  *index = 0;
  // Empty text, or a point left of it, puts the caret before the first unit; 1 has the same
  // meaning as a hit in a left half.
  if (count <= 0 || x < 0) return 1;
  return Backend().CaretFromPixel(context, units, count, x, index);
}

// The notation's own symbols come first, then the symbol typeface by code; 0 means that neither
// has the character. Code 97, if not one of the notation's symbols, is entry 65 of the table, the
// Greek alpha.
char16_t MFS_OS_GetSymbolUnicode(int32_t code) {
  if (const char16_t u = MFS_SymbolUnicode(code)) return u;
  // The range test keeps the index between 0 and 223, as codes may come from a document.
  return code >= 32 && code < 256 ? kSymbolTypeface[code - 32] : 0;
}

namespace {
// Codes come from documents: each unmappable one is logged once, and only the first few.
void NoteUnmappableSymbol(int32_t code) {
  static std::array<int32_t, 16> noted{};
  static size_t count = 0;
  for (size_t i = 0; i < count; ++i)
    if (noted[i] == code) return;
  // A known code has returned by now, so a full list means a new one: the seventeenth different
  // code and later ones go unlogged.
  if (count == noted.size()) return;
  noted[count++] = code;
  Porvane_AssertFormatted(0, 0, code, "(Once Only) OS_MFS_GetSymbolWidth() encountered unmappable MFS_Symbol %ld");
}
}  // namespace

// Symbols with a width rule of their own are settled first; the rest are measured by the back end
// as characters.
int32_t OS_MFS_GetSymbolWidth(MFSDrawContext* context, int32_t code, int32_t ascent, int32_t descent) {
  int32_t width = 0;
  if (MFS_GetSpecialSymbolWidth(context, code, ascent, descent, &width)) return width;
  // Taken from the ascent and not from a font: an ascent of 16 gives 14. Multiplying first keeps
  // the division from losing more than the last fraction.
  if (code == kMFSSymbol_Parallel) return ascent * 7 / 8;
  // Only logs. The back end looks the code up again and chooses the width to use instead.
  if (!MFS_OS_GetSymbolUnicode(code)) NoteUnmappableSymbol(code);
  return Backend().SymbolWidth(context, code);
}

void MFS_OS_DrawSymbol(MFSDrawContext* context, int32_t code, int32_t ascent, int32_t descent) {
  // Asked first, as in the width function, so a symbol with a drawing of its own doesn't reach the
  // back end.
  if (MFS_DrawSpecialSymbol(context, context->penX, context->penY, code, ascent, descent)) return;
  Backend().DrawSymbol(context, code);
}

void MFS_OS_MeasureBraceGlyphs(MFSDrawContext* context, int32_t left, int32_t right, int32_t height,
                               int32_t* leftWidth, int32_t* rightWidth, int32_t* glyphHeight, int32_t* extraHeight) {
  Backend().MeasureBraceGlyphs(context, left, right, height, leftWidth, rightWidth, glyphHeight, extraHeight);
}

void MFS_OS_DrawBraceGlyphs(MFSDrawContext* context, int32_t left, int32_t right, int32_t height, int32_t distance) {
  Backend().DrawBraceGlyphs(context, left, right, height, distance);
}

void MFS_OS_DrawParenArc(MFSDrawContext* context, const INT_Rect* square, int32_t left, int32_t penWidth) {
  // The flag for an opening parenthesis travels in the place of the left arrow, which is where the
  // back end reads it.
  Backend().Decorate(context, Port_MFSBackend::Decoration::ParenArc, *square, penWidth, left, 0);
}

void MFS_OS_FillSelectionRect(MFSDrawContext* context, const INT_Rect* rect) {
  Backend().FillRect(context, *rect, Port_MFSBackend::Fill::Selection);
}
void MFS_OS_EraseRect(MFSDrawContext* context, const INT_Rect* rect) {
  Backend().FillRect(context, *rect, Port_MFSBackend::Fill::Erase);
}
// Setting pushes and clearing pops, so the two calls belong in pairs.
void MFS_OS_SetColor(MFSDrawContext* context) { Backend().PushColor(context); }
void MFS_OS_ClearColor(MFSDrawContext* context) { Backend().PopColor(context); }
void MFS_OS_FillRectInCurrentColor(MFSDrawContext* context, const INT_Rect* rect) {
  Backend().FillRect(context, *rect, Port_MFSBackend::Fill::CurrentColor);
}
void MFS_OS_FrameRectInCurrentColor(MFSDrawContext* context, const INT_Rect* rect) {
  // A frame uses the same entry as the fills; the kind tells the back end to treat it differently.
  Backend().FillRect(context, *rect, Port_MFSBackend::Fill::Frame);
}

// Draws nothing and only notes where the next line starts.
void MFS_OS_MoveTo(MFSDrawContext*, int32_t x, int32_t y) {
  gLineX = x;
  gLineY = y;
}

void MFS_OS_LineTo(MFSDrawContext* context, int32_t x, int32_t y, int32_t) {
  Backend().Line(context, gLineX, gLineY, x, y);
  // The end becomes the next start, so a move to (0, 0) and lines to (5, 0) and (5, 5) draw two
  // joined sides.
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

// Upright fonts need no adjustment; the line stands as the notation placed it.
void MFS_OS_InvertCaretLine(MFS_EditContext* session, const INT_Point* top, const INT_Point* bottom,
                            int32_t drawing) {
  Backend().InvertLine(&session->context, *top, *bottom, drawing != 0);
}

void MFS_OS_AdjustCaretExtent(INT_Point*, INT_Point*, const MFS_Style*) {}

namespace {
// True between getting the pointer and releasing it. One flag serves all sketches, so loans can't
// be nested.
bool gTempPortLent = false;
}

// Each call needs a matching release before the next one. The result is the caller's own window,
// so nothing is allocated and there is nothing to free.
OS_DrawingWindow* OS_MFS_GetTempOSMfsPtrFromSketch(Sketch* sketch, OS_DrawingWindow* window) {
  Porvane_Assert(sketch != nullptr, 2, "SketchMFS_OS_GetOSPtr called with a MemNil sketch.");
  Porvane_Assert(!gTempPortLent, 1, "OS_MFS_GetTempOSMfsPtrFromSketch called without releasing previous pointer.");
  gTempPortLent = true;
  // Measuring needs no window: fonts are measured on an image device of their own.
  return window;
}

void OS_SketchMFS_ReleaseTempOSMfsPtr(Sketch*, OS_DrawingWindow*, OS_DrawingWindow*) {
  Porvane_Assert(gTempPortLent, 1, "OS_SketchMFS_ReleaseTempOSMfsPtr called without the pointer having been gotten.");
  gTempPortLent = false;
}

// The fade factor is looked up for the object here, so the caller needs to give only the object
// and its position.
void OS_Render_GObjMFS(OS_DrawingWindow* window, MemRef gobj, int32_t x, int32_t y) {
  DrawGObjLabel(window, gobj, x, y, OS_Render_GObjFadeFactor(gobj));
}
