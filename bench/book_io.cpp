// Saving and opening a book is a hot path: a document of many pages, tools and shared
// pictures written to memory and to a file, and read back from memory; and one page of a
// 10,000-object midpoint chain (each midpoint starts the next segment) saved and opened in
// memory and through a file, and by the document's own save and open.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/construction.h"
#include "support/gui_main.h"
#include "books/book.h"
#include "books/book_file.h"
#include "books/file_util.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/picture_gobj.h"
#include "gobjdefs/picture_kind.h"
#include "port/pictures/port_pictures.h"
#include "porvane/blob_library.h"
#include "porvane/memory/gmem.h"
#include "porvane/porv_init.h"
#include "gobjdefs/point_kind.h"
#include "porvane/stream.h"
#include "porvane/web.h"
#include "scripts/script.h"
#include "scripts/script_table.h"
#include "shell/documents/fgx_doc.h"
#include "sketch/sketch.h"
#include "support/v3_writer.h"

namespace {

constexpr int kPictures = 16;
// Four pictures on a page and sixteen in all mean that larger books refer to the same picture from
// many pages.
constexpr int kPicturesPerPage = 4;
constexpr int kTools = 10;

// Creates a free picture object with no parents in the active sketch, so the caller activates the
// target page first. The object's image is the id that BlobMgr_CopyBlob returns, separate from the
// caller's own hold on the blob, which Library releases itself.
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

// A tool of one given point: the smallest tool a book reads back.
Sketch* OneGivenTool() {
  // Builds the tool in a sketch of its own and puts the formerly active sketch back, so it can be
  // called between other construction steps. The result is handed to the caller, which here gives
  // it to the book.
  Sketch* tool = Sketch_New(0, nullptr);
  Sketch* previous = nullptr;
  // The new sketch has to be active before the point is made, so that the point lands in the tool.
  // The sketch that was active is kept in previous for the restore below.
  Sketch_activate(tool, &previous);
  const GObj given = Bench_StyledPoint(0, 0);
  // Room for exactly one GivenInfo, matching numGivens below; the two must change together.
  tool->givensInfo = GMem_NewHandle(sizeof(GivenInfo), kGMemFlag_Clear, "bench", 0);
  *GMem_Ptr<GivenInfo>(tool->givensInfo) = GivenInfo{given, Point_Genus};
  tool->numGivens = 1;
  // Reads the givens, so it has to follow both the handle and the count.
  NuScript_BuildSObjTableFromGivens(tool);
  Sketch_activate(previous, nullptr);
  return tool;
}

// A book of the pages, each showing four of sixteen pictures, and ten tools.
class Library {
 public:
  // Starts the framework, then fills the book with pictures, pages and tools in that order: pages
  // need the blob ids, and the framework must be up before any of these calls. All of it happens
  // outside the timed loops.
  explicit Library(int pages) {
    Porv_initialize();
    Book_New(&book_, nullptr);
    book_->windowSize = BookWindowSize{800, 600};
    for (int i = 0; i < kPictures; ++i) {
      QImage image(64, 64, QImage::Format_ARGB32);
      // Gives every picture its own colour within 0 to 255: picture 0 has red 0 and green 255,
      // picture 15 has red 225 and green 30.
      image.fill(qRgb(i * 15, 255 - i * 15, 128));
      // The ids are kept because the destructor has to release them one by one.
      blobs_.push_back(BlobMgr_AddBlob(gGlobalBlobLibrary, PortPicture_NewBlob(image), 0));
    }
    for (int p = 0; p < pages; ++p) {
      Sketch* page = nullptr;
      Book_NewComponent(book_, &page, kBookComponent_Page, nullptr, 0);
      // Picture draws into the active sketch, so each page is activated before its pictures are
      // made.
      Sketch_activate(page, nullptr);
      // The window of four moves on by one per page and wraps: page 0 shows pictures 0 to 3, page
      // 1 shows 1 to 4, page 14 shows 14, 15, 0 and 1. Neighbouring pages thus share three
      // pictures.
      for (int k = 0; k < kPicturesPerPage; ++k) Picture(blobs_[(p + k) % kPictures]);
    }
    for (int t = 0; t < kTools; ++t) Book_AddComponent(book_, OneGivenTool(), kBookComponent_Script, nullptr);
    Sketch_activate(nullptr, nullptr);
  }
  // The book goes first, while its pictures are still held here; then the library's own holds are
  // released, and the framework ends last.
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

// Saves the book into a new memory stream and hands the stream to the caller. A failed save aborts
// the process, since timings of a broken save would mean nothing.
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
    // Creating, filling, closing and disposing the stream are all timed, and no stream outlives
    // its iteration.
    const StreamID stream = SaveToMemory(library.book());
    StreamGetLength(stream, &bytes);
    StreamClose(stream, nullptr);
    StreamDispose(stream);
  }
  // Uses the length from the last iteration for all of them, which holds because the same
  // unchanged book is saved each time.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}
// The argument is the number of pages: 10 shows the fixed cost of tools and pictures, 1000 the
// cost per page.
BENCHMARK(BM_SaveBookToMemory)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_SaveBookToFile(benchmark::State& state) {
  Library library(static_cast<int>(state.range(0)));
  // The directory comes from TMPDIR, or is /tmp if that is not set. The name is fixed, so every
  // iteration writes to the same path and one delete at the end is enough.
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
  // The saved book becomes one block that serves as the source for every iteration, so saving is
  // not part of the measured time.
  const MemRef block = StreamToMemRef(saved, &bytes);
  for (auto _ : state) {
    StreamID stream = 0;
    // Each load gets a new stream filled from the block, because reading uses a stream up. The
    // handle is dereferenced anew each time, so no pointer into the block is kept across a load.
    PtrCopyToStream(GMem_Deref(block), bytes, 1, &stream);
    Book* book = nullptr;
    int32_t copy = 0;
    MemRef message = kNullMemRef;
    // Any nonzero result aborts here: a book that was just saved has to load without even a minor
    // complaint.
    if (Book_LoadFromFile(stream, &book, &copy, nullptr, &message, 0)) std::abort();
    Book_Dispose(book);
    StreamClose(stream, nullptr);
    StreamDispose(stream);
  }
  GMem_DisposeHandle(block);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}
BENCHMARK(BM_OpenBookFromMemory)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

// One page of two free points, then segment, midpoint, segment from that midpoint, ... up
// to the object count.
class Chain {
 public:
  // Does the same setup as Library, but with one page and no tools or pictures, so that the cost
  // of the objects dominates. The page is active just while the chain is built.
  explicit Chain(int objects) {
    Porv_initialize();
    Book_New(&book_, nullptr);
    book_->windowSize = BookWindowSize{800, 600};
    Sketch* page = nullptr;
    Book_NewComponent(book_, &page, kBookComponent_Page, nullptr, 0);
    Sketch_activate(page, nullptr);
    Bench_MidpointChain(objects);
    Sketch_activate(nullptr, nullptr);
  }
  ~Chain() {
    // The book has to be disposed before Porv_terminate, which ends the framework it was made in.
    Book_Dispose(book_);
    Sketch_activate(nullptr, nullptr);
    Porv_terminate();
  }
  Book* book() const { return book_; }

 private:
  Book* book_ = nullptr;
};

// Used both to build the chain and to count the items, so the reported rate stays a rate per
// object if the number is changed.
constexpr int kChainObjects = 10000;

void BM_SaveMidpointChainToMemory(benchmark::State& state) {
  Chain chain(kChainObjects);
  uint32_t bytes = 0;
  for (auto _ : state) {
    const StreamID stream = SaveToMemory(chain.book());
    StreamGetLength(stream, &bytes);
    StreamClose(stream, nullptr);
    StreamDispose(stream);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kChainObjects);
  state.counters["bytes"] = bytes;
}
BENCHMARK(BM_SaveMidpointChainToMemory)->Unit(benchmark::kMillisecond);

void BM_OpenMidpointChainFromMemory(benchmark::State& state) {
  Chain chain(kChainObjects);
  const StreamID saved = SaveToMemory(chain.book());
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
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kChainObjects);
}
BENCHMARK(BM_OpenMidpointChainFromMemory)->Unit(benchmark::kMillisecond);

// Opens the document's bytes from memory once an iteration; records per open are the items.
void OpenFromMemory(benchmark::State& state, const std::vector<uint8_t>& file, int64_t records) {
  // The callers have just a byte vector and no Library or Chain, so the framework is started and
  // ended here, outside the loop.
  Porv_initialize();
  for (auto _ : state) {
    StreamID stream = 0;
    PtrCopyToStream(file.data(), static_cast<uint32_t>(file.size()), 1, &stream);
    Book* book = nullptr;
    int32_t copy = 0;
    MemRef message = kNullMemRef;
    // Tolerates results that are not fatal, unlike the loads above, but still insists on a book.
    if (File_ErrorIsFatal(Book_LoadFromFile(stream, &book, &copy, nullptr, &message, 0)) || !book) std::abort();
    // A tolerated result may come with a message, which belongs to this loop and is freed so that
    // it does not add up over the iterations.
    if (message) GMem_DisposeHandle(message);
    Book_Dispose(book);
    StreamClose(stream, nullptr);
    StreamDispose(stream);
  }
  Sketch_activate(nullptr, nullptr);
  Porv_terminate();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * records);
}

// A version-3 document of the most records it may hold: a chain of points, each joined to
// the one before by a segment, in the older platform's byte order.
void BM_OpenVersion3ChainFromMemory(benchmark::State& state) {
  V3Writer writer(true);
  uint16_t previous = writer.Point(0, 0);
  // The first point is already written, so counting starts at 1.
  int64_t records = 1;
  // Each round adds a point and a segment. From 1 in steps of 2 the count reaches exactly 0x3FFF,
  // which is 16383, after 8191 rounds.
  while (records + 2 <= 0x3FFF) {
    // x grows with the record count and y cycles below 7, giving 1, 3, 5, 0, 2, 4, 6 in turn, so
    // no two neighbouring points coincide and no segment has zero length.
    const uint16_t next = writer.Point(static_cast<float>(records), static_cast<float>(records % 7));
    writer.Segment(previous, next);
    previous = next;
    records += 2;
  }
  const std::vector<uint8_t> file = writer.Bytes();
  OpenFromMemory(state, file, records);
}
BENCHMARK(BM_OpenVersion3ChainFromMemory)->Unit(benchmark::kMillisecond);

// A version-3 document of mixed records: groups of two points, the segment on them, its
// length, a caption, and the rotation of one point about the other by a fixed angle.
void BM_OpenVersion3MixedFromMemory(benchmark::State& state) {
  V3Writer writer(false);
  int64_t records = 0;
  // Six records per round, checked before the round starts, so a group is never cut short: 2730
  // groups make 16380 records, and one more would pass 16383.
  while (records + 6 <= 0x3FFF) {
    // Wraps the position at 500, so the groups stay within a bounded width instead of running off
    // to the right.
    const auto x = static_cast<float>(records % 500);
    const uint16_t a = writer.Point(x, 10), b = writer.Point(x + 40, 30);
    const uint16_t s = writer.Segment(a, b);
    V3Writer::Object length;
    length.kind = 6;
    length.genus = 14;
    length.relation = 1;
    length.data = writer.MeasureData(0, "");
    // Parents are given by the numbers the writer returned, so the segment must be written before
    // the length that refers to it.
    length.parents = {s};
    writer.Add(length);
    V3Writer::Object caption;
    caption.kind = 0;
    caption.genus = 0;
    caption.right = 200;
    caption.data = writer.TextData("A caption of the page");
    writer.Add(caption);
    V3Writer::Object image;
    image.relation = 14;
    image.realA = 0.5f;
    image.data = writer.PointData(0, 0);
    // Both points of the group are parents, with b listed before a; the order is part of the
    // record.
    image.parents = {b, a};
    writer.Add(image);
    // Must equal the number of records written above: two points, segment, length, caption and
    // rotated point. The limit test and the item rate both rest on it.
    records += 6;
  }
  const std::vector<uint8_t> file = writer.Bytes();
  OpenFromMemory(state, file, records);
}
BENCHMARK(BM_OpenVersion3MixedFromMemory)->Unit(benchmark::kMillisecond);

// One path shared by the save and open benchmarks for the chain; each of them deletes the file
// when its loop is done.
std::u16string ChainPath() {
  return QString::fromStdString(std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                                "/bench_midpoint_chain.fgx")
      .toStdU16String();
}

void BM_SaveMidpointChainToFile(benchmark::State& state) {
  Chain chain(kChainObjects);
  const std::u16string path = ChainPath();
  for (auto _ : state) {
    StreamID stream = 0;
    StreamCreateFile(path.c_str(), &stream);
    if (Book_Save(stream, chain.book(), kDocFormat_Current)) std::abort();
    StreamClose(stream, nullptr);
  }
  StreamDeleteFile(path.c_str());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kChainObjects);
}
BENCHMARK(BM_SaveMidpointChainToFile)->Unit(benchmark::kMillisecond);

void BM_OpenMidpointChainFromFile(benchmark::State& state) {
  Chain chain(kChainObjects);
  const std::u16string path = ChainPath();
  StreamID out = 0;
  StreamCreateFile(path.c_str(), &out);
  // Written once before the loop, so the timing covers reading alone.
  if (Book_Save(out, chain.book(), kDocFormat_Current)) std::abort();
  StreamClose(out, nullptr);
  for (auto _ : state) {
    StreamID stream = 0;
    // Opening the file belongs to the measured work, in contrast to the benchmark that loads from
    // memory.
    if (StreamOpenFile(path.c_str(), &stream)) std::abort();
    Book* book = nullptr;
    int32_t copy = 0;
    MemRef message = kNullMemRef;
    if (Book_LoadFromFile(stream, &book, &copy, nullptr, &message, 0)) std::abort();
    StreamClose(stream, nullptr);
    Book_Dispose(book);
  }
  StreamDeleteFile(path.c_str());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kChainObjects);
}
BENCHMARK(BM_OpenMidpointChainFromFile)->Unit(benchmark::kMillisecond);

// The document's own save (a temporary file renamed over the target) and open of the same
// chain: what Save and Open cost the user.
QString DocumentChainPath() {
  return QString::fromStdString(std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                                "/bench_document_chain.fgx");
}

void BM_DocumentSaveMidpointChain(benchmark::State& state) {
  Porv_initialize();
  {
    // The inner block ends the document's life before Porv_terminate is called below.
    CFGXAppDoc doc;
    if (!doc.OnNewDocument()) std::abort();
    // The chain is built straight into the new document's front sketch, so what is saved is an
    // ordinary document and not a bare book.
    Sketch_activate(doc.GetFrontSketch(), nullptr);
    Bench_MidpointChain(kChainObjects);
    Sketch_activate(nullptr, nullptr);
    const QString path = DocumentChainPath();
    // After the first iteration the target already exists, so nearly all of the measured saves
    // replace a file.
    for (auto _ : state)
      if (!doc.OnSaveDocument(path)) std::abort();
    QFile::remove(path);
  }
  Porv_terminate();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kChainObjects);
}
BENCHMARK(BM_DocumentSaveMidpointChain)->Unit(benchmark::kMillisecond);

void BM_DocumentOpenMidpointChain(benchmark::State& state) {
  Porv_initialize();
  const QString path = DocumentChainPath();
  {
    // This document just produces the file. It is destroyed at the end of the block, so it is gone
    // before the timing starts.
    CFGXAppDoc doc;
    if (!doc.OnNewDocument()) std::abort();
    Sketch_activate(doc.GetFrontSketch(), nullptr);
    Bench_MidpointChain(kChainObjects);
    Sketch_activate(nullptr, nullptr);
    if (!doc.OnSaveDocument(path)) std::abort();
  }
  for (auto _ : state) {
    // A new document for every open, so its construction and destruction are included in the time.
    CFGXAppDoc doc;
    if (!doc.OpenBook(path, 0)) std::abort();
  }
  QFile::remove(path);
  Porv_terminate();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kChainObjects);
}
BENCHMARK(BM_DocumentOpenMidpointChain)->Unit(benchmark::kMillisecond);

}  // namespace

// The benchmarks here use documents and images, so they are run through the GUI application helper
// and not through the plain BENCHMARK_MAIN.
int main(int argc, char** argv) { return Bench_RunWithGuiApplication(argc, argv); }
