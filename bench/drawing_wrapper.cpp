// Every frame draws each object that meets its rectangle through the anti-aliased drawing
// operations: the cost of a frame of a few hundred segments and circles into a view-sized
// drawing window (the whole window, and the small dirty rectangle of a drag, where only the
// objects meeting it are drawn, as the rendering walk does), each object in its own session
// as the render procedures open them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "support/gui_main.h"
#include "port/render/drawing_window.h"
#include "port/render/gdiplus_session.h"

namespace {

struct Scene {
  std::vector<DPoint> segmentEnds;  // pairs
  std::vector<DPoint> circleCentres;
  std::vector<double> radii;
};

bool Meets(const INT_Rect& r, double left, double top, double right, double bottom) {
  return right >= r.left && left <= r.right && bottom >= r.top && top <= r.bottom;
}

Scene MakeScene(int32_t objects) {
  Scene scene;
  for (int32_t i = 0; i < objects; ++i) {
    const double a = i * 0.7;
    scene.segmentEnds.push_back(DPoint{500 + 450 * std::cos(a), 400 + 350 * std::sin(a)});
    scene.segmentEnds.push_back(DPoint{500 + 300 * std::cos(a * 1.3), 400 + 250 * std::sin(a * 1.9)});
    scene.circleCentres.push_back(DPoint{100.0 + (i * 37) % 800, 80.0 + (i * 53) % 640});
    scene.radii.push_back(5 + (i * 11) % 60);
  }
  return scene;
}

struct View {
  OS_DrawingWindow window;
  FGXPixelBuffer::PixelHolder holders[kLayerSlotCount];
  View() {
    for (int32_t slot = 0; slot < kLayerSlotCount; ++slot) window.layers[slot].pixels = &holders[slot];
    window.backgroundColor = 0xFFFFFF;
    Win_Draw_RebuildOffscreenBuffers(&window, 1000, 800);
    window.clipRect = Win_Rect{-1000, -800, 2000, 1600};
  }
};

// One frame over rect, clipped to it on the device as a view's frame is.
void DrawFrame(View& view, const Scene& scene, const INT_Rect& rect, const QPen& line, const QPen& outline,
               const QBrush& dot) {
  const Win_Rect device = Win_RectFromINT(rect);
  OS_Draw_BeginFrame(&view.window, &rect, &device);
  for (size_t i = 0; i < scene.radii.size(); ++i) {
    const DPoint a = scene.segmentEnds[2 * i];
    const DPoint b = scene.segmentEnds[2 * i + 1];
    if (Meets(rect, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y))) {
      GdiplusSession session(&view.window);
      session.DrawClippedLine(a, b, line);
    }
    const DPoint c = scene.circleCentres[i];
    const double r = scene.radii[i];
    if (Meets(rect, c.x - r - 2, c.y - r - 2, c.x + r + 2, c.y + r + 2)) {
      GdiplusSession session(&view.window);
      session.DrawEllipse(c.x - r, c.y - r, c.x + r, c.y + r, outline);
      session.FillEllipse(c.x - 3, c.y - 3, c.x + 3, c.y + 3, dot);
    }
  }
  OS_Draw_EndFrame(&view.window, &rect);
}

void BM_WholeWindowFrame(benchmark::State& state) {
  const Scene scene = MakeScene(static_cast<int32_t>(state.range(0)));
  View view;
  const QPen line = LineStylePen(0xFF202080u, 1.0f, 2);
  const QPen outline = LineStylePen(0xFF208020u, 3.0f, 2);
  const QBrush dot(QColor::fromRgba(0xFFC02020u));
  const INT_Rect whole{0, 0, 999, 799};
  for (auto _ : state) DrawFrame(view, scene, whole, line, outline, dot);
  state.counters["objects"] = static_cast<double>(2 * scene.radii.size());
}
BENCHMARK(BM_WholeWindowFrame)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_DragRectangleFrame(benchmark::State& state) {
  // A drag redraws a small rectangle around the dragged object.
  const Scene scene = MakeScene(static_cast<int32_t>(state.range(0)));
  View view;
  const QPen line = LineStylePen(0xFF202080u, 1.0f, 2);
  const QPen outline = LineStylePen(0xFF208020u, 3.0f, kLineStyle_Dashed);
  const QBrush dot(QColor::fromRgba(0xFFC02020u));
  const INT_Rect drag{400, 300, 520, 400};
  for (auto _ : state) DrawFrame(view, scene, drag, line, outline, dot);
}
BENCHMARK(BM_DragRectangleFrame)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return Bench_RunWithGuiApplication(argc, argv); }
