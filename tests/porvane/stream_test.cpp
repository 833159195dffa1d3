/*
 * Runs the stream library over growing memory, caller's memory, files and a null stream that only
 * measures. Much of the data is in triples: a header of 8 bytes, size first and then key, followed
 * by the data and, in padded streams, a byte that makes an odd size even. A test writes, seeks
 * back and reads, then compares bytes, positions and results. An end of data can stick to a stream
 * until a seek clears it, so the order of seeks and reads matters. Live block counts taken before
 * and after show leaks, and taking the reported assertions empties their list for the next check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "porvane/memory/gmem.h"
#include "porvane/os_services.h"
#include "porvane/stream.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

// The framework started, with the stream table's first chunk already made, so that block
// counts see only what a test's streams hold.
class StreamTest : public CoreTest {
 protected:
  // The base SetUp has to come first, since creating a stream needs the library started. The null
  // stream is disposed at once, because it is needed only for the table chunk that its creation
  // brings about.
  void SetUp() override {
    CoreTest::SetUp();
    StreamID id = 0;
    ASSERT_EQ(StreamCreateNull(&id), 0);
    StreamDispose(id);
  }
};

// A firstBlock of 0 asks for the default first block, which the growth test below takes to be
// 2,048 bytes. A failed creation is recorded but does not stop the test, which then goes on with
// whatever id it has.
StreamID NewMemoryStream(int32_t padded, uint32_t firstBlock = 0) {
  StreamID id = 0;
  EXPECT_EQ(StreamCreateMemInternal(0, 0, firstBlock, padded, &id), 0);
  return id;
}

// The stream's bytes, through a copy that leaves the stream as it was.
std::vector<uint8_t> BytesOf(StreamID id) {
  uint32_t length = 0;
  StreamGetLength(id, &length);
  // The length read above sizes the buffer exactly, so the copy has room for the whole stream.
  std::vector<uint8_t> bytes(length);
  uint32_t copied = 0;
  EXPECT_EQ(StreamCopyToBuffer(id, bytes.data(), length, &copied), 0);
  return bytes;
}

// A memory stream holding exactly these bytes.
StreamID StreamOver(const std::vector<uint8_t>& bytes, int32_t padded) {
  StreamID id = 0;
  EXPECT_EQ(PtrCopyToStream(bytes.data(), static_cast<uint32_t>(bytes.size()), padded, &id), 0);
  return id;
}

// Builds the 8 header bytes by hand, low byte first, so that the layout is checked without the
// library's own writer. Header(5, 0x01020304) gives 05 00 00 00 04 03 02 01.
std::vector<uint8_t> Header(uint32_t size, uint32_t key) {
  std::vector<uint8_t> h(8);
  for (int i = 0; i < 4; ++i) {
    h[i] = static_cast<uint8_t>(size >> (8 * i));
    h[4 + i] = static_cast<uint8_t>(key >> (8 * i));
  }
  return h;
}

// The first triple ends at 8. The second adds 8 header bytes and 5 data bytes, giving 21, and the
// pad byte makes that 22. The size in the header stays 5 either way, so a reader has to know
// whether the stream is padded.
TEST_F(StreamTest, TripleLayoutWithAndWithoutPadding) {
  for (const int32_t padded : {1, 0}) {
    const StreamID id = NewMemoryStream(padded);
    ASSERT_EQ(StreamWriteTriple(id, 0, 9, nullptr), 0);
    uint32_t position = 0;
    StreamGetPosition(id, &position);
    EXPECT_EQ(position, 8u) << "a size-0 triple is its header alone";
    ASSERT_EQ(StreamWriteTriple(id, 5, 0x01020304, "hello"), 0);
    StreamGetPosition(id, &position);
    EXPECT_EQ(position, padded ? 22u : 21u);

    std::vector<uint8_t> expected = Header(0, 9);
    const std::vector<uint8_t> second = Header(5, 0x01020304);
    expected.insert(expected.end(), second.begin(), second.end());
    expected.insert(expected.end(), {'h', 'e', 'l', 'l', 'o'});
    if (padded) expected.push_back(0);
    EXPECT_EQ(BytesOf(id), expected);

    // Size and scratch start at values other than the expected ones, so the checks below prove
    // that reading an empty triple sets them to 0 and null.
    uint32_t key = 0, size = 1;
    MemRef scratch = 1;
    ASSERT_EQ(StreamSeekByte(id, 0, 0), 0);
    ASSERT_EQ(StreamReadTripleToScratch(id, &key, &size, &scratch), 0);
    EXPECT_EQ(key, 9u);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(scratch, kNullMemRef);
    ASSERT_EQ(StreamReadTripleToScratch(id, &key, &size, &scratch), 0);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(std::memcmp(GMem_Deref(scratch), "hello", 5), 0);
    StreamDispose(id);
  }
}

// The 5 data bytes take 6 with their pad, and it is 6 that the destination must match exactly. At
// 5 the triple is too long, at 8 it is too short, and both refusals rewind to the header so that
// the caller can try again with another buffer.
TEST_F(StreamTest, ReadingIntoAFixedDestinationComparesThePaddedSize) {
  const StreamID id = NewMemoryStream(1);
  StreamWriteTriple(id, 5, 77, "hello");
  char destination[8] = {};
  const struct {
    uint32_t destinationSize;
    int32_t result;
  } cases[] = {{5, kStreamTripleLong}, {8, kStreamTripleShort}, {6, 0}};
  for (const auto& k : cases) {
    ASSERT_EQ(StreamSeekByte(id, 0, 0), 0);
    uint32_t key = 0, size = 0;
    EXPECT_EQ(StreamReadTripleExisting(id, &key, &size, destination, k.destinationSize), k.result);
    uint32_t position = 99;
    StreamGetPosition(id, &position);
    if (k.result) {
      EXPECT_EQ(position, 0u) << "back at the start of the triple";
      EXPECT_EQ(key, 0u);
      EXPECT_EQ(size, 0u);
    } else {
      EXPECT_EQ(position, 14u);
      EXPECT_EQ(key, 77u);
      EXPECT_EQ(size, 5u);
    }
    // A size mismatch is only a return value; unlike an end of data in other readers, it leaves no
    // error on the stream.
    EXPECT_EQ(StreamGetError(id), 0);
  }
  // Three reads give one report: a destination that is too small is reported, while one that is
  // too large just returns its result.
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "streams: StreamReadTripleExisting found destSize too small.");
  StreamDispose(id);
}

// How many blocks the stream holds after writing count bytes at its end.
int32_t BlocksAfterWriting(StreamID id, uint32_t count) {
  const std::vector<uint8_t> bytes(count, 0x5A);
  EXPECT_EQ(StreamWriteBytes(id, bytes.data(), count), 0);
  // This counts the live blocks of the whole memory manager, so callers compare it with an earlier
  // count and must not allocate blocks of their own in between.
  return GMem_GetBlockCount();
}

TEST_F(StreamTest, ChainedBlocksGrowWithTheStreamsSize) {
  const int32_t before = GMem_GetBlockCount() + 1;  // with the 2,048-byte first block
  const StreamID id = NewMemoryStream(1);
  EXPECT_EQ(GMem_GetBlockCount(), before);
  // 3,000 bytes into a new stream: the first block and a chained block of exactly 952.
  EXPECT_EQ(BlocksAfterWriting(id, 3000), before + 1);
  // At size 3,000 the next block holds 1,500 bytes: one more byte needs it, 1,499 more fit.
  EXPECT_EQ(BlocksAfterWriting(id, 1), before + 2);
  // These bytes fill the 1,500-byte block to its end, so the next write starts at size 4,500 with
  // no room left over.
  EXPECT_EQ(BlocksAfterWriting(id, 1499), before + 2);
  // At 4,500 the divisor is 4 (1,125 bytes), unless more bytes than that remain.
  EXPECT_EQ(BlocksAfterWriting(id, 1125), before + 3);
  // The size is now 5,625. The 4,000 bytes go into a single block and fill it, which the next
  // write shows: one byte more already needs another block.
  EXPECT_EQ(BlocksAfterWriting(id, 4000), before + 4);
  EXPECT_EQ(BlocksAfterWriting(id, 1), before + 5);

  uint32_t length = 0;
  StreamGetLength(id, &length);
  // 3,000 + 1 + 1,499 + 1,125 + 4,000 + 1 = 9,626.
  EXPECT_EQ(length, 9626u);
  const std::vector<uint8_t> bytes = BytesOf(id);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0x5A), 9626);
  StreamDispose(id);
  // The first block was counted into before, so disposing the stream must bring the count to one
  // less.
  EXPECT_EQ(GMem_GetBlockCount(), before - 1);
}

// The two leading triples take 14 bytes each, so the 2,048 bulk bytes start at 28 and run past the
// first block of 1,024. The last triple therefore lies in a later block, and reading it back
// depends on following the chain.
TEST_F(StreamTest, TriplesReadBackAcrossBlockBoundaries) {
  const StreamID id = NewMemoryStream(1, 1024);
  std::vector<uint8_t> bulk(2048);
  // Neighbouring bytes differ and the pattern repeats only after 256 bytes, so one byte lost or
  // doubled at a block boundary makes the comparison fail.
  for (size_t i = 0; i < bulk.size(); ++i) bulk[i] = static_cast<uint8_t>(i * 31 + 7);
  ASSERT_EQ(StreamWriteTriple(id, 6, 1, "abcdef"), 0);
  ASSERT_EQ(StreamWriteTriple(id, 6, 2, "ghijkl"), 0);
  ASSERT_EQ(StreamWriteBytes(id, bulk.data(), 2048), 0);
  ASSERT_EQ(StreamWriteTriple(id, 3, 3, "xyz"), 0);

  ASSERT_EQ(StreamSeekByte(id, 0, 0), 0);
  char six[6];
  uint32_t key = 0, size = 0;
  ASSERT_EQ(StreamReadTripleExisting(id, &key, &size, six, 6), 0);
  EXPECT_EQ(key, 1u);
  EXPECT_EQ(std::memcmp(six, "abcdef", 6), 0);
  ASSERT_EQ(StreamReadTripleExisting(id, &key, &size, six, 6), 0);
  EXPECT_EQ(key, 2u);
  std::vector<uint8_t> back(2048);
  ASSERT_EQ(StreamReadBytes(id, back.data(), 2048), 0);
  EXPECT_EQ(back, bulk);
  MemRef scratch;
  ASSERT_EQ(StreamReadTripleToScratch(id, &key, &size, &scratch), 0);
  EXPECT_EQ(key, 3u);
  EXPECT_EQ(std::memcmp(GMem_Deref(scratch), "xyz\0", 4), 0);  // the pad byte lands behind the data
  // Key 0 is the answer when no triple follows.
  EXPECT_EQ(StreamPeekTripleKey(id), 0u) << "nothing after the last triple";
  EXPECT_EQ(StreamGetError(id), 0) << "a peek at the end leaves no error";

  uint32_t count = 0;
  // A successful hand-over also ends the stream, so from here on only the block is left to
  // dispose.
  const MemRef block = StreamToMemRef(id, &count);
  ASSERT_NE(block, kNullMemRef);
  // Two triples of 8 + 6 bytes, the bulk, then 8 + 3 and a pad byte.
  ASSERT_EQ(count, 28u + 2048u + 12u);
  const uint8_t* data = GMem_Ptr<uint8_t>(block);
  EXPECT_EQ(std::vector<uint8_t>(data, data + 8), Header(6, 1));
  EXPECT_EQ(std::vector<uint8_t>(data + 14, data + 22), Header(6, 2));
  GMem_DisposeHandle(block);
}

// The last argument of a seek chooses the origin: 0 is the start, 1 the current position and 2 the
// end. Offsets are unsigned, so a step back is written as its 32-bit wrapped value, with
// 0xFFFFFFFF for -1.
TEST_F(StreamTest, AnEndOfDataSticksUntilASeekFromTheStartOrEnd) {
  const StreamID id = NewMemoryStream(1);
  StreamWriteBytes(id, "0123456789", 10);
  EXPECT_EQ(StreamSeekByte(id, 11, 0), kStreamEndOfData);
  auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "Streams:StreamSeekByte called with byte # beyond end of file.");
  char c;
  EXPECT_EQ(StreamReadBytes(id, &c, 1), kStreamEndOfData);
  EXPECT_EQ(StreamReadBytes(id, &c, 1), kStreamEndOfData);
  // A seek relative to the current position does not clear the error, while the seek from the
  // start on the next line does.
  EXPECT_EQ(StreamSeekByte(id, 0xFFFFFFFF, 1), kStreamEndOfData);
  EXPECT_EQ(StreamSeekByte(id, 4, 0), 0);
  EXPECT_EQ(StreamReadBytes(id, &c, 1), 0);
  EXPECT_EQ(c, '4');
  // Reading byte 4 left the position at 5, so two back is 3.
  EXPECT_EQ(StreamSeekByte(id, 0xFFFFFFFE, 1), 0);  // two steps back
  EXPECT_EQ(StreamReadBytes(id, &c, 1), 0);
  EXPECT_EQ(c, '3');
  EXPECT_EQ(StreamSeekByte(id, 0xFFFFFFFF, 2), 0);
  EXPECT_EQ(StreamReadBytes(id, &c, 1), 0);
  EXPECT_EQ(c, '9');

  // A memory stream never reads past what was written, though its block is larger.
  EXPECT_EQ(StreamSeekByte(id, 8, 0), 0);
  char two[4] = {'-', '-', '-', '-'};
  EXPECT_EQ(StreamReadBytes(id, two, 4), kStreamEndOfData);
  // Only bytes 8 and 9 exist, so the places after them in the buffer must stay untouched.
  EXPECT_EQ(two[2], '-');

  // Closing with only an end of data gives 0; the bytes stay for the hand-over.
  StreamStatistics statistics = {};
  // The end of data is still told through the statistics, although the result is 0 and the
  // stream's own error is cleared. A caller that cares has to look there.
  EXPECT_EQ(StreamClose(id, &statistics), 0);
  EXPECT_EQ(statistics.error, kStreamEndOfData);
  EXPECT_EQ(statistics.size, 10u);
  EXPECT_EQ(StreamGetError(id), 0);
  uint32_t count = 0;
  const MemRef block = StreamToMemRef(id, &count);
  ASSERT_NE(block, kNullMemRef);
  EXPECT_EQ(count, 10u);
  EXPECT_EQ(GMem_GetHandleSize(block), 10u) << "the first block itself, shrunk";
  EXPECT_EQ(std::memcmp(GMem_Deref(block), "0123456789", 10), 0);
  GMem_DisposeHandle(block);
}

// An empty stream must hand over a real block of size 0, not null, so that callers can tell it
// from a failure. Both the default first block and a small one are tried, and the shrunk block
// must still pass validation.
TEST_F(StreamTest, AnEmptyMemoryStreamHandsOverAnEmptyBlock) {
  for (const uint32_t firstBlock : {0u, 16u}) {
    const StreamID id = NewMemoryStream(1, firstBlock);
    uint32_t count = 99;
    const MemRef block = StreamToMemRef(id, &count);
    ASSERT_NE(block, kNullMemRef);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(GMem_GetHandleSize(block), 0u) << "the first block itself, shrunk to nothing";
    GMem_ValidateBlock(block);
    GMem_DisposeHandle(block);
  }
}

// The first triple fills bytes 0 to 13, the header claiming 40 bytes starts at 14, the one
// claiming 70,000 at 22, and the stream ends at 30. The seeks below use these offsets.
TEST_F(StreamTest, ATripleHeaderWrittenAloneReadsBackWithWhatItSays) {
  const StreamID id = NewMemoryStream(1);
  uint32_t padded = 0;
  ASSERT_EQ(StreamWriteTripleHeader(id, 5, &padded, 8002), 0);
  EXPECT_EQ(padded, 6u);
  ASSERT_EQ(StreamWriteBytes(id, "pixel", 5), 0);
  // The empty literal supplies its terminating zero as the one byte written. A header written
  // alone pads nothing, which is why it returns the padded size.
  ASSERT_EQ(StreamWriteBytes(id, "", 1), 0);  // the pad byte is the writer's
  // A header that claims more than follows it: the header reader gives key and size, the
  // data readers refuse it, and only the large scratch read leaves no error behind.
  ASSERT_EQ(StreamWriteTripleHeader(id, 40, &padded, 7), 0);
  ASSERT_EQ(StreamWriteTripleHeader(id, 70000, &padded, 9), 0);
  ASSERT_EQ(StreamSeekByte(id, 0, 0), 0);

  uint32_t key = 0, size = 0;
  ASSERT_EQ(StreamReadTripleHeader(id, &key, &size, &padded), 0);
  EXPECT_EQ(key, 8002u);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(padded, 6u);
  char data[6];
  ASSERT_EQ(StreamReadBytes(id, data, padded), 0);
  EXPECT_EQ(std::memcmp(data, "pixel", 6), 0);

  const int32_t blocks = GMem_GetBlockCount();
  ASSERT_EQ(StreamReadTripleHeader(id, &key, &size, nullptr), 0);
  EXPECT_EQ(key, 7u);
  EXPECT_EQ(size, 40u);
  MemRef block = kNullMemRef;
  // After the header at 14 only 8 bytes are left, so 40 cannot be read.
  EXPECT_EQ(StreamReadBytesNewBuffer(id, &block, size, 0), kStreamEndOfData);
  EXPECT_EQ(StreamGetError(id), kStreamEndOfData) << "sticky";
  // The seek from the start clears the sticky error; without it the next read would fail for the
  // old reason and prove nothing.
  ASSERT_EQ(StreamSeekByte(id, 14, 0), 0);
  EXPECT_EQ(StreamReadTripleNewBuffer(id, &key, &size, &block, 0), kStreamEndOfData);
  EXPECT_EQ(StreamGetError(id), kStreamEndOfData);
  ASSERT_EQ(StreamSeekByte(id, 14, 0), 0);
  EXPECT_EQ(StreamReadTripleToScratch(id, &key, &size, &block), kStreamEndOfData);
  EXPECT_EQ(StreamGetError(id), kStreamEndOfData);
  EXPECT_EQ(GMem_GetBlockCount(), blocks) << "nothing allocated for data that are not there";

  ASSERT_EQ(StreamSeekByte(id, 22, 0), 0);
  EXPECT_EQ(StreamReadTripleToScratch(id, &key, &size, &block), kStreamEndOfData);
  EXPECT_EQ(StreamGetError(id), 0) << "the large scratch read does not stick";
  uint32_t position = 0;
  StreamGetPosition(id, &position);
  EXPECT_EQ(position, 30u) << "and leaves the stream at its end";
  EXPECT_EQ(block, kNullMemRef);
  StreamDispose(id);
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
}

// The capacity can be used to the last byte, and only the eleventh is refused. From then on even a
// write of 0 bytes and a position query return the error.
TEST_F(StreamTest, CallerMemoryRefusesTheBytePastItsCapacity) {
  char buffer[10];
  StreamID id = 0;
  ASSERT_EQ(StreamCreateMemExternal(buffer, sizeof buffer, 0, &id), 0);
  EXPECT_EQ(StreamWriteBytes(id, "abcdefghij", 10), 0);
  EXPECT_EQ(StreamWriteBytes(id, "k", 1), kStreamCallerFull);
  EXPECT_EQ(StreamWriteBytes(id, "", 0), kStreamCallerFull) << "the error sticks";
  uint32_t position = 0;
  EXPECT_EQ(StreamGetPosition(id, &position), kStreamCallerFull);
  EXPECT_EQ(std::memcmp(buffer, "abcdefghij", 10), 0);
  // Closing passes this error on, whereas a mere end of data makes it return 0.
  EXPECT_EQ(StreamClose(id, nullptr), kStreamCallerFull);
  StreamDispose(id);
}

TEST_F(StreamTest, ANullStreamMeasuresWhatIsWritten) {
  StreamID id = 0;
  ASSERT_EQ(StreamCreateNull(&id), 0);
  const char bytes[100] = {};
  // 1 + 30 + 0 + 69 = 100; the empty write must change nothing.
  for (const uint32_t piece : {1u, 30u, 0u, 69u}) StreamWriteBytes(id, bytes, piece);
  uint32_t length = 0, position = 0;
  StreamGetLength(id, &length);
  StreamGetPosition(id, &position);
  EXPECT_EQ(length, 100u);
  EXPECT_EQ(position, 100u);
  StreamStatistics statistics;
  EXPECT_EQ(StreamClose(id, &statistics), 0);
  EXPECT_EQ(statistics.size, 100u);
  StreamDispose(id);
}

// Collects lines until the reader reports an end of data. A line arrives as zero-terminated UTF-16
// in a block of its own, which the caller disposes; at the end the block must be null, so there is
// nothing to release.
std::vector<std::u16string> ReadLines(const std::string& text) {
  const StreamID id = StreamOver(std::vector<uint8_t>(text.begin(), text.end()), 0);
  std::vector<std::u16string> lines;
  for (;;) {
    MemRef line = kNullMemRef;
    const int32_t result = StreamReadTextLine(id, &line, 9, nullptr);
    if (result) {
      EXPECT_EQ(result, kStreamEndOfData);
      EXPECT_EQ(line, kNullMemRef);
      break;
    }
    lines.emplace_back(GMem_Ptr<char16_t>(line));
    GMem_DisposeHandle(line);
  }
  StreamDispose(id);
  return lines;
}

TEST_F(StreamTest, TextLinesEndAtAnyLineBreakAndAtTheEnd) {
  using Lines = std::vector<std::u16string>;
  EXPECT_EQ(ReadLines("ab\rcd\n"), (Lines{u"ab", u"cd"}));
  // CR and LF together make one break; counted apart, they would give empty lines in between.
  EXPECT_EQ(ReadLines("ab\r\ncd\r\n"), (Lines{u"ab", u"cd"}));
  EXPECT_EQ(ReadLines("ab\n\ncd"), (Lines{u"ab", u"", u"cd"})) << "the last line has no line break";
  EXPECT_EQ(ReadLines("ab\r"), (Lines{u"ab"})) << "a CR as the last byte";
  EXPECT_EQ(ReadLines(""), Lines{});
  // The two UTF-8 bytes C3 A9 become the single character U+00E9.
  EXPECT_EQ(ReadLines("caf\xC3\xA9\n"), (Lines{u"caf\u00E9"}));
  const std::string longLine(2500, 'x');
  EXPECT_EQ(ReadLines(longLine + "\n"), (Lines{std::u16string(2500, u'x')}));
}

TEST_F(StreamTest, AHostileTripleSizeFailsBeforeAnythingIsAllocated) {
  // 0xFFFFFFFF is odd, so adding a pad byte in 32 bits would wrap to 0, and 0xFFFFFFFE would wrap
  // once the header's 8 bytes are added. 70,000 is plainly large, and 13 is small but still more
  // than the 4 bytes present.
  for (const uint32_t size : {0xFFFFFFFFu, 0xFFFFFFFEu, 70000u, 13u}) {
    std::vector<uint8_t> bytes = Header(size, 5);
    bytes.insert(bytes.end(), {1, 2, 3, 4});  // fewer data bytes than the header claims
    const StreamID id = StreamOver(bytes, 1);
    const int32_t blocks = GMem_GetBlockCount();
    uint32_t key = 0, got = 0;
    MemRef block = kNullMemRef;
    char destination[16];

    EXPECT_EQ(StreamReadTripleToScratch(id, &key, &got, &block), kStreamEndOfData) << size;
    EXPECT_EQ(StreamSeekByte(id, 0, 0), 0);
    EXPECT_EQ(StreamReadTripleNewBuffer(id, &key, &got, &block, 0), kStreamEndOfData) << size;
    EXPECT_EQ(StreamSeekByte(id, 0, 0), 0);
    // The missing data must be noticed before the destination is compared: a size of 13 pads to
    // 14, which would otherwise count as too short for 16.
    EXPECT_EQ(StreamReadTripleExisting(id, &key, &got, destination, sizeof destination), kStreamEndOfData);
    EXPECT_EQ(StreamGetError(id), 0) << "the fixed reader rewinds";
    EXPECT_EQ(StreamSkipTriples(id, 1, 0), kStreamEndOfData) << size;
    // Offset 8 is just behind the header, so the raw byte readers meet the same claim without a
    // triple reader in front of them.
    EXPECT_EQ(StreamSeekByte(id, 8, 0), 0);
    EXPECT_EQ(StreamReadBytesNewBuffer(id, &block, size, 0), kStreamEndOfData);
    EXPECT_EQ(StreamSeekByte(id, 8, 0), 0);
    EXPECT_EQ(StreamReadBytesToScratchChecked(id, &block, size), kStreamEndOfData);
    EXPECT_EQ(block, kNullMemRef);
    EXPECT_EQ(GMem_GetBlockCount(), blocks) << "no scratch and no buffer for " << size;
    StreamDispose(id);
  }
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
}

TEST_F(StreamTest, ALargeScratchReadPastTheEndIsRefusedWithoutStickingAnError) {
  const StreamID id = StreamOver(std::vector<uint8_t>(100, 1), 0);
  MemRef scratch;
  EXPECT_EQ(StreamReadBytesToScratch(id, 70000, &scratch), kStreamEndOfData);
  EXPECT_EQ(StreamGetError(id), 0);
  uint32_t position = 0;
  StreamGetPosition(id, &position);
  EXPECT_EQ(position, 100u) << "the stream is at its end";
  EXPECT_EQ(StreamSeekByte(id, 0, 0), 0);
  ASSERT_EQ(StreamReadBytesToScratchChecked(id, &scratch, 10), 0);
  // A 10-byte request gets a block of 256, so the size of a scratch block does not tell how many
  // bytes were read.
  EXPECT_EQ(GMem_GetHandleSize(scratch), 256u);
  // Reading 0 bytes succeeds but gives null, so the result has to be checked rather than the
  // block.
  EXPECT_EQ(StreamReadBytesToScratch(id, 0, &scratch), 0);
  EXPECT_EQ(scratch, kNullMemRef);
  StreamDispose(id);
}

// The last argument of a skip chooses where it begins: 0 is the start of the stream, 1 the current
// position. Skipping one triple from the start leads to key 200, and one more from there to key
// 300.
TEST_F(StreamTest, PeeksAndSkipsLeaveThePositionAsTheyFoundIt) {
  const StreamID id = NewMemoryStream(1);
  StreamWriteTriple(id, 3, 100, "abc");
  StreamWriteTriple(id, 2, 200, "de");
  StreamWriteTriple(id, 0, 300, nullptr);
  ASSERT_EQ(StreamSkipTriples(id, 1, 0), 0);
  EXPECT_EQ(StreamPeekTripleKey(id), 200u);
  EXPECT_EQ(StreamPeekTripleSize(id), 2u);
  ASSERT_EQ(StreamSkipTriples(id, 1, 1), 0);
  EXPECT_EQ(StreamPeekTripleKey(id), 300u);
  StreamStatistics statistics;
  StreamGetStatistics(id, &statistics);
  // The largest triple is counted with its pad but without its header, so 3 bytes become 4.
  EXPECT_EQ(statistics.largestTriple, 4u);
  EXPECT_EQ(StreamSkipTriples(id, 3, 0), 0);
  EXPECT_EQ(StreamSkipTriples(id, 1, 1), kStreamEndOfData);
  StreamDispose(id);
}

// The copy runs from the first triple with either start key through the first with either end key.
// Here that is 8 + 2, 8 + 0 and 8 + 1 bytes, 27 in all; this data has no padding, and the triple
// with key 13 stays out.
TEST_F(StreamTest, CopyingTripledClipboardDataStaysInsideItsBlock) {
  std::vector<uint8_t> bytes = Header(2, 10);
  bytes.insert(bytes.end(), {'h', 'i'});
  const std::vector<uint8_t> middle = Header(0, 11), end = Header(1, 12), after = Header(0, 13);
  bytes.insert(bytes.end(), middle.begin(), middle.end());
  bytes.insert(bytes.end(), end.begin(), end.end());
  bytes.push_back('!');
  bytes.insert(bytes.end(), after.begin(), after.end());
  const MemRef block = GMem_NewHandle(static_cast<uint32_t>(bytes.size()), 0, "test", 0);
  std::memcpy(GMem_Deref(block), bytes.data(), bytes.size());

  MemRef copy = kNullMemRef;
  ASSERT_EQ(CopyTripledMemRef(block, &copy, 99, 10, 12, 98), 0);
  ASSERT_EQ(GMem_GetHandleSize(copy), 27u);
  EXPECT_EQ(std::memcmp(GMem_Deref(copy), bytes.data(), 27), 0);
  GMem_DisposeHandle(copy);
  ASSERT_EQ(CopyTripledMemRef(block, &copy, 10, 10, 10, 10), 0);
  EXPECT_EQ(GMem_GetHandleSize(copy), 10u) << "the first triple may end the copy";
  GMem_DisposeHandle(copy);

  EXPECT_EQ(CopyTripledMemRef(block, &copy, 1, 2, 12, 12), kStreamNoStartKey);
  EXPECT_EQ(CopyTripledMemRef(block, &copy, 10, 10, 50, 51), kStreamNoStartKey) << "no end key in the block";
  // The variable still held the disposed copy, so the null comes from the failed call.
  EXPECT_EQ(copy, kNullMemRef);
  // A size that points past the block ends the walk.
  bytes[0] = 0xFF;
  // With the low and high bytes set, the first size reads as 0xFF0000FF.
  bytes[3] = 0xFF;
  std::memcpy(GMem_Deref(block), bytes.data(), bytes.size());
  EXPECT_EQ(CopyTripledMemRef(block, &copy, 10, 10, 12, 12), kStreamNoStartKey);
  GMem_DisposeHandle(block);
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
}

// The stream owns the block once it is created, so the test disposes only the stream and still
// expects the first block count again.
TEST_F(StreamTest, AStreamOverACallersBlockTakesItOver) {
  const int32_t before = GMem_GetBlockCount();
  const MemRef block = GMem_NewHandle(16, kGMemFlag_Clear, "test", 0);
  std::memcpy(GMem_Deref(block), "12345678", 8);
  StreamID id = 0;
  // The length of 100 exceeds the 16-byte block and is cut to 16.
  ASSERT_EQ(StreamCreateMemFromMemRef(block, 100, 0, &id), 0);
  uint32_t length = 0;
  StreamGetLength(id, &length);
  EXPECT_EQ(length, 16u) << "no further than the block reaches";
  ASSERT_EQ(StreamSeekByte(id, 0, 2), 0);
  ASSERT_EQ(StreamWriteBytes(id, "9", 1), 0);  // growing past it chains a block
  char all[17];
  uint32_t copied = 0;
  ASSERT_EQ(StreamCopyToBuffer(id, all, sizeof all, &copied), 0);
  EXPECT_EQ(copied, 17u);
  EXPECT_EQ(all[16], '9');
  StreamDispose(id);
  EXPECT_EQ(GMem_GetBlockCount(), before);
}

TEST_F(StreamTest, FileStreamsPadAndReportTheEndOfTheFile) {
  StreamID id = 0;
  ASSERT_EQ(StreamCreateTempFile(&id), 0);
  ASSERT_EQ(StreamWriteTriple(id, 3, 42, "abc"), 0);
  uint32_t length = 0;
  ASSERT_EQ(StreamGetLength(id, &length), 0);
  // 8 header bytes, 3 data bytes and the pad.
  EXPECT_EQ(length, 12u) << "file streams always pad";
  ASSERT_EQ(StreamSeekByte(id, 0, 0), 0);
  uint32_t key = 0, size = 0;
  MemRef scratch;
  ASSERT_EQ(StreamReadTripleToScratch(id, &key, &size, &scratch), 0);
  EXPECT_EQ(key, 42u);
  EXPECT_EQ(StreamPeekTripleKey(id), 0u);
  char c;
  EXPECT_EQ(StreamReadBytes(id, &c, 1), kStreamEndOfData);
  EXPECT_EQ(StreamClose(id, nullptr), 0);

  const std::string path = std::string(Test_PrivateFolder()) + "/stream.bin";
  const std::u16string path16(path.begin(), path.end());
  ASSERT_EQ(StreamCreateFile(path16.c_str(), &id), 0);
  StreamWriteTriple(id, 1, 7, "z");
  ASSERT_EQ(StreamClose(id, nullptr), 0);
  ASSERT_EQ(StreamOpenFile(path16.c_str(), &id), 0);
  ASSERT_EQ(StreamGetLength(id, &length), 0);
  EXPECT_EQ(length, 10u);
  EXPECT_EQ(StreamPeekTripleKey(id), 7u);
  ASSERT_EQ(StreamClose(id, nullptr), 0);
  EXPECT_EQ(StreamDeleteFile(path16.c_str()), 0);
  EXPECT_EQ(StreamOpenFile(path16.c_str(), &id), 21);
  // The id still held the closed stream, so a failed open must reset it to 0.
  EXPECT_EQ(id, 0);
}

// Writes, seeks back, peeks, reads across tens of kilobytes and rewrites bytes already read,
// recording every result, position and byte: a file stream must give what a memory stream
// gives, however it buffers and wherever its file stands.
std::vector<uint32_t> ReadAndRewrite(StreamID id) {
  std::vector<uint32_t> trace;
  uint32_t value = 0;
  // Stores a pair: the result, then the position, or 0xFFFFFFFF when asking for the position
  // fails. Differences in error state show up in the trace this way too.
  auto note = [&](int32_t result) {
    trace.push_back(static_cast<uint32_t>(result));
    trace.push_back(StreamGetPosition(id, &value) == 0 ? value : 0xFFFFFFFFu);
  };
  std::vector<uint8_t> data(40);
  for (uint32_t k = 0; k < 3000; ++k) {
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(k + i);
    const uint32_t size = 17 + k % 23;  // odd sizes are padded
    // A failed write ends with a trace of one entry, which the caller's check for more than one
    // entry catches.
    if (StreamWriteTriple(id, size, k, data.data())) return {1};
  }
  note(StreamSeekByte(id, 0, 0));
  for (int k = 0; k < 2000; ++k) {
    trace.push_back(StreamPeekTripleKey(id));
    uint32_t key = 0, size = 0;
    MemRef scratch = kNullMemRef;
    note(StreamReadTripleToScratch(id, &key, &size, &scratch));
    trace.push_back(key);
    if (scratch) trace.push_back(GMem_Ptr<uint8_t>(scratch)[size - 1]);
  }
  // Bytes just read, rewritten, then read again; then a read that runs past the end.
  uint8_t back[16] = {};
  note(StreamSeekByte(id, 100, 0));
  note(StreamReadBytes(id, back, sizeof back));
  note(StreamSeekByte(id, 100, 0));
  // Triples 0 to 3 take 26, 26, 28 and 28 bytes, so triple 4 starts at 108. The ninth byte written
  // lands on the low byte of its size, and the skips further down follow that changed size; what
  // counts is that both kinds of stream give the same results.
  note(StreamWriteBytes(id, "rewritten", 9));
  note(StreamSeekByte(id, 104, 0));
  note(StreamReadBytes(id, back, sizeof back));
  trace.insert(trace.end(), back, back + sizeof back);
  // This is 16 bytes before the end, so half of the 32-byte read below is missing.
  note(StreamSeekByte(id, 0xFFFFFFF0u, 2));
  uint8_t tail[32] = {};
  note(StreamReadBytes(id, tail, sizeof tail));
  // Seeking from the end clears the end of data left by that read, so the write can go through.
  note(StreamSeekByte(id, 0, 2));
  note(StreamWriteBytes(id, "end", 3));
  note(StreamSkipTriples(id, 2900, 0));
  note(StreamSkipTriples(id, 50, 1));
  StreamGetLength(id, &value);
  trace.push_back(value);
  return trace;
}

TEST_F(StreamTest, AFileStreamReadsAndRewritesAsAMemoryStreamDoes) {
  // The memory stream has to be padded, because file streams always are; otherwise the positions
  // would differ from the first odd size on.
  const StreamID memory = NewMemoryStream(1);
  const std::vector<uint32_t> expected = ReadAndRewrite(memory);
  StreamDispose(memory);
  ASSERT_GT(expected.size(), 1u);

  StreamID file = 0;
  ASSERT_EQ(StreamCreateTempFile(&file), 0);
  EXPECT_EQ(ReadAndRewrite(file), expected);
  EXPECT_EQ(StreamClose(file, nullptr), 0);

  // The same bytes read back through a file opened for reading.
  const std::string path = std::string(Test_PrivateFolder()) + "/window.bin";
  const std::u16string path16(path.begin(), path.end());
  ASSERT_EQ(StreamCreateFile(path16.c_str(), &file), 0);
  for (uint32_t k = 0; k < 5000; ++k) ASSERT_EQ(StreamWriteTriple(file, 1 + k % 3, k, "abc"), 0);
  ASSERT_EQ(StreamClose(file, nullptr), 0);
  ASSERT_EQ(StreamOpenFile(path16.c_str(), &file), 0);
  uint32_t at = 0;
  for (uint32_t k = 0; k < 5000; ++k) {
    ASSERT_EQ(StreamPeekTripleKey(file), k);
    uint32_t key = 0, size = 0, position = 0;
    MemRef scratch = kNullMemRef;
    ASSERT_EQ(StreamReadTripleToScratch(file, &key, &size, &scratch), 0);
    ASSERT_EQ(size, 1 + k % 3);
    ASSERT_EQ(std::memcmp(GMem_Deref(scratch), "abc", size), 0) << k;
    // The data size is rounded up to an even number: sizes 1 and 2 advance by 10 bytes, size 3 by
    // 12.
    at += 8 + (size + 1) / 2 * 2;
    ASSERT_EQ(StreamGetPosition(file, &position), 0);
    ASSERT_EQ(position, at) << k;
  }
  // The first triple also has key 0, so a peeked 0 alone does not prove the end; here the count of
  // triples read does.
  EXPECT_EQ(StreamPeekTripleKey(file), 0u);
  EXPECT_EQ(StreamClose(file, nullptr), 0);
  EXPECT_EQ(StreamDeleteFile(path16.c_str()), 0);
}

// Replacing takes two steps: the new bytes go to a temporary file whose name is returned, and only
// after that stream is closed does a separate call put it in the target's place. Until then the
// old contents stay readable.
TEST_F(StreamTest, AReplacementFileReplacesItsTargetOnlyWhenAskedTo) {
  const std::string path = std::string(Test_PrivateFolder()) + "/Documents/book.fgx";
  const std::u16string path16(path.begin(), path.end());
  StreamID id = 0;
  ASSERT_EQ(StreamCreateFile(path16.c_str(), &id), 0);
  StreamWriteBytes(id, "old", 3);
  ASSERT_EQ(StreamClose(id, nullptr), 0);

  char16_t temporary[kOSMaxPath];
  ASSERT_EQ(StreamCreateReplacementFile(path16.c_str(), temporary, &id), 0);
  StreamWriteBytes(id, "new!", 4);
  ASSERT_EQ(StreamClose(id, nullptr), 0);
  EXPECT_EQ(Test_ReadFile(path), "old") << "nothing replaced yet";
  ASSERT_EQ(OS_ReplaceFileWithTemporary(path16.c_str(), temporary), 0);
  EXPECT_EQ(Test_ReadFile(path), "new!");
  EXPECT_EQ(StreamDeleteFile(temporary), 21) << "the temporary file became the target";
}

TEST_F(StreamTest, TerminatingWithOpenStreamsWarnsForEachAndReleasesThem) {
  const int32_t before = GMem_GetBlockCount();
  StreamID a = 0, b = 0;
  StreamCreateMemInternal(0, 0, 0, 1, &a);
  StreamCreateTempFile(&b);
  StreamTerminate();
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].message, "Streams:StreamTerminate found streams in use.");
  // Terminating releases the table chunk too, which was there before the two streams, so the count
  // falls below its starting value.
  EXPECT_LT(GMem_GetBlockCount(), before);
  EXPECT_FALSE(Stream_IsInitialized());

  EXPECT_EQ(StreamCreateNull(&a), kStreamNoMemory);
  EXPECT_EQ(TestReports_TakeAssertions()[0].message, "Streams:StreamCreateNull called without initializing Streams.");
  // The library is started again here; a second start only warns and still returns 1.
  ASSERT_EQ(StreamInit(), 1);
  EXPECT_EQ(StreamInit(), 1);
  EXPECT_EQ(TestReports_TakeAssertions()[0].message, "Streams:StreamInit called twice.");
}

TEST_F(StreamTest, IdsAreReusedLowestFirst) {
  StreamID a, b, c, d;
  StreamCreateNull(&a);
  StreamCreateNull(&b);
  StreamCreateNull(&c);
  EXPECT_EQ(b, a + 1);
  StreamDispose(a);
  StreamDispose(b);
  StreamCreateNull(&d);
  // Both a and b are free at this point, and the lower one is taken.
  EXPECT_EQ(d, a);
  StreamDispose(c);
  StreamDispose(d);
  EXPECT_EQ(StreamGetError(c), 23);
  EXPECT_EQ(TestReports_TakeAssertions()[0].message, "Streams.c using a non-existent stream.");
}

// A countdown of n makes the nth allocation of the run fail. The loop raises n until a run
// finishes with the countdown still above 0, which means it made fewer than n allocations.
TEST_F(StreamTest, EveryFailedAllocationIsReportedAndLeaksNothing) {
  // Walks a writer and a reader through each of their allocations failing in turn.
  const auto run = []() {
    StreamID id = 0;
    if (StreamCreateMemInternal(0, 0, 64, 1, &id)) return;
    std::vector<uint8_t> bytes(300, 7);
    for (uint32_t key = 1; key <= 6; ++key)
      if (StreamWriteTriple(id, static_cast<uint32_t>(bytes.size()) - key, key, bytes.data())) break;
    StreamSeekByte(id, 0, 0);
    MemRef scratch, buffer;
    uint32_t key = 0, size = 0;
    // Scratch reads and buffer reads take turns. The scratch block is not the caller's to dispose,
    // but a new buffer is, and it may be null even when the read succeeds.
    while (StreamReadTripleToScratch(id, &key, &size, &scratch) == 0)
      if (StreamReadTripleNewBuffer(id, &key, &size, &buffer, 0) == 0 && buffer) GMem_DisposeHandle(buffer);
    uint32_t count = 0;
    StreamClose(id, nullptr);
    // If the hand-over fails, the stream still exists and has to be disposed; if it succeeds, only
    // the block is left.
    const MemRef all = StreamToMemRef(id, &count);
    if (all)
      GMem_DisposeHandle(all);
    else
      StreamDispose(id);
  };
  const int32_t before = GMem_GetBlockCount();
  int32_t n = 1;
  for (;; ++n) {
    gMemStressCountdown = n;
    run();
    const bool failedOne = gMemStressCountdown == 0;
    // The countdown is switched off before anything else runs, so a leftover value cannot make a
    // later allocation fail.
    gMemStressCountdown = 0;
    TestReports_TakeAssertions();
    ASSERT_EQ(GMem_GetBlockCount(), before) << "failing request " << n;
    if (!failedOne) break;  // every allocation of the run has failed once
  }
  // At least ten allocations must have failed; a run that stopped early would otherwise pass
  // without testing much.
  EXPECT_GT(n, 10);
}

TEST_F(StreamTest, TheSelfTestPasses) {
  // Starting at -1 proves that the self-test itself stores the 0.
  int32_t failed = -1;
  EXPECT_EQ(Streams_DEBUG_RunSelfTest(&failed), 1);
  EXPECT_EQ(failed, 0);
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 2u) << "the notice and the warning it announces";
  EXPECT_EQ(reports[1].message, "streams: StreamReadTripleExisting found destSize too small.");
}

TEST_F(StreamTest, TheDebugDumpListsTriplesAndReturnsToItsPosition) {
  const StreamID id = NewMemoryStream(1);
  StreamWriteTriple(id, 3, 500, "abc");
  StreamWriteTriple(id, 0, 501, nullptr);
  StreamSeekByte(id, 0, 0);
  ::testing::internal::CaptureStdout();
  Stream_DEBUG_DumpTripledStreamTriples(id);
  // Each line starts with the hexadecimal offset behind the triple's header and data: 8 + 3 and a
  // pad byte is 12, or c, and 8 more is 20, or 14. Sizes are printed without the pad.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "c: 1. Key: 500 Size: 3\n14: 2. Key: 501 Size: 0\nSUCCESS: end of file reached\n");
  uint32_t position = 1;
  StreamGetPosition(id, &position);
  EXPECT_EQ(position, 0u);
  StreamDispose(id);
}

}  // namespace
