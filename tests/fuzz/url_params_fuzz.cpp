// libFuzzer target of the dynamic URL parameters: any text in a buffer of any capacity. The
// first two bytes give the capacity (1 to 4,096 units), the rest the text's units; the
// expansion may never write past the buffer or leave it unterminated.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "porvane/text/utf16char.h"
#include "porvane/url_params.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Unknown requests warn and go on.
  Fuzz_StartCore(argc, argv, Fuzz_WarningsGoOn);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int32_t capacity = 1 + ((data[0] | (data[1] << 8)) % 4096);
  std::vector<char16_t> buffer(static_cast<size_t>(capacity), 0);
  const size_t units = std::min<size_t>((size - 2) / 2, static_cast<size_t>(capacity - 1));
  std::memcpy(buffer.data(), data + 2, units * 2);
  buffer[units] = 0;
  const int32_t before = UTF16char_strlen(buffer.data());
  const int32_t pairs = ExpandDynamicURLParameterRequests(buffer.data(), capacity, data[0] & 1);
  const int32_t after = UTF16char_strlen(buffer.data());
  if (pairs < 0 || after >= capacity || (pairs == 0 && after > before)) __builtin_trap();
  return 0;
}
