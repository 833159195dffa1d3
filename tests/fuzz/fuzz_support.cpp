// The start of every fuzz target.
#include "fuzz_support.h"

#include "support/archive_requests.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <memory>
#include <clocale>
#include <cstdio>
#include <string>
#include <utility>

#include "books/font_io.h"
#include "porvane/memory/gmem.h"
#include "porvane/porv_init.h"

// The order matters: the environment is set before the application object exists, because Qt reads
// the platform plugin's name while it is being constructed, and the handlers are in place before
// the core starts, so that reports and message boxes during the start reach them.
void Fuzz_StartCore(int* argc, char*** argv, Port_AssertionHandler assertions, bool gui, bool widgets) {
  // A private home under TMPDIR, as the tests' main makes one.
  const char* tmp = getenv("TMPDIR");
  std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/drafton-fuzz-XXXXXX";
  // mkdtemp writes the unique name over the X's in place, so the copy into home must come after
  // it.
  if (!mkdtemp(folder.data())) abort();
  const std::string home = folder;
  mkdir((home + "/Documents").c_str(), 0700);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Static, so the application outlives this call and stays until the process exits.
  static std::unique_ptr<QCoreApplication> app =
      widgets ? std::make_unique<QApplication>(*argc, *argv)
      : gui   ? std::make_unique<QGuiApplication>(*argc, *argv)
              : std::make_unique<QCoreApplication>(*argc, *argv);
  // On Unix the Qt application constructor takes the locale from the environment, so this must
  // follow it to keep the point as decimal separator.
  std::setlocale(LC_NUMERIC, "C");
  Port_SetDocumentsFolder(home + "/Documents");
  Port_SetAssertionHandler(std::move(assertions));
  Port_SetMessageBoxHandler([](const Port_MessageBoxRequest&) { return 0; });
  if (!Porv_initialize()) abort();
}

int Fuzz_WarningsGoOn(int mayContinue, const std::string& message) {
  // Tested before mayContinue, so this report traps even when it is only a warning.
  if (message.find("called with unknown error.") != std::string::npos) {
    std::fprintf(stderr, "fuzz: %s\n", message.c_str());
    __builtin_trap();
  }
  return mayContinue;
}

// With counts 100, 103, 103 the growth passes as a one-time cache; with 100, 103, 106 it traps. An
// input that leaves the count unchanged runs only once.
void Fuzz_RunCountingBlocks(int (*one)(const uint8_t* data, size_t size), const uint8_t* data, size_t size) {
  const int32_t before = GMem_GetBlockCount();
  one(data, size);
  const int32_t first = GMem_GetBlockCount();
  if (first == before) return;
  one(data, size);
  const int32_t second = GMem_GetBlockCount();
  if (second == first) return;
  std::fprintf(stderr, "fuzz: %d memory blocks before the input, %d after it, %d after it again; the live ones are "
               "in fuzz-blocks.txt of the documents folder\n", static_cast<int>(before), static_cast<int>(first),
               static_cast<int>(second));
  GMem_WriteAllocationLog("fuzz-blocks.txt");
  __builtin_trap();
}

ArchiveSpec Fuzz_ImageSide(int32_t form, std::vector<uint8_t>* bytes, const ArchiveVersionInfo& version) {
  return ArchiveSpec_Image(form, bytes->data(), static_cast<int32_t>(bytes->size()), version);
}

bool Fuzz_ConvertToInternal(int32_t (*archive)(ArchiveRequest*, GObj), const ArchiveSpec& source,
                            std::vector<uint8_t>* image, const ArchiveVersionInfo& version) {
  ArchiveSpec sized = Fuzz_ImageSide(kArchive_Internal, image, version);
  // The size is not known yet: -1 goes in, and the sizing request leaves the answer in oDest.size.
  sized.size = -1;
  ArchiveRequest size = Test_ArchiveRequest(kArchiveOp_SizeDest, source, sized);
  const int32_t sizing = archive(&size, kNullMemRef);
  Fuzz_CheckArchiveResult(sizing);
  // Checked before the allocation below: a negative size cast to size_t would become huge.
  if (File_ErrorIsFatal(sizing) || size.oDest.size <= 0 || size.oDest.size > 0x40000) return false;
  image->assign(static_cast<size_t>(size.oDest.size), 0);
  // The side is built anew because assign changed the vector's storage and size.
  ArchiveRequest convert = Test_ArchiveRequest(kArchiveOp_Convert, source, Fuzz_ImageSide(kArchive_Internal, image, version));
  const int32_t converted = archive(&convert, kNullMemRef);
  Fuzz_CheckArchiveResult(converted);
  return !File_ErrorIsFatal(converted);
}

Fuzz_FontTablesForWriting::Fuzz_FontTablesForWriting(GObj object) {
  // The object stands at index 1, behind an empty entry, though the count passed is 1.
  SaveTableEntry entries[2] = {{}, {object, -1}};
  ready_ = Font_InitializeFontIOForWriting(entries, 1) == 0;
}

Fuzz_FontTablesForWriting::~Fuzz_FontTablesForWriting() {
  // Only tables that were set up are torn down.
  if (ready_) Font_TerminateFontIOForWriting();
}
