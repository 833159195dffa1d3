// libFuzzer target of the markup reader: markup comes from documents and the clipboard, so
// no input may crash it, leak, or read outside its buffer. The first byte chooses the
// encoding (UTF-8, code page 1252 or UTF-16) and the writer's flags; the rest is markup.
// A tree that reads is written, read and written again: the two writes must agree.
#include <stdlib.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "mfs/mfs_node.h"
#include "mfs/mfs_reintegrate.h"
#include "mfs/mfs_stream.h"
#include "port/port_seams.h"
#include "porvane/porv_init.h"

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
  // A private home under TMPDIR, as the tests' main makes one.
  const char* tmp = getenv("TMPDIR");
  std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/drafton-fuzz-XXXXXX";
  if (!mkdtemp(folder.data())) abort();
  const std::string home = folder;
  mkdir((home + "/Documents").c_str(), 0700);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QCoreApplication app(*argc, *argv);
  std::setlocale(LC_NUMERIC, "C");
  Port_SetDocumentsFolder(home + "/Documents");
  // Warnings go on unseen; a fatal report still ends the program, which the fuzzer catches.
  Port_SetAssertionHandler([](int mayContinue, const std::string&) { return mayContinue; });
  Port_SetMessageBoxHandler([](const Port_MessageBoxRequest&) { return 0; });
  if (!Porv_initialize()) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
