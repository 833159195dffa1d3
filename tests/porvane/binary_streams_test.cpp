// Sinks and typed binary streams: byte order by the swap flag, the stream sink's counts and
// thrown result codes, and the limiting sink's window.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "porvane/binary_streams.h"
#include "support/core_fixture.h"

namespace {

// Hands out memory streams and remembers their ids, so TearDown can close and dispose of them
// after the sinks in the test body are gone.
class BinaryStreamsTest : public CoreTest {
 protected:
  // The bytes may be a temporary; the stream is still readable after the vector has been
  // destroyed.
  StreamID Memory(const std::vector<uint8_t>& bytes) {
    StreamID id = 0;
    EXPECT_EQ(PtrCopyToStream(bytes.data(), static_cast<uint32_t>(bytes.size()), 0, &id), 0);
    streams_.push_back(id);
    return id;
  }
  StreamID Empty() {
    StreamID id = 0;
    EXPECT_EQ(StreamCreateMemInternal(0, 0, 0, 0, &id), 0);
    streams_.push_back(id);
    return id;
  }
  // Returns the whole content, even though the writers have left the position at the end.
  static std::vector<uint8_t> Bytes(StreamID id) {
    uint32_t length = 0;
    StreamGetLength(id, &length);
    std::vector<uint8_t> out(length);
    uint32_t copied = 0;
    StreamCopyToBuffer(id, out.data(), length, &copied);
    return out;
  }
  void TearDown() override {
    for (StreamID id : streams_) {
      StreamClose(id, nullptr);
      StreamDispose(id);
    }
    CoreTest::TearDown();
  }
  std::vector<StreamID> streams_;
};

TEST_F(BinaryStreamsTest, TheSwapFlagMakesValuesBigEndian) {
  const StreamID id = Empty();
  vrn_porvane_CSink sink(id);
  // Both writers share one sink, so their bytes land in the order of the calls, whichever writer
  // makes them.
  vrn_CWriteStream big(&sink, 1);
  big.WriteU32(0x20444942);
  big.WriteU16(0x0102);
  big.WriteDouble(1.0);
  vrn_CWriteStream little(&sink, 0x100);  // only the low byte of the flag counts
  EXPECT_EQ(little.GetByteSwap(), 0);
  little.WriteU32(0x20444942);
  const std::vector<uint32_t> array = {1, 2};
  big.WriteU32Array(array.data(), 2);
  // The first value appears as 20 44 49 42 from the big-endian writer and as 42 49 44 20 from the
  // other; 3F F0 and six zeros are the double 1.0.
  EXPECT_EQ(Bytes(id), (std::vector<uint8_t>{0x20, 0x44, 0x49, 0x42, 1, 2, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0, 0x42, 0x49,
                                             0x44, 0x20, 0, 0, 0, 1, 0, 0, 0, 2}));

  vrn_porvane_CSink source(Memory({0x20, 0x44, 0x49, 0x42, 0x20, 0x44, 0x49, 0x42, 0, 0, 0, 1, 0, 0, 0, 2}));
  // The two readers advance the same source, so the order of reads decides which bytes each one
  // gets.
  vrn_CReadStream swapped(&source, 1), plain(&source, 0);
  EXPECT_EQ(swapped.ReadU32(), 0x20444942u);
  EXPECT_EQ(plain.ReadU32(), 0x42494420u);
  uint32_t values[2];
  swapped.ReadU32Array(values, 2);
  EXPECT_EQ(values[0], 1u);
  EXPECT_EQ(values[1], 2u);
}

TEST_F(BinaryStreamsTest, TheStreamSinkCountsFromItsSnapshotAndThrowsTheStreamsCode) {
  const StreamID id = Memory(std::vector<uint8_t>(10, 7));
  ASSERT_EQ(StreamSeekByte(id, 4, 0), 0);
  vrn_porvane_CSink sink(id);
  // The stream stood at 4 of 10 bytes when the sink was made, which leaves 6.
  EXPECT_EQ(sink.GetReadableCount(), 6);
  uint8_t buffer[8];
  sink.Read(buffer, 6);
  EXPECT_EQ(sink.GetReadableCount(), 0);
  EXPECT_FALSE(sink.CanRead());
  // Caught by hand because EXPECT_THROW checks only the type, and here the value matters too.
  try {
    sink.Read(buffer, 1);
    FAIL() << "no throw";
  } catch (FgxErrTag code) {
    EXPECT_EQ(code, 22);
  }
  EXPECT_EQ(StreamGetError(id), 22);
  const StreamID out = Empty();
  vrn_porvane_CSink writer(out);
  for (int i = 0; i < 3; ++i) writer.Write(buffer, 8);
  // Still the largest int32_t after 24 bytes: the writable count does not shrink with writing.
  EXPECT_EQ(writer.GetWritableCount(), 0x7FFFFFFF);
}

TEST_F(BinaryStreamsTest, ALimitingSinkReadsItsWindowAndLeavesTheInnerSinkBehindIt) {
  const StreamID id = Memory(std::vector<uint8_t>(20, 1));
  vrn_porvane_CSink inner(id);
  uint8_t buffer[4];
  {
    vrn_CLimitingReadSink window(&inner, 5);
    window.Read(buffer, 3);
    EXPECT_THROW(window.Read(buffer, 3), std::underflow_error);
    // The failed read asked for 3 bytes with 2 left in the window and still consumed those 2: 20 -
    // 3 - 2 = 15.
    EXPECT_EQ(inner.GetReadableCount(), 15);
    EXPECT_THROW(window.Write(buffer, 1), std::overflow_error);
  }
  { vrn_CLimitingReadSink fresh(&inner, 5); }
  // The used-up window skipped nothing more when it was destroyed; the unread one skipped its full
  // 5 bytes, so 15 - 5 = 10.
  EXPECT_EQ(inner.GetReadableCount(), 10);
  // A window longer than what is left ends quietly where the inner sink ends.
  { vrn_CLimitingReadSink beyond(&inner, 50); }
  EXPECT_EQ(inner.GetReadableCount(), 0);
}

TEST_F(BinaryStreamsTest, MemoryHelpersHalveUntilTheMinimum) {
  int32_t obtained = -1;
  void* buffer = vrn_AllocateBuffer(4096, 1024, &obtained);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(obtained, 4096);
  vrn_FillBytes(buffer, 0xAB, 4096);
  EXPECT_EQ(static_cast<uint8_t*>(buffer)[4095], 0xAB);
  vrn_FreeBuffer(buffer);
  // The first size tried is already below the minimum, so the call gives null and sets the
  // obtained size to 0.
  EXPECT_EQ(vrn_AllocateBuffer(512, 1024, &obtained), nullptr);
  EXPECT_EQ(obtained, 0);
}

}  // namespace
