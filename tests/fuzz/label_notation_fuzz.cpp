// libFuzzer target of the label notation: labels come from documents, so no text may crash
// the builders, trip one of their consistency checks, leak a block or read outside the
// text. The first byte chooses italics (bit 0) and whether command keys are looked for
// (bit 1); the rest is the label's UTF-16 text. The symbol names of the text are also
// expanded in place, into a buffer exactly as large as the text.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "labels/label_notation.h"
#include "mfs/mfs_node.h"
#include "porvane/memory/gmem.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Warnings go on unseen; a fatal report ends the program, which the fuzzer catches.
  Fuzz_StartCore(argc, argv, Fuzz_WarningsGoOn);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int italic = data[0] & 1;
  const bool keys = (data[0] & 2) != 0;
  const size_t length = (size - 1) / 2;
  // Exactly the text, unterminated, so that reading past its end is caught.
  std::vector<char16_t> text(length);
  if (length) std::memcpy(text.data(), data + 1, length * 2);
  const int32_t blocks = GMem_GetBlockCount();

  char16_t key = 0;
  const MemRef tree = length ? Label_BuildSubscriptedLabelMFS(text.data(), text.data() + length - 1, kNullMemRef,
                                                              keys ? &key : nullptr, italic)
                             : BuildTextWithPossibleSymbols(text.data(), 0, kNullMemRef, keys ? &key : nullptr, italic);
  if (tree) MFS_DisposeSubexpression(tree);

  std::vector<char16_t> terminated(text);
  for (char16_t& u : terminated)
    if (u == 0) u = u'?';
  terminated.push_back(0);
  Label_ExpandSymbolNames(terminated.data(), static_cast<int32_t>(terminated.size()));

  if (GMem_GetBlockCount() != blocks) __builtin_trap();
  return 0;
}
