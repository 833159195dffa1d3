// String-table access for the core and the front end: an entry of the UTF-8 string tables
// as UTF-16.
#pragma once

#include <cstdint>

// The entry's text with its terminator, converted to UTF-16. Returns the length counting the
// terminator, or 0 when the conversion fails. With no buffer pointer only the length is
// returned; a pointer to a null buffer receives a new block of exactly that length
// (Porv_malloc; the caller frees it with Porv_free); otherwise the text goes into the
// buffer, at most capacity units (0: no limit). A text that does not fit gives 0 and leaves
// the buffer holding the empty text. Bad table or entry numbers are fatal.
int32_t OS_GetStringAsUTF16(int32_t table, uint16_t entry, char16_t** buffer, int32_t capacity);

// The same into a caller's buffer (null only measures).
inline int32_t OS_GetStringAsUTF16(int32_t table, uint16_t entry, char16_t* buffer, int32_t capacity) {
  return OS_GetStringAsUTF16(table, entry, buffer ? &buffer : static_cast<char16_t**>(nullptr), capacity);
}
