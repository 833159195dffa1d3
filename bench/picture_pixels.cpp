// Picture pixels: telling opaque from transparent pixels in a 2000 x 2000 picture on the
// worker pool and on one thread (the worst case: one opaque pixel in the last row), and
// 10,000 mouse hit tests on a rotated picture at selection magnetism 3.
#include "gobjutil/picture_pixels.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <cmath>

#include "books/prefs.h"
#include "gobjutil/picture_blob.h"
#include "port/pictures/port_pictures.h"
#include "porvane/effcon.h"
#include "porvane/listening.h"
#include "porvane/memory/gmem.h"
#include "sketch/sketch.h"
#include "support/gui_main.h"

namespace {

class PixelScene {
 public:
  PixelScene() {
    GMem_Init(NoMemHandler);
    sketch_ = Sketch_New(0, nullptr);
    Sketch_activate(sketch_, nullptr);
    QImage image(2000, 2000, QImage::Format_ARGB32);
    image.fill(0x20FFFFFF);
    image.setPixel(1999, 1999, 0xFF000000);
    blob_ = PortPicture_NewBlob(image);
  }
  ~PixelScene() {
    PictureGObj_DisposePlatformPicture(blob_);
    EffCon_SetDebugMode(0);
    Sketch_Dispose(sketch_);
    deleteProcessorThreads(nullptr, nullptr, kListening_Goodbye);
    Listening_StopAllListeners(&gApplicationShouter);
    EffCon_Reopen();
    GMem_Terminate();
  }
  PixelScene(const PixelScene&) = delete;
  PixelScene& operator=(const PixelScene&) = delete;
  PictureBlob* Blob() const { return blob_; }

 private:
  Sketch* sketch_ = nullptr;
  PictureBlob* blob_ = nullptr;
};

// Arg 0: the worker pool; 1: every chunk on the calling thread.
void BM_CodifyPixels2000x2000(benchmark::State& state) {
  PixelScene scene;
  EffCon_SetDebugMode(state.range(0) ? 1 : 0);
  for (auto _ : state) {
    int32_t opaque = 0, transparent = 0;
    // Every chunk scans all its rows: the only opaque pixel is the last one.
    PictureBlob_CodifyPixels(scene.Blob(), &opaque, &transparent);
    benchmark::DoNotOptimize(opaque + transparent);
  }
}
BENCHMARK(BM_CodifyPixels2000x2000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TenThousandHitTests(benchmark::State& state) {
  PixelScene scene;
  gPrefs.selectionMagnetism = 3;
  // Rotated by 30 degrees and halved, placed at (100, 100).
  const double c = std::cos(M_PI / 6) / 2, s = std::sin(M_PI / 6) / 2;
  AffineTransform placement{c, -s, 100, s, c, 100}, inverse{};
  Affine_Invert(&placement, &inverse);
  for (auto _ : state) {
    int hits = 0;
    for (int i = 0; i < 10000; ++i)
      hits += PictureKind_isHit(
          INT_Point{static_cast<INT_Coord>(100 + i % 900), static_cast<INT_Coord>(100 + (i * 37) % 900)}, scene.Blob(),
          &inverse);
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_TenThousandHitTests)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return Bench_RunWithGuiApplication(argc, argv); }
