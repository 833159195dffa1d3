// Transformed pictures are drawn on every frame that shows them. A mesh of 100 x 100 cells
// (each 6 pixels, slightly sheared) drawn into a 700 x 700 drawing window with the painter
// and with the OpenGL back buffer (skipped when EGL cannot start), and a 1000 x 1000
// picture drawn rotated by 30 degrees.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "port/render/drawing_window.h"
#include "port/front_end/front_end_app.h"
#include "port/pictures/gl_back_buffer.h"
#include "port/pictures/platform_picture.h"
#include "porvane/os/os_picture_mesh.h"
#include "porvane/porv_init.h"
#include "sketch/sketch.h"
#include "support/gui_main.h"

namespace {

// Times two kinds of picture drawing into an offscreen window: a mesh of coloured quadrilaterals
// through a selectable renderer, and a single image under a rotation. The mesh benchmark needs the
// whole engine and a sketch, since its mesh belongs to a sampler object; the rotated picture sets
// up its window by hand. In both, every iteration is a full frame between begin and end calls.
constexpr int kCells = 100;
constexpr int kSide = 6;

// The integer divisions r / 4 and c / 5 give the shear: the last corner, at column 100 and row
// 100, lies at (20 + 600 + 25, 20 + 600 + 20) = (645, 640), still inside the 700 pixel window.
std::vector<MetaPixelCell> Mesh() {
  std::vector<MetaPixelCell> cells;
  const auto at = [](int c, int r) {
    return INT_Point{static_cast<INT_Coord>(20 + c * kSide + r / 4), static_cast<INT_Coord>(20 + r * kSide + c / 5)};
  };
  for (int r = 0; r < kCells; ++r)
    for (int c = 0; c < kCells; ++c) {
      // Odd rows list their corners flipped, so two neighbouring rows hold their common edge in
      // the same corner slots. Rows 0 and 1 both have lower = 1, rows 1 and 2 both have upper = 2.
      const int upper = r % 2 ? r + 1 : r, lower = r % 2 ? r : r + 1;
      // Column and row reach 99, so the doubled values stop at 198 and stay within their colour
      // bytes.
      MetaPixelCell cell{1, {at(c, upper), at(c + 1, upper), at(c + 1, lower), at(c, lower)},
                         0xFF000000u | static_cast<uint32_t>(c * 2) << 16 | static_cast<uint32_t>(r * 2) << 8 | 0x80};
      cells.push_back(cell);
    }
  return cells;
}

void DrawWindowFrame(OS_DrawingWindow* window, void (*draw)(OS_DrawingWindow*, void*), void* data) {
  OS_Draw_BeginFrame(window, nullptr, nullptr);
  draw(window, data);
  OS_Draw_EndFrame(window, nullptr);
}

void BM_MeshFrame(benchmark::State& state) {
  const int32_t choice = static_cast<int32_t>(state.range(0));
  // Checked before the engine starts, so this early return has nothing to undo.
  if (choice == 2 && !OS_OpenGL_InitContext()) {
    state.SkipWithError("EGL cannot start here");
    return;
  }
  Porv_initialize();
  {
    Sketch* sketch = Sketch_New(0, nullptr);
    Sketch_activate(sketch, nullptr);
    GObjAllocSpec spec{};
    spec.kind = SamplerKind;
    spec.genus = CustomTransformedPictureImage_Genus;
    spec.opacity = 1.0f;
    uint16_t flags = 0;
    const GObj sampler = GObj_CreateWithStyle(&spec, nullptr, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
    GObj_Deref(sampler)->bounds = INT_Rect{0, 0, 699, 699};
    std::vector<MetaPixelCell> cells = Mesh();
    // The mesh refers to the storage of cells, which must not be resized or destroyed while frames
    // are drawn.
    OS_PictureMesh mesh{sampler, cells.data(), kCells * kCells, kCells, nullptr};
    OS_DrawingWindow window;
    OS_ComputeViewColors(sketch, &window);
    Win_Draw_RebuildOffscreenBuffers(&window, 700, 700);
    window.updateRect = Win_Rect{0, 0, 700, 700};
    // The renderer choice is global; it is put back after the loop so that later runs are not
    // affected.
    const int32_t saved = gRendererChoice;
    gRendererChoice = choice;
    for (auto _ : state)
      DrawWindowFrame(&window, [](OS_DrawingWindow* w, void* m) { OS_Render_PictureMesh(w, *static_cast<OS_PictureMesh*>(m)); }, &mesh);
    gRendererChoice = saved;
    Sketch_Dispose(sketch);
    Sketch_activate(nullptr, nullptr);
  }
  // The inner block has ended by now, so the window and the cells are gone before the engine shuts
  // down.
  Porv_terminate();
}
// 0: the painter; 2: OpenGL.
BENCHMARK(BM_MeshFrame)->Arg(0)->Arg(2)->ArgName("renderer")->Unit(benchmark::kMillisecond);

void BM_RotatedPicture(benchmark::State& state) {
  QImage image(1000, 1000, QImage::Format_ARGB32);
  for (int y = 0; y < 1000; ++y)
    for (int x = 0; x < 1000; ++x) image.setPixel(x, y, qRgba(x & 255, y & 255, (x ^ y) & 255, 255));
  PlatformPicturePtr picture = OS_Picture_CreateFromImage(image, true);
  OS_DrawingWindow window;
  window.offWorld = QImage(1400, 1400, QImage::Format_ARGB32_Premultiplied);
  window.offWorld.fill(Qt::white);
  window.worldRect = window.clipRect = Win_Rect{0, 0, 1400, 1400};
  const double angle = M_PI / 6;
  // Two rows of x factor, y factor and offset. The image corner (0, 1000) goes to (-50, 866) and
  // (1000, 0) to (1316, 500), so the shift of 450 keeps nearly the whole picture in the 1400 pixel
  // window.
  const AffineTransform t{std::cos(angle), -std::sin(angle), 450, std::sin(angle), std::cos(angle), 0};
  for (auto _ : state) {
    OS_Draw_BeginFrame(&window, nullptr, nullptr);
    picture->Draw(&window, t, 1.0f);
    OS_Draw_EndFrame(&window, nullptr);
  }
}
BENCHMARK(BM_RotatedPicture)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return Bench_RunWithGuiApplication(argc, argv); }
