/*
 * Writes four metafile records as little-endian 32-bit words, one put call each, and returns the
 * bytes.
 */
#include "support/small_metafile.h"

#include <initializer_list>

std::vector<uint8_t> TestSmallMetafile() {
  std::vector<uint8_t> out;
  auto put = [&out](std::initializer_list<int32_t> values) {
    for (int32_t v : values)
      for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> shift));
  };
  // The sizes of the four records, 144 in all; the header carries this total, so changing a record
  // below means changing it here.
  constexpr int32_t kBytes = 88 + 12 + 24 + 20;
  put({1, 88, 0, 0, 19, 9, 0, 0, 2000, 1000, 0x464D4520, 0x10000, kBytes, 4, 0, 0, 0, 0, 320, 240, 320, 240});
  put({37, 12, static_cast<int32_t>(0x80000004u)});  // select the stock black brush
  put({43, 24, 5, 2, 15, 8});                         // rectangle
  put({14, 20, 0, 16, 20});                           // end of file
  return out;
}
