// libFuzzer target of the markup reader: markup comes from documents and the clipboard, so
// no input may crash it, leak, or read outside its buffer. The first byte chooses the
// encoding (UTF-8, code page 1252 or UTF-16) and the writer's flags; the rest is markup.
// A tree that reads is written, read and written again: the two writes must agree.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_reintegrate.h"
#include "mfs/mfs_stream.h"

namespace {
std::string Write(MemRef tree, uint16_t flags, int32_t encoding) {
  MFS_StreamOutOptions options = {nullptr, nullptr, flags, encoding};
  const int32_t count = MFS_StreamOut(tree, nullptr, &options);
  const size_t width = encoding == 8 && !(flags & kMFS_PlainTextOutput) ? 2 : 1;
  std::string out(static_cast<size_t>(count) * width, '\0');
  if (MFS_StreamOut(tree, out.data(), &options) != count) __builtin_trap();
  return out;
}

int32_t Read(MemRef* tree, const std::string& units, int32_t encoding) {
  std::string terminated = units;
  terminated.append(encoding == 8 ? 2 : 1, '\0');
  std::vector<char16_t> aligned((terminated.size() + 1) / 2);
  std::memcpy(aligned.data(), terminated.data(), terminated.size());
  MFS_StreamInOptions options = {nullptr, nullptr, encoding, 0, 0};
  return MFS_StreamIn(tree, aligned.data(), &options);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Warnings go on unseen; a fatal report still ends the program, which the fuzzer catches.
  Fuzz_StartCore(argc, argv, Fuzz_WarningsGoOn);
  return 0;
}

static int OneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const int32_t kEncodings[] = {9, 3, 8};
  static const uint16_t kFlags[] = {0,
                                    kMFS_QuoteTextWhenPossible,
                                    kMFS_SuppressStyleOutput | kMFS_ConvertVerticalsToHorizontals,
                                    kMFS_EscapedQuotedText | kMFS_VisibleSwitchCaseOnly,
                                    kMFS_PlainTextOutput | kMFS_DashesAsHyphens};
  const int32_t encoding = kEncodings[data[0] % 3];
  const uint16_t flags = kFlags[(data[0] / 3) % 5];
  const std::string markup(reinterpret_cast<const char*>(data + 1), size - 1);
  MemRef tree = kNullMemRef;
  const int32_t result = Read(&tree, markup, encoding);
  if (tree && result <= 1) {
    const std::string first = Write(tree, kMFS_QuoteTextWhenPossible, encoding);
    MemRef again = kNullMemRef;
    if (Read(&again, first, encoding) > 1 || !again) __builtin_trap();
    if (Write(again, kMFS_QuoteTextWhenPossible, encoding) != first) __builtin_trap();
    MFS_DisposeSubexpression(again);
    Write(tree, flags, encoding);
    tree = MFS_ReintegrateNode(tree, nullptr);
    Write(tree, flags, encoding);
  }
  MFS_DisposeSubexpression(tree);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_RunCountingBlocks(OneInput, data, size);
  return 0;
}
