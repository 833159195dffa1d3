// The markup self test that start-up runs: a reader or writer that does not reproduce the
// sample stops the program before any document is read with it.
#include <cstdio>
#include <cstring>

#include "mfs/mfs_node.h"
#include "mfs/mfs_stream.h"
#include "porvane/debug/log.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_text.h"

// Round-trips a fixed piece of markup through the stream reader and writer. The sample is read as
// UTF-8 and the tree is written back and compared byte for byte. The same tree then goes out as
// UTF-16, and a second tree read from that buffer must give the same UTF-8 bytes. The ellipsis,
// three bytes in UTF-8 but one UTF-16 unit, makes the two counts differ: 168 bytes against 166
// units.
const char MFS_StreamSample[] =
    "<H<T'Tomorrow\xE2\x80\xA6'><VC<T'and tomorrow'><T'and tomorrow'><T'creeps in its petty pace unto today,'>>"
    "<T'and all our yesterdays have lighted fools the way to dusty death.'>>";

namespace {
constexpr const char* kTag = "MFS:PerformTest_Streaming";

void AssertRead(int32_t result, const char* format) {
  char message[128];
  std::snprintf(message, sizeof message, format, static_cast<int>(result));
  // A warning (1) fails as well: the sample must read with nothing replaced or dropped.
  Porvane_Assert(result == 0, 2, message);
}

// Writes the tree as UTF-8 and compares it with the sample; the messages name the pass.
void WriteAndCompare(MemRef tree, const char* failed, const char* failedOnMalloc, const char* mismatch) {
  MFS_StreamOutOptions out = {nullptr, nullptr, kMFS_QuoteTextWhenPossible, kTextEncoding_UTF8};
  const int32_t count = MFS_StreamOut(tree, nullptr, &out);
  Porvane_Assert(count > 0, 2, failed);
  // The count excludes a terminator; the extra byte is for the zero that the mismatch branch
  // stores before logging.
  auto* bytes = static_cast<char*>(Porv_malloc(static_cast<size_t>(count) + 1, kTag));
  Porvane_Assert(bytes != nullptr, 2, failedOnMalloc);
  MFS_StreamOut(tree, bytes, &out);
  const size_t sampleLength = std::strlen(MFS_StreamSample);
  // Lengths are compared first, so memcmp never reads past the bytes written.
  if (static_cast<size_t>(count) != sampleLength || std::memcmp(bytes, MFS_StreamSample, sampleLength) != 0) {
    bytes[count] = 0;
    Log_AppendEntry("MFS_UnitTest", "Mismatched Input Stream", MFS_StreamSample);
    Log_AppendEntry("MFS_UnitTest", "Mismatched Output Stream", bytes);
    Porvane_Assert(0, 2, mismatch);
  }
  Porv_free(bytes);
}
}  // namespace

void MFS_UnitTest() {
  MFS_StreamInOptions in = {nullptr, nullptr, kTextEncoding_UTF8, 0, 0};
  MemRef tree = kNullMemRef;
  AssertRead(MFS_StreamIn(&tree, MFS_StreamSample, &in), "MFS_UnitTest: MFS_StreamIn(UTF8) failed (error %d)");
  WriteAndCompare(tree, "MFS_UnitTest: MFS_StreamOut(UTF8->UTF8) failed",
                  "MFS_UnitTest: MFS_StreamOut(UTF8->UTF8) failed on malloc",
                  "MS_UnitStream: MFS_StreamOut(UTF8->UTF8) didn't match streamIn source.");

  MFS_StreamOutOptions wide = {nullptr, nullptr, kMFS_QuoteTextWhenPossible, kTextEncoding_UTF16};
  const int32_t units = MFS_StreamOut(tree, nullptr, &wide);
  Porvane_Assert(units > 0, 2, "MFS_UnitTest: MFS_StreamOut(UTF16) failed");
  // Two bytes per unit plus a zero unit: 166 units take 334 bytes.
  auto* utf16 = static_cast<char16_t*>(Porv_malloc(static_cast<size_t>(units) * 2 + 2, kTag));
  Porvane_Assert(utf16 != nullptr, 2, "MFS_UnitTest: MFS_StreamOut(UTF16) failed on malloc");
  MFS_StreamOut(tree, utf16, &wide);
  // The reader finds the end of its input by this zero unit.
  utf16[units] = 0;
  MFS_DisposeSubexpression(tree);

  in.encoding = kTextEncoding_UTF16;
  // The reader may fail without writing the root, so the disposed tree's reference must not remain
  // here.
  tree = kNullMemRef;
  AssertRead(MFS_StreamIn(&tree, utf16, &in), "MFS_UnitTest: MFS_StreamIn(UTF16) failed (error %d)");
  WriteAndCompare(tree, "MFS_UnitTest: MFS_StreamOut(UTF16->UTF8) failed",
                  "MFS_UnitTest: MFS_StreamOut(UTF16->UTF8) failed on malloc",
                  "MS_UnitStream: MFS_StreamOut(UTF16->UTF8) didn't match streamIn source.");
  Porv_free(utf16);
  MFS_DisposeSubexpression(tree);
}

int32_t DEBUG_MFS_RunUnitTest() {
  MFS_UnitTest();
  return 1;
}
