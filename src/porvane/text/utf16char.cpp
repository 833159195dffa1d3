// UTF-16 string helpers. They are pure operations on caller-owned buffers and safe on any
// thread. Only the contract violations the header names are fatal; sizes and counts the
// caller gets wrong are refused quietly, since writing anyway would corrupt memory.
#include "porvane/text/utf16char.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/text/utf8.h"

namespace {

unsigned char AsciiLower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

// Compares at most n units (n < 0: no limit) through the mapping.
template <typename B, typename Map>
int Compare(const char16_t* a, const B* b, int32_t n, Map map) {
  for (int32_t i = 0; n < 0 || i < n; ++i) {
    const unsigned x = map(a[i]);
    const unsigned y = map(static_cast<std::make_unsigned_t<B>>(b[i]));
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
  return 0;
}

unsigned Same(unsigned u) { return u; }
unsigned Lower(unsigned u) { return u < 128 ? AsciiLower(static_cast<unsigned char>(u)) : u; }

template <typename C>
int32_t LengthOf(const C* s) {
  int32_t n = 0;
  while (s[n]) ++n;
  return n;
}

constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";

bool Unreserved(char16_t u) {
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '_' ||
         u == '.' || u == '~';
}

}  // namespace

int UTF16char_is7bit(char16_t unit) { return unit < 128 ? 1 : 0; }

int UTF16char_isalpha(char16_t unit) { return ((unit >= 'A' && unit <= 'Z') || (unit >= 'a' && unit <= 'z')) ? 1 : 0; }

int UTF16char_isspace(char16_t unit) {
  return (unit == ' ' || unit == '\t' || unit == '\n' || unit == '\v' || unit == '\f' || unit == '\r') ? 1 : 0;
}

char16_t UTF16char_tolower(char16_t unit) { return (unit >= 'A' && unit <= 'Z') ? static_cast<char16_t>(unit + 32) : unit; }

char16_t UTF16char_toupper(char16_t unit) { return (unit >= 'a' && unit <= 'z') ? static_cast<char16_t>(unit - 32) : unit; }

int UTF16char_IsBlank(const char16_t* s) {
  for (; *s; ++s)
    if (*s != u' ') return 0;
  return 1;
}

int32_t UTF16char_strlen(const char16_t* s) { return LengthOf(s); }

char16_t* UTF16char_strcpy(char16_t* dst, const char16_t* src) {
  std::memmove(dst, src, (static_cast<size_t>(LengthOf(src)) + 1) * sizeof(char16_t));
  return dst;
}

char16_t* UTF16char_strcat(char16_t* dst, const char16_t* src) {
  UTF16char_strcpy(dst + LengthOf(dst), src);
  return dst;
}

namespace {

// strlcpy and strlcat from UTF-16 or 8-bit sources (one byte per unit).
template <typename C>
int32_t CopyBounded(char16_t* dst, const C* src, int32_t size) {
  const int32_t length = LengthOf(src);
  if (size < 1) return length;
  const int32_t n = length < size - 1 ? length : size - 1;
  for (int32_t i = 0; i < n; ++i) dst[i] = static_cast<std::make_unsigned_t<C>>(src[i]);
  dst[n] = 0;
  return length;
}

template <typename C>
int32_t AppendBounded(char16_t* dst, const C* src, int32_t size) {
  int32_t used = 0;
  while (used < size && dst[used]) ++used;
  if (used >= size) return used + LengthOf(src);
  return used + CopyBounded(dst + used, src, size - used);
}

}  // namespace

int32_t UTF16char_strlcpy(char16_t* dst, const char16_t* src, int32_t size) { return CopyBounded(dst, src, size); }
int32_t UTF16char_strlcat(char16_t* dst, const char16_t* src, int32_t size) { return AppendBounded(dst, src, size); }
int32_t UTF16char_strlcpyCString(char16_t* dst, const char* src, int32_t size) { return CopyBounded(dst, src, size); }
int32_t UTF16char_strlcatCString(char16_t* dst, const char* src, int32_t size) { return AppendBounded(dst, src, size); }

char16_t* UTF16char_strncpy(char16_t* dst, const char16_t* src, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    dst[i] = src[i];
    if (!src[i]) break;
  }
  return dst;
}

char16_t* UTF16char_strncpyTerminated(char16_t* dst, const char16_t* src, int32_t n) {
  if (n < 1) return dst;
  UTF16char_strncpy(dst, src, n);
  dst[n - 1] = 0;
  return dst;
}

char16_t* UTF16char_strdup(const char16_t* s) {
  const size_t bytes = (static_cast<size_t>(LengthOf(s)) + 1) * sizeof(char16_t);
  auto* copy = static_cast<char16_t*>(Porv_malloc(bytes, "UTF16char_strdup"));
  if (copy) std::memcpy(copy, s, bytes);
  return copy;
}

int UTF16char_TruncateAtLineBreak(char16_t* s) {
  for (; *s; ++s)
    if (*s == u'\n' || *s == u'\r') {
      *s = 0;
      return 1;
    }
  return 0;
}

int UTF16char_TrimSpaces(char16_t* s) {
  int32_t length = LengthOf(s);
  int32_t start = 0;
  while (start < length && UTF16char_isspace(s[start])) ++start;
  int32_t end = length;
  while (end > start && UTF16char_isspace(s[end - 1])) --end;
  if (start == 0 && end == length) return 0;
  std::memmove(s, s + start, static_cast<size_t>(end - start) * sizeof(char16_t));
  s[end - start] = 0;
  return 1;
}

const char16_t* UTF16char_strchr(const char16_t* s, char16_t unit) {
  if (!unit) return nullptr;
  for (; *s; ++s)
    if (*s == unit) return s;
  return nullptr;
}

const char16_t* UTF16char_FindUniChar(const char16_t* s, char16_t unit, int32_t count) {
  Porvane_Assert(count != 0, 2, "UTF16char_FindUniChar(..., 0) not allowed");
  for (int32_t i = 0; i < count; ++i)
    if (s[i] == unit) return s + i;
  return nullptr;
}

const char16_t* UTF16char_strstr(const char16_t* s, const char16_t* needle) {
  const int32_t n = LengthOf(needle);
  if (n == 0) return s;
  for (const char16_t* p = s; *p; ++p)
    if (*p == needle[0] && Compare(p, needle, n, Same) == 0) return p;
  return nullptr;
}

int UTF16char_strcmp(const char16_t* a, const char16_t* b) { return Compare(a, b, -1, Same); }
int UTF16char_strncmp(const char16_t* a, const char16_t* b, int32_t n) { return Compare(a, b, n, Same); }
int UTF16char_strcmpCString(const char16_t* a, const char* b) { return Compare(a, b, -1, Same); }
int UTF16char_stricmp(const char16_t* a, const char16_t* b) { return Compare(a, b, -1, Lower); }
int UTF16char_strnicmp(const char16_t* a, const char16_t* b, int32_t n) { return Compare(a, b, n, Lower); }
int UTF16char_stricmpCString(const char16_t* a, const char* b) { return Compare(a, b, -1, Lower); }
int UTF16char_strnicmpCString(const char16_t* a, const char* b, int32_t n) { return Compare(a, b, n, Lower); }

void UTF16char_convertFrom7bit(char16_t* dst, const char* src, int32_t size) {
  if (size <= 0) return;
  const int32_t length = LengthOf(src);
  const int32_t n = length + 1 <= size ? length : size - 1;
  bool warned = false;
  for (int32_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(src[i]);
    if (c >= 0x80) {
      if (!warned) Porvane_Assert(0, 1, "UTF16char_convertFrom7bit() being fed a string that has 8-bit text in it.");
      warned = true;
      dst[i] = static_cast<char16_t>(0xFF00 + c);
    } else {
      dst[i] = c;
    }
  }
  dst[n] = 0;
}

int UTF16char_convertTo7bit(char** dst, const char16_t* src, int32_t size) {
  const int32_t length = LengthOf(src);
  for (int32_t i = 0; i < length; ++i)
    if (src[i] >= 128) return 0;
  if (!dst) return 1;
  int32_t n = length;
  if (!*dst) {
    *dst = static_cast<char*>(Porv_malloc(static_cast<size_t>(length) + 1, "UTF16char_convertTo7bit"));
    if (!*dst) return 1;
  } else {
    if (size < 1) return 1;
    if (n > size - 1) n = size - 1;
  }
  for (int32_t i = 0; i < n; ++i) (*dst)[i] = static_cast<char>(src[i] & 0xFF);
  (*dst)[n] = 0;
  return 1;
}

int32_t UTF16char_GetInteger(char16_t* dst, int32_t value, int32_t size, int terminate) {
  char text[16];
  const int32_t length = std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  if (!dst) return length + (terminate ? 1 : 0);
  Porvane_Assert(size != 0, 2, "UTF16char_GetInteger is being passed a zero-sized buffer.");
  if (size < 1) return 0;
  const int32_t n = length < size ? length : size;
  for (int32_t i = 0; i < n; ++i) dst[i] = static_cast<char16_t>(text[i]);
  if (!terminate) return n;
  if (n == size) {
    dst[n - 1] = 0;
    return n;
  }
  dst[n] = 0;
  return n + 1;
}

int32_t UTF16char_toint(const char16_t* s, int32_t count, int32_t stringSize) {
  const int32_t n = count < stringSize ? count : stringSize;
  Porvane_Assert(n < 128, 2, "UTF16char_toint expected stringSize < 128");
  char text[128];
  int32_t i = 0;
  for (; i < n && i < 127; ++i) text[i] = static_cast<char>(s[i] & 0xFF);
  text[i] = 0;
  int value = 0;
  const bool read = std::sscanf(text, "%d", &value) == 1;
  Porvane_Assert(read, 2, "UTF16char_toint expected int string");
  return read ? value : 0;
}

int URL_PercentEncode(char16_t* s, int32_t size, int utf8) {
  if (size < 1) return 0;
  // Everything happens in a scratch copy, so that a text that does not fit is left as it was.
  std::u16string text(s, static_cast<size_t>(LengthOf(s)));
  if (utf8) {
    std::string bytes(text.size() * 3 + 1, '\0');
    const long n = Porv_UTF16ToUTF8(text.data(), text.size(), bytes.data(), bytes.size());
    if (n < 0 || n >= size) return 0;
    text.assign(bytes.begin(), bytes.begin() + n);
    for (char16_t& u : text) u = static_cast<unsigned char>(u);
  }
  std::u16string out;
  out.reserve(static_cast<size_t>(size));
  int32_t room = size - static_cast<int32_t>(text.size()) - 1;
  if (room < 0) return 0;
  for (const char16_t u : text) {
    if (Unreserved(u)) {
      out += u;
      continue;
    }
    if (u >= 256) Porvane_Assert(0, 1, "URL_PercentEncode() finds non-UTF8 char data in URL!");
    if (room < 2) return 0;
    room -= 2;
    out += u'%';
    out += kHexDigits[(u >> 4) & 0xF];
    out += kHexDigits[u & 0xF];
  }
  std::memcpy(s, out.data(), out.size() * sizeof(char16_t));
  s[out.size()] = 0;
  return 1;
}
