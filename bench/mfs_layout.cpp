// Labels and captions are laid out and drawn on every redraw: the cost of measuring a
// notation tree of a few hundred nodes from scratch, of re-measuring it after one edit
// (only the path to the root), and of walking it to draw. Every keystroke in a caption runs
// a token tour, reintegration and measuring: a typed character replacing one, and a style
// applied to a hundred tokens, in a caption of 2,000 characters; and in a paragraph of
// 2,000 words wrapped at 300 pixels, where each keystroke re-wraps what it reaches. Opening
// a document reads every caption's markup: elements of tens of thousands of children, which
// reintegration tidies in one walk.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "support/gui_main.h"
#include "mfs/mfs_context.h"
#include "mfs/mfs_edit.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_number_notation.h"
#include "mfs/mfs_range_ops.h"
#include "mfs/mfs_reintegrate.h"
#include "mfs/mfs_soft_wrap.h"
#include "mfs/mfs_stream.h"
#include "mfs/mfs_style_node.h"
#include "mfs/mfs_text_node.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_text.h"
#include "porvane/web.h"
#include "sketch/sketch.h"

namespace {

MemRef Text(const char* text, MemRef parent) {
  int32_t n = 0;
  while (text[n]) ++n;
  return MFS_NewTextNodeA(text, n, parent);
}

// A caption of `terms` terms, each "a_i + x^2 / (y + 1)" with a styled label: about ten
// nodes a term. *deepLeaf is the last denominator's text.
MemRef BuildCaption(int32_t terms, MemRef* deepLeaf) {
  const MemRef root = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0);
  for (int32_t i = 0; i < terms; ++i) {
    const MemRef style = MFS_NewNode(kMFSKind_Style, root, 0);
    StyleNode_SetSingleStyle(style, kMFSStyle_Slant, 2);
    Text("a", style);
    Text(" + ", root);
    const MemRef fraction = MFS_NewNode(kMFSKind_Fraction, root, 0);
    const MemRef power = MFS_NewNode(kMFSKind_Superscript, fraction, 0);
    Text("x", power);
    Text("2", power);
    const MemRef denominator = MFS_NewNode(kMFSKind_Horizontal, fraction, 0);
    *deepLeaf = Text("y + 1", denominator);
    Text(" - ", root);
  }
  return root;
}

int32_t CountNodes(MemRef node) {
  int32_t n = 1;
  for (MemRef c = MFS_Node(node)->firstChild; c; c = MFS_Node(c)->nextSibling) n += CountNodes(c);
  return n;
}

MFSDrawContext Context() {
  MFS_Style style = {};
  style.attr[kMFSStyle_Size] = 14;
  return MFS_MakeDrawContext(nullptr, &style);
}

void BM_LayoutWholeTree(benchmark::State& state) {
  GMem_Init(NoMemHandler);
  MemRef leaf = kNullMemRef;
  const MemRef root = BuildCaption(static_cast<int32_t>(state.range(0)), &leaf);
  const MFSDrawContext context = Context();
  for (auto _ : state) {
    MFS_MarkSubtreeMetricsDirty(root);
    MFS_RecalculateMetrics(root, &context);
  }
  state.counters["nodes"] = CountNodes(root);
  MFS_DisposeSubexpression(root);
  GMem_Terminate();
}
BENCHMARK(BM_LayoutWholeTree)->Arg(10)->Arg(30);

void BM_RelayoutAfterOneEdit(benchmark::State& state) {
  GMem_Init(NoMemHandler);
  MemRef leaf = kNullMemRef;
  const MemRef root = BuildCaption(static_cast<int32_t>(state.range(0)), &leaf);
  const MFSDrawContext context = Context();
  MFS_RecalculateMetrics(root, &context);
  bool longer = false;
  for (auto _ : state) {
    longer = !longer;
    MetaTextNode_SetTextW(leaf, longer ? u"y + 10" : u"y + 1", longer ? 6 : 5);
    MFS_RecalculateMetrics(root, &context);
  }
  state.counters["nodes"] = CountNodes(root);
  MFS_DisposeSubexpression(root);
  GMem_Terminate();
}
BENCHMARK(BM_RelayoutAfterOneEdit)->Arg(10)->Arg(30);

void BM_RenderWalk(benchmark::State& state) {
  GMem_Init(NoMemHandler);
  MemRef leaf = kNullMemRef;
  const MemRef root = BuildCaption(static_cast<int32_t>(state.range(0)), &leaf);
  const MFSDrawContext context = Context();
  MFS_RecalculateMetrics(root, &context);
  for (auto _ : state) MFS_Render(root, &context, nullptr);
  state.counters["nodes"] = CountNodes(root);
  MFS_DisposeSubexpression(root);
  GMem_Terminate();
}
BENCHMARK(BM_RenderWalk)->Arg(30);

// A measured value shown as notation during a drag: each frame gives the value a new
// number (now plain, now with a power of ten) and the caption is measured again. Once the
// value has its switch, a refresh sets texts in place and re-measures only the value.
void BM_RefreshExpandedScientificValue(benchmark::State& state) {
  GMem_Init(NoMemHandler);
  Sketch* sketch = Sketch_New(0, nullptr);
  Sketch_activate(sketch, nullptr);
  WebThread map = kEmptyThread;
  Web_PreallocateThread(3, 3, &map);
  for (int i = 0; i < 3; ++i) Web_GetThreadCells(map)[i] = kNullMemRef;
  MemRef leaf = kNullMemRef;
  const MemRef root = BuildCaption(10, &leaf);
  MFSMap_InitializePossibleScientificNotationValue(map, 0, root, nullptr);
  const MFSDrawContext context = Context();
  MFSMap_UpdatePossibleScientificNotationValue(map, 0, 1.5e9, 3, 0);
  MFS_RecalculateMetrics(root, &context);
  double value = 1234.5;
  for (auto _ : state) {
    value = value * 7.3 + 0.25;
    if (value > 1e15) value = 1234.5;
    MFSMap_UpdatePossibleScientificNotationValue(map, 0, value, 3, 0);
    MFS_RecalculateMetrics(root, &context);
  }
  state.SetItemsProcessed(state.iterations());
  MFS_DisposeSubexpression(root);
  Web_DisposeThread(&map);
  Sketch_activate(nullptr, nullptr);
  Sketch_Dispose(sketch);
  GMem_Terminate();
}
BENCHMARK(BM_RefreshExpandedScientificValue)->Iterations(100000);

// A paragraph of `characters` characters: plain texts of 45 characters, each followed by a
// slanted word of 5.
MemRef BuildParagraph(int32_t characters) {
  const MemRef root = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0);
  for (int32_t i = 0; i < characters / 50; ++i) {
    Text("lorem ipsum dolor sit amet consectetur adipi ", root);
    const MemRef style = MFS_NewNode(kMFSKind_Style, root, 0);
    StyleNode_SetSingleStyle(style, kMFSStyle_Slant, 2);
    Text("elit ", style);
  }
  return root;
}

// What the editor does after each edit.
void Normalise(MemRef* root, const MFSDrawContext* context) {
  *root = MFS_ReintegrateNode(*root, &context->style);
  MFS_EnsureMeasured(*root, context);
}

void BM_TypeOverOneCharacter(benchmark::State& state) {
  GMem_Init(NoMemHandler);
  MemRef root = BuildParagraph(2000);
  const MFSDrawContext context = Context();
  Normalise(&root, &context);
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    int32_t left = 1003, right = 1004;
    MFS_ReplaceSubexpression(&root, &left, &right, &context, MFS_NewTextNodeA(flip ? "x" : "y", 1, kNullMemRef),
                             nullptr);
    Normalise(&root, &context);
  }
  state.counters["tokens"] = MFS_Node(root)->metrics.tokenCount;
  MFS_DisposeSubexpression(root);
  GMem_Terminate();
}
BENCHMARK(BM_TypeOverOneCharacter)->Unit(benchmark::kMicrosecond);

void BM_StyleAHundredTokens(benchmark::State& state) {
  GMem_Init(NoMemHandler);
  MemRef root = BuildParagraph(2000);
  const MFSDrawContext context = Context();
  Normalise(&root, &context);
  MFS_Style bold = {}, plain = {};
  bold.attr[kMFSStyle_Weight] = 2;
  plain.attr[kMFSStyle_Weight] = 1;
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    MFS_ApplyStyleToTokenRange(&root, &context, 1010, 1110, flip ? &bold : &plain);
  }
  state.counters["tokens"] = MFS_Node(root)->metrics.tokenCount;
  MFS_DisposeSubexpression(root);
  GMem_Terminate();
}
BENCHMARK(BM_StyleAHundredTokens)->Unit(benchmark::kMicrosecond);


// A paragraph of 2,000 words wrapped at 300 pixels: a character typed into its first line
// and deleted again. Each keystroke re-wraps the lines it reaches across soft breaks.
void BM_KeystrokesInAWrappedParagraph(benchmark::State& state) {
  GMem_Init(NoMemHandler);
  static const char* const kWords[] = {"the", "quick", "brown", "fox", "jumps", "over", "a", "lazy", "dog", "again"};
  // Words in a fixed pseudo-random order: a text that repeats with a short period would
  // make every line of the paragraph reflow at each keystroke.
  std::string text;
  uint32_t seed = 12345;
  for (int32_t i = 0; i < 2000; ++i) {
    seed = seed * 1103515245u + 12345u;
    text += std::string(kWords[(seed >> 16) % 10]) + " ";
  }
  MemRef root = MFS_NewTextNodeA(text.c_str(), static_cast<int32_t>(text.size()), kNullMemRef);
  const MFSDrawContext context = Context();
  StackNode_SetSoftWrap(&root, 300, 1);
  Normalise(&root, &context);
  int32_t lines = 0;
  StackNode_GetSoftWrapInfo(root, nullptr, &lines, nullptr, nullptr);
  for (auto _ : state) {
    int32_t at = 3;
    MFS_InsertSubexpressionAndMeasure(&root, &at, &context, MFS_NewTextNodeA("x", 1, kNullMemRef));
    int32_t left = 3, right = 4;
    MFS_ReplaceSubexpression(&root, &left, &right, &context, kNullMemRef, nullptr);
    Normalise(&root, &context);
  }
  state.SetItemsProcessed(2 * state.iterations());  // keystrokes
  state.counters["lines"] = lines;
  MFS_DisposeSubexpression(root);
  GMem_Terminate();
}
BENCHMARK(BM_KeystrokesInAWrappedParagraph)->Unit(benchmark::kMicrosecond);

// Typing into a caption of 2,000 characters through the editor session, one character a
// keystroke, 1,000 keystrokes a burst (one undo snapshot each): at the end of the caption,
// and in its middle. Between bursts the caption is rebuilt, outside the timing.
void BM_SessionTypingBurst(benchmark::State& state) {
  GMem_Init(NoMemHandler);
  const bool middle = state.range(0) != 0;
  const MFSDrawContext context = Context();
  const INT_Rect rect = {0, 0, 20000, 100};
  MFS_EditContext* session = nullptr;
  int32_t typed = 0;
  const auto open = [&] {
    const MemRef root = BuildParagraph(2000);
    session = MFS_Edit(root, &context, &rect, middle ? kMFSEdit_CaretAtStart : kMFSEdit_CaretAtEnd, nullptr,
                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (middle) MFS_Edit_SetSelection(session, 1003, 1003);
    typed = 0;
  };
  open();
  for (auto _ : state) {
    if (typed == 1000) {
      state.PauseTiming();
      MFS_DisposeSubexpression(MFS_Edit_TerminateEditingSession(session, 0));
      open();
      state.ResumeTiming();
    }
    const char16_t c = static_cast<char16_t>(u'a' + typed % 26);
    MFS_Edit_InsertText(session, &c, 1);
    ++typed;
  }
  state.SetItemsProcessed(state.iterations());  // keystrokes
  state.counters["tokens"] = MFS_Node(session->root)->metrics.tokenCount;
  MFS_DisposeSubexpression(MFS_Edit_TerminateEditingSession(session, 0));
  GMem_Terminate();
}
BENCHMARK(BM_SessionTypingBurst)->ArgName("middle")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Reading markup of one element with many children, as a long caption's archive or a pasted
// notation text holds: a run of short texts, and the same texts inside parentheses, which
// lay out one child and drop the rest. The argument is the markup's size in kilobytes.
std::string WideMarkup(bool parenthesized, int64_t kilobytes) {
  const std::string item = "<T'ab'>";
  std::string markup = parenthesized ? "<(" : "<H";
  while (markup.size() + item.size() + 1 <= static_cast<size_t>(kilobytes) * 1024) markup += item;
  return markup + ">";
}

void BM_StreamInWideMarkup(benchmark::State& state) {
  GMem_Init(NoMemHandler);
  const std::string markup = WideMarkup(state.range(0) != 0, state.range(1));
  MFS_StreamInOptions options{nullptr, nullptr, kTextEncoding_UTF8, 0, 0};
  for (auto _ : state) {
    MemRef root = kNullMemRef;
    if (MFS_StreamIn(&root, markup.c_str(), &options) > kMFSStream_Warning) state.SkipWithError("markup did not read");
    state.PauseTiming();
    MFS_DisposeSubexpression(root);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(markup.size()));
  GMem_Terminate();
}
BENCHMARK(BM_StreamInWideMarkup)
    ->ArgNames({"parens", "KB"})
    ->ArgsProduct({{0, 1}, {33, 134, 268}})
    ->Unit(benchmark::kMillisecond);

// Reintegrating markup read from a document: a style around a stack pushed into each of
// its lines, and a run of empty children removed. The argument is the number of lines or
// empty children; both must grow linearly with it.
void BM_ReintegrateLongMarkup(benchmark::State& state) {
  GMem_Init(NoMemHandler);
  const bool stack = state.range(0) == 0;
  std::string markup = stack ? "<H<T'x'><SW2<VL" : "<H<T'a'>";
  for (int64_t i = 0; i < state.range(1); ++i) markup += stack ? "<T'a'>" : "<T''>";
  markup += stack ? ">>>" : "<T'b'>>";
  MFS_StreamInOptions options{nullptr, nullptr, kTextEncoding_UTF8, 0, 0};
  for (auto _ : state) {
    state.PauseTiming();
    MemRef root = kNullMemRef;
    if (MFS_StreamIn(&root, markup.c_str(), &options) > kMFSStream_Warning) state.SkipWithError("markup did not read");
    state.ResumeTiming();
    root = MFS_ReintegrateNode(root, nullptr);
    state.PauseTiming();
    MFS_DisposeSubexpression(root);
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(1));
  GMem_Terminate();
}
BENCHMARK(BM_ReintegrateLongMarkup)
    ->ArgNames({"emptyRun", "n"})
    ->ArgsProduct({{0, 1}, {4000, 16000, 64000}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return Bench_RunWithGuiApplication(argc, argv); }
