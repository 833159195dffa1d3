// A caption that refers to many objects is refreshed whenever a dragged provider changes:
// only the appearances of the changed provider are rebuilt, the rest is a walk over the
// caption's map. The caption holds 100 references, one to each of 100 points; one point
// changes before each refresh.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "books/embedded_text.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "mfs/merge_text.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_stream.h"
#include "mfs/mfs_text_node.h"
#include "porvane/memory/gmem.h"
#include "sketch/sketch.h"

namespace {

// Times the refresh of one caption's mapped values after a single point has changed. The stub
// functions form a service table that gives points a fixed text as their value, and Page installs
// it in its own copy of the kind table for its lifetime. The benchmark then builds the points and
// the caption whose markup refers to them, and alternates between bumping one point's changeCount
// and refreshing the caption.
int32_t NoAppearances(GObj, const EmbeddedTextAppearance** list) {
  *list = nullptr;
  return 0;
}
void FollowsChanges(GObj, int32_t, int32_t* follows, int32_t* must, int32_t* unavailable) {
  *follows = 1;
  *must = 0;
  *unavailable = 0;
}
MemRef Value(GObj, int32_t, int32_t* filter, int32_t* singleLine, int32_t* hasStyle, MFS_Style*, int32_t* owns,
             int32_t) {
  *filter = *singleLine = *hasStyle = 0;
  *owns = 1;
  // Each call builds a new parentless node and sets *owns to 1 with it; 7 is the length of the
  // text without its terminator.
  return MFS_NewTextNodeA("3.14 cm", 7, kNullMemRef);
}
int32_t Same(GObj, int32_t selector) { return selector; }
const EmbeddedTextService kValueService = {NoAppearances, FollowsChanges, Value, Same};
const EmbeddedTextService* ValueService(GObj) { return &kValueService; }

class Page {
 public:
  Page() : rows_(gGObjKindTable, gGObjKindTable + kGObjKindCount) {
    GMem_Init(NoMemHandler);
    rows_[PointKind].embeddedText = ValueService;
    rows_[TextKind].postAllocInit = TextKind_postAllocInit;
    GObjKind_Debug_UseRows(rows_.data());
    sketch_ = Sketch_New(0, nullptr);
    Sketch_activate(sketch_, nullptr);
  }
  // The sketch goes first, while the patched rows are still installed. The rows are then
  // uninstalled before rows_ is destroyed, which happens after this body, so the table pointer
  // never dangles.
  ~Page() {
    Sketch_Dispose(sketch_);
    GObjKind_Debug_UseRows(nullptr);
    GMem_Terminate();
  }
  GObj Point() {
    uint16_t flags = 0;
    return GObj_CreateFromRelation(Free_C, nullptr, kEmptyThread, kEmptyThread, 1, 0, &flags);
  }
  GObj Caption(const std::string& markup, WebThread parents) {
    TextIntrinsic intrinsic{};
    MFS_StreamInOptions options = {nullptr, nullptr, 9, 0, 0};
    MFS_StreamIn(&intrinsic.root, markup.c_str(), &options);
    uint16_t flags = 0;
    return GObj_CreateFromRelation(CompositeText_C, &intrinsic, parents, kEmptyThread, 1, 0, &flags);
  }

 private:
  std::vector<GObjKindRecord> rows_;
  Sketch* sketch_ = nullptr;
};

void BM_RefreshAfterOneProviderChanged(benchmark::State& state) {
  Page page;
  const int32_t references = static_cast<int32_t>(state.range(0));
  WebThread parents = kEmptyThread;
  std::vector<GObj> points;
  std::string markup = "<H";
  char reference[32];
  for (int32_t i = 1; i <= references; ++i) {
    points.push_back(page.Point());
    Web_AddCellToThread(&parents, points.back());
    // References count from 1 in hexadecimal, in the order the parents were added: the first point
    // is <?0x1>, the hundredth <?0x64>.
    std::snprintf(reference, sizeof reference, "<T' '><?0x%x>", static_cast<unsigned>(i));
    markup += reference;
  }
  markup += ">";
  const GObj caption = page.Caption(markup, parents);
  // This first refresh stays outside the timing, so the loop measures repeat refreshes only.
  MergeText_RefreshMappedAppearances(caption, 1);
  size_t next = 0;
  for (auto _ : state) {
    ++GObj_Deref(points[next])->changeCount;
    // Wraps round the points: with 100 of them, pass 100 changes the first one again.
    next = (next + 1) % points.size();
    MergeText_RefreshMappedAppearances(caption, 1);
  }
  state.SetItemsProcessed(state.iterations() * references);
}
BENCHMARK(BM_RefreshAfterOneProviderChanged)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
