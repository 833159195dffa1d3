// UTF-16 to UTF-8 for the framework's own logs and reports, which must work before (and
// without) the platform's converters.
#pragma once

#include <cstddef>

// Writes the UTF-8 form of units code units and a terminator into out. Returns the number
// of bytes written without the terminator, or -1 (out holding "") when it does not fit.
// Unpaired surrogates become U+FFFD.
long Porv_UTF16ToUTF8(const char16_t* text, size_t units, char* out, size_t capacity);
