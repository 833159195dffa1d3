// Saving and opening a book is a hot path: a document of many pages, tools and shared
// pictures written to memory and to a file, and read back from memory.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/gui_main.h"
#include "books/book.h"
#include "books/book_file.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/picture_gobj.h"
#include "gobjdefs/picture_kind.h"
#include "port/port_pictures.h"
#include "porvane/blob_library.h"
#include "porvane/memory/gmem.h"
#include "porvane/porv_init.h"
#include "porvane/stream.h"
#include "scripts/script_table.h"
#include "sketch/sketch.h"

namespace {

constexpr int kPictures = 16;
constexpr int kPicturesPerPage = 4;
constexpr int kTools = 10;

GObj Picture(int32_t blob) {
  GObjAllocSpec spec{};
  spec.relation = Free_C;
  spec.kind = PictureKind;
  spec.genus = ImportedPicture_Genus;
  spec.opacity = 1.0f;
  uint16_t flags = 0;
  const GObj g = GObj_CreateWithStyle(&spec, nullptr, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
  if (g) Picture_Data(g)->image = BlobMgr_CopyBlob(gGlobalBlobLibrary, blob);
  return g;
}

// A book of the pages, each showing four of sixteen pictures, and ten tools.
class Library {
 public:
  explicit Library(int pages) {
    Porv_initialize();
    Book_New(&book_, nullptr);
    book_->windowSize = BookWindowSize{800, 600};
    for (int i = 0; i < kPictures; ++i) {
      QImage image(64, 64, QImage::Format_ARGB32);
      image.fill(qRgb(i * 15, 255 - i * 15, 128));
      blobs_.push_back(BlobMgr_AddBlob(gGlobalBlobLibrary, PortPicture_NewBlob(image), 0));
    }
    for (int p = 0; p < pages; ++p) {
      Sketch* page = nullptr;
      Book_NewComponent(book_, &page, kBookComponent_Page, nullptr, 0);
      Sketch_activate(page, nullptr);
      for (int k = 0; k < kPicturesPerPage; ++k) Picture(blobs_[(p + k) % kPictures]);
    }
    for (int t = 0; t < kTools; ++t) Book_AddComponent(book_, Sketch_New(0, nullptr), kBookComponent_Script, nullptr);
    Sketch_activate(nullptr, nullptr);
  }
  ~Library() {
    Book_Dispose(book_);
    Sketch_activate(nullptr, nullptr);
    for (int32_t blob : blobs_) BlobMgr_ReleaseBlob(gGlobalBlobLibrary, blob);
    Porv_terminate();
  }
  Book* book() const { return book_; }

 private:
  Book* book_ = nullptr;
  std::vector<int32_t> blobs_;
};

StreamID SaveToMemory(Book* book) {
  StreamID stream = 0;
  StreamCreateMemInternal(0, 0, 0, 1, &stream);
  if (Book_Save(stream, book, kDocFormat_Current)) std::abort();
  return stream;
}

void BM_SaveBookToMemory(benchmark::State& state) {
  Library library(static_cast<int>(state.range(0)));
  uint32_t bytes = 0;
  for (auto _ : state) {
    const StreamID stream = SaveToMemory(library.book());
    StreamGetLength(stream, &bytes);
    StreamClose(stream, nullptr);
    StreamDispose(stream);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}
BENCHMARK(BM_SaveBookToMemory)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_SaveBookToFile(benchmark::State& state) {
  Library library(static_cast<int>(state.range(0)));
  const std::u16string path = QString::fromStdString(std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                                                     "/bench_book_io.fgx").toStdU16String();
  for (auto _ : state) {
    StreamID stream = 0;
    StreamCreateFile(path.c_str(), &stream);
    if (Book_Save(stream, library.book(), kDocFormat_Current)) std::abort();
    StreamClose(stream, nullptr);
  }
  StreamDeleteFile(path.c_str());
}
BENCHMARK(BM_SaveBookToFile)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_OpenBookFromMemory(benchmark::State& state) {
  Library library(static_cast<int>(state.range(0)));
  const StreamID saved = SaveToMemory(library.book());
  uint32_t bytes = 0;
  const MemRef block = StreamToMemRef(saved, &bytes);
  for (auto _ : state) {
    StreamID stream = 0;
    PtrCopyToStream(GMem_Deref(block), bytes, 1, &stream);
    Book* book = nullptr;
    int32_t copy = 0;
    MemRef message = kNullMemRef;
    if (Book_LoadFromFile(stream, &book, &copy, nullptr, &message, 0)) std::abort();
    Book_Dispose(book);
    StreamClose(stream, nullptr);
    StreamDispose(stream);
  }
  GMem_DisposeHandle(block);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}
BENCHMARK(BM_OpenBookFromMemory)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return Bench_RunWithGuiApplication(argc, argv); }
