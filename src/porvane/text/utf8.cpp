#include "porvane/text/utf8.h"

#include <cstdint>
#include <cstring>

long Porv_UTF16ToUTF8(const char16_t* text, size_t units, char* out, size_t capacity) {
  if (capacity == 0) return -1;
  size_t n = 0;
  for (size_t i = 0; i < units; ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    unsigned char buf[4];
    size_t len;
    if (c < 0x80) {
      buf[0] = static_cast<unsigned char>(c);
      len = 1;
    } else if (c < 0x800) {
      buf[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
      buf[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
      len = 2;
    } else if (c < 0x10000) {
      buf[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
      buf[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      buf[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
      len = 3;
    } else {
      buf[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
      buf[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
      buf[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      buf[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
      len = 4;
    }
    if (n + len >= capacity) {
      out[0] = 0;
      return -1;
    }
    std::memcpy(out + n, buf, len);
    n += len;
  }
  out[n] = 0;
  return static_cast<long>(n);
}

namespace {
// Decodes one sequence at text[i]; returns the code point and advances i. A malformed
// sequence (bad lead, bad or missing continuation, overlong form, surrogate, beyond
// U+10FFFF) consumes one byte and gives U+FFFD.
uint32_t DecodeOne(const unsigned char* text, size_t bytes, size_t& i) {
  const unsigned char c = text[i];
  size_t extra;
  uint32_t cp;
  if (c < 0x80) {
    ++i;
    return c;
  } else if (c >= 0xC2 && c < 0xE0) {
    extra = 1;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c < 0xF0) {
    extra = 2;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c < 0xF5) {
    extra = 3;
    cp = c & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  if (i + extra >= bytes) {
    ++i;
    return 0xFFFD;
  }
  for (size_t k = 1; k <= extra; ++k) {
    const unsigned char d = text[i + k];
    if ((d & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (d & 0x3Fu);
  }
  if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) {
    ++i;
    return 0xFFFD;
  }
  i += extra + 1;
  return cp;
}
}  // namespace

long Porv_UTF8ToUTF16(const char* text, size_t bytes, char16_t* out, size_t capacity) {
  const unsigned char* in = reinterpret_cast<const unsigned char*>(text);
  size_t n = 0;
  for (size_t i = 0; i < bytes;) {
    const uint32_t cp = DecodeOne(in, bytes, i);
    const size_t units = cp >= 0x10000 ? 2 : 1;
    if (out) {
      if (n + units > capacity) return -1;
      if (units == 2) {
        out[n] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        out[n + 1] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
      } else {
        out[n] = static_cast<char16_t>(cp);
      }
    }
    n += units;
  }
  return static_cast<long>(n);
}
