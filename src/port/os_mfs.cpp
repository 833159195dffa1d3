// The notation services. Measuring uses Qt's font metrics for the font that the running
// style names, on an image device as the sketch's off-screen drawing will; drawing waits
// for the views' drawing windows and draws nothing yet. Tests replace the whole back end
// through Port_SetMFSBackend.
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <array>
#include <optional>
#include <utility>

#include "mfs/mfs_context.h"
#include "mfs/mfs_layout.h"
#include "port/port_mfs_backend.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/os_services.h"

namespace {

class QtMeasuringBackend final : public Port_MFSBackend {
 public:
  void BeginPass(MFSDrawContext*, bool) override {}
  void EndPass(MFSDrawContext*, bool) override {}

  void RealizeFont(MFSDrawContext* context, int32_t pixelSize) override {
    const MFS_Style& s = context->style;
    if (current_ && current_->size == pixelSize && MFS_Style_Equal(&s, &current_->style)) return;
    // Styled runs switch between a few fonts over and over: keep the last ones made.
    for (Realized& r : fonts_) {
      if (r.metrics && r.size == pixelSize && MFS_Style_Equal(&s, &r.style)) {
        current_ = &r;
        return;
      }
    }
    Porvane_Assert(qGuiApp != nullptr, 2, "MFS_OS_RealizeFontStyle() needs the application object.");
    QFont font = QGuiApplication::font();
    if (pixelSize > 0) font.setPixelSize(pixelSize);
    font.setBold(s.attr[kMFSStyle_Weight] == 2);
    font.setItalic(s.attr[kMFSStyle_Slant] == 2);
    font.setUnderline(s.attr[kMFSStyle_Underline] == 2);
    switch (s.attr[kMFSStyle_Width]) {
      case 0:
      case 1:
        break;
      case 2:
        font.setStretch(80);
        break;
      case 3:
        font.setStretch(125);
        break;
      default:
        Porvane_Assert(0, 1, "MakeMFSLogFont found an unrecognized style.");
    }
    static const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    Realized& slot = fonts_[next_];
    next_ = (next_ + 1) % fonts_.size();
    slot.metrics.emplace(font, &device);
    slot.style = s;
    slot.size = pixelSize;
    current_ = &slot;
  }

  void FontMetrics(MFSDrawContext* context, int32_t* ascent, int32_t* descent, int32_t* leading) override {
    Ensure(context);
    const QFontMetricsF& m = *current_->metrics;
    *ascent = static_cast<int32_t>(m.ascent() + 0.5);
    *descent = static_cast<int32_t>(m.descent() + 0.5);
    *leading = static_cast<int32_t>(m.leading() + 0.5);
  }

  int32_t TextWidth(MFSDrawContext* context, const char16_t* units, int32_t count) override {
    Ensure(context);
    return Advance(units, count);
  }

  int32_t CaretFromPixel(MFSDrawContext* context, const char16_t* units, int32_t count, int32_t x,
                         int32_t* index) override {
    Ensure(context);
    int32_t left = 0;
    for (int32_t i = 0; i < count; ++i) {
      const int32_t right = Advance(units, i + 1);
      if (x < right) {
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
    const char16_t unit = code >= 0 && code < 256 ? static_cast<char16_t>(code) : u'?';
    return Advance(&unit, 1);
  }

  void DrawText(MFSDrawContext*, const char16_t*, int32_t) override {}
  void DrawSymbol(MFSDrawContext*, int32_t) override {}
  void FillRect(MFSDrawContext*, const INT_Rect&, Fill) override {}
  void PushColor(MFSDrawContext*) override {}
  void PopColor(MFSDrawContext*) override {}
  void Line(MFSDrawContext*, int32_t, int32_t, int32_t, int32_t) override {}
  void Decorate(MFSDrawContext*, Decoration, const INT_Rect&, int32_t, int32_t, int32_t) override {}

 private:
  void Ensure(MFSDrawContext* context) {
    if (!current_) RealizeFont(context, MFS_GetPhysicalFontSize_UTIL(&context->style));
  }
  int32_t Advance(const char16_t* units, int32_t count) const {
    const QString text = QString::fromUtf16(units, count);
    return static_cast<int32_t>(current_->metrics->horizontalAdvance(text) + 0.5);
  }

  struct Realized {
    std::optional<QFontMetricsF> metrics;
    MFS_Style style = {};
    int32_t size = -1;
  };
  std::array<Realized, 8> fonts_;
  size_t next_ = 0;
  Realized* current_ = nullptr;
};

Port_MFSBackend* gInstalledBackend = nullptr;
int32_t gLineX = 0, gLineY = 0;

Port_MFSBackend& Backend() {
  static QtMeasuringBackend portBackend;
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

void MFS_OS_BeginMeasuring(MFSDrawContext* context) { Backend().BeginPass(context, false); }
void MFS_OS_EndMeasuring(MFSDrawContext* context) { Backend().EndPass(context, false); }
void MFS_OS_BeginRendering(MFSDrawContext* context) { Backend().BeginPass(context, true); }
void MFS_OS_EndRendering(MFSDrawContext* context) { Backend().EndPass(context, true); }

void MFS_OS_RealizeFontStyle(MFSDrawContext* context) {
  Porvane_Assert(ColorIsLegal(context->style), 1, "MFS_OS_RealizeFontStyle found an illegal color in the running style.");
  Backend().RealizeFont(context, MFS_GetPhysicalFontSize_UTIL(&context->style));
}

void MFS_OS_GetFontMetrics(MFSDrawContext* context, int32_t* ascent, int32_t* descent, int32_t* leading) {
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
  if (count <= 0 || x < 0) return 1;
  return Backend().CaretFromPixel(context, units, count, x, index);
}

int32_t OS_MFS_GetSymbolWidth(MFSDrawContext* context, int32_t code, int32_t ascent, int32_t) {
  if (code == 257) return ascent * 7 / 8;
  return Backend().SymbolWidth(context, code);
}

void MFS_OS_DrawSymbol(MFSDrawContext* context, int32_t code, int32_t, int32_t) { Backend().DrawSymbol(context, code); }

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

// Upright fonts need no adjustment; the line stands as the notation placed it.
void MFS_OS_AdjustCaretExtent(INT_Point*, INT_Point*, const MFS_Style*) {}
