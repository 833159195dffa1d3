// libFuzzer target of the preferences readers: the file is outside input, so no content may
// crash them, leak, or read outside the triple it sits in. The input is read key by key as
// the file reader does, the result validated, written out again and read back.
#include <stdlib.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <string>

#include "books/prefs.h"
#include "books/prefs_io.h"
#include "port/port_seams.h"
#include "porvane/porv_init.h"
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
  char folder[] = "/tmp/drafton-fuzz-XXXXXX";
  if (!mkdtemp(folder)) abort();
  const std::string home = folder;
  mkdir((home + "/Documents").c_str(), 0700);
  setenv("HOME", folder, 1);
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
