// libFuzzer target of collection indexes: an index fetched from the web is outside input. No
// input may crash the reader or leak; a read either fails with its code and no collection or
// gives a collection whose every document has a URL and a description.
#include <cstdint>
#include <string>

#include "books/rdb_collection.h"
#include "fuzz_support.h"
#include "porvane/stream.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz_StartCore(argc, argv, Fuzz_WarningsGoOn);
  return 0;
}

static int OneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  StreamID id = 0;
  if (PtrCopyToStream(data, static_cast<uint32_t>(size), 0, &id)) return 0;
  RDBCollection* collection = nullptr;
  const int32_t result = RDB_ReadCollectionIndex(id, u"http://127.0.0.1/lessons/index.rdb", &collection);
  StreamClose(id, nullptr);
  StreamDispose(id);
  if ((result == 0) != (collection != nullptr)) __builtin_trap();
  if (result != 0 && result != 100 && result != 413 && result != 414) __builtin_trap();
  for (int32_t i = 0; collection && i < collection->documentCount; ++i) {
    const RDBDocument& d = collection->documents[i];
    if (!d.url || !d.primaryDescription || d.linkKind < 1 || d.linkKind > 9) __builtin_trap();
  }
  RDB_DisposeCollection(collection);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_RunCountingBlocks(OneInput, data, size);
  return 0;
}
