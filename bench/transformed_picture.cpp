// A 200 x 200 picture mapped by a custom rotation (a point rotated by a marked angle about a
// centre) as a mesh of 10,000 cells: once with its colours read again, on one thread, and
// once re-evaluated after a drag that leaves the picture alone, on cloned chains on the
// worker pool.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cstdlib>

#include "books/prefs.h"
#include "calc/parameter.h"
#include "gobjcons/transformed_picture.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/picture_gobj.h"
#include "gobjdefs/picture_kind.h"
#include "paths/drive_chain.h"
#include "paths/sampler_kind.h"
#include "port/pictures/port_pictures.h"
#include "porvane/blob_library.h"
#include "porvane/porv_init.h"
#include "sketch/sketch.h"
#include "support/construction.h"
#include "support/gui_main.h"

namespace {

constexpr int kSide = 200;
constexpr int32_t kCells = 10000;

class Scene {
 public:
  Scene() {
    Porv_initialize();
    gPrefs.maxSamples = 250000;
    sketch_ = Sketch_New(0, nullptr);
    Sketch_activate(sketch_, nullptr);
    QImage image(kSide, kSide, QImage::Format_ARGB32);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) image.setPixel(x, y, qRgba(x, y, 128, 255));
    GObjAllocSpec spec{};
    spec.relation = Free_C;
    spec.kind = PictureKind;
    spec.genus = ImportedPicture_Genus;
    spec.opacity = 1.0f;
    uint16_t flags = 0;
    picture_ = GObj_CreateWithStyle(&spec, nullptr, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
    if (!picture_) std::abort();
    PictureKindData* data = Picture_Data(picture_);
    data->image = BlobMgr_AddBlob(gGlobalBlobLibrary, PortPicture_NewBlob(image), 1);
    data->pixelWidth = data->frameWidth = kSide;
    data->pixelHeight = data->frameHeight = kSide;
    data->imageChanges = 1;
    PictureGObj_SetTransformFromRect(picture_, 100, 100, 100 + kSide, 100 + kSide);
    GObj_Deref(picture_)->defined = 1;

    driver_ = Bench_Point(0, 0);
    centre_ = Bench_Point(300, 250);
    const GObj angle = Param_CreateParameterByValue_NoUI(0, AngleParameter_Genus, 0.5);
    GObj_constrain(angle, nullptr, 0);
    const GObj image_point = Bench_Make(RotateByMarkedAngleMeasure_C, {driver_, centre_, angle});
    sampler_ = ConstructLocusFromVitals(1, image_point, driver_, picture_, nullptr);
    if (!sampler_ || !Sampler_SetResolution(sampler_, kCells) || !GObj_Deref(sampler_)->defined) std::abort();
  }
  ~Scene() {
    PictureKind_preDispose(picture_);
    Sketch_Dispose(sketch_);
    Sketch_activate(nullptr, nullptr);
    Porv_terminate();
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  GObj sampler() const { return sampler_; }
  GObj picture() const { return picture_; }

 private:
  Sketch* sketch_ = nullptr;
  GObj picture_ = kNullMemRef, driver_ = kNullMemRef, centre_ = kNullMemRef, sampler_ = kNullMemRef;
};

// The colours are read again: a changed image makes every evaluation resample on one thread.
void BM_TransformedPictureResampled(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    ++Picture_Data(scene.picture())->imageChanges;
    GObj_constrain(scene.sampler(), nullptr, 0);
    benchmark::DoNotOptimize(GObj_Deref(scene.sampler())->defined);
  }
  state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_TransformedPictureResampled)->Unit(benchmark::kMillisecond)->UseRealTime();

// The colours are kept: the vertices are computed on cloned chains on the pool.
void BM_TransformedPictureOnThePool(benchmark::State& state) {
  Scene scene;
  if (!Locus_CanCloneDriveChain(scene.sampler())) {
    state.SkipWithError("the chain cannot be cloned");
    return;
  }
  GObj_constrain(scene.sampler(), nullptr, 0);
  for (auto _ : state) {
    GObj_constrain(scene.sampler(), nullptr, 0);
    benchmark::DoNotOptimize(GObj_Deref(scene.sampler())->defined);
  }
  state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_TransformedPictureOnThePool)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return Bench_RunWithGuiApplication(argc, argv); }
