// The UTF-16 accessor of the string tables. Entries are read as 8-bit text (at most 1023
// bytes, the table's own checks applying) and converted from UTF-8 with their terminator.
#include <cstring>

#include "porvane/memory/gmem.h"
#include "porvane/os_services.h"
#include "porvane/string_tables.h"
#include "porvane/text/utf8.h"

int32_t OS_GetStringAsUTF16(int32_t table, uint16_t entry, char16_t** buffer, int32_t capacity) {
  char text[1024];
  GetOS_StringAsCStringOptionallyAsserting(table, entry, text, sizeof text, 0);
  const size_t bytes = std::strlen(text) + 1;
  const long needed = Porv_UTF8ToUTF16(text, bytes, nullptr, 0);
  if (!buffer) return static_cast<int32_t>(needed);
  if (!*buffer) {
    auto* block = static_cast<char16_t*>(Porv_malloc(static_cast<size_t>(needed) * sizeof(char16_t),
                                                     "OS_TextConvert_ConvertToUTF16"));
    if (!block) return 0;
    Porv_UTF8ToUTF16(text, bytes, block, static_cast<size_t>(needed));
    *buffer = block;
    return static_cast<int32_t>(needed);
  }
  const size_t room = capacity > 0 ? static_cast<size_t>(capacity) : static_cast<size_t>(needed);
  if (Porv_UTF8ToUTF16(text, bytes, *buffer, room) < 0) {
    // The caller's buffer must not be left holding an unterminated part of the text.
    if (capacity > 0) (*buffer)[0] = 0;
    return 0;
  }
  return static_cast<int32_t>(needed);
}
