// libFuzzer target of the preferences readers: the file is outside input, so no content may
// crash them, leak, or read outside the triple it sits in. The input is read key by key as
// the file reader does, the result validated, written out again and read back.
#include <cstdint>
#include <cstring>
#include <string>

#include "books/prefs.h"
#include "books/prefs_io.h"
#include "fuzz_support.h"
#include "porvane/stream.h"

namespace {
// Reads every key of the stream into the record, as the file reader does; colour tables are
// built and freed.
void ReadAll(StreamID stream, Prefs* prefs) {
  for (;;) {
    const uint32_t key = StreamPeekTripleKey(stream);
    int32_t result;
    if (key >= kPrefsSketchKeyFirst && key <= kPrefsSketchKeyLast) {
      result = PrefsIO_ReadSketchPreferenceKey(stream, &prefs->sketch);
    } else if (key >= kPrefsGlobalKeyFirst && key <= kPrefsGlobalKeyLast + 1) {
      MemRef table = kNullMemRef;
      result = PrefsIO_ReadGlobalPreferenceKey(stream, prefs, &table);
      if (table) GMem_DisposeHandle(table);
    } else {
      break;
    }
    if (result) break;
  }
  Prefs_ValidateAlteredPrefs(prefs);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Warnings go on unseen; a fatal report still ends the program, which the fuzzer catches.
  Fuzz_StartCore(argc, argv, Fuzz_WarningsGoOn);
  return 0;
}

static int OneInput(const uint8_t* data, size_t size) {
  StreamID stream = 0;
  if (PtrCopyToStream(data, static_cast<uint32_t>(size), 1, &stream) || !stream) return 0;
  Prefs prefs;
  std::memset(&prefs, 0, sizeof prefs);
  Prefs_SetToFactoryDefaults(&prefs, 1);
  ReadAll(stream, &prefs);
  StreamClose(stream, nullptr);
  StreamDispose(stream);

  // Whatever was read must write, and read back to a record that writes the same again.
  StreamID out = 0;
  if (StreamCreateMemInternal(0, 0, 0, 1, &out) || !out) return 0;
  if (PrefsIO_WriteSketchPreferences(out, &prefs.sketch) || SaveAllNonSketchPreferencesToStream(out, &prefs))
    __builtin_trap();
  StreamSeekByte(out, 0, 0);
  Prefs again;
  std::memset(&again, 0, sizeof again);
  Prefs_SetToFactoryDefaults(&again, 1);
  ReadAll(out, &again);
  StreamClose(out, nullptr);
  StreamDispose(out);
  if (again.maxSamples != prefs.maxSamples || again.selectionMagnetism != prefs.selectionMagnetism ||
      std::strcmp(again.toolFolder, prefs.toolFolder) != 0)
    __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_RunCountingBlocks(OneInput, data, size);
  return 0;
}
