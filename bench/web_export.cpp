// The web export of a page is a hot path for large documents: one page of a 10,000-object
// midpoint chain (each midpoint starts the next segment), every object written as its entry
// into a memory stream, and the whole HTML page of that book.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "books/book.h"
#include "books/json_writer.h"
#include "books/web_export.h"
#include "books/web_export_context.h"
#include "books/web_objects.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "porvane/memory/gmem.h"
#include "porvane/porv_init.h"
#include "porvane/stream.h"
#include "porvane/web.h"
#include "sketch/sketch.h"
#include "support/construction.h"
#include "support/gui_main.h"

namespace {

constexpr int kChainObjects = 10000;

void BM_ExportMidpointChainPage(benchmark::State& state) {
  Porv_initialize();
  Book* book = nullptr;
  Book_New(&book, nullptr);
  Sketch* page = nullptr;
  Book_NewComponent(book, &page, kBookComponent_Page, nullptr, 0);
  Sketch_activate(page, nullptr);
  Bench_MidpointChain(kChainObjects);
  uint32_t bytes = 0;
  for (auto _ : state) {
    StreamID stream = 0;
    if (StreamCreateMemInternal(0, 0, 0, 0, &stream) != 0) std::abort();
    WebExportContext context{};
    context.book = book;
    JSONWriter writer{};
    writer.streamID = stream;
    writer.context = &context;
    JSONSavedState outer{};
    WebExport_NumberObjects(page);
    JSON_Container(&writer, &outer, nullptr, kJSON_BeginObject);
    if (WebExport_WritePageObjects(&writer, page) != 0) std::abort();
    JSON_Container(&writer, &outer, nullptr, kJSON_EndObject);
    StreamGetLength(stream, &bytes);
    StreamClose(stream, nullptr);
    StreamDispose(stream);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kChainObjects);
  state.counters["bytes"] = bytes;
  Sketch_activate(nullptr, nullptr);
  Book_Dispose(book);
  Porv_terminate();
}
BENCHMARK(BM_ExportMidpointChainPage)->Unit(benchmark::kMillisecond);

// The whole HTML page of the same book: metadata, fonts, the page's preferences and objects
// inside the built-in template.
void BM_ExportMidpointChainHTMLPage(benchmark::State& state) {
  Porv_initialize();
  Book* book = nullptr;
  Book_New(&book, nullptr);
  Sketch* page = nullptr;
  Book_NewComponent(book, &page, kBookComponent_Page, nullptr, 0);
  Sketch_activate(page, nullptr);
  Bench_MidpointChain(kChainObjects);
  uint32_t bytes = 0;
  for (auto _ : state) {
    StreamID stream = 0;
    if (StreamCreateMemInternal(0, 0, 0, 0, &stream) != 0) std::abort();
    if (WebExport_WriteHTMLPage(stream, book, 0, nullptr, nullptr, WebExport_GetPageTemplate()) != 0) std::abort();
    StreamGetLength(stream, &bytes);
    StreamClose(stream, nullptr);
    StreamDispose(stream);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kChainObjects);
  state.counters["bytes"] = bytes;
  Sketch_activate(nullptr, nullptr);
  Book_Dispose(book);
  Porv_terminate();
}
BENCHMARK(BM_ExportMidpointChainHTMLPage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return Bench_RunWithGuiApplication(argc, argv); }
