// Ink strokes as the view draws them. A smooth stroke is drawn live while the pen moves: each
// frame of a 1000 x 800 window gets the ten samples that arrived since the last one and
// shows the whole curve, here while the stroke grows from 9,900 to 10,000 samples; the same
// 10,000-sample curve drawn whole is what goes into the ink overlay when the pen lifts. The
// stroke in pressure mode goes into the overlay piece by piece, each piece the samples that
// arrived since the last frame (ten here) joined to the one before.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "port/render/drawing_window.h"
#include "port/input/port_ink.h"
#include "porvane/memory/gmem.h"
#include "support/gui_main.h"

namespace {

constexpr int32_t kSamples = 10000;
constexpr int32_t kPiece = 10;
constexpr OS_Color kInk = 0x2020C0;

// A figure-eight-like loop across the window with the pressure swelling and easing.
const std::vector<InkSample>& Stroke() {
  static const std::vector<InkSample> samples = [] {
    std::vector<InkSample> out(kSamples);
    for (int32_t i = 0; i < kSamples; ++i) {
      const double t = i * 6.283185307179586 / kSamples;
      out[static_cast<size_t>(i)] =
          InkSample{static_cast<float>(500 + 450 * std::cos(3 * t)), static_cast<float>(400 + 350 * std::sin(2 * t)),
                    static_cast<float>(0.25 + 0.25 * std::sin(40 * t) * std::sin(40 * t))};
    }
    return out;
  }();
  return samples;
}
const InkSample& SampleAt(int32_t i) { return Stroke()[static_cast<size_t>(i)]; }

class InkWindow {
 public:
  InkWindow() {
    GMem_Init(NoMemHandler);
    for (int32_t slot = 0; slot < kLayerSlotCount; ++slot) window.layers[slot].pixels = &holders_[slot];
    window.backgroundColor = 0xFFFFFF;
    Win_Draw_RebuildOffscreenBuffers(&window, 1000, 800);
    window.clipRect = Win_Rect{0, 0, 1000, 800};
    window.updateRect = window.clipRect;
  }
  ~InkWindow() { GMem_Terminate(); }
  InkWindow(const InkWindow&) = delete;
  InkWindow& operator=(const InkWindow&) = delete;

  OS_DrawingWindow window;

 private:
  FGXPixelBuffer::PixelHolder holders_[kLayerSlotCount];
};

void BM_SmoothStrokeLive(benchmark::State& state) {
  constexpr int32_t kStart = kSamples - 10 * kPiece;
  InkWindow w;
  gInkMode = kInkMode_Smooth;
  gInkWidth = 8;
  gInkColour = kInk;
  gInkSamples.Clear();
  const auto frame = [&w] {
    OS_Draw_BeginFrame(&w.window, nullptr, nullptr);
    Ink_DrawLiveStroke(&w.window);
    OS_Draw_EndFrame(&w.window, nullptr);
  };
  for (auto _ : state) {
    if (gInkSamples.count < kStart || gInkSamples.count + kPiece > kSamples) {
      // The stroke starts again at 9,900 samples, shown once before the timed frames.
      state.PauseTiming();
      gInkSamples.Clear();
      for (int32_t i = 0; i < kStart; ++i) Ink_AppendStrokeSample(SampleAt(i), &gInkSamples);
      frame();
      state.ResumeTiming();
    }
    for (int32_t i = 0; i < kPiece; ++i) Ink_AppendStrokeSample(SampleAt(gInkSamples.count), &gInkSamples);
    frame();
  }
  gInkSamples.Clear();
  state.SetItemsProcessed(state.iterations() * kPiece);
}
// Ten passes of the stroke's last ten frames.
BENCHMARK(BM_SmoothStrokeLive)->Iterations(100)->Unit(benchmark::kMillisecond);

// The finished smooth stroke of 10,000 samples drawn whole, as it goes into the overlay.
void BM_SmoothStrokeWhole(benchmark::State& state) {
  InkWindow w;
  gInkMode = kInkMode_Smooth;
  gInkWidth = 8;
  gInkColour = kInk;
  gInkSamples.Clear();
  for (int32_t i = 0; i < kSamples; ++i) Ink_AppendStrokeSample(SampleAt(i), &gInkSamples);
  for (auto _ : state) {
    OS_Draw_BeginFrame(&w.window, nullptr, nullptr);
    Ink_RenderSamples(&w.window, gInkSamples, gInkWidth, gInkColour, 1);
    OS_Draw_EndFrame(&w.window, nullptr);
  }
  gInkSamples.Clear();
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_SmoothStrokeWhole)->Unit(benchmark::kMillisecond);

void BM_PressureStrokeIntoOverlay(benchmark::State& state) {
  InkWindow w;
  gInkMode = kInkMode_Brush;
  gInkWidth = 8;
  gInkColour = kInk;
  FGXPixelBuffer::PixelHolder* overlay = OS_Draw_GetLayerPixels(&w.window, kInkLayerSlot);
  for (auto _ : state) {
    overlay->Clear();
    GraphicsBindingPtr binding = OS_Draw_NewGraphicsBinding(overlay->CreateGraphics());
    OS_Draw_SetCurrentBinding(&w.window, binding.get());
    for (int32_t start = 0; start + 1 < kSamples; start += kPiece) {
      gInkSamples.Clear();
      for (int32_t i = start; i <= start + kPiece && i < kSamples; ++i)
        Ink_AppendStrokeSample(SampleAt(i), &gInkSamples);
      Ink_RenderSamples(&w.window, gInkSamples, gInkWidth, gInkColour, 1);
    }
    OS_Draw_SetCurrentBinding(&w.window, nullptr);
    OS_Draw_FreeBindingAndGraphics(std::move(binding));
  }
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_PressureStrokeIntoOverlay)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return Bench_RunWithGuiApplication(argc, argv); }
