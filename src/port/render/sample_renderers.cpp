// The platform's sample renderers. Point samples are joined into polylines of at most 400
// points (a continuous locus or plot) or drawn as dots (a discrete one, an iterated image),
// with an arrow or a square at the ends of a plotted domain; segment samples are drawn one by
// one, through the aliased interface when that gives the same pixels faster; polygon samples
// are filled one by one. Circle, arc, picture and text samples are drawn by the traced kind's
// own renderer through the core's delegates.
//
// Drawing a locus is on every drag frame, so nothing here allocates per sample: a call takes
// one buffer for its polyline from the memory manager, and the pens and brushes are
// module-wide and changed in place.
#include <QBrush>
#include <QPainter>
#include <QPen>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "books/print_scale.h"
#include "gobjdefs/basic_samples.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/picture_vector.h"
#include "gobjdefs/text_samples.h"
#include "graphing/style_metrics.h"
#include "paths/arc_samples.h"
#include "paths/sampler_samples.h"
#include "paths/vector_server.h"
#include "port/system/port_seams.h"
#include "port/render/render_context.h"
#include "port/render/sample_renderers.h"
#include "port/render/sample_seams.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_samples.h"

namespace {

Port_SampleRenderSink gSampleSink;
Port_SampleStrokeSink gStrokeSink;

// The clip outcode of the last continuous point sample. It carries from call to call, which
// is harmless: every piece, and so every call, begins with a sample that starts a new piece.
int32_t gPreviousOutcode = 0;

constexpr int32_t kRunCapacity = 400;
constexpr int32_t kSolidStyle = 2;
constexpr int32_t kOutcodeMargin = 5;
constexpr double kSelectionDotRadius = 4.5;
constexpr double kMiterLength = 7;
constexpr float kHairAboveAPixel = 1.0001f;
constexpr int32_t kEndStyle_Square = 0;
constexpr int32_t kEndStyle_None = 1;
constexpr int32_t kEndStyle_Arrow = 2;
constexpr int32_t kSamplingContext_Sampler = 0;
constexpr int32_t kSamplingContext_Iteration = 1;

void Tell(const char* renderer, OS_DrawingWindow* window, uint32_t owner) {
  if (gSampleSink) gSampleSink(renderer, window, owner);
}

void TellStroke(const char* what, const DPoint* points, int32_t count, uint32_t argb, float width) {
  if (gStrokeSink) gStrokeSink(Port_SampleStroke{what, points, count, argb, width});
}

// The raster engine keeps the last pen and brush it drew with besides the painter's own
// reference, so each pen and brush has a twin and the one nothing else holds is changed in
// place (render_context.cpp does the same for the kinds' renderers).
template <typename T>
struct Twin {
  T items[2];
  T& Unshared() { return items[0].isDetached() ? items[0] : items[1]; }
};

QPen MakeRunPen(int32_t style) {
  QPen pen = LineStylePen(0xFF000000u, 1, style);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

QPen& RunPen(int32_t style) {
  static Twin<QPen> pens[3] = {{{MakeRunPen(kLineStyle_Dotted), MakeRunPen(kLineStyle_Dotted)}},
                               {{MakeRunPen(kLineStyle_Dashed), MakeRunPen(kLineStyle_Dashed)}},
                               {{MakeRunPen(kSolidStyle), MakeRunPen(kSolidStyle)}}};
  return pens[style == kLineStyle_Dotted ? 0 : style == kLineStyle_Dashed ? 1 : 2].Unshared();
}

QBrush& RunBrush() {
  static Twin<QBrush> brush{{QBrush(Qt::SolidPattern), QBrush(Qt::SolidPattern)}};
  return brush.Unshared();
}

const QPen& NoPen() {
  static const QPen pen(Qt::NoPen);
  return pen;
}

void SetPen(QPen& pen, uint32_t argb, float width) {
  const QColor color = QColor::fromRgba(argb);
  if (pen.color() != color) pen.setColor(color);
  if (pen.widthF() != width) pen.setWidthF(width);
}

void SetBrush(QBrush& brush, uint32_t argb) {
  const QColor color = QColor::fromRgba(argb);
  if (brush.color() != color) brush.setColor(color);
}

OS_Color SampleColor(const void* sample, int32_t stride) {
  OS_Color color = 0;
  std::memcpy(&color, static_cast<const unsigned char*>(sample) + stride - 4, sizeof color);
  return color;
}

// A dense locus has many samples to the pixel, and the stroker's time goes with the points
// it is given: points closer than this to the last one kept are left out (the last point of
// the polyline never is), which moves no part of the line by more than that.
constexpr double kThinningDistance = 0.35;

std::vector<QPointF>& ThinnedPoints() {
  static std::vector<QPointF> points;  // only grows, so that a frame allocates nothing
  return points;
}

int32_t ThinnedPolyline(const DPoint* points, int32_t count) {
  std::vector<QPointF>& out = ThinnedPoints();
  if (out.size() < static_cast<size_t>(count)) out.resize(static_cast<size_t>(count));
  int32_t kept = 0;
  for (int32_t i = 0; i < count; ++i) {
    const QPointF p(points[i].x, points[i].y);
    if (kept > 0 && i < count - 1) {
      const QPointF& last = out[static_cast<size_t>(kept - 1)];
      const double dx = p.x() - last.x(), dy = p.y() - last.y();
      if (dx * dx + dy * dy < kThinningDistance * kThinningDistance) continue;
    }
    out[static_cast<size_t>(kept++)] = p;
  }
  return kept;
}

// A sample record read out of the buffer: with a colour word after each sample the records
// lie only 4-byte aligned.
template <typename Sample>
Sample Read(const void* sample) {
  Sample s;
  std::memcpy(&s, sample, sizeof s);
  return s;
}

bool IsSampler(GObj owner) { return GObj_Deref(owner)->kind == SamplerKind; }

// Colours vary per sample for a colorized sampler or iterated image, never while targeted.
bool HasPerSampleColors(GObj owner, const VectorOwnerSamples& samples) {
  return !OS_Render_IsTargeted(owner) && samples.perSampleColor != 0;
}

// ---- point samples

struct PointRun {
  OS_DrawingWindow* window;
  DPoint* points;
  int32_t count;
  OS_Color color;
  bool perSampleColor;
  float opacity;
  GObj style;
  int32_t lineStyle;
  bool selection;
  bool targeted;
  int32_t samplingContext;
  int32_t stride;
};

float RunLineWidth(const PointRun& run) { return LineWeightMetrics_Row(GObj_Deref(run.style)->width).penWidth; }

void FlushRun(PointRun& run) {
  if (run.count > 1) {
    const float w = RunLineWidth(run);
    if (run.selection) {
      // A halo: the selection colour, and the background down its middle.
      const float b = w + 2 + (run.targeted ? 1 : 0);
      OS_Render_ThickPolyline(run.window, run.points, run.count, b + 2, run.window->selectionColor, run.opacity,
                              kSolidStyle);
      OS_Render_ThickPolyline(run.window, run.points, run.count, b, run.window->backgroundColor, run.opacity,
                              kSolidStyle);
    } else {
      OS_Render_ThickPolyline(run.window, run.points, run.count, w + (run.targeted ? 2 : 0), run.color, run.opacity,
                              run.lineStyle);
    }
  }
  run.count = 0;
}

void AppendToRun(PointRun& run, double x, double y, const void* sample) {
  run.points[run.count++] = DPoint{x, y};
  if (run.perSampleColor && run.count == 2) {
    // Each segment takes the colour of the sample it ends at.
    OS_Render_ThickPolyline(run.window, run.points, 2, RunLineWidth(run), SampleColor(sample, run.stride), run.opacity,
                            run.lineStyle);
    run.points[0] = run.points[1];
    run.count = 1;
  }
}

int32_t Outcode(double x, double y, const Win_Rect& r) {
  const double px = std::floor(x + 0.5), py = std::floor(y + 0.5);
  int32_t m = 0;
  if (px < r.left - kOutcodeMargin) m |= 1;
  if (px > r.right + kOutcodeMargin) m |= 2;
  if (py < r.top - kOutcodeMargin) m |= 4;
  if (py > r.bottom + kOutcodeMargin) m |= 8;
  return m;
}

int32_t PointVector_renderContinuousLocusSampleProc(void* context, void* sample) {
  PointRun& run = *static_cast<PointRun*>(context);
  const PointLocusSample read = Read<PointLocusSample>(sample);
  const PointLocusSample* s = &read;
  bool ends = false, starts = false;
  switch (s->status) {
    case kSample_PenUp: ends = true; break;
    case kSample_Start: starts = true; break;
    case kSample_Continuous: break;
    case kSample_SkippablyLinearContinuous:
      if (!run.perSampleColor) return 1;
      break;
    default:
      // A status the core never writes: the sample is left out rather than drawn wrongly.
      Porvane_AssertFormatted(0, 1, s->status,
                              "PointVector_renderContinuousLocusSampleProc found an unknown sample status (%i)");
      return 1;
  }
  if ((ends || starts) && run.count > 1) FlushRun(run);
  if (ends) return 1;
  const Win_Rect& bounds = run.lineStyle == kSolidStyle ? run.window->updateRect : run.window->clipRect;
  const int32_t m = Outcode(s->x, s->y, bounds);
  if (!starts) AppendToRun(run, s->x, s->y, sample);
  if ((m != 0 && (m & gPreviousOutcode) == 0 && run.count > 1) || run.count == kRunCapacity || starts) {
    // The polyline ends here and the next one begins at this sample.
    if (run.count > 0) FlushRun(run);
    AppendToRun(run, s->x, s->y, sample);
  } else if (m & gPreviousOutcode) {
    // The segment lies wholly beyond one edge: only its end is kept.
    Porvane_Assert(run.count <= 2, 1, "PointVector_renderContinuousLocusSampleProc is confused.");
    run.points[0] = DPoint{s->x, s->y};
    run.count = 1;
  }
  gPreviousOutcode = m;
  return 1;
}

bool PointSampleDefined(int32_t samplingContext, const void* sample) {
  if (samplingContext == kSamplingContext_Sampler) return Read<PointLocusSample>(sample).status != 0;
  return Read<PointSample>(sample).status != 0;
}

DPoint PointSampleAt(int32_t samplingContext, const void* sample) {
  if (samplingContext == kSamplingContext_Sampler) {
    const PointLocusSample s = Read<PointLocusSample>(sample);
    return DPoint{s.x, s.y};
  }
  const PointSample s = Read<PointSample>(sample);
  return DPoint{s.x, s.y};
}

void FillDisc(OS_DrawingWindow* window, DPoint at, double r, uint32_t argb, const char* what) {
  GdiplusSession session(window);
  QBrush& brush = RunBrush();
  SetBrush(brush, argb);
  session.FillEllipse(at.x - r, at.y - r, at.x + r, at.y + r, brush);
  TellStroke(what, &at, 1, argb, static_cast<float>(r));
}

int32_t PointVector_AA_RenderDiscreteLocusSampleProc(void* context, void* sample) {
  const PointRun& run = *static_cast<const PointRun*>(context);
  bool drawn = true;
  if (run.samplingContext == kSamplingContext_Sampler || run.samplingContext == kSamplingContext_Iteration) {
    drawn = PointSampleDefined(run.samplingContext, sample);
  } else {
    Porvane_Assert(run.samplingContext != 2, 1,
                   "Unexpected samplingContext in PointVector_AA_RenderDiscreteLocusSampleProc");
  }
  if (!drawn) return 1;
  const OS_Color color = run.perSampleColor ? SampleColor(sample, run.stride) : run.color;
  FillDisc(run.window, PointSampleAt(run.samplingContext, sample),
           PointStyleMetrics_Row(GObj_Deref(run.style)->pointStyle).dotRadius, MakeARGBFromCOLORREF(color, run.opacity),
           "dot");
  return 1;
}

struct DotWalk {
  PointRun* run;
  double step;
  double counter;
};

int32_t PointVector_SelectionDotSampleProc(void* context, void* sample) {
  DotWalk& walk = *static_cast<DotWalk*>(context);
  walk.counter += 1;
  if (walk.counter > walk.step && PointSampleDefined(walk.run->samplingContext, sample)) {
    FillDisc(walk.run->window, PointSampleAt(walk.run->samplingContext, sample), kSelectionDotRadius,
             MakeARGBFromCOLORREF(walk.run->window->selectionColor, 1), "selectionDot");
    walk.counter -= walk.step;
  }
  return 1;
}

// The arrowhead or square at one end of a plotted domain.
void DrawEndMark(const PointRun& run, const PointLocusSample* sample, int32_t style, double direction) {
  if (style == kEndStyle_None || !sample || sample->status == 0) return;
  const LineWeightMetrics& weight = LineWeightMetrics_Row(GObj_Deref(run.style)->width);
  const uint32_t argb = MakeARGBFromCOLORREF(run.color, run.opacity);
  GdiplusSession session(run.window);
  QBrush& brush = RunBrush();
  SetBrush(brush, argb);
  if (style == kEndStyle_Arrow) {
    const double c = std::cos(direction), s = std::sin(direction);
    const double w = weight.penWidth, size = weight.arrowheadRadius;
    const DPoint tip{sample->x + w * c, sample->y + w * s};
    const DPoint base{tip.x - size * c, tip.y - size * s};
    const DPoint head[4] = {tip,
                            {base.x + size / 2 * s, base.y - size / 2 * c},
                            {(tip.x + base.x) / 2, (tip.y + base.y) / 2},
                            {base.x - size / 2 * s, base.y + size / 2 * c}};
    session.FillPolygon(head, 4, brush);
    TellStroke("arrow", head, 4, argb, 0);
  } else if (style == kEndStyle_Square) {
    const double h = weight.endpointRadius;
    session.FillRect(sample->x - h, sample->y - h, sample->x + h, sample->y + h, brush);
    const DPoint centre{sample->x, sample->y};
    TellStroke("square", &centre, 1, argb, static_cast<float>(h));
  }
}

void DrawEndMarks(const PointRun& run, GObj owner, const VectorOwnerSamples& samples) {
  const SamplerData* s = Sampler_Data(owner);
  if (samples.count <= 0 || !samples.buffer) return;
  const auto* first = GMem_Ptr<unsigned char>(samples.buffer);
  const unsigned char* last = first + static_cast<size_t>(samples.count - 1) * static_cast<size_t>(samples.stride);
  const int32_t startStyle = s->startEndState, endStyle = s->endEndState;
  const double startDirection = s->startArrowDirection, endDirection = s->endArrowDirection;
  const PointLocusSample start = Read<PointLocusSample>(first), end = Read<PointLocusSample>(last);
  DrawEndMark(run, &start, startStyle, startDirection);
  DrawEndMark(run, &end, endStyle, endDirection);
}

// The buffer of one run's polyline, from the memory manager, freed with the run.
class RunBuffer {
 public:
  RunBuffer() : ref_(GMem_NewHandle(kRunCapacity * sizeof(DPoint), 0, "render_w", 0)) {}
  ~RunBuffer() {
    if (ref_) GMem_DisposeHandle(ref_);
  }
  RunBuffer(const RunBuffer&) = delete;
  RunBuffer& operator=(const RunBuffer&) = delete;
  DPoint* Points() const { return ref_ ? GMem_Ptr<DPoint>(ref_) : nullptr; }

 private:
  MemRef ref_;
};

PointRun MakeRun(OS_DrawingWindow* window, GObj owner, const VectorOwnerSamples& samples, bool selection) {
  PointRun run{};
  run.window = window;
  run.color = OS_Render_GObjColor(window, owner);
  run.perSampleColor = !selection && HasPerSampleColors(owner, samples);
  run.opacity = OS_Render_GObjOpacity(owner);
  run.style = owner;
  run.lineStyle = selection || run.perSampleColor ? kSolidStyle : GObj_Deref(owner)->stroke;
  run.selection = selection;
  run.targeted = OS_Render_IsTargeted(owner);
  run.samplingContext = IsSampler(owner) ? kSamplingContext_Sampler : kSamplingContext_Iteration;
  run.stride = samples.stride;
  return run;
}

int32_t OS_Render_PointVectorSamples(OS_DrawingWindow* window, GObj owner, OS_SampleEnumerator enumerate,
                                     bool selection) {
  if (!OS_Render_CanDraw(window)) return 1;
  const VectorOwnerSamples samples = VectorOwner_Samples(owner);
  if (!samples.buffer) return 1;
  RunBuffer buffer;
  PointRun run = MakeRun(window, owner, samples, selection);
  run.points = buffer.Points();
  if (!run.points) return 0;
  GObjRenderContext context(window, owner);  // aliased while traced; pens released at the end
  const bool sampler = run.samplingContext == kSamplingContext_Sampler;
  const bool discrete = !sampler || Sampler_Data(owner)->discrete;
  enumerate(owner, discrete ? PointVector_AA_RenderDiscreteLocusSampleProc : PointVector_renderContinuousLocusSampleProc,
            &run);
  if (sampler && run.count > 0) FlushRun(run);
  if (!selection && sampler && !discrete && !(GObj_Deref(owner)->appearance & kGObjAppearance_Traced)) {
    const SamplerData* s = Sampler_Data(owner);
    if (s->domainArrowheads && (s->startEndState != kEndStyle_None || s->endEndState != kEndStyle_None))
      DrawEndMarks(run, owner, samples);
  }
  return 1;
}

// Every step-th defined sample of a discrete sampler gets a dot, more of them the smaller
// the locus is on screen; every defined sample of an iterated image.
int32_t RenderSelectionDots(OS_DrawingWindow* window, GObj owner, OS_SampleEnumerator enumerate) {
  if (!OS_Render_CanDraw(window)) return 1;
  const VectorOwnerSamples samples = VectorOwner_Samples(owner);
  if (!samples.buffer) return 1;
  PointRun run = MakeRun(window, owner, samples, true);
  GObjRenderContext context(window, owner);
  double step = 0;
  if (run.samplingContext == kSamplingContext_Sampler) {
    const INT_Rect& b = GObj_Deref(owner)->bounds;
    const int32_t width = b.right - b.left, height = b.bottom - b.top;
    int32_t d = 10;
    while (d > 2 && width < 4 * d && height < 4 * d) d /= 2;
    const int32_t n = samples.count - (Sampler_Data(owner)->domainCurvature == 0 ? 1 : 0);
    step = static_cast<double>(n) / d;
  }
  DotWalk walk{&run, step, step + 0.5};
  enumerate(owner, PointVector_SelectionDotSampleProc, &walk);
  return 1;
}

// ---- segment and polygon samples

// Thins the selection marks of a long series for the length of one render call.
class SelectionThrottleScope {
 public:
  SelectionThrottleScope(OS_DrawingWindow* window, GObj gobj, bool armed) : window_(window), armed_(armed) {
    if (armed_) PrepVectorSelectionLimitedSampleRendering(window_, gobj);
  }
  ~SelectionThrottleScope() {
    if (armed_) OS_Draw_ClearThrottle(window_);
  }
  SelectionThrottleScope(const SelectionThrottleScope&) = delete;
  SelectionThrottleScope& operator=(const SelectionThrottleScope&) = delete;

 private:
  OS_DrawingWindow* window_;
  bool armed_;
};

class VectorRenderContext {
 public:
  VectorRenderContext(OS_DrawingWindow* window, GObj owner, bool armed, bool perSampleColor)
      : perSampleColor(perSampleColor),
        opacity(perSampleColor ? OS_Render_GObjFadeFactor(owner) * GObj_Deref(owner)->opacity : 1.0f),
        render(window, owner),
        throttle(window, owner, armed),
        window_(window) {
    const VectorOwnerSamples samples = VectorOwner_Samples(owner);
    stride = samples.stride;
    VectorRecordExtra extra{};
    if (const uint8_t* header = VectorOwner_Header(owner)) std::memcpy(&extra, header, sizeof extra);
    vertexCount = extra.value;
  }
  ~VectorRenderContext() {
    if (gdi) {
      gdi->GetHDC()->setPen(previousGdiPen_);
      gdi.reset();
    }
    render.Session().Graphics()->setPen(NoPen());
  }
  VectorRenderContext(const VectorRenderContext&) = delete;
  VectorRenderContext& operator=(const VectorRenderContext&) = delete;

  void SetPen(uint32_t argb, float width, int32_t style) {
    pen = &RunPen(style);
    ::SetPen(*pen, argb, width);
    penStyle_ = style;
  }
  void SetBrush(uint32_t argb) {
    brush = &RunBrush();
    ::SetBrush(*brush, argb);
  }
  void AdaptPenToNewSampleColor(OS_Color color) {
    // The pen the painter holds stays as it is; its twin takes the new colour.
    const float width = pen ? static_cast<float>(pen->widthF()) : 1.0f;
    SetPen(MakeARGBFromCOLORREF(color, opacity), width, penStyle_);
  }
  void AdaptBrushToNewSampleColor(OS_Color color) {
    Porvane_Assert(brush == nullptr || brush->style() == Qt::SolidPattern, 2,
                   "VectorRenderContext::AdaptBrushToNewSampleColor found a non-solid brush - per sample color not "
                   "supported.");
    SetBrush(MakeARGBFromCOLORREF(color, opacity));
  }
  // Switches to the aliased interface with a solid pen of the width and colour.
  void BeginGdiPenPath(uint32_t argb, int32_t width) {
    gdi.emplace(window_);
    QPainter* dc = gdi->GetHDC();
    previousGdiPen_ = dc->pen();
    QPen& gdiPen = RunPen(kSolidStyle);
    ::SetPen(gdiPen, argb, static_cast<float>(width));
    dc->setPen(gdiPen);
  }

  int32_t vertexCount = 0;
  int32_t stride = 0;
  bool doubleLine = false;
  float doubleLineOffset = 0;
  bool perSampleColor;
  float opacity;
  bool hatchAnchored = false;
  GObjRenderContext render;
  std::optional<GdiSession> gdi;
  SelectionThrottleScope throttle;
  QPen* pen = nullptr;
  const QPen* fixedPen = nullptr;  // a pen of the render context that never changes colour
  QBrush* brush = nullptr;
  const QBrush* fixedBrush = nullptr;

 private:
  OS_DrawingWindow* window_;
  int32_t penStyle_ = kSolidStyle;
  QPen previousGdiPen_;
};

const QPen& PenOf(const VectorRenderContext& c) { return c.pen ? *c.pen : c.fixedPen ? *c.fixedPen : NoPen(); }

int32_t StraightVector_ScanSampleDirectionsProc(void* context, void* sample) {
  int32_t& result = *static_cast<int32_t*>(context);
  const StraightSample read = Read<StraightSample>(sample);
  const StraightSample* s = &read;
  if (s->status == 0) return 1;
  const double x0 = s->line[0], y0 = s->line[1], x1 = s->line[2], y1 = s->line[3];
  int32_t direction = 3;
  if (x0 == x1 && y0 != y1)
    direction = 1;
  else if (y0 == y1)
    direction = 2;
  if (direction == 3 || (result != 0 && result != direction)) {
    result = 3;
    return 0;
  }
  result = direction;
  return 1;
}

int32_t StraightVector_RenderSampleProc(void* context, void* sample) {
  VectorRenderContext& c = *static_cast<VectorRenderContext*>(context);
  const StraightSample read = Read<StraightSample>(sample);
  const StraightSample* s = &read;
  if (s->status == 0) return 1;
  OS_DrawingWindow* window = c.render.Session().GetDrawingWindow();
  if (!OS_Draw_ThrottleTick(window)) return 1;
  if (c.perSampleColor) c.AdaptPenToNewSampleColor(SampleColor(sample, c.stride));
  DPoint p0{s->line[0], s->line[1]}, p1{s->line[2], s->line[3]};
  const QPen& pen = PenOf(c);
  if (c.doubleLine) {
    c.render.Session().DrawDoubleLine(p0, p1, c.doubleLineOffset, pen);
    const DPoint ends[2] = {p0, p1};
    TellStroke("doubleLine", ends, 2, pen.color().rgba(), static_cast<float>(pen.widthF()));
  } else if (c.gdi) {
    if (!Win_ClipLineToRect(&p0, &p1, window->clipRect)) return 1;
    const QPoint a(static_cast<int>(std::floor(p0.x + 0.5)), static_cast<int>(std::floor(p0.y + 0.5)));
    const QPoint b(static_cast<int>(std::floor(p1.x + 0.5)), static_cast<int>(std::floor(p1.y + 0.5)));
    c.gdi->GetHDC()->drawLine(a, b);
    const DPoint ends[2] = {{double(a.x()), double(a.y())}, {double(b.x()), double(b.y())}};
    TellStroke("gdiLine", ends, 2, c.gdi->GetHDC()->pen().color().rgba(), static_cast<float>(c.gdi->GetHDC()->pen().widthF()));
  } else {
    c.render.Session().DrawClippedLine(p0, p1, pen);
    const DPoint ends[2] = {p0, p1};
    TellStroke("line", ends, 2, pen.color().rgba(), static_cast<float>(pen.widthF()));
  }
  return 1;
}

int32_t PolygonVector_RenderSampleProc(void* context, void* sample) {
  VectorRenderContext& c = *static_cast<VectorRenderContext*>(context);
  if (Read<int32_t>(sample) == 0 || c.vertexCount <= 0) return 1;
  const auto* vertices = reinterpret_cast<const INT_Point*>(static_cast<const unsigned char*>(sample) + 4);
  GdiplusSession& session = c.render.Session();
  if (!c.hatchAnchored) {
    session.SetRenderingOrigin(vertices[0].x, vertices[0].y);
    c.hatchAnchored = true;
  }
  if (c.perSampleColor) c.AdaptBrushToNewSampleColor(SampleColor(sample, c.stride));
  const QBrush& brush = c.brush ? *c.brush : *c.fixedBrush;
  session.FillPolygon(vertices, c.vertexCount, brush);
  if (c.fixedPen) session.DrawPolygon(vertices, c.vertexCount, *c.fixedPen);
  if (gStrokeSink) {
    DPoint first{double(vertices[0].x), double(vertices[0].y)};
    TellStroke("polygon", &first, 1, brush.color().rgba(), 0);
  }
  return 1;
}

// A walk that a failure inside the painter ends, leaving the frame as it is.
void Walk(GObj owner, OS_SampleEnumerator enumerate, OS_SampleProc proc, void* context) {
  try {
    enumerate(owner, proc, context);
  } catch (...) {
  }
}

bool MayUseGdiPen(const VectorRenderContext& c, const QPen& pen) {
  if (Print_IsPrinting() || c.perSampleColor || pen.style() != Qt::SolidLine || pen.color().alpha() != 255) return false;
  const double width = pen.widthF();
  return width >= 1 && width == std::floor(width) && static_cast<int64_t>(width) % 2 == 1;
}

}  // namespace

Port_SampleRenderSink Port_SetSampleRenderSink(Port_SampleRenderSink sink) {
  return std::exchange(gSampleSink, std::move(sink));
}

Port_SampleStrokeSink Port_SetSampleStrokeSink(Port_SampleStrokeSink sink) {
  return std::exchange(gStrokeSink, std::move(sink));
}

void OS_Render_ThickPolyline(OS_DrawingWindow* window, const DPoint* points, int32_t count, float width,
                             OS_Color color, float opacity, int32_t lineStyle) {
  if (!OS_Render_CanDraw(window) || count <= 0) return;
  GdiplusSession session(window);
  const uint32_t argb = MakeARGBFromCOLORREF(color, opacity);
  QPen& pen = RunPen(lineStyle);
  // The painter draws pens of a pixel or less with its cosmetic stroker, which leaves every
  // joint of a polyline a quarter lighter, so that a locus would look beaded; a hair wider
  // they go through the full stroker and come out as wide and even.
  SetPen(pen, argb, width > 0 && width <= 1 ? kHairAboveAPixel : width);
  // The miter may reach 7 pixels (7 device pixels of the page while printing) past a join.
  const double scale = Print_IsPrinting() ? Print_GetScale() : 1.0;
  const double limit = width > 0 ? kMiterLength * scale / width : kMiterLength * scale;
  if (pen.miterLimit() != limit) pen.setMiterLimit(limit);
  const int32_t kept = ThinnedPolyline(points, count);
  session.DrawLines(ThinnedPoints().data(), kept, pen);
  session.Graphics()->setPen(NoPen());
  TellStroke("polyline", points, count, argb, width);
}

int32_t OS_RenderSample_ThrottleTick(OS_DrawingWindow* window) { return OS_Draw_ThrottleTick(window) ? 1 : 0; }

int32_t OS_Render_PointSamples(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator enumerate, void*) {
  Tell("pointSamples", window, owner);
  return OS_Render_PointVectorSamples(window, static_cast<GObj>(owner), enumerate, false);
}

int32_t OS_Render_PointSamplesSelection(OS_DrawingWindow* window, uint32_t owner, int32_t,
                                        OS_SampleEnumerator enumerate, void*) {
  Tell("pointSamplesSelection", window, owner);
  const GObj gobj = static_cast<GObj>(owner);
  if (IsSampler(gobj) && !Sampler_Data(gobj)->discrete) return OS_Render_PointVectorSamples(window, gobj, enumerate, true);
  return RenderSelectionDots(window, gobj, enumerate);
}

int32_t OS_Render_StraightSamples(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator enumerate,
                                  void*) {
  Tell("straightSamples", window, owner);
  if (!OS_Render_CanDraw(window)) return 1;
  const GObj gobj = static_cast<GObj>(owner);
  if (!VectorOwner_Samples(gobj).buffer) return 1;
  VectorRenderContext c(window, gobj, false, HasPerSampleColors(gobj, VectorOwner_Samples(gobj)));
  c.SetPen(OS_Render_GObjPenARGB(window, gobj), OS_Render_GObjPenWidth(window, gobj), OS_Render_GObjPenStyle(window, gobj));
  if (MayUseGdiPen(c, *c.pen)) {
    int32_t directions = 0;
    Walk(gobj, enumerate, StraightVector_ScanSampleDirectionsProc, &directions);
    // Axis-parallel segments of an odd whole width come out the same on the pixel grid.
    if (directions == 1 || directions == 2)
      c.BeginGdiPenPath(c.pen->color().rgba(), static_cast<int32_t>(c.pen->widthF()));
  }
  Walk(gobj, enumerate, StraightVector_RenderSampleProc, &c);
  return 1;
}

int32_t OS_Render_StraightSamplesSelection(OS_DrawingWindow* window, uint32_t owner, int32_t,
                                           OS_SampleEnumerator enumerate, void*) {
  Tell("straightSamplesSelection", window, owner);
  if (!OS_Render_CanDraw(window)) return 1;
  const GObj gobj = static_cast<GObj>(owner);
  if (!VectorOwner_Samples(gobj).buffer) return 1;
  VectorRenderContext c(window, gobj, true, false);
  c.SetPen(MakeARGBFromCOLORREF(window->selectionColor, 1), 1, kSolidStyle);
  c.doubleLine = true;
  c.doubleLineOffset = OS_Render_SelectionOffset(gobj);
  Walk(gobj, enumerate, StraightVector_RenderSampleProc, &c);
  return 1;
}

int32_t OS_Render_PolygonSamples(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator enumerate,
                                 void*) {
  Tell("polygonSamples", window, owner);
  if (!OS_Render_CanDraw(window)) return 1;
  const GObj gobj = static_cast<GObj>(owner);
  if (!VectorOwner_Samples(gobj).buffer) return 1;
  VectorRenderContext c(window, gobj, false, HasPerSampleColors(gobj, VectorOwner_Samples(gobj)));
  c.SetBrush(OS_Render_GObjARGB(gobj));
  if (OS_Render_IsTargeted(gobj)) c.fixedPen = &c.render.TargetingFramePen();
  Walk(gobj, enumerate, PolygonVector_RenderSampleProc, &c);
  return 1;
}

int32_t OS_Render_PolygonSamplesSelection(OS_DrawingWindow* window, uint32_t owner, int32_t,
                                          OS_SampleEnumerator enumerate, void*) {
  Tell("polygonSamplesSelection", window, owner);
  if (!OS_Render_CanDraw(window)) return 1;
  const GObj gobj = static_cast<GObj>(owner);
  if (!VectorOwner_Samples(gobj).buffer) return 1;
  VectorRenderContext c(window, gobj, false, false);
  c.fixedBrush = &c.render.AreaGObjSelectionBrush();
  Walk(gobj, enumerate, PolygonVector_RenderSampleProc, &c);
  return 1;
}

int32_t OS_Render_CircleSamples(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator, void*) {
  CircleVector_MetaRenderDelegate(static_cast<GObj>(owner), window, kMetaRender_Platform);
  return 1;
}
int32_t OS_Render_CircleSamplesSelection(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator,
                                         void*) {
  SelectionThrottleScope throttle(window, static_cast<GObj>(owner), window != nullptr);
  CircleVector_MetaRenderDelegate(static_cast<GObj>(owner), window, kMetaRender_Selection);
  return 1;
}
int32_t OS_Render_CircleSamplesPrint(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator, void*) {
  CircleVector_MetaRenderDelegate(static_cast<GObj>(owner), window, kMetaRender_Core);
  return 1;
}
int32_t OS_Render_ArcSamples(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator, void*) {
  ArcVector_MetaRenderDelegate(static_cast<GObj>(owner), window, kMetaRender_Platform);
  return 1;
}
int32_t OS_Render_ArcSamplesSelection(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator, void*) {
  // Arc interiors show a hatch in every sample; arcs are thinned like circles.
  const GObj traced = VectorOwner_Samples(static_cast<GObj>(owner)).traced;
  const bool interior = traced && Genus_IsA(GObj_Deref(traced)->genus, ArcInterior_Genus);
  SelectionThrottleScope throttle(window, static_cast<GObj>(owner), window != nullptr && !interior);
  ArcVector_MetaRenderDelegate(static_cast<GObj>(owner), window, kMetaRender_Selection);
  return 1;
}
int32_t OS_Render_ArcSamplesPrint(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator, void*) {
  ArcVector_MetaRenderDelegate(static_cast<GObj>(owner), window, kMetaRender_Core);
  return 1;
}
int32_t OS_Render_TextSamples(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator, void*) {
  MetaTextGObj_MetaRenderDelegate(static_cast<GObj>(owner), window, kMetaRender_Platform);
  return 1;
}
int32_t OS_Render_TextSamplesSelection(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator,
                                       void*) {
  MetaTextGObj_MetaRenderDelegate(static_cast<GObj>(owner), window, kMetaRender_Selection);
  return 1;
}
int32_t OS_Render_TextSamplesPrint(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator, void*) {
  MetaTextGObj_MetaRenderDelegate(static_cast<GObj>(owner), window, kMetaRender_Core);
  return 1;
}
int32_t OS_Render_PictureSamples(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator, void*) {
  PictureVector_MetaRenderDelegate(static_cast<GObj>(owner), window, kMetaRender_Platform);
  return 1;
}
int32_t OS_Render_PictureSamplesSelection(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator,
                                          void*) {
  PictureVector_MetaRenderDelegate(static_cast<GObj>(owner), window, kMetaRender_Selection);
  return 1;
}
int32_t OS_Render_PictureSamplesPrint(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator,
                                      void*) {
  PictureVector_MetaRenderDelegate(static_cast<GObj>(owner), window, kMetaRender_Core);
  return 1;
}
