/*
 * Gives tests blocks and streams that they need not free. Block and Stream build one from bytes
 * and register it through Keep or KeepStream, and TearDown releases everything registered before
 * the base class tears down.
 */
#include "support/owned_blocks.h"

#include <gtest/gtest.h>

#include <cstring>

void OwnedBlocksTest::TearDown() {
  for (MemRef block : blocks_) GMem_DisposeHandle(block);
  for (StreamID id : streams_) {
    StreamClose(id, nullptr);
    StreamDispose(id);
  }
  blocks_.clear();
  streams_.clear();
  CoreTest::TearDown();
}

MemRef OwnedBlocksTest::Keep(MemRef block) {
  // A block may be registered only once and must not be freed by the test, since TearDown disposes
  // of each entry.
  if (block) blocks_.push_back(block);
  return block;
}

MemRef OwnedBlocksTest::Block(const std::vector<uint8_t>& bytes) {
  const MemRef block = Keep(GMem_NewHandle(static_cast<uint32_t>(bytes.size()), 0, "test", 0));
  if (block && !bytes.empty()) std::memcpy(GMem_Deref(block), bytes.data(), bytes.size());
  return block;
}

StreamID OwnedBlocksTest::Stream(const std::vector<uint8_t>& bytes) {
  StreamID id = 0;
  // No bytes means no source to copy from, so an empty memory stream is created instead.
  if (bytes.empty())
    EXPECT_EQ(StreamCreateMemInternal(0, 0, 0, 0, &id), 0);
  else
    EXPECT_EQ(PtrCopyToStream(bytes.data(), static_cast<uint32_t>(bytes.size()), 0, &id), 0);
  return KeepStream(id);
}

StreamID OwnedBlocksTest::KeepStream(StreamID id) {
  streams_.push_back(id);
  return id;
}

std::vector<uint8_t> OwnedBlocksTest::Bytes(StreamID id) {
  uint32_t length = 0, copied = 0;
  StreamGetLength(id, &length);
  std::vector<uint8_t> out(length);
  StreamCopyToBuffer(id, out.data(), length, &copied);
  return out;
}
