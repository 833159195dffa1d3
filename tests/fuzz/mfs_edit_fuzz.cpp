// libFuzzer target of the range operations: a tree read from markup (documents and the
// clipboard hold it) is edited at carets taken from the input: a range replaced, a text
// inserted, a range styled and a line broken, each followed by what the editor does after
// an edit. No input may crash, leak, or leave a tree that cannot be written. The first five
// bytes are the carets and the switches; the rest is UTF-8 markup.
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_range_ops.h"
#include "mfs/mfs_reintegrate.h"
#include "mfs/mfs_stream.h"
#include "mfs/mfs_text_node.h"
#include "support/mfs_measuring_double.h"

namespace {
MFSMeasuringDouble* gFonts = nullptr;

void Normalise(MemRef* root, const MFSDrawContext* context) {
  *root = MFS_ReintegrateNode(*root, &context->style);
  MFS_EnsureMeasured(*root, context);
}

void Write(MemRef tree) {
  MFS_StreamOutOptions options = {nullptr, nullptr, kMFS_QuoteTextWhenPossible, 9};
  const int32_t count = MFS_StreamOut(tree, nullptr, &options);
  std::string out(static_cast<size_t>(count), '\0');
  if (MFS_StreamOut(tree, out.data(), &options) != count) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Warnings go on unseen; a fatal report still ends the program, which the fuzzer catches.
  Fuzz_StartCore(argc, argv, Fuzz_WarningsGoOn);
  // Fixed metrics: the edits, not the fonts, are under test.
  static MFSMeasuringDouble fonts;
  gFonts = &fonts;
  return 0;
}

static int OneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  gFonts->Clear();  // it records what it measures
  const uint8_t* seeds = data;
  const std::string markup(reinterpret_cast<const char*>(data + 5), size - 5);
  MFS_StreamInOptions options = {nullptr, nullptr, 9, 0, 0};
  MemRef tree = kNullMemRef;
  const int32_t result = MFS_StreamIn(&tree, markup.c_str(), &options);
  if (tree && result <= 1) {
    MFS_Style style = {};
    const MFSDrawContext context = MFS_MakeDrawContext(nullptr, &style);
    Normalise(&tree, &context);
    const auto caret = [&](int i) { return static_cast<int32_t>(seeds[i]) % (MFS_Node(tree)->metrics.tokenCount + 1); };

    int32_t left = caret(0), right = caret(1);
    const MemRef replacement = (seeds[4] & 1) ? MFS_NewTextNodeA("x", 1, kNullMemRef) : kNullMemRef;
    MemRef removed = kNullMemRef;
    MFS_ReplaceSubexpression(&tree, &left, &right, &context, replacement, (seeds[4] & 2) ? &removed : nullptr);
    if (removed) Write(removed);
    MFS_DisposeSubexpression(removed);
    Normalise(&tree, &context);

    int32_t at = caret(2);
    if (const MemRef typed = MFS_NewTextNodeA("yz", 2, kNullMemRef))
      MFS_InsertSubexpressionAndMeasure(&tree, &at, &context, typed);

    style.attr[kMFSStyle_Weight] = (seeds[4] & 4) ? 2 : 1;
    style.attr[kMFSStyle_Slant] = (seeds[4] & 8) ? 2 : 0;
    MFS_ApplyStyleToTokenRange(&tree, &context, caret(3), caret(0), &style);
    MFS_Style common;
    MFS_GetStyleFromTokenRange(&tree, &context, std::min(caret(1), caret(3)), std::max(caret(1), caret(3)),
                               seeds[4] & 16, &common);

    MFS_InsertLineBreakAtCaret(&tree, caret(1), &context, seeds[4] & 32);
    MFS_SetHorizontalAlignment(tree, &context, std::min(caret(0), caret(2)), std::max(caret(0), caret(2)),
                               (seeds[4] >> 6) % 3);
    Write(tree);
  }
  MFS_DisposeSubexpression(tree);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_RunCountingBlocks(OneInput, data, size);
  return 0;
}
