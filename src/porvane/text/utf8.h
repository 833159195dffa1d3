// UTF-16 and UTF-8 for the framework's own logs, reports and string tables, which must work
// before (and without) the platform's code-page converters.
#pragma once

#include <cstddef>

// Writes the UTF-8 form of units code units and a terminator into out. Returns the number
// of bytes written without the terminator, or -1 (out holding "") when it does not fit.
// Unpaired surrogates become U+FFFD.
long Porv_UTF16ToUTF8(const char16_t* text, size_t units, char* out, size_t capacity);
// The UTF-16 form of bytes bytes of UTF-8. With out null only the number of units is
// counted; otherwise at most capacity units are written (no terminator is added) and -1
// means they did not fit. Malformed sequences become U+FFFD, one for each bad byte.
long Porv_UTF8ToUTF16(const char* text, size_t bytes, char16_t* out, size_t capacity);
