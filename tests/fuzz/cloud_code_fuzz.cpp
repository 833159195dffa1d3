// libFuzzer target of the online services' addresses: an access code is whatever the user
// typed, up to the prompt's limit. Every code gives one whole address of the service, within
// its buffer, whose code part holds only unreserved characters and escapes, or error 69.
#include <cstdint>
#include <string>
#include <vector>

#include "app/app_commands.h"
#include "fuzz_support.h"

namespace {

bool Escaped(const std::u16string& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    const bool plain = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                       c == u'-' || c == u'_' || c == u'.' || c == u'~';
    if (plain) continue;
    if (c != u'%' || i + 2 >= s.size()) return false;
    for (size_t k = 1; k <= 2; ++k) {
      const char16_t h = s[i + k];
      if (!((h >= u'0' && h <= u'9') || (h >= u'A' && h <= u'F'))) return false;
    }
    i += 2;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz_StartCore(argc, argv, Fuzz_WarningsGoOn);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1024) return 0;
  const int32_t service = data[0] & 1;
  std::u16string code;
  for (size_t i = 1; i + 1 < size && code.size() < 255; i += 2) {
    const auto unit = static_cast<char16_t>(data[i] | data[i + 1] << 8);
    if (unit == 0) break;
    code.push_back(unit);
  }
  const size_t maxURL = static_cast<size_t>(CloudProtocol_MaxURL(service));
  std::vector<char16_t> canonical(maxURL + 1, u'\xffff'), url(maxURL + 1, u'\xffff');
  const int32_t result = CloudProtocol_ComposeURL(service, code.c_str(), canonical.data(), url.data());
  if (result == 69) return 0;
  if (result != 0) __builtin_trap();
  const std::u16string address(url.data());
  const std::u16string escaped(canonical.data());
  if (address.size() > maxURL || address.size() == url.size()) __builtin_trap();
  if (!Escaped(escaped)) __builtin_trap();
  if (address.find(escaped) == std::u16string::npos || address.compare(0, 6, u"rdb://") != 0) __builtin_trap();
  return 0;
}
