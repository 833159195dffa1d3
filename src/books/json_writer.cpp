// Escaping for the JSON writer. Bytes outside the eight escaped characters pass unchanged,
// multi-byte UTF-8 sequences and other control characters included: the readers of the
// export accept raw UTF-8 and no \u form is ever produced.
#include "books/json_writer.h"

#include <cstring>

#include "porvane/memory/gmem.h"
#include "porvane/os/os_text.h"

namespace {

constexpr int32_t kUTF8Encoding = 9;
constexpr int32_t kErrMemory = 100;

// The second character of the escape of c, or 0 when c is written as it is.
char EscapeOf(char c) {
  switch (c) {
    case '"': return '"';
    case '\\': return '\\';
    case '/': return '/';
    case '\b': return 'b';
    case '\f': return 'f';
    case '\n': return 'n';
    case '\r': return 'r';
    case '\t': return 't';
    default: return 0;
  }
}

int32_t WriteEscaped(StreamID stream, const char* text, size_t length) {
  size_t run = 0;  // start of the bytes not yet written
  for (size_t i = 0; i < length; ++i) {
    const char escape = EscapeOf(text[i]);
    if (!escape) continue;
    if (i > run) {
      if (const int32_t e = StreamWriteBytes(stream, text + run, static_cast<uint32_t>(i - run))) return e;
    }
    const char pair[2] = {'\\', escape};
    if (const int32_t e = StreamWriteBytes(stream, pair, 2)) return e;
    run = i + 1;
  }
  if (length > run) return StreamWriteBytes(stream, text + run, static_cast<uint32_t>(length - run));
  return 0;
}

}  // namespace

int32_t JSON_StreamWriteEscaped(StreamID stream, const char* text) {
  if (!text) return 0;
  return WriteEscaped(stream, text, std::strlen(text));
}

int32_t JSON_WriteEscapedUTF16String(StreamID stream, const char16_t* text) {
  if (!text) return 0;
  int32_t count = 0;
  while (text[count]) ++count;
  if (count == 0) return 0;
  char* utf8 = nullptr;
  const int32_t bytes = OS_TextConvert_ConvertTo8BitText(text, count, &utf8, 0, kUTF8Encoding, nullptr);
  if (bytes <= 0 || !utf8) {
    if (utf8) Porv_free(utf8);
    return kErrMemory;
  }
  const int32_t result = WriteEscaped(stream, utf8, static_cast<size_t>(bytes));
  Porv_free(utf8);
  return result;
}
