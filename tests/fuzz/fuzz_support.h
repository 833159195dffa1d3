// What every fuzz target does first: a private home, an offscreen Qt application, the C
// numeric locale, the platform's blocking seams answered, and the core started.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "books/archive_request.h"
#include "gobjdefs/gobj.h"
#include "port/system/port_seams.h"

// Starts the core for the target; the handler answers assertion reports. gui makes the
// application one that fonts and painters work with, widgets one that menus work with too.
// Aborts when the core cannot start.
void Fuzz_StartCore(int* argc, char*** argv, Port_AssertionHandler assertions, bool gui = false, bool widgets = false);

// The assertion handler of the targets that let warnings go on: a fatal report stops the
// program, which the fuzz build turns into a crash the fuzzer records with its input. A
// user error that the error table has no row for is a finding as well: the person would see
// an internal-error box and a generic message in place of what went wrong.
int Fuzz_WarningsGoOn(int mayContinue, const std::string& message);

// Runs one input and checks the memory manager's live blocks. The leak sanitizer cannot see
// inside the manager's chunks, so a reader that keeps a block of an input it has disposed is
// found here. A table or cache grows once, the first time an input needs it, while a leak
// grows with every run: when the count has grown, the input runs once more and must leave
// the count where the first run left it, else this traps after writing the live blocks to
// fuzz-blocks.txt of the documents folder.
void Fuzz_RunCountingBlocks(int (*one)(const uint8_t* data, size_t size), const uint8_t* data, size_t size);

// Archive procedures answer a result code between 0 and 101; anything else is a finding.
inline void Fuzz_CheckArchiveResult(int32_t result) {
  if (result < 0 || result > 101) __builtin_trap();
}

// An internal or external side over the whole vector.
ArchiveSpec Fuzz_ImageSide(int32_t form, std::vector<uint8_t>* bytes, const ArchiveVersionInfo& version);
// The source sized by the kind archive into a new internal image (at most 256 KiB) and
// converted into it; false when a fatal result stops. Results outside 0..101 trap.
bool Fuzz_ConvertToInternal(int32_t (*archive)(ArchiveRequest*, GObj), const ArchiveSpec& source,
                            std::vector<uint8_t>* image, const ArchiveVersionInfo& version);

// The font and style tables a save builds before it writes an object, for the one object
// written again here: its text names its fonts by their numbers in those tables. Without
// them (the tables failed for memory) the object is not written.
class Fuzz_FontTablesForWriting {
 public:
  explicit Fuzz_FontTablesForWriting(GObj object);
  ~Fuzz_FontTablesForWriting();
  Fuzz_FontTablesForWriting(const Fuzz_FontTablesForWriting&) = delete;
  Fuzz_FontTablesForWriting& operator=(const Fuzz_FontTablesForWriting&) = delete;
  bool ready() const { return ready_; }

 private:
  bool ready_ = false;
};
