// Tests that read bytes through memory blocks and streams: every block and stream a test
// makes is kept and freed at tear-down.
#pragma once

#include <cstdint>
#include <vector>

#include "porvane/memory/gmem.h"
#include "porvane/stream.h"
#include "support/core_fixture.h"

class OwnedBlocksTest : public CoreTest {
 protected:
  void TearDown() override;
  // The block, freed at tear-down (none is passed through).
  MemRef Keep(MemRef block);
  // A new block holding the bytes.
  MemRef Block(const std::vector<uint8_t>& bytes);
  // A stream reading the bytes, or an empty memory stream for none.
  StreamID Stream(const std::vector<uint8_t>& bytes = {});
  // A stream freed at tear-down.
  StreamID KeepStream(StreamID id);
  // Everything the stream holds.
  static std::vector<uint8_t> Bytes(StreamID id);

 private:
  std::vector<MemRef> blocks_;
  std::vector<StreamID> streams_;
};
