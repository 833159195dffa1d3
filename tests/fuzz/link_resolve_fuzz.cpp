// libFuzzer target of link resolution: links come from documents and indexes, outside input.
// Every "file://" URL made from the program's own schemes must stay inside its folder, and
// nothing but web and mail addresses, documents, indexes and help pages may come out.
#include <cstdint>
#include <string>

#include "books/rdb_collection.h"
#include "fuzz_support.h"
#include "porvane/memory/gmem.h"

namespace {

const std::u16string kDocuments = u"file:///fuzz/documents/";
const std::u16string kProgram = u"file:///fuzz/program/";

bool StartsWith(const std::u16string& s, const std::u16string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz_StartCore(argc, argv, Fuzz_WarningsGoOn);
  Port_SetHelpFolder("/nonexistent-help-folder");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  std::u16string link;
  for (size_t i = 0; i + 1 < size; i += 2) link.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  int32_t raw = 0;
  const int32_t classified = RDB_ClassifyLink(link.c_str(), &raw);
  if (classified < 1 || classified > 9 || raw < 1 || raw > 9) __builtin_trap();
  int32_t kind = 0, error = 0;
  char16_t* url = RDB_ResolveLinkToURL(u"/fuzz/documents", u"/fuzz/program", link.c_str(), &kind, &error);
  if ((url == nullptr) == (error == 0)) __builtin_trap();
  if (url) {
    const std::u16string out(url);
    Porv_free(url);
    if (raw == kLinkKind_SketchDoc && !StartsWith(out, kDocuments)) __builtin_trap();
    if (raw == kLinkKind_SketchApp && !StartsWith(out, kProgram)) __builtin_trap();
    // What is made below a folder holds no way back up.
    if ((raw == kLinkKind_SketchDoc || raw == kLinkKind_SketchApp) &&
        (out.find(u"/../") != std::u16string::npos || out.find(u"/./") != std::u16string::npos ||
         out.find(u'\\') != std::u16string::npos))
      __builtin_trap();
  }
  return 0;
}
